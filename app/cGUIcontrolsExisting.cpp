// No file is replaced unasked: a run that would write over files already in its destination
// asks once, before its first output, whether to keep both, replace them, or not run.
#include "app/cGUIcontrols.h"
#include "platform/ui/Question.h"
#include "services/BatchRun.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

using korv::platform::Question;
using korv::services::BatchRun;

namespace {

bool isRegularFile(const QString& path)
{
    struct stat info {};
    // lstat does not follow links, so a symbolic link counts as not regular even when it points at
    // a file. A path that cannot be read gives false.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

QStringList cGUIcontrols::faceFilesInTheWay(const BatchRun& guard, const QString& base, const QString& extension)
{
    const QFileInfo name(base);
    // Matches "f", a number without leading zero, "_", then the base's file name and extension,
    // both escaped so that dots are literal. With base "photo" and extension ".jpg",
    // "f1_photo.jpg" and "f12_photo.jpg" match, but "f0_photo.jpg" and "f01_photo.jpg" do not.
    const QRegularExpression faceName(QStringLiteral("^f[1-9][0-9]*_%1%2$")
                                          .arg(QRegularExpression::escape(name.fileName()),
                                               QRegularExpression::escape(extension)));
    QStringList found;
    const QDir folder = name.dir();
    // Hidden and system files are listed as well, since an output can land on them too. The list
    // is sorted by name.
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString path = folder.filePath(entry);
        // Files that are sources of this run are never counted as in the way.
        if (faceName.match(entry).hasMatch() && isRegularFile(path) && !guard.isSource(path))
            found << path;
    }
    return found;
}

cGUIcontrols::ExistingFilesAnswer cGUIcontrols::askExistingFiles(int count, const QString& destination,
                                                                 const QString& keepBoth)
{
    const QString folder = BatchRun::folderText(destination);
    // Exactly 1 gets the singular sentence; any other count, 0 included, gets the plural one.
    const QString text = count == 1
                             ? QStringLiteral("1 file in %1 already has the name of one of this run's outputs.").arg(folder)
                             : QStringLiteral("%1 files in %2 already have the names of this run's outputs.")
                                   .arg(QString::number(count), folder);
    // The caller's own Keep both sentence comes first, and the Replace sentence is the same for
    // both callers.
    const QString message = keepBoth + QStringLiteral(" Replace writes over the files that are there.");
    const int answer = Question::ask(wwMainWindow, text, message,
                                     {{QStringLiteral("Keep both"), true, false},
                                      {QStringLiteral("Replace"), false, false},
                                      {QStringLiteral("Cancel"), false, true}});
    // The answer becomes an ExistingFilesAnswer only when it equals KeepBoth or Replace. Any other
    // value, Cancel included, falls through to the cancel path.
    if (answer == int(ExistingFilesAnswer::KeepBoth) || answer == int(ExistingFilesAnswer::Replace))
        return ExistingFilesAnswer(answer);
    // Every cancel leaves this summary, so callers do not report it again.
    showRunSummary(QStringLiteral("Cancelled: nothing was written to %1").arg(folder));
    return ExistingFilesAnswer::Cancel;
}

bool cGUIcontrols::askAboutExisting(BatchRun& guard, int count, const QString& destination)
{
    // With no files in the way, no question is asked and the run goes on.
    if (count == 0)
        return true;
    // The choice is stored in the guard. true means run and false means do not run.
    switch (askExistingFiles(count, destination,
                             QStringLiteral("Keep both writes this run's files under the next free names "
                                            "(\"_2\", \"_3\", …)."))) {
    case ExistingFilesAnswer::KeepBoth:
        guard.setExistingFiles(BatchRun::ExistingFiles::KeepBoth);
        return true;
    case ExistingFilesAnswer::Replace:
        guard.setExistingFiles(BatchRun::ExistingFiles::Replace);
        return true;
    case ExistingFilesAnswer::Cancel:
        break;
    }
    return false;
}

std::optional<BatchRun::ExistingFiles> cGUIcontrols::askAboutFilesInTheWay(int count, const QString& destination)
{
    // Puts the question whatever the count and returns the choice without touching any guard;
    // nullopt means cancelled.
    switch (askExistingFiles(count, destination,
                             QStringLiteral("Keep both puts the files under the next free names (\"_2\", \"_3\", …)."))) {
    case ExistingFilesAnswer::KeepBoth:
        return BatchRun::ExistingFiles::KeepBoth;
    case ExistingFilesAnswer::Replace:
        return BatchRun::ExistingFiles::Replace;
    case ExistingFilesAnswer::Cancel:
        break;
    }
    return std::nullopt;
}
