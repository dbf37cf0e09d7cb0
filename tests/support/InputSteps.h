#pragma once

// Steps a person takes with the mouse and the keyboard, as real input events on visible controls.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace korv::test {

// A check box takes the click on its box, which a wide check box does not have in its
// middle; other controls are clicked in their middle.
inline void click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QPoint where = widget->rect().center();
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        where = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
    }
    QTest::mouseClick(widget, Qt::LeftButton, {}, where);
}

// Opens a pop-up with a click, moves to one of its items with the arrow keys and takes it
// with Return.
inline void pick(QComboBox* popUp, int index)
{
    ASSERT_NE(popUp, nullptr);
    ASSERT_TRUE(index >= 0 && index < popUp->count());
    QTest::mouseClick(popUp, Qt::LeftButton);
    QAbstractItemView* items = popUp->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(items->window()));
    const int from = std::max(popUp->currentIndex(), 0);
    for (int i = from; i < index; ++i)
        QTest::keyClick(items, Qt::Key_Down);
    for (int i = from; i > index; --i)
        QTest::keyClick(items, Qt::Key_Up);
    QTest::keyClick(items, Qt::Key_Return);
    ASSERT_EQ(popUp->currentIndex(), index);
}

// A check box is clicked on its box: the row may be wider than what the box answers to.
inline void tick(QAbstractButton* box)
{
    ASSERT_TRUE(box && box->isVisible() && box->isEnabled());
    QStyleOptionButton option;
    option.initFrom(box);
    QTest::mouseClick(box, Qt::LeftButton, {},
                      box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
}

// Moves a closed pop-up to one of its items with the arrow keys, as the keyboard does.
inline void arrowTo(QComboBox* popUp, int index)
{
    ASSERT_TRUE(popUp && popUp->isVisible() && popUp->isEnabled());
    QTest::keyClick(popUp, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(popUp, Qt::Key_Down);
    ASSERT_EQ(popUp->currentIndex(), index);
}

}  // namespace korv::test
