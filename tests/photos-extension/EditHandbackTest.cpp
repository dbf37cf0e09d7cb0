// Putting a finished edit beside its photo, without a window.

#include "photos-extension/host/EditHandback.h"
#include "support/Fixtures.h"
#include "support/Permissions.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using korv::host::EditHandback;
using korv::platform::AdjustmentData;

namespace {

// Each test gets a photos folder holding only Harbour.jpg (400×300). A separate work folder holds
// the extension's rendering, a 300×400 JPEG at quality 90.
class Handback : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_photos.isValid());
        ASSERT_TRUE(m_work.isValid());
        photo = m_photos.filePath(QStringLiteral("Harbour.jpg"));
        korv::test::makeCameraJpeg(photo, 400, 300, 6);
        rendered = m_work.filePath(QStringLiteral("rendered.jpg"));
        korv::test::convert({QStringLiteral("-size"), QStringLiteral("300x400"), QStringLiteral("xc:#c08040"),
                             QStringLiteral("-quality"), QStringLiteral("90"), rendered});
    }

    EditHandback::Result handBack(const QString& renderedFile)
    {
        // Hands back the rendering for the photo under its file name with the fixed adjustment
        // data.
        return EditHandback::handBack(photo, QStringLiteral("Harbour.jpg"), renderedFile, data);
    }
    QString beside(const QString& name) const { return m_photos.filePath(name); }
    // Hidden and system files are listed too, so a leftover sidecar or temporary file would show.
    QStringList folder() const { return QDir(m_photos.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    QString photo;
    QString rendered;
    // The payload is a single zero byte, so the sidecar must carry binary data unchanged.
    const AdjustmentData data{QStringLiteral("com.example.Edit"), QStringLiteral("1.0"), QByteArray(1, '\0')};
    QTemporaryDir m_photos;
    QTemporaryDir m_work;
};

TEST_F(Handback, TheEditGoesBesideThePhotoUnderTheNextFreeNameWithThePhotosMetadataAndItsSidecar)
{
    const EditHandback::Result first = handBack(rendered);
    // The first free name is Harbour_edited.jpg. The second call finds it taken and uses _2; there
    // is no _1.
    ASSERT_EQ(first.editPath, beside(QStringLiteral("Harbour_edited.jpg"))) << first.error.toStdString();
    const EditHandback::Result second = handBack(rendered);
    EXPECT_EQ(second.editPath, beside(QStringLiteral("Harbour_edited_2.jpg")));

    // The camera tags, date and position read back as the photo's, while the orientation is 1. The
    // pixels and quality are the rendering's: 300 400 90.
    const QJsonObject tags = korv::test::exiftoolRead(first.editPath);
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Model")).toString(), QStringLiteral("K1"));
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:DateTimeOriginal")).toString(), QStringLiteral("2024:05:06 07:08:09"));
    EXPECT_NEAR(tags.value(QStringLiteral("EXIF:GPSLatitude")).toDouble(), 59.9, 0.01);
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Orientation")).toInt(), 1);
    EXPECT_EQ(tags.value(QStringLiteral("IPTC:ObjectName")).toString(), QStringLiteral("Harbour"));
    EXPECT_EQ(korv::test::identify(first.editPath, QStringLiteral("%w %h %Q")), QStringLiteral("300 400 90"));

    // The sidecar is found from the edit's path and gives back the same data and the photo's file
    // name.
    const auto sidecar = EditHandback::readSidecar(first.editPath);
    ASSERT_TRUE(sidecar);
    EXPECT_EQ(sidecar->data, data);
    EXPECT_EQ(sidecar->originalName, QStringLiteral("Harbour.jpg"));
}

TEST_F(Handback, ALinkAtTheEditsNameIsPassedOverAndNeverWrittenThrough)
{
    const QString target = m_work.filePath(QStringLiteral("target.jpg"));
    QFile::copy(rendered, target);
    const QString before = korv::test::sha256(target);
    // The first name is held by a link to a file outside. The edit must move on to _2, leave the
    // target's digest as it was and leave the link pointing at the target.
    ASSERT_TRUE(QFile::link(target, beside(QStringLiteral("Harbour_edited.jpg"))));

    const EditHandback::Result result = handBack(rendered);
    EXPECT_EQ(result.editPath, beside(QStringLiteral("Harbour_edited_2.jpg"))) << result.error.toStdString();
    EXPECT_EQ(korv::test::sha256(target), before);
    EXPECT_EQ(QFileInfo(beside(QStringLiteral("Harbour_edited.jpg"))).symLinkTarget(), target);
}

TEST_F(Handback, WhatCannotBeHandedBackLeavesNothingBesideThePhoto)
{
    const QString png = m_work.filePath(QStringLiteral("rendered.png"));
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("30x40"), QStringLiteral("xc:red"), png});
    const QStringList before = folder();
    {
        const EditHandback::Result result = handBack(png);
        EXPECT_TRUE(result.editPath.isEmpty());
        // The error names the path the edit would have taken.
        EXPECT_EQ(result.error, beside(QStringLiteral("Harbour_edited.jpg")) + QStringLiteral(": the extension's rendering is no JPEG picture"));
    }
    {
        korv::test::PermissionChecks checks;
        // The permission case needs checks.active(); the ASSERT stops the test otherwise.
        ASSERT_TRUE(checks.active());
        // Read and search only: the folder can be listed, but nothing can be created in it.
        QFile::setPermissions(m_photos.path(), QFile::ReadOwner | QFile::ExeOwner);
        const EditHandback::Result result = handBack(rendered);
        // Restored right after the call, before any check, so the folder has its write permission
        // back before it is removed.
        QFile::setPermissions(m_photos.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_TRUE(result.editPath.isEmpty());
        EXPECT_TRUE(result.error.startsWith(beside(QStringLiteral("Harbour_edited.jpg")) + QStringLiteral(": ")))
            << result.error.toStdString();
    }
    // Neither failure left anything beside the photo, hidden files included.
    EXPECT_EQ(folder(), before);
}

}  // namespace
