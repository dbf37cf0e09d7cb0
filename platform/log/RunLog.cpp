/*
 * Keeps a small text log of recent batch runs under the state home. runs() reads the file, only a
 * regular one and never through a link, and splits it into runs at heading lines. appendRun()
 * makes the folder, rereads those runs, adds the new one, trims to kKeptRuns and writes the whole
 * file anew through a temporary file renamed over the old one. Every line is folded onto one line
 * first, so the split on newlines stays exact.
 */
#include "platform/log/RunLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace korv::platform {
namespace {

const QString kHeadingMark = QStringLiteral("== ");

QString stateHome()
{
    const QString configured = QString::fromLocal8Bit(qgetenv("XDG_STATE_HOME"));
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured;
    return QDir::homePath() + QStringLiteral("/.local/state");
}

QString oneLine(QString text)
{
    // A name holding a line break becomes the two characters backslash and n, so runs() never
    // splits it.
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return text;
}

// A run's own line never reads as the heading of a new run.
QString bodyLine(const QString& text)
{
    const QString line = oneLine(text);
    return line.startsWith(kHeadingMark) ? QLatin1Char(' ') + line : line;
}

// The file's text, never read through a link at its name; only a regular file is read, so
// that a fifo there never holds the end of a batch up.
QByteArray readKept(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat info {};
    // The type is checked on the open descriptor, not the path, so the name cannot be swapped
    // between check and read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {};
    }
    QFile file;
    QByteArray text;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        text = file.readAll();
    else
        ::close(fd);
    return text;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte write counts as failure so the loop cannot spin forever.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// A temporary file beside the target, renamed over it: rename replaces whatever stands at the
// name (a link included) and never writes through it.
bool replaceFile(const QString& path, const QByteArray& bytes)
{
    // The temporary lies in the target's own folder, since rename cannot move a file across file
    // systems.
    QByteArray temporary = QFile::encodeName(QFileInfo(path).absolutePath() + QStringLiteral("/.korvalume.log.XXXXXX"));
    // mkostemp fills in the XXXXXX in place and creates the file with mode 0600, which the log
    // then keeps.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // Synced before the rename so a crash never leaves an empty file at the name.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

}  // namespace

QString RunLog::path() { return stateHome() + QStringLiteral("/Korvalume/korvalume.log"); }

QList<QStringList> RunLog::runs()
{
    QList<QStringList> kept;
    const QString text = QString::fromUtf8(readKept(path()));
    // Empty lines, including the one after the final newline, are dropped. Lines before any
    // heading form a run of their own: "a\n== t  h\nb\n" gives [["a"], ["== t  h", "b"]].
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(kHeadingMark) || kept.isEmpty())
            kept.append(QStringList());
        kept.last().append(line);
    }
    return kept;
}

bool RunLog::appendRun(const QString& heading, const QStringList& lines)
{
    const QString file = path();
    const QString folder = QFileInfo(file).absolutePath();
    // Checked before mkpath, so only a folder made now is set to 0700; an existing one keeps its
    // mode.
    const bool existed = QFileInfo::exists(folder);
    if (!QDir().mkpath(folder))
        return false;
    if (!existed)
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QList<QStringList> kept = runs();
    QStringList run{kHeadingMark + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                    + QStringLiteral("  ") + oneLine(heading)};
    for (const QString& line : lines)
        run.append(bodyLine(line));
    kept.append(run);
    // With five runs kept and one added, six drops to five, losing the oldest.
    while (kept.size() > kKeptRuns)
        kept.removeFirst();

    QByteArray bytes;
    for (const QStringList& each : kept)
        bytes += each.join(QLatin1Char('\n')).toUtf8() + '\n';
    return replaceFile(file, bytes);
}

}  // namespace korv::platform
