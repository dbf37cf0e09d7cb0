// Colour wells and their hexadecimal fields: the text of a colour, the colour of a text, and the
// pairing of the edit and gallery panels' wells and fields by their tags on the real window.
#include "BatchTestSupport.h"

#include "app/cColorWellHandling.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/ViewTags.h"
#include "services/cNSColorHandling.h"

#include <QColorDialog>
#include <QDialogButtonBox>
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
    const QColor kept = well->color();
    enter(tint, QStringLiteral("12345G"));
    EXPECT_EQ(well->color(), kept);
    EXPECT_EQ(sent.count(), 1);
    // A well set by code sends no action.
    well->setColor(Qt::red);
    EXPECT_EQ(sent.count(), 1);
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
