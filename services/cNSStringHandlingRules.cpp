// The file-name rules of the renaming function.
#include "services/FileMetadataAttributes.h"
#include "services/cKeepNumber.h"
#include "services/cNSFileHandling.h"
#include "services/cNSStringHandling.h"

#include <algorithm>

namespace {

// The text that switches a yes/no option on here; every other text, the empty one included, counts
// as off.
const QString kOn = QStringLiteral("1");

// Composes the text to Unicode form C, so a letter written as base plus combining mark becomes one
// unit where a composed form exists; ranges and searches in the rules then count and match
// composed letters.
QString nfc(const QString& text) { return text.normalized(QString::NormalizationForm_C); }

// base + "." + extension, or base alone for a name without an extension.
QString withExtension(const QString& base, const QString& extension)
{
    return extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
}

// A count or position field that is empty or "0" is not set.
bool isSet(const QString& field) { return !field.isEmpty() && field != QLatin1String("0"); }

// Reads the code point at i, joining a high surrogate with the low surrogate after it; *pair tells
// the caller to step over two UTF-16 units. A lone surrogate comes back as itself. i must be below
// text.size().
char32_t codePointAt(const QString& text, qsizetype i, bool* pair)
{
    const QChar c = text.at(i);
    *pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    return *pair ? QChar::surrogateToUcs4(c, text.at(i + 1)) : char32_t(c.unicode());
}

// Turns one code point back into UTF-16: one unit, or a surrogate pair for code points above the
// basic plane.
QString fromCodePoint(char32_t ucs4)
{
    return QString::fromUcs4(&ucs4, 1);
}

// Title-cases the first letter after each run of white space and lowercases every other unit, so
// "hELLO wORLD" becomes "Hello World". A word start lasts until a letter is met, so "(abc" becomes
// "(Abc".
QString capitalised(const QString& text)
{
    QString result;
    result.reserve(text.size());
    bool wordStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool pair = false;
        const char32_t ucs4 = codePointAt(text, i, &pair);
        // The unit, or the whole surrogate pair, as text, so that copying and lowercasing never
        // split a pair.
        const QString piece = text.mid(i, pair ? 2 : 1);
        if (QChar::isSpace(ucs4)) {
            wordStart = true;
            result += piece;
        } else if (wordStart && QChar::isLetter(ucs4)) {
            result += fromCodePoint(QChar::toTitleCase(ucs4));
            wordStart = false;
        } else {
            result += piece.toLower();
        }
        // Skips the low surrogate already taken with its high one.
        if (pair)
            ++i;
    }
    return result;
}

// Keep mode "1": letters, marks and numbers of every script; any mode but "0": letters and
// marks. A filter that would leave nothing leaves the text as it was.
QString keepFiltered(const QString& text, const QString& keepMode)
{
    // Mode "0" keeps everything, so the helper is not called at all.
    if (keepMode == QLatin1String("0"))
        return text;
    cNSStringHandling helper;
    const QString filtered =
        helper.hRemoveNonLetters(text, keepMode == QLatin1String("1") ? QStringLiteral("NA") : QStringLiteral("OL"));
    return filtered.isEmpty() ? text : filtered;
}

// Maps a list-separator code to the text that splits removal lists: "0" gives ";", "1" gives ",",
// any other code (the empty one too) gives "~".
QString listSeparatorFor(const QString& code)
{
    if (code == QLatin1String("0"))
        return QStringLiteral(";");
    if (code == QLatin1String("1"))
        return QStringLiteral(",");
    return QStringLiteral("~");
}

}  // namespace

// Case mode "1" lowers, "2" raises, "3" capitalises each word; any other mode returns the text
// unchanged and not normalised.
QString cNSStringHandling::hChangeCaseFiles(const QString& text, const QString& caseMode) const
{
    if (caseMode == QLatin1String("1"))
        return text.toLower();
    if (caseMode == QLatin1String("2"))
        return text.toUpper();
    if (caseMode == QLatin1String("3"))
        return capitalised(text);
    return text;
}

// rangeFrom and rangeTo are 1-based, inclusive positions counted in UTF-16 units of the composed
// text.
QString cNSStringHandling::hTrimReplace(const QString& text, const QString& rangeFrom, const QString& rangeTo,
                                        const QString& replacement) const
{
    const QString normalised = nfc(text);
    const int from = intValue(rangeFrom);
    const int to = intValue(rangeTo);
    // A range that starts before 1, runs backwards or ends past the text leaves the composed text
    // as it is.
    if (from < 1 || from > to || to > normalised.size())
        return normalised;
    // The range's text, not its position, goes to hReplaceStringInString, so the replacement lands
    // wherever that helper finds the text, which may be outside the range.
    const QString piece = normalised.mid(from - 1, to - from + 1);
    return hReplaceStringInString(normalised, piece, replacement);
}

QString cNSStringHandling::hReplaceText(const QString&, const QString& fileName, const QString& caseMode,
                                        const QString& rangeFrom, const QString& rangeTo,
                                        const QString& rangeReplacement, const QString& findText,
                                        const QString& replaceWith) const
{
    // The extension gets the same case mode but none of the range or find rules; those touch the
    // base only.
    const QString extension = hChangeCaseFiles(pathExtension(fileName), caseMode);
    const QString original = nfc(deletingPathExtension(fileName));
    QString base = hChangeCaseFiles(original, caseMode);

    const int from = intValue(rangeFrom);
    const int to = intValue(rangeTo);
    // The range applies only when it ends before the last unit of the cased base: for "photo" (5
    // units) 1 to 4 applies, 1 to 5 does not.
    if (to >= 1 && to < base.size() && from >= 1 && from <= to)
        base = hTrimReplace(base, rangeFrom, rangeTo, rangeReplacement);
    // The find text is searched for after the range step, in the already changed base.
    if (!findText.isEmpty())
        base = hReplaceStringInString(base, findText, replaceWith);

    // A rule that would leave no base name gives no usable file name; keep the old one.
    if (base.isEmpty() && !original.isEmpty())
        return fileName;
    return withExtension(base, extension);
}

// Applies the strip steps in a fixed order to the composed name, or to the base alone when
// baseOnly is "1": a count from one side, the removal texts, a position range, the delimiter rule,
// the letter filter. Each step sees the result of the one before, so a range counts positions in
// already shortened text.
QString cNSStringHandling::strip(const QString& fileName, const QString& stripCount, const QString& stripSide,
                                 const QStringList& textsToRemove, const QString& rangeFrom,
                                 const QString& rangeTo, const QString& delimiter, const QString& delimiterMode,
                                 const QString& keepMode, const QString& baseOnly) const
{
    const bool onBase = baseOnly == kOn;
    const QString extension = pathExtension(fileName);
    // Without baseOnly the extension is part of the worked text and is never put back separately.
    const QString original = nfc(onBase ? deletingPathExtension(fileName) : fileName);
    QString w = original;

    const int count = intValue(stripCount);
    // Side "0" drops from the start, any other side from the end; the count must be below the
    // length, so this step never empties the text: "abcdef" with count 2 and side "0" gives
    // "cdef", count 6 changes nothing.
    if (isSet(stripCount) && count >= 1 && w.size() > count)
        w = stripSide == QLatin1String("0") ? w.mid(count) : w.left(w.size() - count);

    // Each text is removed at every occurrence, case-sensitively; empty texts are skipped.
    for (const QString& text : textsToRemove)
        if (!text.isEmpty())
            w.remove(text, Qt::CaseSensitive);

    const int from = intValue(rangeFrom);
    const int to = intValue(rangeTo);
    // The range must end before the last unit; its text is then removed everywhere it occurs:
    // "abcab" with 1 to 2 removes "ab" twice and leaves "c".
    if (isSet(rangeFrom) && isSet(rangeTo) && from >= 1 && from <= to && w.size() > to)
        w.remove(w.mid(from - 1, to - from + 1), Qt::CaseSensitive);

    // Mode "0" removes the first part, "1" the last part, "2" the first part with its delimiter,
    // any other mode the delimiter with the last part: "a-b-c" with "-" and mode "2" gives "b-c".
    // Removal hits every occurrence of that text.
    if (!delimiter.isEmpty() && w.contains(delimiter)) {
        const QStringList parts = w.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
        QString part;
        if (delimiterMode == QLatin1String("0"))
            part = parts.first();
        else if (delimiterMode == QLatin1String("1"))
            part = parts.last();
        else if (delimiterMode == QLatin1String("2"))
            part = parts.first() + delimiter;
        else
            part = delimiter + parts.last();
        // An empty part or one equal to the whole text is left alone: "-x" with mode "0" has an
        // empty first part, and "a-" with mode "2" would be the whole text.
        if (!part.isEmpty() && part != w)
            w.remove(part, Qt::CaseSensitive);
    }

    w = keepFiltered(w, keepMode);

    if (w.isEmpty() && !original.isEmpty())
        return fileName;
    return onBase ? withExtension(w, extension) : w;
}

// The single removal text becomes a one-item list; an empty one is then skipped by strip.
QString cNSStringHandling::hFileNameStripper(const QString&, const QString& fileName, const QString& stripCount,
                                             const QString& stripSide, const QString& textToRemove,
                                             const QString& rangeFrom, const QString& rangeTo,
                                             const QString& delimiter, const QString& delimiterMode,
                                             const QString& keepMode, const QString& baseOnly) const
{
    return strip(fileName, stripCount, stripSide, {textToRemove}, rangeFrom, rangeTo, delimiter, delimiterMode,
                 keepMode, baseOnly);
}

QString cNSStringHandling::hFileNameStripperV2(const QString&, const QString& fileName, const QString& stripCount,
                                               const QString& stripSide, const QString& textsToRemove,
                                               const QString& rangeFrom, const QString& rangeTo,
                                               const QString& delimiter, const QString& delimiterMode,
                                               const QString& keepMode, const QString& baseOnly,
                                               const QString& listSeparator) const
{
    // An empty list text gives no texts at all; empty entries from doubled separators ("a;;b"
    // gives "a", "", "b") are kept here and skipped by strip.
    const QStringList texts = textsToRemove.isEmpty()
        ? QStringList()
        : textsToRemove.split(listSeparatorFor(listSeparator), Qt::KeepEmptyParts, Qt::CaseSensitive);
    return strip(fileName, stripCount, stripSide, texts, rangeFrom, rangeTo, delimiter, delimiterMode, keepMode,
                 baseOnly);
}

// Reads from the attributes object set on this helper when there is one, otherwise from a local
// FileMetadataReader, under kKeyPrefix plus the name; only a value of string type counts, anything
// else gives empty text.
QString cNSStringHandling::attributeText(const QString& path, const QString& attributeName) const
{
    if (attributeName.isEmpty())
        return {};
    const FileMetadataReader reader;
    const FileMetadataAttributes& source = m_attributes ? *m_attributes : reader;
    const QVariant value = source.attribute(path, FileMetadataAttributes::kKeyPrefix + attributeName);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// The prefix gathers creation date plus text, then modification date plus text, then the attribute
// value plus text, each only when it is not empty; with none of them it is the text alone. With
// text "_", a creation date D and a value V, "a.jpg" becomes "D_V_a.jpg".
QString cNSStringHandling::hAddPrefix(const QString& path, const QString& fileName, const QString& text,
                                      const QString& attributeName, const QString& creationDate,
                                      const QString& modificationDate, const QString&) const
{
    QString prefix;
    cNSFileHandling files;
    if (creationDate == kOn) {
        const QString date = files.hGetCreationDateFile(path, QStringLiteral("0"));
        if (!date.isEmpty())
            prefix = date + text;
    }
    if (modificationDate == kOn) {
        const QString date = files.hGetModificationDateFile(path, QStringLiteral("0"));
        if (!date.isEmpty())
            prefix += date + text;
    }
    const QString value = attributeText(path, attributeName);
    if (!value.isEmpty())
        prefix += value + text;
    if (prefix.isEmpty())
        prefix = text;
    // The base is composed; the extension is taken as it stands.
    return withExtension(prefix + nfc(deletingPathExtension(fileName)), pathExtension(fileName));
}

// The mirror of hAddPrefix: the text goes before each date and before the attribute value.
QString cNSStringHandling::hAddPostfix(const QString& path, const QString& fileName, const QString& text,
                                       const QString& attributeName, const QString& creationDate,
                                       const QString& modificationDate, const QString& beforeExtension) const
{
    QString postfix;
    cNSFileHandling files;
    if (creationDate == kOn) {
        const QString date = files.hGetCreationDateFile(path, QStringLiteral("0"));
        if (!date.isEmpty())
            postfix = text + date;
    }
    if (modificationDate == kOn) {
        const QString date = files.hGetModificationDateFile(path, QStringLiteral("0"));
        if (!date.isEmpty())
            postfix += text + date;
    }
    const QString value = attributeText(path, attributeName);
    if (!value.isEmpty())
        postfix += text + value;
    if (postfix.isEmpty())
        postfix = text;
    // With beforeExtension "1" the postfix goes between base and extension; otherwise after the
    // whole name, so "a.jpg" with "_x" becomes "a.jpg_x".
    if (beforeExtension == kOn)
        return withExtension(nfc(deletingPathExtension(fileName)) + postfix, pathExtension(fileName));
    return nfc(fileName) + postfix;
}

QString cNSStringHandling::hNumbering(const QString&, const QString& fileName, int start, const QString& textBefore,
                                      const QString& textAfter, int digits, const QString& position,
                                      const QString&) const
{
    // The counter is shared by every call: each call stores its value plus one and numbers this
    // name start plus the value it read, so consecutive names get consecutive numbers.
    cKeepNumber& keeper = cKeepNumber::sharedNumber();
    const qint64 running = intValue(keeper.myNumberString().value_or(QString()));
    keeper.setMyNumberString(QString::number(running + 1));

    QString number = QString::number(qint64(start) + running);
    // Zero padding up to the requested width, capped at kMaximumDigits: width 3 turns 7 into
    // "007"; a number longer than the width stays whole.
    const int width = std::min(digits, kMaximumDigits);
    if (width > number.size())
        number.prepend(QString(width - number.size(), QLatin1Char('0')));
    const QString piece = textBefore + number + textAfter;

    // Position "0" puts the piece after the base and before the extension; any other position puts
    // it before the whole name. The name here is not composed first.
    if (position == QLatin1String("0"))
        return withExtension(deletingPathExtension(fileName) + piece, pathExtension(fileName));
    return piece + fileName;
}
