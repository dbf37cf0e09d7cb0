// The four built-in gallery designs: every value they set, the positions they select, the
// controls they leave alone, the indexes that do nothing, and the model pop-up that loads them.
#include "PresetRowTables.h"

#include "app/Bundle.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/FloatSlider.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SegmentedControl.h"
#include "presets/GalleryTemplates.h"
#include "presets/PresetLayout.h"
#include "services/cNSColorHandling.h"

#include <climits>

using korv::test::PresetsWindow;
using namespace korv::platform;
using namespace korv::presets;

namespace {

const char* const kPageName = "Responsive photo gallery by Korvalume9";
// Controls the designs set that the test disables first, so each load must be seen to enable them
// again.
const QStringList kGroups{"tfPageTitle",
                          "tfHTMLTitleColor",
                          "myPresetNSColorWellObjTCt",
                          "pbTitleFontWeight",
                          "scPresetTitleTxtAlign",
                          "pbPresetTitleFontSize",
                          "pbFontFamily",
                          "tfHTMLPhotoNameColor",
                          "myPresetNSColorWellObjPhotoNameC",
                          "pbFileNameFontWeight",
                          "pbPresetFileNameFontSize",
                          "scPresetFilenameTxtAlign",
                          "pubPgMetaData",
                          "tfPgMetaDataValueSep",
                          "tfHTMLUserExifCommentColor",
                          "scPresetEXIFuserCommentTxtAlgin",
                          "pbPresetExifUserCommentFontSize",
                          "pbExifUserCommentFontWeight",
                          "myPresetNSColorWellObjUserExifCommentC"};
// Fields that no design writes; the test fills them with their own names and checks that they keep
// them.
const QStringList kUntouchedFields{"tfThumbnailRadius", "tfThumbnailThickness", "tfBigFramingRGBvalue",
                                   "tfBigFramingThickness"};

class GalleryDesigns : public PresetsWindow {
protected:
    QObject* pane(const QString& name) { return control(name.toLatin1().constData()); }
    QLabel* preview() { return nib->collectionViewController.myTemplatePreview; }
    // Compares the pane's picture with the bundled picture of that name.
    bool previewShows(const char* name) { return korv::imageOf(preview()) == korv::Bundle::imageNamed(QLatin1String(name)); }
    // A linear search over the gallery layout's columns by outlet name; nullptr when no column has
    // that outlet.
    static const PresetColumn* column(const char* outlet)
    {
        for (const PresetColumn& c : photoGalleryLayout().columns)
            if (qstrcmp(c.outlet, outlet) == 0)
                return &c;
        return nullptr;
    }
    // The control's value as text, read the way the column's form says.
    QString shown(const PresetColumn& c) { return korv::test::presetValueShown(pane(QLatin1String(c.outlet)), c.form); }
    // Every control of the pane the presets reach, with its enabled state, and the picture.
    QMap<QString, QString> everything()
    {
        QMap<QString, QString> values;
        for (const PresetColumn& c : photoGalleryLayout().columns)
            values.insert(QLatin1String(c.outlet), shown(c) + (isEnabled(pane(QLatin1String(c.outlet))) ? "" : " off"));
        for (const QString& name : kUntouchedFields)
            values.insert(name, stringValue(pane(name)));
        values.insert(QStringLiteral("myPresetNSColorWellObjBbImage"), color(pane("myPresetNSColorWellObjBbImage")).name());
        values.insert(QStringLiteral("picture"), QString::number(korv::imageOf(preview()).cacheKey()));
        return values;
    }
    // Written as ARGB hex, the same form the checks read back from the wells.
    static QString hexColor(const char* hex) { return cNSColorHandling().colorFromHexRGB(QLatin1String(hex)).name(QColor::HexArgb); }
};

TEST_F(GalleryDesigns, EveryPositionTheDesignsSelectIsInThePane)
{
    const GalleryTemplates& designs = galleryTemplatePreset();
    for (const GalleryDesignValue& value : designs.controls) {
        const PresetColumn* c = column(value.outlet);
        ASSERT_NE(c, nullptr) << value.outlet;
        QObject* control = pane(QLatin1String(value.outlet));
        ASSERT_NE(control, nullptr) << value.outlet;
        for (const QString& text : value.values) {
            // Index values must lie below the pop-up's item count; segment values must lie below
            // the segment count. For example, a value of 4 needs at least 5 items.
            if (c->form == Form::Index) {
                EXPECT_LT(text.toInt(), numberOfItems(control)) << value.outlet;
            }
            if (c->form == Form::Segment) {
                EXPECT_LT(text.toInt(), qobject_cast<SegmentedControl*>(control)->segmentCount()) << value.outlet;
            }
        }
    }
    for (const GalleryDesignWell& well : designs.wells)
        EXPECT_NE(qobject_cast<ColorWell*>(pane(QLatin1String(well.outlet))), nullptr) << well.outlet;
    EXPECT_NE(qobject_cast<FloatSlider*>(pane("sliderLightboxRDBgColorOpacity")), nullptr);
    // The positions that matter most, by the items they stand for.
    struct Position {
        const char* outlet;
        int index;
        const char* title;
    };
    // The test checks that these positions in the pop-ups hold these titles.
    for (const Position& p : {Position{"pbFontFamily", 7, "Rubik"}, Position{"pbFontFamily", 6, "Roboto"},
                              Position{"pbTitleFontWeight", 3, "Bold"}, Position{"pbPresetTitleFontSize", 6, "24px"}})
        EXPECT_EQ(itemTitles(pane(QLatin1String(p.outlet))).value(p.index), QLatin1String(p.title)) << p.outlet;
    EXPECT_GT(numberOfItems(pane("pubPhotoRatio")), 2);
    EXPECT_GT(numberOfItems(pane("pubThumbAction")), 1);
    EXPECT_GT(numberOfItems(pane("pbJPGCompression")), 7);
    EXPECT_GT(numberOfItems(pane("pbBIGJPGCompression")), 7);
    EXPECT_GT(qobject_cast<SegmentedControl*>(pane("scImageCropThumbPos"))->segmentCount(), 4);
    EXPECT_GT(qobject_cast<SegmentedControl*>(pane("scPresetFilenameTxtAlign"))->segmentCount(), 2);
}

TEST_F(GalleryDesigns, TheDesignsSetTheGalleryRowExceptTheModelInItsOrder)
{
    // The designs follow the row's own order, so each show check box comes before its group.
    QStringList rowOrder;
    // The columns whose field number lies from 6 to 73, except 12, in layout order.
    for (const PresetColumn& c : photoGalleryLayout().columns)
        if (c.field >= 6 && c.field <= 73 && c.field != 12)
            rowOrder << QLatin1String(c.outlet);
    QStringList designOrder;
    for (const GalleryDesignValue& value : galleryTemplatePreset().controls)
        designOrder << QLatin1String(value.outlet);
    // The lists must be equal in order too, so a column added within that range needs its design
    // entry at the same place.
    EXPECT_EQ(designOrder, rowOrder);
    QStringList wells;
    for (const PresetColumn& c : photoGalleryLayout().columns)
        if (c.form == Form::KeyedColor)
            wells << QLatin1String(c.outlet);
    QStringList designWells;
    for (const GalleryDesignWell& well : galleryTemplatePreset().wells)
        designWells << QLatin1String(well.outlet);
    EXPECT_EQ(designWells, wells);
}

TEST_F(GalleryDesigns, EachDesignSetsItsValuesWhateverCameBefore)
{
    const GalleryTemplates& designs = galleryTemplatePreset();
    for (const QString& name : kUntouchedFields)
        setStringValue(pane(name), name);
    setColor(pane("myPresetNSColorWellObjBbImage"), QColor(0x12, 0x34, 0x56));
    // The model pop-up is set to 1 once; every design load must leave it there.
    selectItemAtIndex(pane("pubPhotoGalleryModel"), 1);
    // Design 2 is loaded twice, after 0 and 1, so each design is checked over what different
    // designs left behind.
    for (const int design : {3, 2, 0, 1, 2}) {
        SCOPED_TRACE(design);
        for (const QString& name : kGroups)
            setEnabled(pane(name), false);
        // tvTitle and tfPgMetaDataToShow are enabled only for even designs, and each load must
        // keep that state as it found it.
        setEnabled(pane("tvTitle"), design % 2 == 0);
        setEnabled(pane("tfPgMetaDataToShow"), design % 2 == 0);
        presets().hLoadTemplatePreset(design);
        for (const GalleryDesignValue& value : designs.controls)
            EXPECT_EQ(shown(*column(value.outlet)), value.values[size_t(design)]) << value.outlet;
        for (const GalleryDesignWell& well : designs.wells)
            EXPECT_EQ(color(pane(QLatin1String(well.outlet))).name(QColor::HexArgb), hexColor(well.hex[size_t(design)]))
                << well.outlet;
        EXPECT_DOUBLE_EQ(doubleValue(pane("sliderLightboxRDBgColorOpacity")), designs.opacity[size_t(design)]);
        EXPECT_TRUE(previewShows(designs.pictures[size_t(design)]));
        for (const QString& name : kGroups)
            EXPECT_TRUE(isEnabled(pane(name))) << name.toStdString();
        EXPECT_EQ(isEnabled(pane("tvTitle")), design % 2 == 0);
        EXPECT_EQ(isEnabled(pane("tfPgMetaDataToShow")), design % 2 == 0);
        for (const QString& name : kUntouchedFields)
            EXPECT_EQ(stringValue(pane(name)), name);
        EXPECT_EQ(color(pane("myPresetNSColorWellObjBbImage")), QColor(0x12, 0x34, 0x56));
        EXPECT_EQ(indexOfSelectedItem(pane("pubPhotoGalleryModel")), 1);
        // The metadata keys are all keys the gallery export knows.
        for (const QString& key : stringValue(pane("tfPgMetaDataToShow")).split(QLatin1Char(';')))
            EXPECT_TRUE(key == QLatin1String("EXIF User Comment") || key == QLatin1String("EXIF Creation Date")) << key.toStdString();
    }
}

TEST_F(GalleryDesigns, TheTitlesAndTheWellsThatDifferFromTheirFields)
{
    struct Title {
        int design;
        qsizetype length;
    };
    // Design 0 has an 86-character title. The others are long texts that share an opening sentence
    // and a closing line.
    for (const Title& t : {Title{0, 86}, Title{1, 971}, Title{2, 936}, Title{3, 946}}) {
        presets().hLoadTemplatePreset(t.design);
        const QString title = stringValue(pane("tvTitle"));
        EXPECT_EQ(title.size(), t.length) << t.design;
        if (t.design > 0) {
            EXPECT_TRUE(title.contains(QStringLiteral(">Lorem ipsum dolor sit amet, consectetur adipiscing elit.")));
            EXPECT_TRUE(title.endsWith(QStringLiteral("<br>Pellentesque at ex aliquet, pulvinar libero sit amet, "
                                                      "semper nisl.</font>")));
            // Exactly one ". <br>" appears in each of those titles.
            EXPECT_EQ(title.count(QStringLiteral(". <br>")), 1);
        }
    }
    presets().hLoadTemplatePreset(0);
    EXPECT_EQ(stringValue(pane("tvTitle")),
              QStringLiteral("Bordeaux<br><font style=\"font-weight:300;color:#FF6666;\">Cit\u00e9 du vin et plus...</font>"));

    struct Pair {
        int design;
        const char* field;
        const char* text;
        const char* well;
        QColor colour;
    };
    // The field text and the well colour set by a design differ. For example, design 3 writes
    // 6B89CB to the background field while its well shows C1E1F7, so neither is derived from the
    // other.
    for (const Pair& p : {Pair{3, "tfHTMLbackgroundColor", "6B89CB", "myPresetNSColorWellObjBGCt", QColor(0xC1, 0xE1, 0xF7)},
                          Pair{3, "tfHTMLbackgroundColorCell", "6B89CB", "myPresetNSColorWellObjBGCc", QColor(0xA0, 0xBD, 0xEB)},
                          Pair{1, "tfSmallFramingRGBvalue", "FFFFFF", "myPresetNSColorWellObjBsImage", QColor(0x37, 0x67, 0x7B)},
                          Pair{1, "tfThumbnailColorValue", "37677B", "cwThumbnailColor", QColor(0xFF, 0xFF, 0xFF)}}) {
        presets().hLoadTemplatePreset(p.design);
        EXPECT_EQ(stringValue(pane(QLatin1String(p.field))), QLatin1String(p.text)) << p.field;
        EXPECT_EQ(color(pane(QLatin1String(p.well))).name(), p.colour.name()) << p.well;
    }
}

TEST_F(GalleryDesigns, AnIndexOutsideTheFourChangesNothing)
{
    // Design 2 is loaded, then a value of the test's own and a different preview picture are set,
    // so the snapshot holds things no design would write.
    presets().hLoadTemplatePreset(2);
    setStringValue(pane("tfNumberOfRows"), QStringLiteral("mine"));
    nib->collectionViewController.callForHTMLTemplatePreview(QStringLiteral("BasisEmpty.png"));
    const QMap<QString, QString> before = everything();
    // Only 0 to 3 name a design. These values lie below, above and at both ends of int, and none
    // may change any value, enabled state or the picture.
    for (const int index : {4, -1, 100, INT_MIN, INT_MAX}) {
        presets().hLoadTemplatePreset(index);
        EXPECT_EQ(everything(), before) << index;
    }
}

TEST_F(GalleryDesigns, ThePopUpLoadsTheDesignAfterTheBrowsersOwnPreview)
{
    launch();
    // The export button shows the pane that holds the model pop-up.
    click(gui().btnExportHtml);
    QComboBox* model = gui().pubPhotoGalleryModel;
    ASSERT_TRUE(model && model->isVisible());
    model->setFocus();
    struct Step {
        Qt::Key key;
        int design;
    };
    // Home starts from the first design, so each Down moves one design further.
    QTest::keyClick(model, Qt::Key_Home);
    for (const Step& s : {Step{Qt::Key_Down, 1}, Step{Qt::Key_Down, 2}, Step{Qt::Key_Down, 3}, Step{Qt::Key_Home, 0}}) {
        QTest::keyClick(model, s.key);
        ASSERT_EQ(model->currentIndex(), s.design);
        // After each key, the pane must show the design's picture, so that picture has to come
        // after any the browser puts there.
        EXPECT_TRUE(previewShows(galleryTemplatePreset().pictures[size_t(s.design)])) << s.design;
        EXPECT_EQ(stringValue(pane("tfHTMLfileName")), kPageName) << s.design;
        // tfNumberOfRows is compared with the first entry of the designs' controls for the same
        // design.
        EXPECT_EQ(stringValue(pane("tfNumberOfRows")), galleryTemplatePreset().controls[0].values[size_t(s.design)]);
    }
}

// A design chosen on the pop-up shows a picture of that design: the gallery preset's picture of
// the same model, but for the line under the title.
TEST_F(GalleryDesigns, EachDesignOnThePopUpShowsAPictureOfItself)
{
    launch();
    click(gui().btnExportHtml);
    QComboBox* model = gui().pubPhotoGalleryModel;
    ASSERT_TRUE(model && model->isVisible());
    model->setFocus();
    const QList<std::pair<QString, const char*>> designs{{"Float layout, dark", "Ex01XLpst.png"},
                                                         {"Float layout, light", "Ex02XLpst.png"},
                                                         {"Grid layout", "Ex03XLpst.png"},
                                                         {"Float layout, blue", "Ex04XLpst.png"}};
    // The rows of the line under the title.
    const int subtitleTop = 60;
    // Rows from 60 up to 89 are left out of the comparison.
    const int subtitleBottom = 90;
    for (const auto& [title, presetPicture] : designs) {
        QTest::keyClick(model, Qt::Key_Home);
        // The loop stops at the last item, so a missing title ends at the ASSERT below instead of
        // looping forever.
        while (model->currentText() != title && model->currentIndex() < model->count() - 1)
            QTest::keyClick(model, Qt::Key_Down);
        ASSERT_EQ(model->currentText(), title);
        // Both pictures are converted to ARGB32 so that pixel() compares values in the same
        // format.
        const QImage shown = korv::imageOf(preview()).convertToFormat(QImage::Format_ARGB32);
        const QImage expected = korv::Bundle::imageNamed(QLatin1String(presetPicture)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(shown.size(), expected.size()) << title.toStdString();
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if ((y < subtitleTop || y >= subtitleBottom) && shown.pixel(x, y) != expected.pixel(x, y))
                    ++differing;
        // Every pixel outside the band under the title must match.
        EXPECT_EQ(differing, 0) << title.toStdString();
    }
}

}  // namespace
