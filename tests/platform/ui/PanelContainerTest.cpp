/*
 * Checks PanelContainer, which shows the panels placed in it inside a scroll area. Placing a panel
 * takes out any shown panel of exactly the same class, hiding it rather than deleting it, so its
 * fields keep their values. Placing a panel that already shows changes nothing. Panels can be
 * taken out by class name or all at once, and a panel placed in a second container leaves the
 * first.
 */
#include "platform/ui/PanelContainer.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace korv::platform;

namespace {

// Makes an unparented panel with the given object name that holds one line edit, handed back
// through field so the test can fill it.
QWidget* panelWithField(const QString& name, QLineEdit** field)
{
    auto* panel = new QWidget;
    panel->setObjectName(name);
    *field = new QLineEdit(panel);
    return panel;
}

}  // namespace

TEST(PanelContainer, HiddenPanelsKeepTheirValues)
{
    PanelContainer container;
    container.show();
    QLineEdit* cropWidth = nullptr;
    QLineEdit* resizeWidth = nullptr;
    // QPointer turns null if the panel is deleted, which the ASSERT_TRUE below would catch.
    QPointer<QWidget> crop = panelWithField(QStringLiteral("vwCropPhotos"), &cropWidth);
    QPointer<QWidget> resize = panelWithField(QStringLiteral("vwResizePhotos"), &resizeWidth);

    container.placePanel(crop);
    cropWidth->setText(QStringLiteral("640"));
    container.placePanel(resize);
    EXPECT_EQ(container.shownPanels(), QList<QWidget*>{resize});
    ASSERT_TRUE(crop);
    EXPECT_TRUE(crop->isHidden());
    // The hidden panel stays parented inside the container's window.
    EXPECT_EQ(crop->parentWidget()->window(), &container);

    container.placePanel(crop);
    EXPECT_EQ(container.currentPanel(), crop);
    EXPECT_TRUE(crop->isVisible());
    EXPECT_TRUE(resize->isHidden());
    EXPECT_EQ(cropWidth->text(), QStringLiteral("640"));
}

TEST(PanelContainer, PlacingTakesOutPanelsOfExactlyTheSameClass)
{
    PanelContainer container;
    container.show();
    auto* watermark = new QWidget;
    auto* tint = new QWidget;
    auto* framed = new QFrame;  // a subclass of QWidget: not the same class
    auto* editPopUp = new QComboBox;
    auto* managementPopUp = new QComboBox;

    container.placePanel(watermark);
    container.placePanel(framed);
    container.placePanel(editPopUp);
    EXPECT_EQ(container.shownPanels(), (QList<QWidget*>{watermark, framed, editPopUp}));

    // tint is a plain QWidget like watermark, so it replaces watermark and goes last; framed, a
    // QFrame, stays.
    container.placePanel(tint);
    EXPECT_EQ(container.shownPanels(), (QList<QWidget*>{framed, editPopUp, tint}));

    // managementPopUp takes out editPopUp, which is hidden rather than deleted.
    container.placePanel(managementPopUp);
    EXPECT_EQ(container.shownPanels(), (QList<QWidget*>{framed, tint, managementPopUp}));
    EXPECT_TRUE(editPopUp->isHidden());

    // Removal by class name takes out only the QComboBox panels; with no name it takes out every
    // panel and leaves no current panel.
    container.removePanels(QStringLiteral("QComboBox"));
    EXPECT_EQ(container.shownPanels(), (QList<QWidget*>{framed, tint}));
    container.removePanels();
    EXPECT_TRUE(container.shownPanels().isEmpty());
    EXPECT_EQ(container.currentPanel(), nullptr);
}

TEST(PanelContainer, PlacingTheShownPanelAgainChangesNothing)
{
    PanelContainer container;
    container.show();
    auto* panel = new QWidget;
    auto* popUp = new QComboBox;
    container.placePanel(panel);
    container.placePanel(popUp);
    // panel already shows, so the list keeps its order instead of moving panel to the end.
    container.placePanel(panel);
    EXPECT_EQ(container.shownPanels(), (QList<QWidget*>{panel, popUp}));
    EXPECT_TRUE(panel->isVisible());
}

TEST(PanelContainer, APanelMovesBetweenContainers)
{
    PanelContainer first;
    PanelContainer second;
    auto* destination = new QWidget;
    first.placePanel(destination);
    // Placing the panel in second takes it off first's list.
    second.placePanel(destination);
    EXPECT_TRUE(first.shownPanels().isEmpty());
    EXPECT_EQ(second.shownPanels(), QList<QWidget*>{destination});
    // Taking it out of the container it left does nothing to it.
    first.removePanels();
    EXPECT_EQ(second.currentPanel(), destination);
    EXPECT_FALSE(destination->isHidden());
}

TEST(PanelContainer, RefusesNullAndItself)
{
    QWidget window;
    auto* container = new PanelContainer(&window);
    // A null pointer, the container itself and the container's own parent window are all refused,
    // and the container keeps its parent.
    container->placePanel(nullptr);
    container->placePanel(container);
    container->placePanel(&window);
    EXPECT_TRUE(container->shownPanels().isEmpty());
    EXPECT_EQ(container->parentWidget(), &window);
}

TEST(PanelContainer, TallPanelsScroll)
{
    PanelContainer container;
    container.resize(300, 120);
    auto* tall = new QWidget;
    tall->setMinimumSize(200, 900);
    container.placePanel(tall);
    container.show();
    // Processing events lets the layout settle before the scroll bar's range is read.
    QCoreApplication::processEvents();
    auto* scrollArea = container.findChild<QScrollArea*>();
    ASSERT_NE(scrollArea, nullptr);
    EXPECT_GT(scrollArea->verticalScrollBar()->maximum(), 0);

    // A short panel in its place needs no scrolling.
    auto* shortPanel = new QWidget;
    shortPanel->setFixedSize(200, 40);
    container.placePanel(shortPanel);
    QCoreApplication::processEvents();
    EXPECT_EQ(scrollArea->verticalScrollBar()->maximum(), 0);
}
