// The window fits a small screen, the wheel scrolls panels without changing values, and the
// mode buttons take their colours from the palette.
#include "WindowFixture.h"

#include "platform/ui/PanelContainer.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QWheelEvent>

#include <cmath>
#include <functional>

using korv::test::WindowTest;

namespace {

// Wholly inside the window and not cut off by a scrolling parent.
::testing::AssertionResult showsWhole(QWidget* window, const char* name)
{
    // Looks the control up by object name among all of the application's widgets, so a name that
    // matches nothing fails with a message instead of a null dereference.
    QWidget* widget = WindowTest::control<QWidget>(name);
    if (!widget)
        return ::testing::AssertionFailure() << name << " not found";
    if (!widget->isVisibleTo(window))
        return ::testing::AssertionFailure() << name << " is hidden";
    // The widget's own rectangle in window coordinates: its top-left is mapped through each
    // parent, so a control at (10, 20) inside a panel at (300, 100) is checked as the rectangle
    // starting at (310, 120).
    const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
    if (!window->rect().contains(inWindow))
        return ::testing::AssertionFailure() << name << " lies at " << inWindow.x() << "," << inWindow.y() << " "
                                             << inWindow.width() << "x" << inWindow.height() << ", outside the window";
    // visibleRegion leaves out what a clipping parent, such as a scroll viewport, hides, so its
    // bounds equal rect() only when the whole widget can be seen.
    if (widget->visibleRegion().boundingRect() != widget->rect())
        return ::testing::AssertionFailure() << name << " is partly cut off";
    return ::testing::AssertionSuccess();
}

void turnWheelOver(QWidget* widget)
{
    // The wheel is aimed at the widget's centre, given both in widget and in global coordinates.
    const QPointF middle = QRectF(widget->rect()).center();
    // An angle delta of (0, -120) is one notch scrolling down; the pixel delta is empty, as for a
    // plain mouse wheel.
    QWheelEvent wheel(middle, widget->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Sent straight to the widget: if the widget ignores the wheel, Qt passes the event on to its
    // parents, and this is how a scroll area under a pop-up receives it.
    QApplication::sendEvent(widget, &wheel);
}

double luminance(QColor colour)
{
    // Each channel in 0..1 is linearised: values up to 0.03928 are divided by 12.92, and larger
    // ones go through the 2.4 power curve.
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // The weighted sum gives 0 for black and 1 for white.
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The contrast of the most different pixel against the background, as readability measures it.
double textContrast(const QImage& image, QColor background)
{
    const double back = luminance(background);
    // Starts at 1.0, the ratio of a colour to itself, so an image of the background colour alone
    // returns exactly 1.
    double best = 1.0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double l = luminance(image.pixelColor(x, y));
            // The ratio is (lighter + 0.05) / (darker + 0.05): white on black gives 1.05 / 0.05 =
            // 21, the highest value, and white on white gives 1.
            best = std::max(best, (std::max(l, back) + 0.05) / (std::min(l, back) + 0.05));
        }
    return best;
}

QPalette darkPalette()
{
    // Starts from a default QPalette, so roles not set here keep their defaults; the window, base
    // and button colours set here are darker than the text colours set beside them.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    dark.setColor(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::Highlight, QColor(0x4a, 0x90, 0xd9));
    dark.setColor(QPalette::HighlightedText, QColor(0x10, 0x10, 0x10));
    return dark;
}

}  // namespace

TEST_F(WindowTest, TheMainRoadLiesInsideA1024x700WindowForEveryFunction)
{
    // The window's least size has to fit the small screen as well as its actual size, or the
    // layout could push the window larger.
    EXPECT_LE(window()->minimumSizeHint().width(), 1024);
    EXPECT_LE(window()->minimumSizeHint().height(), 700);
    // ASSERT rather than EXPECT: every placement below is measured against this size.
    ASSERT_EQ(window()->size(), QSize(1024, 700));
    // The photo is added before the steps, so every function is checked with a non-empty list.
    addPhotos({photo(QStringLiteral("a.jpg"), 400, 300)});

    struct Step {
        const char* function;
        std::function<void(WindowTest&)> choose;
        // Whether the function shows the destination field and its two buttons; of the steps
        // below, only sorting does not.
        bool destination;
    };
    // Builds a step that opens Edit and picks the edit function at the given index of its pop-up.
    const auto edit = [](int index) { return [index](WindowTest& t) { t.chooseEdit(index); }; };
    // The steps run in this order on one window, which is never reopened: renaming and sorting
    // only pick in the file-management pop-up, so they rely on the file-conversion step before
    // them to have opened that panel.
    const QList<Step> steps{
        {"watermark", edit(0), true},    {"tint", edit(1), true},     {"framing", edit(2), true},
        {"roundings", edit(3), true},    {"profiles", edit(4), true}, {"faces", edit(5), true},
        {"rotation", edit(6), true},     {"filters", edit(7), true},  {"resize", edit(8), true},
        {"crop", edit(9), true},
        {"gallery", [](WindowTest& t) { click(t.gui().btnExportHtml); }, true},
        {"file conversion",
         [](WindowTest& t) {
             click(t.gui().btnFileManagement);
             pick(t.gui().pubFileManagementSelect, 3);
         },
         true},
        {"renaming", [](WindowTest& t) { pick(t.gui().pubFileManagementSelect, 2); }, true},
        {"sorting", [](WindowTest& t) { pick(t.gui().pubFileManagementSelect, 0); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.function);
        step.choose(*this);
        // Lets the layout settle after the switch, before anything is measured.
        QApplication::processEvents();
        if (step.destination) {
            for (const char* name : {"tfImageDestinationFolder", "btnChooseDestination", "btnShowDestination"})
                EXPECT_TRUE(showsWhole(window(), name));
        }
        // These controls are checked for every function, whatever the panel switch has moved
        // around them.
        for (const char* name : {"btnProcessPhotos", "btnChoosePhotos", "btnRemoveSelected", "cbPhotoToProcess",
                                 "btnRotateLeft", "btnFlipVertical", "myTemplatePreview"})
            EXPECT_TRUE(showsWhole(window(), name));
    }
}

TEST_F(WindowTest, TheWheelScrollsAPanelAndChangesOnlyAFocusedPopUp)
{
    struct Case {
        const char* seen;
        std::function<void(WindowTest&)> show;
        // Object name of the pop-up the wheel is turned over.
        const char* popUp;
    };
    const QList<Case> cases{
        {"watermark effect", [](WindowTest& t) { t.chooseEdit(0); }, "pubWatermarkTextEffect"},
        {"gallery title size", [](WindowTest& t) { click(t.gui().btnExportHtml); }, "pbPresetTitleFontSize"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seen);
        c.show(*this);
        QApplication::processEvents();
        auto* popUp = control<QComboBox>(c.popUp);
        ASSERT_NE(popUp, nullptr);
        ASSERT_TRUE(popUp->isEnabled());
        ASSERT_TRUE(popUp->isVisibleTo(window()));
        // The scroll area inside the property view; its vertical bar shows whether the wheel
        // scrolled the panel.
        QScrollBar* scrolling = gui().qvVCUiMainPropertyView->findChild<QScrollArea*>()->verticalScrollBar();
        // Scrolled to the top, so a downward notch has room to move the bar.
        scrolling->setValue(0);
        // With no scroll range, no wheel could move the bar, so the case stops here.
        ASSERT_GT(scrolling->maximum(), 0) << "the panel does not scroll at 1024 x 700";
        const int index = popUp->currentIndex();

        // Without focus, the pop-up has to pass the wheel on: its choice stays the same and the
        // panel scrolls down.
        turnWheelOver(popUp);
        EXPECT_EQ(popUp->currentIndex(), index);
        EXPECT_GT(scrolling->value(), 0);

        // Tabbed to, the pop-up is the person's target: the wheel changes it.
        popUp->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(popUp->hasFocus());
        // The bar's position after the first notch; the notch on the focused pop-up must leave it
        // there.
        const int scrolled = scrolling->value();
        turnWheelOver(popUp);
        // A downward notch on the focused pop-up moves its choice away from the earlier index.
        EXPECT_NE(popUp->currentIndex(), index);
        EXPECT_EQ(scrolling->value(), scrolled);
    }
}

TEST_F(WindowTest, ModeButtonsAndTheListReadInLightAndDarkPalettes)
{
    // Kept so it can be restored after both palettes have been tried.
    const QPalette original = QApplication::palette();
    // A Fusion style is created only to read its standard palette, used as the light case;
    // QPalette is a value type, so the style can be deleted straight after.
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    ASSERT_NE(fusion, nullptr);
    const QPalette light = fusion->standardPalette();
    delete fusion;
    // The light palette runs first, then the dark one; the trace names the window colour so a
    // failure shows which palette it was.
    for (const QPalette& palette : {light, darkPalette()}) {
        SCOPED_TRACE(palette.color(QPalette::Window).name().toStdString());
        QApplication::setPalette(palette);
        // A new window is opened after the palette is set, so all of its widgets are built under
        // that palette.
        open();
        addPhotos({photo(QStringLiteral("b.jpg"), 300, 200)});
        QApplication::processEvents();

        // As the window shows them, over what lies behind them.
        const auto shownIn = [this](QWidget* widget) {
            // Grabs the window's area under the widget rather than the widget alone, so whatever
            // shows through an unpainted part of a button is in the picture.
            return window()->grab(QRect(widget->mapTo(window(), QPoint(0, 0)), widget->size())).toImage();
        };
        const QImage active = shownIn(gui().btnEditPhoto);
        const QImage inactive = shownIn(gui().btnFileManagement);
        // The pixel two in from the top-left corner is taken as the button's background: the
        // active mode button sits on the window colour, the other on the highlight colour.
        EXPECT_EQ(active.pixelColor(2, 2), palette.color(QPalette::Window));
        EXPECT_EQ(inactive.pixelColor(2, 2), palette.color(QPalette::Highlight));
        // The text of the active button needs a contrast of at least 4.5 against its background;
        // the inactive button needs at least 3.0.
        EXPECT_GE(textContrast(active, palette.color(QPalette::Window)), 4.5);
        EXPECT_GE(textContrast(inactive, palette.color(QPalette::Highlight)), 3.0);

        // The list's empty space is the palette's base, and the names on it stand out.
        QListView* list = browser().myPhotoCollectionView;
        const QImage shown = list->viewport()->grab().toImage();
        // A point three pixels in from the viewport's bottom-right corner, expected to lie beyond
        // the single entry.
        const QPoint empty(shown.width() - 3, shown.height() - 3);
        EXPECT_EQ(shown.pixelColor(empty), palette.color(QPalette::Base));
        const QRect entry = list->visualRect(list->model()->index(0, 0));
        // The name is written below the thumbnail, on the entry's (selected) background.
        const QRect nameLine = entry.adjusted(4, 94, -4, -4);
        // The background is sampled at the strip's bottom-left corner, which lies inside the
        // entry.
        EXPECT_GE(textContrast(shown.copy(nameLine), shown.pixelColor(nameLine.bottomLeft())), 4.5);
    }
    QApplication::setPalette(original);
}

TEST_F(WindowTest, AThemeThatPaintsEveryWidgetStillShowsThePreviewPhoto)
{
    // Dark themes made of a style sheet give every widget a background, the empty overlay
    // above the photo included.
    qApp->setStyleSheet(QStringLiteral("QWidget { background-color: #2b2b2b; color: #e8e8e8; }"));
    // Opened after the sheet is set, so the new window's widgets take it.
    open();
    addPhotos({photo(QStringLiteral("c.jpg"), 800, 600)});
    QApplication::processEvents();
    QLabel* overlay = browser().myTemplateOverlayPreview;
    // A grab of the window's area under the overlay, so the photo beneath shows wherever the
    // overlay does not paint.
    const QImage shown = window()->grab(QRect(overlay->mapTo(window(), QPoint(0, 0)), overlay->size())).toImage();
    // Cleared right after the grab and before any check, so the sheet does not reach later tests.
    qApp->setStyleSheet(QString());
    const QColor middle = shown.pixelColor(shown.rect().center());
    // The centre must not be the sheet's background colour.
    EXPECT_NE(middle, QColor(0x2b, 0x2b, 0x2b));
    // Both ends of the test photo's gradient have a blue channel above 100 (0xa0 = 160 and 0x80 =
    // 128), so any blend of them passes; the sheet's 0x2b = 43 does not.
    EXPECT_GT(middle.blue(), 100);
}
