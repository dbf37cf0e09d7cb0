/*
 * Drives the main progress bar and the photo-name label beside it during a batch run, and reports
 * the run's outcome when it ends. hInitialisePB starts the bar, hProgressPB or advanceCollectedPB
 * move it, and hStopPB clears the label and stops the bar; all four go through kMainBar, so they
 * share one range. showRunResults turns a BatchRun into lines, appends them to the run log, and
 * then either only logs them when the run was stopped, or shows a one-line summary and, if any
 * photo failed, an alert naming at most kNamedInAlert failures. hGetPhotosFromArrayController
 * returns the listed photos' paths in arranged order.
 */
#include "app/PhotoListModel.h"
#include "app/cGUIcontrols.h"
#include "platform/log/Log.h"
#include "platform/log/RunLog.h"
#include "platform/ui/AnswerSheet.h"
#include "platform/ui/BreakableText.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/Sheets.h"
#include "services/BatchRun.h"

#include <QDialog>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>

using namespace korv::platform;

namespace {

// The main bar runs to 1000 and lets the window turn for 0.01 s before and after each step.
constexpr ProgressSteps kMainBar{1000, 0.01, 0.01};
// The alert names this many photos; the run log names them all.
constexpr int kNamedInAlert = 10;
// The photo's name beside the bar takes at most this width: the bar, the line under it and
// "Process photos" keep their room in the smallest window.
constexpr int kWidestStatusName = 240;

}  // namespace

void cGUIcontrols::hInitialisePB() { kMainBar.start(myProgressBar); }

void cGUIcontrols::hProgressPB(int done, int count)
{
    kMainBar.advanceTo(myProgressBar, done, count);
}

void cGUIcontrols::advanceCollectedPB(int done, int count)
{
    // Sets the value straight from kMainBar.valueAfter without going through advanceTo; an unbound
    // bar is skipped.
    if (myProgressBar)
        myProgressBar->setDoubleValue(kMainBar.valueAfter(done, count));
}

void cGUIcontrols::hStopPB()
{
    // Text and tooltip are cleared as well as hidden, so the next run never starts with the last
    // photo's name.
    if (lbProgressStatus) {
        lbProgressStatus->hide();
        lbProgressStatus->clear();
        lbProgressStatus->setToolTip(QString());
    }
    kMainBar.stop(myProgressBar);
}

void cGUIcontrols::showProgressStatus(int number, int count, const QString& photo)
{
    if (!lbProgressStatus)
        return;
    // Only the file name is shown, elided in the middle so its start and extension stay visible;
    // the full path goes to the tooltip.
    const QString name = lbProgressStatus->fontMetrics().elidedText(QFileInfo(photo).fileName(), Qt::ElideMiddle,
                                                                    kWidestStatusName);
    // For example the third of twelve photos reads "3 of 12 — " followed by the elided name.
    lbProgressStatus->setText(
        QStringLiteral("%1 of %2 — %3").arg(QString::number(number), QString::number(count), name));
    lbProgressStatus->setToolTip(toolTipText(photo));
    lbProgressStatus->show();
    // repaint paints at once instead of waiting for the event loop, which a busy run may not reach
    // between photos.
    lbProgressStatus->repaint();
}

void cGUIcontrols::showRunSummary(const QString& text)
{
    showBreakable(lbRunSummary, text);
}

void cGUIcontrols::showRunResults(const korv::services::BatchRun& run, const QString& function,
                                  const QString& destination, int planned, bool stopped,
                                  const std::function<QString(int)>& writtenLine)
{
    using korv::services::BatchRun;
    const QString folder = BatchRun::folderText(destination);
    // A caller's writtenLine replaces the default wording; copyRenamed uses this to say "files
    // copied" rather than the default written line.
    const QString written =
        writtenLine ? writtenLine(run.writtenCount()) : BatchRun::writtenLine(run.writtenCount(), folder);
    // Log order: written line, each failure, each left-out photo, the optional no-face, renamed
    // and replaced lines, the notes, and last the stop line.
    QStringList lines{written};
    lines << run.failureLines() << run.leftOutLines();
    if (!run.noFaceLine().isEmpty())
        lines << run.noFaceLine();
    if (!run.renamedLine().isEmpty())
        lines << run.renamedLine();
    if (!run.replacedLine().isEmpty())
        lines << run.replacedLine();
    lines << run.notes();
    if (stopped)
        lines << stopLine(run, planned);
    const bool logged = RunLog::appendRun(function, lines);
    // A log that cannot be written is still reported through Log, with the log's path.
    if (!logged)
        Log::line(QStringLiteral("The run log could not be written: %1").arg(RunLog::path()));
    // The window is closing: the log holds what the person would have read.
    if (stopped) {
        // The first line is the written line and, because stopped appended it last, the last line
        // is the stop line.
        Log::line(lines.first());
        Log::line(lines.last());
        return;
    }

    // The written line, then a sentence for each thing more to tell.
    QStringList more;
    // The summary only counts failures; the names go to the log and the alert.
    if (run.failedCount() > 0)
        more << (run.failedCount() == 1 ? QStringLiteral("1 photo was not processed.")
                                        : QStringLiteral("%1 photos were not processed.").arg(run.failedCount()));
    if (!run.noFaceLine().isEmpty())
        more << run.noFaceLine();
    if (!run.renamedLine().isEmpty())
        more << run.renamedLine();
    if (!run.replacedLine().isEmpty())
        more << run.replacedLine();
    more << run.notes();
    // With 5 written and one failure this reads "<written line>. 1 photo was not processed."; with
    // nothing more to tell it is the written line alone.
    const QString summary = more.isEmpty() ? written : written + QStringLiteral(". ") + more.join(QLatin1Char(' '));
    showRunSummary(summary);
    if (run.failedCount() == 0)
        return;

    const QStringList failures = run.failureLines();
    // Failed is counted against handled, not planned, photos.
    QStringList message{QStringLiteral("%1 of %2 photos could not be processed:")
                            .arg(QString::number(run.failedCount()), QString::number(run.handledCount()))};
    // With 14 failures the alert lists the first 10, then "and 4 more".
    message << failures.mid(0, kNamedInAlert);
    if (failures.size() > kNamedInAlert)
        message << QStringLiteral("and %1 more").arg(failures.size() - kNamedInAlert);
    if (!run.noFaceLine().isEmpty())
        message << QString() << run.noFaceLine();
    message << QString()
            << (logged ? QStringLiteral("The log is in %1").arg(RunLog::path())
                       : QStringLiteral("The log could not be written to %1").arg(RunLog::path()));
    // The message parts are joined with '\r', the line break the alert texts here use.
    hAlertWindow(QStringLiteral("Some photos were not processed."), message.join(QLatin1Char('\r')));
}

QString cGUIcontrols::stopLine(const korv::services::BatchRun& run, int planned)
{
    using korv::services::BatchRun;
    // Photos left unfinished count as handled, so they are subtracted to give the finished count.
    const auto unfinished = std::count_if(run.failures().cbegin(), run.failures().cend(), [](const BatchRun::Failure& f) {
        return f.reason == BatchRun::Reason::LeftUnfinished;
    });
    const QString line = QStringLiteral("Stopped when the window was closed, after %1 of %2 photos")
                             .arg(QString::number(run.handledCount() - int(unfinished)), QString::number(planned));
    return unfinished == 0 ? line + QLatin1Char('.')
                           : line + QStringLiteral("; %1 left unfinished.").arg(QString::number(unfinished));
}

void cGUIcontrols::hAlertWindow(const QString& title, const QString& message)
{
    AnswerSheet::show({wwAlertWindow, tfHTMLAlertTitle, tfHTMLAlertInfo}, wwMainWindow, title, message);
}

// Ends the alert sheet as accepted; the argument is not used.
void cGUIcontrols::closeApplicationAlertSheetObjC(QObject*) { Sheets::end(wwAlertWindow, QDialog::Accepted); }

QStringList cGUIcontrols::hGetPhotosFromArrayController() const
{
    QStringList paths;
    // An unbound controller yields an empty list.
    if (myPhotoArrayController)
        for (const cCollectionViewItem& item : myPhotoArrayController->arrangedObjects())
            paths << item.myPhotoDescription;
    return paths;
}
