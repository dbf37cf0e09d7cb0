// The hexadecimal colour fields of the edit panels in a preset: a text the field refused is kept
// as the colour the field kept, and applied the preset brings back that colour, in the field, its
// swatch and the run; a row an earlier version stored with such a text applies with the mark.
#include "PresetRowTables.h"

#include "platform/ui/ColorWell.h"
#include "platform/ui/ImageView.h"
#include "presets/PresetColor.h"
#include "support/Fixtures.h"
#include "support/InputSteps.h"

#include <QAction>

using korv::platform::ColorWell;
using korv::test::RowTablesWindow;

namespace {

// A colour field of an edit panel, its swatch and the column that keeps its text.
struct ColourField {
    const char* process;
    int menu;
    const char* field;
    const char* swatch;
    int column;
};

const ColourField kFields[] = {
    {"addTint", 1, "tfAddTintHexValue", "cwAddTint", 4},
    {"framing", 2, "tfFramingHEXvalue", "myNSColorWellObjFraming", 9},
    {"rotatePhotos", 6, "tfRotationBackgroundHexColor", "cwRotationBackgroundColor", 5},
};

class PresetColourFields : public RowTablesWindow {
protected:
    void SetUp() override
    {
        RowTablesWindow::SetUp();
        launch();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(nib->window()));
    }
    QLineEdit* field(const ColourField& f) { return qobject_cast<QLineEdit*>(control(f.field)); }
    ColorWell* swatch(const ColourField& f) { return qobject_cast<ColorWell*>(control(f.swatch)); }
    // Types the text and leaves the field with the key, as a person ends editing.
    static void enter(QLineEdit* field, const QString& text, Qt::Key leaving)
    {
        field->setFocus();
        type(field, text);
        QTest::keyClick(field, leaving);
    }
    static bool marked(const QLineEdit* field)
    {
        for (const QAction* action : field->actions())
            if (action->objectName() == QLatin1String("unreadColour") && action->isVisible())
                return true;
        return false;
    }
    // The colour text of the function's row named "again", as SQLite reads it.
    QList<QStringList> storedAgain(const ColourField& f)
    {
        return stored(QStringLiteral("SELECT StrField%1 FROM Presets WHERE NameOfPreset = 'again' AND Process = '%2'")
                          .arg(f.column)
                          .arg(QLatin1String(f.process)));
    }
    static QString hex(const QColor& color) { return color.name().mid(1).toUpper(); }
    // The live preview's overlay once the picture drawn off the window's thread, if any, is shown.
    QImage overlay() const
    {
        const cCollectionViewController& browser = nib->collectionViewController;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !browser.previewBeingDrawn(); }));
        return korv::imageOf(browser.myTemplateOverlayPreview);
    }
    // The colour of a pixel of the picture as ImageMagick reads it, six hexadecimal digits.
    static QString pixel(const QString& path, int x, int y)
    {
        const korv::test::ToolResult r = korv::test::runTool(
            QStringLiteral("convert"),
            {path, QStringLiteral("-format"), QStringLiteral("%[hex:p{%1,%2}]").arg(x).arg(y), QStringLiteral("info:")});
        return QString::fromUtf8(r.out).trimmed().left(6);
    }
};

TEST_F(PresetColourFields, ATextTheFieldRefusedIsKeptAsTheColourKeptAndComesBackAsThatColour)
{
    for (const ColourField& f : kFields) {
        SCOPED_TRACE(f.field);
        chooseEdit(f.menu);
        QLineEdit* hexField = field(f);
        ASSERT_TRUE(hexField && swatch(f));
        enter(hexField, QStringLiteral("10A0F0"), Qt::Key_Return);
        ASSERT_EQ(hex(swatch(f)->color()), "10A0F0");
        enter(hexField, QStringLiteral("zz12"), Qt::Key_Return);
        ASSERT_TRUE(marked(hexField));
        ASSERT_EQ(hex(swatch(f)->color()), "10A0F0");

        openSheet();
        add(QStringLiteral("kept"));
        closeSheet();
        EXPECT_EQ(takeAlert(), QString());
        const QList<QStringList> kept = stored(
            QStringLiteral("SELECT StrField%1 FROM Presets WHERE Process = '%2'").arg(f.column).arg(QLatin1String(f.process)));
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(kept[0][0], "10A0F0");

        enter(hexField, QStringLiteral("FFFFFF"), Qt::Key_Return);
        ASSERT_EQ(hex(swatch(f)->color()), "FFFFFF");
        openSheet();
        ASSERT_EQ(listed(), QStringList{"kept"});
        apply(0);
        closeSheet();
        EXPECT_EQ(takeAlert(), QString());
        EXPECT_EQ(hexField->text(), "10A0F0");
        EXPECT_FALSE(marked(hexField));
        EXPECT_EQ(hex(swatch(f)->color()), "10A0F0");
    }
}

// With the live preview on, applying a preset shows its colour at once: the preview is the one
// the colour typed draws, not the one of the colour before, which the run would not write.
TEST_F(PresetColourFields, ThePreviewShowsTheColourOfAPresetAppliedAtOnce)
{
    const QString photo = photos() + QStringLiteral("grey.png");
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("120x80"), QStringLiteral("xc:rgb(128,128,128)"), photo});
    addPhotos({photo});
    for (const ColourField& f : {kFields[0], kFields[1]}) {
        SCOPED_TRACE(f.field);
        chooseEdit(f.menu);
        if (korv::platform::state(gui().cbShowPreview) != 1)
            korv::test::tick(qobject_cast<QAbstractButton*>(gui().cbShowPreview));
        enter(field(f), QStringLiteral("0000FF"), Qt::Key_Return);
        const QImage blue = overlay();
        openSheet();
        add(QStringLiteral("blue"));
        closeSheet();
        enter(field(f), QStringLiteral("FFFFFF"), Qt::Key_Return);
        ASSERT_NE(overlay(), blue);

        openSheet();
        apply(int(listed().indexOf(QStringLiteral("blue"))));
        closeSheet();
        EXPECT_EQ(takeAlert(), QString());
        ASSERT_EQ(field(f)->text(), "0000FF");
        EXPECT_EQ(overlay(), blue);
    }
}

// The rotation row keeps no colour of its own: its background is the one the field's text names.
TEST_F(PresetColourFields, ARotationPresetSavedWithARefusedTextTurnsPhotosOnTheColourKept)
{
    const ColourField& rotation = kFields[2];
    const QString photo = photos() + QStringLiteral("grey.png");
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("120x80"), QStringLiteral("xc:rgb(128,128,128)"), photo});
    addPhotos({photo});
    chooseEdit(rotation.menu);
    korv::test::tick(qobject_cast<QAbstractButton*>(gui().cbRotationBackgroundColor));
    ASSERT_EQ(korv::platform::state(gui().cbRotationBackgroundColor), 1);
    enter(qobject_cast<QLineEdit*>(control("tfRotationAngle")), QStringLiteral("30"), Qt::Key_Tab);
    enter(field(rotation), QStringLiteral("10A0F0"), Qt::Key_Tab);
    enter(field(rotation), QStringLiteral("zz12"), Qt::Key_Tab);
    openSheet();
    add(QStringLiteral("turned"));
    closeSheet();
    enter(field(rotation), QStringLiteral("FFFFFF"), Qt::Key_Tab);
    openSheet();
    apply(0);
    closeSheet();
    EXPECT_EQ(takeAlert(), QString());

    setOutput(output(), QStringLiteral("png"));
    process();
    const QString written = output() + QStringLiteral("grey.png");
    ASSERT_TRUE(complete(written)) << written.toStdString();
    // The corner lies outside the turned photo, on the background.
    EXPECT_EQ(pixel(written, 0, 0), "10A0F0");
}

// An earlier version kept the text as typed, with the tint's well in a column of its own and
// no colour for the rotation: applied, such a row shows the text with the field's mark, and the
// colour stays the one the mark names, which a preset saved then keeps.
TEST_F(PresetColourFields, ARowAnEarlierVersionStoredWithARefusedTextShowsTheMarkAndTheColourKept)
{
    const QColor wellColour(0x33, 0x66, 0x99);
    struct Case {
        const ColourField& field;
        Row fields;
        const char* kept;
    };
    const QList<Case> cases{
        {kFields[0], row({{4, "zz12"}, {20, korv::presets::presetColorString(wellColour)}}), "336699"},
        {kFields[2], row({{5, "zz12"}, {7, "1"}}), "10A0F0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.field);
        chooseEdit(c.field.menu);
        enter(field(c.field), QStringLiteral("10A0F0"), Qt::Key_Return);
        EXPECT_EQ(applyStored(c.field.process, c.field.process, c.fields), QString());
        QLineEdit* hexField = field(c.field);
        EXPECT_EQ(hexField->text(), "zz12");
        ASSERT_TRUE(marked(hexField));
        EXPECT_EQ(hex(swatch(c.field)->color()), QLatin1String(c.kept));
        for (const QAction* action : hexField->actions())
            if (action->isVisible())
                EXPECT_EQ(action->toolTip(),
                          QStringLiteral("\"zz12\" is not a hexadecimal colour; the colour stays %1.").arg(QLatin1String(c.kept)));

        openSheet();
        add(QStringLiteral("again"));
        closeSheet();
        const QList<QStringList> again = storedAgain(c.field);
        ASSERT_EQ(again.size(), 1);
        EXPECT_EQ(again[0][0], QLatin1String(c.kept));
    }
}

}  // namespace
