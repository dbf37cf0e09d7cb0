/*
 * Checks the text-to-number readers against a table of inputs. Each reader skips leading
 * whitespace, reads the leading number and ignores what follows, giving zero when no number starts
 * the text. The int reader clamps to the int range and stops at a point or an exponent, the 64-bit
 * reader clamps to its own range, and the double reader takes fractions and exponents.
 */
#include "platform/ui/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace korv::platform;

namespace {

// One input, with the value each of the int, 64-bit and double readers is expected to give for it.
struct NumberCase {
    const char16_t* text;
    int intValue;
    qint64 integerValue;
    double doubleValue;
};

constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();
constexpr qint64 longMax = std::numeric_limits<qint64>::max();
constexpr qint64 longMin = std::numeric_limits<qint64>::min();

// Rows worth noting: a sign followed by a space reads as 0, a dangling exponent such as 1e or 1e+
// is ignored, a comma ends the number, hex text and a non-ASCII character read as 0, and 1e-400
// underflows to 0.0 for the double while the int readers stop at 1.
const NumberCase numberCases[] = {
    {u"  12abc", 12, 12, 12.0},
    {u"abc", 0, 0, 0.0},
    {u"", 0, 0, 0.0},
    {u"3.9", 3, 3, 3.9},
    {u"2.5x", 2, 2, 2.5},
    {u"-7 px", -7, -7, -7.0},
    {u"+5", 5, 5, 5.0},
    {u"\t\n 42", 42, 42, 42.0},
    {u"- 4", 0, 0, 0.0},
    {u".5", 0, 0, 0.5},
    {u"-.5", 0, 0, -0.5},
    {u"7.", 7, 7, 7.0},
    {u".", 0, 0, 0.0},
    {u"1e3", 1, 1, 1000.0},
    {u"2.5E-1", 2, 2, 0.25},
    {u"1e", 1, 1, 1.0},
    {u"1e+", 1, 1, 1.0},
    {u"1,5", 1, 1, 1.0},
    {u"0x1A", 0, 0, 0.0},
    {u"\u0663", 0, 0, 0.0},
    {u"99999999999", intMax, 99999999999LL, 99999999999.0},
    {u"-99999999999", intMin, -99999999999LL, -99999999999.0},
    {u"2147483647", intMax, 2147483647LL, 2147483647.0},
    {u"-2147483648", intMin, -2147483648LL, -2147483648.0},
    {u"99999999999999999999", intMax, longMax, 1e20},
    {u"-9223372036854775808", intMin, longMin, -9223372036854775808.0},
    {u"1e-400", 1, 1, 0.0},
};

}  // namespace

TEST(NumberText, LeadingNumbersAsTheDesktopReadsThem)
{
    for (const NumberCase& c : numberCases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(intValueOfText(text), c.intValue);
        EXPECT_EQ(integerValueOfText(text), c.integerValue);
        EXPECT_DOUBLE_EQ(doubleValueOfText(text), c.doubleValue);
        EXPECT_FLOAT_EQ(floatValueOfText(text), static_cast<float>(c.doubleValue));
    }
}

TEST(NumberText, OverflowingDoublesBecomeInfinite)
{
    EXPECT_EQ(doubleValueOfText(QStringLiteral("1e400")), std::numeric_limits<double>::infinity());
    EXPECT_EQ(doubleValueOfText(QStringLiteral("-1e400")), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(floatValueOfText(QStringLiteral("1e39")), std::numeric_limits<float>::infinity());
}

TEST(NumberText, BoolValue)
{
    const struct {
        const char* text;
        bool value;
    } cases[] = {
        {"YES", true}, {"yes", true}, {"true", true}, {"T", true},  {"1", true},   {"  -0007", true},
        {"NO", false}, {"no", false}, {"false", false}, {"0", false}, {"000", false}, {"", false},
        {"abc", false}, {"  +9", true},
    };
    // In this table, words starting with y or t in either case, and nonzero numbers, read as true,
    // so -0007 and +9 count; zeros, empty text and other words read as false.
    for (const auto& c : cases)
        EXPECT_EQ(boolValueOfText(QString::fromLatin1(c.text)), c.value) << c.text;
}
