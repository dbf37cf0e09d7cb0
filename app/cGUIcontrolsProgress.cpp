#include "app/PhotoListModel.h"
#include "app/cGUIcontrols.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/RunLoop.h"
#include "platform/ui/Sheets.h"

#include <QDialog>
#include <QLabel>

using namespace korv::platform;

namespace {

constexpr double kSpinSeconds = 0.01;

// Sheet texts break lines with carriage returns; a label breaks them at line feeds.
QString shownText(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

}  // namespace

void cGUIcontrols::hInitialisePB()
{
    if (!myProgressBar)
        return;
    myProgressBar->setMinValue(0);
    myProgressBar->setMaxValue(1000);
    myProgressBar->show();
    myProgressBar->setDoubleValue(0);
}

void cGUIcontrols::hProgressPB(double step)
{
    RunLoop::spin(kSpinSeconds);
    if (myProgressBar) {
        myProgressBar->incrementBy(step);
        myProgressBar->repaint();
    }
    RunLoop::spin(kSpinSeconds);
}

void cGUIcontrols::hStopPB()
{
    if (!myProgressBar)
        return;
    myProgressBar->hide();
    myProgressBar->setDoubleValue(0);
}

void cGUIcontrols::hAlertWindow(const QString& title, const QString& message)
{
    // A sheet that is up already stays and shows the new texts.
    Sheets::begin(wwAlertWindow, wwMainWindow);
    if (tfHTMLAlertTitle)
        tfHTMLAlertTitle->setText(shownText(title));
    if (tfHTMLAlertInfo)
        tfHTMLAlertInfo->setText(shownText(message));
}

void cGUIcontrols::closeApplicationAlertSheetObjC(QObject*) { Sheets::end(wwAlertWindow, QDialog::Accepted); }

QStringList cGUIcontrols::hGetPhotosFromArrayController() const
{
    QStringList paths;
    if (myPhotoArrayController)
        for (const cCollectionViewItem& item : myPhotoArrayController->arrangedObjects())
            paths << item.myPhotoDescription;
    return paths;
}
