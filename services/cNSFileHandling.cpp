/*
 * Implements the file handler's text-result operations (transfers, trash, deletion, renaming,
 * dates, sizes and property lists) on top of the FileSystemOps helpers. Copies, moves and links
 * all go through transfer, which makes the destination folder, clears leftovers, builds the item
 * under a temporary name in that folder and only then places it. Results are texts such as "OK"
 * and "Failed". Reasons are left in the fields transferFailure, transferCopiedFolder, trashFailure
 * and trashedInPart, and the last date and size in dateString and myFileSizeStr, for the caller to
 * read after the call.
 */
#include "services/cNSFileHandling.h"

#include "platform/imageio/TypeIdentifiers.h"
#include "platform/log/Log.h"
#include "platform/paths/LeftoverTemporaries.h"
#include "platform/paths/SafeName.h"
#include "services/FileSystemOps.h"
#include "services/FreedesktopTrash.h"
#include "services/PropertyList.h"
#include "services/cNSStringHandling.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korv::services;

namespace {

const QString kOK = QStringLiteral("OK");
const QString kFailed = QStringLiteral("Failed");

enum class FileDate { Birth, Modification };

// Both times are requested, but a file system that does not supply one leaves its bit out of
// stx_mask, so a missing birth time gives nothing rather than a zero date. Nanoseconds are cut to
// milliseconds.
std::optional<QDateTime> fileDate(const QString& path, FileDate which)
{
    struct statx stx {};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW,
                STATX_BTIME | STATX_MTIME, &stx) != 0)
        return std::nullopt;
    const unsigned mask = which == FileDate::Birth ? STATX_BTIME : STATX_MTIME;
    if (!(stx.stx_mask & mask))
        return std::nullopt;
    const struct statx_timestamp& t = which == FileDate::Birth ? stx.stx_btime : stx.stx_mtime;
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
}

// "6 May 2024, 07:08:09" in fixed English whatever the machine's language, made fit for a file
// name: ", " becomes "T", blanks and colons "-".
QString fileNameDateText(const std::optional<QDateTime>& date, const QString& mode)
{
    // A missing date or a mode other than "0", "1" or "2" gives empty text; the three accepted
    // modes give the same text here.
    if (!date || (mode != QLatin1String("0") && mode != QLatin1String("1") && mode != QLatin1String("2")))
        return {};
    const cNSStringHandling strings;
    // The C locale keeps month names in English. ", " has to be replaced before the blanks, or its
    // blank would already be "-" and no "T" would appear.
    QString text = QLocale::c().toString(*date, QStringLiteral("d MMM yyyy, HH:mm:ss"));
    text = strings.hReplaceStringInString(text, QStringLiteral(", "), QStringLiteral("T"));
    text = strings.hReplaceStringInString(text, QStringLiteral(" "), QStringLiteral("-"));
    return strings.hReplaceStringInString(text, QStringLiteral(":"), QStringLiteral("-"));
}

// The destination's folder, made with its missing parents; nothing when it cannot be had.
std::optional<QString> destinationFolder(const QString& destination)
{
    const QString folder = parentFolder(destination);
    // The mkpath result is not used; only the isDir check decides, so a folder that already
    // existed, or was made meanwhile, counts.
    QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    return folder;
}

enum class Transfer { Copy, Move, Link };

bool isCompleteCopy(const QString& source, const std::optional<ItemState>& before, const QString& copy)
{
    // Compares the source's state recorded before copying with its state now and with the copy's
    // state.
    return korv::services::isCompleteCopy(before, itemState(source), itemState(copy));
}

// failure: the system's words where a system call refused the transfer, else empty; copied: a
// folder's move to another disk left its copy at the destination and the folder where it was.
// With replace false an item at the destination, also one that appears there meanwhile, stays.
QString transfer(const QString& source, const QString& target, Transfer kind, QString& failure, bool& copied,
                 bool replace = true)
{
    // With replace, placeOver puts the item over whatever lies there; otherwise placeNew is used,
    // which alone can report keptSource.
    const auto place = [replace](const QString& from, const QString& to, bool* keptSource = nullptr) {
        return replace ? placeOver(from, to) : placeNew(from, to, keptSource);
    };
    failure.clear();
    copied = false;
    // Each system refusal goes through here, so the reason text and the "Failed" result always
    // come together.
    const auto refused = [&failure](int error) {
        failure = errnoText(error);
        return kFailed;
    };
    // Empty paths fail with no reason text.
    if (source.isEmpty() || target.isEmpty())
        return kFailed;
    const QString destination = QDir::cleanPath(target);
    const std::optional<QString> folder = destinationFolder(destination);
    if (!folder)
        return refused(errno);
    // What a transfer killed earlier left under a temporary name goes before anything is placed.
    korv::platform::removeLeftoverTemporaries(*folder);
    // A relative link target is read from the link's own folder.
    const QString reached =
        kind == Transfer::Link && QDir::isRelativePath(source) ? *folder + QLatin1Char('/') + source : source;
    // A copy or move onto the very item it comes from is already done, so it is "OK". A link there
    // would take the place of the item it points to, so it is "Failed".
    if (isSameItem(reached, destination))
        return kind == Transfer::Link ? kFailed : kOK;
    // A folder of the person's own is never deleted to make room.
    if (isRealDirectory(destination))
        return kFailed;

    // This stays empty for copies, links and moves done by a plain placement; only the
    // cross-file-system path of a move fills it, and the later move checks rely on that.
    std::optional<ItemState> sourceBefore;
    // A move first tries placing the source itself. It falls through to copying only when the
    // system answers EXDEV and the source's folder may let the item go.
    if (kind == Transfer::Move) {
        if (!itemExists(source))
            return refused(errno);
        bool keptSource = false;
        // A placement that succeeded but reports keptSource is answered with "Failed" and the
        // changed-while-moved text.
        if (place(source, destination, &keptSource)) {
            if (!keptSource)
                return kOK;
            failure = changedWhileMovedText(destination);
            return kFailed;
        }
        // Across file systems the file is copied and the source removed: a source that cannot
        // be removed would leave two files and a move that did not happen.
        if (errno != EXDEV || !mayLetGo(parentFolder(source)))
            return refused(errno);
        // Recorded before copying, so that isCompleteCopy and letGoOfMoved can tell whether the
        // source changed meanwhile.
        sourceBefore = itemState(source);
    }
    // The temporary is made in the destination's own folder, so the placement that follows stays
    // within one folder.
    const std::optional<QString> temporary =
        kind == Transfer::Link ? linkToTemporary(source, *folder) : copyToTemporary(source, *folder);
    if (!temporary)
        return refused(errno);
    // The copy as it was made: only while that very item lies at the destination does the source go.
    const std::optional<ItemState> written = itemState(*temporary);
    // A copy that does not match the source is discarded, and the move fails with no reason text,
    // leaving the source where it was.
    if (kind == Transfer::Move && !isCompleteCopy(source, sourceBefore, *temporary)) {
        removeItem(*temporary);
        return kFailed;
    }
    if (!place(*temporary, destination)) {
        // errno is saved first because removeItem may overwrite it.
        const int placing = errno;
        removeItem(*temporary);
        return refused(placing);
    }
    // A folder is never let go: it was copied.
    if (kind == Transfer::Move && S_ISDIR(sourceBefore->mode)) {
        // The original folder stays and the copy stays at the destination; copied tells the caller
        // that both now exist.
        failure = folderCopiedNotMovedText(destination, filesIn(AT_FDCWD, QFile::encodeName(destination)));
        copied = true;
        return kFailed;
    }
    if (kind == Transfer::Move) {
        // Without a recorded state of the copy, the source is not touched and the move is reported
        // as a missing copy.
        switch (written ? letGoOfMoved(source, *sourceBefore, AT_FDCWD, QFile::encodeName(destination), *written)
                        : LetGo::CopyMissing) {
        case LetGo::Done:
            break;
        case LetGo::CopyMissing:
            failure = copyMissingText(destination);
            return kFailed;
        case LetGo::Changed:
            failure = changedWhileMovedText(destination);
            return kFailed;
        case LetGo::Failed:
            return refused(errno);
        }
    }
    // Copies and links end here once placed; a move reaches here only after its source was let go.
    return kOK;
}

// Copies to a path where nothing lies; the path's folder must exist.
bool copyToNewPath(const QString& source, const QString& destination)
{
    // Each of this function's own refusals sets errno, so callers can report errnoText(errno) the
    // same way for these and for system failures.
    if (source.isEmpty() || destination.isEmpty()) {
        errno = EINVAL;
        return false;
    }
    // An existing item is refused before anything is copied.
    if (itemExists(destination)) {
        errno = EEXIST;
        return false;
    }
    const QString folder = parentFolder(destination);
    if (!QFileInfo(folder).isDir()) {
        errno = ENOENT;
        return false;
    }
    const std::optional<QString> temporary = copyToTemporary(source, folder);
    if (!temporary)
        return false;
    if (!placeNew(*temporary, destination)) {
        // errno is saved across removeItem so that the placing error is the one the caller sees.
        const int error = errno;
        removeItem(*temporary);
        errno = error;
        return false;
    }
    return true;
}

// Byte counts as a file manager shows them: decimal units, whole kilobytes, one decimal for
// megabytes, two from gigabytes on, trailing zeros dropped.
QString byteCountText(qint64 bytes)
{
    // Example of the rounding below: 999,999 bytes is 999.999 KB, which rounds to 1000. That moves
    // on to MB, where 0.999999 rounds to "1.0", and trimming leaves "1 MB".
    if (bytes == 0)
        return QStringLiteral("Zero KB");
    if (bytes == 1)
        return QStringLiteral("1 byte");
    if (bytes < 1000)
        return QStringLiteral("%1 bytes").arg(bytes);
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    // Example: 1,234,567 bytes gives 1234.567 KB, which rounds to 1235 and is too large, so it
    // becomes 1.234567 MB, which rounds to one decimal, giving "1.2 MB".
    double value = double(bytes) / 1000.0;
    for (int unit = 0;; ++unit) {
        const int decimals = unit == 0 ? 0 : unit == 1 ? 1 : 2;
        const double scale = std::pow(10.0, decimals);
        const double rounded = std::round(value * scale) / scale;
        // EB is the last unit, so the loop always ends there; the largest qint64 is a little over
        // 9 EB.
        if (rounded < 1000.0 || unit == 5) {
            // The C locale always uses "." as the decimal point, which the trimming of zeros and
            // of the point relies on.
            QString number = QLocale::c().toString(rounded, 'f', decimals);
            if (decimals > 0) {
                while (number.endsWith(QLatin1Char('0')))
                    number.chop(1);
                if (number.endsWith(QLatin1Char('.')))
                    number.chop(1);
            }
            return number + QLatin1Char(' ') + QLatin1String(units[unit]);
        }
        value /= 1000.0;
    }
}

}  // namespace

QString cNSFileHandling::hGetCreationDateFile(const QString& path, const QString& mode)
{
    // The answer is also kept in dateString; a failure stores the empty text over the previous
    // answer.
    dateString = fileNameDateText(fileDate(path, FileDate::Birth), mode);
    return dateString;
}

QString cNSFileHandling::hGetModificationDateFile(const QString& path, const QString& mode)
{
    dateString = fileNameDateText(fileDate(path, FileDate::Modification), mode);
    return dateString;
}

QString cNSFileHandling::hCreateDirectory(const QString& path)
{
    // An existing item of any kind gives "EXISTS", whether it is a folder or not.
    if (itemExists(path))
        return QStringLiteral("EXISTS");
    // Missing parent folders are made too.
    if (path.isEmpty() || !QDir().mkpath(path) || !QFileInfo(path).isDir())
        return QStringLiteral("FAILED");
    return kOK;
}

QString cNSFileHandling::hCopyFileTo(const QString& source, const QString& destination)
{
    // The four transfer calls share transferFailure and transferCopiedFolder, which transfer
    // clears first, so they describe only the latest call.
    return transfer(source, destination, Transfer::Copy, transferFailure, transferCopiedFolder);
}

QString cNSFileHandling::hMoveFileTo(const QString& source, const QString& destination)
{
    return transfer(source, destination, Transfer::Move, transferFailure, transferCopiedFolder);
}

QString cNSFileHandling::hMoveFileToNewName(const QString& source, const QString& destination)
{
    // An item already at the destination, or one that appears there meanwhile, stays, and the move
    // does not replace it.
    return transfer(source, destination, Transfer::Move, transferFailure, transferCopiedFolder, false);
}

QString cNSFileHandling::hAliasFileTo(const QString& source, const QString& destination)
{
    return transfer(source, destination, Transfer::Link, transferFailure, transferCopiedFolder);
}

QString cNSFileHandling::hTrashFile(const QString& path)
{
    // The reason is cleared so that an earlier one does not linger. A partial trash counts as
    // "Failed", but trashedInPart tells the caller it happened.
    trashFailure.clear();
    const Trashed trashed = moveToTrash(path, &trashFailure);
    trashedInPart = trashed == Trashed::InPart;
    return trashed == Trashed::Whole ? kOK : kFailed;
}

QString cNSFileHandling::hDeleteFiles(const QList<QUrl>& urls)
{
    // Only existing local files are removed; the result is "OK" whether or not each removal
    // worked.
    for (const QUrl& url : urls)
        if (url.isLocalFile() && itemExists(url.toLocalFile()))
            removeItem(url.toLocalFile());
    return kOK;
}

void cNSFileHandling::hWritHTMLFile(const QString& path, const QString& text)
{
    // The text is written as UTF-8, atomically.
    if (!path.isEmpty())
        writeFileAtomically(path, text.toUtf8());
}

bool cNSFileHandling::hRenameFile2(const QString& source, const QString& destination)
{
    // The source stays where it is; the call fails when anything already lies at the destination.
    return copyToNewPath(source, destination);
}

QString cNSFileHandling::hCopyFileToDest(const QString& source, const QString& destinationFolder)
{
    if (source.isEmpty() || destinationFolder.isEmpty())
        return kFailed;
    QDir().mkpath(destinationFolder);
    if (!QFileInfo(destinationFolder).isDir())
        return kFailed;
    // SafeName::join gives nothing when the source's name cannot be joined to the folder, and the
    // copy then fails.
    const std::optional<QString> target =
        korv::platform::SafeName::join(destinationFolder, QFileInfo(source).fileName());
    return target ? hCopyFileTo(source, *target) : kFailed;
}

QString cNSFileHandling::hCopyFolderTo(const QString& source, const QString& destination)
{
    // Success is reported as "Success" here, not "OK".
    return copyToNewPath(source, destination) ? QStringLiteral("Success") : kFailed;
}

QString cNSFileHandling::hCopyAppTo(const QString& source, const QString& destinationFolder)
{
    const auto copyInto = [&destinationFolder](const QString& item) {
        const std::optional<QString> target =
            korv::platform::SafeName::join(destinationFolder, QFileInfo(item).fileName());
        // Setting EINVAL first makes a refused join log a definite reason; copyToNewPath sets its
        // own errno in its other cases.
        errno = EINVAL;
        if (!target || !copyToNewPath(item, *target))
            korv::platform::Log::line(
                QStringLiteral("Error Copying: %1").arg(item + QStringLiteral(": ") + errnoText(errno)));
    };
    // The source is copied, then every other plain file beside it, hidden ones included, in name
    // order; folders and symbolic links beside it are left out. Failures are only logged, and the
    // answer is always "Success".
    if (itemExists(source))
        copyInto(source);
    const QFileInfo sourceInfo(source);
    const QDir folder(parentFolder(source));
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name))
        if (entry.absoluteFilePath() != sourceInfo.absoluteFilePath())
            copyInto(entry.absoluteFilePath());
    return QStringLiteral("Success");
}

void cNSFileHandling::hRenameFile(const QString& path, const QString& newName)
{
    if (!itemExists(path))
        return;
    // placeNew keeps an item that already holds the new name; no result is reported either way.
    const std::optional<QString> target = korv::platform::SafeName::join(parentFolder(path), newName);
    if (target)
        placeNew(path, *target);
}

QString cNSFileHandling::hGetFileType(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return {};
    // Folders and files without an extension get fixed identifiers; other files are looked up by
    // extension.
    if (info.isDir())
        return QStringLiteral("public.folder");
    const QString extension = cNSStringHandling::pathExtension(info.fileName());
    if (extension.isEmpty())
        return QStringLiteral("public.data");
    return korv::platform::TypeIdentifiers::preferredIdentifierForExtension(extension);
}

QVariant cNSFileHandling::readPlist(const QString& path, const QString& key)
{
    // A failure to read or parse gives an invalid QVariant, the same as a missing key.
    const std::optional<QByteArray> bytes = readNSDataFromFile(path);
    if (!bytes)
        return {};
    const std::optional<QVariantMap> dictionary = parsePropertyList(*bytes);
    return dictionary ? dictionary->value(key) : QVariant();
}

void cNSFileHandling::writeToPlist(const QString& path, const QString& key, const QVariant& value)
{
    // Only an existing, parseable property list is changed. The key is inserted or replaced, and
    // the whole dictionary is written back.
    const std::optional<QByteArray> bytes = readNSDataFromFile(path);
    if (!bytes)
        return;
    std::optional<QVariantMap> dictionary = parsePropertyList(*bytes);
    if (!dictionary)
        return;
    dictionary->insert(key, value);
    if (const std::optional<QByteArray> written = serializePropertyList(*dictionary))
        writeFileAtomically(path, *written);
}

void cNSFileHandling::writeNSDataToFile(const QByteArray& data, const QString& path)
{
    if (!path.isEmpty())
        writeFileAtomically(path, data);
}

std::optional<QByteArray> cNSFileHandling::readNSDataFromFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // Read errors are checked after readAll, so a read that broke off yields nothing instead of
    // partial bytes.
    if (file.error() != QFile::NoError)
        return std::nullopt;
    return bytes;
}

QString cNSFileHandling::hCheckIfFileExist(const QString& path)
{
    // QFileInfo::exists follows symbolic links, so a link whose target is gone gives "NO".
    return !path.isEmpty() && QFileInfo::exists(path) ? kOK : QStringLiteral("NO");
}

QString cNSFileHandling::getFileSize(const QString& path)
{
    struct stat st {};
    // lstat gives a symbolic link's own size, not its target's. On failure, the previous answer in
    // myFileSizeStr is returned unchanged.
    if (!path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0)
        myFileSizeStr = byteCountText(qint64(st.st_size));
    return myFileSizeStr;
}
