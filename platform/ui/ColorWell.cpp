/*
 * A push button that keeps one colour, paints it as a framed swatch over its face and, when
 * clicked, opens a colour dialog for it. A choice made in that dialog runs through choose, which
 * stores the colour with setColor and emits colorChanged; setColor alone only stores and repaints,
 * so colours set from code send no signal. At most one dialog exists at a time, tracked by
 * m_dialog.
 */
#include "platform/ui/ColorWell.h"

#include <QColorDialog>
#include <QPainter>

namespace korv::platform {

ColorWell::ColorWell(QWidget* parent)
    : QPushButton(parent)
{
    setMinimumSize(44, 24);
    connect(this, &QPushButton::clicked, this, &ColorWell::openColorDialog);
}

void ColorWell::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ColorWell::choose(const QColor& color)
{
    // An invalid colour or the one already held changes nothing and sends no signal.
    if (!color.isValid() || color == m_color)
        return;
    setColor(color);
    Q_EMIT colorChanged(color);
}

void ColorWell::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!m_color.isValid())
        return;
    QPainter painter(this);
    // The swatch is inset 6 pixels left and right and 5 top and bottom; at the minimum size of 44
    // × 24 it is 32 × 14.
    const QRect swatch = rect().adjusted(6, 5, -6, -5);
    // A checkerboard under the swatch makes a translucent colour visible as such.
    if (m_color.alpha() < 255) {
        painter.fillRect(swatch, Qt::white);
        const int cell = 4;
        // Rows of 4-pixel cells alternate their start by one cell: the first row fills grey at
        // left, left+8, …, the second at left+4, left+12, …, giving the checkerboard.
        for (int y = swatch.top(); y <= swatch.bottom(); y += cell)
            for (int x = swatch.left() + ((y - swatch.top()) / cell % 2) * cell; x <= swatch.right(); x += 2 * cell)
                painter.fillRect(QRect(x, y, cell, cell).intersected(swatch), Qt::lightGray);
    }
    painter.fillRect(swatch, m_color);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

void ColorWell::openColorDialog()
{
    // The QPointer turns null once the closed dialog deletes itself, so a second click while it is
    // open brings back the same dialog instead of opening another.
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    // A well without a valid colour starts the dialog at white.
    m_dialog = new QColorDialog(m_color.isValid() ? m_color : QColor(Qt::white), this);
    m_dialog->setOption(QColorDialog::ShowAlphaChannel);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_dialog, &QColorDialog::colorSelected, this, &ColorWell::choose);
    // open() shows the dialog modal to this window and returns at once; the colour arrives later
    // through colorSelected.
    m_dialog->open();
}

}  // namespace korv::platform
