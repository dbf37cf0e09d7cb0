#pragma once

#include "platform/paths/HeldFolder.h"
#include "services/BatchRun.h"
#include "services/FileSystemOps.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace korv::services {

// Puts the files of a run that copies, moves or links them (the sorter, the renaming copies)
// into one destination folder, held by its handle from the question about files in the way to
// the last file: a copy or a link is made under a hidden name in the held folder and renamed onto
// its claimed name only when nothing lies there; a moved file is renamed straight onto its claimed
// name (across file systems: copied, the copy placed, and only then the source removed, only
// while it is still the very file copied), so it never lies under a hidden name. A name found
// taken at that moment stays as it is, and the item takes the next free name (at most as many
// tries as a batch output gets). With "Replace", only the very file that was in the way when the
// person was asked is replaced, and only unchanged (AtomicFile::renameOver); a file that swap
// brought out is never removed. The folder moved away or swapped for a link meanwhile leads
// nothing elsewhere: the files go on into the held folder wherever it now is.
class FolderPlacement {
public:
    enum class Kind { Copy, Move, Link };

    struct Result {
        enum class Outcome {
            Placed,
            ReplacesPhoto,  // every free name is the file of a photo of the run
            NotPlaced,      // nothing was placed; failure says why where the system said
        };
        Outcome outcome = Outcome::NotPlaced;
        // The output as spelled from the destination text.
        QString target;
        QString failure;
        // It went under a new name because its own was taken by an item that was not the run's.
        bool renamed = false;
        // It replaced the file that was in the way there.
        bool replaced = false;
        // The held folder was removed during the run; failure says so, and whether the item went
        // in before.
        bool folderRemoved = false;
        // A "Replace" swap could not be undone; failure says where the file that was at the name
        // is kept.
        bool keptAside = false;
        // A moved photo changed after its copy was checked (a newer version, an append, a folder
        // at its name): its copy is placed at target, the source stays, and failure says so.
        bool copiedNotMoved = false;
        // A moved photo's copy was written at target, then went missing before the photo could be
        // let go: the photo stays, and failure says so.
        bool copyMissing = false;
        // It went under a new name because the file system cannot swap the file it was to replace.
        bool cannotSwap = false;
    };

    // destination: the folder text as the person gave it. The run's guard is handed to each step.
    explicit FolderPlacement(const QString& destination);

    // The guard's files in the way of the outputs, each noted by its identity with the guard:
    // when it is told to replace, only these may be replaced. The folder is held from here when it exists.
    QStringList filesInTheWay(BatchRun& guard, const QList<std::pair<QString, QString>>& outputs);
    // True when the output's name in the held folder (or, before it is held, at its path) is the
    // source itself, its entry or the file a source link points to.
    bool liesThereAlready(const QString& source, const QString& output) const;
    // Places the source's copy, the source itself or a link holding the source path under the
    // first free name of base + extension ("_2", "_3", ... as the guard claims them), and
    // confirms it with the guard. The folder is made (with its missing parents) and held at the
    // first file when it was not held before.
    Result place(BatchRun& guard, Kind kind, const QString& source, const QString& base, const QString& extension);
    // A sentence for the answer when the held folder is no longer at its path: where the files
    // are now, or that the folder was removed; empty otherwise.
    QString movedNote() const;

private:
    bool hold(BatchRun& guard, bool make, QString* reason);
    std::optional<QByteArray> nameOf(const QString& output) const;
    // A link, or a copy (for a move across file systems, of a source that may be let go, checked
    // whole), under a hidden name in the held folder.
    // *copied: the source of a move as its copy began.
    std::optional<QByteArray> stage(Kind kind, const QString& source, QString& failure,
                                    std::optional<ItemState>* copied) const;
    // The held folder as spelled where it now is.
    QString heldFolderText() const;

    QString m_destination;
    korv::platform::HeldFolder m_held;
};

}  // namespace korv::services
