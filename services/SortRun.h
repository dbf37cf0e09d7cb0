#pragma once

#include "services/BatchRun.h"
#include "services/FolderPlacement.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class cNSFileHandling;

namespace korv::services {

// The file sorter's work on the files that meet its criteria: each is copied, moved or
// symbolically linked into the destination folder under its own name, or moved to the Trash,
// through the program's file operations (cNSFileHandling), under the run guard (BatchRun):
//
// - every chosen file is a source of the run: no output replaces one, however it is named (a
//   link to it, a hard link of it), and that file fails instead;
// - a name the run has written already, or one held by a link, a folder or any other item that
//   is no regular file, is taken: the file gets "_2", "_3", ... before its extension, so two
//   chosen files of one name from different folders both arrive;
// - a regular file that lay in the destination before the run is kept, and the file gets the next
//   free name, unless the person chose to replace such files (setExistingFiles), asked once
//   before the first file is placed (filesInTheWay); a link made by Link replaces nothing else;
// - only the very file that was in the way when the person was asked is ever replaced: anything
//   that appears at a claimed name meanwhile is kept, and the file takes the next free name;
// - the destination is held by its handle from the question on (FolderPlacement): moved away or
//   swapped for a link, it still receives the files wherever it now is, and the answer says where;
// - a file that already lies in the destination under its name (the same file, by identity)
//   is left where it is;
// - a chosen symbolic link is moved as the link, while its copy is a copy of the file it
//   points to.
//
// A file that cannot be handled fails with its reason and a log line; the next one goes on.
class SortRun {
public:
    // The action pop-up's item indexes; any other index does nothing with the files.
    enum Action { Copy = 0, Move = 1, Link = 2, Trash = 3 };

    // files: every chosen file, in the panel's order. The destination is the folder text as
    // the panel holds it, with or without a final "/".
    SortRun(int action, const QString& destination, const QStringList& files, cNSFileHandling& fileHandling);

    // The regular files in the destination, not chosen files, that the files' copies, moves or
    // links would be placed over if such files were replaced, in the order of the files; empty
    // for the Trash. Places nothing.
    QStringList filesInTheWay(const QStringList& paths);
    // Keep both unless told otherwise; set before the first file is placed.
    void setExistingFiles(BatchRun::ExistingFiles choice) { m_guard.setExistingFiles(choice); }

    // Does the run's action with one file and notes what became of it.
    void act(const QString& path);
    // Notes a chosen file the run leaves alone, with its reason and a log line.
    void refuse(const QString& path, BatchRun::Reason reason) { m_guard.failed(path, reason); }

    int actedCount() const { return m_guard.writtenCount(); }
    int failedCount() const { return m_guard.failedCount(); }
    // Files that lay in the destination already and were left as they were.
    int leftInPlaceCount() const { return m_leftInPlace; }
    QStringList failureLines() const { return m_guard.failureLines(); }
    // What the run did, for people: "Copied 3 of 5 chosen files to /x/out/", "Moved 1 of 1
    // chosen file to the Trash" (", and 1 folder only in part: what stays in it is named below"
    // where a folder went in part), then a line for the files that lay in the destination already,
    // one for each file that went under a new name as its own was taken ("/a/p.jpg went in as
    // p_2.jpg, as p.jpg was taken."), one for each file replaced ("/a/p.jpg replaced /x/out/p.jpg."),
    // and where the destination went when it was moved during the run.
    QStringList summaryLines(int chosen) const;

private:
    // Where the file would go: the output base and extension for the guard, nothing when the
    // destination names no folder of its own.
    std::optional<std::pair<QString, QString>> outputOf(const QString& path) const;
    void placeInDestination(const QString& path);
    BatchRun::Reason whyNotPlaced(const QString& path) const;

    int m_action;
    QString m_folder;
    cNSFileHandling& m_files;
    BatchRun m_guard;
    FolderPlacement m_placement;
    int m_leftInPlace = 0;
    // Folders the Trash took only in part: counted apart from the files it took whole.
    int m_trashedInPart = 0;
    QStringList m_renamedLines;
    QStringList m_replacedLines;
};

}  // namespace korv::services
