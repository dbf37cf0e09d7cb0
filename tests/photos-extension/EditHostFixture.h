#pragma once

// The edit host's own window with the real plug-in, a photo made for the test, and steps a
// person takes in it. The plug-in's widgets are reached through Qt's classes: it carries its
// own build of ours.

#include "photos-extension/host/PhotoEditHost.h"
#include "platform/ui/Alerts.h"
#include "support/Fixtures.h"
#include "support/InputSteps.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace korv::test {

using host::PhotoEditHost;
using platform::Alerts;
using platform::RecordingAlertSink;

// What the process writes to its standard error while alive: the plug-in logs there through its
// own copy of the logger, which no LogCapture of ours reaches.
class StandardErrorCapture {
public:
    StandardErrorCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StandardErrorCapture() { restore(); }
    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

class EditHostWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_photos.isValid());
        Alerts::setSink(alerts);
        photo = m_photos.filePath(QStringLiteral("Harbour.jpg"));
        korv::test::makeCameraJpeg(photo, 2048, 1536, 6);
        photoDigest = korv::test::sha256(photo);
    }
    void TearDown() override
    {
        host.reset();
        Alerts::setSink(nullptr);
    }

    void openWindow()
    {
        host = std::make_unique<PhotoEditHost>(QStringLiteral(KORV_EXTENSION_PLUGIN));
        ASSERT_TRUE(host->open(photo));
        host->resize(1100, 900);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        privateFolder = host->privateFolder();
        ASSERT_TRUE(QFileInfo(privateFolder).isDir());
        EXPECT_EQ(QFileInfo(privateFolder).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    }
    template <class T = QWidget>
    T* control(const char* name) const
    {
        return host->findChild<T*>(QLatin1String(name));
    }
    // The placeholder or the last preview, as the view shows it.
    QSize shownSize() const { return control<QLabel>("ivUiPreview")->property("korvImage").value<QImage>().size(); }
    // Clicks into a field, selects what it holds and types the text over it.
    void type(const char* field, const QString& text)
    {
        auto* edit = control<QLineEdit>(field);
        ASSERT_NE(edit, nullptr) << field;
        click(edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }
    void endWith(const char* button)
    {
        click(control<QPushButton>(button));
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->hasEnded(); }, 60000));
    }
    QString beside(const QString& name) const { return m_photos.filePath(name); }
    // Nothing beside the photo, the photo as it was, the private folder gone.
    void expectNothingChanged() const
    {
        EXPECT_EQ(QDir(m_photos.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Harbour.jpg")});
        EXPECT_EQ(korv::test::sha256(photo), photoDigest);
        EXPECT_FALSE(QFileInfo::exists(privateFolder));
    }

    std::shared_ptr<RecordingAlertSink> alerts = std::make_shared<RecordingAlertSink>();
    std::unique_ptr<PhotoEditHost> host;
    QString photo;
    QString photoDigest;
    QString privateFolder;
    QTemporaryDir m_photos;
};

}  // namespace korv::test
