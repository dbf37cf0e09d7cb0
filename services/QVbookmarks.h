#pragma once

#include <QByteArray>
#include <QUrl>

// Folder references: opaque bytes that remember a folder (or file) the user chose, to be
// stored in the settings or, as Base64 text, in presets. A reference holds the item's canonical
// path and its identity (device, inode, birth time and inode generation where the file system
// keeps them), so it resolves only to that same item: a folder that was deleted, or deleted
// and made again under the same path, resolves to nothing, as do bytes that are no reference.
class QVbookmarks {
public:
    // Empty when the URL is not a local file that exists.
    QByteArray bookmarkForURL(const QUrl& url) const;
    // A file URL of the item; empty when the item is gone or replaced, or the bytes are foreign.
    QUrl urlForBookmark(const QByteArray& bookmark) const;
};
