// The tint panel of the real main window: the "%" tab's choices, set with the window's own
// controls, draw the same area in the live preview and in the run.
#include "BatchTestSupport.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/SegmentedControl.h"
#include "support/InputSteps.h"

#include <QImage>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

using korv::platform::itemTitles;

// Each test begins with the window shown, one grey photo in the list and edit function 1 chosen; a
// failed ASSERT in SetUp skips the test body, so a missing orientation pop-up stops the test
// early.
class TintWindow : public korv::test::BatchWindow {
protected:
    void SetUp() override
    {
        BatchWindow::SetUp();
        launch();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(nib->window()));
        photo = photos() + QStringLiteral("grey.png");
        // Red and blue are equal (128 and 128) everywhere, so tinted() finds no pixel of the
        // untouched photo, and any area it reports comes from the tint.
        korv::test::convert({QStringLiteral("-size"), QStringLiteral("400x300"), QStringLiteral("xc:rgb(128,128,128)"),
                             photo});
        addPhotos({photo});
        chooseEdit(1);
        ASSERT_NE(sides(), nullptr);
    }
    QVImageHandling& images() { return nib->imageHandling; }
    QComboBox* sides() { return qobject_cast<QComboBox*>(images().pubAddTintPercentageOrient); }
    QLineEdit* field(QWidget* control) { return qobject_cast<QLineEdit*>(control); }
    // The overlay once the picture drawn off the window's thread, if any, is shown.
    QImage overlay() const
    {
        const cCollectionViewController& browser = nib->collectionViewController;
        // This is EXPECT rather than ASSERT because fatal assertions only work in functions
        // returning void; after a timeout, the failure is recorded and the overlay is read anyway.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !browser.previewBeingDrawn(); }));
        return korv::imageOf(browser.myTemplateOverlayPreview);
    }

    // The tab as a person clicks it.
    void showSizeTab(const QString& label)
    {
        auto* tabs = qobject_cast<QTabWidget*>(images().tbvFrameType);
        ASSERT_NE(tabs, nullptr);
        // The index stays -1 when no tab has the label; if two tabs share a label, the last one is
        // taken, because the loop does not stop early.
        int index = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == label)
                index = i;
        ASSERT_GE(index, 0) << label.toStdString();
        QTabBar* bar = tabs->tabBar();
        // Clicking the centre of the tab's rectangle goes through the bar's own mouse handling,
        // unlike setting the index directly.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index);
    }
    // The pop-up opened with a click, the item reached with the arrow keys and taken with Return.
    static void chooseTitle(QComboBox* popUp, const QString& title)
    {
        const int index = popUp->findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        korv::test::pick(popUp, index);
    }
    static void typeAndReturn(QLineEdit* field, const QString& text)
    {
        type(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Where the tint lies: the pixels the grey photo no longer shows.
    static QRect tinted(const QImage& image)
    {
        // A default QRect is null, and uniting with a null rectangle gives the other one, so the
        // first tinted pixel starts the area and each later one widens it to the bounding box; an
        // untinted image gives a null rect.
        QRect area;
        const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x) {
                const QRgb p = rgb.pixel(x, y);
                // Only a blue lead of more than 40 counts: (128, 128, 200) leads by 72 and is
                // tinted, while (128, 128, 160) leads by 32 and is not.
                if (qBlue(p) - qRed(p) > 40)
                    area |= QRect(x, y, 1, 1);
            }
        return area;
    }

    QString photo;
};

TEST_F(TintWindow, EachPercentageChoiceTintsTheSidesItNamesInThePreviewAndTheRun)
{
    showSizeTab(QStringLiteral("%"));
    typeAndReturn(field(images().tfAddTintOpacity), QStringLiteral("100"));
    typeAndReturn(field(images().tfAddTintPercentage), QStringLiteral("50"));
    auto* position = qobject_cast<korv::platform::SegmentedControl*>(images().scAddTintPosition);
    ASSERT_NE(position, nullptr);
    const QList<QToolButton*> cells = position->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    // Nine direct child buttons are expected; cells[0] is the first of them, and every expected
    // area below starts at (0, 0).
    ASSERT_EQ(cells.size(), 9);
    QTest::mouseClick(cells[0], Qt::LeftButton);
    // The preview box is ticked once, before the loop, so it stays on for every choice.
    korv::test::tick(gui().cbShowPreview);

    // 50 % on 400 × 300, from the top left corner.
    const struct {
        const char* title;
        // In the "same margins" rows, the other side loses the margin the named side leaves: width
        // 200 leaves 200, so height is 300 − 200 = 100; height 150 leaves 150, so width is 400 −
        // 150 = 250.
        QRect area;
    } choices[] = {
        {"Width, full height", QRect(0, 0, 200, 300)},
        {"Height, full width", QRect(0, 0, 400, 150)},
        {"Width, same margins", QRect(0, 0, 200, 100)},
        {"Height, same margins", QRect(0, 0, 250, 150)},
        {"Width and height", QRect(0, 0, 200, 150)},
    };
    QStringList titles;
    for (const auto& c : choices)
        titles << QLatin1String(c.title);
    // The pop-up must list exactly these five titles in this order, so an added, missing or
    // reordered choice fails here before anything is drawn.
    ASSERT_EQ(itemTitles(sides()), titles);

    setOutput(output(), QStringLiteral("png"));
    for (const auto& c : choices) {
        SCOPED_TRACE(c.title);
        chooseTitle(sides(), QLatin1String(c.title));
        EXPECT_EQ(tinted(overlay()), c.area);
        // Each choice gets its own folder, so one run's grey.png is not read as the next one's;
        // the name joins the title's first six characters with its index, e.g. "Width," and 0 give
        // "Width,0".
        const QString folder = output() + QLatin1String(c.title).left(6) + QString::number(&c - choices);
        QDir().mkpath(folder);
        gui().tfImageDestinationFolder->setText(folder);
        process();
        const QImage written(folder + QStringLiteral("/grey.png"));
        ASSERT_FALSE(written.isNull()) << QDir(folder).entryList().join(' ').toStdString();
        EXPECT_EQ(written.size(), QSize(400, 300));
        EXPECT_EQ(tinted(written), c.area);
    }
}

}  // namespace
