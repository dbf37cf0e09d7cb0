#pragma once

// The main window made offscreen in a private home, with helpers that set its panels as a
// person would and click the process button. Folder and photo panels answer from a script;
// the file manager and the face detector are stand-ins the tests read.

#include "app/MainNib.h"
#include "app/mainAppWindow.h"
#include "platform/faces/FaceDetector.h"
#include "platform/log/RunLog.h"
#include "platform/ui/AnswerSheet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Dialogs.h"
#include "services/cSelectedFunction.h"
#include "support/Fixtures.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable Qt texts in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", \"" : "\"") << list[i].toStdString() << '"';
    *os << ']';
}

namespace korv::test {

// Finds the faces it is told for pictures of a given size, none in any other.
class FakeFaces final : public platform::FaceDetector {
public:
    std::vector<platform::Rect> features(const platform::Image& image, int) override
    {
        return facesBySize.value({image.width(), image.height()});
    }
    QMap<std::pair<int, int>, std::vector<platform::Rect>> facesBySize;
};

class BatchWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_previousDialogs = platform::Dialogs::setProvider(panels);
        m_previousDesktop = platform::Desktop::setService(desktop);
        nib = std::make_unique<korv::MainNib>();
        ASSERT_TRUE(nib->problems().isEmpty()) << nib->problems().join(QLatin1Char('\n')).toStdString();
        nib->window()->show();
        QDir().mkpath(photos());
        QDir().mkpath(output());
    }
    void TearDown() override
    {
        nib.reset();
        platform::FaceDetector::setShared(nullptr);
        platform::Desktop::setService(m_previousDesktop);
        platform::Dialogs::setProvider(m_previousDialogs);
    }

    cGUIcontrols& gui() { return nib->guiControls; }
    QString root() const { return m_root.path(); }
    QString photos() const { return m_root.path() + QStringLiteral("/photos/"); }
    QString output() const { return m_root.path() + QStringLiteral("/out/"); }

    void addPhotos(const QStringList& paths) { nib->collectionViewController.hDroppedPhotos(paths); }
    // The window as the program opens it.
    void launch() { nib->appDelegate.applicationWillFinishLaunching(); }

    // The edit function as chosen from its pop-up.
    void chooseEdit(int index)
    {
        gui().pubEditPhoto->setCurrentIndex(index);
        Q_EMIT gui().pubEditPhoto->activated(index);
    }
    void chooseFileManagement(int index)
    {
        gui().btnFileManagement->click();
        gui().pubFileManagementSelect->setCurrentIndex(index);
        Q_EMIT gui().pubFileManagementSelect->activated(index);
    }
    void setOutput(const QString& destination, const QString& type, const QString& quality = QStringLiteral("8"))
    {
        gui().tfImageDestinationFolder->setText(destination);
        platform::selectItemWithTitle(gui().pubFileType, type);
        platform::selectItemWithTitle(gui().pubJPEGCompressionLevel, quality);
    }
    void resizeToWidth(int width)
    {
        platform::selectItemAtIndex(gui().pubScaleType, 0);
        platform::selectItemAtIndex(gui().pubScaleMaxType, 0);
        gui().tfScaleMaxVal->setText(QString::number(width));
    }
    void process() { gui().btnProcessPhotos->click(); }

    // ---- A person's input: mouse clicks and keys on visible controls -------------------------

    static void click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Replaces the field's text as typed.
    static void type(QLineEdit* field, const QString& text)
    {
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->isVisible()) << field->objectName().toStdString();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }
    // Picks a pop-up's item by typing the start of its title, as the keyboard does.
    static void pick(QComboBox* popUp, const QString& title)
    {
        ASSERT_NE(popUp, nullptr);
        ASSERT_TRUE(popUp->isVisible()) << popUp->objectName().toStdString();
        QTest::keyClicks(popUp, title);
        ASSERT_EQ(popUp->currentText(), title);
    }

    // Clicks the process button and, should the run put up a question sheet, clicks the sheet's
    // button titled `answer`. Answers the sheet's text, and its message in `message` when given;
    // empty when no sheet came.
    QString processAnswering(const QString& answer, QString* message = nullptr)
    {
        return clickAnswering(gui().btnProcessPhotos, answer, message);
    }
    // The same for any button that starts a run.
    QString clickAnswering(QAbstractButton* button, const QString& answer, QString* message = nullptr)
    {
        QString asked;
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (platform::AnswerSheet* box : nib->window()->findChildren<platform::AnswerSheet*>()) {
                if (!box->isVisible())
                    continue;
                asked = box->title();
                if (message)
                    *message = box->message();
                for (QAbstractButton* choice : box->buttons())
                    if (choice->text() == answer && choice->isVisible()) {
                        QTest::mouseClick(choice, Qt::LeftButton);
                        return;
                    }
            }
        });
        look.start();
        click(button);
        look.stop();
        return asked;
    }

    QString alertTitle() const
    {
        return nib->guiControls.tfHTMLAlertTitle ? nib->guiControls.tfHTMLAlertTitle->text() : QString();
    }
    QString alertMessage() const
    {
        return nib->guiControls.tfHTMLAlertInfo ? nib->guiControls.tfHTMLAlertInfo->text() : QString();
    }
    // Closes the alert sheet with its button.
    void closeAlert()
    {
        ASSERT_TRUE(nib->guiControls.wwAlertWindow->isVisible());
        click(nib->guiControls.wwAlertWindow->findChild<QAbstractButton*>(QStringLiteral("btnCloseAlertSheet")));
        ASSERT_FALSE(nib->guiControls.wwAlertWindow->isVisible());
    }
    // The whole line under the bar: its tool tip where the line shows it shortened, without the
    // line feeds the tip is broken into lines with and the invisible break points of the line.
    QString runSummary() const
    {
        const QLabel* line = nib->guiControls.lbRunSummary;
        if (!line)
            return QString();
        if (line->toolTip().isEmpty())
            return line->text().remove(QChar(0x200B));
        return line->toolTip().remove(QLatin1Char('\n'));
    }
    QStringList written() const { return QDir(output()).entryList(QDir::Files, QDir::Name); }
    // Everything in a folder, hidden files included, so that left-over temporary files show.
    static QStringList everything(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
    // The last run as the run log keeps it, without its heading.
    static QStringList lastLoggedRun()
    {
        const QList<QStringList> runs = platform::RunLog::runs();
        return runs.isEmpty() ? QStringList() : runs.last().mid(1);
    }
    // An image that a strict reader takes whole.
    static bool complete(const QString& path)
    {
        const ToolResult r = runTool(QStringLiteral("identify"), {QStringLiteral("-regard-warnings"), path});
        return r.exitCode == 0;
    }

    std::unique_ptr<korv::MainNib> nib;
    std::shared_ptr<platform::ScriptedDialogs> panels = std::make_shared<platform::ScriptedDialogs>();
    std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();

private:
    QTemporaryDir m_root;
    std::shared_ptr<platform::DialogProvider> m_previousDialogs;
    std::shared_ptr<platform::DesktopService> m_previousDesktop;
};

}  // namespace korv::test
