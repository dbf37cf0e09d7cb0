#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace korv::platform {

// A place in a window that shows ready-made panels. Placing a panel takes out every shown
// panel of exactly the same class (not a subclass) and shows the new one; placing the panel
// that is shown already changes nothing. Panels taken out stay alive and hidden inside the
// container, which owns them from their first placing on, so their controls keep their
// values. A panel taller or wider than the container scrolls; the wheel over one of its
// pop-ups, number fields or sliders scrolls it too, unless that control has keyboard focus
// (see WheelGuard).
//
// The container is empty in form files; its panels come in through placePanel.
class PanelContainer : public QWidget {
    Q_OBJECT

public:
    explicit PanelContainer(QWidget* parent = nullptr);

    // Does nothing for a null panel or one that holds the container.
    void placePanel(QWidget* panel);
    // Takes out every shown panel whose class is exactly className (the container is then
    // empty of that class); an empty className takes out all.
    void removePanels(const QString& className = QString());

    // Makes the container as tall as the panel it shows, or hides it when it shows none, so
    // that a sub-panel swap moves what lies below it.
    void fitToShownPanel();

    // The shown panels, in the order they were placed.
    QList<QWidget*> shownPanels() const;
    // The last placed panel that is shown, or null.
    QWidget* currentPanel() const;

private:
    void takeOut(QWidget* panel);

    QScrollArea* m_scrollArea;
    QWidget* m_content;
    QVBoxLayout* m_layout;
    QList<QPointer<QWidget>> m_shown;
};

}  // namespace korv::platform
