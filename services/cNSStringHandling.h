#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class FileMetadataAttributes;

// File-name rules of the renaming function and small text helpers. Texts are counted in
// UTF-16 code units; the rename rules work on names in Unicode canonical composition (NFC),
// so names read from the file system in decomposed form count as typed. Stateless apart from
// the shared running number of the numbering rule (cKeepNumber).
class cNSStringHandling {
public:
    // Rules that read file metadata use the given source; without one they read the file.
    explicit cNSStringHandling(const FileMetadataAttributes* attributes = nullptr);

    // ---- Rename rules -----------------------------------------------------------------------

    // Case mode "1" lower, "2" upper, "3" capitalised (first letter of every word, words
    // separated by white space); anything else leaves the text as it is.
    QString hChangeCaseFiles(const QString& text, const QString& caseMode) const;
    // The normalised text with every occurrence of its characters from..to (1-based,
    // inclusive) replaced.
    QString hTrimReplace(const QString& text, const QString& rangeFrom, const QString& rangeTo,
                         const QString& replacement) const;
    QString hReplaceText(const QString& path, const QString& fileName, const QString& caseMode,
                         const QString& rangeFrom, const QString& rangeTo, const QString& rangeReplacement,
                         const QString& findText, const QString& replaceWith) const;
    QString hFileNameStripper(const QString& path, const QString& fileName, const QString& stripCount,
                              const QString& stripSide, const QString& textToRemove, const QString& rangeFrom,
                              const QString& rangeTo, const QString& delimiter, const QString& delimiterMode,
                              const QString& keepMode, const QString& baseOnly) const;
    // As above, with the text to remove a list split at the separator ("0" ";", "1" ",", else "~").
    QString hFileNameStripperV2(const QString& path, const QString& fileName, const QString& stripCount,
                                const QString& stripSide, const QString& textsToRemove, const QString& rangeFrom,
                                const QString& rangeTo, const QString& delimiter, const QString& delimiterMode,
                                const QString& keepMode, const QString& baseOnly,
                                const QString& listSeparator) const;
    QString hAddPrefix(const QString& path, const QString& fileName, const QString& text,
                       const QString& attributeName, const QString& creationDate,
                       const QString& modificationDate, const QString& unused) const;
    QString hAddPostfix(const QString& path, const QString& fileName, const QString& text,
                        const QString& attributeName, const QString& creationDate,
                        const QString& modificationDate, const QString& beforeExtension) const;
    // The widest number a name takes: a file name holds 255 bytes, and a wider number would
    // only cost memory and time.
    static constexpr int kMaximumDigits = 9;
    // Advances the shared running number by one on every call. The number is padded with zeros
    // to digits places, at most kMaximumDigits.
    QString hNumbering(const QString& path, const QString& fileName, int start, const QString& textBefore,
                       const QString& textAfter, int digits, const QString& position,
                       const QString& beforeExtension) const;

    // ---- Text helpers -------------------------------------------------------------------------

    QStringList hSplitString(const QString& text, const QString& separator) const;
    QString hReplaceStringInString(const QString& text, const QString& find, const QString& replacement) const;
    QString hConcatString(const QString& first, const QString& second, const QString& third) const;
    // "YES" or "NO".
    QString hStringContainsString(const QString& text, const QString& piece) const;
    QString hStringBeginsWith(const QString& text, const QString& prefix) const;
    QString hStringEndWith(const QString& text, const QString& suffix) const;

    // Standard Base64 on one line, no line breaks.
    QString hConvertNSdToNSstr(const QByteArray& data) const;
    // Strict Base64: nothing for any character outside the alphabet (a line break included)
    // or bad padding; the empty text gives empty data.
    std::optional<QByteArray> hConvertNSstrToNSd(const QString& text) const;

    QString hInsertStringInString(QString& target, const QString& text, int index) const;
    // Mode "NA" keeps letters and digits, "OL" letters only; any other mode keeps everything.
    QString hRemoveNonLetters(const QString& text, const QString& mode) const;
    // Side "fRight" drops the last count characters, "fLeft" the first.
    QString hStripString(const QString& text, const QString& side, int count) const;
    QString hNSDateToNSString(const QDateTime& date) const;
    std::optional<QString> hNSDataToNSString(const QByteArray& data) const;
    std::optional<QByteArray> hNSStringToNSData(const QString& text) const;
    QString hRemoveWhiteSpace(const QString& text) const;

    // ---- Name parts and number texts ----------------------------------------------------------

    // The text after the last "." of a name; empty when there is none, when the only "." is
    // the first character, or when the name ends with ".".
    static QString pathExtension(const QString& name);
    // The name without "." and extension (the whole name when it has no extension).
    static QString deletingPathExtension(const QString& name);
    // The integer at the start of a text: leading white space skipped, an optional sign, then
    // digits; 0 when there is no number; clamped to the int range.
    static int intValue(const QString& text);

private:
    QString strip(const QString& fileName, const QString& stripCount, const QString& stripSide,
                  const QStringList& textsToRemove, const QString& rangeFrom, const QString& rangeTo,
                  const QString& delimiter, const QString& delimiterMode, const QString& keepMode,
                  const QString& baseOnly) const;
    QString attributeText(const QString& path, const QString& attributeName) const;

    const FileMetadataAttributes* m_attributes;
};
