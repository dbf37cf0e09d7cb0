#include "engine/QVImageHandling.h"
#include "support/Fixtures.h"
#include "support/PackagedPhotos.h"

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

}  // namespace
