/*
 * Tests photo conversion through cNSFileHandling::hConvertFileType and hSaveAsFileType, checking
 * the results with external tools: identify and exiftool, plus heif-convert for HEIC pixels.
 * Before each test the fixture writes a 64 × 48 camera JPEG. Its top-left corner is red and its
 * stored bottom-left is blue, and it carries EXIF make and model. The cases check the format,
 * size, kept metadata, colours, orientation, JPEG quality taken from the title, the PDF page box,
 * the renaming done by save-as, and that failures write and log only what they should.
 */
#include "FileTestHelpers.h"

#include "services/cNSFileHandling.h"
#include "support/Fixtures.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korv::test;

namespace {

// The photo is made again for every test, in a fresh temporary folder, so a test that rewrites or
// removes it affects no other test.
class Conversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_photo = m_dir.path() + "/photo.jpg";
        // The photo is 64 wide and 48 high. The size and page-box checks below compare against
        // these numbers.
        makeCameraJpeg(m_photo, 64, 48);
    }
    QString path(const QString& name) const { return m_dir.path() + "/" + name; }

    QTemporaryDir m_dir;
    QString m_photo;
};

// Red, green and blue of the pixel as read by ImageMagick; HEIC goes through libheif's own
// converter first, since ImageMagick reports its pixels as YCbCr.
std::array<int, 3> rgbAt(const QString& file, int x, int y)
{
    // For HEIC the PNG is written next to the file, using the full name plus ".png", so the
    // converted output itself stays untouched.
    QString readable = file;
    if (identify(file, "%m") == "HEIC") {
        readable = file + ".png";
        EXPECT_EQ(runTool("heif-convert", {file, readable}).exitCode, 0);
    }
    const QStringList parts = pixelAt(readable, x, y).split(',');
    // QStringList::value returns an empty string for a missing part, which toInt turns into 0. A
    // bad pixel read therefore gives zeros, not a crash.
    return {parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt()};
}

}  // namespace

TEST_F(Conversion, EachTypeWordGivesItsFormatAndMetadataWhereTheFormatCarriesIt)
{
    struct Case {
        QString type;
        QString format;
        bool keepsExif;
    };
    // Only the PNG, TIFF and HEIC outputs keep the source's EXIF make and model. The BMP, GIF, JP2
    // and JPEG outputs are expected without them. Both BMP type words are accepted.
    const Case cases[] = {
        {"public.png", "PNG", true},
        {"public.tiff", "TIFF", true},
        {"public.heic", "HEIC", true},
        {"com.microsoft.bmp", "BMP", false},
        {"public.bmp", "BMP", false},
        {"com.compuserve.gif", "GIF", false},
        {"public.jp2", "JP2", false},
        {"public.jpeg", "JPEG", false},
    };
    for (const Case& c : cases) {
        // Every output ends in ".img" whatever its type, so identify has to judge the format by
        // the content, not by the suffix.
        const QString out = path("out/" + c.type + ".img");
        QDir().mkpath(path("out"));
        cNSFileHandling files;
        // The arguments are the source, the type word, the quality title and the destination.
        const cNSFileHandling::ConversionResult result = files.hConvertFileType(m_photo, c.type, "5", out);
        EXPECT_EQ(result.destination, QUrl::fromLocalFile(out));
        EXPECT_EQ(result.type, c.type);
        EXPECT_EQ(result.baseName, "photo");
        EXPECT_TRUE(result.written) << c.type.toStdString();
        // The object's saveURL is set to the destination as well.
        EXPECT_EQ(files.saveURL, QUrl::fromLocalFile(out));

        // ImageMagick names a BMP by its header version ("BMP3").
        EXPECT_TRUE(identify(out, "%m").startsWith(c.format)) << c.type.toStdString();
        EXPECT_EQ(identify(out, "%w %h"), "64 48") << c.type.toStdString();
        const QJsonObject tags = exiftoolRead(out);
        EXPECT_EQ(tags.value("EXIF:Make").toString(), c.keepsExif ? "KorvCam" : "") << c.type.toStdString();
        EXPECT_EQ(tags.value("EXIF:Model").toString(), c.keepsExif ? "K1" : "") << c.type.toStdString();
        // The loose limits, red above 200 and blue below 60, allow for lossy formats while still
        // telling red from blue.
        const std::array<int, 3> topLeft = rgbAt(out, 4, 4);
        EXPECT_GT(topLeft[0], 200) << c.type.toStdString();
        EXPECT_LT(topLeft[2], 60) << c.type.toStdString();
    }
}

TEST_F(Conversion, JpegQualityFollowsTheTitle)
{
    // For titles 1 to 9 the JPEG quality is ten times the title, for example "3" gives 30. "10" is
    // capped at 90, and an empty title also gives 90.
    const std::pair<QString, int> cases[] = {{"1", 10}, {"3", 30}, {"8", 80}, {"9", 90}, {"10", 90}, {"", 90}};
    for (const auto& [title, quality] : cases) {
        // With the empty title the output is named "q.jpeg".
        const QString out = path("q" + title + ".jpeg");
        cNSFileHandling().hConvertFileType(m_photo, "public.jpeg", title, out);
        EXPECT_EQ(identify(out, "%Q"), QString::number(quality)) << title.toStdString();
    }
}

TEST_F(Conversion, PdfIsOnePageOfThePicturesSize)
{
    const QString out = path("photo.pdf");
    cNSFileHandling().hConvertFileType(m_photo, "com.adobe.pdf", "5", out);
    const QString pdf = QString::fromLatin1(readFile(out));
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    // The pattern counts page objects. The trailing [^s] leaves out the /Pages tree node, so
    // exactly one page must exist.
    EXPECT_EQ(pdf.count(QRegularExpression(R"(/Type\s*/Page[^s])")), 1);
    const QRegularExpressionMatch box =
        QRegularExpression(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])").match(pdf);
    ASSERT_TRUE(box.hasMatch());
    // The MediaBox equals the pixel size, so one pixel maps to one PDF point.
    EXPECT_DOUBLE_EQ(box.captured(1).toDouble(), 64.0);
    EXPECT_DOUBLE_EQ(box.captured(2).toDouble(), 48.0);
}

TEST_F(Conversion, OutputsAreUprightAndSaySo)
{
    const QString turned = path("turned.jpg");
    // The extra argument 6 stores the photo a quarter turn from upright. The outputs must come out
    // 48 wide and 64 high.
    makeCameraJpeg(turned, 64, 48, 6);
    for (const QString& type : {QString("public.png"), QString("com.microsoft.bmp")}) {
        const QString out = path("upright-" + type);
        cNSFileHandling().hConvertFileType(turned, type, "5", out);
        EXPECT_EQ(identify(out, "%w %h"), "48 64") << type.toStdString();
        // Stored bottom left (blue) is the upright top left.
        const std::array<int, 3> topLeft = rgbAt(out, 4, 4);
        EXPECT_LT(topLeft[0], 60) << type.toStdString();
        EXPECT_GT(topLeft[2], 200) << type.toStdString();
    }
    const QJsonObject tags = exiftoolRead(path("upright-public.png"));
    // The default of 1 passes either a missing Orientation tag or an explicit 1. A turned value
    // would rotate the picture a second time in a viewer.
    EXPECT_EQ(tags.value("EXIF:Orientation").toInt(1), 1);
    // Turning the pixels upright does not lose the make.
    EXPECT_EQ(tags.value("EXIF:Make").toString(), "KorvCam");
}

TEST_F(Conversion, NothingIsWrittenForUnknownTypesUnreadableSourcesOrTheSourceItself)
{
    const QString existing = path("existing.png");
    ASSERT_TRUE(writeFile(existing, "old output"));
    ASSERT_TRUE(writeFile(path("notes.jpg"), "not a picture"));
    const QString photoHash = sha256(m_photo);

    LogCapture log;
    cNSFileHandling files;
    // "public.jpeg-2000" is not one of the accepted words ("public.jp2" is). An unknown type
    // writes no file and logs nothing.
    EXPECT_FALSE(files.hConvertFileType(m_photo, "public.jpeg-2000", "5", path("none.jp2")).written);
    EXPECT_FALSE(QFileInfo::exists(path("none.jp2")));
    EXPECT_TRUE(log.lines().isEmpty());

    // An unreadable source leaves the existing destination as it was and logs one failure line.
    EXPECT_FALSE(files.hConvertFileType(path("notes.jpg"), "public.png", "5", existing).written);
    EXPECT_EQ(readFile(existing), "old output");
    // When the destination is the source itself the photo is not rewritten, which the unchanged
    // hash shows.
    EXPECT_FALSE(files.hConvertFileType(m_photo, "public.jpeg", "5", m_photo).written);
    EXPECT_EQ(sha256(m_photo), photoHash);
    // The two log lines come in the order of the two failed calls.
    EXPECT_EQ(log.lines(), QStringList({"Failed to write image to " + existing, "Failed to write image to " + m_photo}));
    // No temporary or partial files are left in the folder.
    EXPECT_EQ(entriesOf(m_dir.path()), QStringList({"existing.png", "notes.jpg", "photo.jpg"}));
}

TEST_F(Conversion, HeicIsAnnounced)
{
    LogCapture log;
    cNSFileHandling().hConvertFileType(m_photo, "public.heic", "5", path("photo.heic"));
    // HEIC conversion logs this line first.
    EXPECT_EQ(log.lines().value(0), "Convert: save as heic");
}

TEST_F(Conversion, SaveAsReplacesTheIntermediateFile)
{
    const QString folder = path("gallery") + "/";
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(m_photo, folder + "x.jpg"));
    cNSFileHandling files;

    // hSaveAsFileType names the new file from the source's base name plus "." and the type word,
    // in the given folder. It then removes the intermediate file, so x.jpg is gone and x.jpeg has
    // quality 30.
    const cNSFileHandling::ConversionResult result = files.hSaveAsFileType(folder + "x.jpg", "jpeg", "3", folder);
    EXPECT_EQ(result.destination, QUrl::fromLocalFile(folder + "x.jpeg"));
    EXPECT_TRUE(result.written);
    EXPECT_EQ(identify(folder + "x.jpeg", "%m %Q"), "JPEG 30");
    EXPECT_EQ(entriesOf(folder), QStringList({"x.jpeg"}));

    // The same path: the file is rewritten in its new form and stays.
    convert({m_photo, folder + "y.png"});
    const QString before = sha256(folder + "y.png");
    // When the new name equals the source's path, the file is rewritten in place with new bytes,
    // and the EXIF make is kept.
    EXPECT_TRUE(files.hSaveAsFileType(folder + "y.png", "png", "5", folder).written);
    EXPECT_EQ(identify(folder + "y.png", "%m %w %h"), "PNG 64 48");
    EXPECT_NE(sha256(folder + "y.png"), before);
    EXPECT_EQ(exiftoolRead(folder + "y.png").value("EXIF:Make").toString(), "KorvCam");

    // Only the exact words count, except that "heic" may end a longer type.
    files.hSaveAsFileType(folder + "x.jpeg", "public.bmp", "5", folder);
    files.hSaveAsFileType(folder + "x.jpeg", "BMP", "5", folder);
    EXPECT_EQ(entriesOf(folder), QStringList({"x.jpeg", "y.png"}));
    // The lowercase word "bmp" is accepted and replaces x.jpeg with x.bmp.
    files.hSaveAsFileType(folder + "x.jpeg", "bmp", "5", folder);
    EXPECT_EQ(entriesOf(folder), QStringList({"x.bmp", "y.png"}));
    // A word that ends in "heic" is accepted as a whole and becomes the suffix, so x.bmp turns
    // into x.public.heic.
    files.hSaveAsFileType(folder + "x.bmp", "public.heic", "5", folder);
    EXPECT_EQ(identify(folder + "x.public.heic", "%m"), "HEIC");
    EXPECT_EQ(entriesOf(folder), QStringList({"x.public.heic", "y.png"}));

    // A type word from settings cannot lead the new file out of the folder.
    files.hSaveAsFileType(folder + "x.public.heic", "/../../escaped.heic", "5", folder);
    EXPECT_FALSE(QFileInfo::exists(path("escaped.heic")));
    EXPECT_EQ(entriesOf(folder), QStringList({"x.public._.._.._escaped.heic", "y.png"}));

    // A source that cannot be converted stays.
    ASSERT_TRUE(writeFile(folder + "z.jpg", "not a picture"));
    // A source that cannot be converted is not removed, and no PNG appears.
    files.hSaveAsFileType(folder + "z.jpg", "png", "5", folder);
    EXPECT_EQ(readFile(folder + "z.jpg"), "not a picture");
    EXPECT_FALSE(QFileInfo::exists(folder + "z.png"));
}
