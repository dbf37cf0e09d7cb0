#pragma once

#include <QString>

// Numbers as the stylesheets write them. Always with a decimal point: a locale that writes a
// decimal comma would break every rgba() and percentage of the file.
namespace korv::gallery {

// Six decimals ("%f"): 127.5 gives "127.500000".
QString sixDecimals(double value);
// The shortest form with at most seven significant digits ("%.7g"): 0.75 gives "0.75", 1
// gives "1", 0.7 (not exact in single precision) gives "0.7".
QString sevenDigits(float value);

}  // namespace korv::gallery
