// The font of the text watermark on the real window: the family a new person starts with, and a
// name typed into the font field.
#include "FontconfigFamily.h"
#include "TextWatermarkWindow.h"

#include "platform/ui/Controls.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

namespace {

using korv::platform::itemTitles;
using korv::platform::titleOfSelectedItem;
using korv::test::TextWatermarkWindow;
using korv::test::tick;

class TextWatermarkFontWindow : public TextWatermarkWindow {
protected:
    // Clicks into the font field, types the name and leaves the field with the key. The keys go
    // where the keyboard sends them: to the focus widget, the combo box, which hands its text
    // keys to its field.
    void typeFont(const QString& name, Qt::Key key)
    {
        QLineEdit* field = wm().cbFontList->lineEdit();
        ASSERT_TRUE(field && field->isVisible());
        // The keyboard's keys go to the window a person works in.
        QApplication::setActiveWindow(field->window());
        QTest::mouseClick(field, Qt::LeftButton);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_EQ(focus, wm().cbFontList);
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, name);
        QTest::keyClick(focus, key);
        ASSERT_EQ(wm().cbFontList->currentText(), name);
        ASSERT_EQ(QApplication::focusWidget() == wm().cbFontList, key == Qt::Key_Return);
    }
};

TEST_F(TextWatermarkFontWindow, TheFirstStartDrawsTheDefaultTextInTheSansFamilyNotADingbatFont)
{
    // URW's fonts, as a Debian desktop has them, put their dingbats second in the list.
    const QStringList fonts = itemTitles(wm().cbFontList);
    ASSERT_TRUE(fonts.contains(QStringLiteral("D050000L"))) << fonts.join(", ").toStdString();
    const QString sans = korv::test::fontconfigFamily(QStringLiteral("sans-serif"));
    ASSERT_FALSE(sans.isEmpty());
    EXPECT_EQ(titleOfSelectedItem(wm().cbFontList), sans);

    add({camera(QStringLiteral("a.jpg"), 400, 200)});
    showTab(0);
    ASSERT_EQ(wm().tvWaterMarkText->toPlainText(), QStringLiteral("© <[IMGCD]>"));
    tick(gui().cbShowPreview);
    const QImage shown = overlay();
    ASSERT_TRUE(inkIn(shown, QRect(200, 100, 200, 100)));
    processInto(root() + QStringLiteral("/first"), QStringLiteral("png"));
    const QImage first(root() + QStringLiteral("/first/a.png"));
    ASSERT_FALSE(first.isNull());

    EXPECT_EQ(first, writtenIn(sans, QStringLiteral("sans")));
    EXPECT_EQ(shown, overlay());
    EXPECT_NE(first, writtenIn(QStringLiteral("D050000L"), QStringLiteral("dingbats")));
    EXPECT_NE(shown, overlay());
}

TEST_F(TextWatermarkFontWindow, ATypedNameIsDrawnAndNamedAlikeWhicheverKeyLeavesTheField)
{
    add({camera(QStringLiteral("a.jpg"), 300, 200)});
    showTab(0);
    tick(gui().cbShowPreview);
    typeText(QStringLiteral("Mark"));
    choose(wm().cbFontList, QStringLiteral("DejaVu Serif"));
    const QImage serif = overlay();
    ASSERT_TRUE(inkIn(serif, QRect(150, 100, 150, 100)));
    const QString typed = QStringLiteral("Korvalume Nowhere Sans");
    const struct {
        Qt::Key key;
        const char* folder;
    } leaves[] = {{Qt::Key_Tab, "tab"}, {Qt::Key_Return, "return"}};
    QList<QImage> outputs;
    QList<QImage> previews;
    QStringList summaries;
    for (const auto& leave : leaves) {
        SCOPED_TRACE(leave.folder);
        typeFont(typed, leave.key);
        // The preview follows the field as soon as it is left.
        previews << overlay();
        EXPECT_NE(previews.last(), serif);
        const QString folder = root() + QLatin1Char('/') + QLatin1String(leave.folder);
        processInto(folder, QStringLiteral("png"));
        outputs << QImage(folder + QStringLiteral("/a.png"));
        summaries << runSummary().replace(folder, QStringLiteral("FOLDER"));
        EXPECT_TRUE(summaries.last().endsWith(QStringLiteral("The font \u201cKorvalume Nowhere Sans\u201d is not "
                                                              "installed: the watermark was drawn with DejaVu Sans.")))
            << summaries.last().toStdString();
    }
    ASSERT_FALSE(outputs.first().isNull());
    EXPECT_EQ(outputs.first(), outputs.last());
    EXPECT_EQ(previews.first(), previews.last());
    EXPECT_EQ(summaries.first(), summaries.last());
    EXPECT_EQ(outputs.first(), writtenIn(QStringLiteral("DejaVu Sans"), QStringLiteral("sans")));

    // A listed name is completed from the list as it is typed; left with Tab it is drawn too
    // ("Serif" as DejaVu Serif).
    typeFont(QStringLiteral("Serif"), Qt::Key_Tab);
    EXPECT_EQ(overlay(), serif);
}

// A name pasted into the font field may hold characters that move the cursor, erase or turn the
// writing direction: the summary and the log show them as their codes.
TEST_F(TextWatermarkFontWindow, AFontNameWithControlCharactersIsNamedWithTheirCodes)
{
    add({camera(QStringLiteral("a.jpg"), 300, 200)});
    showTab(0);
    typeText(QStringLiteral("Mark"));
    QLineEdit* field = wm().cbFontList->lineEdit();
    ASSERT_TRUE(field && field->isVisible());
    QApplication::setActiveWindow(field->window());
    QTest::mouseClick(field, Qt::LeftButton);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_EQ(focus, wm().cbFontList);
    QApplication::clipboard()->setText(QStringLiteral("Nowhere\x1B[2J\x07Sans\u202Eedoc"));
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_Tab);
    ASSERT_EQ(wm().cbFontList->currentText(), QApplication::clipboard()->text());

    korv::test::LogCapture log;
    processInto(root() + QStringLiteral("/out"), QStringLiteral("png"));
    const QString shown = QStringLiteral("Nowhere\\x1B[2J\\x07SansU+202Eedoc");
    EXPECT_TRUE(runSummary().endsWith(QStringLiteral("The font \u201c%1\u201d is not installed: the watermark was "
                                                     "drawn with DejaVu Sans.")
                                          .arg(shown)))
        << runSummary().toStdString();
    EXPECT_TRUE(log.lines().contains(
        QStringLiteral("The font \"%1\" is not installed: the watermark is drawn with DejaVu Sans.").arg(shown)))
        << log.lines().join(QLatin1Char('\n')).toStdString();
    const QStringList told = log.lines() << runSummary();
    for (const QString& line : told)
        for (const QChar c : line)
            EXPECT_TRUE(c.isPrint() || c == QLatin1Char('\n')) << line.toStdString();
}

// The summary names the font drawn in place of one not installed only after a run that drew:
// a run whose every photo failed wrote no text in any font.
TEST_F(TextWatermarkFontWindow, TheFontDrawnInsteadIsNamedOnlyWhenAPhotoWasWritten)
{
    const QString photo = camera(QStringLiteral("a.jpg"), 300, 200);
    korv::test::exiftoolWrite(photo, {QStringLiteral("-UserComment=") + QString(5000, QLatin1Char('w'))});
    add({photo});
    showTab(0);
    typeText(QStringLiteral("<[IMGEUC]>"));
    typeFont(QStringLiteral("Korvalume Nowhere Sans"), Qt::Key_Tab);
    const QString instead =
        QStringLiteral("The font \u201cKorvalume Nowhere Sans\u201d is not installed: the watermark was drawn with "
                       "DejaVu Sans.");
    processInto(root() + QStringLiteral("/none"), QStringLiteral("png"));
    EXPECT_TRUE(runSummary().startsWith(QStringLiteral("0 photos written"))) << runSummary().toStdString();
    EXPECT_FALSE(runSummary().contains(instead)) << runSummary().toStdString();
    closeAlert();

    typeText(QStringLiteral("Mark"));
    processInto(root() + QStringLiteral("/one"), QStringLiteral("png"));
    EXPECT_TRUE(runSummary().startsWith(QStringLiteral("1 photo written"))) << runSummary().toStdString();
    EXPECT_TRUE(runSummary().endsWith(instead)) << runSummary().toStdString();
}

}  // namespace
