// Support images (pattern and watermark files kept in the support folder), the gallery
// models' pattern images and the maker's web pages.
#include "app/cGUIcontrols.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Outlets.h"
#include "services/ImageLibrary.h"
#include "services/SupportFolders.h"
#include "services/WebPages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace korv::platform;
using korv::services::ImageLibrary;
using korv::services::SupportFolders;
using korv::services::WebPages;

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
    // These buttons are not kept as members: each is bound into a local and connected only when
    // bind reports it was found.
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
    // Both imports share importSupportImages and differ only in folder key and chooser message.
    importSupportImages(SupportFolders::kPatternsKey, QStringLiteral("*** Choose your pattern image please ***"));
}

void cGUIcontrols::hImportWatermarkImages(QObject*)
{
    importSupportImages(SupportFolders::kWatermarksKey, QStringLiteral("*** Choose your watermark image please ***"));
}

void cGUIcontrols::importSupportImages(const QString& folderKey, const QString& message)
{
    const QStringList refusals = ImageLibrary::importImages(wwMainWindow, folderKey, message);
    // Each refused file becomes one '\r'-separated line; the title depends on how many were
    // refused.
    if (!refusals.isEmpty())
        hAlertWindow(ImageLibrary::refusalTitle(refusals.size()), QLatin1Char('\r') + refusals.join(QLatin1Char('\r')));
}

// ---- Gallery pattern images ----------------------------------------------------------------------

void cGUIcontrols::hTbChoosePatternImage(QObject*)
{
    // The lookup's selected index, the path field and the image view go to ImageLibrary together,
    // so each gallery fills its own pair.
    ImageLibrary::chooseImage(wwMainWindow, indexOfSelectedItem(pubTbImageLookUp), tfTbPatternImageFilePath,
                              iwTbPatternImage, Qt::gray);
}

void cGUIcontrols::hSsChoosePatternImage(QObject*)
{
    ImageLibrary::chooseImage(wwMainWindow, indexOfSelectedItem(pubSsImageLookUp), tfSsPatternImageFilePath,
                              iwSsPatternImage, Qt::gray);
}

void cGUIcontrols::hRgChoosePatternImage(QObject*)
{
    ImageLibrary::chooseImage(wwMainWindow, indexOfSelectedItem(pubRgImageLookUp), tfRgPatternImageFilePath,
                              iwRgPatternImage, Qt::gray);
}

// ---- The support folder and the web pages -------------------------------------------------------------

void cGUIcontrols::hShowAppSupFilesDestinationFolder(QObject*)
{
    // The stored root, not the field: the field may hold the sentence that the root has gone.
    const std::optional<QString> root = SupportFolders::storedRoot();
    // Only a stored but empty root alerts; an absent root reaches revealFolder as an empty string.
    if (root && root->isEmpty()) {
        hAlertWindow(QStringLiteral("The folder cannot be shown."),
                     QStringLiteral("The support folder chosen earlier no longer exists."));
        return;
    }
    revealFolder(root.value_or(QString()));
}

void cGUIcontrols::hAskForReviewURL(QObject*)
{
    // Each page button opens the address WebPages gives for it in the desktop's browser.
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
