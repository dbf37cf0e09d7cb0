#include "services/HexColorField.h"

#include "platform/ui/ColorWell.h"
#include "platform/ui/Controls.h"
#include "services/cNSColorHandling.h"

#include <QLineEdit>
#include <QPointer>
#include <QVariant>

using korv::platform::ColorWell;

namespace korv::services {
namespace {

// The field's property that holds its swatch; a guarded pointer, so a swatch deleted first
// reads as none.
constexpr const char* kSwatch = "hexSwatch";

}  // namespace

std::optional<QColor> typedHexColor(const QString& text)
{
    QString number = text.trimmed();
    if (number.startsWith(QLatin1Char('#')))
        number.remove(0, 1);
    const QString digits = number.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? number.mid(2) : number;
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits)
        if (!QStringLiteral("0123456789abcdefABCDEF").contains(c))
            return std::nullopt;
    return cNSColorHandling().colorFromHexToRGB(number);
}

void pairWithSwatch(QLineEdit* field, ColorWell* swatch)
{
    field->setProperty(kSwatch, QVariant::fromValue(QPointer<ColorWell>(swatch)));
}

ColorWell* swatchOf(const QObject* control)
{
    return control ? control->property(kSwatch).value<QPointer<ColorWell>>().data() : nullptr;
}

QString keptColorText(const QObject* control)
{
    const QString text = platform::stringValue(control);
    const ColorWell* swatch = swatchOf(control);
    if (!swatch || text.isEmpty())
        return text;
    const std::optional<QColor> typed = typedHexColor(text);
    return cNSColorHandling().hGetHexFromRGB(typed ? *typed : swatch->color());
}

}  // namespace korv::services
