/*
 * Converts a length into pixels using the resolution read from the picture file's "DPIWidth"
 * property. Both the result and the resolution used are kept in the members as well as returned,
 * so a caller can read them after the call.
 */
#include "engine/cMConversion.h"

#include "engine/PixelArithmetic.h"
#include "platform/imageio/ImageSource.h"

#include <cmath>

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kMillimetresPerPica = 4.2175176;
constexpr double kMillimetresPerPoint = 0.3527777777778;

}  // namespace

float cMConversion::getPictureDPI(const QString& picturePath)
{
    const korv::platform::ImageSource source(picturePath);
    if (!source.isValid())
        return 72.0f;
    const double dpi = source.properties().value(QStringLiteral("DPIWidth")).toDouble();
    // Rounded up, so 299.4 gives 300; a missing, zero or negative property gives 72.
    return dpi > 0 ? std::ceil(float(dpi)) : 72.0f;
}

float cMConversion::convertXtoPixel(const QString& picturePath, const QString& targetUnit, const QString& sourceUnit,
                                    float value)
{
    // A target other than "pixel" zeroes myNewValue but leaves myDPIvalue as it was.
    if (targetUnit != QLatin1String("pixel")) {
        myNewValue = 0;
        return 0.0f;
    }
    double millimetresPerUnit = 0;
    if (sourceUnit == QLatin1String("mm"))
        millimetresPerUnit = 1;
    else if (sourceUnit == QLatin1String("cm"))
        millimetresPerUnit = 10;
    else if (sourceUnit == QLatin1String("inch"))
        millimetresPerUnit = kMillimetresPerInch;
    else if (sourceUnit == QLatin1String("pica"))
        millimetresPerUnit = kMillimetresPerPica;
    else if (sourceUnit == QLatin1String("punt"))
        millimetresPerUnit = kMillimetresPerPoint;

    // Pixels and unknown units never open the file.
    if (millimetresPerUnit == 0) {
        // Pixels, or a unit we do not know: the value as a whole number of pixels.
        myNewValue = truncateToInt(value);
    } else {
        myDPIvalue = getPictureDPI(picturePath);
        // 10 mm at 300 dpi: 10 × 1 × 300 / 25.4 = 118.11, rounded to 118.
        myNewValue = truncateToInt(std::round(double(value) * millimetresPerUnit * myDPIvalue / kMillimetresPerInch));
    }
    return float(myNewValue);
}
