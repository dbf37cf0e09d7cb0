#include "OddDisks.h"

#include "Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace korv::test {
namespace {

// A tool's own words on why it failed, for a test's skip reason.
QString failureOf(const QString& what, const ToolResult& result)
{
    // The exit code and the tool's error output are collapsed onto one line.
    return QStringLiteral("%1 failed (%2): %3")
        .arg(what, QString::number(result.exitCode), QString::fromLocal8Bit(result.err).simplified());
}

// Builds a cache key from a statx-style folder and name by reading the /proc link of the folder
// descriptor or of the working folder. For example, folder fd 7 linked to /tmp/x and the name
// "a.jpg" give "/tmp/x/a.jpg". An absolute name is taken as it is, and with AT_EMPTY_PATH and an
// empty name the key is the folder's own path.
QByteArray pathOf(int folder, const char* name, int flags)
{
    if (name[0] == '/')
        return name;
    const QByteArray link = folder == AT_FDCWD ? QByteArray("/proc/self/cwd")
                                               : "/proc/self/fd/" + QByteArray::number(folder);
    const QByteArray at = QFile::encodeName(QFile::symLinkTarget(QFile::decodeName(link)));
    return (flags & AT_EMPTY_PATH) && name[0] == '\0' ? at : at + '/' + name;
}

}  // namespace

FuseView::FuseView(const QString& backing)
{
    if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty()) {
        m_why = QStringLiteral("bindfs is not installed");
        return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        m_why = QStringLiteral("/dev/fuse cannot be opened");
        return;
    }
    // The view is mounted at the fresh temporary folder m_point.
    const ToolResult mounted = runTool(QStringLiteral("bindfs"), {backing, m_point.path()});
    m_mounted = mounted.exitCode == 0;
    if (!m_mounted)
        m_why = failureOf(QStringLiteral("bindfs"), mounted);
}

FuseView::~FuseView()
{
    if (m_mounted)
        // Lazily: a window of the test may still hold a file open in it.
        runTool(QStringLiteral("fusermount"), {QStringLiteral("-u"), QStringLiteral("-z"), m_point.path()});
}

QString mountExt4(const QString& folder, const QStringList& mkfsOptions)
{
    if (::geteuid() != 0 || ::access("/dev/loop-control", R_OK | W_OK) != 0)
        return QStringLiteral("loop devices cannot be mounted (root and /dev/loop-control are needed)");
    const QTemporaryDir images;
    const QString image = images.filePath(QStringLiteral("disk.img"));
    QFile file(image);
    // 16 << 20 is 16,777,216 bytes, the size of the disk.
    if (!images.isValid() || !file.open(QIODevice::WriteOnly) || !file.resize(16 << 20))
        return QStringLiteral("no room for the disk's image");
    file.close();
    // -F makes mkfs.ext4 format a plain file rather than a block device, and -q keeps it quiet.
    const ToolResult made = runTool(QStringLiteral("mkfs.ext4"),
                                    QStringList{QStringLiteral("-q"), QStringLiteral("-F")} + mkfsOptions + QStringList{image});
    if (made.exitCode != 0)
        return failureOf(QStringLiteral("mkfs.ext4"), made);
    const ToolResult mounted = runTool(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, folder});
    if (mounted.exitCode != 0)
        return failureOf(QStringLiteral("mount -o loop"), mounted);
    return {};
}

WholeSecondDisk::WholeSecondDisk()
{
    // -I 128 gives the disk 128-byte inodes.
    m_why = mountExt4(m_point.path(), {QStringLiteral("-I"), QStringLiteral("128")});
    m_mounted = m_why.isEmpty();
}

WholeSecondDisk::~WholeSecondDisk()
{
    if (m_mounted)
        runTool(QStringLiteral("umount"), {QStringLiteral("-l"), m_point.path()});
}

Looking staleLooks()
{
    // The cache is held through a shared_ptr, so every copy of the returned function shares one
    // cache.
    auto kept = std::make_shared<QHash<QByteArray, struct statx>>();
    return [kept](int folder, const char* name, int flags, struct statx* st) {
        const QByteArray path = pathOf(folder, name, flags);
        // A look with AT_STATX_FORCE_SYNC goes to the file system. Only the first successful
        // answer for a path is kept; a later fresh look does not replace it.
        if (!(flags & AT_STATX_FORCE_SYNC) && kept->contains(path)) {
            *st = kept->value(path);
            return 0;
        }
        // Basic stats are asked for whatever mask the caller would have used.
        const int rc = ::statx(folder, name, flags, STATX_BASIC_STATS, st);
        if (rc == 0 && !kept->contains(path))
            kept->insert(path, *st);
        return rc;
    };
}

Looking wholeSecondLooks()
{
    return [](int folder, const char* name, int flags, struct statx* st) {
        const int rc = ::statx(folder, name, flags, STATX_BASIC_STATS, st);
        if (rc != 0)
            return rc;
        // Rounds down to an even second: 1001 becomes 1000, and 1000 stays.
        st->stx_mtime.tv_sec -= st->stx_mtime.tv_sec % 2;
        st->stx_mtime.tv_nsec = 0;
        st->stx_ctime = st->stx_mtime;
        // Clearing the flag tells the caller that no birth time is known.
        st->stx_mask &= ~unsigned(STATX_BTIME);
        return rc;
    };
}

std::optional<QByteArray> changeLate(LateChange change, const QString& photo, bool* timesKept)
{
    QFile file(photo);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    file.close();
    const QByteArray native = QFile::encodeName(photo);
    // The new version is written in the same folder and renamed over the photo, so the path holds
    // the new bytes in one step.
    if (change == LateChange::SavedBeside) {
        bytes.prepend("newer version ");
        const QString saving = QFileInfo(photo).absolutePath() + QStringLiteral("/.saving");
        QFile newer(saving);
        if (!newer.open(QIODevice::WriteOnly) || newer.write(bytes) != bytes.size() || !newer.flush()
            || ::rename(QFile::encodeName(saving).constData(), native.constData()) != 0)
            return std::nullopt;
        return bytes;
    }
    const int fd = ::open(native.constData(), O_WRONLY | (change == LateChange::Appended ? O_APPEND : 0));
    if (fd < 0)
        return std::nullopt;
    struct stat before { };
    bool written = ::fstat(fd, &before) == 0;
    if (change == LateChange::Appended) {
        // 9 is the length of " and more".
        written = written && ::write(fd, " and more", 9) == 9;
        bytes += " and more";
    } else {
        // A 100-byte photo has bytes 50 to 65 flipped with 0x55. A 10-byte one has bytes 5 to 9
        // flipped, and an empty one is left unchanged.
        const qsizetype middle = bytes.size() / 2;
        const qsizetype length = std::min<qsizetype>(16, bytes.size() - middle);
        for (qsizetype i = middle; i < middle + length; ++i)
            bytes[i] = char(bytes[i] ^ 0x55);
        // UTIME_OMIT leaves the access time; the second entry puts back the modification time read
        // before the write.
        const struct timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
        written = written && ::pwrite(fd, bytes.constData() + middle, size_t(length), off_t(middle)) == length
                  && ::futimens(fd, times) == 0;
        struct stat after { };
        if (timesKept)
            *timesKept = ::fstat(fd, &after) == 0 && after.st_size == before.st_size
                         && after.st_mtim.tv_sec == before.st_mtim.tv_sec
                         && after.st_ctim.tv_sec == before.st_ctim.tv_sec;
    }
    // close is checked too, and either failure answers nothing.
    if (::close(fd) != 0 || !written)
        return std::nullopt;
    return bytes;
}

bool freshenAtANewSecond(const QString& photo)
{
    const time_t now = ::time(nullptr);
    // Polls each millisecond until the clock's second changes.
    while (::time(nullptr) == now)
        ::usleep(1000);
    // Null times set both the access and the modification time to now.
    return ::utimensat(AT_FDCWD, QFile::encodeName(photo).constData(), nullptr, 0) == 0;
}

}  // namespace korv::test
