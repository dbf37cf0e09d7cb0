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
// How refusals name the library's folders.
const QString kFolder = QStringLiteral("folder");
const QString kAlbumFolder = QStringLiteral("album folder");
// Folder and link names stay well below the 255 bytes a file system allows, numbers included.
constexpr int kLongestName = 200;

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What lies at the name in the open folder, a link there taken as the link.
std::optional<struct stat> itemAt(int folder, const QString& name)
{
    struct stat info {};
    if (folder < 0 || ::fstatat(folder, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return info;
}

// Anything at the name in the open folder, or a name that cannot be looked at; nothing is taken
// in a folder that is not open (a missing "Albums").
bool isTaken(int folder, const QString& name)
{
    struct stat info {};
    return folder >= 0
        && (::fstatat(folder, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT);
}

// Why the item at the name in the open folder cannot be one of the library's folders: a link,
// or anything but a folder. Nothing when it is a folder or missing.
std::optional<QString> folderRefusal(int folder, const QString& name, const QString& path, const QString& kind)
{
    const std::optional<struct stat> info = itemAt(folder, name);
    if (!info || S_ISDIR(info->st_mode))
        return std::nullopt;
    const QString item = S_ISLNK(info->st_mode) ? QStringLiteral("a link") : QStringLiteral("no folder");
    return QStringLiteral("The library\u2019s %1 \u201c%2\u201d is %3; the change is refused.").arg(kind, path, item);
}

// The folder of the name under the open folder, made when missing, opened without following a
// link; -1 with errno set when it cannot be.
int enteredFolder(int parent, const QString& name)
{
    const QByteArray native = QFile::encodeName(name);
    if (::mkdirat(parent, native.constData(), 0755) != 0 && errno != EEXIST)
        return -1;
    return ::openat(parent, native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The folder of the name under the open folder as it is, never made, never through a link.
int existingFolder(int parent, const QString& name)
{
    return ::openat(parent, QFile::encodeName(name).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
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

HeldFolder LibraryFolder::hold(QString* error) const
{
    const HeldFolder library = m_root.isEmpty() || !QDir().mkpath(m_root) ? HeldFolder() : HeldFolder(m_root);
    if (!library.isOpen())
        *error = QStringLiteral("The library folder \u201c%1\u201d cannot be made.").arg(m_root);
    return library;
}

std::optional<QString> LibraryFolder::storeOriginal(const HeldFolder& library, const QString& assetId,
                                                    const ImportedBytes& photo, QString* error) const
{
    const QString name = shortened(SafeName::sanitize(photo.fileName).value_or(QStringLiteral("Photo")));
    const QString originals = library.path() + QLatin1Char('/') + kOriginals;
    const QString folder = originals + QLatin1Char('/') + assetId;
    const auto cannotStore = [&](const QString& reason) {
        *error = QStringLiteral("The photo \u201c%1\u201d cannot be stored in the library: %2").arg(photo.fileName, reason);
        return std::nullopt;
    };
    if (const std::optional<QString> refusal = folderRefusal(library.fd(), kOriginals, originals, kFolder)) {
        *error = *refusal;
        return std::nullopt;
    }
    const FileDescriptor photos(enteredFolder(library.fd(), kOriginals));
    if (!photos.isOpen())
        return cannotStore(systemText(errno));
    // The photo's folder is new: nothing of anyone else's lies in it, and anything at its name is
    // no folder of this photo's.
    if (::mkdirat(photos.get(), QFile::encodeName(assetId).constData(), 0755) != 0) {
        const int made = errno;
        if (const std::optional<QString> refusal = folderRefusal(photos.get(), assetId, folder, kFolder)) {
            *error = *refusal;
            return std::nullopt;
        }
        return cannotStore(systemText(made));
    }
    QString reason;
    if (!AtomicFile::writeNewBelow(library, folder + QLatin1Char('/') + name, photo.bytes, &reason)) {
        ::unlinkat(photos.get(), QFile::encodeName(assetId).constData(), AT_REMOVEDIR);
        return cannotStore(reason);
    }
    return name;
}

void LibraryFolder::removeOriginal(const HeldFolder& library, const QString& assetId, const QString& fileName) const
{
    const FileDescriptor photos(existingFolder(library.fd(), kOriginals));
    const FileDescriptor folder(photos.isOpen() ? existingFolder(photos.get(), assetId) : -1);
    if (!folder.isOpen())
        return;
    ::unlinkat(folder.get(), QFile::encodeName(fileName).constData(), 0);
    ::unlinkat(photos.get(), QFile::encodeName(assetId).constData(), AT_REMOVEDIR);
}

QString LibraryFolder::albumFolderName(const HeldFolder& library, const QString& title,
                                       const std::function<bool(const QString&)>& takenInIndex) const
{
    const QString base = shortened(SafeName::sanitize(title).value_or(QStringLiteral("Untitled album")));
    const FileDescriptor albums(existingFolder(library.fd(), kAlbums));
    for (int number = 1;; ++number) {
        const QString candidate = number < 2 ? base : base + QStringLiteral(" %1").arg(number);
        if (!takenInIndex(candidate) && !isTaken(albums.get(), candidate))
            return candidate;
    }
}

std::optional<QString> LibraryFolder::albumsRefusal(const HeldFolder& library, const QStringList& folders) const
{
    const QString albums = library.path() + QLatin1Char('/') + kAlbums;
    if (const std::optional<QString> refusal = folderRefusal(library.fd(), kAlbums, albums, kAlbumFolder))
        return refusal;
    const FileDescriptor albumsFolder(existingFolder(library.fd(), kAlbums));
    for (const QString& folder : folders)
        if (const std::optional<QString> refusal =
                folderRefusal(albumsFolder.get(), folder, albums + QLatin1Char('/') + folder, kAlbumFolder))
            return refusal;
    return std::nullopt;
}

namespace {

// The album's folder under the library's "Albums", both made when missing and entered by handle.
int albumFolderHandle(const HeldFolder& library, const QString& folder)
{
    const FileDescriptor albums(enteredFolder(library.fd(), kAlbums));
    return albums.isOpen() ? enteredFolder(albums.get(), folder) : -1;
}

}  // namespace

std::optional<QString> LibraryFolder::makeAlbumFolder(const HeldFolder& library, const QString& folder) const
{
    const QString path = library.path() + QLatin1Char('/') + kAlbums + QLatin1Char('/') + folder;
    if (FileDescriptor(albumFolderHandle(library, folder)).isOpen())
        return std::nullopt;
    const QString failure = QStringLiteral("The album folder %1 cannot be made: %2").arg(path, systemText(errno));
    Log::line(failure);
    return failure;
}

std::optional<QString> LibraryFolder::linkMember(const HeldFolder& library, const QString& folder,
                                                 const QString& assetId, const QString& fileName) const
{
    const QString albumFolder = library.path() + QLatin1Char('/') + kAlbums + QLatin1Char('/') + folder;
    // Relative, so that the library can move as a whole.
    const QByteArray target = QFile::encodeName(QStringLiteral("../../") + kOriginals + QLatin1Char('/') + assetId
                                                + QLatin1Char('/') + fileName);
    // A folder the person removed comes back.
    const FileDescriptor album(albumFolderHandle(library, folder));
    int error = errno;
    // symlinkat() never replaces or follows anything at its name: a taken name answers EEXIST.
    for (int number = 1; album.isOpen() && number < 1000; ++number) {
        const QByteArray name = QFile::encodeName(numbered(fileName, number));
        if (::symlinkat(target.constData(), album.get(), name.constData()) == 0)
            return std::nullopt;
        error = errno;
        if (error != EEXIST)
            break;
    }
    const QString failure =
        QStringLiteral("The album folder %1 cannot show %2: %3").arg(albumFolder, fileName, systemText(error));
    Log::line(failure);
    return failure;
}

}  // namespace korv::platform
