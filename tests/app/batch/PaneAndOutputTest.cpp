// The preview pane of the real main window against what "Process photos" writes: a colour typed
// into a hexadecimal field, and a photo with transparency, show in the pane as the run writes them.
#include "watermark/WatermarkRunWindow.h"

#include "platform/ui/ImageView.h"

#include <QPainter>
#include <QPlainTextEdit>

#include <algorithm>
#include <array>
#include <functional>

namespace {

using korv::test::tick;

class PaneAndOutput : public korv::test::WatermarkRunWindow {
protected:
    // The pane as a person sees it once every picture in hand is drawn: the base view's picture,
    // then the overlay's, both filling the same room, over an opaque background.
    QImage pane() const
    {
        const cCollectionViewController& browser = nib->collectionViewController;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !browser.previewBeingDrawn(); }, 60000));
        const QImage base = korv::imageOf(browser.myTemplatePreview);
        const QImage overlay = korv::imageOf(browser.myTemplateOverlayPreview);
        const QSize size = overlay.isNull() ? base.size() : overlay.size();
        QImage shown(size, QImage::Format_ARGB32_Premultiplied);
        shown.fill(kBackground);
        QPainter painter(&shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!base.isNull())
            painter.drawImage(shown.rect(), base);
        if (!overlay.isNull())
            painter.drawImage(shown.rect(), overlay);
        return shown;
    }
    // The file the run wrote, over the same background.
    static QImage written(const QString& path)
    {
        const QImage file(path);
        EXPECT_FALSE(file.isNull()) << path.toStdString();
        QImage shown(file.size(), QImage::Format_ARGB32_Premultiplied);
        shown.fill(kBackground);
        QPainter painter(&shown);
        painter.drawImage(0, 0, file);
        return shown;
    }
    // The mean difference of each colour channel and the largest of any, for the same size.
    struct Difference {
        std::array<double, 3> mean{};
        int largest = 0;
    };
    static Difference difference(const QImage& a, const QImage& b)
    {
        Difference d;
        if (a.size() != b.size() || a.isNull()) {
            d.largest = 255;
            return d;
        }
        const QImage x = a.convertToFormat(QImage::Format_RGB32);
        const QImage y = b.convertToFormat(QImage::Format_RGB32);
        for (int row = 0; row < x.height(); ++row)
            for (int column = 0; column < x.width(); ++column) {
                const QRgb p = x.pixel(column, row);
                const QRgb q = y.pixel(column, row);
                const std::array<int, 3> apart{std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                               std::abs(qBlue(p) - qBlue(q))};
                for (size_t c = 0; c < 3; ++c) {
                    d.mean[c] += apart[c];
                    d.largest = std::max(d.largest, apart[c]);
                }
            }
        for (double& m : d.mean)
            m /= double(x.width()) * x.height();
        return d;
    }
    // The pane and the run's file of the photo agree within rounding.
    void expectPaneAsWritten(const QString& folder, const QString& name)
    {
        const QImage shown = pane();
        processInto(folder, QStringLiteral("png"));
        EXPECT_EQ(alertTitle(), QString()) << alertMessage().toStdString();
        const QImage file = written(folder + QLatin1Char('/') + name);
        const Difference d = difference(shown, file);
        EXPECT_LE(d.largest, kRounding) << "pane " << shown.width() << "x" << shown.height() << ", written "
                                        << file.width() << "x" << file.height() << ", mean difference " << d.mean[0]
                                        << "/" << d.mean[1] << "/" << d.mean[2];
    }
    static QLineEdit* field(QWidget* control) { return qobject_cast<QLineEdit*>(control); }
    static QComboBox* popUp(QWidget* control) { return qobject_cast<QComboBox*>(control); }
    // Ticks the check box unless it is ticked.
    static void switchOn(QWidget* control)
    {
        auto* box = qobject_cast<QAbstractButton*>(control);
        ASSERT_NE(box, nullptr);
        if (!box->isChecked())
            tick(box);
        ASSERT_TRUE(box->isChecked());
    }

    // Any opaque colour: the pane's own shows through wherever a picture is transparent.
    static constexpr QRgb kBackground = 0xFF808080;
    // Premultiplied pixels against a file's straight ones, and the pane's smooth scaling.
    static constexpr int kRounding = 3;
};

// A photo whose alpha runs from 0.35 to 1: where the preview is the whole processed picture, the
// pane shows it once, over its own background, as the run writes it.
TEST_F(PaneAndOutput, OnAPhotoWithTransparencyThePaneShowsWhatTheRunWrites)
{
    const QString photo = photos() + QStringLiteral("clear.png");
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("200x150"), QStringLiteral("gradient:#c04020-#20a0e0"),
                         QStringLiteral("("), QStringLiteral("-size"), QStringLiteral("150x200"),
                         QStringLiteral("gradient:#ffffff-#595959"), QStringLiteral("-rotate"), QStringLiteral("90"),
                         QStringLiteral(")"), QStringLiteral("-alpha"), QStringLiteral("off"),
                         QStringLiteral("-compose"), QStringLiteral("CopyOpacity"), QStringLiteral("-composite"),
                         QStringLiteral("PNG32:") + photo});
    ASSERT_EQ(korv::test::identify(photo, "%[opaque]"), "false");
    add({photo});
    const QString watermark = redPicture(60, 40);
    const struct {
        const char* name;
        std::function<void()> choose;
    } cases[] = {
        {"image watermark",
         [this, &watermark] {
             PaneAndOutput::choose(gui().pubEditPhoto, QStringLiteral("Text & image watermark"));
             showTab(1);
             chooseWatermark(watermark);
             typeAndReturn(wm().tfImageTransparancy, QStringLiteral("50"));
         }},
        {"tint",
         [this] {
             PaneAndOutput::choose(gui().pubEditPhoto, QStringLiteral("Tint overlay"));
             typeAndReturn(field(nib->imageHandling.tfAddTintOpacity), QStringLiteral("70"));
         }},
        {"colour profile",
         [this] {
             PaneAndOutput::choose(gui().pubEditPhoto, QStringLiteral("Colour profile conversion"));
             QComboBox* profiles = popUp(nib->colorConversions.pubInstalledICCProfiles);
             ASSERT_TRUE(profiles && profiles->count() > 0);
             PaneAndOutput::choose(profiles, profiles->itemText(profiles->count() - 1));
         }},
        {"text watermark",
         [this] {
             PaneAndOutput::choose(gui().pubEditPhoto, QStringLiteral("Text & image watermark"));
             showTab(0);
             QPlainTextEdit* text = wm().tvWaterMarkText;
             ASSERT_TRUE(text && text->isVisible());
             QTest::mouseClick(text->viewport(), Qt::LeftButton);
             QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(text, QStringLiteral("Mark"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.choose();
        ASSERT_FALSE(HasFatalFailure());
        tick(gui().cbShowPreview);
        ASSERT_EQ(korv::platform::state(gui().cbShowPreview), 1);
        expectPaneAsWritten(root() + QStringLiteral("/out/") + QString::number(&c - cases),
                            QStringLiteral("clear.png"));
    }
}


// Typed and entered with Return or Tab, a colour is a person's change: the live preview redraws
// with it, as the run writes it.
TEST_F(PaneAndOutput, AColourTypedIntoAHexFieldAndEnteredIsDrawnInThePreviewAsTheRunWritesIt)
{
    add({camera(QStringLiteral("a.jpg"), 160, 120)});
    QVImageHandling& images = nib->imageHandling;
    const struct {
        const char* name;
        const char* function;
        std::function<void()> options;
        QWidget* hex;
        Qt::Key leave;
    } cases[] = {
        {"tint", "Tint overlay", [] {}, gui().tfAddTintHexValue, Qt::Key_Return},
        {"frame", "Framing", [] {}, gui().tfFramingHEXvalue, Qt::Key_Tab},
        {"rounded corners' border", "Rounded corners", [this] { switchOn(gui().cbRCBorderColor); },
         gui().tfRCBorderHexColor, Qt::Key_Return},
        {"rounded corners' background", "Rounded corners", [this] { switchOn(gui().cbRCBackgroundColor); },
         gui().tfRCBackgroundHexColor, Qt::Key_Tab},
        {"rotation's background", "Rotation",
         [this, &images] {
             typeAndReturn(field(images.tfRotationAngle), QStringLiteral("30"));
             switchOn(gui().cbRotationBackgroundColor);
         },
         gui().tfRotationBackgroundHexColor, Qt::Key_Return},
        {"monochrome filter", "Filters & screens",
         [this] { choose(popUp(gui().pubColorConvFilter), QStringLiteral("Colour monochrome")); },
         gui().tfMonochromeHexColor, Qt::Key_Tab},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        choose(gui().pubEditPhoto, QLatin1String(c.function));
        c.options();
        ASSERT_FALSE(HasFatalFailure());
        tick(gui().cbShowPreview);
        ASSERT_EQ(korv::platform::state(gui().cbShowPreview), 1);
        pane();
        QLineEdit* hex = field(c.hex);
        ASSERT_TRUE(hex && hex->isVisible() && hex->isEnabled());
        hex->setFocus();
        type(hex, QStringLiteral("00c0ff"));
        QTest::keyClick(hex, c.leave);
        expectPaneAsWritten(root() + QStringLiteral("/out/") + QString::number(&c - cases), QStringLiteral("a.png"));
    }
}

}  // namespace
