/*
 * Hands an edit back to the photo library. find compares the photo's canonical path with each
 * library asset's path and keeps the library and the matching asset's identifier. import relies on
 * both: it collects the regular albums that hold that asset, then creates the new asset from the
 * edit file and adds it to those albums in one change.
 */
#include "photos-extension/host/LibraryHandback.h"

#include "platform/photos/PhotoLibrary.h"
#include "services/cPhotosLink.h"

#include <QFileInfo>

namespace korv::host {

using platform::PhotoAlbum;
using platform::PhotoLibrary;

std::optional<LibraryHandback> LibraryHandback::find(const QString& photoPath)
{
    // With no library folder, the photo cannot be the library's, and the library is not opened.
    if (!QFileInfo(cPhotosLink::libraryFolder()).isDir())
        return std::nullopt;
    // canonicalFilePath follows links and is empty for a missing file. Both sides are compared
    // canonically, so a link to a library file matches it.
    const QString file = QFileInfo(photoPath).canonicalFilePath();
    if (file.isEmpty())
        return std::nullopt;
    cPhotosLink link;
    LibraryHandback handback;
    handback.m_library = link.library();
    for (const platform::PhotoAsset& asset : handback.m_library->assets()) {
        if (!asset.filePath.isEmpty() && QFileInfo(asset.filePath).canonicalFilePath() == file) {
            handback.m_original = asset.localIdentifier;
            return handback;
        }
    }
    return std::nullopt;
}

void LibraryHandback::import(const QString& editFile, std::function<void(bool, const QString&)> completion) const
{
    // The albums are read before the change, from the library as it is now.
    QStringList albums;
    for (const PhotoAlbum& album : m_library->albums(PhotoAlbum::Subtype::Regular))
        if (m_library->members(album.localIdentifier).contains(m_original))
            albums << album.localIdentifier;
    m_library->performChanges(
        [editFile, albums](platform::PhotoChangeRequests& requests) {
            // The new asset's identifier is used within the same change to add it to each album.
            const QString edit = requests.createAssetFromFile(editFile);
            for (const QString& album : albums)
                requests.addAssets(album, {edit});
        },
        std::move(completion));
}

}  // namespace korv::host
