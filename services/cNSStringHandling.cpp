/*
 * Implements the text helpers of cNSStringHandling, each working on its arguments alone. Tests
 * answer the shared "YES"/"NO" texts, while Base64, UTF-8 and ASCII conversions return
 * std::optional so that bad input gives nothing rather than partial data. Character filtering goes
 * by Unicode category, and the last three helpers take names apart and read leading integers. The
 * constructor only keeps the metadata source pointer.
 */
#include "services/cNSStringHandling.h"

#include <QLocale>
#include <QStringDecoder>

#include <limits>

namespace {

const QString kYes = QStringLiteral("YES");
const QString kNo = QStringLiteral("NO");

// Only the 64 alphabet characters count; "=" is handled separately as padding by
// hConvertNSstrToNSd.
bool isBase64Character(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'+'
        || u == u'/';
}

// QChar::isLetter alone would drop combining marks, so a decomposed "é" (e followed by U+0301)
// would lose its accent; marks are kept along with letters.
bool isLetterOrMark(char32_t ucs4)
{
    if (QChar::isLetter(ucs4))
        return true;
    switch (QChar::category(ucs4)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

// Besides 0-9 this accepts letter numbers such as Roman numerals and other numbers such as
// superscripts.
bool isNumber(char32_t ucs4)
{
    switch (QChar::category(ucs4)) {
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

}  // namespace

cNSStringHandling::cNSStringHandling(const FileMetadataAttributes* attributes)
    : m_attributes(attributes)
{
}

QStringList cNSStringHandling::hSplitString(const QString& text, const QString& separator) const
{
    // An empty separator would make QString::split cut between every character, so the whole text
    // comes back as one part instead.
    if (separator.isEmpty())
        return {text};
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString cNSStringHandling::hReplaceStringInString(const QString& text, const QString& find,
                                                  const QString& replacement) const
{
    // An empty find text would insert the replacement between every character, so the text comes
    // back unchanged.
    if (find.isEmpty())
        return text;
    QString result = text;
    return result.replace(find, replacement, Qt::CaseSensitive);
}

QString cNSStringHandling::hConcatString(const QString& first, const QString& second, const QString& third) const
{
    return first + second + third;
}

QString cNSStringHandling::hStringContainsString(const QString& text, const QString& piece) const
{
    // An empty piece answers "NO" even though QString::contains would report a match;
    // hStringEndWith has no such check, so an empty suffix answers "YES".
    return !piece.isEmpty() && text.contains(piece, Qt::CaseInsensitive) ? kYes : kNo;
}

QString cNSStringHandling::hStringBeginsWith(const QString& text, const QString& prefix) const
{
    return !prefix.isEmpty() && text.startsWith(prefix, Qt::CaseSensitive) ? kYes : kNo;
}

QString cNSStringHandling::hStringEndWith(const QString& text, const QString& suffix) const
{
    return text.endsWith(suffix, Qt::CaseSensitive) ? kYes : kNo;
}

QString cNSStringHandling::hConvertNSdToNSstr(const QByteArray& data) const
{
    return QString::fromLatin1(data.toBase64(QByteArray::Base64Encoding));
}

std::optional<QByteArray> cNSStringHandling::hConvertNSstrToNSd(const QString& text) const
{
    // The length must be a multiple of 4, so "QUJD" passes and "QUJ" fails; the empty text passes
    // every check and decodes to empty data.
    if (text.size() % 4 != 0)
        return std::nullopt;
    qsizetype padding = 0;
    // At most two trailing "=" count as padding; a third "=" then fails the alphabet scan below.
    while (padding < 2 && padding < text.size() && text.at(text.size() - 1 - padding) == QLatin1Char('='))
        ++padding;
    for (qsizetype i = 0; i < text.size() - padding; ++i)
        if (!isBase64Character(text.at(i)))
            return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

QString cNSStringHandling::hInsertStringInString(QString& target, const QString& text, int index) const
{
    // An index equal to the size appends the text, and an out-of-range index leaves the target
    // alone; the target is changed in place and also returned.
    if (index < 0 || index > target.size())
        return target;
    target.insert(index, text);
    return target;
}

QString cNSStringHandling::hRemoveNonLetters(const QString& text, const QString& mode) const
{
    const bool keepDigits = mode == QLatin1String("NA");
    if (!keepDigits && mode != QLatin1String("OL"))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair is judged as one code point and kept or dropped whole; a lone surrogate
        // is judged by its own code unit, which is neither a letter nor a number, so it is
        // dropped.
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t ucs4 = pair ? QChar::surrogateToUcs4(c, text.at(i + 1)) : c.unicode();
        const bool keep = isLetterOrMark(ucs4) || (keepDigits && isNumber(ucs4));
        if (keep) {
            result += c;
            if (pair)
                result += text.at(i + 1);
        }
        if (pair)
            ++i;
    }
    return result;
}

QString cNSStringHandling::hStripString(const QString& text, const QString& side, int count) const
{
    // A count equal to the size gives the empty text; a negative count, a larger count or an
    // unknown side gives the text unchanged.
    if (text.isEmpty() || count < 0 || count > text.size())
        return text;
    if (side == QLatin1String("fRight"))
        return text.left(text.size() - count);
    if (side == QLatin1String("fLeft"))
        return text.mid(count);
    return text;
}

QString cNSStringHandling::hNSDateToNSString(const QDateTime& date) const
{
    // Uses the default locale, so the text follows the user's settings.
    const QLocale locale;
    return locale.toString(date.date(), QLocale::ShortFormat) + QStringLiteral(", ")
        + locale.toString(date.time(), QLocale::LongFormat);
}

std::optional<QString> cNSStringHandling::hNSDataToNSString(const QByteArray& data) const
{
    // Being stateless, the decoder reports a multi-byte sequence cut off at the end as an error
    // instead of waiting for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QByteArray> cNSStringHandling::hNSStringToNSData(const QString& text) const
{
    // Only ASCII is accepted, so toLatin1 gives the same bytes UTF-8 would.
    for (QChar c : text)
        if (c.unicode() > 0x7f)
            return std::nullopt;
    return text.toLatin1();
}

QString cNSStringHandling::hRemoveWhiteSpace(const QString& text) const
{
    QString result = text;
    return result.remove(QLatin1Char(' '));
}

QString cNSStringHandling::pathExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // No dot, or a dot only at the start (".profile"), gives no extension; "name." gives mid past
    // its end, the empty text.
    if (dot <= 0)
        return {};
    return name.mid(dot + 1);
}

QString cNSStringHandling::deletingPathExtension(const QString& name)
{
    const QString extension = pathExtension(name);
    // "photo.tar.gz" gives "photo.tar", while ".profile" stays whole.
    return extension.isEmpty() ? name : name.left(name.size() - extension.size() - 1);
}

int cNSStringHandling::intValue(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Capping the value at 2^31 keeps qint64 from overflowing and lets "-2147483648" reach INT_MIN
    // exactly; "99999999999" clamps to INT_MAX.
    constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // Reading stops at the first non-digit, so " -12abc" gives -12 and "abc" gives 0.
        if (u < u'0' || u > u'9')
            break;
        value = qMin(value * 10 + (u - u'0'), limit);
    }
    if (negative)
        return int(qMax(-value, qint64(std::numeric_limits<int>::min())));
    return int(qMin(value, qint64(std::numeric_limits<int>::max())));
}
