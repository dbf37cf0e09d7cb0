#pragma once

#include "platform/paths/HeldFolder.h"
#include "services/BatchRun.h"

#include <QString>
#include <QStringList>

namespace korv::gallery {

// Spelling: F is a held folder's path followed by "/", the way every path of the gallery is
// spelled; only the part below F is ever used, reached from F's handle.

// Why the gallery may not make its sub-folders (names ending in "/") in the held folder F: a
// link, a file or anything else than a folder at one of the names ("<F><name>: it is a link, not
// a folder"); the empty text when each is a folder or missing. Makes nothing.
QString subFoldersRefusal(const korv::platform::HeldFolder& folder, const QStringList& names);

// Makes the gallery's sub-folders (names ending in "/") in the held gallery folder F. Each
// sub-folder is made and entered from F's handle without following a link (O_NOFOLLOW), so the
// gallery never writes outside F. Before any is made, every name is looked at as
// subFoldersRefusal() does, and any refusal refuses them all. Answers why, else the empty text;
// the names of the sub-folders it made, not there before, go to `made` when given.
QString makeSubFolders(const korv::platform::HeldFolder& folder, const QStringList& names,
                       QStringList* made = nullptr);

// The files of a gallery that the held folder F holds as it is now, looked at from its handle,
// no link followed and no hidden name: the ".html" files directly in F, then the files of each
// sub-folder named (ending in "/") as "<name><file>" ("QVcss/qvGScss.css"). Regular files only.
QStringList galleryFilesIn(const korv::platform::HeldFolder& folder, const QStringList& subFolders);

// The first count bytes (fewer for a shorter file) of the regular file `name` directly in the
// held folder F, opened from F's handle without following a link and never waited on (a fifo
// gives nothing); empty for anything else.
QByteArray headOfFileIn(const korv::platform::HeldFolder& folder, const QString& name, qsizetype count);

// The first path "<F>_2/", "<F>_3/", ... beside the folder F (a path ending in "/") where nothing
// stands, a dangling link included; makes nothing. Empty when there is none.
QString freeFolderBeside(const QString& folder);

// Makes the folder at path (ending in "/") and holds it, its last name never followed: a folder
// the run makes for itself. Holds nothing when the name was taken meanwhile or the folder cannot
// be made, and reason then says why.
korv::platform::HeldFolder makeOwnFolder(const QString& path, QString* reason);

// Why the held folder F cannot hold the pages of a gallery named pageName: the longest page file
// name of pageCount pages (the last page's, "<pageName><pageCount>.html") takes more bytes than
// F's file system allows for a name (HeldFolder::longestName()). The empty text when it fits or
// the file system sets no limit. Looks at nothing but the folder's file system.
QString pageNamesRefusal(const korv::platform::HeldFolder& folder, const QString& pageName, int pageCount);

// What stands at path below the held folder, reached from its handle without following a link:
// a regular file's stamp; nothing for anything else, or where the path cannot be reached.
korv::services::FileStamp stampBelow(const korv::platform::HeldFolder& folder, const QString& path);

}  // namespace korv::gallery
