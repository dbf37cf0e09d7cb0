// The forms hold every control the program's objects reach by name, of the kind they expect,
// with the tags, identifiers, labels and titles the code compares.
#include "AppTestSupport.h"

#include "platform/ui/ColorWell.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FloatSlider.h"
#include "platform/ui/PanelContainer.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/RadioMatrix.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewTags.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace korv::platform;

namespace {

// One row of the control table: the form to search, the class name QObject::inherits must accept,
// and the object names expected in that form.
struct Expected {
    const char* form;
    const char* kind;
    QStringList names;
};

// Inclusive range, numbers padded to two digits with zeros: ("tfSortDestination%1", 1, 6) gives
// tfSortDestination01 to tfSortDestination06.
QStringList numbered(const QString& pattern, int from, int to)
{
    QStringList names;
    for (int n = from; n <= to; ++n)
        names << pattern.arg(n, 2, 10, QLatin1Char('0'));
    return names;
}

// Every control that the option panels, the main window and the alert sheet must hold.
const QList<Expected>& expectedControls()
{
    // Built once on first call and returned by reference. Kind strings carry their namespace,
    // since inherits compares full class names, and a form appears in one row per kind. The
    // sorting form's text fields, for example, are tfSortDestination01–06 followed by six named
    // fields, twelve in all, and the HTML export form's text fields are two lists of 14 and 11
    // joined into 25 names.
    static const QList<Expected> table{
        {"mainContent", "QAbstractButton",
         {"btnEditPhoto", "btnFileManagement", "btnExportHtml", "btnPresets", "btnPresetsHelp"}},
        {"mainContent", "korv::platform::PanelContainer",
         {"qvVCUiMainPropertySelect", "qvVCUiMainPropertyView", "qvVCUiPreviewPropertyView", "qvVCUiApplyOnPropertyView",
          "qvVCUiFileTypePropertyView", "qvVCUiMainDestinationPropertyView"}},
        {"mainContent", "korv::platform::ProgressIndicator", {"myProgressBar"}},
        {"mainContent", "QAbstractItemView", {"myPhotoCollectionView"}},
        {"mainContent", "QLabel", {"tfImageCount", "myTemplatePreview", "myTemplateOverlayPreview"}},
        {"mainContent", "QCheckBox", {"cbPhotoToProcess"}},
        {"functionPopUps", "QComboBox", {"pubEditPhoto", "pubFileManagementSelect"}},
        {"wwAlertWindow", "QLabel", {"tfHTMLAlertTitle", "tfHTMLAlertInfo"}},
        {"wwAlertWindow", "QDialog", {"wwAlertWindow"}},
        {"alertWindowBatchSort", "QDialog", {"alertWindowBatchSort"}},
        {"alertWindowBatchSort", "QLabel", {"tfAlertWwTitle", "tfAlertWwInfo"}},
        {"alertWindowBatchSort", "QAbstractButton", {"btnCloseAlertBatchSort"}},

        {"vwWatermark", "QTabWidget", {"tbvWatermarkType"}},
        {"vwWatermark", "QPlainTextEdit", {"tvFileName", "tvWaterMarkText"}},
        {"vwWatermark", "QComboBox", {"pubPhotoProperties", "cbFontList"}},
        {"vwWatermark", "QCheckBox", {"cbWMSimulationMode"}},
        {"vwWatermark", "QLineEdit", {"tfOriginalPictureStrRef", "tfFontSize"}},

        {"vwAddTint", "korv::platform::ColorWell", {"cwAddTint"}},
        {"vwAddTint", "QLineEdit",
         {"tfAddTintHexValue", "tfAddTintOpacity", "tfAddTintPosX", "tfAddTintPosY", "tfAddTintWidth", "tfAddTintHeight",
          "tfAddTintPercentage", "tfAddTintPixels"}},
        {"vwAddTint", "QComboBox", {"pubAddTintRenderMethod", "pubAddTintAngle", "pubAddTintPercentageOrient"}},
        {"vwAddTint", "QCheckBox", {"cbAddTintDuoTone", "cbAddTintGradient", "cbAddTintOrigSize"}},
        {"vwAddTint", "korv::platform::SegmentedControl", {"scAddTintPosition"}},
        {"vwAddTint", "QTabWidget", {"tbvFrameType"}},

        {"vwFraming", "korv::platform::ColorWell", {"myNSColorWellObjFraming"}},
        {"vwFraming", "QLineEdit", {"tfFramingHEXvalue", "tfFramingOpacity", "tfFramingThickness", "tfFramingInset"}},
        {"vwFraming", "QComboBox", {"pubFramingType", "pubFramingRenderMethod", "pubFramingGradientAngle"}},
        {"vwFraming", "QCheckBox", {"cbFramingGradient"}},

        {"vwRoundings", "QComboBox", {"pubRCType", "pubRCBorderPos", "pubRCGradientAngle", "pubRCRenderMethod"}},
        {"vwRoundings", "QLineEdit",
         {"tfRCDiameter", "tfRCBorderWidth", "tfRCOpacity", "tfRCEnlargeCanvas", "tfRCBackgroundHexColor",
          "tfRCBorderHexColor"}},
        {"vwRoundings", "korv::platform::ColorWell", {"cwRCBackgroundColor", "cwRCBorderColor"}},
        {"vwRoundings", "QCheckBox", {"cbRCBackgroundColor", "cbRCBorderColor", "cbRCGradient"}},

        {"vwProfileConversion", "QComboBox", {"pubInstalledICCProfiles", "pubCPCRenderIntent"}},

        {"vwRotatePhotos", "QLineEdit", {"tfRotationAngle", "tfRotationBackgroundHexColor", "tfRotationEnlargeCanvas"}},
        {"vwRotatePhotos", "QCheckBox", {"cbRotationBackgroundColor"}},
        {"vwRotatePhotos", "korv::platform::ColorWell", {"cwRotationBackgroundColor"}},

        {"vwFilterPhotos", "QComboBox", {"pubFilterSelection"}},
        {"vwFilterPhotos", "korv::platform::PanelContainer", {"vwFiltersMainView"}},
        {"vwFilterPhotos", "QCheckBox", {"cbAddFilterPreview"}},
        {"vwFiltersScreenView", "QLineEdit",
         {"tfColorConvWidth", "tfCenterCircularWidth", "tfCenterCircularHeight", "tfLineScreenAngle"}},
        {"vwFiltersScreenView", "QComboBox", {"pubColorConvSharpness"}},
        {"vwFiltersScreenView", "QCheckBox", {"cbColorConvInvert", "cbColorConvMask"}},
        {"vwFiltersGaussianView", "QLineEdit", {"tfBlurRadiusVal"}},
        {"vwFiltersMonochromeView", "korv::platform::ColorWell", {"cwMonochromeColor"}},
        {"vwFiltersMonochromeView", "QLineEdit", {"tfMonochromeHexColor"}},
        {"vwFiltersMonochromeView", "QComboBox", {"pubMonochromeIntensity"}},
        {"vwFiltersMonochromeView", "QCheckBox", {"cbMonochromePipet"}},
        {"vwFiltersPosterizeView", "QLineEdit", {"tfColorConvLevels"}},
        {"vwFiltersSepiaView", "QComboBox", {"pubColorConvIntensity"}},
        {"vwFiltersUnsharpView", "QLineEdit", {"tfUnsharpMaskRadius"}},
        {"vwFiltersUnsharpView", "QComboBox", {"pubUnsharpMaskIntensity"}},

        {"vwResizePhotos", "QComboBox", {"pubScaleType", "pubResizeType"}},
        {"vwResizePhotos", "korv::platform::PanelContainer", {"qvVCUiResizeMainView"}},
        {"qvVCUiScaleMaxView", "QComboBox", {"pubScaleMaxType"}},
        {"qvVCUiScaleMaxView", "QLineEdit", {"tfScaleMaxVal"}},
        {"qvVCUiScaleFixView", "QLineEdit", {"tfScaleFixWidth", "tfScaleFixHeight"}},
        {"qvVCUiScaleFixView", "QCheckBox", {"cbScaleAspectRatio"}},

        {"vwCropPhotos", "QComboBox", {"pubCropType"}},
        {"vwCropPhotos", "QCheckBox", {"cbCropPreview"}},
        {"vwCropPhotos", "korv::platform::PanelContainer", {"qvVCUiCropTypeView"}},
        {"vwCropPhotos", "QWidget", {"qvVCUiCropMainView", "qvVCUiCropPositionView"}},
        {"vwCropPhotos", "korv::platform::SegmentedControl", {"scCropPosition"}},
        {"vwCropPhotos", "QLineEdit", {"tfXcropOffset", "tfYcropOffset"}},
        {"qvVCUiCropWxHView", "QLineEdit", {"tfCropWidth", "tfCropHeight"}},
        {"qvVCUiCropMinusView", "QLineEdit", {"tfCropCutOff"}},

        {"vwFileManagementSorting", "QTabWidget", {"mySortTabView"}},
        {"vwFileManagementSorting", "QLineEdit",
         numbered(QStringLiteral("tfSortDestination%1"), 1, 6)
             + QStringList{"tfImagePropVar", "tfFileNameVar", "tfDestFolder", "tfAddKeyword", "tfAddTitle", "tfAddDescription"}},
        {"vwFileManagementSorting", "QCheckBox",
         {"btnImagePropChoice", "btnFileNameChoice", "btnFileTagChoice", "cbAddToFavorite", "cbWarnDuplicates"}},
        {"vwFileManagementSorting", "QComboBox",
         {"puImageProp", "puImagePropSelector", "puFileName", "puFileNameSelector", "puFileTagIsNot", "puFileTag",
          "puFileHandlingSelector"}},
        {"vwFileManagementSorting", "korv::platform::ProgressIndicator", {"showSortProgress"}},
        {"vwFileManagementSorting", "QAbstractButton",
         {"btnChooseFiles", "btnChooseDestFolder", "btnShowBatchDestinationFolder", "chooseServiceButton",
          "btnTrashPhoto", "btnPrintPhoto"}},
        {"vwFileManagementSorting", "QAbstractItemView", {"myPhotosTableView"}},

        {"vwFileManagementEXIF", "QLineEdit",
         {"tfExifUserComment", "tfActiveFilePath", "tfIPTCTitle", "tfIPTCKeyWords", "tfIPTCCaption", "tfIPTCHeadline",
          "tfIPTCCopyRight", "tfIPTCCopyRightTerms", "tfIPTCCreator", "tfIPTCCreatorTitle", "tfIPTCSourceOwner",
          "tfIPTCImageContactInfo", "tfIPTCEditorContactInfo", "tfIPTCCreatorContactInfo"}},
        {"vwFileManagementEXIF", "QCheckBox", {"cbClearBeforeAdd"}},
        {"vwFileManagementEXIF", "QAbstractItemView", {"mTree", "themMetaLogTable"}},

        {"vwFileManagementRename", "QTabWidget", {"tbvFileRenaming"}},
        {"vwFileManagementRename", "QLineEdit",
         {"tfStripNumberOfChar", "tfStripChar", "tfStripCharStart", "tfStripCharStop", "tfStripTextFrag",
          "tfReplaceCharStart", "tfReplaceCharStop", "tfReplaceCharBy", "tfReplaceFindText", "tfReplaceTextBy",
          "tfPrefixToAdd", "tfPostfixToAdd", "tfNumberingStartFrom", "tfNumberingPrefixToAdd", "tfNumberingPostFixToAdd",
          "tfNumberingDigits"}},
        {"vwFileManagementRename", "QComboBox",
         {"pubStripFromLeftRight", "pubStripRemPosition", "pubStripCharAllowed", "pubReplaceCase", "cbxPrefixMetaData",
          "cbxPostfixMetaData"}},
        {"vwFileManagementRename", "QCheckBox",
         {"btStripPreserveExtension", "btPrefixCreationDate", "btPrefixModifDate", "btPostfixCreationDate",
          "btPostfixModifDate", "btPostfixBeforeExtension", "btNumberingBeforeExtension"}},
        {"vwFileManagementRename", "korv::platform::RadioMatrix", {"mxNumberingPosition", "mxNumberingSorting"}},
        {"vwFileManagementRename", "QTableView", {"tvcTWMActions"}},
        {"vwFileManagementRename", "QAbstractButton",
         {"btnSaveCAction", "btnImportCAction", "btnRemoveTWMCActions", "btnCActionsHelp", "btnNumberingHelp"}},

        {"vwQRBarCode", "QComboBox", {"pubCodeType"}},
        {"vwQRBarCode", "QLineEdit", {"tfQRtext", "tfQRName", "tfQRDestination", "tfQRSize"}},

        {"vwHtmlExport", "QComboBox",
         {"pubPhotoGalleryModel", "pbFileNameFontWeight", "pbFileNameFontSize", "pubPgMetaData",
          "pbPresetExifUserCommentFontSize", "pbExifUserCommentFontWeight", "pbTitleFontWeight", "pbPresetTitleFontSize",
          "pbFontFamily", "pubTbImageLookUp", "pubSsImageLookUp", "pubRgImageLookUp"}},
        {"vwHtmlExport", "QCheckBox", {"btShowFileName", "btShowEXIFucd", "btShowPageTitle", "btShowTitle"}},
        {"vwHtmlExport", "QLineEdit",
         QStringList{"tfHtmlFileName", "tfHTMLPhotoNameColor", "tfPgMetaDataValueSep", "tfHTMLUserExifCommentColor",
                     "tfPageTitle", "tfHTMLTitleColor", "tfPgMetaDataToShow", "tfTbPatternImageFilePath",
                     "tfSsPatternImageFilePath", "tfRgPatternImageFilePath", "tfCropThumbXOffset", "tfCropThumbYOffset",
                     "tfCropBigXOffset", "tfCropBigYOffset"}
             + QStringList{"tfNSColorWellObjBGCt", "tfNSColorWellObjBGCc", "tfNSColorWellObjBCc", "tfNSColorWellObjBsImage",
                           "tfNSColorWellObjThumbnail", "tfNSColorWellObjThumbnailShadow", "tfNSColorWellObjBbImage",
                           "tfNSColorWellObjLightBox", "tfNSColorWellObjLightBoxShadow",
                           "tfNSColorWellObjRDLightboxBgColor", "tfNSColorWellObjRGLightboxBgColor"}},
        {"vwHtmlExport", "korv::platform::ColorWell",
         {"myPresetNSColorWellObjPhotoNameC", "myPresetNSColorWellObjUserExifCommentC", "myPresetNSColorWellObjTCt",
          "ascNSColorWellObjBGCt", "ascNSColorWellObjBGCc", "ascNSColorWellObjBsImage", "ascNSColorWellObjBbImage",
          "ascNSColorWellObjThumbnail", "ascNSColorWellObjThumbnailShadow", "ascNSColorWellObjSsDescriptionTextColor",
          "ascNSColorWellObjSsCaptionTextColor", "ascNSColorWellObjSsBackgroundColor", "ascNSColorWellObjRGBackgroundColor",
          "ascNSColorWellObjRGDescriptionColor", "ascNSColorWellObjRgMetaDataColor", "ascNSColorWellObjSsDotColor",
          "ascNSColorWellObjRDLightboxBgColor", "ascNSColorWellObjRGLightboxBgColor"}},
        {"vwHtmlExport", "korv::platform::SegmentedControl",
         {"scPresetFilenameTxtAlign", "scPresetEXIFuserCommentTxtAlgin", "scPresetTitleTxtAlign"}},
        {"vwHtmlExport", "QLabel", {"iwTbPatternImage", "iwSsPatternImage", "iwRgPatternImage"}},

        {"vwShowPreview", "QCheckBox", {"cbShowPreview"}},
        {"vwApplyOn", "QComboBox", {"pubPhotoOrientation"}},
        {"vwFileType", "QComboBox", {"pubFileType", "pubJPEGCompressionLevel"}},
        {"vwMainDestination", "QLineEdit", {"tfImageDestinationFolder"}},

        {"vwImageBackground", "korv::platform::ColorWell", {"cwImageBackgroundColor"}},
        {"vwImageBackground", "QLineEdit",
         {"tfBorderWidth", "tfCropXOffset", "tfCropYOffset", "tfCropXsize", "tfCropYsize", "tfAddBorder", "tfAddBorderPx",
          "tfBorderColor"}},
        {"vwImageBackground", "QCheckBox", {"cbImageBgColorCheck"}},
        {"vwImageBackground", "korv::platform::SegmentedControl", {"scImageCropPos"}},
        {"vwImageBackground", "QComboBox", {"pubFutureFileFormat"}},
        {"vwImageBackground", "QLabel", {"ivPhoto"}},
        {"vwColorConverter", "QComboBox", {"pubEnhanceChoice", "pubColorConversions"}},
        {"vwColorConverter", "QLineEdit", {"tfDefaultEnhanceValue"}},
    };
    return table;
}

// The private home is set up before MainNib is built, so the window reads its settings and presets
// from the fresh folders.
class Forms : public korv::test::PrivateHome {
protected:
    void SetUp() override
    {
        PrivateHome::SetUp();
        nib = std::make_unique<korv::MainNib>();
    }

    // Finds a control by form and object name: the form itself when its own name matches,
    // otherwise a descendant at any depth. The result is null for an unknown form, a missing name
    // or a control of another type, since both qobject_cast and findChild filter by T.
    template <class T = QWidget>
    T* control(const char* form, const char* name) const
    {
        QWidget* root = nib->form(QLatin1String(form));
        if (!root)
            return nullptr;
        if (root->objectName() == QLatin1String(name))
            return qobject_cast<T*>(root);
        return root->findChild<T*>(QLatin1String(name));
    }

    std::unique_ptr<korv::MainNib> nib;
};

TEST_F(Forms, EveryOutletOfTheProgramsObjectsIsInTheForms)
{
    // MainNib gathers its own problems while building; any entry fails the test and all are listed
    // one per line.
    const QStringList problems = nib->problems();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Forms, EveryNamedControlIsOnItsPanelAsItsKind)
{
    // ASSERT stops the whole test at the first missing form or control; a wrong kind is only
    // reported, so the remaining names are still checked.
    for (const Expected& group : expectedControls()) {
        QWidget* root = nib->form(QLatin1String(group.form));
        ASSERT_NE(root, nullptr) << group.form;
        for (const QString& name : group.names) {
            // The form root itself may be one of the names, as wwAlertWindow and
            // alertWindowBatchSort are.
            QObject* found = root->objectName() == name ? root : root->findChild<QObject*>(name);
            ASSERT_NE(found, nullptr) << group.form << ": " << name.toStdString() << " missing";
            // The message names the actual class, so a control of the wrong kind shows what it was
            // built as.
            EXPECT_TRUE(found->inherits(group.kind))
                << group.form << ": " << name.toStdString() << " is " << found->metaObject()->className();
        }
    }
}

TEST_F(Forms, TabsCarryTheLabelsAndIdentifiersTheCodeCompares)
{
    struct Tabs {
        const char* form;
        const char* name;
        QStringList labels;
        QStringList identifiers;
    };
    // The rename and tint tabs are checked by label only, their identifier lists being empty, so
    // no identifiers are collected and the comparison is against an empty list.
    const QList<Tabs> cases{
        {"vwWatermark", "tbvWatermarkType", {"Text", "Image"}, {"1", "2"}},
        {"vwFileManagementSorting", "mySortTabView", {"Manual", "Batch mode", "Photos upload"}, {"1", "2", "3"}},
        {"vwFileManagementRename", "tbvFileRenaming", {"Strip", "Replace", "Pre", "Post", "Nr"}, {}},
        {"vwAddTint", "tbvFrameType", {"W x H", "%", "px"}, {}},
    };
    for (const Tabs& c : cases) {
        auto* tabs = control<QTabWidget>(c.form, c.name);
        ASSERT_NE(tabs, nullptr) << c.name;
        QStringList labels;
        QStringList identifiers;
        for (int index = 0; index < tabs->count(); ++index) {
            // The label and identifier helpers read the selected tab, so each tab is selected in
            // turn before reading.
            selectTabAtIndex(tabs, index);
            labels << labelOfSelectedTab(tabs);
            if (!c.identifiers.isEmpty())
                identifiers << identifierOfSelectedTab(tabs);
        }
        // Leaves the first tab selected once every tab has been read.
        selectTabAtIndex(tabs, 0);
        EXPECT_EQ(labels, c.labels) << c.name;
        EXPECT_EQ(identifiers, c.identifiers) << c.name;
    }
}

TEST_F(Forms, PopUpsOfferTheItemsTheCodeReadsByIndexOrTitle)
{
    struct PopUp {
        const char* form;
        const char* name;
        int count;
        QStringList leadingTitles;
    };
    // count is the full number of items; leadingTitles covers only the first items, so an empty
    // list checks the count alone.
    const QList<PopUp> cases{
        {"functionPopUps", "pubEditPhoto", 10, {}},
        {"functionPopUps", "pubFileManagementSelect", 5, {"Sort photos & files"}},
        {"vwApplyOn", "pubPhotoOrientation", 4, {}},
        {"vwFileType", "pubFileType", 8, {"original file type", "jpeg", "png", "tiff", "gif", "bmp", "jp2", "heic"}},
        {"vwCropPhotos", "pubCropType", 3, {"W x H", "%"}},
        {"vwResizePhotos", "pubScaleType", 2, {}},
        {"qvVCUiScaleMaxView", "pubScaleMaxType", 4, {}},
        {"vwFilterPhotos", "pubFilterSelection", 26, {}},
        {"vwProfileConversion", "pubCPCRenderIntent", 4, {"perceptual", "relative", "absolute"}},
        {"vwHtmlExport", "pubPhotoGalleryModel", 4, {}},
        {"vwAddTint", "pubAddTintRenderMethod", 6, {}},
        {"vwFraming", "pubFramingRenderMethod", 6, {}},
        {"vwFraming", "pubFramingType", 2, {}},
        {"vwQRBarCode", "pubCodeType", 2, {}},
        {"vwFileManagementSorting", "puImageProp", 4, {}},
        {"vwFileManagementSorting", "puImagePropSelector", 4, {"contains", "begins with", "ends with", "equals"}},
        {"vwFileManagementSorting", "puFileName", 2, {}},
        {"vwFileManagementSorting", "puFileNameSelector", 4, {"contains", "begins with", "ends with", "equals"}},
        {"vwFileManagementSorting", "puFileTagIsNot", 2, {"is", "is not"}},
        {"vwFileManagementSorting", "puFileTag", 8, {}},
        {"vwFileManagementSorting", "puFileHandlingSelector", 4, {"Copy", "Move", "Link", "Move to the Trash"}},
    };
    for (const PopUp& c : cases) {
        auto* popUp = control<QComboBox>(c.form, c.name);
        ASSERT_NE(popUp, nullptr) << c.name;
        EXPECT_EQ(numberOfItems(popUp), c.count) << c.name;
        // mid(0, n) keeps the first n titles: pubCropType has 3 items, of which "W x H" and "%"
        // are compared and the third is not. A pop-up with fewer titles than expected yields a
        // shorter list and fails.
        EXPECT_EQ(itemTitles(popUp).mid(0, int(c.leadingTitles.size())), c.leadingTitles) << c.name;
    }
    // The JPEG quality titles are the steps the writers read ("1" to "9", anything else best).
    const QStringList quality = itemTitles(control<QComboBox>("vwFileType", "pubJPEGCompressionLevel"));
    // The quality pop-up must offer at least these three titles; their position is not checked.
    for (const char* title : {"1", "5", "9"})
        EXPECT_TRUE(quality.contains(QLatin1String(title))) << title;
    // The sharpness defaults of the filter handlers are taken by these item indexes.
    const QStringList sharpness = itemTitles(control<QComboBox>("vwFiltersScreenView", "pubColorConvSharpness"));
    // At least 10 titles, so index 9 below is in range.
    ASSERT_GE(sharpness.size(), 10);
    // A title that does not parse as a number gives 0.0 and fails.
    for (int index : {4, 7, 8, 9})
        EXPECT_GT(sharpness.at(index).toDouble(), 0.0) << index;
}

TEST_F(Forms, ButtonsAndFieldsCarryTheirTags)
{
    // The help buttons and the six rows of sort-folder buttons say which one they are by tag.
    for (const auto& [name, tag] : {std::pair{"btnManSortHelp", 1}, {"btnBatchSortHelp", 2}}) {
        EXPECT_EQ(tagOf(control("vwFileManagementSorting", name)), tag) << name;
    }
    EXPECT_EQ(tagOf(control("vwFileManagementEXIF", "btnExifHelp")), 3);
    QWidget* sorting = nib->form(QStringLiteral("vwFileManagementSorting"));
    // For row 3 the suffix is "03": exactly five buttons anywhere in the sorting form whose names
    // end in it must have tag 3, so a sixth such button or a wrong tag changes the count.
    for (int row = 1; row <= 6; ++row) {
        int buttons = 0;
        for (QAbstractButton* button : sorting->findChildren<QAbstractButton*>())
            if (button->objectName().endsWith(QStringLiteral("0%1").arg(row)) && tagOf(button) == row)
                ++buttons;
        EXPECT_EQ(buttons, 5) << "row " << row;
    }

    // A text field of an edit panel names its function by a tag of that function's range.
    struct Range {
        const char* form;
        int low;
        int high;
    };
    // Inclusive tag bounds for the text fields of each form; the filter views share 51–70 and the
    // crop views share 71–80.
    const QList<Range> ranges{
        {"vwAddTint", 400, 100000},     {"vwFraming", 151, 199},          {"vwRoundings", 101, 150},
        {"vwRotatePhotos", 81, 100},    {"vwFiltersScreenView", 51, 70},  {"vwFiltersGaussianView", 51, 70},
        {"vwFiltersPosterizeView", 51, 70}, {"vwFiltersUnsharpView", 51, 70}, {"qvVCUiCropWxHView", 71, 80},
        {"qvVCUiCropMinusView", 71, 80}, {"vwCropPhotos", 71, 80},
    };
    // The hexadecimal colour fields belong to their colour wells instead.
    const QStringList hexFields{"tfAddTintHexValue", "tfFramingHEXvalue", "tfRCBackgroundHexColor", "tfRCBorderHexColor",
                                "tfRotationBackgroundHexColor", "tfMonochromeHexColor"};
    for (const Range& range : ranges) {
        for (QLineEdit* field : nib->form(QLatin1String(range.form))->findChildren<QLineEdit*>()) {
            // Hex fields are skipped, and so is a line edit whose parent is a combo box, the text
            // field of an editable QComboBox.
            if (hexFields.contains(field->objectName()) || field->parent()->inherits("QComboBox"))
                continue;
            const int tag = tagOf(field);
            // A field tagged 45 on vwRoundings, for example, fails against 101–150 and is named in
            // the message with its tag.
            EXPECT_TRUE(tag >= range.low && tag <= range.high)
                << range.form << ": " << field->objectName().toStdString() << " has tag " << tag;
        }
    }
    QTabWidget* watermark = control<QTabWidget>("vwWatermark", "tbvWatermarkType");
    // The Text tab, page 0, must use tags 200–299 and the Image tab, page 1, tags 300–399; the
    // same combo-box fields are skipped.
    for (const auto& [page, low, high] : {std::tuple{0, 200, 299}, {1, 300, 399}})
        for (QLineEdit* field : watermark->widget(page)->findChildren<QLineEdit*>()) {
            if (field->parent()->inherits("QComboBox"))
                continue;
            EXPECT_TRUE(tagOf(field) >= low && tagOf(field) <= high) << field->objectName().toStdString();
        }
    // Hexadecimal fields and their wells, paired by tag.
    EXPECT_EQ(tagOf(control("vwAddTint", "tfAddTintHexValue")), 7);
    EXPECT_EQ(tagOf(control("vwFraming", "tfFramingHEXvalue")), 8);
    EXPECT_EQ(tagOf(control("vwRotatePhotos", "tfRotationBackgroundHexColor")), 23);
    EXPECT_EQ(tagOf(control("vwRotatePhotos", "cwRotationBackgroundColor")), 14);
    EXPECT_EQ(tagOf(control("vwRoundings", "cwRCBackgroundColor")), 15);
}

TEST_F(Forms, SubPanelContainersStartEmpty)
{
    // Each container must hold no panel right after the forms are built.
    for (const auto& [form, name] : {std::pair{"vwFilterPhotos", "vwFiltersMainView"},
                                     {"vwResizePhotos", "qvVCUiResizeMainView"},
                                     {"vwCropPhotos", "qvVCUiCropTypeView"}}) {
        // A container of another class gives null here too, through qobject_cast.
        auto* container = control<PanelContainer>(form, name);
        ASSERT_NE(container, nullptr) << name;
        EXPECT_EQ(container->currentPanel(), nullptr) << name;
    }
}

// The watermark panel takes every control from its own form (the filter panel has screen
// fields of the same names) and the bar from the main window.
TEST_F(Forms, TheWatermarkPanelsOutletsAreItsFormsControls)
{
    const QVWatermark& w = nib->watermark;
    struct Outlet {
        const char* name;
        const QObject* outlet;
        const char* kind;
    };
    // Each entry pairs an object name with the outlet the watermark object holds and the class
    // that outlet must inherit.
    const QList<Outlet> outlets{
        {"tvWaterMarkText", w.tvWaterMarkText, "QPlainTextEdit"},
        {"pubPhotoProperties", w.pubPhotoProperties, "QComboBox"},
        {"btnInsertPhotoProperty", w.btnInsertPhotoProperty, "QAbstractButton"},
        {"cbFontList", w.cbFontList, "QComboBox"},
        {"tfFontSize", w.tfFontSize, "QLineEdit"},
        {"cbFontBold", w.cbFontBold, "QCheckBox"},
        {"cbFontItalic", w.cbFontItalic, "QCheckBox"},
        {"pubTxtUnderline", w.pubTxtUnderline, "QComboBox"},
        {"tfKerning", w.tfKerning, "QLineEdit"},
        {"tfLeading", w.tfLeading, "QLineEdit"},
        {"scTxtAlign", w.scTxtAlign, "korv::platform::SegmentedControl"},
        {"cwFontColor", w.cwFontColor, "korv::platform::ColorWell"},
        {"tfFontTransparancy", w.tfFontTransparancy, "QLineEdit"},
        {"pubWatermarkTextEffect", w.pubWatermarkTextEffect, "QComboBox"},
        {"pubWatermarkTextEffectIntensity", w.pubWatermarkTextEffectIntensity, "QComboBox"},
        {"cwEmbossColor", w.cwEmbossColor, "korv::platform::ColorWell"},
        {"cbOutlineCheck", w.cbOutlineCheck, "QCheckBox"},
        {"pubOutlineThickness", w.pubOutlineThickness, "QComboBox"},
        {"cbShadowCheck", w.cbShadowCheck, "QCheckBox"},
        {"tfTextShadowXOffset", w.tfTextShadowXOffset, "QLineEdit"},
        {"tfTextShadowYOffset", w.tfTextShadowYOffset, "QLineEdit"},
        {"tfTextShadowRadius", w.tfTextShadowRadius, "QLineEdit"},
        {"cwShadowColor", w.cwShadowColor, "korv::platform::ColorWell"},
        {"scWaterMarkPos", w.scWaterMarkPos, "korv::platform::SegmentedControl"},
        {"tfXOffset", w.tfXOffset, "QLineEdit"},
        {"tfYOffset", w.tfYOffset, "QLineEdit"},
        {"tfWMAngle", w.tfWMAngle, "QLineEdit"},
        {"cbTextPatternCheck", w.cbTextPatternCheck, "QCheckBox"},
        {"tfWaterMarkImageFilePath", w.tfWaterMarkImageFilePath, "QLineEdit"},
        {"iwWaterMarkImage", w.iwWaterMarkImage, "QLabel"},
        {"pubImageLookUp", w.pubImageLookUp, "QComboBox"},
        {"btnChooseWatermarkImage", w.btnChooseWatermarkImage, "QAbstractButton"},
        {"btnImportWatermarks", w.btnImportWatermarks, "QAbstractButton"},
        {"btnImportPatterns", w.btnImportPatterns, "QAbstractButton"},
        {"tfImageTransparancy", w.tfImageTransparancy, "QLineEdit"},
        {"pubRenderMethod", w.pubRenderMethod, "QComboBox"},
        {"tfImageScalePC", w.tfImageScalePC, "QLineEdit"},
        {"mxImageScaleProperty", w.mxImageScaleProperty, "korv::platform::RadioMatrix"},
        {"tfImageWMAngle", w.tfImageWMAngle, "QLineEdit"},
        {"scImageWaterMarkPos", w.scImageWaterMarkPos, "korv::platform::SegmentedControl"},
        {"tfImageXOffset", w.tfImageXOffset, "QLineEdit"},
        {"tfImageYOffset", w.tfImageYOffset, "QLineEdit"},
        {"cbPatternCheck", w.cbPatternCheck, "QCheckBox"},
        {"cbImageShadowCheck", w.cbImageShadowCheck, "QCheckBox"},
        {"tfImageShadowXOffset", w.tfImageShadowXOffset, "QLineEdit"},
        {"tfImageShadowYOffset", w.tfImageShadowYOffset, "QLineEdit"},
        {"tfImageShadowRadius", w.tfImageShadowRadius, "QLineEdit"},
        {"cwImageShadowColor", w.cwImageShadowColor, "korv::platform::ColorWell"},
        {"cbImageFadeOut", w.cbImageFadeOut, "QCheckBox"},
        {"tfImageFadeOutAngle", w.tfImageFadeOutAngle, "QLineEdit"},
        {"sliderFadeOutValue", w.sliderFadeOutValue, "korv::platform::FloatSlider"},
        {"cbCircularFadeOut", w.cbCircularFadeOut, "QCheckBox"},
        {"cbCircularInvertFadeOut", w.cbCircularInvertFadeOut, "QCheckBox"},
        {"pubWatermarkFilterType", w.pubWatermarkFilterType, "QComboBox"},
        {"tfWatermarkFilterSize", w.tfWatermarkFilterSize, "QLineEdit"},
        {"pubWatermarkFilterSharpness", w.pubWatermarkFilterSharpness, "QComboBox"},
        {"tfLineScreenAngle", w.tfLineScreenAngle, "QLineEdit"},
        {"tfCenterCircularWidth", w.tfCenterCircularWidth, "QLineEdit"},
        {"tfCenterCircularHeight", w.tfCenterCircularHeight, "QLineEdit"},
        {"tbvWatermarkType", w.tbvWatermarkType, "QTabWidget"},
        {"cbImageFromLib", w.cbImageFromLib, "QCheckBox"},
        {"cbWMSimulationMode", w.cbWMSimulationMode, "QCheckBox"},
        {"tfOriginalPictureStrRef", w.tfOriginalPictureStrRef, "QLineEdit"},
    };
    QWidget* panel = nib->form(QStringLiteral("vwWatermark"));
    ASSERT_NE(panel, nullptr);
    for (const Outlet& o : outlets) {
        // ASSERT on null, as the checks below dereference the outlet.
        ASSERT_NE(o.outlet, nullptr) << o.name;
        // The outlet's object name must match its entry, so an outlet wired to a different control
        // fails here.
        EXPECT_EQ(o.outlet->objectName(), QLatin1String(o.name));
        EXPECT_TRUE(o.outlet->inherits(o.kind)) << o.name << " is " << o.outlet->metaObject()->className();
        // isAncestorOf ties the outlet to the watermark form, so a control of the same name from
        // the filter panel fails; an outlet that is not a widget casts to null and fails too.
        EXPECT_TRUE(panel->isAncestorOf(qobject_cast<const QWidget*>(o.outlet))) << o.name;
    }
    ASSERT_NE(w.myProgressBar, nullptr);
    // The progress bar must come from the main window form instead.
    EXPECT_TRUE(nib->form(QStringLiteral("mainContent"))->isAncestorOf(w.myProgressBar));
    // These two views stay unset on the watermark object.
    EXPECT_EQ(w.myMainView, nullptr);
    EXPECT_EQ(w.my2ndView, nullptr);
    // Both controllers must be the same renameActions object of MainNib.
    EXPECT_EQ(w.cActionsTWMArrayController, &nib->renameActions);
    EXPECT_EQ(w.cActionsIWMArrayController, &nib->renameActions);
    EXPECT_DOUBLE_EQ(w.sliderFadeOutValue->minValue(), 0.0);
    EXPECT_DOUBLE_EQ(w.sliderFadeOutValue->maxValue(), 1.0);

    // The placeholder pop-up of the Text tab and the output names' pop-up are two controls.
    EXPECT_NE(w.pubPhotoProperties, nib->guiControls.pubPhotoProperties);
    EXPECT_NE(w.btnInsertPhotoProperty, nib->guiControls.btnInsertPhotoProperty);
    // The watermark's pop-up lives inside the tab widget, while the guiControls one does not.
    EXPECT_TRUE(w.tbvWatermarkType->isAncestorOf(w.pubPhotoProperties));
    EXPECT_FALSE(w.tbvWatermarkType->isAncestorOf(nib->guiControls.pubPhotoProperties));
    // The output names' pop-up offers only the pixel width and height, in that order.
    EXPECT_EQ(itemTitles(nib->guiControls.pubPhotoProperties), (QStringList{"Pixel width", "Pixel height"}));

    struct PopUp {
        const QComboBox* popUp;
        QStringList titles;
    };
    // Full title lists compared whole and in order, so an added, removed, moved or renamed item
    // fails.
    const QList<PopUp> popUps{
        {w.pubPhotoProperties,
         {"Date taken", "User comment", "Pixel width", "Pixel height", "Resolution (dpi)", "File name", "Colour model",
          "Colour profile", "Bit depth", "IPTC creator", "IPTC creator's job title", "IPTC caption",
          "IPTC copyright notice", "IPTC headline", "IPTC keywords", "IPTC title", "IPTC source", "IPTC usage terms"}},
        {w.pubRenderMethod,
         {"Normal", "Plus darker", "Plus lighter", "Multiply", "Difference", "Colour dodge", "Luminosity", "Colour",
          "Exclusion", "Colour burn", "Soft light"}},
        {w.pubImageLookUp, {"Default folder", "Watermarks", "Patterns"}},
        {w.pubOutlineThickness,
         {"0.5 % of the size", "1 % of the size", "3 % of the size", "5 % of the size", "7 % of the size"}},
        {w.pubWatermarkFilterSharpness, {"Soft", "Hard"}},
        {w.pubWatermarkTextEffect,
         {"Plain colour", "Gold", "Chrome", "Copper", "Blue glass", "Jade", "Embossed in colour", "Photo pattern",
          "Black-and-white photo pattern"}},
    };
    for (const PopUp& p : popUps)
        EXPECT_EQ(itemTitles(p.popUp), p.titles) << p.popUp->objectName().toStdString();

    // Dark fields with white text, so that white placeholders and paths show.
    for (const QWidget* field : {static_cast<const QWidget*>(w.tvWaterMarkText),
                                 static_cast<const QWidget*>(w.tfWaterMarkImageFilePath)}) {
        EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::white)) << field->objectName().toStdString();
        // QColor::lightness runs from 0 to 255, so below 64 keeps the field in the darkest
        // quarter.
        EXPECT_LT(field->palette().color(QPalette::Base).lightness(), 64) << field->objectName().toStdString();
    }
}

}  // namespace
