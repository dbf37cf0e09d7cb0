// Another program may cut a photo short or write it anew (an editor saving in place, a sync tool,
// a copy over it) while it is read: the read takes the file as it stood, or fails that photo, and
// the program goes on. A crash here ends the whole test program.
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/MetadataCodec.h"
#include "FileBytes.h"
#include "support/Fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace korv::platform;
using namespace korv::test;

namespace {

// As `cp photo a.jpg` again and again in a second process while it lives: each copy cuts the
// file to nothing and writes it anew in pieces, so that a reader meets the file at any length.
// The file is whole again once it ends.
class Copier {
public:
    explicit Copier(const QString& path)
        : m_name(QFile::encodeName(path))
        , m_bytes(readAll(path))
        , m_thread([this] { copy(); })
    {
    }
    ~Copier()
    {
        m_done = true;
        m_thread.join();
    }

private:
    void copy()
    {
        while (!m_done) {
            const int fd = ::open(m_name.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0)
                continue;
            for (qsizetype at = 0; at < m_bytes.size(); at += 4096)
                if (::write(fd, m_bytes.constData() + at, size_t(std::min<qsizetype>(4096, m_bytes.size() - at))) < 0)
                    break;
            ::close(fd);
        }
    }

    const QByteArray m_name;
    const QByteArray m_bytes;
    std::atomic<bool> m_done = false;
    std::thread m_thread;
};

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
            const Copier copier(path);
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
            const Copier copier(path);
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

}  // namespace
