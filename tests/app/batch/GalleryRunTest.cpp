// The web gallery as a person exports it: photos added, "Web gallery", a design and the pane's
// values picked and typed, a folder chosen, "Process photos". So far the run writes the
// stylesheet.
#include "BatchTestSupport.h"
#include "gallery/GalleryPaneNames.h"
#include "gallery/cResponsiveDesign.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/ui/SegmentedControl.h"
#include "support/CommaLocale.h"
#include "support/GalleryGolden.h"

#include <QDialog>
#include <QSlider>
#include <QToolButton>

using korv::test::fileBytes;
using korv::test::firstDifference;
using korv::test::goldenStylesheet;

namespace {

class Gallery : public korv::test::BatchWindow {
protected:
    void SetUp() override
    {
        BatchWindow::SetUp();
        korv::test::makeCameraJpeg(photos() + "a.jpg", 64, 48);
        korv::test::makeCameraJpeg(photos() + "b.jpg", 48, 64);
        launch();
        panels->answer({photos() + "a.jpg", photos() + "b.jpg"});
        click(nib->collectionViewController.btnChoosePhotos);
        ASSERT_EQ(nib->photoList.count(), 2);
    }

    cResponsiveDesign& gallery() { return nib->responsiveDesign; }
    template <class T>
    T* pane(const char* name)
    {
        T* control = nib->form(QStringLiteral("vwHtmlExport"))->findChild<T*>(korv::gallery::formName(QLatin1String(name)));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    void typeInPane(const char* name, const QString& text)
    {
        QLineEdit* field = pane<QLineEdit>(name);
        type(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Picks an item with the arrow keys, as the keyboard does where a title holds a blank (a
    // blank typed on a pop-up opens its list).
    static void choose(QComboBox* popUp, const QString& title)
    {
        ASSERT_NE(popUp, nullptr);
        ASSERT_TRUE(popUp->isVisible()) << popUp->objectName().toStdString();
        const int index = popUp->findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        QTest::keyClick(popUp, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(popUp, Qt::Key_Down);
        ASSERT_EQ(popUp->currentText(), title);
    }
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
        auto* opacity = pane<QSlider>("sliderLightboxRDBgColorOpacity");
        QTest::keyClick(opacity, Qt::Key_Home);
        for (int i = 0; i < 7; ++i)
            QTest::keyClick(opacity, Qt::Key_PageUp);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(opacity, Qt::Key_Right);
    }
    void chooseDestinationAndProcess()
    {
        panels->answer({output()});
        click(gui().btnChooseDestination);
        click(gui().btnProcessPhotos);
    }
    QString stylesheet() const { return output() + "QVcss/qvGScss.css"; }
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
        const QList<QStringList> runs = korv::platform::RunLog::runs();
        ASSERT_FALSE(runs.isEmpty());
        EXPECT_TRUE(runs.last().first().endsWith("Web gallery")) << runs.last().first().toStdString();
        EXPECT_EQ(gallery().mySelectedImagesNSArray.size(), 2);
    }
}

TEST_F(Gallery, ACommaDecimalLocaleWritesTheSameFile)
{
    const korv::test::CommaLocale german;
    ASSERT_TRUE(german.problem().isEmpty()) << german.problem().toStdString();
    setThePane("Float layout, dark");
    chooseDestinationAndProcess();
    const QByteArray expected = goldenStylesheet(QStringLiteral("float.css"));
    EXPECT_EQ(fileBytes(stylesheet()), expected) << firstDifference(fileBytes(stylesheet()), expected);
}

TEST_F(Gallery, NothingMarkedWritesNothing)
{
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
    EXPECT_FALSE(gallery().hCreateResponsiveHTML(folder));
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
    };
    const QList<Case> cases{
        {"tfHTMLbackgroundColor", "12;}", "Page, Background: hexadecimal digits only, such as 1E90FF."},
        {"tfThumbnailBorderThickness", "1px;x", "Thumbnails, Corner radius / border: digits only."},
        {"tfGridWidth", "90%;x", "Design, Grid width %: a number, such as 90."},
        {"tfHTMLThumbnailColor", "red",
         "Page, Cell border: hexadecimal digits only, such as 1E90FF, or nothing."},
        {"tfNumberOfColumns", "0", "Design, Rows × columns: whole numbers from 1."},
    };
    for (const Case& c : cases) {
        setThePane("Float layout, dark");
        typeInPane(c.field, c.text);
        chooseDestinationAndProcess();
        EXPECT_EQ(alertTitle(), "Wrong value") << c.field;
        EXPECT_EQ(alertMessage(), c.message) << c.field;
        EXPECT_TRUE(everything(output()).isEmpty()) << c.field;
        click(gallery().btnCloseAlertSheet);
    }
}

TEST_F(Gallery, AStylesheetThatCannotBeWrittenIsNamedWithItsReason)
{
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
    EXPECT_EQ(alertTitle(), "Some photos were not processed.");
    EXPECT_TRUE(alertMessage().contains(stylesheet() + ": the output name is taken by a link"))
        << alertMessage().toStdString();
    EXPECT_TRUE(lastLoggedRun().contains(stylesheet() + ": the output name is taken by a link"))
        << lastLoggedRun().join('\n').toStdString();
    EXPECT_FALSE(runSummary().startsWith("1 photo written"));

    click(gallery().btnCloseAlertSheet);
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
    QList<QWidget*> forms{nib->form(QStringLiteral("vwHtmlExport")), nib->form(QStringLiteral("wwAlertWindow"))};
    for (const korv::gallery::PaneName& entry : korv::gallery::paneNames()) {
        QWidget* found = nullptr;
        for (QWidget* form : forms)
            if (!found)
                found = form->findChild<QWidget*>(QLatin1String(entry.form));
        ASSERT_NE(found, nullptr) << entry.name;
        EXPECT_EQ(QLatin1String(found->metaObject()->className()), kinds.value(QLatin1String(entry.name))) << entry.name;
    }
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

}  // namespace
