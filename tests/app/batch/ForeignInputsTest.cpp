// Files the photo list is handed that it must not take: names whose bytes are not UTF-8 (their
// text names a look-alike) and fifos or other special files (reading them would wait for ever).
// Files come as a person hands them over: opened on the program, or chosen with the Add button.
#include "BatchTestSupport.h"

#include "platform/paths/NativeNames.h"
#include "platform/ui/Alerts.h"
#include "support/Fixtures.h"

#include <QCryptographicHash>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using korv::platform::Alerts;
using korv::platform::NativeNames;
using korv::platform::RecordingAlertSink;

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// The digest of the file at these very bytes.
QByteArray digestAt(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return "<unreadable>";
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

class ForeignInputs : public korv::test::BatchWindow {
protected:
    void SetUp() override
    {
        BatchWindow::SetUp();
        m_previousAlerts = Alerts::setSink(alerts);
        launch();
        nib->window()->resize(1400, 900);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(nib->window()));
    }
    void TearDown() override
    {
        Alerts::setSink(m_previousAlerts);
        BatchWindow::TearDown();
    }

    QString camera(const QString& name)
    {
        korv::test::makeCameraJpeg(photos() + name, 160, 120);
        return photos() + name;
    }
    // A photo stored under the very bytes given, as a program not bound to UTF-8 leaves it.
    QByteArray cameraAt(const QByteArray& name, int width)
    {
        const QString made = photos() + QStringLiteral("made.jpg");
        korv::test::makeCameraJpeg(made, width, 80);
        const QByteArray path = native(photos()) + name;
        EXPECT_EQ(::rename(native(made).constData(), path.constData()), 0);
        return path;
    }
    QString fifo(const QString& name)
    {
        EXPECT_EQ(::mkfifo(native(photos() + name).constData(), 0600), 0);
        return photos() + name;
    }
    QStringList listed() const
    {
        QStringList paths;
        for (int row = 0; row < nib->photoList.count(); ++row)
            paths << nib->photoList.itemAt(row).myPhotoDescription;
        return paths;
    }
    void addWithButton(const QStringList& paths)
    {
        panels->answer(paths);
        click(nib->collectionViewController.btnChoosePhotos);
    }

    std::shared_ptr<RecordingAlertSink> alerts = std::make_shared<RecordingAlertSink>();

private:
    std::shared_ptr<korv::platform::AlertSink> m_previousAlerts;
};

TEST_F(ForeignInputs, ANameThatIsNotUtf8NeverReachesTheListSoNothingActsOnItsLookAlike)
{
    const QString good = camera(QStringLiteral("good.jpg"));
    const QByteArray hidden = cameraAt("\xff.jpg", 100);
    const QByteArray lookAlike = cameraAt("\xef\xbf\xbd.jpg", 120);
    const QByteArray hiddenSum = digestAt(hidden);
    const QByteArray lookAlikeSum = digestAt(lookAlike);
    // Both files read as the same text: the one the person meant cannot be told.
    const QString asText = QFile::decodeName(hidden);
    ASSERT_EQ(asText, QFile::decodeName(lookAlike));

    addPhotos({asText, good});
    EXPECT_EQ(listed(), QStringList{good});
    EXPECT_EQ(alertTitle(), "A file was not added.");
    EXPECT_EQ(alertMessage(), QString::fromUtf8("\xe2\x80\x9c\xef\xbf\xbd.jpg\xe2\x80\x9d: ") + NativeNames::kRefusal);

    addWithButton({asText});
    EXPECT_EQ(listed(), QStringList{good});
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_TRUE(alerts->alerts().first().message.endsWith(NativeNames::kRefusal));

    // A comment run over the list writes the photo that is there and no other file.
    const QString goodSum = korv::test::sha256(good);
    click(gui().btnFileManagement);
    pick(gui().pubFileManagementSelect, QStringLiteral("EXIF user comment & IPTC"));
    type(nib->meta.tfExifUserComment, QStringLiteral("Trip"));
    process();
    EXPECT_NE(korv::test::sha256(good), goodSum);
    EXPECT_EQ(digestAt(hidden), hiddenSum);
    EXPECT_EQ(digestAt(lookAlike), lookAlikeSum);
    // The test's folder is removed by names it cannot hold.
    ::unlink(hidden.constData());
}

TEST_F(ForeignInputs, AFifoHandedToTheListIsRefusedByNameAndTheWindowGoesOn)
{
    const QString good = camera(QStringLiteral("good.jpg"));
    const QString pipe = fifo(QStringLiteral("pipe.jpg"));
    const QString link = photos() + QStringLiteral("to-pipe.jpg");
    ASSERT_EQ(::symlink(native(pipe).constData(), native(link).constData()), 0);

    // Nobody ever writes into the fifo: a reader that opened it would wait for ever.
    addPhotos({pipe, good, link});
    EXPECT_EQ(listed(), QStringList{good});
    EXPECT_EQ(alertTitle(), "2 files were not added.");
    EXPECT_EQ(alertMessage(), QString::fromUtf8("\xe2\x80\x9cpipe.jpg\xe2\x80\x9d: not a regular file\n"
                                                "\xe2\x80\x9cto-pipe.jpg\xe2\x80\x9d: not a regular file"));
    closeAlert();

    addWithButton({pipe});
    EXPECT_EQ(listed(), QStringList{good});
    EXPECT_EQ(alertTitle(), "A file was not added.");
    EXPECT_EQ(alertMessage(), QString::fromUtf8("\xe2\x80\x9cpipe.jpg\xe2\x80\x9d: not a regular file"));
    // The window still takes and lists photos.
    addWithButton({good});
    EXPECT_EQ(listed(), (QStringList{good, good}));
}

}  // namespace
