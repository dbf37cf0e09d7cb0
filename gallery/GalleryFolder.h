#pragma once

#include <QString>
#include <QStringList>

namespace korv::gallery {

// Why the gallery may not make its sub-folders (names ending in "/") in the folder F (ending in
// "/"): a link, a file or anything else than a folder at one of the names ("<F><name>: it is a
// link, not a folder"); the empty text when each is a folder or missing. Makes nothing.
QString subFoldersRefusal(const QString& folder, const QStringList& names);

// Makes the gallery's sub-folders (names ending in "/") in the gallery folder F (ending in "/"),
// which must exist. F is opened as given: a folder that is itself a link to a folder is where
// the person pointed. Each sub-folder is made and entered by handle from F without following a
// link (O_NOFOLLOW), so the gallery never writes outside F. Before any is made, every name is
// looked at as subFoldersRefusal() does, and any refusal refuses them all. Answers why, else
// the empty text.
QString makeSubFolders(const QString& folder, const QStringList& names);

// The first folder "<F>_2/", "<F>_3/", ... beside F (a path ending in "/") where nothing stands,
// made empty; the empty text when none can be made.
QString makeFolderBeside(const QString& folder);

}  // namespace korv::gallery
