#include "app/cColorWellHandling.h"

#include "gallery/GalleryPaneNames.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/ViewTags.h"
#include "services/HexColorField.h"
#include "services/cNSColorHandling.h"

#include <QLineEdit>

#include <algorithm>
#include <array>
#include <utility>

using korv::platform::ColorWell;

namespace {

// Hexadecimal field tag to colour well; tag 3 names none.
constexpr std::array<const char*, 24> kFieldTagToWell{
    "ascNSColorWellObjBGCt",
    "ascNSColorWellObjTCt",
    "ascNSColorWellObjBGCc",
    nullptr,
    "ascNSColorWellObjBsImage",
    "ascNSColorWellObjBbImage",
    "ascNSColorWellObjPhotoNameCt",
    "ascNSColorWellAddTint",
    "myNSColorWellObjFraming",
    "ascNSColorWellObjRCbackground",
    "ascNSColorWellObjRCborder",
    "ascNSColorWellObjThumbnail",
    "ascNSColorWellObjThumbnailShadow",
    "ascNSColorWellObjSsDescriptionTextColor",
    "ascNSColorWellObjSsCaptionTextColor",
    "ascNSColorWellObjSsBackgroundColor",
    "ascNSColorWellObjRGBackgroundColor",
    "ascNSColorWellObjRGDescriptionColor",
    "ascNSColorWellObjRgMetaDataColor",
    "ascNSColorWellObjSsDotColor",
    "ascNSColorWellObjRDLightboxBgColor",
    "ascNSColorWellObjRGLightboxBgColor",
    "ascNSColorWellObjMonochrome",
    "cwRotationBackgroundColor",
};

// Colour well tag to hexadecimal field.
constexpr std::array<const char*, 16> kWellTagToField{
    "tfNSColorWellObjBGCt",
    "tfNSColorWellObjBGCc",
    "tfNSColorWellObjBCc",
    "tfNSColorWellObjTCt",
    "tfNSColorWellObjPhotoNameCt",
    "tfNSColorWellObjUserExifCommentCt",
    "tfNSColorWellObjBsImage",
    "tfNSColorWellObjThumbnail",
    "tfNSColorWellObjThumbnailShadow",
    "tfNSColorWellObjBbImage",
    "tfNSColorWellObjLightBox",
    "tfNSColorWellObjLightBoxShadow",
    "tfNSColorWellObjRDLightboxBgColor",
    "tfNSColorWellObjRGLightboxBgColor",
    "tfRotationBackgroundHexColor",
    "tfRCBackgroundHexColor",
};

// Controls of the edit panels that the tables name and the forms carry under another name;
// the gallery pane's are in the gallery's own table.
constexpr std::array<std::pair<const char*, const char*>, 4> kFormNames{{
    {"ascNSColorWellAddTint", "cwAddTint"},
    {"ascNSColorWellObjRCbackground", "cwRCBackgroundColor"},
    {"ascNSColorWellObjRCborder", "cwRCBorderColor"},
    {"ascNSColorWellObjMonochrome", "cwMonochromeColor"},
}};

// The hexadecimal fields whose tags name wells.
constexpr std::array<const char*, 27> kHexFields{
    "tfNSColorWellObjBGCt", "tfNSColorWellObjBGCc", "tfNSColorWellObjBCc", "tfHTMLTitleColor",
    "tfHTMLPhotoNameColor", "tfHTMLUserExifCommentColor", "tfNSColorWellObjBsImage", "tfNSColorWellObjThumbnail",
    "tfNSColorWellObjThumbnailShadow", "tfNSColorWellObjBbImage", "tfNSColorWellObjLightBox",
    "tfNSColorWellObjLightBoxShadow", "tfNSColorWellObjRDLightboxBgColor", "tfNSColorWellObjRGLightboxBgColor",
    "tfSsDescriptionTextColor", "tfSsCaptionTextColor", "tfSsBackgroundColor", "tfSsDotColor",
    "tfRGBackgroundColor", "tfRGDescriptionColor", "tfRgMetaDataColor", "tfRCBorderHexColor",
    "tfRCBackgroundHexColor", "tfFramingHEXvalue", "tfRotationBackgroundHexColor", "tfAddTintHexValue",
    "tfMonochromeHexColor",
};

// The gallery's fields whose text the stylesheet writes: the colour each stands for is its text's,
// whatever colour a design or preset gave the well beside it.
constexpr std::array<const char*, 9> kStylesheetFields{
    "tfNSColorWellObjBGCt",           "tfNSColorWellObjBGCc",     "tfNSColorWellObjBCc",
    "tfHTMLTitleColor",               "tfHTMLPhotoNameColor",     "tfHTMLUserExifCommentColor",
    "tfNSColorWellObjThumbnailShadow", "tfNSColorWellObjLightBox", "tfNSColorWellObjLightBoxShadow",
};

// The wells whose tags name hexadecimal fields.
constexpr std::array<const char*, 16> kTaggedWells{
    "ascNSColorWellObjBGCt", "ascNSColorWellObjBGCc", "cwNSColorWellObjBCc", "myPresetNSColorWellObjTCt",
    "myPresetNSColorWellObjPhotoNameC", "myPresetNSColorWellObjUserExifCommentC", "ascNSColorWellObjBsImage",
    "ascNSColorWellObjThumbnail", "ascNSColorWellObjThumbnailShadow", "ascNSColorWellObjBbImage", "cwBoxColor",
    "cwBoxShadowColor", "ascNSColorWellObjRDLightboxBgColor", "ascNSColorWellObjRGLightboxBgColor",
    "cwRotationBackgroundColor", "cwRCBackgroundColor",
};

QString formName(const QString& tableName)
{
    for (const auto& [table, form] : kFormNames)
        if (tableName == QLatin1String(table))
            return QLatin1String(form);
    return korv::gallery::formName(tableName);
}

}  // namespace

cColorWellHandling::cColorWellHandling(QObject* parent)
    : QObject(parent)
{
}

QString cColorWellHandling::fieldTagToWell(int tag)
{
    return tag >= 0 && tag < int(kFieldTagToWell.size()) ? QString::fromLatin1(kFieldTagToWell[size_t(tag)])
                                                         : QString();
}

QString cColorWellHandling::wellTagToField(int tag)
{
    return tag >= 0 && tag < int(kWellTagToField.size()) ? QString::fromLatin1(kWellTagToField[size_t(tag)])
                                                         : QString();
}

void cColorWellHandling::bindOutlets(korv::platform::OutletBinder& binder)
{
    for (const char* name : kFieldTagToWell) {
        if (!name)
            continue;
        ColorWell* well = nullptr;
        binder.bind(formName(QLatin1String(name)), well);
        m_controls.insert(QLatin1String(name), well);
    }
    for (const char* name : kWellTagToField) {
        QLineEdit* field = nullptr;
        binder.bind(formName(QLatin1String(name)), field);
        m_controls.insert(QLatin1String(name), field);
    }
    QList<ColorWell*> taggedWells;
    for (const char* name : kTaggedWells) {
        ColorWell* well = nullptr;
        if (!binder.bind(QLatin1String(name), well))
            continue;
        taggedWells << well;
        connect(well, &ColorWell::colorChanged, this, [this, well] { hCallHEXfromColorwell(well); });
    }
    for (const char* name : kHexFields) {
        QLineEdit* field = nullptr;
        if (!binder.bind(QLatin1String(name), field))
            continue;
        const bool textIsColour = std::find_if(kStylesheetFields.cbegin(), kStylesheetFields.cend(), [name](const char* f) {
                                      return qstrcmp(f, name) == 0;
                                  }) != kStylesheetFields.cend();
        if (ColorWell* swatch = swatchFor(field, taggedWells))
            korv::services::pairWithSwatch(field, swatch,
                                           textIsColour ? korv::services::KeptColour::OfText
                                                        : korv::services::KeptColour::OfSwatch);
        connect(field, &QLineEdit::editingFinished, this, [this, field] { controlTextDidEndEditing(field); });
    }
}

ColorWell* cColorWellHandling::swatchFor(const QLineEdit* field, const QList<ColorWell*>& taggedWells) const
{
    if (auto* named = qobject_cast<ColorWell*>(m_controls.value(fieldTagToWell(korv::platform::tagOf(field)))))
        return named;
    // A field whose tag names no well (the tag shared by several gallery fields) is shown by the
    // well that writes it.
    for (ColorWell* well : taggedWells)
        if (m_controls.value(wellTagToField(korv::platform::tagOf(well))) == field)
            return well;
    return nullptr;
}

void cColorWellHandling::controlTextDidEndEditing(QObject* field)
{
    auto* edit = qobject_cast<QLineEdit*>(field);
    // An emptied field names no colour: an optional colour (a gallery's cell border) is left out.
    if (!edit || edit->text().isEmpty())
        return;
    ColorWell* swatch = korv::services::swatchOf(edit);
    const std::optional<QColor> color = korv::services::typedHexColor(edit->text());
    if (!color) {
        korv::services::markRefused(edit);
        return;
    }
    // The field shows the six digits of the colour it was read as, which is what every reader of
    // it (the well, the presets, the gallery's stylesheet) then takes.
    const QString digits = getHEXValue(*color);
    korv::services::acceptTypedColor(edit, *color);
    if (edit->text() != digits)
        edit->setText(digits);
    // A colour typed and entered is a person's choice: the well tells what follows it (the live
    // preview) as when the colour is picked in its dialog.
    if (swatch)
        swatch->choose(*color);
}

void cColorWellHandling::hCallHEXfromColorwell(QObject* well)
{
    const auto* colorWell = qobject_cast<const ColorWell*>(well);
    auto* field = qobject_cast<QLineEdit*>(m_controls.value(wellTagToField(korv::platform::tagOf(well))));
    if (!colorWell || !field)
        return;
    field->setText(getHEXValue(colorWell->color()));
}

QString cColorWellHandling::getHEXValue(const QColor& color)
{
    return cNSColorHandling().hGetHexFromRGB(color.toRgb());
}

QColor cColorWellHandling::setHEXValue(QWidget* well, const QString& text)
{
    const QColor color = hexColor(text);
    if (auto* colorWell = qobject_cast<ColorWell*>(well); colorWell && color.isValid())
        colorWell->setColor(color);
    return color;
}

QColor cColorWellHandling::hexColor(const QString& text)
{
    const QString digits = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
    qsizetype run = 0;
    while (run < digits.size() && QStringLiteral("1234567890abcdefABCDEF").contains(digits.at(run)))
        ++run;
    if (run != 6)
        return {};
    bool ok = false;
    const uint value = digits.left(6).toUInt(&ok, 16);
    if (!ok)
        return {};
    return QColor::fromRgbF(float((value >> 16) & 0xFF) / 255.0f, float((value >> 8) & 0xFF) / 255.0f,
                            float(value & 0xFF) / 255.0f, 1.0f);
}
