/*
 * Checks the type table of ImageFormats and TypeIdentifiers: extensions and identifiers lead to a
 * FileFormat, an output extension, a kind of metadata and whether the type is refused, while files
 * are known by their first bytes rather than their names. kTypes lists every identifier and
 * extension of the table with what is expected of it, and one test walks ImageFormats::all() so
 * that no table entry goes without a row. The file tests make pictures with ImageMagick's convert
 * and heif-enc in a temporary folder and also write hand-made byte heads through the fixture's
 * write.
 */
#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/TypeIdentifiers.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korv::platform;
using namespace korv::test;

namespace {

using Metadata = ImageFormat::Metadata;

// One row per extension or identifier: several rows share an identifier, and rows with an empty
// extension test an identifier alone.
struct TypeCase {
    const char* extension;  // empty for types no extension gives
    const char* identifier;
    FileFormat format;
    const char* outputExtension;  // what the writers append for the identifier; empty: not written
    // The kind of metadata the format carries, which the table's ImageFormat::metadata must equal.
    Metadata metadata;
};

// Every type of the table, from its extension to what the writers make of it.
const TypeCase kTypes[] = {
    {"jpg", "public.jpeg", FileFormat::Jpeg, ".jpg", Metadata::ExifIptcXmp},
    {"JPEG", "public.jpeg", FileFormat::Jpeg, ".jpg", Metadata::ExifIptcXmp},
    {"jpe", "public.jpeg", FileFormat::Jpeg, ".jpg", Metadata::ExifIptcXmp},
    {"png", "public.png", FileFormat::Png, ".png", Metadata::ExifXmp},
    {"tif", "public.tiff", FileFormat::Tiff, ".tiff", Metadata::ExifIptcXmp},
    {"TIFF", "public.tiff", FileFormat::Tiff, ".tiff", Metadata::ExifIptcXmp},
    {"gif", "com.compuserve.gif", FileFormat::Gif, ".gif", Metadata::None},
    {"bmp", "com.microsoft.bmp", FileFormat::Bmp, ".bmp", Metadata::None},
    {"", "public.bmp", FileFormat::Bmp, ".bmp", Metadata::None},
    {"jp2", "public.jpeg-2000", FileFormat::Jpeg2000, ".jp2", Metadata::None},
    {"j2k", "public.jpeg-2000", FileFormat::Jpeg2000, ".jp2", Metadata::None},
    {"jpf", "public.jpeg-2000", FileFormat::Jpeg2000, ".jp2", Metadata::None},
    {"", "public.jp2", FileFormat::Jpeg2000, ".jp2", Metadata::None},
    {"heic", "public.heic", FileFormat::Heic, ".heic", Metadata::ExifXmp},
    {"heif", "public.heif", FileFormat::Heic, "", Metadata::ExifXmp},
    {"webp", "org.webmproject.webp", FileFormat::WebP, "", Metadata::ExifXmp},
    {"psd", "com.adobe.photoshop-image", FileFormat::Photoshop, "", Metadata::None},
    {"pdf", "com.adobe.pdf", FileFormat::Pdf, "", Metadata::None},
};

// Each test gets a temporary folder; write's ASSERT ends only the helper, not the test, and read
// gives an empty array for a file that cannot be opened, such as a missing one.
class ImageFormatsTest : public ::testing::Test {
protected:
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void write(const QString& path, const QByteArray& bytes)
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QByteArray read(const QString& path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

}  // namespace

TEST(ImageFormatsTableTest, EveryTypeLeadsFromItsExtensionToWhatTheWritersMakeOfIt)
{
    for (const TypeCase& c : kTypes) {
        SCOPED_TRACE(c.identifier);
        const QString identifier = QString::fromLatin1(c.identifier);
        const QString extension = QString::fromLatin1(c.extension);
        // Rows without an extension skip the extension lookups; uppercase rows such as JPEG and
        // TIFF check that those lookups ignore case.
        if (!extension.isEmpty()) {
            EXPECT_EQ(ImageFormats::identifierForExtension(extension), identifier);
            EXPECT_EQ(TypeIdentifiers::preferredIdentifierForExtension(extension), identifier);
            ASSERT_NE(ImageFormats::forExtension(extension), nullptr);
            EXPECT_EQ(ImageFormats::forExtension(extension)->format, c.format);
        }
        const ImageFormat* format = ImageFormats::forIdentifier(identifier);
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->format, c.format);
        // of() must return the very table entry forIdentifier found, since addresses are compared.
        EXPECT_EQ(&ImageFormats::of(c.format), format);
        EXPECT_EQ(ImageFormats::outputExtension(identifier), QString::fromLatin1(c.outputExtension));
        // forWriting is non-null exactly for rows with an output extension; public.heif, for
        // example, reads as Heic but is not written.
        EXPECT_EQ(ImageFormats::forWriting(identifier) != nullptr, *c.outputExtension != '\0');
        EXPECT_EQ(format->metadata, c.metadata);
        // Every row but PDF counts as an image identifier, while Photoshop and PDF are recognised
        // yet refused.
        EXPECT_EQ(TypeIdentifiers::isImageIdentifier(identifier), c.format != FileFormat::Pdf);
        EXPECT_EQ(ImageFormats::isRefused(identifier),
                  c.format == FileFormat::Photoshop || c.format == FileFormat::Pdf);
    }
}

TEST(ImageFormatsTableTest, TheCasesAboveCoverEveryTypeAndExtensionOfTheTable)
{
    QSet<QString> identifiers;
    QSet<QString> extensions;
    for (const TypeCase& c : kTypes) {
        identifiers << QString::fromLatin1(c.identifier);
        // Extensions are lowercased so the JPEG and TIFF rows count as jpeg and tiff; the table's
        // own extensions must then be lowercase to be found.
        extensions << QString::fromLatin1(c.extension).toLower();
    }
    // Only one direction is checked: each identifier and extension of the table needs a row in
    // kTypes, so a new table entry without one fails here.
    for (const ImageFormat& format : ImageFormats::all())
        for (const ImageFormat::Type& type : format.types) {
            EXPECT_TRUE(identifiers.contains(type.identifier)) << type.identifier.toStdString();
            for (const QString& extension : type.extensions)
                EXPECT_TRUE(extensions.contains(extension)) << extension.toStdString();
        }
}

TEST(ImageFormatsTableTest, PreferredExtensionsAndUnknownNames)
{
    const struct {
        const char* identifier;
        const char* extension;
    } preferred[] = {{"public.jpeg", "jpg"}, {"public.tiff", "tiff"}, {"public.jpeg-2000", "jp2"},
                     {"public.heif", "heif"}, {"public.plain-text", "txt"}, {"no.such.type", ""}};
    for (const auto& c : preferred)
        EXPECT_EQ(TypeIdentifiers::preferredExtensionForIdentifier(QString::fromLatin1(c.identifier)),
                  QString::fromLatin1(c.extension))
            << c.identifier;
    EXPECT_EQ(TypeIdentifiers::preferredIdentifierForExtension(QStringLiteral("HTM")), QStringLiteral("public.html"));
    // An unknown extension gives a dyn. identifier built from it lowercased: Xyz becomes dyn.xyz.
    EXPECT_EQ(TypeIdentifiers::preferredIdentifierForExtension(QStringLiteral("Xyz")), QStringLiteral("dyn.xyz"));
    // txt and public.html are known to TypeIdentifiers but are not images, so ImageFormats has no
    // entry for them.
    EXPECT_EQ(ImageFormats::forExtension(QStringLiteral("txt")), nullptr);
    EXPECT_EQ(ImageFormats::forIdentifier(QStringLiteral("public.html")), nullptr);
    EXPECT_FALSE(TypeIdentifiers::isImageIdentifier(QStringLiteral("public.html")));
}

TEST(ImageFormatsTableTest, TheWritersCompareTheirTypesExactly)
{
    // Each is refused: case or a trailing space differs, a prefix is added, the name is not the
    // table's writing identifier (GIF's is com.compuserve.gif), the type is read but not written,
    // or it is empty.
    for (const char* type : {"PUBLIC.PNG", "public.png ", "xpublic.heic", "public.gif", "public.heif",
                             "org.webmproject.webp", "com.adobe.pdf", "dyn.jpg", ""}) {
        EXPECT_EQ(ImageFormats::forWriting(QString::fromLatin1(type)), nullptr) << type;
        EXPECT_TRUE(ImageFormats::outputExtension(QString::fromLatin1(type)).isEmpty()) << type;
    }
}

TEST(ImageFormatsTableTest, AConversionWritesTheTypeItsNameEndsWith)
{
    // Unlike outputExtension, which turns public.jpeg into .jpg, a conversion gives the name of
    // the conversion format the type ends with: public.jpeg and plain jpeg give .jpeg, xheic gives
    // .heic.
    const struct {
        const char* type;
        const char* extension;
    } cases[] = {
        {"com.adobe.pdf", ".pdf"},      {"public.png", ".png"},          {"public.tiff", ".tiff"},
        {"com.microsoft.bmp", ".bmp"},  {"public.bmp", ".bmp"},          {"com.compuserve.gif", ".gif"},
        {"public.jpeg", ".jpeg"},       {"jpeg", ".jpeg"},               {"public.jp2", ".jp2"},
        {"public.heic", ".heic"},       {"xheic", ".heic"},              {"public.jpeg-2000", ""},
        {"org.webmproject.webp", ""},   {"dyn.tif", ""},                 {"public.heif", ""},
        {"com.adobe.photoshop-image", ""}, {"", ""},
    };
    // No match gives an empty string: public.jpeg-2000, dyn.tif (tif is not tiff), webp, heif and
    // Photoshop end with no conversion format's name.
    for (const auto& c : cases)
        EXPECT_EQ(ImageFormats::conversionExtension(QString::fromLatin1(c.type)), QString::fromLatin1(c.extension))
            << c.type;
    QStringList names;
    for (const ImageFormat* format : ImageFormats::conversionFormats())
        names << format->name;
    // The order of conversionFormats is fixed by this check, pdf first and heic last.
    EXPECT_EQ(names, (QStringList{"pdf", "png", "tiff", "bmp", "gif", "jpeg", "jp2", "heic"}));
}

TEST_F(ImageFormatsTest, GeneratedFilesAreRecognisedByTheirFirstBytes)
{
    const QString base = file("base.png");
    // One flat-colour 24 × 16 PNG is the source of every other file.
    convert({QStringLiteral("-size"), QStringLiteral("24x16"), QStringLiteral("xc:#3C78B4"), base});
    const struct {
        const char* name;
        QStringList output;  // convert's output argument; empty: made otherwise below
        FileFormat format;
        const char* magic;  // first bytes, in hex
    } cases[] = {
        {"a.jpg", {QStringLiteral("JPG:")}, FileFormat::Jpeg, "ffd8ff"},
        {"a.png", {QStringLiteral("PNG:")}, FileFormat::Png, "89504e470d0a1a0a"},
        {"intel.tiff", {QStringLiteral("-define"), QStringLiteral("tiff:endian=lsb"), QStringLiteral("TIFF:")},
         FileFormat::Tiff, "49492a00"},
        {"motorola.tiff", {QStringLiteral("-define"), QStringLiteral("tiff:endian=msb"), QStringLiteral("TIFF:")},
         FileFormat::Tiff, "4d4d002a"},
        {"old.gif", {QStringLiteral("GIF87:")}, FileFormat::Gif, "474946383761"},
        {"new.gif", {QStringLiteral("GIF:")}, FileFormat::Gif, "474946383961"},
        {"a.bmp", {QStringLiteral("BMP3:")}, FileFormat::Bmp, "424d"},
        {"boxed.jp2", {QStringLiteral("JP2:")}, FileFormat::Jpeg2000, "0000000c6a5020200d0a870a"},
        {"stream.j2k", {QStringLiteral("J2K:")}, FileFormat::Jpeg2000, "ff4fff51"},
        {"a.webp", {QStringLiteral("WEBP:")}, FileFormat::WebP, "52494646"},
        {"a.heic", {}, FileFormat::Heic, ""},
    };
    // The HEIC row has no convert output, so heif-enc makes its file before the loop.
    ASSERT_EQ(runTool(QStringLiteral("heif-enc"), {base, QStringLiteral("-o"), file("a.heic")}).exitCode, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(c.name);
        if (!c.output.isEmpty()) {
            QStringList arguments{base};
            // The last item of output is a format prefix glued to the path, such as JPG: plus the
            // path; any items before it are options placed between the source and the output, as
            // for the two TIFF byte orders.
            arguments << c.output.mid(0, c.output.size() - 1) << c.output.last() + path;
            convert(arguments);
        }
        // An empty magic, as for HEIC, matches any file, leaving only the content checks below.
        EXPECT_TRUE(read(path).toHex().startsWith(c.magic));
        const ImageFormat* format = ImageFormats::ofFile(path);
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->format, c.format);
        const ImageSource source(path);
        ASSERT_TRUE(source.isValid()) << source.errorString().toStdString();
        // ImageSource must name the same type as ofFile, so both go by content.
        EXPECT_EQ(source.typeIdentifier(), format->identifier());
        EXPECT_EQ(source.createImage().width(), 24);
    }
}

TEST_F(ImageFormatsTest, MislabelledFilesAreKnownByTheirContentAndOthersByNone)
{
    const QString base = file("base.png");
    convert({QStringLiteral("-size"), QStringLiteral("24x16"), QStringLiteral("xc:#3C78B4"), base});
    // Each name ends in one format while convert's prefix writes another.
    convert({base, QStringLiteral("JPG:") + file("photo.png")});
    convert({base, QStringLiteral("PNG:") + file("photo.jpg")});
    convert({base, QStringLiteral("GIF:") + file("photo.tiff")});
    convert({base, QStringLiteral("TIFF:") + file("photo.heic")});
    const struct {
        const char* name;
        FileFormat format;
    } mislabelled[] = {{"photo.png", FileFormat::Jpeg},
                       {"photo.jpg", FileFormat::Png},
                       {"photo.tiff", FileFormat::Gif},
                       {"photo.heic", FileFormat::Tiff}};
    for (const auto& c : mislabelled) {
        SCOPED_TRACE(c.name);
        const ImageFormat* format = ImageFormats::ofFile(file(c.name));
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->format, c.format);
        // The extension alone would give another format, so the match above can only come from the
        // content.
        EXPECT_NE(ImageFormats::forExtension(QFileInfo(file(c.name)).suffix())->format, c.format);
        EXPECT_EQ(ImageSource(file(c.name)).typeIdentifier(), format->identifier());
    }

    // Heads that only start like a picture, or hold a signature at the wrong place.
    const struct {
        const char* name;
        QByteArray bytes;
    } strangers[] = {
        {"text.jpg", "this is not a photo\n"},
        {"short.jpg", QByteArray("\xFF\xD8", 2)},
        {"wave.webp", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16)},
        {"movie.heic", QByteArray("\0\0\0\x18" "ftypmp42\0\0\0\0", 16)},
        {"late.png", QByteArray(" \x89PNG\r\n\x1A\n", 9)},
        {"empty.gif", QByteArray()},
    };
    // Each stranger is refused both by ofFile and by ImageSource, which reports NotAnImage rather
    // than Damaged.
    for (const auto& c : strangers) {
        SCOPED_TRACE(c.name);
        write(file(c.name), c.bytes);
        EXPECT_EQ(ImageFormats::ofFile(file(c.name)), nullptr);
        EXPECT_EQ(ImageSource(file(c.name)).problem(), ImageSource::Problem::NotAnImage);
    }
    // A missing file gives null like an unknown one.
    EXPECT_EQ(ImageFormats::ofFile(file("missing.png")), nullptr);
}
