/*
 * Lets the person choose a root folder, stores a reference to it in the settings, and creates a
 * support folder under it with Patterns, Watermarks and C-Actions folders whose paths are stored
 * under their own keys. setLibraryDestination also copies pattern files from a given source into
 * Patterns, while chooseLibraryDestination only makes an empty Patterns folder. storedRoot
 * resolves the stored reference back to a path.
 */
#include "services/SupportFolders.h"

#include "platform/log/Log.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/UserDefaults.h"
#include "services/FileSystemOps.h"
#include "services/QVbookmarks.h"
#include "services/cNSFileHandling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

using korv::platform::Log;
using korv::platform::UserDefaults;

namespace korv::services {

const QString SupportFolders::kRootKey = QStringLiteral("SupportFilesDestination");
const QString SupportFolders::kPatternsKey = QStringLiteral("PatternsDestination");
const QString SupportFolders::kWatermarksKey = QStringLiteral("WatermarksDestination");
const QString SupportFolders::kCActionsKey = QStringLiteral("CActionsDestination");
const QString SupportFolders::kBundlePatterns = QStringLiteral(":/Patterns");

namespace {

void store(const QString& value, const QString& key)
{
    UserDefaults::standard().setString(value, key);
    // Each value is written and synchronized on its own.
    UserDefaults::standard().synchronize();
}

// Copies the files of source into a new folder at destination. The copy is made complete
// under a hidden name beside it and then renamed into place, so that Patterns is either the
// whole set or absent: a partial folder would never be filled later, since an existing
// Patterns folder is left alone.
void copyPatterns(const QString& source, const QString& destination)
{
    // An existing Patterns item is left untouched and nothing is copied.
    if (korv::services::itemExists(destination))
        return;
    const QString temporary = korv::services::temporaryPathIn(korv::services::parentFolder(destination));
    if (!QDir().mkdir(temporary)) {
        Log::line(QStringLiteral("The patterns were not copied: %1 cannot be made.").arg(destination));
        return;
    }
    bool complete = true;
    // Only plain files at the source's top level, in name order; folders within it are not copied.
    const QFileInfoList files = QDir(source).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        QFile in(file.filePath());
        const QString target = temporary + QLatin1Char('/') + file.fileName();
        // Files read from the program's resources are read-only; the person's copies are not.
        complete = in.open(QIODevice::ReadOnly) && korv::services::writeFileAtomically(target, in.readAll())
            && QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        if (!complete)
            break;
    }
    // Any failure removes the hidden folder, so nothing is left at the destination.
    if (complete && korv::services::placeNew(temporary, destination))
        return;
    korv::services::removeItem(temporary);
    Log::line(QStringLiteral("The patterns were not copied to %1.").arg(destination));
}

}  // namespace

std::optional<QString> SupportFolders::setLibraryDestination(QWidget* parent, const QString& patternSource)
{
    return choose(parent, QStringLiteral("*** FIRST: Choose a root support folder please: ***"), patternSource);
}

std::optional<QString> SupportFolders::chooseLibraryDestination(QWidget* parent)
{
    return choose(parent, QString(), std::nullopt);
}

std::optional<QString> SupportFolders::storedRoot()
{
    const QByteArray reference = UserDefaults::standard().dataForKey(kRootKey);
    if (reference.isEmpty())
        return std::nullopt;
    // A reference that no longer resolves gives an empty URL and so an empty string, not nullopt.
    return QVbookmarks().urlForBookmark(reference).toLocalFile();
}

std::optional<QString> SupportFolders::choose(QWidget* parent, const QString& message,
                                              const std::optional<QString>& patternSource)
{
    korv::platform::OpenPanelOptions options;
    options.message = message;
    options.canChooseFiles = false;
    options.canChooseDirectories = true;
    options.allowsMultipleSelection = false;
    options.canCreateDirectories = true;
    const QStringList chosen = korv::platform::Dialogs::openFiles(parent, options);
    if (chosen.isEmpty())
        return std::nullopt;
    // Multiple selection is off, so the last entry is the one chosen folder.
    QString root = chosen.constLast();
    // Trailing slashes go but a lone "/" stays: "/data/" becomes "/data".
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);

    // An unresolvable root gives an empty reference, which is stored as it is.
    UserDefaults::standard().setData(QVbookmarks().bookmarkForURL(QUrl::fromLocalFile(root)), kRootKey);
    UserDefaults::standard().synchronize();
    // A root of "/" is left out so the path begins with a single slash, not two.
    const QString support = (root == QLatin1String("/") ? QString() : root) + QStringLiteral("/TessvikApp_SupportFiles");
    cNSFileHandling files;
    files.hCreateDirectory(support);

    const QString patterns = support + QStringLiteral("/Patterns");
    if (patternSource) {
        // The path is stored before the copy, so it is kept even when the copy fails.
        store(patterns, kPatternsKey);
        copyPatterns(*patternSource, patterns);
    } else {
        files.hCreateDirectory(patterns);
        store(patterns, kPatternsKey);
    }
    const QString watermarks = support + QStringLiteral("/Watermarks");
    files.hCreateDirectory(watermarks);
    store(watermarks, kWatermarksKey);
    const QString cActions = support + QStringLiteral("/C-Actions");
    files.hCreateDirectory(cActions);
    store(cActions, kCActionsKey);
    return root;
}

}  // namespace korv::services
