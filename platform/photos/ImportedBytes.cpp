// The bytes of a new photo, read when its change is carried out.
#include "platform/photos/PhotoStore.h"

#include "platform/paths/FileDescriptor.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korv::platform {
namespace {

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The whole file, read through a link at its name; only a regular file is read, so that a fifo
// or device never holds the library up.
std::optional<QByteArray> readRegularFile(const QString& path, QString* error)
{
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK keeps the open from waiting on a fifo without a writer; the type is then checked
    // on the opened descriptor, so the item checked is the item read.
    const FileDescriptor file(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0) {
        *error = systemText(errno);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        *error = QStringLiteral("it is not a regular file");
        return std::nullopt;
    }
    QByteArray bytes;
    // st_size only sizes the first allocation; the loop reads until end of file, so a file that
    // changes size meanwhile is read as it then is.
    bytes.reserve(qsizetype(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        // A read interrupted by a signal is tried again rather than reported.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            *error = systemText(errno);
            return std::nullopt;
        }
        if (count == 0)
            return bytes;
        bytes.append(buffer, qsizetype(count));
    }
}

}  // namespace

std::optional<ImportedBytes> importedBytes(const PhotoChangeSet::NewAsset& asset, QString* error)
{
    if (!asset.sourcePath.isEmpty()) {
        // Only the last path component names the stored photo and appears in the error.
        const QString name = QFileInfo(asset.sourcePath).fileName();
        QString reason;
        const std::optional<QByteArray> bytes = readRegularFile(asset.sourcePath, &reason);
        if (!bytes) {
            *error = QStringLiteral("The file \u201c%1\u201d cannot be read: %2").arg(name, reason);
            return std::nullopt;
        }
        return ImportedBytes{name, *bytes};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An image given in memory is kept as PNG bytes under the name "Photo.png"; storeOriginal()
    // puts each photo in a folder of its own, so the shared name does not clash.
    QImageWriter writer(&buffer, "png");
    // The null check comes first, so an empty image is reported as such rather than through the
    // writer's error.
    if (asset.image.isNull() || !writer.write(asset.image)) {
        *error = QStringLiteral("The picture cannot be kept: %1")
                     .arg(asset.image.isNull() ? QStringLiteral("it is empty") : writer.errorString());
        return std::nullopt;
    }
    return ImportedBytes{QStringLiteral("Photo.png"), bytes};
}

}  // namespace korv::platform
