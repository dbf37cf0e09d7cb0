/*
 * Imports and picks pictures for the library. importImages reads the destination folder stored
 * under a key, and runs the library set-up when that folder is missing. It then copies each png or
 * jpeg file the person picks through copyInto and collects one refusal line for each file that
 * failed; refusalTitle gives the heading for those lines. copyInto copies the file a path leads to
 * under a temporary name in the folder, then places it over its own name there. chooseImage picks
 * a single picture, writes its path into a field, shows a small preview and posts a notification.
 */
#include "services/ImageLibrary.h"

#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/ImageSource.h"
#include "platform/log/Log.h"
#include "platform/paths/InputFile.h"
#include "platform/paths/SafeName.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/UserDefaults.h"
#include "services/FileSystemOps.h"
#include "services/SupportFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPalette>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

using namespace korv::platform;

namespace korv::services {
namespace {

// A picture is shown small; a large file is decoded no bigger than the view can use.
constexpr int kPreviewSide = 512;

QImage previewPicture(const QString& path)
{
    const ImageSource source(path);
    if (!source.isValid())
        return {};
    // The factor is asked for a 512 by 512 view, so a large file is decoded at a reduced size
    // instead of whole; a source that cannot be read gives a null image.
    const int shrink = source.shrinkFactorForResample(kPreviewSide, kPreviewSide);
    return source.createImage(ImageSource::Orientation::Upright, shrink).toQImage();
}

// followLinks chooses stat over lstat; a missing path or any other stat failure counts as not a
// regular file.
bool isRegularFile(const QString& path, bool followLinks)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    const int result = followLinks ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info);
    return result == 0 && S_ISREG(info.st_mode);
}

}  // namespace

QStringList ImageLibrary::importImages(QWidget* window, const QString& folderKey, const QString& message)
{
    QString folder = UserDefaults::standard().stringForKey(folderKey);
    // The set-up runs when no folder is stored, when the stored folder is gone, or when storedRoot
    // reports none.
    if (folder.isEmpty() || !QFileInfo::exists(folder) || !SupportFolders::storedRoot()) {
        SupportFolders::setLibraryDestination(window);
        // The set-up has just stored where the files belong; a cancelled set-up leaves no folder
        // to fill.
        folder = UserDefaults::standard().stringForKey(folderKey);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            return {};
    }

    OpenPanelOptions options;
    options.message = message;
    options.canChooseFiles = true;
    options.canChooseDirectories = false;
    options.allowsMultipleSelection = true;
    options.allowedTypes = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")};
    options.typesName = QStringLiteral("Images");
    // A file that cannot be copied is named and skipped; the next is copied all the same.
    QStringList refusals;
    // A cancelled panel gives no paths, so the caller gets an empty list, the same as when every
    // file was copied.
    for (const QString& path : Dialogs::openFiles(window, options))
        if (QString why; !copyInto(path, folder, &why))
            refusals << QStringLiteral("\u201c%1\u201d: %2").arg(QFileInfo(path).fileName(), why);
    return refusals;
}

// One refusal gets the singular sentence; 3 gives "3 images were not imported."
QString ImageLibrary::refusalTitle(qsizetype count)
{
    return count == 1 ? QStringLiteral("An image was not imported.")
                      : QStringLiteral("%1 images were not imported.").arg(count);
}

bool ImageLibrary::copyInto(const QString& source, const QString& folder, QString* reason)
{
    // Each failed check returns through this helper: it logs the source, folder and reason, fills
    // reason only when one was given, and yields false.
    const auto failed = [&source, &folder, reason](const QString& why) {
        Log::line(QStringLiteral("Failed to copy %1 into %2: %3").arg(source, folder, why));
        if (reason)
            *reason = why;
        return false;
    };
    const std::optional<QString> target = SafeName::join(folder, QFileInfo(source).fileName());
    if (!target)
        return failed(QStringLiteral("the file has no name"));
    // The picture a link points to is copied, not the link.
    struct stat info {};
    if (::stat(QFile::encodeName(source).constData(), &info) != 0)
        return failed(errnoText(errno));
    // A folder, a device or anything else that is not a regular file is refused with InputFile's
    // text.
    if (!S_ISREG(info.st_mode))
        return failed(InputFile::kNotRegular);
    std::error_code made;
    // This makes the folder along with any missing parents; a folder that already exists reports
    // no error.
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), made);
    if (made)
        return failed(QString::fromLocal8Bit(made.message()));
    // A file picked from the library itself is already where it belongs.
    if (isSameItem(source, *target))
        return true;
    // lstat is used here, so a link or a folder at the target name is left in place instead of
    // being written through.
    if (itemExists(*target) && !isRegularFile(*target, false))
        return failed(QStringLiteral("%1 is no file of its own and is left as it is").arg(*target));
    // The canonical path copies the picture behind a link, and the temporary lies in the
    // destination folder beside the target.
    const std::optional<QString> temporary = copyToTemporary(QFileInfo(source).canonicalFilePath(), folder);
    if (!temporary)
        return failed(errnoText(errno));
    if (!placeOver(*temporary, *target)) {
        // errno is saved before removeItem, which could change it, so the reason names the failed
        // placing.
        const int error = errno;
        removeItem(*temporary);
        return failed(errnoText(error));
    }
    return true;
}

const QStringList ImageLibrary::kChooseTypes{QStringLiteral("pdf"), QStringLiteral("png"),  QStringLiteral("jpg"),
                                             QStringLiteral("jpeg"), QStringLiteral("gif"), QStringLiteral("tif"),
                                             QStringLiteral("tiff"), QStringLiteral("tga"), QStringLiteral("targa"),
                                             QStringLiteral("psd")};

bool ImageLibrary::chooseImage(QWidget* window, int lookUpIndex, QLineEdit* pathField, QLabel* view,
                               const QColor& pathColour, const QStringList& types)
{
    OpenPanelOptions options;
    // 0 leaves the panel's folder unset, 1 starts in the watermarks folder, and any other value
    // starts in the patterns folder.
    if (lookUpIndex != 0)
        options.directory = UserDefaults::standard().stringForKey(lookUpIndex == 1 ? SupportFolders::kWatermarksKey
                                                                                   : SupportFolders::kPatternsKey);
    options.canChooseFiles = true;
    options.canChooseDirectories = false;
    options.allowsMultipleSelection = false;
    options.allowedTypes = types;
    options.typesName = QStringLiteral("Images");
    // A picture saved without its extension is taken for what it holds.
    options.contentAllowed = [types](const QString& path) {
        // A file passes when its detected format is an image that is not refused and one of its
        // types' extensions is allowed, compared case-insensitively; a PNG saved as "logo" passes
        // when "png" is allowed.
        const korv::platform::ImageFormat* format = korv::platform::ImageFormats::ofFile(path);
        if (!format || !format->image || format->refused)
            return false;
        for (const korv::platform::ImageFormat::Type& type : format->types)
            for (const QString& extension : type.extensions)
                if (types.contains(extension, Qt::CaseInsensitive))
                    return true;
        return false;
    };
    const QStringList chosen = Dialogs::openFiles(window, options);
    if (chosen.isEmpty())
        return false;
    // Multiple selection is off, so the first path is the only one.
    const QString path = chosen.first();
    setStringValue(pathField, path);
    if (view)
        korv::setImage(view, previewPicture(path));
    if (pathField) {
        QPalette palette = pathField->palette();
        palette.setColor(QPalette::Text, pathColour);
        pathField->setPalette(palette);
    }
    // The notification goes out only after the path, preview and colour are set, and never on
    // cancel.
    NotificationCenter::instance().post(QStringLiteral("btnChooseWatermarkImageEntred"));
    return true;
}

}  // namespace korv::services
