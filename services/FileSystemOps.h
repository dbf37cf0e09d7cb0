#pragma once

// File-system steps shared by the file services. Every step that puts something at a path
// does so by a rename, so the path holds either its old item or the complete new one.

#include <QString>

#include <optional>

namespace korv::services {

// True when something (a dangling symbolic link included) lies at the path.
bool itemExists(const QString& path);
// True for a folder itself, not a symbolic link to one.
bool isRealDirectory(const QString& path);
// True when writing at destination would replace the source's own data: the destination is
// the source's directory entry or inode, or the file a source link points to.
bool isSameItem(const QString& source, const QString& destination);

// What a move across file systems compares before it lets the source go: the item's identity,
// kind, size and modification time (a link taken as itself).
struct ItemState {
    quint64 device = 0;
    quint64 inode = 0;
    quint32 mode = 0;
    qint64 size = 0;
    qint64 modified = 0;
    bool operator==(const ItemState&) const = default;
};
std::optional<ItemState> itemState(const QString& path);

// A copy of the item (file with its mode and times, symbolic link as a link, folder with its
// contents) under a new hidden name in the folder; nothing when the copy fails, and then no
// partial copy is left.
std::optional<QString> copyToTemporary(const QString& source, const QString& folder);
// A symbolic link holding target, under a new hidden name in the folder.
std::optional<QString> linkToTemporary(const QString& target, const QString& folder);

// Renames from onto to, replacing an item that is not a folder. On failure errno is set and
// both items are as they were.
bool placeOver(const QString& from, const QString& to);
// Renames from to to only when nothing lies at to.
bool placeNew(const QString& from, const QString& to);
// Removes the item; a folder goes with its contents, symbolic links are not followed.
bool removeItem(const QString& path);
// Writes the bytes to the path through a temporary file in its folder (AtomicFile::write): a
// regular file there is replaced, a symbolic link or other item at the path is never written
// through. A failure is logged with its reason.
bool writeFileAtomically(const QString& path, const QByteArray& bytes);

// A fresh hidden name in the folder (nothing lies there when it is made).
QString temporaryPathIn(const QString& folder);
QString parentFolder(const QString& path);
QString errnoText(int error);

}  // namespace korv::services
