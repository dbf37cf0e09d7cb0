// The keyboard, the mark-all box and the preview, worked as a person works them.
#include "WindowFixture.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Controls.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>

using korv::test::WindowTest;
using namespace korv::platform;

namespace {

// Counts the close events a window receives: the window's close button and close() send one,
// and the program's answer to it (a run in progress, quitting) hangs on it.
class CloseWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        closes += event->type() == QEvent::Close;
        return false;
    }
    int closes = 0;
};

class WindowKeys : public WindowTest {
public:
    void SetUp() override
    {
        WindowTest::SetUp();
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    }
    QListView* list() { return browser().myPhotoCollectionView; }
    int entries() { return nib->photoList.count(); }
    // Clicks an entry's picture: the entry becomes the selected one and the list takes focus.
    void select(int row)
    {
        const QRect entry = list()->visualRect(list()->model()->index(row, 0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, entry.center());
        ASSERT_TRUE(list()->hasFocus());
    }
    // The overlay once the picture drawn off the window's thread, if any, is shown.
    QImage overlay()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !browser().previewBeingDrawn(); }));
        return korv::imageOf(browser().myTemplateOverlayPreview);
    }
};

}  // namespace

TEST_F(WindowKeys, CtrlOAddsPhotosAsTheAddButtonDoes)
{
    panels->answer({photo(QStringLiteral("a.jpg"), 300, 200), photo(QStringLiteral("b.jpg"), 300, 200)});
    QTest::keyClick(window(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(entries(), 2);
    ASSERT_EQ(panels->openRequests().size(), 1);
    EXPECT_EQ(panels->openRequests().first().message, QStringLiteral("*** Choose your photos ***"));
}

TEST_F(WindowKeys, DeleteRemovesTheSelectedPhotoOnlyWhileTheListHasFocus)
{
    addPhotos({photo(QStringLiteral("a.jpg"), 300, 200), photo(QStringLiteral("b.jpg"), 300, 200),
               photo(QStringLiteral("c.jpg"), 300, 200)});
    ASSERT_EQ(entries(), 3);

    // In a text field Delete edits the text.
    auto* field = control<QLineEdit>("tfFontSize");
    ASSERT_NE(field, nullptr);
    chooseEdit(0);
    field->setFocus(Qt::TabFocusReason);
    const QString text = field->text();
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(entries(), 3);
    EXPECT_EQ(field->text(), text.mid(1));

    select(1);
    QTest::keyClick(list(), Qt::Key_Delete);
    ASSERT_EQ(entries(), 2);
    EXPECT_EQ(nib->photoList.itemAt(0).myPhotoName, QStringLiteral("a.jpg"));
    EXPECT_EQ(nib->photoList.itemAt(1).myPhotoName, QStringLiteral("c.jpg"));
}

TEST_F(WindowKeys, CtrlQClosesTheWindowThroughItsClosePath)
{
    CloseWatch watch;
    window()->installEventFilter(&watch);
    QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(watch.closes, 1);
    EXPECT_FALSE(window()->isVisible());
    window()->removeEventFilter(&watch);
}

TEST_F(WindowKeys, MarkAllShowsTheMarksAndSendsNothingWhenItFollowsThem)
{
    QCheckBox* markAll = browser().cbPhotoToProcess;
    QSignalSpy actions(markAll, &QAbstractButton::clicked);
    EXPECT_EQ(state(markAll), 0);
    addPhotos({photo(QStringLiteral("a.jpg"), 300, 200), photo(QStringLiteral("b.jpg"), 300, 200),
               photo(QStringLiteral("c.jpg"), 300, 200)});
    EXPECT_EQ(state(markAll), 1);

    // Space on the selected entry clears its mark: some are marked, so the box is partly on.
    select(1);
    QTest::keyClick(list(), Qt::Key_Space);
    EXPECT_EQ(nib->photoList.itemAt(1).myPhotoSelect, 0);
    EXPECT_EQ(state(markAll), -1);
    EXPECT_EQ(actions.count(), 0);

    // A click on the box marks all, a second clears all.
    QTest::mouseClick(markAll, Qt::LeftButton);
    EXPECT_EQ(state(markAll), 1);
    for (const cCollectionViewItem& item : nib->photoList.arrangedObjects())
        EXPECT_EQ(item.myPhotoSelect, 1);
    QTest::mouseClick(markAll, Qt::LeftButton);
    EXPECT_EQ(state(markAll), 0);
    for (const cCollectionViewItem& item : nib->photoList.arrangedObjects())
        EXPECT_EQ(item.myPhotoSelect, 0);
    EXPECT_EQ(actions.count(), 2);

    // Marking each one again brings the box back on; an empty list leaves it off.
    for (int row = 0; row < 3; ++row) {
        select(row);
        QTest::keyClick(list(), Qt::Key_Space);
    }
    EXPECT_EQ(state(markAll), 1);
    click(browser().btnRemoveAll);
    EXPECT_EQ(state(markAll), 0);
    EXPECT_EQ(actions.count(), 2);
}

TEST_F(WindowKeys, ThePreviewFollowsTabsAndPopUpsOfTheShownPanel)
{
    struct Case {
        const char* change;
        int function;
        std::function<void(WindowKeys&)> prepare;
        std::function<void(WindowKeys&)> act;
    };
    const auto tab = [](const char* tabs, int index) {
        return [tabs, index](WindowKeys&) {
            auto* bar = control<QTabWidget>(tabs)->findChild<QTabBar*>();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        };
    };
    const auto tick = [](const char* box) { return [box](WindowKeys&) { click(control(box)); }; };
    const auto choose = [](const char* popUp, int index) {
        return [popUp, index](WindowKeys&) { pick(control<QComboBox>(popUp), index); };
    };
    const QList<Case> cases{
        {"tint size: width and height to percent", 1, [](WindowKeys&) {}, tab("tbvFrameType", 1)},
        {"tint size: percent to pixels", 1, tab("tbvFrameType", 1), tab("tbvFrameType", 2)},
        {"frame gradient angle", 2, tick("cbFramingGradient"), choose("pubFramingGradientAngle", 2)},
        {"rounded corner gradient angle", 3, tick("cbRCGradient"), choose("pubRCGradientAngle", 2)},
    };
    addPhotos({photo(QStringLiteral("a.jpg"))});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        chooseEdit(c.function);
        click(gui().cbShowPreview);
        ASSERT_EQ(state(gui().cbShowPreview), 1);
        c.prepare(*this);
        const QImage before = overlay();
        ASSERT_FALSE(before.isNull());
        c.act(*this);
        EXPECT_NE(overlay(), before);
    }
}
