#include "services/HexColorField.h"

#include "platform/ui/ColorWell.h"
#include "platform/ui/Controls.h"
#include "services/cNSColorHandling.h"

#include <QAction>
#include <QLineEdit>
#include <QStyle>
#include <QPointer>
#include <QVariant>

using korv::platform::ColorWell;

namespace korv::services {
namespace {

// The field's property that holds its swatch; a guarded pointer, so a swatch deleted first
// reads as none.
constexpr const char* kSwatch = "hexSwatch";
// The mark beside a field whose text is no hexadecimal colour.
constexpr const char* kRefusedMark = "unreadColour";
// The field's property that holds the colour it keeps: the one its last text taken names.
constexpr const char* kKeptColour = "keptColour";

// The colour the field stands for while it refuses its text; invalid for a control that is no
// paired field.
QColor keptColour(const QObject* field)
{
    const QVariant own = field->property(kKeptColour);
    if (own.isValid())
        return own.value<QColor>();
    const ColorWell* swatch = swatchOf(field);
    return swatch ? swatch->color() : QColor();
}

bool isMarked(const QObject* control)
{
    const auto* mark = control ? control->findChild<QAction*>(QLatin1String(kRefusedMark), Qt::FindDirectChildrenOnly)
                               : nullptr;
    return mark && mark->isVisible();
}

QString hexText(const QColor& color) { return cNSColorHandling().hGetHexFromRGB(color); }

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

void pairWithSwatch(QLineEdit* field, ColorWell* swatch, KeptColour kept)
{
    field->setProperty(kSwatch, QVariant::fromValue(QPointer<ColorWell>(swatch)));
    if (kept == KeptColour::OfSwatch)
        return;
    field->setProperty(kKeptColour, typedHexColor(field->text()).value_or(swatch->color()));
    // A text set from code (a preset, a design, the well's colour) is taken as it comes; one being
    // typed only once it is entered.
    QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString& text) {
        if (field->isModified())
            return;
        if (const std::optional<QColor> color = typedHexColor(text))
            field->setProperty(kKeptColour, *color);
    });
}

void acceptTypedColor(QLineEdit* field, const QColor& color)
{
    if (field->property(kKeptColour).isValid())
        field->setProperty(kKeptColour, color);
}

std::optional<QString> colorDigits(const QString& text)
{
    const std::optional<QColor> color = typedHexColor(text);
    return color ? std::optional<QString>(hexText(*color)) : std::nullopt;
}

ColorWell* swatchOf(const QObject* control)
{
    return control ? control->property(kSwatch).value<QPointer<ColorWell>>().data() : nullptr;
}

void markRefused(QLineEdit* field, const std::optional<QColor>& kept)
{
    if (kept && field->property(kKeptColour).isValid())
        field->setProperty(kKeptColour, *kept);
    delete field->findChild<QAction*>(QLatin1String(kRefusedMark), Qt::FindDirectChildrenOnly);
    QAction* mark = field->addAction(field->style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::TrailingPosition);
    mark->setObjectName(QLatin1String(kRefusedMark));
    // Whatever comes into the field next is read afresh.
    QObject::connect(field, &QLineEdit::textChanged, mark, [mark] {
        mark->setVisible(false);
        mark->deleteLater();
    });
    const QColor colour = kept ? *kept : keptColour(field);
    const QString stays = colour.isValid() ? QStringLiteral("; the colour stays %1").arg(hexText(colour)) : QString();
    mark->setToolTip(QStringLiteral("\"%1\" is not a hexadecimal colour%2.").arg(field->text(), stays));
}

QString keptColorText(const QObject* control)
{
    const QColor colour = control && isMarked(control) ? keptColour(control) : QColor();
    return colour.isValid() ? hexText(colour) : platform::stringValue(control);
}

}  // namespace korv::services
