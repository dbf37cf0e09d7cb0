#pragma once

// The main window as the program opens it, shown offscreen at 1024 × 700 in a private home,
// with steps that a person takes with the mouse and the keyboard.

#include "AppTestSupport.h"

#include "app/mainAppWindow.h"
#include "support/Fixtures.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QComboBox>
#include <QListView>
#include <QTest>

#include <algorithm>
#include <memory>

namespace korv::test {

class WindowTest : public PrivateHome {
public:
    void SetUp() override
    {
        PrivateHome::SetUp();
        ASSERT_TRUE(m_photos.isValid());
        open();
    }
    void TearDown() override
    {
        nib.reset();
        PrivateHome::TearDown();
    }

    // A new window, shown at the size of a small screen.
    void open()
    {
        nib.reset();
        nib = std::make_unique<MainNib>();
        ASSERT_TRUE(nib->problems().isEmpty()) << nib->problems().join(QLatin1Char('\n')).toStdString();
        nib->appDelegate.applicationWillFinishLaunching();
        window()->resize(1024, 700);
        window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    }

    mainAppWindow* window() const { return nib->window(); }
    cGUIcontrols& gui() { return nib->guiControls; }
    cCollectionViewController& browser() { return nib->collectionViewController; }

    // Any control of the forms by its name, in the window or not.
    template <class T = QWidget>
    static T* control(const char* name)
    {
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == QLatin1String(name))
                if (auto* found = qobject_cast<T*>(widget))
                    return found;
        return nullptr;
    }

    // A check box takes the click on its box, which a wide check box does not have in its
    // middle; other controls are clicked in their middle.
    static void click(QWidget* widget)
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
    static void pick(QComboBox* popUp, int index)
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
    void chooseEdit(int index)
    {
        click(gui().btnEditPhoto);
        pick(gui().pubEditPhoto, index);
    }

    // A photo made for the test: a gradient of the given size.
    QString photo(const QString& name, int width = 1600, int height = 1200)
    {
        const QString path = m_photos.filePath(name);
        convert({QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(height),
                 QStringLiteral("gradient:#2060a0-#e0c080"), path});
        return path;
    }
    // Adds photos through the Add button and the open panel.
    void addPhotos(const QStringList& paths)
    {
        panels->answer(paths);
        click(browser().btnChoosePhotos);
    }

    ScriptedPanels panels;
    std::unique_ptr<MainNib> nib;

private:
    QTemporaryDir m_photos;
};

}  // namespace korv::test
