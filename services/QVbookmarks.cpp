/*
 * Turns a local file URL into bytes that hold a fixed tag, the item's identity and its canonical
 * path, and turns such bytes back into a URL only while the item at that path still has the same
 * identity. identityOf gathers device, inode and birth time through statx and the inode generation
 * through an ioctl; a field the system does not report stays 0 on both sides, so it still compares
 * equal. bookmarkForURL writes and urlForBookmark reads the same fields in the same order with the
 * same stream version, so the two must change together.
 */
#include "services/QVbookmarks.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace {

constexpr char kMagic[] = "KORVREF1";
// sizeof counts the terminating null, so one is taken off and the null is never written or
// expected.
constexpr qsizetype kMagicSize = sizeof kMagic - 1;

struct Identity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 birthSeconds = 0;
    quint32 birthNanoseconds = 0;
    quint64 generation = 0;

    bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct statx stx {};
    if (::statx(AT_FDCWD, native.constData(), 0, STATX_INO | STATX_BTIME, &stx) != 0)
        return std::nullopt;
    Identity id;
    // Major in the high 32 bits, minor in the low ones: major 8, minor 1 gives 0x800000001.
    id.device = (quint64(stx.stx_dev_major) << 32) | stx.stx_dev_minor;
    id.inode = stx.stx_ino;
    // Without a reported birth time both birth fields stay 0.
    if (stx.stx_mask & STATX_BTIME) {
        id.birthSeconds = stx.stx_btime.tv_sec;
        id.birthNanoseconds = stx.stx_btime.tv_nsec;
    }
    // The inode generation tells a re-made item from the old one on file systems that reuse
    // inode numbers and keep no birth time.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // The generation is read only when the item opens and the ioctl succeeds; otherwise it stays
    // 0.
    if (fd >= 0) {
        long generation = 0;
        if (::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0)
            id.generation = quint64(generation);
        ::close(fd);
    }
    return id;
}

}  // namespace

QByteArray QVbookmarks::bookmarkForURL(const QUrl& url) const
{
    if (!url.isLocalFile())
        return {};
    // canonicalFilePath resolves links and is empty for an item that does not exist, which yields
    // empty bytes.
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (path.isEmpty())
        return {};
    const std::optional<Identity> id = identityOf(path);
    if (!id)
        return {};
    QByteArray bookmark;
    QDataStream out(&bookmark, QIODevice::WriteOnly);
    // A fixed stream version keeps the byte layout the same for writer and reader.
    out.setVersion(QDataStream::Qt_6_0);
    out.writeRawData(kMagic, int(kMagicSize));
    out << id->device << id->inode << id->birthSeconds << id->birthNanoseconds << id->generation
        << QFile::encodeName(path);
    return bookmark;
}

QUrl QVbookmarks::urlForBookmark(const QByteArray& bookmark) const
{
    // Bytes no longer than the tag, or not starting with it, are rejected before any parsing.
    if (bookmark.size() <= kMagicSize || !bookmark.startsWith(QByteArray(kMagic, kMagicSize)))
        return {};
    QDataStream in(bookmark);
    in.setVersion(QDataStream::Qt_6_0);
    in.skipRawData(int(kMagicSize));
    Identity stored;
    QByteArray nativePath;
    in >> stored.device >> stored.inode >> stored.birthSeconds >> stored.birthNanoseconds >> stored.generation
        >> nativePath;
    // A short read, trailing bytes or a relative path all count as foreign bytes.
    if (in.status() != QDataStream::Ok || !in.atEnd() || !nativePath.startsWith('/'))
        return {};
    const QString path = QFile::decodeName(nativePath);
    const std::optional<Identity> now = identityOf(path);
    if (!now || !(*now == stored))
        return {};
    return QUrl::fromLocalFile(path);
}
