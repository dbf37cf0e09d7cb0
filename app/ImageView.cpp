/*
 * Keeps a full-size picture on a QLabel as a dynamic property and shows it shrunk to the label's
 * contents, never enlarged. setImage stores the picture and, the first time a label gets one,
 * hands the label to one shared event filter. Every later resize then redraws from the stored
 * original, not from an already scaled pixmap. Button images are a property that is re-polished so
 * that style-sheet selectors on it apply.
 */
#include "app/ImageView.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QStyle>
#include <QVariant>

namespace korv {
namespace {

const char kImageProperty[] = "korvImage";

// A null stored picture clears the label, and so does a label that was never given one. Only a
// picture larger than the room in width or height is scaled: 4000x3000 in a 400x400 label becomes
// 400x300, while 200x100 is shown as it is.
void showScaled(QLabel* view)
{
    const QImage image = view->property(kImageProperty).value<QImage>();
    if (image.isNull()) {
        view->clear();
        return;
    }
    const QSize room = view->contentsRect().size();
    QImage shown = image;
    if (room.isValid() && (image.width() > room.width() || image.height() > room.height()))
        shown = image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    view->setPixmap(QPixmap::fromImage(shown));
}

// Rescales the picture of every view it watches when that view is resized.
class Rescaler : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            if (auto* view = qobject_cast<QLabel*>(watched))
                showScaled(view);
        // Returning false lets the label handle the resize as well.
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
    // An invalid property means the label has never held an image, so the size policy and the
    // filter are set up once per label.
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
    // Unpolishing and polishing again makes the style re-read the new "image" property; selectors
    // on dynamic properties are not evaluated again otherwise.
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
}

QString buttonImage(const QAbstractButton* button)
{
    return button ? button->property("image").toString() : QString();
}

}  // namespace korv
