#include "gallery/GallerySettings.h"

#include "gallery/CssNumbers.h"
#include "platform/log/Log.h"
#include "platform/paths/SafeName.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace korv::gallery {
namespace {

constexpr int kMostColumns = 20;

const QString kDefaultPageName = QStringLiteral("myIndex");

}  // namespace

QString pageNameOf(const QString& field, QString* notice)
{
    // Logged, and said in the run's answer.
    const auto refuse = [notice](const QString& sentence) {
        korv::platform::Log::line(QStringLiteral("Gallery: ") + sentence);
        if (notice)
            *notice = sentence;
        return kDefaultPageName;
    };
    if (field.isEmpty() || field == QLatin1String(" "))
        return kDefaultPageName;
    const std::optional<QString> safe = korv::platform::SafeName::sanitize(field);
    // A page name is one line that a person can read and a file that a folder shows.
    const auto seen = [](QChar c) {
        return c.isPrint() && c.category() != QChar::Separator_Line && c.category() != QChar::Separator_Paragraph;
    };
    const bool readable = safe && !safe->startsWith(QLatin1Char('.')) && std::all_of(safe->cbegin(), safe->cend(), seen);
    if (!readable) {
        QString shown;
        for (const QChar c : field)
            shown += seen(c) ? QString(c) : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        return refuse(QStringLiteral("The page name \"%1\" is not one line of printable characters without a "
                                     "leading dot; the pages are named \"%2\".")
                          .arg(shown, kDefaultPageName));
    }
    // Page 1 named "index" would be replaced by the index page that leads to it.
    if (safe->compare(QLatin1String("index"), Qt::CaseInsensitive) == 0)
        return refuse(QStringLiteral("The page name \"%1\" is the index page's own; the pages are named \"%2\".")
                          .arg(*safe, kDefaultPageName));
    return *safe;
}

std::optional<int> ratioHeight(int index, int width)
{
    // The divisor and the factor of each preset's height; the division comes first.
    static const std::array<std::pair<int, int>, 8> kRatios{
        {{1, 1}, {3, 2}, {2, 3}, {3, 1}, {4, 3}, {3, 4}, {12, 9}, {16, 9}}};
    if (index < 1 || index > int(kRatios.size()))
        return std::nullopt;
    const auto [divisor, factor] = kRatios[size_t(index - 1)];
    // A 32-bit height, wrapped as the field's integer value would be.
    return int(qint64(width / divisor) * factor);
}

int pageCount(int photos, int columns, int rows)
{
    const qint64 perPage = qint64(std::max(columns, 1)) * std::max(rows, 1);
    return photos <= 0 ? 0 : int((photos + perPage - 1) / perPage);
}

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
    // A cell wider than its row would push the page sideways: the widths stop at the row's.
    for (const float factor : {1.25f, 1.5f, 1.75f, 2.0f}) {
        width = std::min(width * factor, 100.0f);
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
