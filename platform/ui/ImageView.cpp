#include "platform/ui/ImageView.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QStyle>
#include <QVariant>

namespace korv {
namespace {

const char kImageProperty[] = "korvImage";

void showScaled(QLabel* view)
{
    const QImage image = view->property(kImageProperty).value<QImage>();
    if (image.isNull()) {
        view->clear();
        return;
    }
    const QSize room = view->contentsRect().size();
    if (!room.isValid() || room.isEmpty() || (image.width() <= room.width() && image.height() <= room.height())) {
        view->setPixmap(QPixmap::fromImage(image));
        return;
    }
    // The picture takes the room's size on screen and as many of the screen's pixels as
    // that size holds (twice as many each way at a scale factor of 2), so it stays sharp.
    const QSize onScreen = image.size().scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const QSize pixels = (QSizeF(onScreen) * view->devicePixelRatioF()).toSize().boundedTo(image.size());
    QImage shown = image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    shown.setDevicePixelRatio(qreal(shown.width()) / onScreen.width());
    view->setPixmap(QPixmap::fromImage(shown));
}

// Rescales the picture of every view it watches when that view is resized or moves to a
// screen of another scale.
class Rescaler : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::ScreenChangeInternal)
            if (auto* view = qobject_cast<QLabel*>(watched))
                showScaled(view);
        return false;
    }
};

Rescaler& rescaler()
{
    static Rescaler instance;
    return instance;
}

}  // namespace

void setImage(QLabel* view, const QImage& image)
{
    if (!view)
        return;
    if (!view->property(kImageProperty).isValid()) {
        // The picture follows the label's size, never the other way round.
        view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        view->installEventFilter(&rescaler());
    }
    view->setProperty(kImageProperty, image);
    showScaled(view);
}

QImage imageOf(const QLabel* view) { return view ? view->property(kImageProperty).value<QImage>() : QImage(); }

void clearImage(QLabel* view) { setImage(view, QImage()); }

void setButtonImage(QAbstractButton* button, const QString& imageName)
{
    if (!button)
        return;
    button->setProperty("image", imageName);
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
}

QString buttonImage(const QAbstractButton* button)
{
    return button ? button->property("image").toString() : QString();
}

}  // namespace korv
