/*
 * Rewrites a line for display by walking its grapheme clusters and replacing each code point that
 * does not print with its code. It then cuts at a cluster boundary when the shown text is longer
 * than `longest`.
 */
#include "platform/log/CodedText.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace korv::platform {
namespace {

QString shownCharacter(char32_t c)
{
    // The joiners hold emoji and scripts together and do nothing else.
    if (QChar::isPrint(c) || c == 0x200C || c == 0x200D)
        return QString::fromUcs4(&c, 1);
    // ESC (0x1B) shows as "\x1B"; U+202E, above 0xFF, shows as "U+202E".
    if (c < 0x100)
        return QStringLiteral("\\x") + QString::number(uint(c), 16).rightJustified(2, QLatin1Char('0')).toUpper();
    return QStringLiteral("U+") + QString::number(uint(c), 16).rightJustified(4, QLatin1Char('0')).toUpper();
}

}  // namespace

QString withCodesShown(const QString& line, qsizetype longest)
{
    QStringList pieces;
    qsizetype length = 0;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, line);
    for (qsizetype start = 0, end = characters.toNextBoundary(); end > start;
         start = end, end = characters.toNextBoundary()) {
        QString piece;
        for (const uint c : QStringView(line).mid(start, end - start).toUcs4())
            piece += shownCharacter(c);
        pieces << piece;
        length += piece.size();
    }
    if (length <= longest)
        return pieces.join(QString());
    QString cut;
    for (const QString& piece : pieces) {
        // One place is kept for "…": with longest 5 and seven pieces one unit long, four are kept,
        // and the result is five long.
        if (cut.size() + piece.size() > longest - 1)
            break;
        cut += piece;
    }
    return cut + QChar(0x2026);
}

}  // namespace korv::platform
