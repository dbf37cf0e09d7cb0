#pragma once

#include <QColor>
#include <QColorDialog>
#include <QPointer>
#include <QPushButton>

namespace korv::platform {

// A button that shows a colour; clicking it opens a colour dialog on its window.
//
// `colorChanged` is the user signal: it is emitted when a person picks a different colour in
// the dialog or enters one another way (choose), never by setColor.
class ColorWell : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit ColorWell(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // A colour a person chose, in the dialog or typed elsewhere: set, and colorChanged sent when
    // it differs from the well's.
    void choose(const QColor& color);

    // The colour dialog while it is open.
    QColorDialog* colorDialog() const { return m_dialog; }

Q_SIGNALS:
    void colorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openColorDialog();

    QColor m_color;
    QPointer<QColorDialog> m_dialog;
};

}  // namespace korv::platform
