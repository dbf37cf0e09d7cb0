#include "gallery/GallerySettings.h"

#include "gallery/CssNumbers.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace korv::gallery {
namespace {

constexpr int kMostColumns = 20;

}  // namespace

QString fontWeight(const QString& title)
{
    static const std::array<std::pair<const char*, const char*>, 4> kWeights{
        {{"Light", "300"}, {"Regular", "400"}, {"Medium", "500"}, {"Bold", "700"}}};
    for (const auto& [name, weight] : kWeights)
        if (title == QLatin1String(name))
            return QLatin1String(weight);
    return QStringLiteral("900");
}

QString textAlignment(int segment)
{
    switch (segment) {
    case 0:
        return QStringLiteral("left");
    case 1:
        return QStringLiteral("center");
    default:
        return QStringLiteral("right");
    }
}

QStringList columnWidths(int columns)
{
    const int c = std::min(columns, kMostColumns);
    float width = float(100 / c);
    QStringList widths{sixDecimals(width)};
    for (const float factor : {1.25f, 1.5f, 1.75f, 2.0f}) {
        width *= factor;
        widths << sixDecimals(width);
    }
    widths << QStringLiteral("100");
    return widths;
}

QString backdropOpacity(double sliderValue)
{
    return sevenDigits(float(std::clamp(sliderValue, 0.0, 100.0) / 100.0));
}

bool isHexColorText(const QString& text, bool emptyAllowed)
{
    static const QRegularExpression hex(QStringLiteral("\\A[0-9A-Fa-f]+\\z"));
    return text.isEmpty() ? emptyAllowed : hex.match(text).hasMatch();
}

bool isDigitsOrBlanks(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("\\A[0-9 ]*\\z"));
    return digits.match(text).hasMatch();
}

bool isNumberText(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("\\A *[0-9]+(\\.[0-9]+)? *\\z"));
    return number.match(text).hasMatch();
}

}  // namespace korv::gallery
