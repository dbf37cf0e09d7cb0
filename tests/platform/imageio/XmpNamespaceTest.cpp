// A photo whose XMP binds a well-known prefix to another address (a damaged file, another
// program's mistake) keeps that to itself: every photo after it is read and written with its own
// namespaces.
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/MetadataWriter.h"
#include "support/Fixtures.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace korv::platform;
using namespace korv::test;

namespace {

class XmpNamespaceTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return m_dir.filePath(name); }

    // A camera photo turned on its side whose packet binds "dc" elsewhere, and a clean one whose
    // packet says the same orientation.
    std::pair<QString, QString> photos()
    {
        const QString foreign = file(QStringLiteral("foreign.jpg"));
        makeForeignDcJpeg(foreign, 320, 240, 6);
        const QString clean = file(QStringLiteral("clean.jpg"));
        makeCameraJpeg(clean, 320, 240, 6);
        exiftoolWrite(clean, {QStringLiteral("-XMP-dc:Subject=boat"), QStringLiteral("-XMP-tiff:Orientation#=6")});
        return {foreign, clean};
    }

private:
    QTemporaryDir m_dir;
};

// Writes the photo's creator contact in place; the path written.
QString writeContact(const QString& path)
{
    MetadataChanges changes;
    changes.iptc = {{QStringLiteral("CreatorContactInfo"), {QStringLiteral("Kade 4")}}};
    QString error;
    EXPECT_TRUE(MetadataWriter::write(path, changes, &error)) << error.toStdString();
    return path;
}

// Writes an upright JPEG output of the photo beside it, as a resize does; the output's path.
QString writeUprightOutput(const QString& path)
{
    const ImageSource source(path);
    EXPECT_TRUE(source.isValid());
    const QString output = path + QStringLiteral(".out.jpg");
    ImageDestination destination(output, ImageDestination::Format::Jpeg);
    destination.setProperties(source.properties().uprightCopy());
    EXPECT_TRUE(destination.write(source.createImage(ImageSource::Orientation::Upright)));
    return output;
}

TEST_F(XmpNamespaceTest, APhotoBindingDcElsewhereLeavesTheNextPhotosTitleAndSubjectInDc)
{
    const struct {
        const char* name;
        std::function<QString(const QString&)> write;
    } cases[] = {{"written in place", writeContact}, {"upright output", writeUprightOutput}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [foreign, clean] = photos();
        const QJsonObject first = exiftoolReadEveryGroup(c.write(foreign));
        EXPECT_FALSE(first.contains("XMP-dc:Title"));
        const QJsonObject tags = exiftoolReadEveryGroup(c.write(clean));
        EXPECT_EQ(tags.value("XMP-dc:Title").toString().toStdString(), "Harbour at dawn");
        EXPECT_EQ(tags.value("XMP-dc:Subject").toString().toStdString(), "boat");
        for (const QString& key : tags.keys())
            EXPECT_FALSE(key.startsWith(QLatin1String("XMP-tmp"))) << key.toStdString();
    }
}

}  // namespace
