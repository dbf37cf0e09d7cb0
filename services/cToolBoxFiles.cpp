// Small file operations: copies under a new name, URLs handed to the desktop, the system's
// version.
#include "services/cToolBox.h"

#include "platform/paths/AppFolders.h"
#include "platform/paths/SafeName.h"
#include "platform/ui/Desktop.h"
#include "services/FileSystemOps.h"

#include <QFileInfo>
#include <QSysInfo>

using korv::platform::SafeName;

namespace {

const QString kSuccess = QStringLiteral("successfull");
const QString kFailed = QStringLiteral("Failed");

// Copies the item to the destination only when nothing lies there: the copy is made under a
// temporary name beside it and renamed into place without replacing, so that an existing file
// is never touched and a failed copy leaves nothing behind.
QString copyToFreeName(const QString& source, const std::optional<QString>& destination)
{
    if (!destination || source.isEmpty() || !korv::services::itemExists(source))
        return kFailed;
    const std::optional<QString> copy =
        korv::services::copyToTemporary(source, korv::services::parentFolder(*destination));
    if (!copy)
        return kFailed;
    if (!korv::services::placeNew(*copy, *destination)) {
        korv::services::removeItem(*copy);
        return kFailed;
    }
    return kSuccess;
}

}  // namespace

QString cToolBox::hStoreFiles(const QString& sourcePath, const QString& newName)
{
    return copyToFreeName(sourcePath, SafeName::join(korv::services::parentFolder(sourcePath), newName));
}

QString cToolBox::hStoreFiles2(const QString& sourcePath, const QString& destinationPath)
{
    const QFileInfo destination(destinationPath);
    return copyToFreeName(sourcePath, destinationPath.isEmpty()
                                          ? std::nullopt
                                          : SafeName::join(destination.path(), destination.fileName()));
}

QString cToolBox::hStoreTempFile(const QString& sourcePath, const QString& name)
{
    korv::platform::AppFolders::createScratchFolder();
    return copyToFreeName(sourcePath, SafeName::join(hGetTempDir(), name));
}

void cToolBox::hShowURL(const QString& path)
{
    // The file URL encodes every character a path may hold, so the desktop gets the very file
    // named, "?", "=", "&" and "+" included.
    if (!path.isEmpty())
        korv::platform::Desktop::openUrl(QUrl::fromLocalFile(path));
}

void cToolBox::hShowURL2(const QString& path) { hShowURL(path); }

QUrl cToolBox::hNSStrToUrl(const QString& text)
{
    QString encoded;
    encoded.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'?':
            encoded += QLatin1String("%3F");
            break;
        case u'=':
            encoded += QLatin1String("%3D");
            break;
        case u'&':
            encoded += QLatin1String("%26");
            break;
        case u'+':
            encoded += QLatin1String("%2B");
            break;
        default:
            encoded += c;
        }
    }
    const QUrl url(encoded, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

QString cToolBox::hGetMacOSVersion() { return QSysInfo::productVersion(); }
