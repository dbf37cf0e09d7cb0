// The pane read once for an export run, and what it refuses before anything is written.
#include "gallery/cResponsiveDesign.h"

#include "platform/ui/ColorWell.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SegmentedControl.h"
#include "services/HexColorField.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>

#include <algorithm>
#include <array>
#include <tuple>

using namespace korv::platform;
using korv::gallery::GalleryRead;
using korv::services::keptColorText;

namespace {

// The most columns the stylesheet gets widths for: only s.columnCount is held to it, while
// s.columns keeps what was typed, so 35 typed columns give a columnCount of 20.
constexpr int kMostColumns = 20;

// What a field must hold, as the "Wrong value" sheet says it.
const QString kHexDigits = QStringLiteral("hexadecimal digits only, such as 1E90FF");
// Used only for the one colour field that may stay empty, the cell border.
const QString kHexDigitsOrNothing = QStringLiteral("hexadecimal digits only, such as 1E90FF, or nothing");
const QString kDigits = QStringLiteral("digits only");
const QString kNumber = QStringLiteral("a number, such as 90");
// The rule shown for both the thumbnail and the lightbox box checks.
const QString kWholeNumbers = QStringLiteral("a whole number from 1 for at least one side");

// Joins the field's label and its rule into the sheet's text, for example "Design, Grid width %: a
// number, such as 90.".
QString refusal(const char* field, const QString& rule)
{
    return QStringLiteral("%1: %2.").arg(QString::fromUtf8(field), rule);
}

// An integer text field's value in the stylesheet: its leading number in decimal.
QString decimalText(const QObject* field) { return QString::number(intValue(field)); }

}  // namespace

// Every control is read into the settings first, and the checks run only after that, in a fixed
// order. The first check that fails sets read.refusal and returns with the settings already
// filled. columnCount and columnWidths are set only when every check passes, so a refused read
// leaves them as GallerySettings makes them.
GalleryRead cResponsiveDesign::panelSettings() const
{
    GalleryRead read;
    korv::gallery::GallerySettings& s = read.settings;
    korv::gallery::CssArguments& a = s.css;

    // pageNameOf gets the address of s.pageNameNotice together with the typed name.
    s.pageName = korv::gallery::pageNameOf(stringValue(tfHTMLfileName), &s.pageNameNotice);
    s.pageTitle = stringValue(tfPageTitle);
    // The percent sign is appended to the raw text before any check, for example "90" becomes
    // "90%". The check further down tests the raw text, not this value.
    s.gridWidth = stringValue(tfGridWidth) + QLatin1Char('%');
    a.titleText = stringValue(tvTitle);
    // No row or column would make no page: fewer than one counts as one.
    s.rows = std::max(intValue(tfNumberOfRows), 1);
    // Same floor as the rows: 0 or a negative count gives 1.
    s.columns = std::max(intValue(tfNumberOfColumns), 1);
    s.showTitle = state(btShowTitle);
    s.showFileName = state(btShowFileName);
    s.showMetaData = state(cbPgShowMetaData);
    // The selected segment's index is turned into an alignment by textAlignment. The same is done
    // for file names and captions.
    a.titleTextAlign = korv::gallery::textAlignment(selectedSegment(scTitleTxtAlign));
    a.photoNameTextAlign = korv::gallery::textAlignment(selectedSegment(scFilenameTxtAlign));
    a.descriptionTextAlign = korv::gallery::textAlignment(selectedSegment(scEXIFuserCommentTxtAlgin));
    // Font sizes are the shown titles of the selected items, taken as text.
    a.titleFontSize = titleOfSelectedItem(pbTitleFontSize);
    a.photoNameFontSize = titleOfSelectedItem(pbFileNameFontSize);
    a.descriptionFontSize = titleOfSelectedItem(pbExifUserCommentFontSize);
    a.titleFontWeight = korv::gallery::fontWeight(titleOfSelectedItem(pbTitleFontWeight));
    a.photoNameFontWeight = korv::gallery::fontWeight(titleOfSelectedItem(pbFileNameFontWeight));
    a.descriptionFontWeight = korv::gallery::fontWeight(titleOfSelectedItem(pbExifUserCommentFontWeight));
    a.fontFamilyName = titleOfSelectedItem(pbFontFamily);
    // Stylesheet colours get a leading '#' in front of the kept digits, for example "1E90FF"
    // becomes "#1E90FF". The frame colours and the later thumbnail and lightbox colours are stored
    // without it.
    a.pageBackgroundColor = QLatin1Char('#') + keptColorText(tfHTMLbackgroundColor);
    a.titleColor = QLatin1Char('#') + keptColorText(tfHTMLTitleColor);
    a.photoNameColor = QLatin1Char('#') + keptColorText(tfHTMLPhotoNameColor);
    a.descriptionColor = QLatin1Char('#') + keptColorText(tfHTMLUserExifCommentColor);
    a.cellBackgroundColor = QLatin1Char('#') + keptColorText(tfHTMLbackgroundColorCell);
    // The thumbnail size goes to the stylesheet arguments, while the lightbox size goes to the
    // settings.
    a.thumbnailWidth = intValue(tfSmallCropWidth);
    a.thumbnailHeight = intValue(tfSmallCropHeight);
    s.lightboxWidth = intValue(tfBigCropWidth);
    s.lightboxHeight = intValue(tfBigCropHeight);
    // Frame colours are kept as bare digits, with no '#'.
    s.thumbnailFrameColor = keptColorText(tfSmallFramingRGBvalue);
    s.lightboxFrameColor = keptColorText(tfBigFramingRGBvalue);
    s.thumbnailFrameWidth = intValue(tfSmallFramingThickness);
    s.lightboxFrameWidth = intValue(tfBigFramingThickness);
    // The frames are drawn in calibrated RGB.
    s.thumbnailFrameWell = color(cwNSColorWellObjBsImage).toRgb();
    s.lightboxFrameWell = color(cwNSColorWellObjBbImage).toRgb();
    s.thumbnailCropPosition = selectedSegment(scImageCropThumbPos);
    s.lightboxCropPosition = selectedSegment(scImageCropBigPos);
    s.thumbnailType = titleOfSelectedItem(pbImageFormat);
    s.thumbnailQuality = titleOfSelectedItem(pbJPGCompression);
    s.lightboxType = titleOfSelectedItem(pbBIGImageFormat);
    s.lightboxQuality = titleOfSelectedItem(pbBIGJPGCompression);
    s.captionKeys = stringValue(tfPgMetaDataToShow);
    s.captionSeparator = stringValue(tfPgMetaDataValueSep);
    // The model is stored as the item's index, not its title.
    s.galleryModel = indexOfSelectedItem(pubPhotoGalleryModel);
    s.captionStatus = state(cbCaptionStatus);

    // Border thickness and radius are copied as raw text, so the digits check below must hold for
    // them. The shadow and box values that follow go through decimalText and are always plain
    // numbers.
    a.thumbnailBorderThickness = stringValue(tfThumbnailBorderThickness);
    a.thumbnailColor = keptColorText(tfHTMLThumbnailColor);
    a.thumbnailBorderRadius = stringValue(tfThumbnailBorderRadius);
    // decimalText keeps only intValue's number, so extra text in the field never reaches the
    // stylesheet.
    a.thumbnailShadowThickness = decimalText(tfThumbnailShadowThickness);
    a.thumbnailShadowXOffset = decimalText(tfThumbnailShadowXOffset);
    a.thumbnailShadowYOffset = decimalText(tfThumbnailShadowYOffset);
    a.thumbnailShadowColor = keptColorText(tfThumbnailShadowColorValue);
    a.lightboxBorderColor = keptColorText(tfHTMLLightBoxColor);
    a.lightboxBorderRadius = decimalText(tfBoxRadius);
    a.lightboxBorderThickness = decimalText(tfBoxThickness);
    a.lightboxShadowThickness = decimalText(tfBoxShadowThickness);
    a.lightboxShadowXOffset = decimalText(tfBoxShadowXOffset);
    a.lightboxShadowYOffset = decimalText(tfBoxShadowYOffset);
    a.lightboxShadowColor = keptColorText(tfHTMLLightBoxShadowColor);
    // The checkbox's integer state is stored as the hover flag.
    a.magnifyOnHover = intValue(cbMagnifyHooverEffectState);
    // The backdrop is always opaque in itself: the opacity comes from the slider. Components
    // are taken at 16 bits, so that 8-bit colours come out whole (0x37 gives 55.000000).
    const QRgba64 backdrop = color(ascNSColorWellObjRDLightboxBgColor).rgba64();
    // Each 16-bit channel over 65535 gives a fraction from 0 to 1. An 8-bit 0x37 is held as
    // 0x3737, which is 14135; 14135/65535 × 255 is exactly 55.
    a.lightboxBackgroundColor = {backdrop.red() / 65535.0, backdrop.green() / 65535.0, backdrop.blue() / 65535.0};
    // The slider value is mapped through backdropOpacity, separately from the colour.
    a.lightboxBackgroundOpacity = korv::gallery::backdropOpacity(doubleValue(sliderLightboxRDBgColorOpacity));
    a.thumbnailAction = indexOfSelectedItem(pubThumbAction);

    // Texts that go into the stylesheet as they stand must not be able to end their declaration.
    const std::array<std::tuple<const char*, const QLineEdit*, bool>, 9> colors{{
        {"Page, Background", tfHTMLbackgroundColor, false},
        {"Title block, Colour", tfHTMLTitleColor, false},
        {"File names, Colour", tfHTMLPhotoNameColor, false},
        {"Captions, Colour", tfHTMLUserExifCommentColor, false},
        {"Page, Cell background", tfHTMLbackgroundColorCell, false},
        {"Page, Cell border", tfHTMLThumbnailColor, true},
        {"Thumbnails, Shadow colour", tfThumbnailShadowColorValue, false},
        {"Lightbox images, Box colour", tfHTMLLightBoxColor, false},
        {"Lightbox images, Box shadow", tfHTMLLightBoxShadowColor, false},
    }};
    // The fields are checked in table order, and only the first bad one is reported. The kept text
    // is tested again here, without the '#' the stored values carry. Only the cell border accepts
    // an empty field.
    for (const auto& [field, control, emptyAllowed] : colors) {
        if (!korv::gallery::isHexColorText(keptColorText(control), emptyAllowed)) {
            read.refusal = refusal(field, emptyAllowed ? kHexDigitsOrNothing : kHexDigits);
            return read;
        }
    }
    // Radius and thickness share one message, so the sheet does not say which of the two failed.
    if (!korv::gallery::isDigitsOrBlanks(a.thumbnailBorderRadius)
        || !korv::gallery::isDigitsOrBlanks(a.thumbnailBorderThickness)) {
        read.refusal = refusal("Thumbnails, Corner radius / border", kDigits);
        return read;
    }
    // The raw text is tested, without the '%' added to s.gridWidth.
    if (!korv::gallery::isNumberText(stringValue(tfGridWidth))) {
        read.refusal = refusal("Design, Grid width %", kNumber);
        return read;
    }
    // A box with no side would make no picture of any photo.
    if (s.thumbnailSize() < 1) {
        read.refusal = refusal("Thumbnails, Width × height", kWholeNumbers);
        return read;
    }
    if (s.lightboxSize() < 1) {
        read.refusal = refusal("Lightbox images, Width × height", kWholeNumbers);
        return read;
    }
    // columns is at least 1 from above, so columnCount ends between 1 and 20.
    s.columnCount = std::min(s.columns, kMostColumns);
    // The widths are computed for the clamped count, not for the typed columns.
    a.columnWidths = korv::gallery::columnWidths(s.columnCount);
    // This is the only return with no refusal set.
    return read;
}
