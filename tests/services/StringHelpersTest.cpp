/*
 * Checks the cNSStringHandling helpers against table-driven cases: splitting, replacing, prefix
 * and suffix tests, strict single-line Base64, in-place insertion, character filtering, trimming,
 * UTF-8 conversion, leading-integer parsing and path extensions. One shared const instance serves
 * the member helpers. intValue, pathExtension and deletingPathExtension are called statically.
 */
#include "services/cNSStringHandling.h"

#include <gtest/gtest.h>

#include <climits>

namespace {
// Because this instance is const, every member helper used below must be callable on a const
// object.
const cNSStringHandling strings;
}

TEST(StringHelpers, SplitKeepsEmptyPieces)
{
    // Adjacent, leading and trailing separators each yield an empty piece. An empty input gives
    // one empty piece, and an empty separator returns the whole text unsplit.
    EXPECT_EQ(strings.hSplitString("a|b||c", "|"), QStringList({"a", "b", "", "c"}));
    EXPECT_EQ(strings.hSplitString("", "|"), QStringList({""}));
    EXPECT_EQ(strings.hSplitString("|a|", "|"), QStringList({"", "a", ""}));
    EXPECT_EQ(strings.hSplitString("abc", "|"), QStringList({"abc"}));
    EXPECT_EQ(strings.hSplitString("a<>b", "<>"), QStringList({"a", "b"}));
    EXPECT_EQ(strings.hSplitString("abc", ""), QStringList({"abc"}));
}

TEST(StringHelpers, ReplaceAndConcat)
{
    EXPECT_EQ(strings.hReplaceStringInString("a-b-c", "-", "+"), "a+b+c");
    // Matches are replaced left to right without overlap: "aaaa" becomes "bb", not "bbb". Matching
    // is case-sensitive, and an empty search string changes nothing.
    EXPECT_EQ(strings.hReplaceStringInString("aaaa", "aa", "b"), "bb");
    EXPECT_EQ(strings.hReplaceStringInString("Aa", "a", "x"), "Ax");
    EXPECT_EQ(strings.hReplaceStringInString("abc", "", "x"), "abc");
    EXPECT_EQ(strings.hConcatString("/a/", "b", ".jpg"), "/a/b.jpg");
}

TEST(StringHelpers, Predicates)
{
    struct Case {
        const char* op;
        QString text;
        QString piece;
        const char* answer;
    };
    // Answers are the strings "YES" and "NO". Contains ignores case ("jpg" is found in "IMG.JPG"),
    // while begins and ends compare case-sensitively. An empty piece gives NO for contains and
    // begins but YES for ends, and a piece longer than the text gives NO.
    const Case cases[] = {
        {"contains", "IMG.JPG", "jpg", "YES"},
        {"contains", "IMG.JPG", "", "NO"},
        {"contains", "IMG.JPG", "png", "NO"},
        {"begins", "IMG.JPG", "img", "NO"},
        {"begins", "IMG.JPG", "IMG", "YES"},
        {"begins", "IMG.JPG", "", "NO"},
        {"ends", "IMG.JPG", ".JPG", "YES"},
        {"ends", "IMG.JPG", ".jpg", "NO"},
        {"ends", "IMG.JPG", "", "YES"},
        {"ends", "JPG", "LONGER.JPG", "NO"},
    };
    for (const Case& c : cases) {
        const QString op = c.op;
        const QString answer = op == "contains" ? strings.hStringContainsString(c.text, c.piece)
                             : op == "begins"   ? strings.hStringBeginsWith(c.text, c.piece)
                                                : strings.hStringEndWith(c.text, c.piece);
        // On failure, the operation, text and piece are printed so the failing row can be
        // identified.
        EXPECT_EQ(answer, c.answer) << c.op << " " << c.text.toStdString() << " / " << c.piece.toStdString();
    }
}

TEST(StringHelpers, Base64IsOneLineAndDecodesStrictly)
{
    // An empty input maps to an empty result in both directions. Decoding "" gives an engaged
    // optional holding an empty array, not nullopt.
    EXPECT_EQ(strings.hConvertNSdToNSstr(QByteArray()), "");
    EXPECT_EQ(strings.hConvertNSstrToNSd(""), QByteArray());
    EXPECT_TRUE(strings.hConvertNSstrToNSd("").has_value());

    QByteArray data;
    for (int i = 0; i < 300; ++i)
        data.append(char(i * 37));
    const QString text = strings.hConvertNSdToNSstr(data);
    EXPECT_FALSE(text.contains('\n'));
    EXPECT_FALSE(text.contains('\r'));
    // 300 bytes form 100 three-byte groups, giving exactly 400 characters with no padding and no
    // line breaks.
    EXPECT_EQ(text.size(), 400);
    EXPECT_EQ(strings.hConvertNSstrToNSd(text), data);

    QString wrapped;
    // Rebuilds the same text in 76-character lines so that the table below can check that
    // line-broken input is refused.
    for (qsizetype i = 0; i < text.size(); i += 76)
        wrapped += text.mid(i, 76) + "\n";
    wrapped.chop(1);

    struct Case {
        QString text;
        std::optional<QByteArray> bytes;
    };
    // The decoder accepts only unbroken standard-alphabet text with correct padding. Whitespace, a
    // missing or short '=', padding mid-string, '-' and non-ASCII characters all give nullopt.
    const Case cases[] = {
        {"Zm9v", QByteArray("foo")},
        {"Zm9vYg==", QByteArray("foob")},
        {"Zm9vYmE=", QByteArray("fooba")},
        {"+/+/", QByteArray("\xfb\xff\xbf")},
        {"Zm9v\nYmFy", std::nullopt},
        {"Zm9v*", std::nullopt},
        {"Zm9v****", std::nullopt},
        {" Zm9v", std::nullopt},
        {"Zm9vYg", std::nullopt},
        {"Zm9vYg=", std::nullopt},
        {"Zm9=Yg==", std::nullopt},
        {"Zg===", std::nullopt},
        {"====", std::nullopt},
        {"Zm9-", std::nullopt},
        {QString::fromUtf8("Zm9é"), std::nullopt},
        {wrapped, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strings.hConvertNSstrToNSd(c.text), c.bytes) << c.text.toStdString();
}

TEST(StringHelpers, UncalledHelpers)
{
    QString target = "abef";
    // The insertion changes target itself as well as returning it. An index of 7 or -1 leaves it
    // unchanged, and an index equal to the length, 6, appends.
    EXPECT_EQ(strings.hInsertStringInString(target, "cd", 2), "abcdef");
    EXPECT_EQ(target, "abcdef");
    EXPECT_EQ(strings.hInsertStringInString(target, "x", 7), "abcdef");
    EXPECT_EQ(strings.hInsertStringInString(target, "x", -1), "abcdef");
    EXPECT_EQ(strings.hInsertStringInString(target, "!", 6), "abcdef!");

    const QString mixed = QString::fromUtf8("a1 b2!é\u0301٣😀");
    // "NA" keeps letters, digits (including the Arabic-Indic digit) and the combining accent. "OL"
    // keeps only the letters and the accent, and an unrecognised mode returns the input unchanged.
    EXPECT_EQ(strings.hRemoveNonLetters(mixed, "NA"), QString::fromUtf8("a1b2é\u0301٣"));
    EXPECT_EQ(strings.hRemoveNonLetters(mixed, "OL"), QString::fromUtf8("abé\u0301"));
    EXPECT_EQ(strings.hRemoveNonLetters(mixed, "xx"), mixed);

    // Removing exactly the length empties the string. A count larger than the length, a negative
    // count or an unknown side leaves the text untouched.
    EXPECT_EQ(strings.hStripString("abcdef", "fRight", 2), "abcd");
    EXPECT_EQ(strings.hStripString("abcdef", "fLeft", 2), "cdef");
    EXPECT_EQ(strings.hStripString("abcdef", "fLeft", 6), "");
    EXPECT_EQ(strings.hStripString("abcdef", "fLeft", 7), "abcdef");
    EXPECT_EQ(strings.hStripString("abcdef", "fRight", -1), "abcdef");
    EXPECT_EQ(strings.hStripString("abcdef", "middle", 2), "abcdef");

    // Invalid UTF-8 decodes to nullopt, and encoding "é" to data also gives nullopt.
    EXPECT_EQ(strings.hNSDataToNSString(QByteArray("caf\xc3\xa9")), QString::fromUtf8("café"));
    EXPECT_EQ(strings.hNSDataToNSString(QByteArray("caf\xff")), std::nullopt);
    EXPECT_EQ(strings.hNSStringToNSData("abc"), QByteArray("abc"));
    EXPECT_EQ(strings.hNSStringToNSData(QString::fromUtf8("é")), std::nullopt);
    // Only spaces are removed; the tab and newline stay.
    EXPECT_EQ(strings.hRemoveWhiteSpace("a b\tc\n d"), "ab\tc\nd");
    // Only a non-empty result is checked; the format itself is not.
    EXPECT_FALSE(strings.hNSDateToNSString(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))).isEmpty());
}

TEST(StringHelpers, IntValueReadsTheLeadingNumber)
{
    // Leading spaces and one sign are skipped, and parsing stops at the first non-digit. A space
    // after the sign yields 0, and overflow clamps to INT_MAX or INT_MIN.
    const std::pair<QString, int> cases[] = {
        {"12", 12},     {"  12abc", 12},          {"-7", -7},        {"+5", 5},   {"abc", 0},
        {"", 0},        {"1.9", 1},               {"- 3", 0},        {"007", 7},
        {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(cNSStringHandling::intValue(text), value) << text.toStdString();
}

TEST(StringHelpers, PathExtensionRule)
{
    struct Case {
        QString name;
        QString extension;
        QString base;
    };
    // The extension follows the last dot. A dot in the first position does not start an extension,
    // and a trailing dot gives an empty extension while the base keeps the dot.
    const Case cases[] = {
        {"a.jpg", "jpg", "a"},
        {"archive.tar.gz", "gz", "archive.tar"},
        {".hidden", "", ".hidden"},
        {".hidden.jpg", "jpg", ".hidden"},
        {"README", "", "README"},
        {"a.", "", "a."},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cNSStringHandling::pathExtension(c.name), c.extension) << c.name.toStdString();
        EXPECT_EQ(cNSStringHandling::deletingPathExtension(c.name), c.base) << c.name.toStdString();
    }
}
