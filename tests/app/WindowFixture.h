#pragma once

// The main window as the program opens it, shown offscreen at 1024 × 700 in a private home,
// with steps that a person takes with the mouse and the keyboard.

#include "AppTestSupport.h"

#include "app/mainAppWindow.h"
#include "support/Fixtures.h"
#include "support/InputSteps.h"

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

    static void click(QWidget* widget) { test::click(widget); }
    static void pick(QComboBox* popUp, int index) { test::pick(popUp, index); }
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
