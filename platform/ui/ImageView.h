#pragma once

#include <QImage>
#include <QString>

class QAbstractButton;
class QLabel;

namespace korv {

// Image views of the forms are labels: the picture is kept whole and shown scaled down to fit
// the label, keeping its proportions, whenever the label changes size. A picture scaled down
// keeps as many pixels as the screen shows in that room (sharp at a scale factor of 2); one
// that fits already is shown as it is.
void setImage(QLabel* view, const QImage& image);
// The picture last given to the view (null when cleared or never set).
QImage imageOf(const QLabel* view);
void clearImage(QLabel* view);

// A button whose look is one of the bundle's pictures ("bgBlue.png"); the name is kept in
// the button's "image" property, which the window's style sheet follows.
void setButtonImage(QAbstractButton* button, const QString& imageName);
QString buttonImage(const QAbstractButton* button);

}  // namespace korv
