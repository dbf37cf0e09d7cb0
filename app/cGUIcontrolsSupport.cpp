// Support images (pattern and watermark files kept in the support folder), the gallery
// models' pattern images and the maker's web pages.
#include "app/ImageView.h"
#include "app/cGUIcontrols.h"

#include "platform/imageio/ImageSource.h"
#include "platform/paths/InputFile.h"
#include "platform/paths/SafeName.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/UserDefaults.h"
#include "services/FileSystemOps.h"
#include "services/SupportFolders.h"
#include "services/WebPages.h"
#include "services/cNSFileHandling.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include <cerrno>
#include <sys/stat.h>

using namespace korv::platform;
using korv::services::SupportFolders;
using korv::services::WebPages;

namespace {

// A pattern is shown small; a large file is decoded no bigger than the view can use.
constexpr int kPatternPreviewSide = 512;

QImage patternPicture(const QString& path)
{
    const ImageSource source(path);
    if (!source.isValid())
        return {};
    const int shrink = source.shrinkFactorForResample(kPatternPreviewSide, kPatternPreviewSide);
    return source.createImage(ImageSource::Orientation::Upright, shrink).toQImage();
}

}  // namespace

void cGUIcontrols::bindSupportOutlets(OutletBinder& binder)
{
    binder.bind("pubTbImageLookUp", pubTbImageLookUp);
    binder.bind("pubSsImageLookUp", pubSsImageLookUp);
    binder.bind("pubRgImageLookUp", pubRgImageLookUp);
    binder.bind("tfTbPatternImageFilePath", tfTbPatternImageFilePath);
    binder.bind("tfSsPatternImageFilePath", tfSsPatternImageFilePath);
    binder.bind("tfRgPatternImageFilePath", tfRgPatternImageFilePath);
    binder.bind("iwTbPatternImage", iwTbPatternImage);
    binder.bind("iwSsPatternImage", iwSsPatternImage);
    binder.bind("iwRgPatternImage", iwRgPatternImage);
    binder.bind("tfLibraryFilePath", tfLibraryFilePath);
    const auto wire = [this, &binder](const char* name, void (cGUIcontrols::*action)(QObject*)) {
        QAbstractButton* button = nullptr;
        if (binder.bind(QLatin1String(name), button))
            connect(button, &QAbstractButton::clicked, this, [this, button, action] { (this->*action)(button); });
    };
    wire("btnChooseTbPattern", &cGUIcontrols::hTbChoosePatternImage);
    wire("btnChooseSsPattern", &cGUIcontrols::hSsChoosePatternImage);
    wire("btnChooseRgPattern", &cGUIcontrols::hRgChoosePatternImage);
    wire("btnImportPatternImages", &cGUIcontrols::hImportPatternImages);
    wire("btnImportWatermarkImages", &cGUIcontrols::hImportWatermarkImages);
    wire("btnShowAppSupFilesDestinationFolder", &cGUIcontrols::hShowAppSupFilesDestinationFolder);
}

// ---- Importing support images -----------------------------------------------------------------

void cGUIcontrols::hImportPatternImages(QObject*)
{
    importSupportImages(SupportFolders::kPatternsKey, QStringLiteral("*** Choose your pattern image please ***"));
}

void cGUIcontrols::hImportWatermarkImages(QObject*)
{
    importSupportImages(SupportFolders::kWatermarksKey, QStringLiteral("*** Choose your watermark image please ***"));
}

void cGUIcontrols::importSupportImages(const QString& folderKey, const QString& message)
{
    cNSFileHandling files;
    QString folder = UserDefaults::standard().stringForKey(folderKey);
    if (folder.isEmpty() || !QFileInfo::exists(folder) || !SupportFolders::storedRoot()) {
        SupportFolders::setLibraryDestination(wwMainWindow);
        // The chooser has just stored where the files belong; a cancelled chooser leaves no
        // folder to fill.
        folder = UserDefaults::standard().stringForKey(folderKey);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            return;
    }

    OpenPanelOptions options;
    options.message = message;
    options.canChooseFiles = true;
    options.canChooseDirectories = false;
    options.allowsMultipleSelection = true;
    options.allowedTypes = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")};
    const QStringList chosen = Dialogs::openFiles(wwMainWindow, options);
    // A file that cannot be copied is named; the next is copied all the same.
    QStringList refusals;
    for (const QString& path : chosen)
        if (const QString why = importSupportImage(files, path, folder); !why.isEmpty())
            refusals << QStringLiteral("\u201c%1\u201d: %2").arg(QFileInfo(path).fileName(), why);
    if (!refusals.isEmpty())
        hAlertWindow(refusals.size() == 1 ? QStringLiteral("An image was not imported.")
                                          : QStringLiteral("%1 images were not imported.").arg(refusals.size()),
                     QLatin1Char('\r') + refusals.join(QLatin1Char('\r')));
}

QString cGUIcontrols::importSupportImage(cNSFileHandling& files, const QString& path, const QString& folder)
{
    // Only a file's bytes are imported: a link brings the file it points to, never itself (it
    // would dangle or lead out of the support folder), and a fifo or device is refused.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return korv::services::errnoText(errno);
    if (!S_ISREG(info.st_mode))
        return InputFile::kNotRegular;
    const std::optional<QString> target = SafeName::join(folder, QFileInfo(path).fileName());
    if (!target)
        return QStringLiteral("the name cannot be used in the support folder");
    const QString source = QFileInfo(path).canonicalFilePath();
    if (source.isEmpty() || files.hCopyFileTo(source, *target) != QLatin1String("OK"))
        return QStringLiteral("it could not be copied to %1").arg(folder);
    return {};
}

// ---- Gallery pattern images ----------------------------------------------------------------------

void cGUIcontrols::hTbChoosePatternImage(QObject*)
{
    choosePatternImage(pubTbImageLookUp, tfTbPatternImageFilePath, iwTbPatternImage);
}

void cGUIcontrols::hSsChoosePatternImage(QObject*)
{
    choosePatternImage(pubSsImageLookUp, tfSsPatternImageFilePath, iwSsPatternImage);
}

void cGUIcontrols::hRgChoosePatternImage(QObject*)
{
    choosePatternImage(pubRgImageLookUp, tfRgPatternImageFilePath, iwRgPatternImage);
}

void cGUIcontrols::choosePatternImage(const QComboBox* lookUp, QLineEdit* pathField, QLabel* view)
{
    OpenPanelOptions options;
    const int lookUpIndex = indexOfSelectedItem(lookUp);
    if (lookUpIndex != 0)
        options.directory = UserDefaults::standard().stringForKey(lookUpIndex == 1 ? SupportFolders::kWatermarksKey
                                                                                   : SupportFolders::kPatternsKey);
    options.canChooseFiles = true;
    options.canChooseDirectories = false;
    options.allowsMultipleSelection = false;
    options.allowedTypes = {QStringLiteral("pdf"),  QStringLiteral("png"), QStringLiteral("jpg"),
                            QStringLiteral("jpeg"), QStringLiteral("gif"), QStringLiteral("tif"),
                            QStringLiteral("tiff"), QStringLiteral("tga"), QStringLiteral("targa"),
                            QStringLiteral("psd")};
    const QStringList chosen = Dialogs::openFiles(wwMainWindow, options);
    if (chosen.isEmpty())
        return;
    const QString path = chosen.first();
    setStringValue(pathField, path);
    if (view)
        korv::setImage(view, patternPicture(path));
    if (pathField) {
        QPalette palette = pathField->palette();
        palette.setColor(QPalette::Text, QColor(Qt::gray));
        pathField->setPalette(palette);
    }
    NotificationCenter::instance().post(QStringLiteral("btnChooseWatermarkImageEntred"));
}

// ---- The support folder and the web pages -------------------------------------------------------------

void cGUIcontrols::hShowAppSupFilesDestinationFolder(QObject*)
{
    const QString root = stringValue(tfLibraryFilePath);
    if (!root.isEmpty())
        Desktop::revealFile(root);
}

void cGUIcontrols::hAskForReviewURL(QObject*)
{
    Desktop::openUrl(WebPages::review());
}

void cGUIcontrols::hGoToSupportPageURL(QObject*)
{
    Desktop::openUrl(WebPages::support());
}

void cGUIcontrols::hGoTessvikImgPageURL(QObject*)
{
    Desktop::openUrl(WebPages::tessvikImg());
}

void cGUIcontrols::hGoToFeedbackPageURL(QObject*)
{
    Desktop::openUrl(WebPages::feedback());
}

void cGUIcontrols::hGoToWebPageURL(QObject*)
{
    Desktop::openUrl(WebPages::home());
}
