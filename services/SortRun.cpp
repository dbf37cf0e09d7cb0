/*
 * Carries out a sort run's action on each file and keeps the run's tallies and report lines. The
 * constructor registers every chosen file as a source with the BatchRun guard and sets keep-both;
 * filesInTheWay and setExistingFiles belong before the first act. act checks the action and the
 * file's existence, then sends Trash to cNSFileHandling and the other actions to
 * placeInDestination, which places through FolderPlacement and turns its result into a success or
 * a failure with a reason. summaryLines builds the report from the guard's counts and the lines
 * collected on the way.
 */
#include "services/SortRun.h"

#include "services/FileSystemOps.h"
#include "services/QVFileProperty.h"
#include "services/cNSFileHandling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korv::services {
namespace {

const QString kOK = QStringLiteral("OK");

using Reason = BatchRun::Reason;

bool isLink(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Judged as the program is allowed, not as the person who started it.
bool mayAccess(const QString& path, int mode)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
}

QString countedFiles(int count, int chosen)
{
    // Example: count 3, chosen 5 gives "3 of 5 chosen files"; chosen 1 gives "file".
    return QStringLiteral("%1 of %2 chosen %3").arg(QString::number(count), QString::number(chosen),
                                                   chosen == 1 ? QStringLiteral("file") : QStringLiteral("files"));
}

}  // namespace

SortRun::SortRun(int action, const QString& destination, const QStringList& files, cNSFileHandling& fileHandling)
    : m_action(action)
    , m_folder(BatchRun::folderText(destination))
    , m_files(fileHandling)
    , m_placement(m_folder)
{
    // Every chosen file is a source before anything is placed, so no output can replace one of
    // them.
    for (const QString& file : files)
        m_guard.addSource(file);
    // No file of the person's is replaced unasked.
    m_guard.setExistingFiles(BatchRun::ExistingFiles::KeepBoth);
}

std::optional<std::pair<QString, QString>> SortRun::outputOf(const QString& path) const
{
    // A destination that names no folder of its own would put the file wherever the program
    // happens to run.
    if (m_folder.isEmpty() || QDir::isRelativePath(m_folder))
        return std::nullopt;
    // The extension starts at the last dot: "p.tar.gz" gives ".gz"; a name whose only dot leads,
    // such as ".hidden", has no extension.
    const QString name = QVFileProperty().hGetFileNameProps(path).at(0);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return std::pair{BatchRun::outputBase(m_folder, name), dot > 0 ? name.mid(dot) : QString()};
}

QStringList SortRun::filesInTheWay(const QStringList& paths)
{
    // The Trash and indexes outside the actions place nothing, so nothing is in the way and no
    // question is asked.
    if (m_action < Copy || m_action >= Trash)
        return {};
    QList<std::pair<QString, QString>> outputs;
    for (const QString& path : paths) {
        const std::optional<std::pair<QString, QString>> output = outputOf(path);
        // A file that lies in the destination already stays where it is.
        if (output && itemExists(path) && !m_placement.liesThereAlready(path, output->first + output->second))
            outputs << *output;
    }
    return m_placement.filesInTheWay(m_guard, outputs);
}

void SortRun::act(const QString& path)
{
    // An unknown action index notes nothing, so the file counts neither as acted on nor as failed.
    if (m_action < Copy || m_action > Trash)
        return;
    if (!itemExists(path)) {
        m_guard.failed(path, Reason::Missing);
        return;
    }
    if (m_action == Trash) {
        // The handler answers "OK" on success; a folder the Trash took only in part is counted
        // apart and fails with the handler's own words.
        if (m_files.hTrashFile(path) == kOK)
            m_guard.succeeded();
        else if (m_files.trashedInPart) {
            ++m_trashedInPart;
            m_guard.failed(path, Reason::NotTrashed, m_files.trashFailure);
        }
        else
            m_guard.failed(path, itemExists(path) ? Reason::NotTrashed : Reason::Missing);
        return;
    }
    placeInDestination(path);
}

void SortRun::placeInDestination(const QString& path)
{
    const std::optional<std::pair<QString, QString>> output = outputOf(path);
    if (!output) {
        m_guard.failed(path, Reason::NotWritten);
        return;
    }
    const auto& [base, extension] = *output;
    // The very file already at its target is counted as left in place, neither success nor
    // failure.
    if (m_placement.liesThereAlready(path, base + extension)) {
        ++m_leftInPlace;
        return;
    }
    // A moved link stays a link; a copy is a copy of the photo, since a copied link whose
    // target is relative would point nowhere from the destination and only look like a copy.
    using Kind = FolderPlacement::Kind;
    const FolderPlacement::Result placed =
        m_action == Copy ? m_placement.place(m_guard, Kind::Copy, isLink(path) ? QFileInfo(path).canonicalFilePath() : path,
                                             base, extension)
                         : m_placement.place(m_guard, m_action == Move ? Kind::Move : Kind::Link, path, base, extension);
    switch (placed.outcome) {
    case FolderPlacement::Result::Outcome::Placed: {
        m_guard.succeeded();
        // The folder text is cut off the target: "/x/out/p_2.jpg" with folder "/x/out/" leaves
        // "p_2.jpg".
        const QString name = placed.target.mid(BatchRun::folderText(m_folder).size());
        if (placed.renamed && placed.cannotSwap)
            m_renamedLines << QStringLiteral("%1 went in as %2, as %3 could not be replaced: the file system of %4 "
                                             "cannot swap two files in one step.")
                                  .arg(path, name, QFileInfo(base + extension).fileName(), m_folder);
        else if (placed.renamed)
            m_renamedLines << QStringLiteral("%1 went in as %2, as %3 was taken.")
                                  .arg(path, name, QFileInfo(base + extension).fileName());
        if (placed.replaced)
            m_replacedLines << QStringLiteral("%1 replaced %2.").arg(path, placed.target);
        return;
    }
    case FolderPlacement::Result::Outcome::ReplacesPhoto:
        m_guard.failed(path, Reason::ReplacesPhoto);
        return;
    case FolderPlacement::Result::Outcome::NotPlaced:
        break;
    }
    // The file may have gone with the folder, or a swap not undone kept a file aside: the run's
    // own words say what became of it.
    if (placed.folderRemoved || placed.keptAside) {
        m_guard.failed(path, Reason::NotWritten, placed.failure);
        return;
    }
    if (placed.copiedNotMoved || placed.copyMissing) {
        m_guard.failed(path, Reason::NotMoved, placed.failure);
        return;
    }
    // The reason is worked out afterwards from the file's state; the placement's failure text is
    // kept only for NotWritten.
    const Reason reason = whyNotPlaced(path);
    // The system's own words say what kept the file out: a full disk, a name too long.
    m_guard.failed(path, reason, reason == Reason::NotWritten ? placed.failure : QString());
}

BatchRun::Reason SortRun::whyNotPlaced(const QString& path) const
{
    // For Copy, QFileInfo::exists follows links, so a link whose target is gone counts as missing.
    if (!itemExists(path) || (m_action == Copy && !QFileInfo::exists(path)))
        return Reason::Missing;
    // A link being moved need not be readable; a moved item does need write and search access to
    // its own folder.
    if ((m_action == Copy || (m_action == Move && !isLink(path))) && !mayAccess(path, R_OK))
        return Reason::Unreadable;
    if (m_action == Move && !mayAccess(parentFolder(path), W_OK | X_OK))
        return Reason::NotMoved;
    return Reason::NotWritten;
}

QStringList SortRun::summaryLines(int chosen) const
{
    const QString files = countedFiles(actedCount(), chosen);
    QStringList lines;
    switch (m_action) {
    case Copy:
        lines << QStringLiteral("Copied %1 to %2").arg(files, m_folder);
        break;
    case Move:
        lines << QStringLiteral("Moved %1 to %2").arg(files, m_folder);
        break;
    case Link:
        lines << QStringLiteral("Linked %1 in %2").arg(files, m_folder);
        break;
    case Trash:
        if (m_trashedInPart == 0)
            lines << QStringLiteral("Moved %1 to the Trash").arg(files);
        else
            lines << QStringLiteral("Moved %1 to the Trash, and %2 only in part: what stays in %3 is named below")
                         .arg(files,
                              m_trashedInPart == 1 ? QStringLiteral("1 folder")
                                                   : QStringLiteral("%1 folders").arg(m_trashedInPart),
                              m_trashedInPart == 1 ? QStringLiteral("it") : QStringLiteral("them"));
        break;
    default:
        // No action: every chosen file is reported as left, whatever the guard counted.
        lines << QStringLiteral("No action chosen: %1 left as they were").arg(countedFiles(chosen, chosen));
        break;
    }
    if (m_leftInPlace > 0)
        lines << (m_leftInPlace == 1 ? QStringLiteral("1 file lay in %1 already and was left there.").arg(m_folder)
                                     : QStringLiteral("%1 files lay in %2 already and were left there.")
                                           .arg(QString::number(m_leftInPlace), m_folder));
    // Renamed lines come before replaced lines, then the note on where the destination was moved.
    lines << m_renamedLines << m_replacedLines;
    if (const QString moved = m_placement.movedNote(); !moved.isEmpty())
        lines << moved;
    return lines;
}

}  // namespace korv::services
