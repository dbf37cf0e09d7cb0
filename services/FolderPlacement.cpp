#include "services/FolderPlacement.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

using korv::platform::HeldFolder;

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

std::optional<QByteArray> FolderPlacement::stage(Kind kind, const QString& source, bool& sourceMoved,
                                                 QString& failure) const
{
    const int folder = m_held.fd();
    std::optional<QByteArray> staged;
    if (kind == Kind::Copy)
        staged = copyToTemporaryIn(folder, source);
    else if (kind == Kind::Link)
        staged = linkToTemporaryIn(folder, source);
    else {
        const std::optional<ItemState> before = itemState(source);
        staged = moveToTemporaryIn(folder, source);
        sourceMoved = staged.has_value();
        // Across file systems the item is copied, and the source goes once the copy is placed:
        // a source that cannot be let go would leave two files and a move that did not happen.
        if (!staged && errno == EXDEV && mayLetGo(parentFolder(source))) {
            staged = copyToTemporaryIn(folder, source);
            if (staged && !isCompleteCopy(before, itemState(source), itemStateIn(folder, *staged))) {
                removeIn(folder, *staged);
                failure = QStringLiteral("it changed while it was copied");
                return std::nullopt;
            }
        }
    }
    if (!staged)
        failure = errnoText(errno);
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
    bool sourceMoved = false;
    const std::optional<QByteArray> staged = stage(kind, source, sourceMoved, result.failure);
    const std::optional<ItemState> made = staged ? itemStateIn(folder, *staged) : std::nullopt;
    std::optional<QByteArray> name = nameOf(result.target);
    FileStamp before = stampOf(name ? itemStateIn(folder, *name) : std::nullopt);
    bool placed = false;
    while (staged && name) {
        before = stampOf(itemStateIn(folder, *name));
        const std::optional<korv::platform::FileIdentity> replaceable =
            guard.existingFiles() == BatchRun::ExistingFiles::Replace ? guard.replaceable(result.target) : std::nullopt;
        if (replaceable) {
            placed = placeOverIn(folder, *staged, *name, *replaceable);
            result.replaced = placed && before.exists && before.inode == replaceable->inode
                           && before.device == replaceable->device;
        } else {
            placed = placeNewIn(folder, *staged, *name);
        }
        if (placed || errno != EEXIST) {
            if (!placed)
                result.failure = errnoText(errno);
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
    if (!placed && staged) {
        // The source goes back where it was; a copy or a link made for it goes.
        if (sourceMoved && ::renameat2(folder, staged->constData(), AT_FDCWD, QFile::encodeName(source).constData(),
                                       RENAME_NOREPLACE)
                               != 0)
            result.failure = QStringLiteral("%1; the file is left in %2 as %3")
                                 .arg(result.failure, BatchRun::folderText(m_held.currentPath()),
                                      QString::fromLocal8Bit(*staged));
        else if (!sourceMoved)
            removeIn(folder, *staged);
    }
    if (result.target.isEmpty())
        return result;
    result.renamed = guard.isRenamed(result.target);
    guard.confirmOutput(m_held, result.target, before);
    if (!placed || !name || !sameIdentity(itemStateIn(folder, *name), made))
        return result;
    if (kind == Kind::Move && !sourceMoved && !removeItem(source)) {
        result.failure = QStringLiteral("it was copied, but could not be taken out of its folder: %1").arg(errnoText(errno));
        return result;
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
