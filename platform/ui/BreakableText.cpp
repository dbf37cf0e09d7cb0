#include "platform/ui/BreakableText.h"

#include <QLabel>
#include <QStringList>
#include <QTextBoundaryFinder>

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
    label->setToolTip(whole ? QString() : toolTipText(text));
}

}  // namespace korv::platform
