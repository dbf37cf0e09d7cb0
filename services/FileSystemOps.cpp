#include "services/FileSystemOps.h"

#include "platform/log/Log.h"
#include "platform/paths/AtomicFile.h"
#include "platform/paths/FileAttributes.h"
#include "platform/paths/FileDescriptor.h"
#include "platform/paths/FolderEntries.h"
#include "platform/paths/ItemRemoval.h"
#include "platform/paths/LeftoverTemporaries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace korv::services {
namespace {

using korv::platform::FileAttributes;
using korv::platform::FileDescriptor;

QByteArray native(const QString& path) { return QFile::encodeName(path); }

std::function<void(int, const QByteArray&)>& beforePlacingHook()
{
    static std::function<void(int, const QByteArray&)> hook;
    return hook;
}

void beforePlacing(int folder, const QByteArray& name)
{
    if (beforePlacingHook())
        beforePlacingHook()(folder, name);
}

std::function<void(int, const QByteArray&)>& beforeLettingGoHook()
{
    static std::function<void(int, const QByteArray&)> hook;
    return hook;
}

std::function<int(int, const char*, int, struct statx*)>& lookingHook()
{
    static std::function<int(int, const char*, int, struct statx*)> hook;
    return hook;
}

// The file system's handle for the item at the name (a link taken as itself): its kind and bytes,
// which stay the item's own while it lives; empty where the file system gives none.
QByteArray handleOf(int folder, const char* name, int emptyPath)
{
    alignas(struct file_handle) unsigned char room[sizeof(struct file_handle) + MAX_HANDLE_SZ] = {};
    auto* handle = reinterpret_cast<struct file_handle*>(room);
    handle->handle_bytes = MAX_HANDLE_SZ;
    int mount = 0;
    if (::name_to_handle_at(folder, name, handle, &mount, emptyPath) != 0)
        return {};
    return QByteArray(reinterpret_cast<const char*>(&handle->handle_type), sizeof handle->handle_type)
        + QByteArray(reinterpret_cast<const char*>(handle->f_handle), int(handle->handle_bytes));
}

// The item's state as the file system holds it now: a network or FUSE file system's client
// would otherwise answer from attributes it keeps for a while, blind to a newer version saved
// behind it meanwhile.
std::optional<ItemState> freshState(int folder, const char* name, int flags)
{
    struct statx st {};
    flags |= AT_STATX_FORCE_SYNC;
    const int rc = lookingHook() ? lookingHook()(folder, name, flags, &st)
                                 : ::statx(folder, name, flags, STATX_BASIC_STATS, &st);
    if (rc != 0)
        return std::nullopt;
    const auto nanoseconds = [](const statx_timestamp& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return ItemState{quint64(makedev(st.stx_dev_major, st.stx_dev_minor)),
                     quint64(st.stx_ino),
                     quint32(st.stx_mode),
                     qint64(st.stx_size),
                     nanoseconds(st.stx_mtime),
                     nanoseconds(st.stx_ctime),
                     handleOf(folder, name, flags & AT_EMPTY_PATH)};
}

// Whole-second times (ext4 with small inodes, FAT's two seconds, some network file systems)
// stay equal through a same-size edit made within the second.
bool timesCannotTell(const ItemState& state)
{
    return state.modified % 1000000000 == 0 && state.changed % 1000000000 == 0;
}

// Reads up to size bytes at offset, fewer only at the file's end; -1 on a failed read.
ssize_t readAt(int fd, char* into, size_t size, off_t offset)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, into + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += size_t(n);
    }
    return ssize_t(done);
}

// Whether the two files hold the same bytes, read side by side in pieces: a photo of any size
// costs the same memory.
bool sameBytes(int a, int b)
{
    constexpr size_t kPiece = size_t(1) << 18;
    std::vector<char> left(kPiece);
    std::vector<char> right(kPiece);
    for (off_t offset = 0;; offset += off_t(kPiece)) {
        const ssize_t n = readAt(a, left.data(), kPiece, offset);
        if (n < 0 || readAt(b, right.data(), kPiece, offset) != n
            || std::memcmp(left.data(), right.data(), size_t(n)) != 0)
            return false;
        if (size_t(n) < kPiece)
            return true;
    }
}

// Whether the file at name is still the one copied and holds what its copy holds now.
bool holdsWhatWasCopied(int folder, const QByteArray& name, const ItemState& copied, int copyFolder,
                        const QByteArray& copyName)
{
    // O_NONBLOCK: a fifo put at the name must not hang the comparison.
    const FileDescriptor source(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!source.isOpen())
        return false;
    const std::optional<ItemState> opened = freshState(source.get(), "", AT_EMPTY_PATH);
    if (!opened || !(*opened == copied))
        return false;
    const FileDescriptor copy(
        ::openat(copyFolder, copyName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return copy.isOpen() && sameBytes(source.get(), copy.get());
}

// Where no handle tells the copy from a file made at its name later on its inode number: whether
// the item at the copy's name holds what the source holds (a link: leads where it leads), so that
// the source goes only while what it holds lies there.
bool holdsWhatSourceHolds(int folder, const QByteArray& name, const ItemState& copied, int copyFolder,
                          const QByteArray& copyName)
{
    if (S_ISREG(copied.mode))
        return holdsWhatWasCopied(folder, name, copied, copyFolder, copyName);
    if (!S_ISLNK(copied.mode))
        return false;
    char source[PATH_MAX];
    char copy[PATH_MAX];
    const ssize_t sourceSize = ::readlinkat(folder, name.constData(), source, sizeof source);
    const ssize_t copySize = ::readlinkat(copyFolder, copyName.constData(), copy, sizeof copy);
    return sourceSize >= 0 && sourceSize == copySize && std::memcmp(source, copy, size_t(sourceSize)) == 0;
}

std::optional<struct stat> statOf(const QString& path, bool followLinks)
{
    struct stat st {};
    const int rc = followLinks ? ::stat(native(path).constData(), &st) : ::lstat(native(path).constData(), &st);
    if (rc != 0)
        return std::nullopt;
    return st;
}

bool sameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

QByteArray temporaryLeafName()
{
    const quint64 random = QRandomGenerator::global()->generate64();
    return QByteArray(".korv-") + QByteArray::number(random, 16).rightJustified(16, '0');
}

QString temporaryName(const QString& folder)
{
    return folder + QLatin1Char('/') + QString::fromLatin1(temporaryLeafName());
}

bool copyTimesAndMode(int fd, const struct stat& st)
{
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    return ::fchmod(fd, st.st_mode & 07777) == 0 && ::futimens(fd, times) == 0;
}

bool copyBytes(int in, int out)
{
    // The kernel copies between the files without passing the bytes through here. A file
    // system that cannot, or a pseudo-file that claims to be empty, is read the plain way
    // from where the kernel stopped.
    for (bool first = true;; first = false) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
        if (n > 0)
            continue;
        if (n == 0 && !first)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
            return false;
        break;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            done += w;
        }
    }
}

// Removes what a failed copy made at name in the folder; links inside are removed, never followed.
void removeAt(int folder, const QByteArray& name) { korv::platform::removeItemIn(folder, name); }

bool failAfter(int folder, const QByteArray& name)
{
    const int error = errno;
    removeAt(folder, name);
    errno = error;
    return false;
}

// Where an item's copy is made: at the top of the copy, under a temporary name, or inside a
// copied folder under the item's own name (below: its path there), noted in items when given.
struct CopyPlace {
    QByteArray below;
    CopiedItems* items = nullptr;

    bool inside() const { return !below.isEmpty(); }
    CopyPlace into(const QByteArray& name) const { return {inside() ? below + '/' + name : name, items}; }
};

// The copies below create their items by name in an open folder, never by a path, so an item
// swapped in on the way (a link in place of the folder being filled) is not written through.
// Sources are the file system's own bytes: a name that is no valid text is copied all the same.
bool copyItemInto(const QByteArray& source, int folder, const QByteArray& name, const CopyPlace& place);

bool copyFileInto(const QByteArray& source, int folder, const QByteArray& name, const CopyPlace& place)
{
    // O_NONBLOCK: a fifo swapped in for the file since it was examined must not hang the copy.
    const FileDescriptor in(::open(source.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!in.isOpen() || ::fstat(in.get(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode)) {
        errno = ENOTSUP;
        return false;
    }
    // Until the copy has its final name it is the program's own temporary, which the clean-up of
    // leftovers may remove: it carries the mark from the moment it has its name, and placing it
    // takes the mark off. A file inside a copied folder has its own name from the start and is
    // never marked: the clean-up never looks into a folder but one of its own temporaries, which
    // goes whole, and placing the folder takes no mark off the files in it.
    FileDescriptor out(place.inside()
                           ? ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
                           : korv::platform::createMarkedTemporary(folder, name, 0600));
    if (!out.isOpen())
        return false;
    korv::platform::TemporaryHold hold(out.get());
    // The attributes before the mode, which may forbid setting them; the mark set again (or, inside
    // a folder, taken off) after the source's own, which may carry a mark of another name.
    bool ok = copyBytes(in.get(), out.get()) && FileAttributes::copyUserAttributes(in.get(), out.get());
    if (ok && place.inside())
        korv::platform::unmarkTemporary(out.get());
    else if (ok)
        korv::platform::markTemporary(out.get(), name);
    ok = ok && copyTimesAndMode(out.get(), st) && ::fsync(out.get()) == 0;
    if (!out.close() || !ok)
        return failAfter(folder, name);
    // Held until it is placed or removed.
    hold.keep();
    return true;
}

// A new folder at the name, open; -1 with errno and nothing made when it cannot be.
int makeFolderIn(int folder, const QByteArray& name)
{
    if (::mkdirat(folder, name.constData(), 0700) != 0)
        return -1;
    const int made = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (made < 0)
        failAfter(folder, name);
    return made;
}

bool copyFolderInto(const QByteArray& source, const struct stat& st, int folder, const QByteArray& name,
                    const CopyPlace& place)
{
    // The copy's own folder is the program's temporary as a whole from the moment it is made.
    const FileDescriptor made(place.inside() ? makeFolderIn(folder, name)
                                             : korv::platform::makeMarkedTemporaryFolder(folder, name));
    if (!made.isOpen())
        return false;
    korv::platform::TemporaryHold hold(made.get());
    // A folder that cannot be listed would come out empty and look copied.
    const FileDescriptor original(::open(source.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const std::optional<std::vector<QByteArray>> entries =
        original.isOpen() ? korv::platform::entriesIn(original.get()) : std::nullopt;
    if (!entries)
        return failAfter(folder, name);
    for (const QByteArray& entry : *entries)
        if (!copyItemInto(source + '/' + entry, made.get(), entry, place.into(entry)))
            return failAfter(folder, name);
    if (!FileAttributes::copyUserAttributes(original.get(), made.get()) || !copyTimesAndMode(made.get(), st))
        return failAfter(folder, name);
    // Again after the source's own attributes, which may have brought a mark of another name.
    if (place.inside())
        korv::platform::unmarkTemporary(made.get());
    else
        korv::platform::markTemporary(made.get(), name);
    hold.keep();
    return true;
}

bool copyLinkInto(const QByteArray& source, int folder, const QByteArray& name)
{
    std::error_code error;
    const std::filesystem::path linkTarget = std::filesystem::read_symlink(source.toStdString(), error);
    if (error) {
        errno = error.value();
        return false;
    }
    return ::symlinkat(linkTarget.c_str(), folder, name.constData()) == 0;
}

std::optional<ItemState> nativeState(const QByteArray& path)
{
    return freshState(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW);
}

// Notes the item copied inside a folder with its state as its copy began, so that it can be let
// go on its own; a file or link that changed while it was copied is left out of the copy, which
// may hold a part of it only.
void note(const QByteArray& source, const std::optional<ItemState>& state, int folder, const QByteArray& name,
          const CopyPlace& place)
{
    if (!place.items || !place.inside())
        return;
    const std::optional<ItemState> copy = itemStateIn(folder, name);
    if (state && copy && (S_ISDIR(state->mode) || isCompleteCopy(state, nativeState(source), copy))) {
        place.items->whole.emplace(place.below, *state);
        place.items->written.emplace(place.below, *copy);
        return;
    }
    removeAt(folder, name);
    place.items->changed.insert(place.below);
}

// Copies source to name in the folder, where nothing may lie yet (EEXIST otherwise).
bool copyItemInto(const QByteArray& source, int folder, const QByteArray& name, const CopyPlace& place)
{
    struct stat st {};
    if (::lstat(source.constData(), &st) != 0)
        return false;
    const bool noting = place.items && place.inside();
    // A fifo, socket or device has no content to copy: inside a folder whose copy is noted, it is
    // left out and stays where it is, with its reason.
    if (noting && !S_ISLNK(st.st_mode) && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        place.items->leftOut.emplace(place.below, notCopiedText(st.st_mode));
        return true;
    }
    // The state the item's copy began from, as the file system itself answers it.
    const std::optional<ItemState> began = noting ? nativeState(source) : std::nullopt;
    bool copied = false;
    if (S_ISLNK(st.st_mode))
        copied = copyLinkInto(source, folder, name);
    else if (S_ISREG(st.st_mode))
        copied = copyFileInto(source, folder, name, place);
    else if (S_ISDIR(st.st_mode))
        copied = copyFolderInto(source, st, folder, name, place);
    else
        errno = ENOTSUP;
    if (copied)
        note(source, began, folder, name, place);
    return copied;
}

bool renameNoReplace(const QString& from, const QString& to, bool* keptSource = nullptr)
{
    return korv::platform::AtomicFile::renameNew(AT_FDCWD, native(from), AT_FDCWD, native(to), keptSource);
}

std::optional<QByteArray> copyNotingIn(int folder, const QString& source, CopiedItems* items)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name = temporaryLeafName();
        if (items)
            *items = CopiedItems();
        if (copyItemInto(native(source), folder, name, CopyPlace{{}, items})) {
            if (const std::optional<ItemState> copy = items ? itemStateIn(folder, name) : std::nullopt)
                items->written.emplace(QByteArray(), *copy);
            return name;
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ItemState> itemState(const QString& path)
{
    return freshState(AT_FDCWD, native(path).constData(), AT_SYMLINK_NOFOLLOW);
}

bool isCompleteCopy(const std::optional<ItemState>& sourceBefore, const std::optional<ItemState>& sourceAfter,
                    const std::optional<ItemState>& copy)
{
    if (!sourceBefore || !sourceAfter || !copy || !(*sourceAfter == *sourceBefore))
        return false;
    return !S_ISREG(sourceBefore->mode) || copy->size == sourceBefore->size;
}

bool isVeryItem(const std::optional<ItemState>& now, const ItemState& written)
{
    return now && now->device == written.device && now->inode == written.inode
        && (now->handle.isEmpty() || written.handle.isEmpty() || now->handle == written.handle);
}

bool mayLetGo(const QString& folder)
{
    return ::faccessat(AT_FDCWD, native(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

namespace {

LetGo letGoOfMovedAt(int folder, const QByteArray& name, const ItemState& copied, int copyFolder,
                     const QByteArray& copyName, const std::optional<ItemState>& written)
{
    if (beforeLettingGoHook())
        beforeLettingGoHook()(folder, name);
    if (written) {
        const std::optional<ItemState> copy = itemStateIn(copyFolder, copyName);
        const bool handled = copy && !copy->handle.isEmpty() && !written->handle.isEmpty();
        if (!isVeryItem(copy, *written)
            || (!handled && !holdsWhatSourceHolds(folder, name, copied, copyFolder, copyName)))
            return LetGo::CopyMissing;
    }
    if (S_ISREG(copied.mode) && timesCannotTell(copied)
        && (copyName.isEmpty() || !holdsWhatWasCopied(folder, name, copied, copyFolder, copyName)))
        return LetGo::Changed;
    // The last look, right before the removal: a change after it cannot be told.
    const std::optional<ItemState> now = itemStateIn(folder, name);
    if (!now || !(*now == copied) || S_ISDIR(now->mode))
        return LetGo::Changed;
    return ::unlinkat(folder, name.constData(), 0) == 0 ? LetGo::Done : LetGo::Failed;
}

LetGo letGoOfMovedFrom(const QString& source, const ItemState& copied, int copyFolder, const QByteArray& copyName,
                       const std::optional<ItemState>& written)
{
    const QFileInfo info(source);
    const FileDescriptor folder(::open(native(info.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen())
        return LetGo::Failed;
    return letGoOfMovedAt(folder.get(), native(info.fileName()), copied, copyFolder, copyName, written);
}

}  // namespace

LetGo letGoOfMoved(const QString& source, const ItemState& copied)
{
    return letGoOfMovedFrom(source, copied, -1, QByteArray(), std::nullopt);
}

LetGo letGoOfMoved(const QString& source, const ItemState& copied, int copyFolder, const QByteArray& copyName,
                   const ItemState& written)
{
    return letGoOfMovedFrom(source, copied, copyFolder, copyName, written);
}

LetGo letGoOfMovedIn(int folder, const QByteArray& name, const ItemState& copied, int copyFolder,
                     const QByteArray& copyName, const ItemState& written)
{
    return letGoOfMovedAt(folder, name, copied, copyFolder, copyName, written);
}

QString notCopiedText(quint32 mode)
{
    const QString kind = S_ISFIFO(mode) ? QStringLiteral("a fifo")
        : S_ISSOCK(mode)                ? QStringLiteral("a socket")
                                        : QStringLiteral("a device");
    return QStringLiteral("%1, which holds nothing that can be copied to another disk").arg(kind);
}

QString folderCopiedNotMovedText(const QString& copy, qint64 files)
{
    return QStringLiteral("a folder is copied to another disk, not moved: the copy is %1, holding %2, the folder "
                          "stays where it was")
        .arg(copy, files == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(files));
}

qint64 filesIn(int folder, const QByteArray& name)
{
    const FileDescriptor held(::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const std::optional<std::vector<QByteArray>> names =
        held.isOpen() ? korv::platform::entriesIn(held.get()) : std::nullopt;
    qint64 files = 0;
    for (const QByteArray& each : names.value_or(std::vector<QByteArray>{})) {
        struct stat st {};
        if (::fstatat(held.get(), each.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(st.st_mode))
            ++files;
        else if (S_ISDIR(st.st_mode))
            files += filesIn(held.get(), each);
    }
    return files;
}

QString copyMissingText(const QString& copy)
{
    return QStringLiteral("its copy %1 went missing before it could be let go, so it stays where it was").arg(copy);
}

QString changedWhileMovedText(const QString& copy)
{
    return QStringLiteral("it changed while it was moved, so it was copied, not moved: the copy is %1, the "
                          "photo stays where it was")
        .arg(copy);
}

bool itemExists(const QString& path) { return !path.isEmpty() && statOf(path, false).has_value(); }

bool isRealDirectory(const QString& path)
{
    const std::optional<struct stat> st = statOf(path, false);
    return st && S_ISDIR(st->st_mode);
}

bool isSameItem(const QString& source, const QString& destination)
{
    const std::optional<struct stat> target = statOf(destination, false);
    if (!target)
        return false;
    const std::optional<struct stat> entry = statOf(source, false);
    const std::optional<struct stat> data = statOf(source, true);
    return (entry && sameInode(*entry, *target)) || (data && sameInode(*data, *target));
}

std::optional<QString> copyToTemporary(const QString& source, const QString& folder)
{
    const FileDescriptor into(::open(native(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!into.isOpen())
        return std::nullopt;
    const std::optional<QByteArray> name = copyToTemporaryIn(into.get(), source);
    if (!name)
        return std::nullopt;
    return folder + QLatin1Char('/') + QString::fromLatin1(*name);
}

std::optional<QByteArray> copyToTemporaryIn(int folder, const QString& source)
{
    return copyNotingIn(folder, source, nullptr);
}

std::optional<QByteArray> copyToTemporaryIn(int folder, const QString& source, CopiedItems& items)
{
    return copyNotingIn(folder, source, &items);
}

std::optional<QByteArray> linkToTemporaryIn(int folder, const QString& target)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name = temporaryLeafName();
        if (::symlinkat(native(target).constData(), folder, name.constData()) == 0)
            return name;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

bool moveInto(int folder, const QString& source, const QByteArray& name,
              const std::optional<korv::platform::FileIdentity>& replaceable, korv::platform::AtomicFile::Swap* swap,
              bool* keptSource)
{
    if (keptSource)
        *keptSource = false;
    const QFileInfo info(source);
    const FileDescriptor from(::open(native(info.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!from.isOpen())
        return false;
    const QByteArray leaf = native(info.fileName());
    return replaceable ? korv::platform::AtomicFile::renameOver(from.get(), leaf, folder, name, *replaceable, swap)
                       : korv::platform::AtomicFile::renameNew(from.get(), leaf, folder, name, keptSource);
}

std::optional<ItemState> itemStateIn(int folder, const QByteArray& name)
{
    return freshState(folder, name.constData(), AT_SYMLINK_NOFOLLOW);
}

bool placeNewIn(int folder, const QByteArray& from, const QByteArray& to)
{
    return korv::platform::AtomicFile::renameNew(folder, from, folder, to);
}

bool placeOverIn(int folder, const QByteArray& from, const QByteArray& to,
                 const korv::platform::FileIdentity& replaceable, korv::platform::AtomicFile::Swap* swap)
{
    return korv::platform::AtomicFile::renameOver(folder, from, folder, to, replaceable, swap);
}

void removeIn(int folder, const QByteArray& name) { removeAt(folder, name); }

void setBeforePlacingForTesting(std::function<void(int folder, const QByteArray& name)> hook)
{
    korv::platform::AtomicFile::setBeforeRenaming(hook);
    beforePlacingHook() = std::move(hook);
}

void setBeforeLettingGoForTesting(std::function<void(int folder, const QByteArray& name)> hook)
{
    korv::platform::AtomicFile::setBeforeLettingGo(hook);
    beforeLettingGoHook() = std::move(hook);
}

void setLookingForTesting(std::function<int(int folder, const char* name, int flags, struct statx* st)> hook)
{
    lookingHook() = std::move(hook);
}

std::optional<QString> linkToTemporary(const QString& target, const QString& folder)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString candidate = temporaryName(folder);
        if (::symlink(native(target).constData(), native(candidate).constData()) == 0)
            return candidate;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

bool placeOver(const QString& from, const QString& to)
{
    beforePlacing(AT_FDCWD, native(to));
    if (::rename(native(from).constData(), native(to).constData()) == 0) {
        korv::platform::unmarkPlaced(AT_FDCWD, native(to));
        return true;
    }
    // A folder cannot be renamed over a file: set the file aside, put the folder in place,
    // and only then let the old file go.
    if (errno != ENOTDIR || !itemExists(to) || isRealDirectory(to))
        return false;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString aside = temporaryName(parentFolder(to));
        if (!renameNoReplace(to, aside)) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (::rename(native(from).constData(), native(to).constData()) != 0) {
            const int error = errno;
            ::rename(native(aside).constData(), native(to).constData());
            errno = error;
            return false;
        }
        removeItem(aside);
        korv::platform::unmarkPlaced(AT_FDCWD, native(to));
        return true;
    }
    return false;
}

bool placeNew(const QString& from, const QString& to, bool* keptSource)
{
    return renameNoReplace(from, to, keptSource);
}

bool removeItem(const QString& path)
{
    const QFileInfo info(path);
    const FileDescriptor folder(::open(native(info.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen())
        return errno == ENOENT;
    return korv::platform::removeItemIn(folder.get(), native(info.fileName()));
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QString reason;
    if (korv::platform::AtomicFile::write(path, bytes, &reason))
        return true;
    korv::platform::Log::line(QStringLiteral("Cannot write %1: %2").arg(path, reason));
    return false;
}

QString temporaryPathIn(const QString& folder)
{
    QString candidate = temporaryName(folder);
    while (itemExists(candidate))
        candidate = temporaryName(folder);
    return candidate;
}

QString parentFolder(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
}

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace korv::services
