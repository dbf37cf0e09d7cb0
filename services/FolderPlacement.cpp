#include "services/FolderPlacement.h"

#include "platform/paths/HeldOutputs.h"
#include "platform/paths/LeftoverTemporaries.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

using korv::platform::HeldFolder;
using korv::platform::HeldOutputs;

namespace korv::services {
namespace {

bool sameIdentity(const std::optional<ItemState>& a, const std::optional<ItemState>& b)
{
    return a && b && a->device == b->device && a->inode == b->inode;
}

FileStamp stampOf(const std::optional<ItemState>& state)
{
    return state ? FileStamp{true, state->device, state->inode, state->modified} : FileStamp();
}

// The source as a link is followed, where it leads.
std::optional<ItemState> followedState(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return ItemState{quint64(st.st_dev), quint64(st.st_ino), quint32(st.st_mode), qint64(st.st_size), 0};
}

}  // namespace

FolderPlacement::FolderPlacement(const QString& destination)
    : m_destination(BatchRun::folderText(destination))
{
}

bool FolderPlacement::hold(BatchRun& guard, bool make, QString* reason)
{
    if (m_held.isOpen())
        return true;
    if (m_destination.isEmpty() || QDir::isRelativePath(m_destination))
        return false;
    if (make)
        QDir().mkpath(m_destination);
    // A destination that is itself a link to a folder is where the person pointed.
    HeldFolder held(m_destination, HeldFolder::LastName::Follow, reason);
    if (!held.isOpen())
        return false;
    m_held = held;
    guard.holdDestination(m_held);
    // What a run killed earlier left under a temporary name goes before anything is placed.
    korv::platform::removeLeftoverTemporariesIn(m_held.fd());
    return true;
}

QStringList FolderPlacement::filesInTheWay(BatchRun& guard, const QList<std::pair<QString, QString>>& outputs)
{
    hold(guard, false, nullptr);
    const QStringList found = guard.filesInTheWay(outputs);
    guard.allowReplacing(found);
    return found;
}

std::optional<QByteArray> FolderPlacement::nameOf(const QString& output) const
{
    const QString folder = BatchRun::folderText(m_held.path());
    const QString name = output.mid(folder.size());
    if (!m_held.isOpen() || !output.startsWith(folder) || name.isEmpty() || name.contains(QLatin1Char('/')))
        return std::nullopt;
    return QFile::encodeName(name);
}

bool FolderPlacement::liesThereAlready(const QString& source, const QString& output) const
{
    if (!m_held.isOpen())
        return isSameItem(source, output);
    const std::optional<QByteArray> name = nameOf(output);
    const std::optional<ItemState> there = name ? itemStateIn(m_held.fd(), *name) : std::nullopt;
    if (!there)
        return false;
    return sameIdentity(there, itemState(source)) || sameIdentity(there, followedState(source));
}

QString FolderPlacement::heldFolderText() const
{
    const QString now = m_held.currentPath();
    return now.isEmpty() ? m_destination : BatchRun::folderText(now);
}

std::optional<QByteArray> FolderPlacement::stage(Kind kind, const QString& source, QString& failure,
                                                 std::optional<ItemState>* copied) const
{
    const int folder = m_held.fd();
    if (kind == Kind::Link) {
        const std::optional<QByteArray> staged = linkToTemporaryIn(folder, source);
        if (!staged)
            failure = errnoText(errno);
        return staged;
    }
    // A move across file systems copies, and the source goes once the copy is placed: a source
    // that cannot be let go would leave two files and a move that did not happen.
    if (kind == Kind::Move && !mayLetGo(parentFolder(source))) {
        failure = errnoText(EACCES);
        return std::nullopt;
    }
    const std::optional<ItemState> before = itemState(source);
    *copied = before;
    const std::optional<QByteArray> staged = copyToTemporaryIn(folder, source);
    if (!staged) {
        failure = errnoText(errno);
        return std::nullopt;
    }
    if (kind == Kind::Move && !isCompleteCopy(before, itemState(source), itemStateIn(folder, *staged))) {
        removeIn(folder, *staged);
        failure = QStringLiteral("it changed while it was copied");
        return std::nullopt;
    }
    return staged;
}

FolderPlacement::Result FolderPlacement::place(BatchRun& guard, Kind kind, const QString& source, const QString& base,
                                               const QString& extension)
{
    Result result;
    QString reason;
    if (!hold(guard, true, &reason)) {
        result.failure = reason;
        return result;
    }
    result.target = guard.claimOutput(base, extension);
    if (result.target.isEmpty()) {
        result.outcome = Result::Outcome::ReplacesPhoto;
        return result;
    }
    const int folder = m_held.fd();
    // A move on one file system renames the source itself straight onto its name, never under
    // any other: killed at any moment, the photo lies at its old name or its new one.
    bool direct = kind == Kind::Move;
    std::optional<QByteArray> staged;
    // The source of a move across file systems as its copy began: it goes only while unchanged.
    std::optional<ItemState> copied;
    if (!direct)
        staged = stage(kind, source, result.failure, &copied);
    std::optional<ItemState> made = staged ? itemStateIn(folder, *staged) : std::nullopt;
    std::optional<QByteArray> name = nameOf(result.target);
    FileStamp before;
    bool placed = false;
    // A same-disk move that left its source: a newer version saved there while it was linked.
    bool keptSource = false;
    int tries = 0;
    for (; (direct || staged) && name && tries < HeldOutputs::kMostNames; ++tries) {
        before = stampOf(itemStateIn(folder, *name));
        const std::optional<korv::platform::FileIdentity> replaceable =
            guard.existingFiles() == BatchRun::ExistingFiles::Replace ? guard.replaceable(result.target) : std::nullopt;
        korv::platform::AtomicFile::Swap swap;
        if (direct)
            placed = moveInto(folder, source, *name, replaceable, &swap, &keptSource);
        else if (replaceable)
            placed = placeOverIn(folder, *staged, *name, *replaceable, &swap);
        else
            placed = placeNewIn(folder, *staged, *name);
        const int error = errno;
        result.replaced = swap.replaced;
        result.cannotSwap = result.cannotSwap || swap.cannotSwap;
        if (swap.keptAside) {
            // What the swap brought out lies where the hidden copy was, or under a visible name:
            // nothing there is removed.
            result.keptAside = true;
            result.failure = korv::platform::AtomicFile::keptAsideText(
                *swap.keptAside, *name, heldFolderText(), direct ? parentFolder(source) : heldFolderText());
            staged.reset();
            break;
        }
        if (!placed && direct && error == EXDEV) {
            // Another file system: a copy is placed under this same name, then the source goes.
            direct = false;
            staged = stage(kind, source, result.failure, &copied);
            made = staged ? itemStateIn(folder, *staged) : std::nullopt;
            continue;
        }
        if (placed || error != EEXIST) {
            if (!placed)
                result.failure = errnoText(error);
            break;
        }
        // Something appeared at the name since it was claimed: it stays, the item takes the next.
        result.target = guard.claimInstead(result.target);
        if (result.target.isEmpty()) {
            result.outcome = Result::Outcome::ReplacesPhoto;
            break;
        }
        name = nameOf(result.target);
    }
    // A name taken again and again by another program ends the tries.
    if (tries == HeldOutputs::kMostNames)
        result.failure = errnoText(EEXIST);
    // A copy or a link made for an item not placed goes; a source not moved stays where it was.
    if (!placed && staged)
        removeIn(folder, *staged);
    if (result.target.isEmpty() || result.keptAside)
        return result;
    result.renamed = guard.isRenamed(result.target);
    guard.confirmOutput(m_held, result.target, before);
    // A move on one file system placed whatever lay at the source's name at that moment (a newer
    // version, a folder put there just before): that item was moved.
    const std::optional<ItemState> now = placed && name ? itemStateIn(folder, *name) : std::nullopt;
    const bool there = direct ? now.has_value() : sameIdentity(now, made);
    // The system's words for a folder that is gone name no cause a person sees.
    if (!there && m_held.currentPath().isEmpty()) {
        result.folderRemoved = true;
        result.failure = placed ? QStringLiteral("it went into %1, which was then removed").arg(m_destination)
                                : QStringLiteral("the folder %1 was removed").arg(m_destination);
    }
    if (!there)
        return result;
    // A folder is never let go: it was copied.
    if (kind == Kind::Move && !direct && copied && S_ISDIR(copied->mode)) {
        result.copiedNotMoved = true;
        result.failure = folderCopiedNotMovedText(heldFolderText() + QFile::decodeName(*name), filesIn(folder, *name));
        return result;
    }
    if (kind == Kind::Move && (keptSource || !direct)) {
        const LetGo letGo = keptSource      ? LetGo::Changed
                            : copied && made ? letGoOfMoved(source, *copied, folder, *name, *made)
                                             : LetGo::Changed;
        if (letGo == LetGo::CopyMissing) {
            result.copyMissing = true;
            result.failure = copyMissingText(heldFolderText() + QFile::decodeName(*name));
            return result;
        }
        if (letGo == LetGo::Changed) {
            result.copiedNotMoved = true;
            result.failure = changedWhileMovedText(heldFolderText() + QFile::decodeName(*name));
            return result;
        }
        if (letGo == LetGo::Failed) {
            result.failure =
                QStringLiteral("it was copied, but could not be taken out of its folder: %1").arg(errnoText(errno));
            return result;
        }
    }
    result.outcome = Result::Outcome::Placed;
    return result;
}

QString FolderPlacement::movedNote() const
{
    if (!m_held.isOpen() || m_held.isStillAtPath())
        return {};
    const QString now = m_held.currentPath();
    if (now.isEmpty())
        return QStringLiteral("The folder %1 was removed during the run.").arg(m_destination);
    return QStringLiteral("The folder %1 was moved to %2 during the run; the files are there.")
        .arg(m_destination, BatchRun::folderText(now));
}

}  // namespace korv::services
