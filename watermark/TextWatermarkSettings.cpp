/*
 * Turns the Text tab's stored numbers and index strings into drawing values: opacity as a
 * fraction, effect as emboss or photo fill plus a texture name, outline index as a percent, and
 * the font name for display. Each method reads only fields, so calls may come in any order.
 */
#include "watermark/TextWatermarkSettings.h"

#include "platform/log/CodedText.h"

double TextWatermarkSettings::fraction() const
{
    if (opacity == 0 || opacity > 100)
        return 1.0;
    if (opacity < 0)
        return 0.1;
    return opacity / 100.0;
}

bool TextWatermarkSettings::embossed() const
{
    // The default "-1", with no effect selected, counts as embossed, since it is neither "0" nor
    // "7" or "8".
    return effect != QLatin1String("0") && !filledWithPhoto();
}

bool TextWatermarkSettings::filledWithPhoto() const
{
    return effect == QLatin1String("7") || effect == QLatin1String("8");
}

QString TextWatermarkSettings::embossTexture() const
{
    // A "7" that reaches here gets "texture8", as "8" does.
    for (const char* numbered : {"1", "2", "3", "4", "5", "6"})
        if (effect == QLatin1String(numbered))
            return QStringLiteral("texture") + effect;
    return QStringLiteral("texture8");
}

double TextWatermarkSettings::outlinePercent() const
{
    if (outlineWidth == QLatin1String("0"))
        return 0.5;
    if (outlineWidth == QLatin1String("1"))
        return 1.0;
    if (outlineWidth == QLatin1String("2"))
        return 3.0;
    if (outlineWidth == QLatin1String("3"))
        return 5.0;
    return 7.0;
}

QString TextWatermarkSettings::shownFontName() const
{
    return korv::platform::withCodesShown(fontName, 200);
}
