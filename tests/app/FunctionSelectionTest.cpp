// Choosing a mode or a function sets the shared function key and shows that function's panels.
#include "AppTestSupport.h"

#include "platform/ui/ImageView.h"
#include "app/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PanelContainer.h"
#include "services/cSelectedFunction.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <functional>

using namespace korv::platform;

namespace {

// Each test gets a private home from the base fixture's SetUp, then a freshly built window; the
// base SetUp has to run first so the window is built inside that home.
class FunctionSelection : public korv::test::PrivateHome {
public:
    void SetUp() override
    {
        PrivateHome::SetUp();
        // SetUp builds the first window, and TheNineteenFunctionsShowTheirPanels calls fresh()
        // again for each row. The shared function key lives outside the window, so a new window
        // alone does not clear it; hSetInitialView must set it.
        fresh();
    }
    // A new window in its first state.
    void fresh()
    {
        // Resetting first destroys the old window before the new one is built, so the two never
        // exist at the same time. Plain assignment would build the new window while the old one is
        // still alive.
        nib.reset();
        nib = std::make_unique<korv::MainNib>();
        gui().hSetInitialView();
    }

    cGUIcontrols& gui() { return nib->guiControls; }
    // The key comes from a static shared model, not from the window. With no value set it reads as
    // an empty string, the same as a row's "" entry.
    static QString key() { return cSelectedFunction::sharedModel().myString().value_or(QString()); }
    static QString shown(const PanelContainer* container)
    {
        // A missing container and an empty container both give an empty name, so the tables can
        // write "" for "nothing shown" either way.
        const QWidget* panel = container ? container->currentPanel() : nullptr;
        return panel ? panel->objectName() : QString();
    }
    QString image(const char* button) const
    {
        // Returns the image name that the mode button at that object name shows inside the main
        // content form. ModeButtonsMarkTheActiveModeAndGuardTheLivePreview reads it to tell the
        // active mode, "SelectMainTabView1.png", from the others, "bgBlue.png".
        return korv::buttonImage(nib->form(QStringLiteral("mainContent"))->findChild<QAbstractButton*>(button));
    }

    // A person picks an item of a pop-up: the selection changes and the pop-up sends its action.
    static void choose(QComboBox* popUp, int index)
    {
        popUp->setCurrentIndex(index);
        // In Qt, setCurrentIndex alone emits only currentIndexChanged. activated is the signal a
        // user's pick sends, so the test emits it by hand to reach the action handler.
        Q_EMIT popUp->activated(index);
    }

    void chooseEdit(int index) { choose(gui().pubEditPhoto, index); }
    void chooseFileManagement(int index)
    {
        // The mode button is clicked before the item is chosen, so the file-management pop-up acts
        // while its mode is already active.
        gui().btnFileManagement->click();
        choose(gui().pubFileManagementSelect, index);
    }
    // Changing the sort tab alone is enough to change the key. TheNineteenFunctionsShowTheirPanels
    // relies on this for batchUploadPhotos.
    void chooseSortTab(int index) { gui().mySortTabView->setCurrentIndex(index); }

    std::unique_ptr<korv::MainNib> nib;
};

// Stands in for the preset manager: keeps the gallery designs it is asked to load.
class PresetManagerProbe : public QObject {
    Q_OBJECT

public:
    // Q_INVOKABLE makes the method reachable through Qt's meta-object system. Each index is
    // appended in arrival order, so the test checks both the values and their sequence.
    Q_INVOKABLE void hLoadTemplatePreset(int index) { loaded << index; }
    QList<int> loaded;
};

// Each row names one function key, the action that picks it, and the panel object name expected in
// each container, where "" means that container shows no panel. presetButtons says whether both
// preset buttons are visible.
struct Row {
    const char* key;
    std::function<void(FunctionSelection&)> choose;
    const char* select;  // the pop-up shown, "" for none
    const char* main;
    const char* preview;
    const char* applyOn;
    const char* fileType;
    const char* destination;
    bool presetButtons;
};

}  // namespace

TEST_F(FunctionSelection, TheNineteenFunctionsShowTheirPanels)
{
    // Each helper returns a chooser that captures the pop-up index by value, so one row's index is
    // fixed when the table is built.
    const auto edit = [](int index) { return [index](FunctionSelection& f) { f.chooseEdit(index); }; };
    const auto files = [](int index) {
        return [index](FunctionSelection& f) { f.chooseFileManagement(index); };
    };
    // Listed in the order of the preview, apply-on, file-type and destination containers, matching
    // the row fields that follow main.
    const char* all[] = {"vwShowPreview", "vwApplyOn", "vwFileType", "vwMainDestination"};
    const QList<Row> rows{
        {"textWM", edit(0), "pubEditPhoto", "vwWatermark", all[0], all[1], all[2], all[3], true},
        {"imageWM",
         [](FunctionSelection& f) {
             // Text and image watermark share edit item 0. Switching the watermark type tab to 1
             // before choosing is what yields imageWM instead of textWM.
             f.gui().tbvWatermarkType->setCurrentIndex(1);
             f.chooseEdit(0);
         },
         "pubEditPhoto", "vwWatermark", all[0], all[1], all[2], all[3], true},
        {"addTint", edit(1), "pubEditPhoto", "vwAddTint", all[0], all[1], all[2], all[3], true},
        {"framing", edit(2), "pubEditPhoto", "vwFraming", all[0], all[1], all[2], all[3], true},
        {"roundings", edit(3), "pubEditPhoto", "vwRoundings", all[0], all[1], all[2], all[3], true},
        {"profileConversion", edit(4), "pubEditPhoto", "vwProfileConversion", all[0], all[1], all[2], all[3], true},
        {"faces", edit(5), "pubEditPhoto", "vwCopyFaces", "", all[1], all[2], all[3], true},
        {"rotatePhotos", edit(6), "pubEditPhoto", "vwRotatePhotos", all[0], all[1], all[2], all[3], true},
        {"filters", edit(7), "pubEditPhoto", "vwFilterPhotos", all[0], all[1], all[2], all[3], true},
        {"resizePhotos", edit(8), "pubEditPhoto", "vwResizePhotos", "", all[1], all[2], all[3], true},
        {"cropPhotos", edit(9), "pubEditPhoto", "vwCropPhotos", all[0], all[1], all[2], all[3], true},
        // Manual Copy writes in the file type: the tab shows it.
        {"manSort", files(0), "pubFileManagementSelect", "vwFileManagementSorting", "", "", all[2], "", true},
        {"batchSort",
         [](FunctionSelection& f) {
             // Batch sort sets tab 1 first, then picks item 0. Item 0 means manSort unless the
             // batch tab is up, so this order matters.
             f.chooseSortTab(1);
             f.chooseFileManagement(0);
         },
         "pubFileManagementSelect", "vwFileManagementSorting", "", "", "", all[3], true},
        {"batchUploadPhotos",
         [](FunctionSelection& f) {
             // The upload tab is set after picking item 0. Picking item 0 while tab 2 is up gives
             // manSort, as SortTabsChooseTheSortFunction shows, so only the later tab change
             // reaches batchUploadPhotos.
             f.chooseFileManagement(0);
             f.chooseSortTab(2);
         },
         "pubFileManagementSelect", "vwFileManagementSorting", "", "", "", "", true},
        {"batchExifUC", files(1), "pubFileManagementSelect", "vwFileManagementEXIF", "", "", "", "", true},
        {"fileRenaming", files(2), "pubFileManagementSelect", "vwFileManagementRename", all[0], "", "", all[3], true},
        {"batchFileConvert", files(3), "pubFileManagementSelect", "vwFileManagementConvert", "", "", all[2], all[3], false},
        {"batchQR", files(4), "pubFileManagementSelect", "vwQRBarCode", "", "", "", all[3], true},
        {"htmlExport", [](FunctionSelection& f) { f.gui().btnExportHtml->click(); }, "",
         "vwHtmlExport", "", all[1], "", all[3], true},
    };
    // Keeps the table's size in step with the nineteen functions named by the test.
    ASSERT_EQ(rows.size(), 19);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        fresh();
        row.choose(*this);
        EXPECT_EQ(key(), QLatin1String(row.key));
        EXPECT_EQ(shown(gui().qvVCUiMainPropertySelect), QLatin1String(row.select));
        EXPECT_EQ(shown(gui().qvVCUiMainPropertyView), QLatin1String(row.main));
        EXPECT_EQ(shown(gui().qvVCUiPreviewPropertyView), QLatin1String(row.preview));
        EXPECT_EQ(shown(gui().qvVCUiApplyOnPropertyView), QLatin1String(row.applyOn));
        EXPECT_EQ(shown(gui().qvVCUiFileTypePropertyView), QLatin1String(row.fileType));
        EXPECT_EQ(shown(gui().qvVCUiMainDestinationPropertyView), QLatin1String(row.destination));
        // True only when both preset buttons are visible, so a row with false passes whenever at
        // least one is hidden. The next check then requires the two buttons to agree.
        EXPECT_EQ(!isHidden(gui().btnPresets) && !isHidden(gui().btnPresetsHelp), row.presetButtons);
        EXPECT_EQ(isHidden(gui().btnPresets), isHidden(gui().btnPresetsHelp));
    }
}

TEST_F(FunctionSelection, TheWindowOpensOnTheTextWatermark)
{
    // Leaves a stale key and edit item 6 in place, to show that hSetInitialView overwrites the key
    // and the panels.
    cSelectedFunction::sharedModel().setMyString(QStringLiteral("batchQR"));
    selectItemAtIndex(gui().pubEditPhoto, 6);
    gui().hSetInitialView();
    EXPECT_EQ(key(), QStringLiteral("textWM"));
    EXPECT_EQ(shown(gui().qvVCUiMainPropertySelect), QStringLiteral("pubEditPhoto"));
    EXPECT_EQ(shown(gui().qvVCUiMainPropertyView), QStringLiteral("vwWatermark"));
    EXPECT_EQ(shown(gui().qvVCUiPreviewPropertyView), QStringLiteral("vwShowPreview"));
    EXPECT_EQ(shown(gui().qvVCUiMainDestinationPropertyView), QStringLiteral("vwMainDestination"));
    // The pop-up keeps item 6 even though the key and panel are the text watermark's, so the
    // initial view does not resynchronise the pop-up.
    EXPECT_EQ(indexOfSelectedItem(gui().pubEditPhoto), 6);
    EXPECT_EQ(image("btnEditPhoto"), QStringLiteral("SelectMainTabView1.png"));
    EXPECT_EQ(image("btnFileManagement"), QStringLiteral("bgBlue.png"));
    EXPECT_EQ(image("btnExportHtml"), QStringLiteral("bgBlue.png"));
}

TEST_F(FunctionSelection, ModeButtonsMarkTheActiveModeAndGuardTheLivePreview)
{
    struct Case {
        const char* button;
        bool previewStaysOn;
    };
    // The preview switch is set on before each click, and only the HTML export button leaves it
    // on. Exactly one mode button then carries the selected image.
    for (const Case& c : {Case{"btnFileManagement", false}, Case{"btnExportHtml", true}, Case{"btnEditPhoto", false}}) {
        SCOPED_TRACE(c.button);
        setState(gui().cbShowPreview, 1);
        nib->form(QStringLiteral("mainContent"))->findChild<QAbstractButton*>(c.button)->click();
        EXPECT_EQ(state(gui().cbShowPreview) == 1, c.previewStaysOn);
        for (const char* other : {"btnEditPhoto", "btnFileManagement", "btnExportHtml"})
            EXPECT_EQ(image(other), QLatin1String(qstrcmp(other, c.button) == 0 ? "SelectMainTabView1.png" : "bgBlue.png"))
                << other;
    }
    // Choosing a file-management function leaves the live preview alone.
    setState(gui().cbShowPreview, 1);
    // The last loop case left edit mode active, yet choosing a file-management item still keeps
    // the preview on. Choosing an edit item then turns it off.
    choose(gui().pubFileManagementSelect, 2);
    EXPECT_EQ(state(gui().cbShowPreview), 1);
    gui().btnEditPhoto->click();
    setState(gui().cbShowPreview, 1);
    chooseEdit(3);
    EXPECT_EQ(state(gui().cbShowPreview), 0);
}

TEST_F(FunctionSelection, SubPanelsFollowTheFunction)
{
    // Crop always starts with the width-and-height sub-panel, whatever the crop type says.
    selectItemAtIndex(nib->form(QStringLiteral("vwCropPhotos"))->findChild<QComboBox*>(QStringLiteral("pubCropType")), 2);
    // Crop type 2 is selected beforehand, and the width-and-height sub-panel still appears.
    chooseEdit(9);
    EXPECT_EQ(shown(gui().qvVCUiCropTypeView), QStringLiteral("qvVCUiCropWxHView"));

    // Resize shows the one-value sub-panel only while the resize type is the first one.
    selectItemAtIndex(gui().pubScaleType, 1);
    chooseEdit(8);
    // With resize type 1 chosen on a fresh window, no sub-panel is placed.
    EXPECT_EQ(shown(gui().qvVCUiResizeMainView), QString());
    selectItemAtIndex(gui().pubScaleType, 0);
    chooseEdit(8);
    EXPECT_EQ(shown(gui().qvVCUiResizeMainView), QStringLiteral("qvVCUiScaleMaxView"));
    // A sub-panel placed by hand survives choosing resize with type 1. So a non-first type leaves
    // whatever is already there, while type 0 places the scale-max view.
    gui().qvVCUiResizeMainView->placePanel(gui().qvVCUiScaleFixView);
    selectItemAtIndex(gui().pubScaleType, 1);
    chooseEdit(8);
    EXPECT_EQ(shown(gui().qvVCUiResizeMainView), QStringLiteral("qvVCUiScaleFixView"));

    // Filters start without a filter sub-panel.
    gui().vwFiltersMainView->placePanel(nib->form(QStringLiteral("vwFiltersSepiaView")));
    // A sepia sub-panel placed beforehand is cleared when filters are chosen.
    chooseEdit(7);
    EXPECT_EQ(shown(gui().vwFiltersMainView), QString());
}

TEST_F(FunctionSelection, PanelsKeepTheirValuesWhileAway)
{
    chooseEdit(1);
    QWidget* tint = gui().qvVCUiMainPropertyView->currentPanel();
    auto* opacity = tint->findChild<QLineEdit*>(QStringLiteral("tfAddTintOpacity"));
    // The opacity is changed, then the test visits another edit function, a file-management
    // function and both other modes before coming back to tint.
    setStringValue(opacity, QStringLiteral("37"));
    chooseEdit(2);
    chooseFileManagement(3);
    gui().btnExportHtml->click();
    gui().btnEditPhoto->click();
    chooseEdit(1);
    // The same widget object returns, not a rebuilt one, so its field still holds 37. Only that
    // one panel is shown in the main area.
    EXPECT_EQ(gui().qvVCUiMainPropertyView->currentPanel(), tint);
    EXPECT_EQ(stringValue(opacity), QStringLiteral("37"));
    EXPECT_EQ(gui().qvVCUiMainPropertyView->shownPanels().size(), 1);
}

TEST_F(FunctionSelection, NoSelectionChangesNothingButThePreviewSwitch)
{
    chooseEdit(2);
    setState(gui().cbShowPreview, 1);
    // Index -1 clears the selection. The handler is then called directly with the pop-up, the path
    // a user's pick would take.
    selectItemAtIndex(gui().pubEditPhoto, -1);
    gui().hChooseMainEditFunction(gui().pubEditPhoto);
    EXPECT_EQ(key(), QStringLiteral("framing"));
    EXPECT_EQ(shown(gui().qvVCUiMainPropertyView), QStringLiteral("vwFraming"));
    EXPECT_EQ(state(gui().cbShowPreview), 0);

    // The edit mode button keeps the panel; the file-management button leaves the area empty.
    gui().btnEditPhoto->click();
    EXPECT_EQ(shown(gui().qvVCUiMainPropertyView), QStringLiteral("vwFraming"));
    // Clearing the file-management pop-up and switching to that mode empties the main area, but
    // the key stays on the last edit function, framing.
    selectItemAtIndex(gui().pubFileManagementSelect, -1);
    gui().btnFileManagement->click();
    EXPECT_EQ(shown(gui().qvVCUiMainPropertyView), QString());
    EXPECT_EQ(key(), QStringLiteral("framing"));
}

TEST_F(FunctionSelection, SortTabsChooseTheSortFunction)
{
    chooseFileManagement(0);
    struct Step {
        int tab;
        const char* key;
        const char* destination;
    };
    // Returning to tab 0 and then to tab 1 checks that each switch recomputes the key and
    // destination, not only the first one. The main panel stays on sorting throughout.
    for (const Step& step : {Step{1, "batchSort", "vwMainDestination"}, Step{2, "batchUploadPhotos", ""},
                             Step{0, "manSort", ""}, Step{1, "batchSort", "vwMainDestination"}}) {
        chooseSortTab(step.tab);
        EXPECT_EQ(key(), QLatin1String(step.key)) << step.tab;
        EXPECT_EQ(shown(gui().qvVCUiMainDestinationPropertyView), QLatin1String(step.destination)) << step.tab;
        EXPECT_EQ(shown(gui().qvVCUiMainPropertyView), QStringLiteral("vwFileManagementSorting"));
    }
    // The first sort item means the manual sort unless the batch tab is up, even on the upload tab.
    chooseSortTab(2);
    choose(gui().pubFileManagementSelect, 0);
    EXPECT_EQ(key(), QStringLiteral("manSort"));
}

TEST_F(FunctionSelection, GalleryModeShowsTheChosenDesign)
{
    QComboBox* design = gui().pubPhotoGalleryModel;
    auto* fileName = nib->form(QStringLiteral("vwHtmlExport"))->findChild<QLineEdit*>(QStringLiteral("tfHtmlFileName"));
    auto* preview = nib->form(QStringLiteral("mainContent"))->findChild<QLabel*>(QStringLiteral("myTemplatePreview"));
    // Design 2 is chosen before the mode is entered, so entering HTML export alone has to show
    // that design's example (Ex03XL) and file name.
    selectItemAtIndex(design, 2);
    gui().btnExportHtml->click();
    // The design that follows the browser's step names the page file itself.
    EXPECT_EQ(korv::imageOf(preview), korv::Bundle::imageNamed(QStringLiteral("Ex03XL.png")));
    EXPECT_EQ(stringValue(fileName), QStringLiteral("Responsive photo gallery by Korvalume9"));
    choose(design, 3);
    EXPECT_EQ(korv::imageOf(preview), korv::Bundle::imageNamed(QStringLiteral("Ex04XL.png")));
    EXPECT_EQ(stringValue(fileName), QStringLiteral("Responsive photo gallery by Korvalume9"));

    // The chosen design goes to the preset manager; with none chosen it hears -1 and the
    // example stays.
    PresetManagerProbe presets;
    gui().cPresetManagerOutlet = &presets;
    // Choosing design 1 reports 1 and shows Ex02XL. Clearing the selection and re-entering the
    // mode reports -1 but keeps that example and its file name.
    choose(design, 1);
    selectItemAtIndex(design, -1);
    gui().btnExportHtml->click();
    EXPECT_EQ(presets.loaded, (QList<int>{1, -1}));
    EXPECT_EQ(korv::imageOf(preview), korv::Bundle::imageNamed(QStringLiteral("Ex02XL.png")));
    EXPECT_EQ(stringValue(fileName), QStringLiteral("mySecondPhotoGallery"));
}

#include "FunctionSelectionTest.moc"
