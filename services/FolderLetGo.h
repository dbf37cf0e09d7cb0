#pragma once

#include "platform/paths/FileDescriptor.h"
#include "services/FileSystemOps.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace korv::services {

// Lets go of a folder whose copy is in place item by item, as a move lets go of its source: each
// file or link only while it is still the very item copied and its copy still lies in the copy,
// the very item written there (letGoOfMovedIn()), each folder only
// while it is the folder copied and once it is empty, the folder itself last. Every item is
// reached through the handles of the folders held from the folder's own down, never by a path; no
// link is followed and nothing is removed recursively, so whatever cannot go, and whatever was not
// in the copy, stays where it is.
class FolderLetGo {
public:
    // An item left in the folder: its path below the folder (empty for the folder itself) and why.
    struct Stayed {
        QString path;
        QString reason;
    };

    // Holds the folder at path, a link there refused; holds nothing when it cannot.
    explicit FolderLetGo(const QString& path);

    // The folder is held and is the item the state describes (its device and inode).
    bool holds(const std::optional<ItemState>& state) const;
    // Lets go of what a copy of the folder took (copyToTemporaryIn()), which now lies at copyName
    // in copyFolder: where an item's times cannot tell a change, what it holds is compared with
    // its copy there.
    void letGo(const CopiedItems& copied, int copyFolder, const QByteArray& copyName);

    // Something left the folder: its copy is all that holds that now.
    bool lostAnything() const { return m_lost; }
    // The folder itself went, with everything in it.
    bool gone() const { return m_gone; }
    // What stays, folder by folder, in the order a person reads the names (NameOrder).
    const QList<Stayed>& stayed() const { return m_stayed; }

private:
    void letGoIn(int folder, int copyFolder, const QByteArray& below, const CopiedItems& copied);
    void letGoOfFolderIn(int folder, int copyFolder, const QByteArray& name, const QByteArray& path,
                         const ItemState& copied, const CopiedItems& items);
    // Removes the emptied folder held at `held`, at the name in the folder; true also where another
    // program took it just before. What stays is noted under path, with why.
    bool removeEmptied(int folder, const QByteArray& name, int held, const QByteArray& path);
    void stay(const QByteArray& path, const QString& reason);

    korv::platform::FileDescriptor m_parent;
    QByteArray m_name;
    korv::platform::FileDescriptor m_folder;
    bool m_lost = false;
    bool m_gone = false;
    QList<Stayed> m_stayed;
};

}  // namespace korv::services
