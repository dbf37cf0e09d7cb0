/*
 * Opens files without blocking, checks on the open descriptor that each is a regular file, then
 * clears O_NONBLOCK before handing it on. readWhole and readHead both read through readUpTo, which
 * retries interrupted reads and stops at the end of the file. A failure is reported as text or as
 * an errno value. readWhole checks its limit twice: once against the size fstat reports, and again
 * against the bytes actually read.
 */
#include "platform/paths/InputFile.h"

#include "platform/paths/FileDescriptor.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korv::platform {
namespace {

void fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
}

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Reads up to count bytes, fewer only at the end of the file.
std::optional<QByteArray> readUpTo(int fd, qint64 count, QString* error)
{
    QByteArray bytes;
    char buffer[1 << 16];
    while (bytes.size() < count) {
        const size_t wanted = size_t(std::min<qint64>(qint64(sizeof buffer), count - bytes.size()));
        const ssize_t got = ::read(fd, buffer, wanted);
        // A read interrupted by a signal is retried rather than reported.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // errno is saved because building the message may change it, and put back because
            // readHead reads errno after a failure.
            const int refused = errno;
            fail(error, systemText(refused));
            errno = refused;
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.append(buffer, qsizetype(got));
    }
    return bytes;
}

}  // namespace

const QString InputFile::kNotRegular = QStringLiteral("not a regular file");

int InputFile::open(const QString& path, QString* error)
{
    int refusal = 0;
    const int fd = open(path, &refusal);
    // A refusal of 0 with -1 means the file opened but was not a regular file.
    if (fd < 0)
        fail(error, refusal != 0 ? systemText(refusal) : kNotRegular);
    return fd;
}

int InputFile::open(const QString& path, int* refusal)
{
    *refusal = 0;
    if (path.isEmpty()) {
        *refusal = ENOENT;
        return -1;
    }
    FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    // errno here comes from whichever of open or fstat failed.
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0) {
        *refusal = errno;
        return -1;
    }
    // A file that is not regular leaves refusal at 0, which the QString overload turns into
    // kNotRegular.
    if (!S_ISREG(info.st_mode))
        return -1;
    // O_NONBLOCK served only the open; with it cleared, later reads wait for data as usual.
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        *refusal = errno;
        return -1;
    }
    return file.release();
}

bool InputFile::isRegularFile(const QString& path)
{
    struct stat info {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<QByteArray> InputFile::readWhole(const QString& path, qint64 limit, QString* error)
{
    const FileDescriptor file(open(path, error));
    if (!file.isOpen())
        return std::nullopt;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        fail(error, systemText(errno));
        return std::nullopt;
    }
    // For example, a limit of 1048576 gives "the file is larger than 1 MB".
    const QString tooLarge = QStringLiteral("the file is larger than %1").arg(limitText(limit));
    if (info.st_size > limit) {
        fail(error, tooLarge);
        return std::nullopt;
    }
    // One byte more than the limit tells a file that grew since it was examined.
    std::optional<QByteArray> bytes = readUpTo(file.get(), limit + 1, error);
    if (bytes && bytes->size() > limit) {
        fail(error, tooLarge);
        return std::nullopt;
    }
    return bytes;
}

QByteArray InputFile::readHead(const QString& path, qint64 count, int* refusal)
{
    int refused = 0;
    const FileDescriptor file(open(path, &refused));
    std::optional<QByteArray> head;
    if (file.isOpen()) {
        // On a read failure errno still holds readUpTo's cause; a failed open has already set
        // refused.
        head = readUpTo(file.get(), count, nullptr);
        if (!head)
            refused = errno;
    }
    if (refusal)
        *refusal = refused;
    // Every failure yields an empty array, which only refusal tells apart from an empty file.
    return head.value_or(QByteArray());
}

QString InputFile::limitText(qint64 limit)
{
    constexpr qint64 kKilo = 1024;
    // For example, 65536 is not a whole number of megabytes but is 64 whole kilobytes, giving "64
    // KB"; 1536 leaves 512 over a kilobyte, giving "1536 bytes".
    if (limit >= kKilo * kKilo && limit % (kKilo * kKilo) == 0)
        return QStringLiteral("%1 MB").arg(limit / (kKilo * kKilo));
    if (limit >= kKilo && limit % kKilo == 0)
        return QStringLiteral("%1 KB").arg(limit / kKilo);
    return QStringLiteral("%1 bytes").arg(limit);
}

}  // namespace korv::platform
