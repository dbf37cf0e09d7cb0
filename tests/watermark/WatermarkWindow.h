/*
 * Extends BatchWindow into a fixture that launches the app, shows the watermark edit and checks
 * that its tab view is visible before any test runs. Each helper drives one kind of control
 * through real mouse or key events. Most helpers first assert that the control is visible and
 * enabled, so a step on a hidden or disabled control fails instead of doing nothing. steps() lists
 * every watermark control that has an action, with its tab and a lambda that operates it. Tests
 * walk this list, call showTab when a step's tab differs from the current one, and count the
 * preview redraws after each step.
 */
#pragma once

// The watermark panel of the real main window, and the steps by which a person operates each
// control that has an action: clicks, keys and colour picks on the visible controls.

#include "app/batch/BatchTestSupport.h"

#include "platform/ui/ColorWell.h"
#include "platform/ui/FloatSlider.h"
#include "platform/ui/RadioMatrix.h"
#include "platform/ui/SegmentedControl.h"
#include "watermark/QVWatermark.h"
#include "support/InputSteps.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColorDialog>
#include <QStyle>
#include <QStyleOptionButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <functional>

namespace korv::test {

class WatermarkWindow : public BatchWindow {
protected:
    // The order is needed: the base setup, then launch, then waiting for the window to be exposed
    // so that clicks reach it, then chooseEdit(0). A failing ASSERT here stops the test before its
    // body runs.
    void SetUp() override
    {
        BatchWindow::SetUp();
        launch();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(nib->window()));
        chooseEdit(0);
        ASSERT_TRUE(wm().tbvWatermarkType->isVisible());
    }

    QVWatermark& wm() const { return nib->watermark; }

    // The tab as a person clicks it: 0 Text, 1 Image.
    void showTab(int index) const
    {
        QTabBar* bar = wm().tbvWatermarkType->tabBar();
        // The click lands on the centre of the tab in the tab bar, so the bar's own handling
        // switches the page, as it does for a person.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(wm().tbvWatermarkType->currentIndex(), index);
    }
    // One step down the pop-up with the arrow key (up from its last item).
    static void stepPopUp(QComboBox* popUp)
    {
        ASSERT_TRUE(popUp && popUp->isVisible() && popUp->isEnabled());
        ASSERT_GT(popUp->count(), 1);
        // The arrow key is Down unless the last item is current, and then it is Up, so the index
        // always changes. For example, with 3 items and index 2 current, Up moves to 1. This is
        // why at least 2 items are required.
        QTest::keyClick(popUp, popUp->currentIndex() + 1 < popUp->count() ? Qt::Key_Down : Qt::Key_Up);
    }
    // Opens the pop-up's list from the keyboard and clicks the item.
    static void choose(QComboBox* popUp, const QString& title)
    {
        ASSERT_TRUE(popUp && popUp->isVisible() && popUp->isEnabled());
        // findText matches the whole title, case-sensitively; a title that is not found fails here
        // and is printed.
        const int index = popUp->findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        // F4 opens the list from the keyboard, and the list must be visible before its item is
        // clicked.
        QTest::keyClick(popUp, Qt::Key_F4);
        QAbstractItemView* list = popUp->view();
        ASSERT_TRUE(list->isVisible());
        const QModelIndex item = list->model()->index(index, popUp->modelColumn());
        // Scrolling first keeps the item's rectangle inside the viewport, so the click lands on it
        // even in a long list.
        list->scrollTo(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        ASSERT_EQ(popUp->currentText(), title);
        // The list must close after the click, which shows the pick was taken as a choice.
        ASSERT_FALSE(list->isVisible());
    }
    static void clickSegment(platform::SegmentedControl* segments, int index)
    {
        ASSERT_TRUE(segments && segments->isVisible() && segments->isEnabled());
        // Only direct child buttons count, and index selects among them in child order. Only the
        // upper bound of index is checked.
        const QList<QToolButton*> buttons = segments->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_LT(index, buttons.size());
        QTest::mouseClick(buttons[index], Qt::LeftButton);
    }
    static void clickRow(platform::RadioMatrix* matrix, int row)
    {
        ASSERT_TRUE(matrix && matrix->isVisible() && matrix->isEnabled());
        // All descendant radio buttons are collected, and row indexes them in child order.
        const QList<QRadioButton*> cells = matrix->findChildren<QRadioButton*>();
        ASSERT_LT(row, cells.size());
        // On the round button: the cell may be wider than what it answers to.
        QStyleOptionButton option;
        option.initFrom(cells[row]);
        const QRect indicator = cells[row]->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, cells[row]);
        QTest::mouseClick(cells[row], Qt::LeftButton, {}, indicator.center());
    }
    // Opens the well's colour panel and picks a colour the well does not show.
    static void pickColour(platform::ColorWell* well)
    {
        ASSERT_TRUE(well && well->isVisible() && well->isEnabled());
        QTest::mouseClick(well, Qt::LeftButton);
        QColorDialog* dialog = well->colorDialog();
        ASSERT_NE(dialog, nullptr);
        // The colour picked always differs from the well's current one: dark magenta if it shows
        // dark cyan, otherwise dark cyan. So accepting the dialog is always a change.
        dialog->setCurrentColor(well->color() == QColor(Qt::darkCyan) ? Qt::darkMagenta : Qt::darkCyan);
        dialog->accept();
        // Posted deletions are carried out now, so any object set for deletion on accept is gone
        // before the next step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void nudge(platform::FloatSlider* slider)
    {
        ASSERT_TRUE(slider && slider->isVisible() && slider->isEnabled());
        // The slider moves right unless it is at its maximum, and then left, so its value always
        // changes.
        QTest::keyClick(slider, slider->doubleValue() < slider->maxValue() ? Qt::Key_Right : Qt::Key_Left);
    }
    static void typeAndReturn(QLineEdit* field, const QString& text)
    {
        // Only enabled is checked here, not visible.
        ASSERT_TRUE(field && field->isEnabled());
        type(field, text);
        // Return ends the editing, which is what fires the field's action.
        QTest::keyClick(field, Qt::Key_Return);
    }

    // A control with an action, the name its action posts and a person's step on it, in an
    // order in which every control is enabled when its turn comes.
    struct Step {
        const char* control;
        const char* name;
        // The tab the control lives on, 0 Text or 1 Image, is shown before operate runs.
        int tab;
        std::function<void(WatermarkWindow&)> operate;
    };
    static QList<Step> steps()
    {
        using W = WatermarkWindow;
        // The order lets later steps depend on earlier ones. "Embossed in colour" comes before the
        // emboss colour and intensity, and "Dot screen" comes before the screen sharpness and
        // size. The segment and row indexes, such as 8, 2 and 0, are the items each click picks.
        return {
            {"cbShadowCheck", "cbTextShadowCheckBoxEntred", 0, [](W& w) { tick(w.wm().cbShadowCheck); }},
            {"cwShadowColor", "cbTextShadowColorEntred", 0, [](W& w) { pickColour(w.wm().cwShadowColor); }},
            {"cbOutlineCheck", "cbTextOutlineCheckBoxEntred", 0, [](W& w) { tick(w.wm().cbOutlineCheck); }},
            {"pubOutlineThickness", "cbTextOutlineThicknessEntred", 0,
             [](W& w) { stepPopUp(w.wm().pubOutlineThickness); }},
            {"cbFontItalic", "cbTextItalicCheckBoxEntred", 0, [](W& w) { tick(w.wm().cbFontItalic); }},
            {"cbFontBold", "cbTextBoldCheckBoxEntred", 0, [](W& w) { tick(w.wm().cbFontBold); }},
            {"scWaterMarkPos", "cbTextWatermarkPositionEntred", 0, [](W& w) { clickSegment(w.wm().scWaterMarkPos, 8); }},
            {"cbFontList", "cbTextFontFamilyEntred", 0, [](W& w) { stepPopUp(w.wm().cbFontList); }},
            {"cwFontColor", "cbTextColorEntred", 0, [](W& w) { pickColour(w.wm().cwFontColor); }},
            {"cbTextPatternCheck", "cbTxtPatternCheckBoxEntred", 0, [](W& w) { tick(w.wm().cbTextPatternCheck); }},
            {"pubTxtUnderline", "cbUnderlineComboBoxEntred", 0, [](W& w) { stepPopUp(w.wm().pubTxtUnderline); }},
            {"scTxtAlign", "cbTextWatermarkAlignment", 0, [](W& w) { clickSegment(w.wm().scTxtAlign, 2); }},
            {"pubWatermarkTextEffect", "pubWatermarkTextEffectEntred", 0,
             [](W& w) { choose(w.wm().pubWatermarkTextEffect, QStringLiteral("Embossed in colour")); }},
            {"cwEmbossColor", "cwEmbossColorEntred", 0, [](W& w) { pickColour(w.wm().cwEmbossColor); }},
            {"pubWatermarkTextEffectIntensity", "pubWatermarkTextEffectIntensityEntred", 0,
             [](W& w) { stepPopUp(w.wm().pubWatermarkTextEffectIntensity); }},
            {"pubRenderMethod", "pubOpacityRenderMethodEntred", 1, [](W& w) { stepPopUp(w.wm().pubRenderMethod); }},
            {"mxImageScaleProperty", "mxImageWatermarkSizeEntred", 1,
             [](W& w) { clickRow(w.wm().mxImageScaleProperty, 2); }},
            {"scImageWaterMarkPos", "cbImageWatermarkPositionEntred", 1,
             [](W& w) { clickSegment(w.wm().scImageWaterMarkPos, 0); }},
            {"cbPatternCheck", "cbImagePatternCheckBoxEntred", 1, [](W& w) { tick(w.wm().cbPatternCheck); }},
            {"cbImageShadowCheck", "cbImageShadowCheckBoxEntred", 1, [](W& w) { tick(w.wm().cbImageShadowCheck); }},
            {"cwImageShadowColor", "cwImageShadowColorEntred", 1, [](W& w) { pickColour(w.wm().cwImageShadowColor); }},
            {"cbImageFadeOut", "cbCheckFadeOutBoxEntred", 1, [](W& w) { tick(w.wm().cbImageFadeOut); }},
            {"sliderFadeOutValue", "srSliderFadeOutImageEntred", 1, [](W& w) { nudge(w.wm().sliderFadeOutValue); }},
            {"cbCircularFadeOut", "cbCircularFadeOutEntred", 1, [](W& w) { tick(w.wm().cbCircularFadeOut); }},
            {"pubWatermarkFilterType", "pubWatermarkFilterTypeEntred", 1,
             [](W& w) { choose(w.wm().pubWatermarkFilterType, QStringLiteral("Dot screen")); }},
            {"pubWatermarkFilterSharpness", "pubScreenSharpnessEntred", 1,
             [](W& w) { stepPopUp(w.wm().pubWatermarkFilterSharpness); }},
            {"tfWatermarkFilterSize", "tfScreenSizeEntred", 1,
             [](W& w) { typeAndReturn(w.wm().tfWatermarkFilterSize, QStringLiteral("12")); }},
        };
    }
};

}  // namespace korv::test
