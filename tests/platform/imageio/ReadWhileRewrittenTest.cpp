// Another program may cut a photo short or write it anew (an editor saving in place, a sync tool,
// a copy over it) while it is read: the read takes the file as it stood, or fails that photo, and
// the program goes on. A crash here ends the whole test program.
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/MetadataCodec.h"
#include "platform/imageio/Thumbnailer.h"
#include "platform/imageio/VipsRuntime.h"
#include "FileBytes.h"
#include "support/FileRewriter.h"
#include "support/Fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vips/vips.h>

#include <unistd.h>

using namespace korv::platform;
using namespace korv::test;

namespace {

class ReadWhileRewrittenTest : public ::testing::Test {
protected:
    void TearDown() override { MetadataCodec::setBeforeExiv2ReadsForTesting({}); }

    QString file(const QString& name) const { return m_dir.filePath(name); }

    // A JPEG and a TIFF turned on their side, whose XMP holds a text of a type Exiv2 does not know
    // (the metadata panel writes such texts), and a TIFF without one.
    QStringList photos()
    {
        const QString jpeg = file(QStringLiteral("typed.jpg"));
        makeCameraJpeg(jpeg, 320, 240, 6);
        exiftoolWrite(jpeg, {QStringLiteral("-XMP-photoshop:Headline=type=Foo x")});
        const QString tiff = file(QStringLiteral("typed.tif"));
        convert({QStringLiteral("-size"), QStringLiteral("320x240"), QStringLiteral("gradient:"), tiff});
        exiftoolWrite(tiff,
                      {QStringLiteral("-EXIF:Orientation#=6"), QStringLiteral("-XMP-photoshop:Headline=type=Foo x")});
        const QString plain = file(QStringLiteral("plain.tif"));
        convert({QStringLiteral("-size"), QStringLiteral("320x240"), QStringLiteral("gradient:"), plain});
        exiftoolWrite(plain, {QStringLiteral("-EXIF:Orientation#=6")});
        return {jpeg, tiff, plain};
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(ReadWhileRewrittenTest, AFileCutShortAsExiv2IsHandedItsBytesIsReadAsItStood)
{
    for (const QString& path : photos()) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray whole = readAll(path);
        MetadataCodec::setBeforeExiv2ReadsForTesting(
            [](const QString& read) { ASSERT_EQ(::truncate(QFile::encodeName(read).constData(), 0), 0); });
        ImageProperties properties;
        MetadataCodec::read(path, properties);
        EXPECT_EQ(properties.orientation(), 6);
        if (!path.contains(QLatin1String("plain"))) {
            EXPECT_TRUE(properties.rawXmp().contains("type=Foo x"));
        }
        MetadataCodec::setBeforeExiv2ReadsForTesting({});
        writeAll(path, whole);
    }
}

TEST_F(ReadWhileRewrittenTest, AFileCopiedOverAgainAndAgainWhileItsMetadataIsReadNeverStopsTheProgram)
{
    constexpr int kReads = 400;
    for (const QString& path : photos()) {
        SCOPED_TRACE(path.toStdString());
        {
            const FileRewriter rewriter(path);
            for (int i = 0; i < kReads; ++i) {
                ImageProperties properties;
                MetadataCodec::read(path, properties);
            }
        }
        // When nothing races any more, the orientation is found again.
        ImageProperties properties;
        MetadataCodec::read(path, properties);
        EXPECT_EQ(properties.orientation(), 6);
    }
}

// Each format libvips decodes, GIF and WebP among them, which its loaders would read through a
// mapping of the file.
TEST_F(ReadWhileRewrittenTest, APictureCopiedOverAgainAndAgainWhileItIsDecodedNeverStopsTheProgram)
{
    constexpr int kDecodes = 300;
    const QString source = file(QStringLiteral("source.png"));
    convert({QStringLiteral("-size"), QStringLiteral("320x240"), QStringLiteral("plasma:fractal"), source});
    for (const char* extension : {"gif", "webp", "jpg", "png", "tif"}) {
        SCOPED_TRACE(extension);
        const QString path = file(QStringLiteral("picture.") + QLatin1String(extension));
        vips({QStringLiteral("copy"), source, path});
        {
            const FileRewriter rewriter(path);
            for (int i = 0; i < kDecodes; ++i) {
                const ImageSource picture(path);
                if (picture.isValid())
                    picture.createImage();
            }
        }
        const ImageSource picture(path);
        ASSERT_TRUE(picture.isValid()) << picture.errorString().toStdString();
        EXPECT_EQ(picture.createImage().width(), 320);
    }
}

// Each format libvips decodes, reduced as the list and the previews reduce them: from a source
// opened before the file was rewritten, and from one opened meanwhile. libvips' own choice of a
// loader, made anew on the file as it stands by then, would take a TIFF caught half written to
// ImageMagick, whose TIFF coder maps the file.
TEST_F(ReadWhileRewrittenTest, APictureCopiedOverAgainAndAgainWhileItIsReducedNeverStopsTheProgram)
{
    constexpr int kReductions = 150;
    const QString source = file(QStringLiteral("source.png"));
    convert({QStringLiteral("-size"), QStringLiteral("1600x1200"), QStringLiteral("plasma:fractal"), source});
    const QString heic = file(QStringLiteral("picture.heic"));
    ASSERT_EQ(runTool(QStringLiteral("heif-enc"), {source, QStringLiteral("-o"), heic}).exitCode, 0);
    const QString cmyk = file(QStringLiteral("cmyk.jpg"));
    convert({source, QStringLiteral("-colorspace"), QStringLiteral("CMYK"), cmyk});
    QStringList pictures{heic, cmyk};
    for (const char* name : {"lzw.tif[compression=lzw]", "picture.jpg", "picture.png", "picture.gif", "picture.webp",
                             "picture.jp2", "pyramid.tif[tile,pyramid,compression=lzw]"}) {
        const QString target = file(QString::fromLatin1(name));
        vips({QStringLiteral("copy"), source, target});
        pictures << target.section(QLatin1Char('['), 0, 0);
    }
    for (const QString& path : pictures) {
        SCOPED_TRACE(path.toStdString());
        const ImageSource before(path);
        ASSERT_TRUE(before.isValid()) << before.errorString().toStdString();
        {
            const FileRewriter rewriter(path);
            for (int i = 0; i < kReductions; ++i) {
                scaledPicture(before, 160, 120);
                const ImageSource meanwhile(path);
                if (meanwhile.isValid())
                    fittedPicture(meanwhile, QSize(200, 200));
            }
        }
        const Image small = scaledPicture(ImageSource(path), 160, 120);
        EXPECT_EQ(small.width(), 160);
        EXPECT_EQ(small.height(), 120);
    }
}

// ImageMagick's loader reads a TIFF through libtiff's mapping of the file, and libvips chooses a
// loader for a file by looking at it anew each time: neither is left to read a photo. The
// format's own loader, called by name, reads it.
TEST_F(ReadWhileRewrittenTest, NoLoaderButTheFormatsOwnReadsAPicture)
{
    const QString path = file(QStringLiteral("picture.tif"));
    convert({QStringLiteral("-size"), QStringLiteral("64x48"), QStringLiteral("gradient:"), path});
    ensureVips();
    const QByteArray name = QFile::encodeName(path);
    VipsImage* byImageMagick = nullptr;
    EXPECT_NE(vips_call("magickload", name.constData(), &byImageMagick, nullptr), 0);
    VipsImage* byLookUp = vips_image_new_from_file(name.constData(), nullptr);
    EXPECT_EQ(byImageMagick, nullptr);
    EXPECT_EQ(byLookUp, nullptr);
    for (VipsImage* image : {byImageMagick, byLookUp})
        if (image)
            g_object_unref(image);
    takeVipsError();
    const ImageSource picture(path);
    ASSERT_TRUE(picture.isValid()) << picture.errorString().toStdString();
    EXPECT_EQ(fittedPicture(picture, QSize(32, 32)).width(), 32);
}

}  // namespace
