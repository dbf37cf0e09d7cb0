/*
 * Drives the small platform widgets through their public calls and Qt's test tools. The segmented
 * control and the radio matrix are clicked through their child buttons, which findChildren
 * locates. The colour well is driven through its window-modal dialog, and the progress indicator
 * through its double value. QSignalSpy records activated and colorChanged, so each test can count
 * emissions and read their arguments. Every test builds its own widget on the stack, so no state
 * passes between tests.
 */
#include "platform/ui/ColorWell.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/RadioMatrix.h"
#include "platform/ui/SegmentedControl.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace korv::platform;

namespace {

QList<QToolButton*> segmentButtons(SegmentedControl& control)
{
    // Only direct children are taken, so buttons nested deeper are not counted. The tests index
    // this list by segment number, which assumes the children come back in segment order.
    return control.findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

TEST(SegmentedControl, ClicksSelectAndSendTheAction)
{
    SegmentedControl control;
    control.setLabels({QStringLiteral("Left"), QStringLiteral("Centre"), QStringLiteral("Right")});
    control.show();
    // The spy is made after setLabels and show, so it counts only the clicks below.
    QSignalSpy activated(&control, &SegmentedControl::activated);

    QTest::mouseClick(segmentButtons(control)[1], Qt::LeftButton);
    EXPECT_EQ(control.selectedSegment(), 1);
    ASSERT_EQ(activated.count(), 1);
    // The first at(0) picks the first emission and the second picks its first argument, the
    // clicked segment's index.
    EXPECT_EQ(activated.at(0).at(0).toInt(), 1);

    // Clicking the selected segment keeps it selected and sends the action again.
    QTest::mouseClick(segmentButtons(control)[1], Qt::LeftButton);
    EXPECT_EQ(control.selectedSegment(), 1);
    EXPECT_EQ(activated.count(), 2);

    QTest::mouseClick(segmentButtons(control)[2], Qt::LeftButton);
    EXPECT_EQ(control.selectedSegment(), 2);
    // Counting checked buttons shows the selection is exclusive: once segment 2 is picked, segment
    // 1's button must be unchecked.
    int checked = 0;
    for (QToolButton* button : segmentButtons(control))
        checked += button->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
}

TEST(SegmentedControl, SelectionLabelsAndTags)
{
    SegmentedControl control;
    // A new control has no selection, which reads as -1.
    EXPECT_EQ(control.selectedSegment(), -1);
    control.setSegmentCount(3);
    // A segment with no tag set reports its own index as its tag, so after retagging segment 0 as
    // 7 the tags read "7", "1", "2".
    EXPECT_EQ(control.tagForSegment(2), 2);
    control.setLabel(QStringLiteral("Top"), 0);
    control.setTag(7, 0);
    EXPECT_EQ(control.labelForSegment(0), QStringLiteral("Top"));
    EXPECT_EQ(control.segmentTags(), (QStringList{QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("2")}));

    control.setSelected(true, 1);
    EXPECT_TRUE(control.isSelectedForSegment(1));
    // Deselecting a segment that is not the selected one leaves the selection alone.
    control.setSelected(false, 0);  // not the selected one: nothing changes
    EXPECT_EQ(control.selectedSegment(), 1);
    control.setSelected(false, 1);
    EXPECT_EQ(control.selectedSegment(), -1);
    // Indexes 5 and -1 lie outside the three segments, so the test expects both calls to be
    // ignored and no selection to appear.
    control.setSelected(true, 5);
    control.setSelected(true, -1);
    EXPECT_EQ(control.selectedSegment(), -1);

    EXPECT_TRUE(control.selectSegmentWithTag(7));
    EXPECT_EQ(control.selectedSegment(), 0);
    // No segment has tag 0 any more, because segment 0 was retagged 7. The lookup fails and the
    // selection stays on 0.
    EXPECT_FALSE(control.selectSegmentWithTag(0));
    EXPECT_EQ(control.selectedSegment(), 0);

    // Fewer labels: the selection beyond the row goes, remaining tags stay.
    control.setSelectedSegment(2);
    // Shrinking from three labels to two drops the selection that sat on segment 2. Segment 0
    // keeps tag 7, and queries past the end give tag 0 and an empty label.
    control.setLabels({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(control.selectedSegment(), -1);
    EXPECT_EQ(control.tagForSegment(0), 7);
    EXPECT_EQ(control.tagForSegment(5), 0);
    EXPECT_EQ(control.labelForSegment(5), QString());
}

TEST(RadioMatrix, ClicksSelectOneCellAndSendTheAction)
{
    RadioMatrix matrix;
    matrix.setCellTitles({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    matrix.show();
    QSignalSpy activated(&matrix, &RadioMatrix::activated);
    // The test takes the cells' creation order as row order: cells[2] is row 2.
    const QList<QRadioButton*> cells = matrix.findChildren<QRadioButton*>();
    ASSERT_EQ(cells.size(), 3);

    QTest::mouseClick(cells[2], Qt::LeftButton);
    EXPECT_EQ(matrix.selectedRow(), 2);
    QTest::mouseClick(cells[0], Qt::LeftButton);
    EXPECT_EQ(matrix.selectedRow(), 0);
    EXPECT_FALSE(cells[2]->isChecked());
    ASSERT_EQ(activated.count(), 2);
    // at(1) is the second click, on row 0.
    EXPECT_EQ(activated.at(1).at(0).toInt(), 0);

    // -1 stands for no row, and the test expects every cell to be unchecked afterwards.
    matrix.setSelectedRow(-1);
    for (QRadioButton* cell : cells)
        EXPECT_FALSE(cell->isChecked());
}

TEST(ColorWell, PickingAColourInTheDialogSendsTheAction)
{
    ColorWell well;
    well.setColor(Qt::red);
    well.show();
    QSignalSpy changed(&well, &ColorWell::colorChanged);

    well.click();  // returns at once: the dialog is window-modal, not blocking
    // The well exposes the dialog it has open, or nullptr when none is open.
    QColorDialog* dialog = well.colorDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    well.click();  // a second click brings the same dialog forward
    EXPECT_EQ(well.colorDialog(), dialog);

    const QColor picked(0, 0, 255, 128);
    dialog->setCurrentColor(picked);
    // Accepting sends colorChanged once, with the full colour, alpha 128 included. The well then
    // reports that same colour.
    dialog->accept();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QColor>(), picked);
    EXPECT_EQ(well.color(), picked);
    // The test expects the closed dialog to go through a deferred delete. Running DeferredDelete
    // events here lets colorDialog() return nullptr, and the next click opens a new dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(well.colorDialog(), nullptr);

    // Picking the colour the well shows already changes nothing.
    well.click();
    ASSERT_NE(well.colorDialog(), nullptr);
    well.colorDialog()->setCurrentColor(picked);
    well.colorDialog()->accept();
    // Accepting the colour the well already shows sends no second colorChanged.
    EXPECT_EQ(changed.count(), 1);

    // Cancelling changes nothing either.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    well.click();
    well.colorDialog()->setCurrentColor(Qt::green);
    well.colorDialog()->reject();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(well.color(), picked);
}

// Summing 333.33 three times into a double that uses the same arithmetic lets EXPECT_DOUBLE_EQ
// compare like with like. The total is about 999.99; value() gives 999, so the integer value is
// not rounded up to 1000.
TEST(ProgressIndicator, FractionalStepsAccumulate)
{
    ProgressIndicator bar;
    bar.setMinValue(0);
    bar.setMaxValue(1000);
    bar.setDoubleValue(0);
    double expected = 0;
    for (int i = 0; i < 3; ++i) {
        bar.incrementBy(333.33);
        expected += 333.33;
    }
    EXPECT_DOUBLE_EQ(bar.doubleValue(), expected);
    EXPECT_NEAR(bar.doubleValue(), 999.99, 1e-9);
    EXPECT_EQ(bar.value(), 999);

    // A step of 0 leaves the bar where it is.
    bar.incrementBy(0);
    EXPECT_DOUBLE_EQ(bar.doubleValue(), expected);
    // The value stays within the range.
    bar.incrementBy(5);
    EXPECT_DOUBLE_EQ(bar.doubleValue(), 1000.0);
    bar.setDoubleValue(-4);
    EXPECT_DOUBLE_EQ(bar.doubleValue(), 0.0);
}

TEST(ProgressIndicator, StartStepStop)
{
    ProgressIndicator bar;
    // Follows a caller's start and stop: hide, set the range, show, reset to 0, step, then hide
    // and reset again.
    bar.setHidden(true);
    // Start: range 0 to 100, shown at 0; three steps of 10 show 30.
    bar.setMinValue(0);
    bar.setMaxValue(100);
    bar.setHidden(false);
    bar.setDoubleValue(0);
    for (int i = 0; i < 3; ++i)
        bar.incrementBy(10);
    EXPECT_DOUBLE_EQ(bar.doubleValue(), 30.0);
    EXPECT_EQ(bar.value(), 30);
    EXPECT_FALSE(bar.isHidden());
    // Stop: hidden and back at 0.
    bar.setHidden(true);
    bar.setDoubleValue(0);
    EXPECT_TRUE(bar.isHidden());
    EXPECT_EQ(bar.value(), 0);
}

TEST(ProgressIndicator, AnEmptyRangeIsNoBusyIndicator)
{
    ProgressIndicator bar;
    // With the maximum set to 0, the test expects the widget to keep its maximum above its minimum
    // and its double value at 0, rather than end with an empty range.
    bar.setMaxValue(0);
    EXPECT_GT(bar.maximum(), bar.minimum());
    EXPECT_DOUBLE_EQ(bar.doubleValue(), 0.0);
}
