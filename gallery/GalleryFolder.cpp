#include "gallery/GalleryFolder.h"

#include "platform/paths/FileDescriptor.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

using korv::platform::FileDescriptor;

namespace korv::gallery {
namespace {

QString systemText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

QString withoutSlash(const QString& name) { return name.endsWith(QLatin1Char('/')) ? name.chopped(1) : name; }

// The chosen folder, opened as given: a link to a folder is where the person pointed.
int openChosen(const QString& folder)
{
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The first name in the open folder where something other than a folder stands, with what it is.
QString refusalIn(int top, const QString& folder, const QStringList& names)
{
    for (const QString& name : names) {
        struct stat info {};
        if (::fstatat(top, QFile::encodeName(withoutSlash(name)).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0
            || S_ISDIR(info.st_mode))
            continue;
        const QString what = S_ISLNK(info.st_mode)   ? QStringLiteral("it is a link, not a folder")
                             : S_ISREG(info.st_mode) ? QStringLiteral("it is a file, not a folder")
                                                     : QStringLiteral("it is not a folder");
        return QStringLiteral("%1%2: %3").arg(folder, withoutSlash(name), what);
    }
    return {};
}

}  // namespace

QString subFoldersRefusal(const QString& folder, const QStringList& names)
{
    const FileDescriptor top(openChosen(folder));
    return top.isOpen() ? refusalIn(top.get(), folder, names) : QString();
}

QString makeSubFolders(const QString& folder, const QStringList& names)
{
    const FileDescriptor top(openChosen(folder));
    if (!top.isOpen())
        return QStringLiteral("%1: %2").arg(folder, systemText(errno));
    const QString refusal = refusalIn(top.get(), folder, names);
    if (!refusal.isEmpty())
        return refusal;
    for (const QString& name : names) {
        const QByteArray native = QFile::encodeName(withoutSlash(name));
        if (::mkdirat(top.get(), native.constData(), 0777) != 0 && errno != EEXIST)
            return QStringLiteral("%1%2: %3").arg(folder, name, systemText(errno));
        // Something swapped in since the look above stops the run here instead of leading it out.
        const FileDescriptor made(::openat(top.get(), native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!made.isOpen())
            return QStringLiteral("%1%2: %3").arg(folder, name,
                                                  errno == ELOOP || errno == ENOTDIR ? QStringLiteral("it is not a folder")
                                                                                     : systemText(errno));
    }
    return {};
}

QString makeFolderBeside(const QString& folder)
{
    const QString base = withoutSlash(folder);
    for (int number = 2; number < 10000; ++number) {
        const QString candidate = base + QLatin1Char('_') + QString::number(number);
        // mkdir never takes a name that anything holds, a dangling link included.
        if (::mkdir(QFile::encodeName(candidate).constData(), 0777) == 0)
            return candidate + QLatin1Char('/');
        if (errno != EEXIST)
            return {};
    }
    return {};
}

}  // namespace korv::gallery
