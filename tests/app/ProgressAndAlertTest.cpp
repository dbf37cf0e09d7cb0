// The main window's progress bar and its alert sheet.
#include "AppTestSupport.h"

#include "app/mainAppWindow.h"
#include "platform/ui/ProgressIndicator.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>

using namespace korv::platform;

namespace {

class ProgressAndAlert : public korv::test::PrivateHome {
protected:
    void SetUp() override
    {
        PrivateHome::SetUp();
        nib = std::make_unique<korv::MainNib>();
        nib->window()->show();
    }
    cGUIcontrols& gui() { return nib->guiControls; }
    std::unique_ptr<korv::MainNib> nib;
};

TEST_F(ProgressAndAlert, TheBarRunsToAThousandAndHidesWhenStopped)
{
    ProgressIndicator* bar = gui().myProgressBar;
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isHidden());

    gui().hInitialisePB();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_DOUBLE_EQ(bar->minValue(), 0);
    EXPECT_DOUBLE_EQ(bar->maxValue(), 1000);
    EXPECT_DOUBLE_EQ(bar->doubleValue(), 0);

    // Three photos: a third of the bar each, full after the last.
    for (int done = 1; done <= 3; ++done)
        gui().hProgressPB(done, 3);
    EXPECT_DOUBLE_EQ(bar->doubleValue(), 1000);
    EXPECT_EQ(bar->value(), bar->maximum());

    gui().hStopPB();
    EXPECT_TRUE(bar->isHidden());
    EXPECT_DOUBLE_EQ(bar->doubleValue(), 0);
    gui().hInitialisePB();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_DOUBLE_EQ(bar->doubleValue(), 0);
}

TEST_F(ProgressAndAlert, AStepLetsTheWindowHandleWhatWaits)
{
    gui().hInitialisePB();
    bool handled = false;
    QTimer::singleShot(0, [&handled] { handled = true; });
    gui().hProgressPB(1, 100);
    EXPECT_TRUE(handled);
}

TEST_F(ProgressAndAlert, TheAlertSheetShowsAtOnceAndEachRequestInTurn)
{
    QDialog* sheet = gui().wwAlertWindow;
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->isVisible());
    QAbstractButton* close = sheet->findChild<QAbstractButton*>(QStringLiteral("btnCloseAlertSheet"));
    ASSERT_NE(close, nullptr);
    const auto closeAndWaitForTheNext = [&] {
        close->click();
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->isVisible(); }));
    };

    gui().hAlertWindow(QStringLiteral("Missing destination."),
                       QStringLiteral("Please choose a destination folder,\rwhere you like to store your processed photos."));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), nib->window());
    EXPECT_EQ(gui().tfHTMLAlertTitle->text(), QStringLiteral("Missing destination."));
    EXPECT_EQ(gui().tfHTMLAlertInfo->text(),
              QStringLiteral("Please choose a destination folder,\nwhere you like to store your processed photos."));

    // A second request while the sheet is up waits until the person has closed it; no second
    // sheet appears, and the first one's texts stay until then.
    gui().hAlertWindow(QStringLiteral("Wrong value"), QStringLiteral("Value can't be empty or '0'."));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(gui().tfHTMLAlertTitle->text(), QStringLiteral("Missing destination."));
    int shownDialogs = 0;
    for (QDialog* dialog : nib->window()->findChildren<QDialog*>())
        shownDialogs += dialog->isVisible() ? 1 : 0;
    EXPECT_EQ(shownDialogs, 1);
    closeAndWaitForTheNext();
    EXPECT_EQ(gui().tfHTMLAlertTitle->text(), QStringLiteral("Wrong value"));
    EXPECT_EQ(gui().tfHTMLAlertInfo->text(), QStringLiteral("Value can't be empty or '0'."));

    // A long path has no space to wrap at: the sheet grows so that it shows whole.
    const QString path = QStringLiteral("/home/someone/Pictures/Holidays/2026/Norway/processed/korvalume.log");
    gui().hAlertWindow(QStringLiteral("Some photos were not processed."), QStringLiteral("The log is in ") + path);
    closeAndWaitForTheNext();
    EXPECT_GE(gui().tfHTMLAlertInfo->width(), gui().tfHTMLAlertInfo->fontMetrics().horizontalAdvance(path));

    // Texts from files are shown as they are, never as markup.
    gui().hAlertWindow(QStringLiteral("<b>x</b>"), QStringLiteral("<img src=a.png>"));
    closeAndWaitForTheNext();
    EXPECT_EQ(gui().tfHTMLAlertInfo->textFormat(), Qt::PlainText);
    EXPECT_EQ(gui().tfHTMLAlertInfo->text(), QStringLiteral("<img src=a.png>"));

    // The close button ends the sheet; with nothing waiting, the next alert shows it at once.
    close->click();
    QTest::qWait(20);
    EXPECT_FALSE(sheet->isVisible());
    gui().hAlertWindow(QStringLiteral("Again"), QString());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(gui().tfHTMLAlertTitle->text(), QStringLiteral("Again"));
}

TEST_F(ProgressAndAlert, ThePathListHoldsEveryEntryInOrder)
{
    EXPECT_TRUE(gui().hGetPhotosFromArrayController().isEmpty());
    cCollectionViewItem first;
    first.myPhotoDescription = QStringLiteral("/p/b.jpg");
    cCollectionViewItem second;
    second.myPhotoDescription = QStringLiteral("/p/a.jpg");
    second.myPhotoSelect = 0;
    nib->photoList.append(first);
    nib->photoList.append(second);
    EXPECT_EQ(gui().hGetPhotosFromArrayController(), (QStringList{QStringLiteral("/p/b.jpg"), QStringLiteral("/p/a.jpg")}));
}

}  // namespace
