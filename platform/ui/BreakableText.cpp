#include "platform/ui/BreakableText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QToolTip>

#include <algorithm>

namespace korv::platform {
namespace {

constexpr QChar kZeroWidthSpace(0x200B);
constexpr QChar kEllipsis(0x2026);

// The characters as a person counts them: a letter with its accents, a surrogate pair, never
// split.
QStringList graphemes(const QString& run)
{
    QStringList pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, run);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        pieces << run.mid(start, finder.position() - start);
        start = finder.position();
    }
    return pieces;
}

// The characters, at most `most` of them: the first and the last halves with "…" between.
QStringList shortened(const QStringList& pieces, qsizetype most)
{
    if (pieces.size() <= most)
        return pieces;
    const qsizetype head = most / 2;
    const qsizetype tail = most - head - 1;
    return pieces.mid(0, head) + QStringList{QString(kEllipsis)} + pieces.mid(pieces.size() - tail);
}

QString breakableRun(const QString& run, LongRuns runs)
{
    QStringList pieces = graphemes(run);
    if (pieces.size() <= kLongestUnbrokenRun)
        return run;
    if (runs == LongRuns::Shortened)
        pieces = shortened(pieces, kLongestShownRun);
    return pieces.join(kZeroWidthSpace);
}

// A piece between two break opportunities: the run and the white space that ends it.
QString breakablePiece(const QString& piece, LongRuns runs)
{
    qsizetype end = piece.size();
    while (end > 0 && piece.at(end - 1).isSpace())
        --end;
    return breakableRun(piece.first(end), runs) + piece.sliced(end);
}

// The text with a line feed wherever its line would be wider than `width` in `metrics`: at the
// last place a line may break in its second half, else between two characters.
QString brokenIntoLines(const QString& text, const QFontMetrics& metrics, int width)
{
    QString lines;
    lines.reserve(text.size() + text.size() / 32);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    qsizetype end = 0;
    while (characters.toNextBoundary() != -1) {
        const qsizetype next = characters.position();
        if (end > start && metrics.horizontalAdvance(text.sliced(start, next - start)) > width) {
            breaks.setPosition(end);
            if (!breaks.isAtBoundary())
                breaks.toPreviousBoundary();
            const qsizetype cut = breaks.position() > start + (end - start) / 2 ? breaks.position() : end;
            lines += text.sliced(start, cut - start) + QLatin1Char('\n');
            start = cut;
        }
        end = next;
        if (text.at(next - 1) == QLatin1Char('\n')) {
            lines += text.sliced(start, next - start);
            start = next;
        }
    }
    return lines + text.sliced(start);
}

// A tool tip (QTipLabel) shows plain text unwrapped, its lines as wide as they are, with a margin
// of one pixel beyond the style's frame and an indent of one pixel on each side, and one pixel
// more in width.
QString toolTipWithinScreen(const QString& text, const QScreen& screen)
{
    const QFontMetrics metrics(QToolTip::font());
    const int margin = 1 + QApplication::style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth);
    // An average character to spare for what a layout adds to the measured advance, and a few
    // pixels for the tip placed beside the pointer: Qt's own placement lets it stick out a pixel.
    const int width = screen.availableGeometry().width() - 2 * (margin + 1) - 1 - metrics.averageCharWidth() - 8;
    const int height = screen.availableGeometry().height() - 2 * margin - 1;
    const qsizetype most = std::max(1, height / std::max(1, metrics.lineSpacing()));
    // Lines are measured as they grow: first leave out the middle of a text more than four times
    // longer than any screen could show in average characters, so that a huge answer costs no
    // pause.
    const qsizetype shown = most * std::max(1, 4 * width / std::max(1, metrics.averageCharWidth()));
    QStringList pieces = graphemes(text);
    if (pieces.size() > shown)
        pieces = shortened(pieces, shown);
    QString lines = brokenIntoLines(pieces.join(QString()), metrics, width);
    // Too tall even so: only then is the middle left out, as little of it as the screen allows.
    for (qsizetype kept = pieces.size(); lines.count(QLatin1Char('\n')) + 1 > most && kept > 1;) {
        kept = std::min(kept - 1, kept * most / (lines.count(QLatin1Char('\n')) + 1));
        lines = brokenIntoLines(shortened(pieces, std::max<qsizetype>(kept, 1)).join(QString()), metrics, width);
    }
    return lines;
}

}  // namespace

QString breakableText(const QString& text, LongRuns runs)
{
    QString shown;
    shown.reserve(text.size());
    // Each piece between two break opportunities is a run no line can be broken in.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        shown += breakablePiece(text.mid(start, finder.position() - start), runs);
        start = finder.position();
    }
    return shown;
}

QString labelLines(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

QString toolTipText(const QString& text)
{
    if (text.size() <= kLongestToolTip)
        return breakableText(text);
    return breakableText(shortened(graphemes(text), kLongestToolTip).join(QString()));
}

QString shortenedWords(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        const bool space = text.at(start).isSpace();
        while (end < text.size() && text.at(end).isSpace() == space)
            ++end;
        const QString piece = text.sliced(start, end - start);
        shown += space ? piece : shortened(graphemes(piece), kLongestShownWord).join(QString());
        start = end;
    }
    const QStringList characters = graphemes(shown);
    return characters.size() <= kLongestShownLine ? shown : shortened(characters, kLongestShownLine).join(QString());
}

void showBreakable(QLabel* label, const QString& text)
{
    if (!label)
        return;
    const QString shown = breakableText(shortenedWords(text));
    label->setText(shown);
    const bool whole = QString(shown).remove(kZeroWidthSpace) == QString(text).remove(kZeroWidthSpace);
    if (whole)
        label->setToolTip(QString());
    else if (const QScreen* screen = label->screen())
        label->setToolTip(toolTipWithinScreen(text, *screen));
    else
        label->setToolTip(toolTipText(text));
}

}  // namespace korv::platform
