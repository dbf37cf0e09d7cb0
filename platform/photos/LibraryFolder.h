#pragma once

#include "platform/paths/HeldFolder.h"
#include "platform/photos/PhotoStore.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace korv::platform {

// The files of a folder-backed library: the photos under "originals/<photo identifier>/" and
// the album folders of links under "Albums/". Names from outside (file names, album titles) are
// made safe before they become names here; nothing is ever written through a link.
class LibraryFolder {
public:
    explicit LibraryFolder(const QString& root);

    QString root() const { return m_root; }
    QString indexPath() const;
    QString originalPath(const QString& assetId, const QString& fileName) const;

    // Makes the library's folder with its missing parents and holds it (as given: a library
    // folder that is itself a link, or lies below one, is where the person put it); nothing held,
    // with the reason, when it cannot be. Every folder below it ("originals", each photo's folder,
    // "Albums", the album folders) is made and entered from this handle without following a
    // link, so an item swapped in at one of their names stops the step instead of leading it out.
    HeldFolder hold(QString* error) const;
    // Writes the bytes as a new file in a new folder of the photo's own; the name they were
    // stored under, or nothing with the reason ("originals" or the photo's folder a link or no
    // folder refuses the change, and says so).
    std::optional<QString> storeOriginal(const HeldFolder& library, const QString& assetId, const ImportedBytes& photo,
                                         QString* error) const;
    // Removes a photo stored by this change again, with its folder.
    void removeOriginal(const HeldFolder& library, const QString& assetId, const QString& fileName) const;

    // The folder name an album of the title gets: the title made safe ("Untitled album" when
    // it cannot be), then numbered " 2", " 3", ... while the name is taken in the index or by
    // anything under "Albums".
    QString albumFolderName(const HeldFolder& library, const QString& title,
                            const std::function<bool(const QString&)>& takenInIndex) const;
    // Why a change that touches these album folders is refused: "Albums" or an album's folder
    // is a link or some other item than a folder, which would lead the change out of the
    // library. Nothing when each is a real folder or missing.
    std::optional<QString> albumsRefusal(const HeldFolder& library, const QStringList& folders) const;
    // Makes the album's folder; a folder that cannot be made is logged, and why is answered.
    std::optional<QString> makeAlbumFolder(const HeldFolder& library, const QString& folder) const;
    // A relative symbolic link in the album's folder to the photo, under its file name, numbered
    // when the name is taken; a link that cannot be made is logged, and why is answered.
    std::optional<QString> linkMember(const HeldFolder& library, const QString& folder, const QString& assetId,
                                      const QString& fileName) const;

private:
    QString m_root;
};

}  // namespace korv::platform
