/*
 * Converts between a local path and the text a preset stores for it: a path becomes a QVbookmarks
 * reference turned into text by cNSStringHandling, and the reverse decodes that text, resolves the
 * reference and keeps the result only when it is a folder or a file as asked.
 */
#include "presets/PresetValues.h"

#include "services/QVbookmarks.h"
#include "services/cNSStringHandling.h"

#include <QFileInfo>
#include <QUrl>

namespace korv::presets {

QString presetBookmarkString(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QByteArray bookmark = QVbookmarks().bookmarkForURL(QUrl::fromLocalFile(path));
    if (bookmark.isEmpty())
        return {};
    return cNSStringHandling().hConvertNSdToNSstr(bookmark);
}

std::optional<QString> folderOfPresetBookmark(const QString& text)
{
    const std::optional<QByteArray> bookmark = cNSStringHandling().hConvertNSstrToNSd(text);
    if (!bookmark || bookmark->isEmpty())
        return std::nullopt;
    const QUrl url = QVbookmarks().urlForBookmark(*bookmark);
    if (url.isEmpty() || !QFileInfo(url.toLocalFile()).isDir())
        return std::nullopt;
    QString folder = url.toLocalFile();
    // Appending only when absent gives one form: "/a/b" and "/a/b/" both come back as "/a/b/".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

std::optional<QString> fileOfPresetBookmark(const QString& text)
{
    const std::optional<QByteArray> bookmark = cNSStringHandling().hConvertNSstrToNSd(text);
    if (!bookmark || bookmark->isEmpty())
        return std::nullopt;
    const QUrl url = QVbookmarks().urlForBookmark(*bookmark);
    if (url.isEmpty() || !QFileInfo(url.toLocalFile()).isFile())
        return std::nullopt;
    return url.toLocalFile();
}

}  // namespace korv::presets
