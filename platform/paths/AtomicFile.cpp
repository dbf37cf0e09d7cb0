#include "platform/paths/AtomicFile.h"

#include "platform/paths/FileAttributes.h"
#include "platform/paths/FileDescriptor.h"
#include "platform/paths/HeldFolder.h"
#include "platform/paths/HeldOutputs.h"
#include "platform/paths/LeftoverTemporaries.h"
#include "platform/paths/WholeWrite.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace korv::platform {
namespace {

enum class Placement { Replace, KeepExisting };

// How the final name is taken, and what the caller learns of the file placed.
struct Placing {
    Placement placement = Placement::Replace;
    // With KeepExisting: the one regular file that may still be replaced at the name.
    std::optional<FileIdentity> replaceable;
    FileIdentity* placed = nullptr;
    // Set when the write failed because something else holds the name.
    bool* taken = nullptr;
    // Set when the file placed replaced the one answered for.
    bool* replaced = nullptr;
};

const Placing kReplacing{Placement::Replace, std::nullopt, nullptr, nullptr, nullptr};
const Placing kKeepingExisting{Placement::KeepExisting, std::nullopt, nullptr, nullptr, nullptr};

std::function<void(const QString&)> g_beforePlacing;

struct Location {
    QByteArray folder;
    QByteArray name;
};

// The folder and the final name of a path, split at the last "/" without resolving anything.
std::optional<Location> locationOf(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // A NUL would silently cut the name short on its way to the system.
    if (native.isEmpty() || native.endsWith('/') || native.contains('\0'))
        return std::nullopt;
    const qsizetype slash = native.lastIndexOf('/');
    if (slash < 0)
        return Location{QByteArray("."), native};
    return Location{slash == 0 ? QByteArray("/") : native.left(slash), native.mid(slash + 1)};
}

QString systemText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// O_PATH needs no read permission on a folder: writing into it needs only write and search.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// The folder of the location as given, links followed; -1 with the reason on failure.
int openFolder(const Location& location, QString* reason)
{
    const int fd = ::open(location.folder.constData(), kFolderFlags);
    if (fd < 0)
        *reason = systemText(errno);
    return fd;
}

// Why the name in the open folder, which is not a folder or is a link, cannot be entered.
QString notAFolder(int parent, const QByteArray& name, const QByteArray& path)
{
    struct stat info {};
    const bool link = ::fstatat(parent, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
    return QStringLiteral("%1 is %2")
        .arg(QFile::decodeName(path), link ? QStringLiteral("a link, not a folder") : QStringLiteral("not a folder"));
}

// The folder every write below is reached from: opened from its path for each write, or held
// by its handle for a whole run.
struct Anchor {
    QString path;
    int held = -1;
};

// The folder of the location, reached from the anchor (opened as given, or its held handle) one
// name at a time without following a link; -1 with the reason on failure.
int openFolderBelow(const Anchor& anchor, const Location& location, QString* reason)
{
    QByteArray top = QFile::encodeName(anchor.path);
    while (top.size() > 1 && top.endsWith('/'))
        top.chop(1);
    const QByteArray prefix = top.endsWith('/') ? top : QByteArray(top + '/');
    const QList<QByteArray> below = location.folder.mid(top.size()).split('/');
    // ".." would climb out of the anchor.
    if (top.isEmpty() || (location.folder != top && !location.folder.startsWith(prefix)) || below.contains("..")) {
        *reason = QStringLiteral("it is not inside %1").arg(anchor.path);
        return -1;
    }
    int folder = anchor.held >= 0 ? ::fcntl(anchor.held, F_DUPFD_CLOEXEC, 0) : ::open(top.constData(), kFolderFlags);
    if (folder < 0) {
        *reason = systemText(errno);
        return -1;
    }
    QByteArray reached = top;
    for (const QByteArray& name : below) {
        if (name.isEmpty() || name == ".")
            continue;
        if (!reached.endsWith('/'))
            reached += '/';
        reached += name;
        const int next = ::openat(folder, name.constData(), kFolderFlags | O_NOFOLLOW);
        if (next < 0)
            *reason = errno == ENOTDIR ? notAFolder(folder, name, reached) : systemText(errno);
        ::close(folder);
        if (next < 0)
            return -1;
        folder = next;
    }
    return folder;
}

// The location's folder as the anchor asks: as given when there is none.
int openFolder(const std::optional<Anchor>& anchor, const Location& location, QString* reason)
{
    return anchor ? openFolderBelow(*anchor, location, reason) : openFolder(location, reason);
}

AtomicFile::NameState stateAt(int folder, const QByteArray& name, struct stat* st, int* error)
{
    if (::fstatat(folder, name.constData(), st, AT_SYMLINK_NOFOLLOW) != 0) {
        *error = errno;
        return errno == ENOENT ? AtomicFile::NameState::Free : AtomicFile::NameState::Unreachable;
    }
    if (S_ISREG(st->st_mode))
        return AtomicFile::NameState::RegularFile;
    if (S_ISLNK(st->st_mode))
        return AtomicFile::NameState::Link;
    if (S_ISDIR(st->st_mode))
        return AtomicFile::NameState::Folder;
    return AtomicFile::NameState::SpecialFile;
}

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

bool failWithErrno(QString* error, int code) { return fail(error, systemText(code)); }

QByteArray temporaryName()
{
    char name[32];
    std::snprintf(name, sizeof name, ".korv-%016llx",
                  static_cast<unsigned long long>(QRandomGenerator::global()->generate64()));
    return QByteArray(name);
}

// A new file under a fresh hidden name in the folder, open for writing, carrying the mark from
// the moment it has the name, which it keeps until it is placed: a kill at any moment before
// leaves only what the clean-up removes. -1 with errno on failure.
int createTemporary(int folder, mode_t mode, QByteArray* name)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        *name = temporaryName();
        const int fd = createMarkedTemporary(folder, *name, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

std::function<void(int, const QByteArray&)> g_beforeRenaming;

void beforeRenaming(int folder, const QByteArray& name)
{
    if (g_beforeRenaming)
        g_beforeRenaming(folder, name);
}

std::function<void(int, const QByteArray&)> g_beforeLettingGo;

void beforeLettingGo(int folder, const QByteArray& name)
{
    if (g_beforeLettingGo)
        g_beforeLettingGo(folder, name);
}

// What a file is, in the words that tell whether the one swapped out is the one looked at before
// the swap: the swap itself changes the change time, never the birth time, size or modification.
struct Examined {
    bool regular = false;
    FileIdentity identity;
    qint64 modified = 0;
    std::optional<qint64> born;
};

std::optional<Examined> examine(int folder, const QByteArray& name)
{
    struct statx st {};
    // Asked of the file system itself: a network or FUSE client answers from attributes it keeps
    // for a while, blind to a newer version saved behind it.
    const int flags = AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC;
    if (::statx(folder, name.constData(), flags, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return std::nullopt;
    const auto nanoseconds = [](const statx_timestamp& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    Examined examined;
    examined.regular = S_ISREG(st.stx_mode);
    examined.identity = {quint64(makedev(st.stx_dev_major, st.stx_dev_minor)), quint64(st.stx_ino),
                         qint64(st.stx_size), nanoseconds(st.stx_ctime)};
    examined.modified = nanoseconds(st.stx_mtime);
    if (st.stx_mask & STATX_BTIME)
        examined.born = nanoseconds(st.stx_btime);
    return examined;
}

bool cameOutUnchanged(const Examined& before, const std::optional<Examined>& out)
{
    return out && out->regular && out->identity.device == before.identity.device
        && out->identity.inode == before.identity.inode && out->identity.size == before.identity.size
        && out->modified == before.modified && out->born == before.born;
}

bool isSameItem(const std::optional<Examined>& a, const std::optional<Examined>& b)
{
    return a && b && a->identity.device == b->identity.device && a->identity.inode == b->identity.inode;
}

// The link made leaves the change time behind; size and modification tell a file written since.
bool isStillTheSame(const std::optional<Examined>& before, const std::optional<Examined>& now)
{
    return isSameItem(before, now) && now->identity.size == before->identity.size && now->modified == before->modified;
}

std::function<void(int, const QByteArray&)> g_afterSwapping;

// Renames without ever replacing an item at the name, and never puts the item under any other.
// *keptSource: placed by a hard link, yet from named another file or a changed one by then.
bool renameNoReplace(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to,
                     bool* keptSource = nullptr)
{
    beforeRenaming(toFolder, to);
    if (::renameat2(fromFolder, from.constData(), toFolder, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A hard link is made only where nothing lies, as atomically as the rename.
    const std::optional<Examined> linked = examine(fromFolder, from);
    if (::linkat(fromFolder, from.constData(), toFolder, to.constData(), 0) == 0) {
        beforeLettingGo(fromFolder, from);
        // The old name goes only while it names the very file linked, unchanged: a newer version
        // saved there between the two calls stays.
        if (isStillTheSame(linked, examine(fromFolder, from)))
            ::unlinkat(fromFolder, from.constData(), 0);
        else if (keptSource)
            *keptSource = true;
        return true;
    }
    if (errno == EEXIST)
        return false;
    // A folder, or a file system with no hard links either: the name is checked just before.
    struct stat st {};
    if (::fstatat(toFolder, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(fromFolder, from.constData(), toFolder, to.constData()) == 0;
}

// The name with "_<n>" before its extension, as a run numbers its outputs.
QByteArray numbered(const QByteArray& name, int n)
{
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray suffix = '_' + QByteArray::number(n);
    return dot > 0 ? name.left(dot) + suffix + name.mid(dot) : name + suffix;
}

// What came out of a swap that could not be undone goes under a visible name in toFolder, its own
// if free, else the next free numbered one; where none can be had it stays at from. False, errno
// the swap back's reason.
bool keepAside(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& own, int error,
               AtomicFile::Swap* swap)
{
    AtomicFile::KeptAside kept{false, from, error};
    for (int n = 1; n <= HeldOutputs::kMostNames; ++n) {
        const QByteArray name = n == 1 ? own : numbered(own, n);
        if (renameNoReplace(fromFolder, from, toFolder, name)) {
            kept = {true, name, error};
            break;
        }
        if (errno != EEXIST)
            break;
    }
    if (swap)
        swap->keptAside = kept;
    errno = error ? error : EEXIST;
    return false;
}

// Puts from at the name only in place of the file answered for, unchanged: looked at right before
// the swap (identity, size, change time), the two swap in one step, and what came out must be
// that same file (identity, size, modification and birth time), otherwise it is swapped back and
// kept (errno EEXIST). Nothing at the name: placed as renameNoReplace. Nothing that came out of
// the swap is ever removed but that file.
bool replaceOnly(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to,
                 const FileIdentity& replaceable, AtomicFile::Swap* swap)
{
    const std::optional<Examined> before = examine(toFolder, to);
    if (!before && errno == ENOENT)
        return renameNoReplace(fromFolder, from, toFolder, to);
    if (!before || !before->regular || !(before->identity == replaceable)) {
        errno = EEXIST;
        return false;
    }
    const std::optional<Examined> placing = examine(fromFolder, from);
    beforeRenaming(toFolder, to);
    if (::renameat2(fromFolder, from.constData(), toFolder, to.constData(), RENAME_EXCHANGE) != 0) {
        if (errno == ENOENT && examine(fromFolder, from))
            return renameNoReplace(fromFolder, from, toFolder, to);
        // A file system that cannot swap cannot tell what it would replace: the file is kept.
        if (errno == EINVAL || errno == ENOSYS) {
            if (swap)
                swap->cannotSwap = true;
            errno = EEXIST;
        }
        return false;
    }
    if (g_afterSwapping)
        g_afterSwapping(toFolder, to);
    if (cameOutUnchanged(*before, examine(fromFolder, from))) {
        ::unlinkat(fromFolder, from.constData(), 0);
        if (swap)
            swap->replaced = true;
        return true;
    }
    // Swapped back, the other file is kept at the name. A swap back that fails (the item placed
    // was moved on from the name meanwhile) cannot bring it home: it is kept under a visible name.
    if (::renameat2(fromFolder, from.constData(), toFolder, to.constData(), RENAME_EXCHANGE) != 0)
        return keepAside(fromFolder, from, toFolder, to, errno, swap);
    // What the swap back brought out must be the item placed; whatever took its place at the name
    // meanwhile is someone's, and kept the same way.
    if (placing && !isSameItem(placing, examine(fromFolder, from)))
        return keepAside(fromFolder, from, toFolder, to, 0, swap);
    errno = EEXIST;
    return false;
}

// Makes the rename itself durable; file systems that cannot sync a folder still hold the file.
void syncFolder(int folder)
{
    FileDescriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable.isOpen())
        ::fsync(readable.get());
}

const QString kTakenByFile = QStringLiteral("the output name is taken by a file");

bool failTaken(const Placing& placing, QString* error, const QString& reason)
{
    if (placing.taken)
        *placing.taken = true;
    return fail(error, reason);
}

bool writeInFolder(const std::optional<Anchor>& anchor, const QString& path, const QByteArray& bytes,
                   const Placing& placing, QString* error)
{
    const std::optional<Location> location = locationOf(path);
    if (!location)
        return fail(error, QStringLiteral("the file name is not valid"));
    QString reason;
    const FileDescriptor folder(openFolder(anchor, *location, &reason));
    if (!folder.isOpen())
        return fail(error, reason);

    struct stat existing {};
    int stateError = 0;
    const AtomicFile::NameState state = stateAt(folder.get(), location->name, &existing, &stateError);
    if (state == AtomicFile::NameState::Unreachable)
        return failWithErrno(error, stateError);
    if (state != AtomicFile::NameState::Free && state != AtomicFile::NameState::RegularFile)
        return failTaken(placing, error, AtomicFile::takenReason(state));
    const bool replacing = state == AtomicFile::NameState::RegularFile;
    // Replaced only where asked: any file, or the one file answered for.
    const bool replaceAll = placing.placement == Placement::Replace;
    if (replacing && !replaceAll
        && !(placing.replaceable && FileIdentity::of(existing) == *placing.replaceable))
        return failTaken(placing, error, kTakenByFile);
    if (replacing && ::faccessat(folder.get(), location->name.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        return fail(error, QStringLiteral("the file is protected against writing"));

    QByteArray temporary;
    // Replacing: nobody else may read the new bytes before they get the old file's mode.
    const int fd = createTemporary(folder.get(), replacing ? 0600 : 0666, &temporary);
    if (fd < 0)
        return failWithErrno(error, errno);
    FileDescriptor file(fd);
    // Given back however the write ends; placing it ends it first.
    const TemporaryHold hold(file.get());
    bool ok = writeAll(file.get(), bytes);
    if (ok && replacing)
        ok = ::fchmod(file.get(), existing.st_mode & 0777) == 0;
    ok = ok && ::fsync(file.get()) == 0;
    int code = errno;
    struct stat written {};
    if (ok && placing.placed) {
        ok = ::fstat(file.get(), &written) == 0;
        code = errno;
    }
    // Kept open past the close that reports a late write error, to take the mark off once placed.
    const FileDescriptor placed(::fcntl(file.get(), F_DUPFD_CLOEXEC, 0));
    if (!file.close() && ok) {
        ok = false;
        code = errno;
    }
    if (ok && g_beforePlacing)
        g_beforePlacing(path);
    AtomicFile::Swap swap;
    if (ok) {
        if (replaceAll)
            ok = ::renameat(folder.get(), temporary.constData(), folder.get(), location->name.constData()) == 0;
        else if (replacing)
            ok = replaceOnly(folder.get(), temporary, folder.get(), location->name, *placing.replaceable, &swap);
        else
            ok = renameNoReplace(folder.get(), temporary, folder.get(), location->name);
        code = errno;
    }
    if (placing.replaced)
        *placing.replaced = swap.replaced;
    if (swap.keptAside) {
        // The temporary name may hold what the swap brought out: nothing there is removed.
        const QString where = QFile::decodeName(location->folder);
        return fail(error, AtomicFile::keptAsideText(*swap.keptAside, location->name, where, where));
    }
    if (!ok) {
        ::unlinkat(folder.get(), temporary.constData(), 0);
        return code == EEXIST ? failTaken(placing, error, kTakenByFile) : failWithErrno(error, code);
    }
    if (placed.isOpen()) {
        unmarkTemporary(placed.get());
        // Taking the mark off changed the change time.
        ::fstat(placed.get(), &written);
    }
    if (placing.placed)
        *placing.placed = FileIdentity::of(written);
    syncFolder(folder.get());
    return true;
}

AtomicFile::NameState stateIn(const std::optional<Anchor>& anchor, const QString& path)
{
    const std::optional<Location> location = locationOf(path);
    if (!location)
        return AtomicFile::NameState::Unreachable;
    QString reason;
    const FileDescriptor folder(openFolder(anchor, *location, &reason));
    if (!folder.isOpen())
        return AtomicFile::NameState::Unreachable;
    struct stat st {};
    int error = 0;
    const AtomicFile::NameState state = stateAt(folder.get(), location->name, &st, &error);
    // A removed folder holds no name, yet can take no file either.
    if (state == AtomicFile::NameState::Free && (::fstat(folder.get(), &st) != 0 || st.st_nlink == 0))
        return AtomicFile::NameState::Unreachable;
    return state;
}

const QString kChangedMeanwhile = QStringLiteral("changed by another program while it was written");
const QString kHardLinks = QStringLiteral("it has other names (hard links); a new copy would split them");

// The file at the name is still the one the edit started from, and nothing else names it.
bool stillTheSameFile(int folder, const QByteArray& name, const FileIdentity& expected, QString* error)
{
    struct stat now {};
    if (::fstatat(folder, name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(now.st_mode)
        || !(FileIdentity::of(now) == expected))
        return fail(error, kChangedMeanwhile);
    if (now.st_nlink > 1)
        return fail(error, kHardLinks);
    return true;
}

}  // namespace

bool AtomicFile::replaceInPlace(const QString& path, const QByteArray& bytes, const FileIdentity& expected,
                                QString* error, FolderFlushes* folderFlushes)
{
    return replaceInPlace(path, QList<QByteArrayView>{bytes}, expected, error, folderFlushes);
}

bool AtomicFile::replaceInPlace(const QString& path, const QList<QByteArrayView>& pieces,
                                const FileIdentity& expected, QString* error, FolderFlushes* folderFlushes)
{
    const std::optional<Location> location = locationOf(path);
    if (!location)
        return fail(error, QStringLiteral("the file name is not valid"));
    QString reason;
    const FileDescriptor folder(openFolder(*location, &reason));
    if (!folder.isOpen())
        return fail(error, reason);
    struct stat existing {};
    int stateError = 0;
    const NameState state = stateAt(folder.get(), location->name, &existing, &stateError);
    if (state == NameState::Unreachable)
        return failWithErrno(error, stateError);
    if (state == NameState::Free)
        return fail(error, kChangedMeanwhile);
    if (state != NameState::RegularFile)
        return fail(error, takenReason(state));
    // Read for its attributes; O_NONBLOCK: whatever was swapped in must not hang the write.
    const FileDescriptor original(
        ::openat(folder.get(), location->name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!original.isOpen() || ::fstat(original.get(), &existing) != 0)
        return failWithErrno(error, errno);
    if (!S_ISREG(existing.st_mode) || !(FileIdentity::of(existing) == expected))
        return fail(error, kChangedMeanwhile);
    if (existing.st_nlink > 1)
        return fail(error, kHardLinks);
    if (::faccessat(folder.get(), location->name.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        return fail(error, QStringLiteral("the file is protected against writing"));

    QByteArray temporary;
    const int fd = createTemporary(folder.get(), 0600, &temporary);
    if (fd < 0)
        return failWithErrno(error, errno);
    FileDescriptor file(fd);
    const TemporaryHold hold(file.get());
    bool ok = true;
    for (const QByteArrayView piece : pieces)
        ok = ok && writeAll(file.get(), piece);
    if (!ok)
        reason = QString::fromLocal8Bit(std::strerror(errno));
    ok = ok && FileAttributes::carryIdentity(original.get(), existing, file.get(), &reason);
    // Again after the old file's own attributes, which may have brought a mark of another name.
    if (ok)
        markTemporary(file.get(), temporary);
    if (ok && ::fsync(file.get()) != 0) {
        ok = false;
        reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    const FileDescriptor placed(::fcntl(file.get(), F_DUPFD_CLOEXEC, 0));
    if (!file.close() && ok) {
        ok = false;
        reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    // The last look before the rename: a change made by another program since the file was read
    // would be lost under the new file.
    ok = ok && stillTheSameFile(folder.get(), location->name, expected, &reason);
    if (ok && ::renameat(folder.get(), temporary.constData(), folder.get(), location->name.constData()) != 0) {
        ok = false;
        reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!ok) {
        ::unlinkat(folder.get(), temporary.constData(), 0);
        return fail(error, reason);
    }
    if (placed.isOpen())
        unmarkTemporary(placed.get());
    if (folderFlushes)
        folderFlushes->note(location->folder);
    else
        syncFolder(folder.get());
    return true;
}

bool AtomicFile::write(const QString& path, const QByteArray& bytes, QString* error)
{
    if (const std::optional<bool> placed = HeldOutputs::write(path, bytes, error))
        return *placed;
    return writeInFolder(std::nullopt, path, bytes, kReplacing, error);
}

bool AtomicFile::writeNew(const QString& path, const QByteArray& bytes, QString* error)
{
    return writeInFolder(std::nullopt, path, bytes, kKeepingExisting, error);
}

bool AtomicFile::writeBelow(const QString& anchor, const QString& path, const QByteArray& bytes, QString* error)
{
    return writeInFolder(Anchor{anchor}, path, bytes, kReplacing, error);
}

bool AtomicFile::writeNewBelow(const QString& anchor, const QString& path, const QByteArray& bytes, QString* error)
{
    return writeInFolder(Anchor{anchor}, path, bytes, kKeepingExisting, error);
}

bool AtomicFile::writeBelow(const HeldFolder& anchor, const QString& path, const QByteArray& bytes, QString* error)
{
    if (!anchor.isOpen())
        return fail(error, QStringLiteral("%1 is not open").arg(anchor.path()));
    return writeInFolder(Anchor{anchor.path(), anchor.fd()}, path, bytes, kReplacing, error);
}

bool AtomicFile::writeNewBelow(const HeldFolder& anchor, const QString& path, const QByteArray& bytes, QString* error)
{
    if (!anchor.isOpen())
        return fail(error, QStringLiteral("%1 is not open").arg(anchor.path()));
    return writeInFolder(Anchor{anchor.path(), anchor.fd()}, path, bytes, kKeepingExisting, error);
}

bool AtomicFile::placeBelow(const HeldFolder& anchor, const QString& path, const QByteArray& bytes,
                            const std::optional<FileIdentity>& replaceable, FileIdentity* placed, bool* taken,
                            QString* error, bool* replaced)
{
    if (taken)
        *taken = false;
    if (replaced)
        *replaced = false;
    if (!anchor.isOpen())
        return fail(error, QStringLiteral("%1 is not open").arg(anchor.path()));
    const Placing placing{Placement::KeepExisting, replaceable, placed, taken, replaced};
    return writeInFolder(Anchor{anchor.path(), anchor.fd()}, path, bytes, placing, error);
}

bool AtomicFile::renameNew(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to, bool* keptSource)
{
    if (keptSource)
        *keptSource = false;
    if (!renameNoReplace(fromFolder, from, toFolder, to, keptSource))
        return false;
    unmarkPlaced(toFolder, to);
    return true;
}

bool AtomicFile::renameOver(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to,
                            const FileIdentity& replaceable, Swap* swap)
{
    if (swap)
        *swap = Swap();
    if (!replaceOnly(fromFolder, from, toFolder, to, replaceable, swap))
        return false;
    unmarkPlaced(toFolder, to);
    return true;
}

QString AtomicFile::keptAsideText(const KeptAside& kept, const QByteArray& to, const QString& toFolder,
                                  const QString& fromFolder)
{
    const QString folder = kept.inToFolder ? toFolder : fromFolder;
    const QString where = (folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'))
                          + QFile::decodeName(kept.name);
    if (kept.error == 0)
        return QStringLiteral("another program put an item at %1 while it was replaced; that item is kept as %2")
            .arg(QFile::decodeName(to), where);
    return QStringLiteral("the swap with %1 could not be undone (%2); the file that was there is kept as %3")
        .arg(QFile::decodeName(to), systemText(kept.error), where);
}

void AtomicFile::setAfterSwapping(std::function<void(int folder, const QByteArray& name)> hook)
{
    g_afterSwapping = std::move(hook);
}

void AtomicFile::setBeforeLettingGo(std::function<void(int folder, const QByteArray& name)> hook)
{
    g_beforeLettingGo = std::move(hook);
}

void AtomicFile::setBeforeRenaming(std::function<void(int folder, const QByteArray& name)> hook)
{
    g_beforeRenaming = std::move(hook);
}

void AtomicFile::setBeforePlacing(std::function<void(const QString& path)> hook) { g_beforePlacing = std::move(hook); }

AtomicFile::NameState AtomicFile::stateOf(const QString& path)
{
    return stateIn(std::nullopt, path);
}

AtomicFile::NameState AtomicFile::stateBelow(const QString& anchor, const QString& path)
{
    return stateIn(Anchor{anchor}, path);
}

AtomicFile::NameState AtomicFile::stateBelow(const HeldFolder& anchor, const QString& path)
{
    if (!anchor.isOpen())
        return NameState::Unreachable;
    return stateIn(Anchor{anchor.path(), anchor.fd()}, path);
}

bool AtomicFile::isFreeOrRegularFile(const QString& path)
{
    const NameState state = stateOf(path);
    return state == NameState::Free || state == NameState::RegularFile;
}

QString AtomicFile::takenReason(NameState state)
{
    switch (state) {
    case NameState::Free:
    case NameState::RegularFile:
        return {};
    case NameState::Link:
        return QStringLiteral("the output name is taken by a link");
    case NameState::Folder:
        return QStringLiteral("the output name is taken by a folder");
    case NameState::SpecialFile:
        return QStringLiteral("the output name is taken by a special file");
    case NameState::Unreachable:
        return QStringLiteral("the output name cannot be reached");
    }
    return {};
}

}  // namespace korv::platform
