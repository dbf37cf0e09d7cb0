/*
 * Reads a number from the start of a text by hand instead of through QString's conversions.
 * Integers are built digit by digit and saturate at their type's limits. Doubles copy the
 * characters they accept (digits, a point, an exponent) into a plain string and parse it with
 * std::from_chars, so the locale never enters. The sign is read separately and applied at the end.
 */
#include "platform/ui/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace korv::platform {
namespace {

// Only ASCII digits; QChar::isDigit would also accept digits of other scripts.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

qsizetype skipSpace(const QString& text, qsizetype i)
{
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return i;
}

template <class Integer>
Integer leadingInteger(const QString& text)
{
    qsizetype i = skipSpace(text, 0);
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Accumulate towards the sign so that the most negative value is reachable.
    constexpr Integer max = std::numeric_limits<Integer>::max();
    constexpr Integer min = std::numeric_limits<Integer>::min();
    Integer value = 0;
    bool saturated = false;
    // Once saturated, the remaining digits are still consumed but no longer change the value.
    for (; i < text.size() && isDigit(text.at(i)); ++i) {
        if (saturated)
            continue;
        const Integer digit = static_cast<Integer>(text.at(i).unicode() - u'0');
        if (negative) {
            // Exact overflow test for value * 10 - digit >= min, with division rounding towards
            // zero. For int and digit 8: (min + 8) / 10 is -214748364, so -214748364 goes on to
            // -2147483648; for digit 9 the bound is -214748363 and the value saturates.
            if (value < (min + digit) / 10) {
                value = min;
                saturated = true;
            } else {
                value = value * 10 - digit;
            }
        } else if (value > (max - digit) / 10) {
            value = max;
            saturated = true;
        } else {
            value = value * 10 + digit;
        }
    }
    return value;
}

}  // namespace

int intValueOfText(const QString& text) { return leadingInteger<int>(text); }

qint64 integerValueOfText(const QString& text) { return leadingInteger<qint64>(text); }

double doubleValueOfText(const QString& text)
{
    qsizetype i = skipSpace(text, 0);
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // number never holds a sign, since from_chars gets the magnitude only. A text such as "-abc"
    // returns +0.0 below, while "-0" gives -0.0.
    std::string number;
    int mantissaDigits = 0;
    for (; i < text.size() && isDigit(text.at(i)); ++i, ++mantissaDigits)
        number += static_cast<char>(text.at(i).unicode());
    // A fraction alone counts as a mantissa: ".5" reads as 0.5, but "." alone has no digits and
    // reads as 0.
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        number += '.';
        for (++i; i < text.size() && isDigit(text.at(i)); ++i, ++mantissaDigits)
            number += static_cast<char>(text.at(i).unicode());
    }
    if (mantissaDigits == 0)
        return 0.0;
    bool negativeExponent = false;
    // The exponent is appended only when a digit follows the "e" and its optional sign; "2e" and
    // "2e+" read as 2, their tail being ignored like any other text.
    if (i < text.size() && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text.at(j) == QLatin1Char('-') || text.at(j) == QLatin1Char('+'))) {
            negativeExponent = text.at(j) == QLatin1Char('-');
            exponent += static_cast<char>(text.at(j).unicode());
            ++j;
        }
        if (j < text.size() && isDigit(text.at(j))) {
            for (; j < text.size() && isDigit(text.at(j)); ++j)
                exponent += static_cast<char>(text.at(j).unicode());
            number += exponent;
        } else {
            // A dangling "e-" must not make an overflowing mantissa read as 0 instead of infinity
            // below.
            negativeExponent = false;
        }
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Out of range covers both directions, and from_chars leaves value as it was; the exponent's
    // sign picks the result, so "1e-400" gives 0 and "1e400" gives infinity, and the leading sign
    // is applied after.
    if (error == std::errc::result_out_of_range)
        value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
    else if (error != std::errc() || end != number.data() + number.size())
        value = 0.0;
    return negative ? -value : value;
}

// Parsed as a double, then narrowed to float.
float floatValueOfText(const QString& text) { return static_cast<float>(doubleValueOfText(text)); }

bool boolValueOfText(const QString& text)
{
    qsizetype i = skipSpace(text, 0);
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    // Leading zeros are skipped, so "007" is true while "000" and "0.5" are false.
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t')
        || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

}  // namespace korv::platform
