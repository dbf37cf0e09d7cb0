// Each control of the web gallery's pane, set as a person sets it on the real window, reaches its
// own setting of the export run and no other.
#include "GalleryWindow.h"

#include "gallery/GallerySettings.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/FloatSlider.h"
#include "platform/ui/SegmentedControl.h"
#include "support/ControlReach.h"
#include "support/InputSteps.h"

#include <QPlainTextEdit>
#include <QSlider>
#include <QToolButton>

namespace {

using korv::gallery::GallerySettings;
using korv::test::ControlReach;
using korv::test::expectEachControlReachesItsSetting;
using Row = ControlReach<GallerySettings>;
using Reached = std::function<QString(const GallerySettings&)>;

class GalleryControlsReach : public korv::test::GalleryWindow {
protected:
    void SetUp() override
    {
        GalleryWindow::SetUp();
        launch();
        showThePane();
    }

    static Row typed(const char* name, QLineEdit* field, const char* text, Reached reached, const QString& expected)
    {
        return {name, [field, text] {
                    type(field, QLatin1String(text));
                    QTest::keyClick(field, Qt::Key_Return);
                },
                std::move(reached), expected};
    }
    // The box clicked: ticked when it was clear, cleared when it was ticked.
    static Row ticked(const char* name, QCheckBox* box, Reached reached)
    {
        return {name, [box] { korv::test::click(box); }, std::move(reached),
                box->isChecked() ? QStringLiteral("0") : QStringLiteral("1")};
    }
    // The segment after the selected one clicked; expected from that segment's index.
    static Row nextSegment(const char* name, korv::platform::SegmentedControl* control, Reached reached,
                           const std::function<QString(int)>& expected)
    {
        const int index = (korv::platform::selectedSegment(control) + 1) % control->segmentCount();
        return {name, [control, index] {
                    ASSERT_TRUE(control && control->isVisible() && control->isEnabled());
                    const QList<QToolButton*> buttons =
                        control->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
                    ASSERT_LT(index, buttons.size());
                    QTest::mouseClick(buttons[index], Qt::LeftButton);
                },
                std::move(reached), expected(index)};
    }
    // The pop-up moved to its next item with the arrow key; expected from that item's title.
    static Row nextItem(const char* name, QComboBox* popUp, Reached reached,
                        const std::function<QString(const QString&)>& expected)
    {
        const int next = popUp->currentIndex() + 1 < popUp->count() ? popUp->currentIndex() + 1 : 0;
        return {name, [popUp, next] {
                    ASSERT_TRUE(popUp->isVisible() && popUp->isEnabled());
                    korv::test::arrowTo(popUp, next);
                },
                std::move(reached), expected(popUp->itemText(next))};
    }
    static QString title(const QString& text) { return text; }
    static QString n(int value) { return QString::number(value); }
};

TEST_F(GalleryControlsReach, EachPaneControlReachesItsSetting)
{
    cResponsiveDesign& g = gallery();
    // The thumbnail's height as typed, not made from its width by a ratio.
    korv::test::arrowTo(g.pubPhotoRatio, 0);
    using S = GallerySettings;
    const auto weight = [](const QString& t) { return korv::gallery::fontWeight(t); };
    const auto align = [](int segment) { return korv::gallery::textAlignment(segment); };
    const QList<Row> rows{
        typed("tfHTMLfileName", g.tfHTMLfileName, "pages", [](const S& s) { return s.pageName; }, "pages"),
        typed("tfPageTitle", g.tfPageTitle, "Trip", [](const S& s) { return s.pageTitle; }, "Trip"),
        typed("tfGridWidth", g.tfGridWidth, "85", [](const S& s) { return s.gridWidth; }, "85%"),
        typed("tfNumberOfRows", g.tfNumberOfRows, "3", [](const S& s) { return n(s.rows); }, "3"),
        typed("tfNumberOfColumns", g.tfNumberOfColumns, "7", [](const S& s) { return n(s.columns); }, "7"),
        typed("tfHTMLbackgroundColor", g.tfHTMLbackgroundColor, "102030",
              [](const S& s) { return s.css.pageBackgroundColor; }, "#102030"),
        typed("tfHTMLTitleColor", g.tfHTMLTitleColor, "112233", [](const S& s) { return s.css.titleColor; },
              "#112233"),
        typed("tfHTMLPhotoNameColor", g.tfHTMLPhotoNameColor, "223344",
              [](const S& s) { return s.css.photoNameColor; }, "#223344"),
        typed("tfHTMLUserExifCommentColor", g.tfHTMLUserExifCommentColor, "334455",
              [](const S& s) { return s.css.descriptionColor; }, "#334455"),
        typed("tfHTMLbackgroundColorCell", g.tfHTMLbackgroundColorCell, "445566",
              [](const S& s) { return s.css.cellBackgroundColor; }, "#445566"),
        typed("tfSmallCropWidth", g.tfSmallCropWidth, "151", [](const S& s) { return n(s.css.thumbnailWidth); },
              "151"),
        typed("tfSmallCropHeight", g.tfSmallCropHeight, "111", [](const S& s) { return n(s.css.thumbnailHeight); },
              "111"),
        typed("tfBigCropWidth", g.tfBigCropWidth, "501", [](const S& s) { return n(s.lightboxWidth); }, "501"),
        typed("tfBigCropHeight", g.tfBigCropHeight, "351", [](const S& s) { return n(s.lightboxHeight); }, "351"),
        typed("tfSmallFramingRGBvalue", g.tfSmallFramingRGBvalue, "ABCDEF",
              [](const S& s) { return s.thumbnailFrameColor + QLatin1Char(' ') + s.thumbnailFrameWell.name(); },
              "ABCDEF #abcdef"),
        typed("tfBigFramingRGBvalue", g.tfBigFramingRGBvalue, "FEDCBA",
              [](const S& s) { return s.lightboxFrameColor + QLatin1Char(' ') + s.lightboxFrameWell.name(); },
              "FEDCBA #fedcba"),
        typed("tfSmallFramingThickness", g.tfSmallFramingThickness, "3",
              [](const S& s) { return n(s.thumbnailFrameWidth); }, "3"),
        typed("tfBigFramingThickness", g.tfBigFramingThickness, "4", [](const S& s) { return n(s.lightboxFrameWidth); },
              "4"),
        nextSegment("scImageCropThumbPos", g.scImageCropThumbPos, [](const S& s) { return n(s.thumbnailCropPosition); },
                    n),
        nextSegment("scImageCropBigPos", g.scImageCropBigPos, [](const S& s) { return n(s.lightboxCropPosition); }, n),
        typed("tfPgMetaDataToShow", g.tfPgMetaDataToShow, "Keys", [](const S& s) { return s.captionKeys; }, "Keys"),
        typed("tfPgMetaDataValueSep", g.tfPgMetaDataValueSep, " | ", [](const S& s) { return s.captionSeparator; },
              " | "),
        typed("tfThumbnailBorderThickness", g.tfThumbnailBorderThickness, "2",
              [](const S& s) { return s.css.thumbnailBorderThickness; }, "2"),
        typed("tfHTMLThumbnailColor", g.tfHTMLThumbnailColor, "556677",
              [](const S& s) { return s.css.thumbnailColor; }, "556677"),
        typed("tfThumbnailBorderRadius", g.tfThumbnailBorderRadius, "6",
              [](const S& s) { return s.css.thumbnailBorderRadius; }, "6"),
        typed("tfThumbnailShadowThickness", g.tfThumbnailShadowThickness, "5",
              [](const S& s) { return s.css.thumbnailShadowThickness; }, "5"),
        typed("tfThumbnailShadowXOffset", g.tfThumbnailShadowXOffset, "13",
              [](const S& s) { return s.css.thumbnailShadowXOffset; }, "13"),
        typed("tfThumbnailShadowYOffset", g.tfThumbnailShadowYOffset, "-2",
              [](const S& s) { return s.css.thumbnailShadowYOffset; }, "-2"),
        typed("tfThumbnailShadowColorValue", g.tfThumbnailShadowColorValue, "667788",
              [](const S& s) { return s.css.thumbnailShadowColor; }, "667788"),
        typed("tfHTMLLightBoxColor", g.tfHTMLLightBoxColor, "778899",
              [](const S& s) { return s.css.lightboxBorderColor; }, "778899"),
        typed("tfBoxRadius", g.tfBoxRadius, "17", [](const S& s) { return s.css.lightboxBorderRadius; }, "17"),
        typed("tfBoxThickness", g.tfBoxThickness, "18", [](const S& s) { return s.css.lightboxBorderThickness; },
              "18"),
        typed("tfBoxShadowThickness", g.tfBoxShadowThickness, "19",
              [](const S& s) { return s.css.lightboxShadowThickness; }, "19"),
        typed("tfBoxShadowXOffset", g.tfBoxShadowXOffset, "21", [](const S& s) { return s.css.lightboxShadowXOffset; },
              "21"),
        typed("tfBoxShadowYOffset", g.tfBoxShadowYOffset, "-22",
              [](const S& s) { return s.css.lightboxShadowYOffset; }, "-22"),
        typed("tfHTMLLightBoxShadowColor", g.tfHTMLLightBoxShadowColor, "8899AA",
              [](const S& s) { return s.css.lightboxShadowColor; }, "8899AA"),
        nextSegment("scTitleTxtAlign", g.scTitleTxtAlign, [](const S& s) { return s.css.titleTextAlign; }, align),
        nextSegment("scFilenameTxtAlign", g.scFilenameTxtAlign, [](const S& s) { return s.css.photoNameTextAlign; },
                    align),
        nextSegment("scEXIFuserCommentTxtAlgin", g.scEXIFuserCommentTxtAlgin,
                    [](const S& s) { return s.css.descriptionTextAlign; }, align),
        nextItem("pbTitleFontSize", g.pbTitleFontSize, [](const S& s) { return s.css.titleFontSize; }, title),
        nextItem("pbFileNameFontSize", g.pbFileNameFontSize, [](const S& s) { return s.css.photoNameFontSize; }, title),
        nextItem("pbExifUserCommentFontSize", g.pbExifUserCommentFontSize,
                 [](const S& s) { return s.css.descriptionFontSize; }, title),
        nextItem("pbTitleFontWeight", g.pbTitleFontWeight, [](const S& s) { return s.css.titleFontWeight; }, weight),
        nextItem("pbFileNameFontWeight", g.pbFileNameFontWeight, [](const S& s) { return s.css.photoNameFontWeight; },
                 weight),
        nextItem("pbExifUserCommentFontWeight", g.pbExifUserCommentFontWeight,
                 [](const S& s) { return s.css.descriptionFontWeight; }, weight),
        nextItem("pbFontFamily", g.pbFontFamily, [](const S& s) { return s.css.fontFamilyName; }, title),
        nextItem("pbImageFormat", g.pbImageFormat, [](const S& s) { return s.thumbnailType; }, title),
        nextItem("pbJPGCompression", g.pbJPGCompression, [](const S& s) { return s.thumbnailQuality; }, title),
        nextItem("pbBIGImageFormat", g.pbBIGImageFormat, [](const S& s) { return s.lightboxType; }, title),
        nextItem("pbBIGJPGCompression", g.pbBIGJPGCompression, [](const S& s) { return s.lightboxQuality; }, title),
        {"pubThumbAction",
         [&g] { korv::test::arrowTo(g.pubThumbAction, g.pubThumbAction->currentIndex() == 1 ? 0 : 1); },
         [](const S& s) { return n(s.css.thumbnailAction); }, g.pubThumbAction->currentIndex() == 1 ? "0" : "1"},
        {"tvTitle",
         [&g] {
             QTest::mouseClick(g.tvTitle->viewport(), Qt::LeftButton);
             QTest::keyClick(g.tvTitle, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(g.tvTitle, QStringLiteral("Holiday"));
         },
         [](const S& s) { return s.css.titleText; }, "Holiday"},
        {"sliderLightboxRDBgColorOpacity", [&g] { QTest::keyClick(g.sliderLightboxRDBgColorOpacity, Qt::Key_Home); },
         [](const S& s) { return s.css.lightboxBackgroundOpacity; },
         korv::gallery::backdropOpacity(qobject_cast<korv::platform::FloatSlider*>(g.sliderLightboxRDBgColorOpacity)->minValue())},
        // Last: clearing a box disables the controls that go with it.
        ticked("btShowTitle", g.btShowTitle, [](const S& s) { return n(s.showTitle); }),
        ticked("btShowFileName", g.btShowFileName, [](const S& s) { return n(s.showFileName); }),
        ticked("cbPgShowMetaData", g.cbPgShowMetaData, [](const S& s) { return n(s.showMetaData); }),
        ticked("cbCaptionStatus", g.cbCaptionStatus, [](const S& s) { return n(s.captionStatus); }),
        ticked("cbMagnifyHooverEffectState", g.cbMagnifyHooverEffectState,
               [](const S& s) { return n(s.css.magnifyOnHover); }),
    };
    expectEachControlReachesItsSetting<S>(rows, [&g] { return g.panelSettings().settings; });
}

}  // namespace
