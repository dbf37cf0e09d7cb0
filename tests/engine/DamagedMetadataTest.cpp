#include "engine/QVImageHandling.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/MetadataCodec.h"
#include "platform/imageio/MetadataWriter.h"
#include "support/Fixtures.h"
#include "support/PackagedPhotos.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korv::test;

namespace {

struct Camera {
    const char* make;
    const char* model;
    const char* dateTimeOriginal;
};

// Checks that exactly one log line names the file and says which block was left out, in
// words that are not empty.
void expectOneLineAbout(const LogCapture& log, const QString& file, const QString& block)
{
    ASSERT_EQ(log.lines().size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
    const std::string line = log.lines().first().toStdString();
    EXPECT_NE(line.find(file.toStdString()), std::string::npos) << line;
    EXPECT_NE(line.find("without its " + block.toStdString() + " ("), std::string::npos) << line;
    EXPECT_EQ(line.find("()"), std::string::npos) << line;
}

void expectCamera(const QString& file, const Camera& camera)
{
    const QJsonObject tags = exiftoolRead(file);
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Make")).toString().toStdString(), camera.make);
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Model")).toString().toStdString(), camera.model);
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:DateTimeOriginal")).toString().toStdString(), camera.dateTimeOriginal);
}

class DamagedMetadataTest : public ::testing::Test {
protected:
    // Resizes the photo to 1600 pixels on its longer side into JPEG and into TIFF: each output
    // is written with the camera's EXIF, and one log line says the XMP metadata was left out.
    void resizeLeavesOutTheXmp(const QString& photo, const Camera& camera)
    {
        const struct {
            const char* identifier;
            const char* extension;
        } outputs[] = {{"public.jpeg", ".jpg"}, {"public.tiff", ".tiff"}};
        for (const auto& output : outputs) {
            SCOPED_TRACE(output.identifier);
            const QString base = dir.filePath(QStringLiteral("resized"));
            const QString file = base + QLatin1String(output.extension);
            const QString identifier = QString::fromLatin1(output.identifier);
            LogCapture log;
            EXPECT_EQ(engine
                          .hScalePhotosPercentage(photo, base, 1600, 2, identifier, QStringLiteral("8"),
                                                  QStringLiteral("jpg"), QStringLiteral("jpg"),
                                                  QStringLiteral("public.jpeg"), identifier)
                          .toStdString(),
                      "OK");
            EXPECT_EQ(identify(file, QStringLiteral("%w")), QStringLiteral("1600"));
            expectCamera(file, camera);
            expectOneLineAbout(log, file, QStringLiteral("XMP metadata"));
        }
    }

    QTemporaryDir dir;
    QVImageHandling engine;
};

TEST_F(DamagedMetadataTest, ResizingAPhotoWithADamagedXmpPacketKeepsTheRest)
{
    const QString photo = dir.filePath(QStringLiteral("damaged-xmp.jpg"));
    makeDamagedXmpJpeg(photo, 2000, 1500);
    resizeLeavesOutTheXmp(photo, {"KorvCam", "K1", "2024:05:06 07:08:09"});
    EXPECT_EQ(exiftoolRead(dir.filePath(QStringLiteral("resized.jpg"))).value(QStringLiteral("IPTC:ObjectName")),
              QStringLiteral("Harbour"));
}

TEST_F(DamagedMetadataTest, ResizingARealCameraPhotoWithBrokenBlocksWritesIt)
{
    // A Sony makernote whose offsets the editor shifted, and XMP with duplicated properties.
    const QString photo = cameraPhoto();
    if (photo.isEmpty())
        GTEST_SKIP() << "the camera photo of Debian's mate-backgrounds package cannot be fetched (offline?)";
    resizeLeavesOutTheXmp(photo, {"SONY", "DSC-RX100M4", "2020:02:19 16:35:05"});
    // The makernote is written anew by Exiv2, its offsets true to the new file.
    const ToolResult check = runTool(QStringLiteral("exiftool"), {QStringLiteral("-a"), QStringLiteral("-G1"),
                                                                  dir.filePath(QStringLiteral("resized.jpg"))});
    EXPECT_TRUE(check.out.contains("[Sony]")) << check.out.toStdString();
    EXPECT_FALSE(check.out.contains("Warning")) << check.out.toStdString();
}

// A lossless turn moves the compressed blocks and carries every metadata segment as it stands:
// the person's only copy keeps even a packet no parser accepts, and nothing is dropped.
TEST_F(DamagedMetadataTest, TurningAPhotoWithADamagedXmpPacketInPlaceKeepsEveryBlock)
{
    const QString photo = dir.filePath(QStringLiteral("damaged-xmp.jpg"));
    makeDamagedXmpJpeg(photo, 640, 480);
    const auto packet = [](const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        const qsizetype start = data.indexOf("<?xpacket begin");
        return data.mid(start, data.indexOf("<?xpacket end") - start);
    };
    const QByteArray before = packet(photo);
    ASSERT_TRUE(before.contains('\x01'));
    LogCapture log;
    EXPECT_EQ(engine.hRotatePicture(photo, dir.path(), QStringLiteral("90")).toStdString(), "OK");
    EXPECT_EQ(identify(photo, QStringLiteral("%w %h")), QStringLiteral("480 640"));
    expectCamera(photo, {"KorvCam", "K1", "2024:05:06 07:08:09"});
    EXPECT_EQ(exiftoolRead(photo).value(QStringLiteral("IPTC:ObjectName")), QStringLiteral("Harbour"));
    EXPECT_EQ(packet(photo), before);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
}

// ImageMagick's Photoshop file with metadata written by exiftool, whose image resources state
// 0x7FFFFFF0 bytes and whose first resource states a gigabyte, named as it is or as a JPEG, and
// one whose first resource alone lies: its metadata read names the reason, a metadata write and a
// resize each fail with theirs, and the file stays as it was.
TEST_F(DamagedMetadataTest, APhotoshopFileWhoseResourceLengthsLieIsAnsweredWithTheReason)
{
    const struct {
        const char* name;
        quint32 resources;  // the image resources' length, unless 0
        const char* reason;
    } cases[] = {
        {"lying.psd", 0x7FFFFFF0, "its image resources state more bytes than the file holds"},
        {"lying.jpg", 0x7FFFFFF0, "its image resources state more bytes than the file holds"},
        {"resource.psd", 0, "an image resource states 1073741824 bytes, more than its section holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QLatin1String(c.name);
        const QString photo = dir.filePath(name);
        makeLyingPhotoshop(photo, c.resources);
        QFile out(photo);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        const QByteArray psd = out.readAll();
        out.close();

        LogCapture read;
        korv::platform::ImageProperties properties;
        korv::platform::MetadataCodec::read(photo, properties);
        EXPECT_EQ(read.lines(), QStringList{name + QStringLiteral(": metadata not read, ") + QLatin1String(c.reason)});

        QString error;
        korv::platform::MetadataChanges changes;
        changes.iptc = {{QStringLiteral("ObjectName"), {QStringLiteral("Storm")}}};
        EXPECT_FALSE(korv::platform::MetadataWriter::write(photo, changes, &error));
        EXPECT_FALSE(error.isEmpty());
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_EQ(out.readAll(), psd);
        out.close();

        const korv::platform::ImageSource source(photo);
        EXPECT_FALSE(source.isValid());
        EXPECT_FALSE(source.errorString().isEmpty());
        const QString base = dir.filePath(QStringLiteral("resized"));
        EXPECT_EQ(engine
                      .hScalePhotosPercentage(photo, base, 50, 0, QStringLiteral("public.jpeg"), QStringLiteral("8"),
                                              QStringLiteral("jpg"), QStringLiteral("jpg"), QStringLiteral("public.jpeg"),
                                              QStringLiteral("public.jpeg"))
                      .toStdString(),
                  "Failed");
        EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral(".jpg")));
    }
}

}  // namespace
