/*
 * Takes a folder's source items out after its copy is in place, reaching each item only through
 * open folder handles. The constructor holds the parent and the folder by name. letGo() first
 * checks that the copy's root is the very folder written, then walks the source with letGoIn() and
 * letGoOfFolderIn(), pairing each source folder with the copy folder of the same name. Every item
 * that cannot go is noted through stay(). A folder is removed only when nothing was noted while
 * its contents were handled, so one item left keeps every folder above it.
 */
#include "services/FolderLetGo.h"

#include "platform/paths/FolderEntries.h"
#include "services/NameOrder.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace korv::services {
namespace {

using korv::platform::FileDescriptor;

int openFolderIn(int folder, const QByteArray& name)
{
    // A negative folder, whether an unopened handle or AT_FDCWD, gives -1, so a name is never
    // resolved against the working directory.
    if (folder < 0)
        return -1;
    // O_NOFOLLOW refuses a link at the name and O_DIRECTORY refuses anything but a folder, so a
    // link put there is never walked into.
    return ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool sameItem(int fd, const ItemState& state)
{
    struct stat st {};
    // Only device and inode are compared; mode, size and times may differ.
    return ::fstat(fd, &st) == 0 && quint64(st.st_dev) == state.device && quint64(st.st_ino) == state.inode;
}

bool sameItem(const std::optional<ItemState>& a, const ItemState& b)
{
    return a && a->device == b.device && a->inode == b.inode;
}

// The names in the folder open at fd, in the order a person reads them; nothing when it cannot be
// listed (errno says why).
std::optional<std::vector<QByteArray>> namesIn(int folder)
{
    std::optional<std::vector<QByteArray>> names = korv::platform::entriesIn(folder);
    if (!names)
        return std::nullopt;
    const NameOrder order;
    // The names are decoded before comparing, so stayed() lists items in reading order within each
    // folder.
    std::sort(names->begin(), names->end(), [&order](const QByteArray& a, const QByteArray& b) {
        return order(QFile::decodeName(a), QFile::decodeName(b));
    });
    return names;
}

const QString kChangedAfterCopy = QStringLiteral("changed after it was copied; the copy holds it as it was");
const QString kCopyMissing = QStringLiteral("its copy went missing before it could be let go");

}  // namespace

// If the parent cannot be opened, m_parent holds -1, openFolderIn() refuses it, and letGo() then
// does nothing.
FolderLetGo::FolderLetGo(const QString& path)
    : m_parent(::open(QFile::encodeName(parentFolder(path)).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))
    , m_name(QFile::encodeName(QFileInfo(path).fileName()))
    , m_folder(openFolderIn(m_parent.get(), m_name))
{
}

bool FolderLetGo::holds(const std::optional<ItemState>& state) const
{
    return m_folder.isOpen() && state && sameItem(m_folder.get(), *state);
}

void FolderLetGo::letGo(const CopiedItems& copied, int copyFolder, const QByteArray& copyName)
{
    if (!m_folder.isOpen())
        return;
    const FileDescriptor copy(openFolderIn(copyFolder, copyName));
    // Nothing goes unless the copy in place is the very one written.
    const auto written = copied.written.find(QByteArray());
    // The copy must open as a folder, have a noted written state under the empty path, match it
    // through the open handle, and still be that item at its name.
    if (!copy.isOpen() || written == copied.written.end() || !sameItem(copy.get(), written->second)
        || !isVeryItem(itemStateIn(copyFolder, copyName), written->second)) {
        stay({}, kCopyMissing);
        return;
    }
    letGoIn(m_folder.get(), copy.get(), {}, copied);
    // Anything that stayed keeps the folder itself at its name.
    if (!m_stayed.isEmpty())
        return;
    struct stat held {};
    if (::fstat(m_folder.get(), &held) != 0)
        return;
    // Only device, inode and mode are filled, which is all sameItem() compares.
    const ItemState folder{quint64(held.st_dev), quint64(held.st_ino), quint32(held.st_mode)};
    // Nothing at its name: taken by another program, or moved away, which the removal tells.
    const std::optional<ItemState> there = itemStateIn(m_parent.get(), m_name);
    // An empty result is not treated as moved: removeEmptied() then tells a removal by another
    // program (ENOENT with no links left) from a move.
    if (there && !sameItem(there, folder)) {
        stay({}, QStringLiteral("it was moved away meanwhile"));
        return;
    }
    if (removeEmptied(m_parent.get(), m_name, m_folder.get(), {})) {
        m_gone = true;
        m_lost = true;
    }
}

bool FolderLetGo::removeEmptied(int folder, const QByteArray& name, int held, const QByteArray& path)
{
    if (::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0)
        return true;
    const int error = errno;
    // Taken by another program just before: a folder removed has no link left.
    struct stat now {};
    // For example, if another program removes the emptied folder first, unlinkat fails with ENOENT
    // but the held handle reports st_nlink 0, so it counts as gone.
    if (error == ENOENT && ::fstat(held, &now) == 0 && now.st_nlink == 0)
        return true;
    stay(path, error == ENOTEMPTY ? QStringLiteral("items were put into it meanwhile")
               : error == ENOENT  ? QStringLiteral("it was moved away meanwhile")
                                  : errnoText(error));
    return false;
}

void FolderLetGo::letGoIn(int folder, int copyFolder, const QByteArray& below, const CopiedItems& copied)
{
    const std::optional<std::vector<QByteArray>> names = namesIn(folder);
    // A folder that cannot be listed keeps whatever it holds.
    if (!names) {
        stay(below, errnoText(errno));
        return;
    }
    for (const QByteArray& name : *names) {
        // With below "album" and name "b.jpg" the path is "album/b.jpg", the key form used in
        // CopiedItems.
        const QByteArray path = below.isEmpty() ? name : below + '/' + name;
        const auto noted = copied.whole.find(path);
        if (noted == copied.whole.end()) {
            const auto leftOut = copied.leftOut.find(path);
            // A reason noted at copy time wins, then a change during copying; otherwise the item
            // was not in the copy at all.
            stay(path, leftOut != copied.leftOut.end() ? leftOut->second
                       : copied.changed.count(path)    ? QStringLiteral("changed while it was copied")
                                                       : QStringLiteral("put there while the folder was copied"));
            continue;
        }
        if (S_ISDIR(noted->second.mode)) {
            letGoOfFolderIn(folder, copyFolder, name, path, noted->second, copied);
            continue;
        }
        const auto written = copied.written.find(path);
        if (written == copied.written.end()) {
            stay(path, kCopyMissing);
            continue;
        }
        switch (letGoOfMovedIn(folder, name, noted->second, copyFolder, name, written->second)) {
        case LetGo::Done:
            m_lost = true;
            break;
        case LetGo::CopyMissing:
            stay(path, kCopyMissing);
            break;
        case LetGo::Changed:
            // Gone meanwhile by another hand, it does not stay; its copy is kept all the same.
            if (itemStateIn(folder, name))
                stay(path, kChangedAfterCopy);
            break;
        case LetGo::Failed:
            stay(path, errnoText(errno));
            break;
        }
    }
}

void FolderLetGo::letGoOfFolderIn(int folder, int copyFolder, const QByteArray& name, const QByteArray& path,
                                  const ItemState& copied, const CopiedItems& items)
{
    const FileDescriptor inner(openFolderIn(folder, name));
    // A subfolder gone by another hand neither stays nor counts as lost.
    if (!inner.isOpen() && errno == ENOENT)
        return;
    // Anything but the folder copied (a link, another folder put at its name) stays whole.
    if (!inner.isOpen() || !sameItem(inner.get(), copied)) {
        stay(path, kChangedAfterCopy);
        return;
    }
    // This size is compared after the walk, to tell whether anything inside stayed.
    const qsizetype staying = m_stayed.size();
    const FileDescriptor innerCopy(openFolderIn(copyFolder, name));
    letGoIn(inner.get(), innerCopy.get(), path, items);
    // What stays inside keeps the folder.
    if (m_stayed.size() != staying)
        return;
    const std::optional<ItemState> now = itemStateIn(folder, name);
    // The folder is looked at again after its contents went, since another item may have been put
    // at its name meanwhile.
    if (!sameItem(now, copied)) {
        if (now)
            stay(path, kChangedAfterCopy);
        return;
    }
    if (removeEmptied(folder, name, inner.get(), path))
        m_lost = true;
}

void FolderLetGo::stay(const QByteArray& path, const QString& reason)
{
    m_stayed.append({QFile::decodeName(path), reason});
}

}  // namespace korv::services
