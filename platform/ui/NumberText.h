#pragma once

#include <QString>

namespace korv::platform {

// Numbers read from the start of a text the way a control's text is read as a number:
// leading white space is skipped, then an optional sign and as many digits as follow; the rest
// is ignored, and a text with no number there reads as 0 ("  12abc" is 12, "3.9" is 3 as an
// integer, "abc" is 0). Integers saturate at the limits of their type.
int intValueOfText(const QString& text);
qint64 integerValueOfText(const QString& text);
// Decimal point, fraction and exponent are taken as well ("2.5x" is 2.5, "1e3" is 1000);
// the decimal separator is always ".", whatever the locale.
double doubleValueOfText(const QString& text);
float floatValueOfText(const QString& text);
// True when the text, after white space, an optional sign and leading zeros, begins with
// "Y", "y", "T", "t" or a digit 1 to 9.
bool boolValueOfText(const QString& text);

}  // namespace korv::platform
