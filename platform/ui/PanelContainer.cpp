/*
 * Lays panels out top to bottom in a content widget inside a resizable, frameless scroll area.
 * m_shown holds guarded pointers in placing order, and a destroyed panel turns null and is pruned.
 * takeOut hides a panel and removes it from the layout, but keeps it parented to the content
 * widget, so it stays alive and owned.
 */
#include "platform/ui/PanelContainer.h"

#include "platform/ui/WheelGuard.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace korv::platform {
namespace {

bool isExactly(const QWidget* widget, const QString& className)
{
    // Compares class names as strings, so a subclass never matches its base class; an empty name
    // matches every widget.
    return className.isEmpty() || QLatin1String(widget->metaObject()->className()) == className;
}

}  // namespace

PanelContainer::PanelContainer(QWidget* parent)
    : QWidget(parent)
    , m_scrollArea(new QScrollArea(this))
    , m_content(new QWidget)
    , m_layout(new QVBoxLayout(m_content))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setWidget(m_content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scrollArea);
}

void PanelContainer::placePanel(QWidget* panel)
{
    // A container cannot hold itself or a widget it lies in.
    if (!panel || panel == this || panel->isAncestorOf(this))
        return;
    // Iterates over a copy, because takeOut changes m_shown.
    const QList<QPointer<QWidget>> shown = m_shown;
    for (const QPointer<QWidget>& other : shown) {
        if (other && other != panel && isExactly(other, QLatin1String(panel->metaObject()->className())))
            takeOut(other);
    }
    m_shown.removeAll(nullptr);
    // A panel already here and visible keeps its place; it does not move to the end of the order.
    if (m_shown.contains(panel) && panel->parentWidget() == m_content && !panel->isHidden())
        return;
    // A panel shown in another container moves here.
    m_shown.removeAll(panel);
    WheelGuard::guard(panel);
    // Reparenting hides a widget, which is why show is called after it is added to the layout.
    panel->setParent(m_content);
    m_layout->addWidget(panel);
    panel->show();
    m_shown << panel;
}

void PanelContainer::removePanels(const QString& className)
{
    const QList<QPointer<QWidget>> shown = m_shown;
    for (const QPointer<QWidget>& panel : shown) {
        if (panel && isExactly(panel, className))
            takeOut(panel);
    }
    m_shown.removeAll(nullptr);
}

QList<QWidget*> PanelContainer::shownPanels() const
{
    QList<QWidget*> result;
    // A panel may stay in m_shown after it was moved elsewhere or hidden from outside; such panels
    // are left out here.
    for (const QPointer<QWidget>& panel : m_shown) {
        if (panel && panel->parentWidget() == m_content && !panel->isHidden())
            result << panel;
    }
    return result;
}

void PanelContainer::fitToShownPanel()
{
    const QWidget* shown = currentPanel();
    // The height comes from the last placed panel's size hint; with no panel, the container gets
    // height 0 and is hidden.
    setFixedHeight(shown ? shown->sizeHint().height() : 0);
    setHidden(!shown);
}

QWidget* PanelContainer::currentPanel() const
{
    const QList<QWidget*> shown = shownPanels();
    return shown.isEmpty() ? nullptr : shown.last();
}

void PanelContainer::takeOut(QWidget* panel)
{
    m_shown.removeAll(panel);
    // A panel now parented elsewhere only leaves the list: it is neither hidden nor removed from
    // its new parent's layout.
    if (panel->parentWidget() != m_content)
        return;
    m_layout->removeWidget(panel);
    panel->hide();
}

}  // namespace korv::platform
