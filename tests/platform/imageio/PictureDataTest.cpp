// The pictures of two encoded files compared, metadata set aside.
#include "platform/imageio/PictureData.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using korv::platform::PictureData;
using namespace korv::test;

namespace {

// The whole file, or an empty array when it cannot be opened.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each case gives two encodings and whether PictureData::same should call their pictures the same:
// metadata written by exiftool must not count, while encoding again, cutting short, a lost page,
// other pixels or another type must.
TEST(PictureDataTest, MetadataChangesKeepThePicturesAndPixelChangesDoNot)
{
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QLatin1String(name)); };
    makeCameraJpeg(path("a.jpg"), 160, 120);
    QFile::copy(path("a.jpg"), path("a-tagged.jpg"));
    // Only metadata changes here: a comment, one more IPTC keyword and an XMP description.
    exiftoolWrite(path("a-tagged.jpg"), {QStringLiteral("-UserComment=Changed"), QStringLiteral("-IPTC:Keywords+=more"),
                                         QStringLiteral("-XMP-dc:Description=Longer text")});
    // Encoded again at quality 70, with the same type and size but other pixels.
    convert({path("a.jpg"), QStringLiteral("-quality"), QStringLiteral("70"), path("a-encoded.jpg")});
    convert({QStringLiteral("-size"), QStringLiteral("30x20"), QStringLiteral("xc:red"), path("b.png")});
    QFile::copy(path("b.png"), path("b-tagged.png"));
    exiftoolWrite(path("b-tagged.png"), {QStringLiteral("-PNG:Comment=Hello"), QStringLiteral("-EXIF:Make=Cam")});
    convert({QStringLiteral("-size"), QStringLiteral("30x20"), QStringLiteral("xc:blue"), path("b-blue.png")});
    makeMultiPageTiff(path("c.tif"), 3);
    QFile::copy(path("c.tif"), path("c-tagged.tif"));
    exiftoolWrite(path("c-tagged.tif"), {QStringLiteral("-Artist=Someone"), QStringLiteral("-UserComment=Pages")});
    // Pages 0 and 1 of the three are kept, so the third page is the one named as missing.
    convert({path("c.tif") + QStringLiteral("[0-1]"), QStringLiteral("-compress"), QStringLiteral("lzw"), path("c-two.tif")});
    QByteArray truncated = bytesOf(path("a.jpg"));
    // Half of the JPEG's bytes.
    truncated.truncate(truncated.size() / 2);

    const struct {
        const char* name;
        QByteArray before;
        QByteArray after;
        bool same;
        // Text the difference must contain; an empty one is contained in any text, so those cases
        // check only the answer.
        const char* difference;
    } cases[] = {
        {"jpeg, metadata changed", bytesOf(path("a.jpg")), bytesOf(path("a-tagged.jpg")), true, ""},
        {"jpeg, encoded again", bytesOf(path("a.jpg")), bytesOf(path("a-encoded.jpg")), false, "changed"},
        {"jpeg, cut short", bytesOf(path("a.jpg")), truncated, false, ""},
        {"png, metadata changed", bytesOf(path("b.png")), bytesOf(path("b-tagged.png")), true, ""},
        {"png, other pixels", bytesOf(path("b.png")), bytesOf(path("b-blue.png")), false, "changed"},
        {"tiff, metadata changed", bytesOf(path("c.tif")), bytesOf(path("c-tagged.tif")), true, ""},
        {"tiff, a page lost", bytesOf(path("c.tif")), bytesOf(path("c-two.tif")), false, "page 3 is missing"},
        {"another type", bytesOf(path("a.jpg")), bytesOf(path("b.png")), false, "same type"},
        {"no picture", QByteArray("text"), QByteArray("text"), false, "same type"},
    };
    // Two identical arrays that hold no picture still count as not the same, with a difference
    // that names the type.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString difference;
        EXPECT_EQ(PictureData::same(c.before, c.after, &difference), c.same);
        EXPECT_TRUE(difference.contains(QLatin1String(c.difference))) << difference.toStdString();
    }
}

}  // namespace
