// The font the text watermark is drawn with, read from the font field: a listed family, generic
// ones included, drawn as the family it resolves to; the family chosen where the field is empty.
#include "FontconfigFamily.h"

#include "engine/BatchCallArguments.h"
#include "services/cToolBox.h"
#include "support/Fixtures.h"
#include "watermark/QVWatermark.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

// The Text tab's text and font field alone, the rest of the panel unconnected.
class FontField : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_watermark.tvWaterMarkText = &m_text;
        m_watermark.cbFontList = &m_fonts;
        m_text.setPlainText(QStringLiteral("Mark"));
        m_photo = m_dir.filePath(QStringLiteral("a.jpg"));
        korv::test::makeCameraJpeg(m_photo, 300, 150, 1);
    }
    // The panel read with the field showing the name, as a list entry or as typed.
    TextWatermarkSettings readWith(const QString& name)
    {
        m_fonts.clear();
        m_fonts.setEditable(true);
        m_fonts.addItems(cToolBox().hGetAllInstalledFonts());
        m_fonts.setCurrentIndex(m_fonts.findText(name));
        m_fonts.setEditText(name);
        return m_watermark.panelTextWatermark();
    }
    // "Mark" in white at 60 points in the middle of the photo, drawn with the font the panel gave.
    QImage written(const TextWatermarkSettings& read)
    {
        TextWatermarkSettings s;
        s.text = read.text;
        s.fontName = read.fontName;
        s.fontInstead = read.fontInstead;
        s.size = 60;
        s.position = 4;
        s.effect = QStringLiteral("0");
        s.textColor = Qt::white;
        s.underline = QStringLiteral("0");
        const QString base = m_dir.filePath(QStringLiteral("out%1").arg(++m_outputs));
        EXPECT_EQ(QVWatermark().setWatermarkText(s, BatchCallArguments::make(m_photo, base, QStringLiteral("png"),
                                                                              QStringLiteral("8"))),
                  QStringLiteral("OK"));
        return QImage(base + QStringLiteral(".png"));
    }
    // The output with the field showing this family as it stands in the list.
    QImage writtenIn(const QString& family) { return written(readWith(family)); }

    QVWatermark m_watermark;
    QPlainTextEdit m_text;
    QComboBox m_fonts;

private:
    QTemporaryDir m_dir;
    QString m_photo;
    int m_outputs = 0;
};

TEST_F(FontField, AListedFamilyIsDrawnAsTheFamilyItResolvesToWithoutANote)
{
    // Pango's four generic families, and three installed ones, one of them URW's.
    const char* listed[] = {"Sans", "Serif", "Monospace", "System-ui", "DejaVu Sans", "DejaVu Serif", "Nimbus Roman"};
    QHash<QString, QImage> byResolved;
    for (const char* name : listed) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(cToolBox().hGetAllInstalledFonts().contains(QLatin1String(name)));
        const QString resolved = korv::test::fontconfigFamily(QLatin1String(name));
        ASSERT_FALSE(resolved.isEmpty());
        korv::test::LogCapture log;
        const TextWatermarkSettings read = readWith(QLatin1String(name));
        EXPECT_TRUE(log.lines().filter(QStringLiteral("is not installed")).isEmpty())
            << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(read.fontInstead, QString());
        const QImage drawn = written(read);
        ASSERT_FALSE(drawn.isNull());
        // The resolved family drawn by its own name, as fontconfig gives it.
        TextWatermarkSettings own = read;
        own.fontName = resolved;
        EXPECT_EQ(drawn, written(own)) << resolved.toStdString();
        byResolved.insert(resolved, drawn);
    }
    // The families stand apart: "Serif" is not drawn as DejaVu Sans.
    ASSERT_EQ(byResolved.size(), 4) << byResolved.keys().join(", ").toStdString();
    const QList<QImage> drawings = byResolved.values();
    for (qsizetype i = 0; i < drawings.size(); ++i)
        for (qsizetype j = i + 1; j < drawings.size(); ++j)
            EXPECT_NE(drawings[i], drawings[j]) << i << " " << j;
}

TEST_F(FontField, ANameThatIsNotInstalledIsDrawnWithTheDefaultFontAndNamed)
{
    korv::test::LogCapture log;
    const TextWatermarkSettings read = readWith(QStringLiteral("Korvalume Nowhere Sans"));
    EXPECT_EQ(read.fontName, QStringLiteral("Korvalume Nowhere Sans"));
    EXPECT_EQ(log.lines().filter(QStringLiteral("is not installed")),
              QStringList{QStringLiteral("The font \"Korvalume Nowhere Sans\" is not installed: the watermark is drawn "
                                         "with DejaVu Sans.")});
    EXPECT_EQ(written(read), writtenIn(QStringLiteral("DejaVu Sans")));
}

TEST_F(FontField, AnEmptyFieldTakesTheSansFamilyOrElseAFamilyThatDrawsLatinLetters)
{
    const QString sans = korv::test::fontconfigFamily(QStringLiteral("sans-serif"));
    const struct {
        QStringList list;
        QString chosen;
    } cases[] = {
        // URW's dingbats stand second in the list of a Debian desktop.
        {{"C059", "D050000L", "DejaVu Sans", "Standard Symbols PS"}, sans},
        {{"D050000L", "Standard Symbols PS", "Nimbus Roman", "P052"}, QStringLiteral("Nimbus Roman")},
        // A symbol font is never chosen on a person's behalf.
        {{"D050000L", "Standard Symbols PS"}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list.join(", ").toStdString());
        m_fonts.clear();
        m_fonts.setEditable(false);
        m_fonts.addItems(c.list);
        m_fonts.setCurrentIndex(-1);
        EXPECT_EQ(m_watermark.panelTextWatermark().fontName, c.chosen);
        EXPECT_EQ(m_fonts.currentText(), c.chosen);
    }
}

}  // namespace
