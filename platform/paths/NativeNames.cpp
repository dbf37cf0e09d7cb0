/*
 * Checks whether names turned from bytes into text still name the same item. Byte names are
 * checked by a round trip through QFile's decoding. Text paths are checked only where a part holds
 * U+FFFD, by listing that part's folder for a look-alike. faithfulOnly filters a list through the
 * text check, and refusalLines words the refused paths for people.
 */
#include "platform/paths/NativeNames.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>

namespace korv::platform {
namespace {

constexpr QChar kReplacement(0xFFFD);

// True when the folder holds an item with other bytes than name's own that reads as name.
bool hasLookAlike(const QByteArray& folder, const QString& name)
{
    // An empty folder means the current one. A folder that cannot be opened counts as holding no
    // look-alike, so the part passes.
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return false;
    const QByteArray own = QFile::encodeName(name);
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray bytes(entry->d_name);
        // Only a different byte name counts, so the part's own bytes found as they are never count
        // as a look-alike.
        if (bytes != own && QFile::decodeName(bytes) == name) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace

const QString NativeNames::kRefusal = QStringLiteral("the file name is not valid UTF-8; rename it to use it here");

bool NativeNames::isFaithful(const QByteArray& native)
{
    return QFile::encodeName(QFile::decodeName(native)) == native;
}

bool NativeNames::isFaithful(const QString& path)
{
    if (!path.contains(kReplacement))
        return true;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    qsizetype start = 1;
    while (start < absolute.size()) {
        qsizetype end = absolute.indexOf(QLatin1Char('/'), start);
        if (end < 0)
            end = absolute.size();
        const QString part = absolute.mid(start, end - start);
        if (part.contains(kReplacement) && hasLookAlike(QFile::encodeName(absolute.left(start)), part))
            return false;
        start = end + 1;
    }
    return true;
}

QStringList NativeNames::faithfulOnly(const QStringList& paths, QStringList* refused)
{
    QStringList kept;
    for (const QString& path : paths) {
        if (isFaithful(path))
            kept << path;
        else if (refused)
            *refused << path;
    }
    return kept;
}

QString NativeNames::refusalLines(const QStringList& refused)
{
    QStringList lines;
    for (const QString& path : refused)
        lines << QStringLiteral("\u201c%1\u201d: %2").arg(QFileInfo(path).fileName(), kRefusal);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace korv::platform
