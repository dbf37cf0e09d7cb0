#include "app/cSharing.h"

#include "platform/imageio/ImageSource.h"
#include "platform/ui/Desktop.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QUrl>

using korv::platform::Desktop;
using korv::platform::ImageSource;

cSharing::cSharing(QObject* parent)
    : QObject(parent)
{
}

cSharing::~cSharing() { delete m_menu; }

void cSharing::chooseFromSharingServicePicker(const QString& path)
{
    if (path.isEmpty() || !chooseServiceButton)
        return;
    if (!ImageSource(path).isValid())
        return;
    myFilePathStr = path;
    delete m_menu;
    m_menu = new QMenu(chooseServiceButton);
    m_menu->addAction(QStringLiteral("Open with default application"), this,
                      [path] { Desktop::openUrl(QUrl::fromLocalFile(path)); });
    m_menu->addAction(QStringLiteral("Copy image"), this, [path] {
        // Decoded only when it is asked for: the other choices need no picture.
        const ImageSource source(path);
        if (!source.isValid())
            return;
        const QImage picture = source.createImage(ImageSource::Orientation::Upright).toQImage();
        if (!picture.isNull())
            QGuiApplication::clipboard()->setImage(picture);
    });
    m_menu->addAction(QStringLiteral("Show in file manager"), this, [path] { Desktop::revealFile(path); });
    m_menu->popup(chooseServiceButton->mapToGlobal(chooseServiceButton->rect().bottomLeft()));
}
