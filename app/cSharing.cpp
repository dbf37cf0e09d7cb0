/*
 * Builds a pop-up share menu for one photo under the share button and carries out its copy choice.
 * chooseFromSharingServicePicker checks that the path loads as an image, remembers it in
 * myFilePathStr, replaces the previous menu and shows the new one. The menu's actions open the
 * file, reveal it in the file manager, or call copyImage. copyImage decodes the photo upright only
 * when that choice is made, and reports the copied size or a diagnosed reason through the
 * showRunLine callback.
 */
#include "app/cSharing.h"

#include "platform/imageio/ImageSource.h"
#include "platform/ui/Desktop.h"
#include "services/BatchRun.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QUrl>

using korv::platform::Desktop;
using korv::platform::ImageSource;
using korv::services::BatchRun;

cSharing::cSharing(QObject* parent)
    : QObject(parent)
{
}

// m_menu is a QPointer, so if the button already destroyed the menu as its child, this deletes
// null.
cSharing::~cSharing() { delete m_menu; }

void cSharing::chooseFromSharingServicePicker(const QString& path)
{
    // Without a path, or without a button to place the menu under, nothing happens.
    if (path.isEmpty() || !chooseServiceButton)
        return;
    if (!ImageSource(path).isValid())
        return;
    myFilePathStr = path;
    // The previous menu is deleted before a new one is made, so repeated clicks keep at most one
    // menu alive.
    delete m_menu;
    m_menu = new QMenu(chooseServiceButton);
    m_menu->addAction(QStringLiteral("Open with default application"), this,
                      [path] { Desktop::openUrl(QUrl::fromLocalFile(path)); });
    m_menu->addAction(QStringLiteral("Copy image"), this, [this, path] { copyImage(path); });
    m_menu->addAction(QStringLiteral("Show in file manager"), this, [path] { Desktop::revealFile(path); });
    // The button's bottom-left corner is mapped to screen coordinates, so the menu opens just
    // below the button.
    m_menu->popup(chooseServiceButton->mapToGlobal(chooseServiceButton->rect().bottomLeft()));
}

void cSharing::copyImage(const QString& path) const
{
    // Decoded only when it is asked for: the other choices need no picture.
    const std::optional<korv::platform::FileIdentity> found = BatchRun::photoIdentity(path);
    const ImageSource source(path);
    const QImage picture =
        source.isValid() ? source.createImage(ImageSource::Orientation::Upright).toQImage() : QImage();
    QString line;
    if (picture.isNull()) {
        const BatchRun::Reason reason = BatchRun::diagnose(path, QString(), found);
        line = QStringLiteral("Nothing was copied: %1: %2.")
                   .arg(path, reason == BatchRun::Reason::NotWritten ? QStringLiteral("its picture could not be decoded")
                                                                    : BatchRun::describe(reason));
    } else {
        QGuiApplication::clipboard()->setImage(picture);
        // Only the file name is shown, for example "Copied a.jpg to the clipboard, 4000 × 3000
        // pixels."
        line = QStringLiteral("Copied %1 to the clipboard, %2 × %3 pixels.")
                   .arg(QFileInfo(path).fileName())
                   .arg(picture.width())
                   .arg(picture.height());
    }
    // Without a callback the outcome is reported nowhere.
    if (showRunLine)
        showRunLine(line);
}
