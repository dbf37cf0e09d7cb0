// Colour wells and their hexadecimal fields: the text of a colour, the colour of a text, and the
// pairing of the edit and gallery panels' wells and fields by their tags on the real window.
#include "BatchTestSupport.h"

#include "app/cColorWellHandling.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/ViewTags.h"
#include "services/cNSColorHandling.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using korv::platform::ColorWell;

namespace {

TEST(ColorWellHandling, HexTextOfAColourIsTruncatedAndSharedWithTheColourHandling)
{
    struct Case {
        QColor color;
        const char* hex;
    };
    const QList<Case> cases{
        {QColor::fromRgbF(0.5f, 0, 0), "7F0000"},
        {Qt::white, "FFFFFF"},
        {Qt::black, "000000"},
        {QColor::fromCmykF(0, 1, 1, 0), "FF0000"},
        {QColor::fromHsvF(1.0f / 3.0f, 1, 1), "00FF00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cColorWellHandling::getHEXValue(c.color), QLatin1String(c.hex)) << c.hex;
        EXPECT_EQ(cColorWellHandling::getHEXValue(c.color), cNSColorHandling().hGetHexFromRGB(c.color.toRgb()));
    }
}

TEST(ColorWellHandling, OnlySixHexDigitsColourTheWell)
{
    ColorWell well;
    well.setColor(Qt::blue);
    const QColor expected = QColor::fromRgbF(0x1A / 255.0f, 0x2B / 255.0f, 0x3C / 255.0f, 1.0f);
    for (const char* text : {"#1A2B3C", "1A2B3C", "1a2b3c"}) {
        EXPECT_EQ(cColorWellHandling::setHEXValue(&well, QLatin1String(text)), expected) << text;
        EXPECT_EQ(well.color(), expected);
    }
    well.setColor(Qt::blue);
    for (const char* text : {"12345", "12345G", "1234567", "##1A2B3C", "", "GGGGGG"}) {
        EXPECT_FALSE(cColorWellHandling::setHEXValue(&well, QLatin1String(text)).isValid()) << text;
        EXPECT_EQ(well.color(), QColor(Qt::blue)) << text;
    }
}

TEST(ColorWellHandling, TheTablesNameWellsAndFieldsByTag)
{
    EXPECT_EQ(cColorWellHandling::fieldTagToWell(0), "ascNSColorWellObjBGCt");
    EXPECT_EQ(cColorWellHandling::fieldTagToWell(7), "ascNSColorWellAddTint");
    EXPECT_EQ(cColorWellHandling::fieldTagToWell(23), "cwRotationBackgroundColor");
    for (int tag : {-1, 3, 24, 30})
        EXPECT_TRUE(cColorWellHandling::fieldTagToWell(tag).isEmpty()) << tag;
    EXPECT_EQ(cColorWellHandling::wellTagToField(0), "tfNSColorWellObjBGCt");
    EXPECT_EQ(cColorWellHandling::wellTagToField(15), "tfRCBackgroundHexColor");
    for (int tag : {-1, 16, 99})
        EXPECT_TRUE(cColorWellHandling::wellTagToField(tag).isEmpty()) << tag;
}

class ColorWellWindow : public korv::test::BatchWindow {
protected:
    template <class T>
    T* find(const char* form, const char* name) const
    {
        return nib->form(QLatin1String(form))->findChild<T*>(QLatin1String(name));
    }
    // Types the text into the field and leaves it with Return, as a person ends editing.
    static void enter(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        type(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

TEST_F(ColorWellWindow, AFieldColoursTheWellOfItsTag)
{
    launch();
    chooseEdit(1);
    QLineEdit* tint = find<QLineEdit>("vwAddTint", "tfAddTintHexValue");
    ColorWell* well = find<ColorWell>("vwAddTint", "cwAddTint");
    ASSERT_TRUE(tint && well);
    ASSERT_EQ(korv::platform::tagOf(tint), 7);
    QSignalSpy sent(well, &ColorWell::colorChanged);
    enter(tint, QStringLiteral("#1A2B3C"));
    EXPECT_EQ(well->color(), QColor::fromRgbF(0x1A / 255.0f, 0x2B / 255.0f, 0x3C / 255.0f, 1.0f));
    // A colour typed and entered is a person's change of the well, once.
    EXPECT_EQ(sent.count(), 1);
    enter(tint, QStringLiteral("1a2b3c"));
    EXPECT_EQ(sent.count(), 1);
    // A well set by code sends no action.
    well->setColor(Qt::red);
    EXPECT_EQ(sent.count(), 1);
}

// A typed hexadecimal number of any length is read as the presets read a stored colour, its
// low 24 bits the colour: the well takes it and the field shows its six digits, which the run,
// the presets and the gallery then read alike. A text that is no hexadecimal number stays as
// typed and leaves the well, and the field says so with a mark naming the colour kept. An
// emptied field leaves its well.
TEST_F(ColorWellWindow, ATypedHexadecimalNumberIsReadByItsLowBitsAndAnyOtherTextIsToldSo)
{
    launch();
    struct Field {
        int edit;
        const char* form;
        const char* field;
        const char* well;
    };
    struct Typed {
        const char* text;
        const char* shown;  // nullptr: not read
    };
    const Typed typed[] = {{"0f0", "0000F0"}, {"FFF", "000FFF"}, {"80FF0000", "FF0000"}, {"0x0000ff", "0000FF"},
                           {" 00ff00", "00FF00"}, {"#1a2b3c", "1A2B3C"}, {"FFFFFFFFF", "FFFFFF"},
                           {"zz12", nullptr}, {"12345G", nullptr}, {"12;}", nullptr}, {"#", nullptr}};
    const auto markOf = [](QLineEdit* field) {
        QAction* mark = nullptr;
        for (QAction* action : field->actions())
            if (action->objectName() == QLatin1String("unreadColour") && action->isVisible())
                mark = action;
        return mark;
    };
    for (const Field& f : {Field{1, "vwAddTint", "tfAddTintHexValue", "cwAddTint"},
                           Field{6, "vwRotatePhotos", "tfRotationBackgroundHexColor", "cwRotationBackgroundColor"}}) {
        chooseEdit(f.edit);
        QLineEdit* field = find<QLineEdit>(f.form, f.field);
        ColorWell* well = find<ColorWell>(f.form, f.well);
        ASSERT_TRUE(field && well) << f.field;
        for (const Typed& t : typed) {
            SCOPED_TRACE(std::string(f.field) + " <- " + t.text);
            well->setColor(Qt::magenta);
            enter(field, QLatin1String(t.text));
            QCoreApplication::processEvents();
            if (t.shown) {
                EXPECT_EQ(field->text(), QLatin1String(t.shown));
                EXPECT_EQ(cColorWellHandling::getHEXValue(well->color()), QLatin1String(t.shown));
                EXPECT_EQ(markOf(field), nullptr);
            } else {
                EXPECT_EQ(field->text(), QLatin1String(t.text));
                EXPECT_EQ(well->color(), QColor(Qt::magenta));
                QAction* mark = markOf(field);
                ASSERT_NE(mark, nullptr);
                EXPECT_TRUE(mark->isVisible());
                EXPECT_EQ(mark->toolTip(), QStringLiteral("\"%1\" is not a hexadecimal colour; the colour stays FF00FF.")
                                               .arg(QLatin1String(t.text)));
            }
        }
        well->setColor(Qt::magenta);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(field->text(), QString()) << f.field;
        EXPECT_EQ(well->color(), QColor(Qt::magenta)) << f.field;
        EXPECT_EQ(markOf(field), nullptr) << f.field;
    }
}

// Each colour field's swatch shows the colour typed into the field: those of the gallery pane
// whose tag names no well (cell border, captions, lightbox box and shadow) are shown by the well
// that writes them.
TEST_F(ColorWellWindow, EverySwatchFollowsItsField)
{
    launch();
    struct Pair {
        int edit;  // -1: the gallery pane
        const char* form;
        const char* field;
        const char* swatch;
    };
    const Pair pairs[] = {
        {1, "vwAddTint", "tfAddTintHexValue", "cwAddTint"},
        {2, "vwFraming", "tfFramingHEXvalue", "myNSColorWellObjFraming"},
        {6, "vwRotatePhotos", "tfRotationBackgroundHexColor", "cwRotationBackgroundColor"},
        {-1, "vwHtmlExport", "tfNSColorWellObjBGCt", "ascNSColorWellObjBGCt"},
        {-1, "vwHtmlExport", "tfNSColorWellObjBGCc", "ascNSColorWellObjBGCc"},
        {-1, "vwHtmlExport", "tfNSColorWellObjBCc", "cwNSColorWellObjBCc"},
        {-1, "vwHtmlExport", "tfHTMLTitleColor", "myPresetNSColorWellObjTCt"},
        {-1, "vwHtmlExport", "tfHTMLPhotoNameColor", "myPresetNSColorWellObjPhotoNameC"},
        {-1, "vwHtmlExport", "tfHTMLUserExifCommentColor", "myPresetNSColorWellObjUserExifCommentC"},
        {-1, "vwHtmlExport", "tfNSColorWellObjThumbnailShadow", "ascNSColorWellObjThumbnailShadow"},
        {-1, "vwHtmlExport", "tfNSColorWellObjLightBox", "cwBoxColor"},
        {-1, "vwHtmlExport", "tfNSColorWellObjLightBoxShadow", "cwBoxShadowColor"},
        {-1, "vwHtmlExport", "tfNSColorWellObjRDLightboxBgColor", "ascNSColorWellObjRDLightboxBgColor"},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.field);
        if (p.edit >= 0)
            chooseEdit(p.edit);
        else
            click(gui().btnExportHtml);
        QLineEdit* field = find<QLineEdit>(p.form, p.field);
        ColorWell* swatch = find<ColorWell>(p.form, p.swatch);
        ASSERT_TRUE(field && swatch);
        ASSERT_TRUE(field->isEnabled());
        for (const char* typed : {"1A2B3C", "0f0"}) {
            enter(field, QLatin1String(typed));
            EXPECT_EQ(cColorWellHandling::getHEXValue(swatch->color()), field->text()) << typed;
        }
        EXPECT_EQ(field->text(), "0000F0");
    }
}

TEST_F(ColorWellWindow, AColourPickedInAWellWritesTheFieldOfItsTag)
{
    launch();
    chooseEdit(6);
    ColorWell* rotation = find<ColorWell>("vwRotatePhotos", "cwRotationBackgroundColor");
    QLineEdit* rotationHex = find<QLineEdit>("vwRotatePhotos", "tfRotationBackgroundHexColor");
    ASSERT_TRUE(rotation && rotationHex);
    ASSERT_EQ(korv::platform::tagOf(rotation), 14);
    click(rotation);
    QColorDialog* panel = rotation->colorDialog();
    ASSERT_TRUE(panel && panel->isVisible());
    panel->setCurrentColor(QColor(0x1A, 0x2B, 0x3C));
    click(panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    EXPECT_EQ(rotationHex->text(), "1A2B3C");
}

}  // namespace
