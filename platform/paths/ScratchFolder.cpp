#include "platform/paths/ScratchFolder.h"

#include "platform/paths/AppFolders.h"
#include "platform/paths/FileDescriptor.h"
#include "platform/paths/FolderEntries.h"
#include "platform/paths/ItemRemoval.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korv::platform {
namespace {

// Names tried before a folder gives up: each try fails only where another folder has the name or,
// for the program's own folder, another program's clean-up took it in the instant before it was
// held.
constexpr int kTries = 100;

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

int openScratchFolder()
{
    // O_NOFOLLOW: a link put there never leads the program into a folder of someone else's.
    return ::open(QFile::encodeName(AppFolders::scratchFolder()).constData(),
                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

QByteArray randomName(const QString& prefix)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = QFile::encodeName(prefix);
    for (int i = 0; i < 6; ++i)
        name += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))];
    return name;
}

// The program's own folder in the scratch folder, held while any staging folder in it is in use:
// one lock and two handles, however many there are.
class OwnFolder {
public:
    static OwnFolder& instance()
    {
        static OwnFolder own;
        return own;
    }

    // A new folder in it, in use; false with the system's words in error.
    bool make(const QString& prefix, QByteArray* name, struct stat* made, QString* path, QString* error)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (m_folder < 0 && !hold(error))
            return false;
        int failure = EEXIST;
        for (int tried = 0; tried < kTries; ++tried) {
            *name = randomName(prefix);
            if (::mkdirat(m_folder, name->constData(), 0700) == 0
                && ::fstatat(m_folder, name->constData(), made, AT_SYMLINK_NOFOLLOW) == 0) {
                *path = m_path + QLatin1Char('/') + QFile::decodeName(*name);
                ++m_inUse;
                return true;
            }
            failure = errno;
            if (failure != EEXIST)
                break;
        }
        *error = systemText(failure);
        release();
        return false;
    }
    // The folder of the name, if it is still the one made, goes with everything in it.
    void remove(const QByteArray& name, dev_t device, ino_t inode)
    {
        // The folder stays held while this one is in use: other staging folders come and go
        // meanwhile.
        int own = -1;
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            own = m_folder;
        }
        const FileDescriptor folder(::openat(own, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat info { };
        if (folder.isOpen() && ::fstat(folder.get(), &info) == 0 && info.st_dev == device && info.st_ino == inode)
            removeHeldItemIn(own, name, folder.get());
        leave();
    }
    void leave()
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        --m_inUse;
        release();
    }

private:
    // Makes the folder and holds it, under a new name each time: one let go of may be taken by
    // another program's clean-up at any moment.
    bool hold(QString* error)
    {
        if (!AppFolders::createScratchFolder()) {
            *error = QStringLiteral("the folder %1 cannot be made").arg(AppFolders::scratchFolder());
            return false;
        }
        FileDescriptor scratch(openScratchFolder());
        if (!scratch.isOpen()) {
            *error = systemText(errno);
            return false;
        }
        int failure = EEXIST;
        for (int tried = 0; tried < kTries; ++tried) {
            const QByteArray name = randomName(QStringLiteral("work-"));
            if (::mkdirat(scratch.get(), name.constData(), 0700) != 0) {
                failure = errno;
                if (failure == EEXIST)
                    continue;
                break;
            }
            FileDescriptor made(
                ::openat(scratch.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!made.isOpen()) {
                failure = errno;
                // Gone already: another program's clean-up took it.
                if (failure == ENOENT)
                    continue;
                ::unlinkat(scratch.get(), name.constData(), AT_REMOVEDIR);
                break;
            }
            // Shared, as a network file system locks a folder's handle only so; it keeps every
            // clean-up's exclusive try out all the same. Where the file system takes no lock at
            // all, no clean-up can take the folder either.
            if (::flock(made.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
                continue;
            struct stat held { };
            if (::fstat(made.get(), &held) != 0 || !stillLeadsTo(scratch.get(), name, held))
                continue;
            m_scratch = scratch.release();
            m_folder = made.release();
            m_name = name;
            m_path = AppFolders::scratchFolder() + QLatin1Char('/') + QFile::decodeName(name);
            return true;
        }
        *error = systemText(failure);
        return false;
    }
    // Lets go of the folder once nothing in it is in use; an empty one goes, one with what a piece
    // of work left stays for the next clean-up.
    void release()
    {
        if (m_inUse > 0 || m_folder < 0)
            return;
        struct stat held { };
        if (::fstat(m_folder, &held) == 0 && stillLeadsTo(m_scratch, m_name, held))
            ::unlinkat(m_scratch, m_name.constData(), AT_REMOVEDIR);
        ::close(m_folder);
        ::close(m_scratch);
        m_folder = -1;
        m_scratch = -1;
    }

    std::mutex m_lock;
    int m_scratch = -1;
    int m_folder = -1;
    int m_inUse = 0;
    QByteArray m_name;
    QString m_path;
};

// Removes the item at the name unless another process holds it. A file or folder is held by
// whoever stages in it; a link or other special item nobody writes goes as it is, never followed.
bool removeIfUnheld(int folder, const QByteArray& name)
{
    const FileDescriptor found(::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat info { };
    if (!found.isOpen() || ::fstat(found.get(), &info) != 0)
        return false;
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return removeHeldItemIn(folder, name, found.get());
    // A handle that can take a lock, on the very item looked at.
    const FileDescriptor item(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened { };
    if (!item.isOpen() || ::fstat(item.get(), &opened) != 0 || opened.st_dev != info.st_dev
        || opened.st_ino != info.st_ino)
        return false;
    // The lock taken here keeps every other clean-up out, and a program making its folder there
    // finds it taken and makes another.
    if (::flock(item.get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    return removeHeldItemIn(folder, name, item.get());
}

}  // namespace

StagingFolder::StagingFolder(const QString& prefix)
{
    struct stat made { };
    m_inUse = OwnFolder::instance().make(prefix, &m_name, &made, &m_path, &m_error);
    m_device = made.st_dev;
    m_inode = made.st_ino;
}

StagingFolder::~StagingFolder()
{
    remove();
}

void StagingFolder::remove()
{
    if (m_inUse)
        OwnFolder::instance().remove(m_name, m_device, m_inode);
    m_inUse = false;
}

void StagingFolder::leave()
{
    if (m_inUse)
        OwnFolder::instance().leave();
    m_inUse = false;
}

int removeUnheldScratchItems()
{
    const FileDescriptor scratch(openScratchFolder());
    if (!scratch.isOpen())
        return 0;
    const std::optional<std::vector<QByteArray>> names = entriesIn(scratch.get());
    if (!names)
        return 0;
    int removed = 0;
    for (const QByteArray& name : *names)
        if (!name.startsWith('.') && removeIfUnheld(scratch.get(), name))
            ++removed;
    return removed;
}

}  // namespace korv::platform
