#include "platform/photos/LibraryFolder.h"

#include "platform/log/Log.h"
#include "platform/paths/AtomicFile.h"
#include "platform/paths/FileDescriptor.h"
#include "platform/paths/SafeName.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korv::platform {
namespace {

const QString kOriginals = QStringLiteral("originals");
const QString kAlbums = QStringLiteral("Albums");
// Folder and link names stay well below the 255 bytes a file system allows, numbers included.
constexpr int kLongestName = 200;

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool isTaken(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 || errno != ENOENT;
}

// Whole characters are dropped from the end until the name fits.
QString shortened(QString name)
{
    while (name.toUtf8().size() > kLongestName)
        name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
    return name;
}

// "name.jpg", "name 2.jpg", "name 3.jpg", ...
QString numbered(const QString& name, int number)
{
    if (number < 2)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return name + QStringLiteral(" %1").arg(number);
    return name.left(dot) + QStringLiteral(" %1").arg(number) + name.mid(dot);
}

}  // namespace

LibraryFolder::LibraryFolder(const QString& root)
    : m_root(root)
{
}

QString LibraryFolder::indexPath() const { return m_root + QStringLiteral("/.library.sqlite"); }

QString LibraryFolder::originalPath(const QString& assetId, const QString& fileName) const
{
    return m_root + QLatin1Char('/') + kOriginals + QLatin1Char('/') + assetId + QLatin1Char('/') + fileName;
}

bool LibraryFolder::makeRoot(QString* error) const
{
    if (!m_root.isEmpty() && QDir().mkpath(m_root))
        return true;
    *error = QStringLiteral("The library folder \u201c%1\u201d cannot be made.").arg(m_root);
    return false;
}

std::optional<QString> LibraryFolder::storeOriginal(const QString& assetId, const ImportedBytes& photo,
                                                    QString* error) const
{
    const QString name = shortened(SafeName::sanitize(photo.fileName).value_or(QStringLiteral("Photo")));
    const QString originals = m_root + QLatin1Char('/') + kOriginals;
    const QString folder = originals + QLatin1Char('/') + assetId;
    // The photo's folder is new: nothing of anyone else's lies in it.
    if (!QDir().mkpath(originals) || ::mkdir(QFile::encodeName(folder).constData(), 0755) != 0) {
        *error = QStringLiteral("The photo \u201c%1\u201d cannot be stored in the library: %2")
                     .arg(photo.fileName, systemText(errno));
        return std::nullopt;
    }
    QString reason;
    if (!AtomicFile::writeNew(folder + QLatin1Char('/') + name, photo.bytes, &reason)) {
        ::rmdir(QFile::encodeName(folder).constData());
        *error = QStringLiteral("The photo \u201c%1\u201d cannot be stored in the library: %2").arg(photo.fileName, reason);
        return std::nullopt;
    }
    return name;
}

void LibraryFolder::removeOriginal(const QString& assetId, const QString& fileName) const
{
    ::unlink(QFile::encodeName(originalPath(assetId, fileName)).constData());
    ::rmdir(QFile::encodeName(m_root + QLatin1Char('/') + kOriginals + QLatin1Char('/') + assetId).constData());
}

QString LibraryFolder::albumFolderName(const QString& title,
                                       const std::function<bool(const QString&)>& takenInIndex) const
{
    const QString base = shortened(SafeName::sanitize(title).value_or(QStringLiteral("Untitled album")));
    const QString albums = m_root + QLatin1Char('/') + kAlbums + QLatin1Char('/');
    for (int number = 1;; ++number) {
        const QString candidate = number < 2 ? base : base + QStringLiteral(" %1").arg(number);
        if (!takenInIndex(candidate) && !isTaken(albums + candidate))
            return candidate;
    }
}

std::optional<QString> LibraryFolder::albumsRefusal(const QStringList& folders) const
{
    const QString albums = m_root + QLatin1Char('/') + kAlbums;
    QStringList paths{albums};
    for (const QString& folder : folders)
        paths << albums + QLatin1Char('/') + folder;
    for (const QString& path : paths) {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || S_ISDIR(info.st_mode))
            continue;
        const QString item = S_ISLNK(info.st_mode) ? QStringLiteral("a link") : QStringLiteral("no folder");
        return QStringLiteral("The library\u2019s album folder \u201c%1\u201d is %2; the change is refused.").arg(path, item);
    }
    return std::nullopt;
}

namespace {

// The folder of the name under the open folder, made when missing, opened without following a
// link; -1 with errno set when it cannot be.
int enteredFolder(int parent, const QString& name)
{
    const QByteArray native = QFile::encodeName(name);
    if (::mkdirat(parent, native.constData(), 0755) != 0 && errno != EEXIST)
        return -1;
    return ::openat(parent, native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The album's folder under the library's "Albums", entered by handle from the library folder,
// which is opened as given (a library folder that is itself a link is where the person put it).
int albumFolderHandle(const QString& root, const QString& folder)
{
    const FileDescriptor library(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!library.isOpen())
        return -1;
    const FileDescriptor albums(enteredFolder(library.get(), kAlbums));
    return albums.isOpen() ? enteredFolder(albums.get(), folder) : -1;
}

}  // namespace

void LibraryFolder::makeAlbumFolder(const QString& folder) const
{
    const QString path = m_root + QLatin1Char('/') + kAlbums + QLatin1Char('/') + folder;
    if (FileDescriptor(albumFolderHandle(m_root, folder)).isOpen())
        return;
    Log::line(QStringLiteral("The album folder %1 cannot be made: %2").arg(path, systemText(errno)));
}

void LibraryFolder::linkMember(const QString& folder, const QString& assetId, const QString& fileName) const
{
    const QString albumFolder = m_root + QLatin1Char('/') + kAlbums + QLatin1Char('/') + folder;
    // Relative, so that the library can move as a whole.
    const QByteArray target = QFile::encodeName(QStringLiteral("../../") + kOriginals + QLatin1Char('/') + assetId
                                                + QLatin1Char('/') + fileName);
    // A folder the person removed comes back.
    const FileDescriptor album(albumFolderHandle(m_root, folder));
    int error = errno;
    // symlinkat() never replaces or follows anything at its name: a taken name answers EEXIST.
    for (int number = 1; album.isOpen() && number < 1000; ++number) {
        const QByteArray name = QFile::encodeName(numbered(fileName, number));
        if (::symlinkat(target.constData(), album.get(), name.constData()) == 0)
            return;
        error = errno;
        if (error != EEXIST)
            break;
    }
    Log::line(QStringLiteral("The album folder %1 cannot show %2: %3").arg(albumFolder, fileName, systemText(error)));
}

}  // namespace korv::platform
