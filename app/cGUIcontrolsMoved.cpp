// A destination folder moved away or removed while a run wrote into it: the run stops, and its
// answer counts what reached the folder before, wherever the folder is now.
#include "app/cGUIcontrols.h"
#include "platform/log/Log.h"
#include "platform/log/RunLog.h"
#include "platform/paths/HeldFolder.h"
#include "services/BatchRun.h"

using korv::platform::HeldFolder;
using korv::platform::Log;
using korv::platform::RunLog;
using korv::services::BatchRun;

namespace {

// The alert names this many photos; the run log names them all.
constexpr int kNamedInAlert = 10;

}  // namespace

// Builds one set of lines, appends them to the run log, shows the first of them under the bar, and
// shows them with a shortened failure list in an alert.
void cGUIcontrols::showDestinationMoved(const BatchRun& run, const QString& function, const HeldFolder& destination)
{
    const int written = run.writtenCount();
    QStringList lines{written == 1
                          ? QStringLiteral("The destination folder was moved or removed; 1 photo was written before.")
                          : QStringLiteral("The destination folder was moved or removed; %1 photos were written before.")
                                .arg(written)};
    const QString now = destination.currentPath();
    // The folder's fate is told only if something was written; an empty current path means the
    // folder was removed, otherwise its new place is named.
    if (written > 0)
        lines << (now.isEmpty() ? QStringLiteral("The folder %1 was removed.").arg(BatchRun::folderText(destination.path()))
                                : QStringLiteral("The folder %1 is now %2").arg(BatchRun::folderText(destination.path()),
                                                                               BatchRun::folderText(now)));
    QStringList more;
    if (!run.renamedLine().isEmpty())
        more << run.renamedLine();
    if (!run.replacedLine().isEmpty())
        more << run.replacedLine();
    more << run.notes();
    const QStringList failures = run.failureLines();
    // The log receives every failure and every left-out line; the alert names at most
    // kNamedInAlert failures.
    const bool logged = RunLog::appendRun(function, lines + failures + run.leftOutLines() + more);
    if (!logged)
        Log::line(QStringLiteral("The run log could not be written: %1").arg(RunLog::path()));
    showRunSummary(lines.first());
    QStringList message = lines;
    if (!failures.isEmpty())
        message << (failures.size() == 1 ? QStringLiteral("1 photo could not be processed:")
                                         : QStringLiteral("%1 photos could not be processed:").arg(failures.size()))
                << failures.mid(0, kNamedInAlert);
    // With 13 failures, the alert names 10 of them and adds "and 3 more".
    if (failures.size() > kNamedInAlert)
        message << QStringLiteral("and %1 more").arg(failures.size() - kNamedInAlert);
    message << more << QString()
            << (logged ? QStringLiteral("The log is in %1").arg(RunLog::path())
                       : QStringLiteral("The log could not be written to %1").arg(RunLog::path()));
    // The alert's lines are joined with carriage returns; the empty entry leaves a blank line
    // before the log's location.
    hAlertWindow(QStringLiteral("The run was stopped."), message.join(QLatin1Char('\r')));
}
