// The web gallery as a person exports it: photos added, "Web gallery", a design and the pane's
// values picked and typed, a folder chosen, "Process photos". So far the run writes the folder,
// the images and the stylesheet.
#include "GalleryWindow.h"
#include "gallery/GalleryAssets.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/ImageSource.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/SegmentedControl.h"
#include "support/CommaLocale.h"
#include "support/GalleryGolden.h"

#include <QDialog>
#include <QAction>
#include <QDirIterator>
#include <QSlider>
#include <QToolButton>

using korv::test::fileBytes;
using korv::test::firstDifference;
using korv::test::goldenStylesheet;

namespace {

class GalleryPane : public korv::test::GalleryWindow {
protected:
    // Each test starts from a launched window with no photos; the Gallery fixture adds its two
    // photos on top of this.
    void SetUp() override
    {
        GalleryWindow::SetUp();
        launch();
    }
    // The photos chosen with the Add button.
    void add(const QStringList& paths)
    {
        panels->answer(paths);
        click(nib->collectionViewController.btnChoosePhotos);
    }
    // Clicks the segment-th QToolButton child of the control. The ASSERTs end only this helper, so
    // a missing control or segment fails the test without any click.
    static void clickSegment(korv::platform::SegmentedControl* control, int segment)
    {
        ASSERT_NE(control, nullptr);
        const QList<QToolButton*> buttons = control->findChildren<QToolButton*>();
        ASSERT_GT(buttons.size(), segment);
        click(buttons[segment]);
    }

    // The golden stylesheet's values, set in the pane as a person sets them, after the design
    // (which sets the pop-ups too, so they are picked by position from the top).
    void setThePane(const QString& design)
    {
        click(gui().btnExportHtml);
        choose(pane<QComboBox>("pubPhotoGalleryModel"), design);
        typeInPane("tfNumberOfColumns", "4");
        typeInPane("tfNumberOfRows", "6");
        typeInPane("tfGridWidth", "80");
        // The box is wider than its label: the space bar ticks it wherever the label ends.
        QCheckBox* magnify = pane<QCheckBox>("cbMagnifyHooverEffectState");
        // state() reads 1 for a ticked box. The key is sent only when the box is not already
        // ticked, because a second space would untick it.
        if (korv::platform::state(magnify) != 1)
            QTest::keyClick(magnify, Qt::Key_Space);
        ASSERT_EQ(korv::platform::state(magnify), 1);
        typeInPane("tfHTMLbackgroundColor", "092B4F");
        typeInPane("tfHTMLbackgroundColorCell", "000000");
        typeInPane("tfHTMLThumbnailColor", "37677B");
        typeInPane("tfHTMLTitleColor", "FFFFFF");
        choose(pane<QComboBox>("pbFontFamily"), "Exo 2");
        choose(pane<QComboBox>("pbTitleFontWeight"), "Black");
        choose(pane<QComboBox>("pbTitleFontSize"), "32px");
        clickSegment(pane<korv::platform::SegmentedControl>("scTitleTxtAlign"), 0);
        typeInPane("tfHTMLPhotoNameColor", "CCCCCC");
        choose(pane<QComboBox>("pbFileNameFontWeight"), "Bold");
        choose(pane<QComboBox>("pbFileNameFontSize"), "14px");
        clickSegment(pane<korv::platform::SegmentedControl>("scFilenameTxtAlign"), 1);
        typeInPane("tfHTMLUserExifCommentColor", "3661D0");
        choose(pane<QComboBox>("pbExifUserCommentFontWeight"), "Light");
        choose(pane<QComboBox>("pbExifUserCommentFontSize"), "12px");
        clickSegment(pane<korv::platform::SegmentedControl>("scEXIFuserCommentTxtAlgin"), 2);
        choose(pane<QComboBox>("pubPhotoRatio"), "Free");
        choose(pane<QComboBox>("pubThumbAction"), "Fit");
        typeInPane("tfSmallCropWidth", "450");
        typeInPane("tfSmallCropHeight", "300");
        typeInPane("tfThumbnailBorderRadius", "5");
        typeInPane("tfThumbnailBorderThickness", "3");
        typeInPane("tfThumbnailShadowColorValue", "A3A397");
        typeInPane("tfThumbnailShadowThickness", "15");
        typeInPane("tfThumbnailShadowXOffset", "5");
        typeInPane("tfThumbnailShadowYOffset", "-5");
        typeInPane("tfHTMLLightBoxColor", "FFFFFF");
        typeInPane("tfHTMLLightBoxShadowColor", "000000");
        typeInPane("tfBoxRadius", "20");
        typeInPane("tfBoxThickness", "5");
        typeInPane("tfBoxShadowThickness", "25");
        typeInPane("tfBoxShadowXOffset", "10");
        typeInPane("tfBoxShadowYOffset", "10");
        // The backdrop's well takes the colour typed beside it.
        typeInPane("tfNSColorWellObjRDLightboxBgColor", "37677B");
        // Home moves the slider to its minimum, then seven PageUp and five Right steps move it to
        // a fixed position. The resulting value depends on the slider's page and single steps.
        auto* opacity = pane<QSlider>("sliderLightboxRDBgColorOpacity");
        QTest::keyClick(opacity, Qt::Key_Home);
        for (int i = 0; i < 7; ++i)
            QTest::keyClick(opacity, Qt::Key_PageUp);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(opacity, Qt::Key_Right);
    }
    // The files of an earlier export in the folder are replaced when the run asks.
    void chooseDestinationAndProcess()
    {
        // The destination is always output(). Every test that exports through this helper writes
        // into the same folder and checks it afterwards.
        panels->answer({output()});
        click(gui().btnChooseDestination);
        processAnswering(QStringLiteral("Replace"));
    }
    // The stylesheet path is relative to the gallery folder; output() is expected to end with a
    // slash.
    QString stylesheet() const { return output() + "QVcss/qvGScss.css"; }
    // Hidden files are listed too, so a stray dot-file in an image folder fails a count. Names are
    // sorted, which keeps the list comparisons stable.
    QStringList images(const char* folder) const { return QDir(output() + folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

class Gallery : public GalleryPane {
protected:
    // Two photos, one landscape (64 × 48) and one portrait (48 × 64). Tests that need other photos
    // add them on top, so the list starts at 2.
    void SetUp() override
    {
        GalleryPane::SetUp();
        korv::test::makeCameraJpeg(photos() + "a.jpg", 64, 48);
        korv::test::makeCameraJpeg(photos() + "b.jpg", 48, 64);
        add({photos() + "a.jpg", photos() + "b.jpg"});
        ASSERT_EQ(nib->photoList.count(), 2);
    }
};

TEST_F(Gallery, APersonExportsTheGoldenFloatAndGridStylesheets)
{
    // Design 2 is the grid; the others lay the photos out in floating cells.
    for (const auto& [design, golden] :
         {std::pair{"Float layout, dark", "float.css"}, std::pair{"Grid layout", "grid.css"},
          std::pair{"Float layout, light", "float.css"}, std::pair{"Float layout, blue", "float.css"}}) {
        setThePane(QLatin1String(design));
        chooseDestinationAndProcess();
        const QByteArray expected = goldenStylesheet(QLatin1String(golden));
        EXPECT_EQ(fileBytes(stylesheet()), expected) << design << ", " << firstDifference(fileBytes(stylesheet()), expected);
        EXPECT_EQ(alertTitle(), "") << alertMessage().toStdString();
        // The last logged run's first line names the kind of run. Ending in "Web gallery" shows
        // this run went through the gallery and not some other export.
        const QList<QStringList> runs = korv::platform::RunLog::runs();
        ASSERT_FALSE(runs.isEmpty());
        EXPECT_TRUE(runs.last().first().endsWith("Web gallery")) << runs.last().first().toStdString();
        EXPECT_EQ(gallery().mySelectedImagesNSArray.size(), 2);
    }
}

TEST_F(Gallery, ACommaDecimalLocaleWritesTheSameFile)
{
    // The comma-decimal locale lasts for this test only. The stylesheet must still equal
    // float.css, so no number in it may be written with a comma.
    const korv::test::CommaLocale german;
    ASSERT_TRUE(german.problem().isEmpty()) << german.problem().toStdString();
    setThePane("Float layout, dark");
    chooseDestinationAndProcess();
    const QByteArray expected = goldenStylesheet(QStringLiteral("float.css"));
    EXPECT_EQ(fileBytes(stylesheet()), expected) << firstDifference(fileBytes(stylesheet()), expected);
}

TEST_F(Gallery, NothingMarkedWritesNothing)
{
    // The first space toggles the mark-all box from whatever state it had. The second is sent only
    // if that left it ticked, so the box always ends unticked and photo 0 has myPhotoSelect 0.
    QCheckBox* markAll = nib->collectionViewController.cbPhotoToProcess;
    QTest::keyClick(markAll, Qt::Key_Space);
    if (korv::platform::state(markAll) == 1)
        QTest::keyClick(markAll, Qt::Key_Space);
    ASSERT_EQ(nib->photoList.itemAt(0).myPhotoSelect, 0);
    setThePane("Float layout, dark");
    chooseDestinationAndProcess();
    EXPECT_EQ(alertTitle(), "No photos marked.");
    EXPECT_TRUE(everything(output()).isEmpty());

    // The gallery's own answer when it is called with nothing marked.
    gui().closeApplicationAlertSheetObjC(nullptr);
    const QString folder = root() + "/direct/";
    EXPECT_FALSE(gallery().hCreateResponsiveHTML(folder).ran);
    EXPECT_EQ(alertTitle(), "Sorry, you forgot to select photos.");
    EXPECT_EQ(alertMessage(), "Please choose the photos.");
    EXPECT_FALSE(QFileInfo::exists(folder));
    click(gallery().btnCloseAlertSheet);
    EXPECT_FALSE(gallery().wwAlertWindow->isVisible());
}

TEST_F(Gallery, AValueTheStylesheetCannotHoldIsRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* field;
        QString text;
        QString message;
        const char* secondField = nullptr;  // typed the same
    };
    // A colour field emptied names no colour; one that refused a text keeps its colour (below).
    const QList<Case> cases{
        {"tfHTMLbackgroundColor", "", "Page, Background: hexadecimal digits only, such as 1E90FF."},
        {"tfThumbnailBorderThickness", "1px;x", "Thumbnails, Corner radius / border: digits only."},
        {"tfGridWidth", "90%;x", "Design, Grid width %: a number, such as 90."},
        {"tfSmallCropWidth", "0", "Thumbnails, Width × height: a whole number from 1 for at least one side.",
         "tfSmallCropHeight"},
        {"tfBigCropWidth", "0", "Lightbox images, Width × height: a whole number from 1 for at least one side.",
         "tfBigCropHeight"},
    };
    for (const Case& c : cases) {
        setThePane("Float layout, dark");
        // An empty text is typed as nothing, then Delete clears what the field still holds and
        // Return confirms the empty field.
        if (c.text.isEmpty()) {
            QLineEdit* field = pane<QLineEdit>(c.field);
            type(field, c.text);
            QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            typeInPane(c.field, c.text);
        }
        if (c.secondField)
            typeInPane(c.secondField, c.text);
        chooseDestinationAndProcess();
        EXPECT_EQ(alertTitle(), "Wrong value") << c.field;
        EXPECT_EQ(alertMessage(), c.message) << c.field;
        EXPECT_TRUE(everything(output()).isEmpty()) << c.field;
        // The alert is closed before the next case, so each case reads only its own title and
        // message.
        click(gallery().btnCloseAlertSheet);
    }
}

// A text a colour field refused leaves the colour it had, which the mark names: the stylesheet
// takes that colour, as the functions and the presets do, and the run goes on.
TEST_F(Gallery, AColourFieldThatRefusedItsTextGivesTheStylesheetTheColourItKept)
{
    setThePane("Float layout, dark");
    for (const char* field : {"tfHTMLbackgroundColor", "tfHTMLThumbnailColor", "tfHTMLUserExifCommentColor",
                              "tfHTMLLightBoxColor", "tfHTMLLightBoxShadowColor"}) {
        // The typed text stays in the field, but the colour the run uses is the one the field had
        // before. So the export below still matches the float.css golden file.
        typeInPane(field, "zz12");
        EXPECT_EQ(pane<QLineEdit>(field)->text(), "zz12") << field;
    }
    // Text that tries to close a CSS rule is refused the same way. The shadow colour stays as the
    // design set it and nothing extra reaches the stylesheet.
    typeInPane("tfThumbnailShadowColorValue", "12;}");
    chooseDestinationAndProcess();
    EXPECT_EQ(alertTitle(), "") << alertMessage().toStdString();
    const QByteArray expected = goldenStylesheet(QStringLiteral("float.css"));
    EXPECT_EQ(fileBytes(stylesheet()), expected) << firstDifference(fileBytes(stylesheet()), expected);
}

// "Float layout, blue" gives some wells another colour than the text of their field: a text such
// a field refuses keeps the colour the field named, which its mark names, and the stylesheet
// stays the one the design wrote.
TEST_F(Gallery, ARefusedTextBesideAWellOfAnotherColourKeepsTheFieldsColour)
{
    // The first export records the stylesheet the design writes, before any field is edited. It
    // serves as the reference for the second export.
    click(gui().btnExportHtml);
    choose(pane<QComboBox>("pubPhotoGalleryModel"), "Float layout, blue");
    chooseDestinationAndProcess();
    const QByteArray designed = fileBytes(stylesheet());
    ASSERT_TRUE(designed.contains("#6B89CB")) << designed.toStdString();
    const QList<std::pair<const char*, const char*>> fields{
        {"tfHTMLbackgroundColor", "6B89CB"},      {"tfHTMLbackgroundColorCell", "6B89CB"},
        {"tfHTMLTitleColor", "8EBDFB"},           {"tfHTMLPhotoNameColor", "1C305E"},
        {"tfHTMLUserExifCommentColor", "FFFFFF"}, {"tfThumbnailShadowColorValue", "EAEBDC"}};
    for (const auto& [name, colour] : fields) {
        QLineEdit* field = pane<QLineEdit>(name);
        ASSERT_EQ(field->text(), colour) << name;
        typeInPane(name, "zz12");
        EXPECT_EQ(field->text(), "zz12") << name;
        // The mark is the field's visible action. Exactly one must show, and its tooltip names the
        // colour the field keeps, for example 6B89CB for the background.
        QStringList tips;
        for (const QAction* action : field->actions())
            if (action->isVisible())
                tips << action->toolTip();
        EXPECT_EQ(tips, QStringList{QStringLiteral("\"zz12\" is not a hexadecimal colour; the colour stays %1.")
                                        .arg(QLatin1String(colour))})
            << name;
    }
    chooseDestinationAndProcess();
    EXPECT_EQ(alertTitle(), "") << alertMessage().toStdString();
    EXPECT_EQ(fileBytes(stylesheet()), designed) << firstDifference(fileBytes(stylesheet()), designed);
}

TEST_F(Gallery, AStylesheetThatCannotBeWrittenIsNamedWithItsReason)
{
    // A link at the stylesheet's name points to a file outside the gallery. The run must not write
    // through it (theirs.css keeps "theirs") and must name the link as the reason.
    ASSERT_TRUE(QDir().mkpath(output() + "QVcss"));
    const QString theirs = root() + "/theirs.css";
    {
        QFile file(theirs);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("theirs");
    }
    ASSERT_TRUE(QFile::link(theirs, stylesheet()));
    setThePane("Float layout, dark");
    chooseDestinationAndProcess();
    EXPECT_EQ(fileBytes(theirs), "theirs");
    // The stylesheet is the gallery's, not a photo.
    EXPECT_EQ(alertTitle(), "The gallery is incomplete.");
    EXPECT_TRUE(alertMessage().contains(stylesheet() + ": the output name is taken by a link"))
        << alertMessage().toStdString();
    EXPECT_TRUE(lastLoggedRun().join('\n').contains(stylesheet() + ": the output name is taken by a link"))
        << lastLoggedRun().join('\n').toStdString();
    // Both photos are still counted as written. The summary calls the gallery incomplete only
    // because the stylesheet is missing.
    EXPECT_TRUE(runSummary().startsWith("2 photos written to " + output() + "; the gallery is incomplete"))
        << runSummary().toStdString();

    click(gallery().btnCloseAlertSheet);
    // The link is swapped for a folder at the same name; the second run must name that other
    // reason.
    ASSERT_TRUE(QFile::remove(stylesheet()));
    ASSERT_TRUE(QDir().mkpath(stylesheet()));
    chooseDestinationAndProcess();
    EXPECT_TRUE(alertMessage().contains(stylesheet() + ": the output name is taken by a folder"))
        << alertMessage().toStdString();
}

// The pop-ups offer what the run reads by position: the ratios in their order, the cropping
// action first, image types a browser shows, and the levels from 1 up.
TEST_F(Gallery, ThePanePopUpsOfferWhatTheRunReadsByPosition)
{
    // The run reads these pop-ups by index, so their order is checked as well as their titles.
    // Both image-type pop-ups may offer only names that conversionFormats() knows.
    EXPECT_EQ(korv::platform::itemTitles(gallery().pubPhotoRatio),
              (QStringList{"Free", "1:1", "3:2", "2:3", "3:1", "4:3", "3:4", "4:3, by 12 px", "16:9"}));
    EXPECT_EQ(korv::platform::itemTitles(gallery().pubThumbAction), (QStringList{"Crop", "Fit"}));
    QStringList words;
    for (const korv::platform::ImageFormat* format : korv::platform::ImageFormats::conversionFormats())
        words << format->name;
    for (QComboBox* types : {gallery().pbImageFormat, gallery().pbBIGImageFormat}) {
        EXPECT_EQ(korv::platform::itemTitles(types), (QStringList{"jpeg", "png", "gif"})) << types->objectName().toStdString();
        for (const QString& title : korv::platform::itemTitles(types))
            EXPECT_TRUE(words.contains(title)) << title.toStdString();
    }
    QStringList levels;
    for (int level = 1; level <= 10; ++level)
        levels << QString::number(level);
    for (QComboBox* quality : {gallery().pbJPGCompression, gallery().pbBIGJPGCompression}) {
        EXPECT_EQ(korv::platform::itemTitles(quality), levels) << quality->objectName().toStdString();
        // Levels start at 1, so index 7 holds "8"; a list starting at 0 would fail this check.
        EXPECT_EQ(quality->itemText(7), "8");
    }
}

// Every control the gallery and the colour wells name under another name is in the forms, of
// the kind that reads it.
TEST_F(Gallery, TheNameMapFindsEveryControlOfItsKind)
{
    const QMap<QString, QString> kinds{
        {"tfHTMLbackgroundColor", "QLineEdit"},         {"tfHTMLbackgroundColorCell", "QLineEdit"},
        {"tfHTMLfileName", "QLineEdit"},                {"pbTitleFontSize", "QComboBox"},
        {"pbExifUserCommentFontSize", "QComboBox"},     {"scTitleTxtAlign", "korv::platform::SegmentedControl"},
        {"scFilenameTxtAlign", "korv::platform::SegmentedControl"},
        {"scEXIFuserCommentTxtAlgin", "korv::platform::SegmentedControl"},
        {"cbMagnifyHooverEffectState", "QCheckBox"},    {"cbPgShowMetaData", "QCheckBox"},
        {"tfSmallFramingRGBvalue", "QLineEdit"},        {"tfBigFramingRGBvalue", "QLineEdit"},
        {"tfThumbnailShadowColorValue", "QLineEdit"},   {"tfHTMLLightBoxColor", "QLineEdit"},
        {"tfHTMLLightBoxShadowColor", "QLineEdit"},     {"tfAlertTitle", "QLabel"},
        {"tfAlertDescription", "QLabel"},               {"tfHTMLThumbnailColor", "QLineEdit"},
        {"tfThumbnailColorValue", "QLineEdit"},         {"ascNSColorWellObjTCt", "korv::platform::ColorWell"},
        {"ascNSColorWellObjPhotoNameCt", "korv::platform::ColorWell"},
        {"tfNSColorWellObjTCt", "QLineEdit"},           {"tfNSColorWellObjPhotoNameCt", "QLineEdit"},
        {"tfNSColorWellObjUserExifCommentCt", "QLineEdit"},
        {"cwNSColorWellObjBsImage", "korv::platform::ColorWell"},
        {"cwNSColorWellObjBbImage", "korv::platform::ColorWell"},
        {"pbPresetFileNameFontSize", "QComboBox"},
        {"myPresetNSColorWellObjBGCt", "korv::platform::ColorWell"},
        {"myPresetNSColorWellObjBGCc", "korv::platform::ColorWell"},
        {"myPresetNSColorWellObjBsImage", "korv::platform::ColorWell"},
        {"myPresetNSColorWellObjBbImage", "korv::platform::ColorWell"},
        {"cwThumbnailColor", "korv::platform::ColorWell"},
        {"cwThumbnailShadowColor", "korv::platform::ColorWell"},
    };
    // Each name may be in either form, and the search stops at the first form that has it. The
    // class name must equal the kind listed, and a name missing from kinds compares against an
    // empty string.
    QList<QWidget*> forms{nib->form(QStringLiteral("vwHtmlExport")), nib->form(QStringLiteral("wwAlertWindow"))};
    for (const korv::gallery::PaneName& entry : korv::gallery::paneNames()) {
        QWidget* found = nullptr;
        for (QWidget* form : forms)
            if (!found)
                found = form->findChild<QWidget*>(QLatin1String(entry.form));
        ASSERT_NE(found, nullptr) << entry.name;
        EXPECT_EQ(QLatin1String(found->metaObject()->className()), kinds.value(QLatin1String(entry.name))) << entry.name;
    }
    // Equal sizes, together with each entry's lookup, mean kinds has no entry that paneNames()
    // lacks.
    EXPECT_EQ(qsizetype(korv::gallery::paneNames().size()), kinds.size());
    // The controller's outlets all found their controls (the window reports none missing).
    EXPECT_NE(gallery().tfHTMLThumbnailColor, nullptr);
    EXPECT_NE(gallery().cbPgShowMetaData, nullptr);
    EXPECT_NE(gallery().tfAlertDescription, nullptr);
    EXPECT_NE(gallery().sliderLightboxRDBgColorOpacity, nullptr);
    EXPECT_NE(gallery().myProgressBar, nullptr);
    EXPECT_NE(gallery().cwNSColorWellObjBsImage, nullptr);
    EXPECT_NE(gallery().cwNSColorWellObjBbImage, nullptr);
    EXPECT_NE(gallery().scImageCropThumbPos, nullptr);
    EXPECT_NE(gallery().scImageCropBigPos, nullptr);
}

TEST_F(Gallery, ALightboxBoxNoLargerThanTheThumbnailsIsToldAndTheGalleryWrittenAllTheSame)
{
    click(gui().btnExportHtml);
    pick(pane<QComboBox>("pbImageFormat"), "jpeg");
    pick(pane<QComboBox>("pbBIGImageFormat"), "jpeg");
    // A lightbox of 400 × 400 is smaller than the 450-wide thumbnails, and 450 × 450 is the same
    // size. Both draw the warning, yet both photos are written in both sizes and the thumbnail
    // stays 450 × 300.
    for (const char* side : {"400", "450"}) {
        typeInPane("tfSmallCropWidth", "450");
        typeInPane("tfSmallCropHeight", "300");
        typeInPane("tfBigCropWidth", side);
        typeInPane("tfBigCropHeight", side);
        chooseDestinationAndProcess();
        EXPECT_EQ(alertTitle(), "Sorry, some wrong properties") << side;
        EXPECT_TRUE(alertMessage().endsWith("(Thumbnail size: 450)")) << alertMessage().toStdString();
        EXPECT_EQ(images("QVimages_s"), (QStringList{"a.jpeg", "b.jpeg"})) << side;
        EXPECT_EQ(images("QVimages_b"), (QStringList{"a.jpeg", "b.jpeg"})) << side;
        EXPECT_EQ(korv::test::identify(output() + "QVimages_s/a.jpeg", "%wx%h"), "450x300");
        EXPECT_TRUE(runSummary().startsWith("2 photos written to")) << runSummary().toStdString();
        click(gallery().btnCloseAlertSheet);
    }
}

TEST_F(Gallery, TheRatioPresetSetsTheHeightWhenChosenAndWhenTheBoxIsEdited)
{
    click(gui().btnExportHtml);
    auto* ratio = pane<QComboBox>("pubPhotoRatio");
    auto* width = pane<QLineEdit>("tfSmallCropWidth");
    auto* height = pane<QLineEdit>("tfSmallCropHeight");
    // Each preset turns width 1000 into the listed height, for example 1000 × 2 / 3 = 666.67,
    // written as 666 for 3:2, and 1000 / 3 gives 333 for 3:1. The height is set to 123 first, so
    // each result must come from the preset.
    const QList<std::pair<QString, QString>> atWidth1000{
        {"1:1", "1000"}, {"3:2", "666"}, {"2:3", "1500"}, {"3:1", "333"},
        {"4:3", "750"},  {"3:4", "1332"}, {"4:3, by 12 px", "747"}, {"16:9", "558"}};
    for (const auto& [title, expected] : atWidth1000) {
        typeInPane("tfSmallCropWidth", "1000");
        typeInPane("tfSmallCropHeight", "123");
        choose(ratio, title);
        EXPECT_EQ(height->text(), expected) << title.toStdString();
    }
    // Editing the width or the height ends with the preset's height.
    typeInPane("tfSmallCropWidth", "7");
    EXPECT_EQ(height->text(), "0");
    typeInPane("tfSmallCropHeight", "500");
    EXPECT_EQ(height->text(), "0");
    // An edit that ends in another field changes nothing; with Free the height stays as typed.
    typeInPane("tfNumberOfRows", "3");
    EXPECT_EQ(height->text(), "0");
    // With Free, neither field touches the other: height 321 stays when the width is typed
    // afterwards.
    choose(ratio, "Free");
    typeInPane("tfSmallCropHeight", "321");
    typeInPane("tfSmallCropWidth", "1000");
    EXPECT_EQ(height->text(), "321");
    EXPECT_EQ(width->text(), "1000");
}

TEST_F(Gallery, PageOneIsOpenedOnceWhenItIsThereUnderItsSafeName)
{
    struct Case {
        QString field;
        QString page;
    };
    // One space and "../x" fall back to myIndex.html, and "index" is not used as given either. Two
    // spaces are kept as the name "  .html". The final check shows "../x" never reaches outside
    // the folder.
    const QList<Case> cases{{" ", "myIndex.html"}, {"../x", "myIndex.html"}, {"index", "myIndex.html"}, {"  ", "  .html"}};
    for (const Case& c : cases) {
        click(gui().btnExportHtml);
        typeInPane("tfHTMLfileName", c.field);
        const qsizetype before = desktop->openedUrls().size();
        chooseDestinationAndProcess();
        EXPECT_TRUE(QFileInfo(output() + c.page).isFile()) << c.field.toStdString();
        ASSERT_EQ(desktop->openedUrls().size(), before + 1) << c.field.toStdString();
        EXPECT_EQ(desktop->openedUrls().last(), QUrl::fromLocalFile(output() + c.page)) << c.field.toStdString();
        EXPECT_EQ(gallery().myHTMLtoOpen, QUrl::fromLocalFile(output() + c.page));
    }
    EXPECT_FALSE(QFileInfo::exists(root() + "/x.html"));
}

TEST_F(Gallery, AGalleryFolderThatCannotBeMadeEndsTheRunWithItsName)
{
    const QString file = root() + "/taken";
    {
        QFile taken(file);
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write("mine");
    }
    click(gui().btnExportHtml);
    // A plain file at the chosen path blocks the gallery folder. The message names the first
    // subfolder that could not be made, and the file keeps its contents.
    panels->answer({file});
    click(gui().btnChooseDestination);
    click(gui().btnProcessPhotos);
    EXPECT_EQ(alertTitle(), "The gallery folder could not be made.");
    EXPECT_TRUE(alertMessage().contains(file + "/QVimages_b/")) << alertMessage().toStdString();
    EXPECT_TRUE(alertMessage().contains(file + " is a file, not a folder")) << alertMessage().toStdString();
    EXPECT_EQ(korv::test::fileBytes(file), "mine");
    EXPECT_TRUE(desktop->openedUrls().isEmpty());
    // The progress bar is hidden again after the run ends on this error.
    EXPECT_FALSE(gallery().myProgressBar->isVisible());
}

TEST_F(Gallery, BadFilesAreNamedWithTheirReasonAndTheOthersWritten)
{
    const QString truncated = photos() + "cut.jpg";
    korv::test::makeCameraJpeg(truncated, 640, 480);
    // Cutting the JPEG to a third of its length leaves a file that should be reported as damaged.
    // notes.jpg has the JPEG name but holds text, and should be reported as not an image.
    ASSERT_TRUE(QFile::resize(truncated, QFileInfo(truncated).size() / 3));
    const QString text = photos() + "notes.jpg";
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture\n");
    }
    add({truncated, text});
    ASSERT_EQ(nib->photoList.count(), 4);
    click(gui().btnExportHtml);
    chooseDestinationAndProcess();
    const QList<std::pair<QString, QString>> named{{truncated, "damaged file"}, {text, "not an image"}};
    for (const auto& [photo, reason] : named) {
        EXPECT_TRUE(alertMessage().contains(photo + ": " + reason)) << alertMessage().toStdString();
        EXPECT_TRUE(lastLoggedRun().join('\n').contains(photo + ": " + reason)) << lastLoggedRun().join('\n').toStdString();
    }
    for (const char* folder : {"QVimages_s", "QVimages_b"}) {
        const QStringList written = images(folder);
        // Only a and b are written, so each folder holds exactly 2 images, both starting with
        // their names.
        EXPECT_EQ(written.size(), 2) << folder << ": " << written.join(' ').toStdString();
        for (const QString& name : written)
            EXPECT_TRUE(name.startsWith("a.") || name.startsWith("b.")) << name.toStdString();
    }
    EXPECT_TRUE(runSummary().startsWith("2 photos written to")) << runSummary().toStdString();
}

// Lightbox images over the pixel limit (a 2000-pixel box for 64 × 48 photos, the limit lowered
// to a megapixel): each photo is named with its lightbox's size, and nothing is written for it.
TEST_F(Gallery, ALightboxOverThePixelLimitIsNamedWithItsSize)
{
    click(gui().btnExportHtml);
    typeInPane("tfBigCropWidth", "2000");
    typeInPane("tfBigCropHeight", "2000");
    // The limit is lowered to 1,000,000 pixels and put back right after the run so later tests see
    // the usual limit. 64 × 48 in a 2000 box scales to 2000 × 1500 = 3,000,000 pixels, which is
    // 3.0 megapixels.
    const qint64 limit = korv::platform::ImageSource::pixelLimit();
    korv::platform::ImageSource::setPixelLimit(1000000);
    chooseDestinationAndProcess();
    korv::platform::ImageSource::setPixelLimit(limit);
    const QList<std::pair<QString, QString>> named{{"a.jpg", "2000 × 1500"}, {"b.jpg", "1500 × 2000"}};
    for (const auto& [photo, size] : named) {
        const QString line = photos() + photo + ": the result would be " + size
                             + " pixels (3.0 megapixels), larger than the 1-megapixel limit";
        EXPECT_TRUE(alertMessage().contains(line)) << alertMessage().toStdString();
    }
    EXPECT_EQ(images("QVimages_b"), QStringList());
}

// A photo refused for its lightbox image (over the pixel limit, lowered to a megapixel for a
// 2000-pixel box) has nothing written for it, its thumbnail neither, though the thumbnail alone
// would fit; with no photo written, the answer still names each one.
TEST_F(Gallery, APhotoRefusedForItsLightboxHasNoThumbnailWrittenEither)
{
    click(gui().btnExportHtml);
    typeInPane("tfBigCropWidth", "2000");
    typeInPane("tfBigCropHeight", "2000");
    const qint64 limit = korv::platform::ImageSource::pixelLimit();
    korv::platform::ImageSource::setPixelLimit(1000000);
    chooseDestinationAndProcess();
    korv::platform::ImageSource::setPixelLimit(limit);
    // Both photos fail on the lightbox, so neither folder gets a thumbnail, even though a
    // thumbnail of the default size would pass the limit.
    EXPECT_EQ(images("QVimages_s"), QStringList());
    EXPECT_EQ(images("QVimages_b"), QStringList());
    for (const QString photo : {"a.jpg", "b.jpg"})
        EXPECT_TRUE(alertMessage().contains(photos() + photo + ": the result would be ")) << alertMessage().toStdString();
    EXPECT_FALSE(runSummary().contains("Written in")) << runSummary().toStdString();
    // No page can show a photo: none is written, nor its stylesheet, and the line says what the
    // folder holds of the gallery all the same.
    const QString line = "0 photos written to " + output()
                         + "; no photo went into the gallery, so no page and no stylesheet were written; of the "
                           "gallery, "
                         + output()
                         + " holds only its folders QVcss/, QVimages_b/, QVimages_s/, QVlmlightbox/ and the "
                           "lightbox's files in QVlmlightbox/";
    // The line is checked both as the start of the summary and as the first line of the run log,
    // so the two must agree word for word.
    EXPECT_TRUE(runSummary().startsWith(line + ". ")) << runSummary().toStdString();
    EXPECT_EQ(lastLoggedRun().value(0), line) << lastLoggedRun().join('\n').toStdString();
    EXPECT_EQ(QDir(output()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(output() + "QVcss").entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_FALSE(QFileInfo::exists(stylesheet()));
}

// A gallery made again into the folder of an earlier one, with only damaged photos, the files in
// the way answered "Replace": no photo goes in, and the line and the run log say that this run
// wrote nothing there and what the folder holds of the earlier gallery, untouched by the run.
TEST_F(Gallery, AGalleryWithoutPhotosOverAnEarlierOneNamesWhatTheFolderHolds)
{
    click(gui().btnExportHtml);
    chooseDestinationAndProcess();
    // The first run writes both photos in both sizes, 2 × 2 = 4 images, plus two HTML files, the
    // index page and page 1.
    ASSERT_EQ(images("QVimages_b").size() + images("QVimages_s").size(), 4);
    const QStringList pages = QDir(output()).entryList({"*.html"}, QDir::Files, QDir::Name);
    ASSERT_EQ(pages.size(), 2) << pages.join(' ').toStdString();
    QMap<QString, QByteArray> before;
    // Every file under the folder is recorded with its bytes. The second run must leave the map
    // the same: no file added, changed or removed.
    QDirIterator earlier(output(), QDir::Files, QDirIterator::Subdirectories);
    while (earlier.hasNext()) {
        const QString path = earlier.next();
        before.insert(path, fileBytes(path));
    }

    click(nib->collectionViewController.btnRemoveAll);
    QStringList damaged;
    for (const QString name : {"c.jpg", "d.jpg"}) {
        korv::test::makeCameraJpeg(photos() + name, 640, 480);
        ASSERT_TRUE(QFile::resize(photos() + name, QFileInfo(photos() + name).size() / 3));
        damaged << photos() + name;
    }
    add(damaged);
    chooseDestinationAndProcess();

    // The two pages of the first run appear as index.html and "1 page", because the index page is
    // named apart from the numbered pages.
    const QString line = "0 photos written to " + output()
                         + "; no photo went into the gallery, so no page and no stylesheet were written; " + output()
                         + " holds the earlier gallery's index.html, 1 page, the stylesheet QVcss/qvGScss.css and 4 "
                           "pictures in QVimages_b/ and QVimages_s/, untouched; this run wrote nothing there";
    EXPECT_TRUE(runSummary().startsWith(line + ". ")) << runSummary().toStdString();
    EXPECT_EQ(lastLoggedRun().value(0), line) << lastLoggedRun().join('\n').toStdString();
    QMap<QString, QByteArray> after;
    QDirIterator now(output(), QDir::Files, QDirIterator::Subdirectories);
    while (now.hasNext()) {
        const QString path = now.next();
        after.insert(path, fileBytes(path));
    }
    EXPECT_EQ(after, before);
}

// A folder that holds a person's own pages, index.html among them, and a page an earlier gallery
// wrote: a gallery with only damaged photos, its files in the way answered "Replace", tells the
// gallery's page from the person's, which it names as what they are, all untouched.
TEST_F(Gallery, AGalleryWithoutPhotosNamesAPersonsOwnPagesAsNoGallerys)
{
    click(gui().btnExportHtml);
    typeInPane("tfHTMLfileName", "album");
    chooseDestinationAndProcess();
    // After an "album" export, the gallery's own index page, stylesheet folder and images are
    // removed and a person's own index.html and notes.html put in their place. Only album.html
    // remains from the gallery.
    ASSERT_TRUE(QFile::remove(output() + "index.html"));
    ASSERT_TRUE(QDir(output() + "QVcss").removeRecursively());
    for (const char* folder : {"QVimages_b", "QVimages_s"})
        for (const QString& name : images(folder))
            ASSERT_TRUE(QFile::remove(output() + folder + "/" + name));
    QMap<QString, QByteArray> before;
    for (const auto& [name, text] : {std::pair{"index.html", "<html><body>My own start page</body></html>"},
                                     std::pair{"notes.html", "<!DOCTYPE html>\n<title>Notes</title>"}}) {
        QFile page(output() + name);
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(text);
        page.close();
        before.insert(name, text);
    }
    before.insert("album.html", fileBytes(output() + "album.html"));

    click(nib->collectionViewController.btnRemoveAll);
    const QString damaged = photos() + "c.jpg";
    korv::test::makeCameraJpeg(damaged, 640, 480);
    ASSERT_TRUE(QFile::resize(damaged, QFileInfo(damaged).size() / 3));
    add({damaged});
    typeInPane("tfHTMLfileName", "myIndex");
    chooseDestinationAndProcess();

    // QVcss/ was removed before this run, which is why the run is named as having added that
    // folder and nothing else.
    const QString line = "0 photos written to " + output()
                         + "; no photo went into the gallery, so no page and no stylesheet were written; " + output()
                         + " holds the earlier gallery's 1 page, and index.html and notes.html, which are not a "
                           "gallery's pages, untouched; this run added only the folder QVcss/";
    EXPECT_TRUE(runSummary().startsWith(line + ". ")) << runSummary().toStdString();
    EXPECT_EQ(lastLoggedRun().value(0), line) << lastLoggedRun().join('\n').toStdString();
    for (auto page = before.cbegin(); page != before.cend(); ++page)
        EXPECT_EQ(fileBytes(output() + page.key()), page.value()) << page.key().toStdString();
}

// A run with a damaged photo whose page 1 no program opens: each answer reaches the person, one
// sheet after another, none written over another.
TEST_F(Gallery, EveryAnswerOfTheRunIsReadOneAfterAnother)
{
    const QString truncated = photos() + "cut.jpg";
    korv::test::makeCameraJpeg(truncated, 640, 480);
    ASSERT_TRUE(QFile::resize(truncated, QFileInfo(truncated).size() / 3));
    add({truncated});
    // With no program to open page 1, the run raises a second sheet after the one about the
    // damaged photo. Each sheet is waited for, read and closed in turn.
    desktop->setNoProgram(true);
    click(gui().btnExportHtml);
    chooseDestinationAndProcess();

    QMap<QString, QString> read;
    for (int sheet = 0; sheet < 2; ++sheet) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return gui().wwAlertWindow->isVisible(); })) << "sheet " << sheet + 1;
        // Zero-width spaces (U+200B) are removed from the message before the checks. Keying the
        // map by title sorts the keys, so the expected order is alphabetical and not the order the
        // sheets appeared in.
        read.insert(alertTitle(), alertMessage().remove(QChar(0x200B)));
        closeAlert();
    }
    EXPECT_EQ(read.keys(), (QStringList{"Nothing was opened.", "Some photos were not processed."}));
    EXPECT_TRUE(read.value("Some photos were not processed.").contains(truncated + ": damaged file"))
        << read.value("Some photos were not processed.").toStdString();
    EXPECT_TRUE(read.value("Nothing was opened.").contains("No program was found to open"))
        << read.value("Nothing was opened.").toStdString();
    // After both sheets are closed, the test waits 50 ms to see that no third sheet opens.
    QTest::qWait(50);
    EXPECT_FALSE(gui().wwAlertWindow->isVisible());
}

TEST_F(Gallery, AWindowClosedDuringTheRunStopsItBeforeTheStylesheetAndThePages)
{
    click(gui().btnExportHtml);
    typeInPane("tfHTMLfileName", "gallery");
    {
        // An empty file at page 1's name is an earlier file in the way, so the run asks and
        // processAnswering answers "Replace".
        QFile page(output() + "gallery.html");
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    }
    panels->answer({output()});
    click(gui().btnChooseDestination);
    // The close arrives while the bar lets the window work, before the first photo starts.
    QTimer::singleShot(0, [&] { nib->window()->close(); });
    processAnswering(QStringLiteral("Replace"));
    EXPECT_TRUE(images("QVimages_s").isEmpty());
    EXPECT_TRUE(images("QVimages_b").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(stylesheet()));
    EXPECT_TRUE(desktop->openedUrls().isEmpty());
    EXPECT_TRUE(lastLoggedRun().join('\n').contains("Stopped when the window was closed, after 0 of 2 photos."))
        << lastLoggedRun().join('\n').toStdString();
    EXPECT_FALSE(nib->window()->isVisible());
}

// Six photos through the window: a portrait stored on its side, a PNG, a truncated JPEG and two
// IMG_1.jpg from two folders among them.
class GalleryExport : public GalleryPane {
};

TEST_F(GalleryExport, APersonExportsSixPhotosAndGetsFiveOfThemWithTheirOwnNames)
{
    ASSERT_TRUE(QDir().mkpath(photos() + "other"));
    const QString first = photos() + "IMG_1.jpg";
    const QString second = photos() + "other/IMG_1.jpg";
    const QString portrait = photos() + "portrait.jpg";
    const QString flat = photos() + "flat.png";
    const QString cut = photos() + "cut.jpg";
    const QString harbour = photos() + "harbour.jpg";
    korv::test::makeCameraJpeg(first, 600, 400);
    korv::test::makeCameraJpeg(second, 400, 600);
    // The last argument stores the 600 × 400 photo on its side. Its lightbox of 133 × 200 below
    // shows it was turned upright before scaling.
    korv::test::makeCameraJpeg(portrait, 600, 400, 6);
    korv::test::makeCameraJpeg(harbour, 300, 200);
    korv::test::makeCameraJpeg(cut, 640, 480);
    ASSERT_TRUE(QFile::resize(cut, QFileInfo(cut).size() / 3));
    korv::test::convert({harbour, flat});
    add({first, second, portrait, flat, cut, harbour});
    ASSERT_EQ(nib->photoList.count(), 6);

    click(gui().btnExportHtml);
    typeInPane("tfNumberOfColumns", "2");
    typeInPane("tfNumberOfRows", "2");
    typeInPane("tfHTMLfileName", " ");
    choose(pane<QComboBox>("pubPhotoRatio"), "Free");
    pick(pane<QComboBox>("pubThumbAction"), "Crop");
    typeInPane("tfSmallCropWidth", "90");
    typeInPane("tfSmallCropHeight", "60");
    typeInPane("tfBigCropWidth", "200");
    // A height of 0 leaves the height to the photo's shape: 600 × 400 in a 200 box gives 200 × 400
    // / 600 = 133.3, written as 133.
    typeInPane("tfBigCropHeight", "0");
    pick(pane<QComboBox>("pbImageFormat"), "jpeg");
    pick(pane<QComboBox>("pbBIGImageFormat"), "jpeg");
    choose(pane<QComboBox>("pbBIGJPGCompression"), "8");
    chooseDestinationAndProcess();

    // The two IMG_1.jpg files would share a name, so the second is written as IMG_1_2.jpeg. The
    // PNG becomes flat.jpeg and cut.jpg is left out, so 5 of the 6 photos are written.
    const QStringList expected{"IMG_1.jpeg", "IMG_1_2.jpeg", "flat.jpeg", "harbour.jpeg", "portrait.jpeg"};
    EXPECT_EQ(images("QVimages_s"), expected);
    EXPECT_EQ(images("QVimages_b"), expected);
    for (const QString& name : expected)
        EXPECT_EQ(korv::test::identify(output() + "QVimages_s/" + name, "%wx%h"), "90x60") << name.toStdString();
    // Upright, each from its own photo.
    const QList<std::pair<QString, QString>> lightboxes{{"IMG_1.jpeg", "200x133"},  {"IMG_1_2.jpeg", "133x200"},
                                                        {"portrait.jpeg", "133x200"}, {"flat.jpeg", "200x133"},
                                                        {"harbour.jpeg", "200x133"}};
    for (const auto& [name, size] : lightboxes)
        EXPECT_EQ(korv::test::identify(output() + "QVimages_b/" + name, "%wx%h"), size) << name.toStdString();
    EXPECT_TRUE(QFileInfo(output() + "QVcss/qvGScss.css").isFile());
    EXPECT_TRUE(QFileInfo(output() + "QVlmlightbox").isDir());
    // Every file in the lightbox asset folder must have a copy in QVlmlightbox/.
    for (const QString& asset : QDir(korv::gallery::kLightboxAssets).entryList(QDir::Files))
        EXPECT_TRUE(QFileInfo(output() + "QVlmlightbox/" + asset).isFile()) << asset.toStdString();
    EXPECT_TRUE(alertMessage().contains(cut + ": damaged file")) << alertMessage().toStdString();
    EXPECT_TRUE(runSummary().startsWith("5 photos written to " + output())) << runSummary().toStdString();
    EXPECT_FALSE(gallery().myProgressBar->isVisible());
    EXPECT_FALSE(gui().myProgressBar->isVisible());
}

}  // namespace
