// A run of characters with no place to break a line is made breakable, and shortened where it
// is long, so that no label grows past its window; every other text stays as it is.
#include "platform/ui/BreakableText.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace korv::platform;

namespace {

constexpr QChar kZeroWidthSpace(0x200B);

QString withoutBreaks(QString text)
{
    return text.remove(kZeroWidthSpace);
}

// The label's tool tip as QToolTip shows it over the shown label, laid out within the label's
// screen; and its text
// with the line breaks it was given taken out.
QString expectToolTipWithinScreen(QLabel& label)
{
    label.show();
    QToolTip::showText(label.mapToGlobal(QPoint()), label.toolTip(), &label);
    QLabel* tip = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("qtooltip_label"))
            tip = qobject_cast<QLabel*>(widget);
    EXPECT_NE(tip, nullptr);
    if (tip) {
        EXPECT_EQ(tip->text(), label.toolTip());
        // A tool tip has no frame from a window manager (offscreen, it is given a fake one).
        const QRect screen = label.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(tip->geometry()))
            << tip->geometry().x() << "," << tip->geometry().y() << " " << tip->width() << "x" << tip->height()
            << " in " << screen.width() << "x" << screen.height();
    }
    QToolTip::hideText();
    return withoutBreaks(label.toolTip()).remove(QLatin1Char('\n'));
}

// The tool tip holds the text's start and end; what it leaves out, if anything, is in its middle.
void expectHeadAndTail(const QString& tip, const QString& text)
{
    EXPECT_TRUE(tip.startsWith(text.left(200))) << tip.left(200).toStdString();
    EXPECT_TRUE(tip.endsWith(text.right(200))) << tip.right(200).toStdString();
    EXPECT_TRUE(tip == text || tip.count(QChar(0x2026)) == text.count(QChar(0x2026)) + 1);
}

}  // namespace

TEST(BreakableText, OnlyLongUnbrokenRunsChange)
{
    const QString paths = QStringLiteral("4 photos written to /tmp/a folder/with-dashes/and_long_names_here.jpg");
    const QString forty(kLongestUnbrokenRun, QLatin1Char('a'));
    for (const QString& text : {QString(), paths, forty, QStringLiteral("Line one\nline two"), forty + u' ' + forty})
        EXPECT_EQ(breakableText(text), text) << text.toStdString();

    // A run one longer breaks after every character, and reads as before.
    const QString longer(kLongestUnbrokenRun + 1, QLatin1Char('b'));
    const QString shown = breakableText(QStringLiteral("Name ") + longer + QStringLiteral(" too long"));
    EXPECT_EQ(withoutBreaks(shown), QStringLiteral("Name ") + longer + QStringLiteral(" too long"));
    EXPECT_EQ(shown.count(kZeroWidthSpace), kLongestUnbrokenRun);
}

TEST(BreakableText, AVeryLongRunIsShortenedInItsMiddle)
{
    for (const int length : {kLongestShownRun + 1, 4000}) {
        const QString run = QString(length / 2, QLatin1Char('a')) + QString(length - length / 2, QLatin1Char('z'));
        const QString shown = withoutBreaks(breakableText(run + QStringLiteral(".html")));
        EXPECT_EQ(shown.size(), kLongestShownRun);
        EXPECT_TRUE(shown.startsWith(QLatin1Char('a')));
        EXPECT_TRUE(shown.endsWith(QStringLiteral("z.html")));
        EXPECT_EQ(shown.count(QChar(0x2026)), 1);
    }
}

// A sheet scrolls: it keeps every run whole, breakable anywhere.
TEST(BreakableText, ARunKeptWholeIsBreakableAndAllThere)
{
    const QString run = QString(2000, QLatin1Char('a')) + QString(2000, QLatin1Char('z')) + QStringLiteral(".html");
    const QString shown = breakableText(QStringLiteral("Not written: ") + run, LongRuns::Whole);
    EXPECT_EQ(withoutBreaks(shown), QStringLiteral("Not written: ") + run);
    EXPECT_EQ(shown.count(kZeroWidthSpace), run.size() - 1);
    EXPECT_EQ(labelLines(QStringLiteral("one\rtwo\r\rthree")), QStringLiteral("one\ntwo\n\nthree"));
}

// A tool tip breaks where its label would, and holds at most kLongestToolTip characters: the
// first and the last, with "…" between.
TEST(BreakableText, AToolTipIsBreakableAndBounded)
{
    const QString name = QStringLiteral("/photos/") + QString(250, QLatin1Char('n')) + QStringLiteral(".jpg");
    EXPECT_EQ(withoutBreaks(toolTipText(name)), name);
    EXPECT_GT(toolTipText(name).count(kZeroWidthSpace), 200);
    EXPECT_EQ(toolTipText(QStringLiteral("/photos/a.jpg")), QStringLiteral("/photos/a.jpg"));

    QString path;
    while (path.size() < 4000)
        path += QLatin1Char('/') + QString(99, QLatin1Char('a' + path.size() / 100 % 26));
    const QString shown = withoutBreaks(toolTipText(path));
    EXPECT_EQ(shown.size(), kLongestToolTip);
    EXPECT_TRUE(shown.startsWith(path.left(kLongestToolTip / 2)));
    EXPECT_TRUE(shown.endsWith(path.right(kLongestToolTip / 2 - 1)));
    EXPECT_EQ(shown.count(QChar(0x2026)), 1);
}

TEST(BreakableText, ACharacterIsNeverSplit)
{
    // Letters outside the basic plane (two UTF-16 units each) and letters with a combining accent.
    QString run;
    for (int i = 0; i < 200; ++i)
        run += (i % 2) ? QString::fromUcs4(U"\U0001D400") : QStringLiteral("e\u0301");
    const QString shown = breakableText(run);
    for (const QString& piece : shown.split(kZeroWidthSpace)) {
        EXPECT_FALSE(piece.isEmpty());
        EXPECT_TRUE(piece == QString::fromUcs4(U"\U0001D400") || piece == QStringLiteral("e\u0301")
                    || piece == QString(QChar(0x2026)))
            << piece.toStdString();
    }
}

TEST(BreakableText, AWrappingLabelStaysNarrowAndItsToolTipHoldsTheWhole)
{
    QLabel label;
    label.setWordWrap(true);
    const QString name = QStringLiteral("Not written: ") + QString(4000, QLatin1Char('a')) + QStringLiteral(".html");
    showBreakable(&label, name);
    EXPECT_LT(label.minimumSizeHint().width(), 200);
    EXPECT_LT(label.heightForWidth(400), 20 * label.fontMetrics().lineSpacing());
    expectHeadAndTail(expectToolTipWithinScreen(label), name);

    // A label that shows its whole text has no tool tip left from before.
    showBreakable(&label, QStringLiteral("4 photos written"));
    EXPECT_EQ(label.text(), QStringLiteral("4 photos written"));
    EXPECT_EQ(label.toolTip(), QString());
    showBreakable(nullptr, name);
}

// The line under the bar: a path breaks at every "/" but is one word, and a very long one is
// shortened in its middle; a line of many words is bounded as a whole. The tool tip holds the
// whole line.
TEST(BreakableText, TheLineUnderTheBarShortensALongPathInItsMiddle)
{
    QString path;
    for (int i = 0; path.size() < 3880 - 251; ++i)
        path += QLatin1Char('/') + QString(250, QLatin1Char('a' + i % 26));
    path += QLatin1Char('/') + QString(3880 - path.size() - 1, QLatin1Char('z'));
    const QString written = QStringLiteral("3 photos written to ") + path + QStringLiteral("/.");
    const QString more = QStringLiteral(" 1 file went under a new name.");
    QLabel label;
    label.setWordWrap(true);
    showBreakable(&label, written + more);
    const QString shown = withoutBreaks(label.text());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("3 photos written to ") + path.left(70))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(path.right(70) + QStringLiteral("/.") + more)) << shown.toStdString();
    EXPECT_EQ(shown.count(QChar(0x2026)), 1);
    EXPECT_EQ(shown.size(), QStringLiteral("3 photos written to ").size() + kLongestShownWord + more.size());
    expectHeadAndTail(expectToolTipWithinScreen(label), written + more);
    EXPECT_LT(label.heightForWidth(400), 12 * label.fontMetrics().lineSpacing());

    const QString spaced = QStringLiteral("Copied a.jpg to ") + QStringLiteral("/My Photos").repeated(400)
                           + QStringLiteral("/ as trip_a.jpg");
    showBreakable(&label, spaced);
    const QString bounded = withoutBreaks(label.text());
    EXPECT_EQ(bounded.size(), kLongestShownLine);
    EXPECT_TRUE(bounded.startsWith(QStringLiteral("Copied a.jpg to /My Photos/My Photos")));
    EXPECT_TRUE(bounded.endsWith(QStringLiteral("/My Photos/ as trip_a.jpg")));
    expectHeadAndTail(expectToolTipWithinScreen(label), spaced);
    EXPECT_EQ(shortenedWords(QStringLiteral("4 photos written to /tmp/a folder/")),
              QStringLiteral("4 photos written to /tmp/a folder/"));
}

// The line under the bar's tool tip holds the whole text, broken into lines within the screen;
// only a text taller than the screen even so leaves out its middle, as little as the screen allows.
TEST(BreakableText, TheLineUnderTheBarsToolTipHoldsAllTheScreenHasRoomFor)
{
    QString path;
    for (int i = 0; path.size() < 1500; ++i)
        path += QStringLiteral("/%1").arg(i, 3, 10, QLatin1Char('0')) + QString(96, QLatin1Char('a' + i % 26));
    QLabel label;
    label.setWordWrap(true);
    const QString written = QStringLiteral("3 photos written to ") + path
                            + QStringLiteral("/. 1 file went under a new name.");
    showBreakable(&label, written);
    EXPECT_EQ(expectToolTipWithinScreen(label), written);
    EXPECT_GT(written.size(), kLongestToolTip);

    const QString spaced = QStringLiteral("Copied to ") + QStringLiteral("/My Photos é\u0301").repeated(5000);
    showBreakable(&label, spaced);
    const QString tip = expectToolTipWithinScreen(label);
    expectHeadAndTail(tip, spaced);
    EXPECT_EQ(tip.count(QChar(0x2026)), 1);
    // Left out only where the screen has no room for it: a screen's worth of lines is kept.
    EXPECT_GT(tip.size(), 2000);
}
