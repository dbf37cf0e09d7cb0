// The edit host's window as the program opens it on a 1024 × 700 screen: within the screen, Done
// and Cancel on it, and every function's options with Preview within reach.

#include "EditHostFixture.h"

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

using namespace korv::test;

namespace {

// The widget's rectangle on the screen.
QRect onScreen(const QWidget* widget) { return {widget->mapToGlobal(QPoint()), widget->size()}; }

TEST_F(EditHostWindow, OpensWithinA1024x700ScreenWithItsButtonsOnIt)
{
    host = std::make_unique<PhotoEditHost>(QStringLiteral(KORV_EXTENSION_PLUGIN));
    ASSERT_TRUE(host->open(photo));
    host->showOnScreen();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    const QRect room = host->screen()->availableGeometry();
    ASSERT_EQ(room.size(), QSize(1024, 700)) << "the test runs on a 1024 x 700 screen";
    EXPECT_TRUE(room.contains(host->frameGeometry()))
        << host->frameGeometry().width() << "x" << host->frameGeometry().height();

    for (const char* name : {"btnDone", "btnCancel"}) {
        SCOPED_TRACE(name);
        auto* button = control<QPushButton>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(room.contains(onScreen(button)));
        EXPECT_TRUE(onScreen(host.get()).contains(onScreen(button)));
    }

    // Each function's options: Preview lies in the view, which scrolls as far as it reaches.
    auto* functions = control<QComboBox>("qvUiFunctionType");
    auto* preview = control<QPushButton>("btnPreview");
    ASSERT_NE(preview, nullptr);
    for (int function = 0; function < functions->count(); ++function) {
        SCOPED_TRACE(functions->itemText(function).toStdString());
        pick(functions, function);
        auto* scroll = host->findChild<QScrollArea*>(QStringLiteral("editView"));
        ASSERT_NE(scroll, nullptr);
        QWidget* content = scroll->widget();
        const QRect at(preview->mapTo(content, QPoint()), preview->size());
        EXPECT_TRUE(QRect(QPoint(), content->size()).contains(at));
        EXPECT_GE(scroll->verticalScrollBar()->maximum(), content->height() - scroll->viewport()->height());
        EXPECT_GE(scroll->horizontalScrollBar()->maximum(), content->width() - scroll->viewport()->width());
        EXPECT_TRUE(onScreen(host.get()).contains(onScreen(scroll->viewport())));
    }
    endWith("btnCancel");
}

}  // namespace
