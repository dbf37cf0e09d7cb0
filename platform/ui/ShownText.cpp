/*
 * Converts between plain texts and the ampersand-marked texts that mnemonic controls take.
 */
#include "platform/ui/ShownText.h"

namespace korv::platform {

QString withLiteralAmpersands(const QString& text)
{
    QString result = text;
    return result.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString shownText(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A final "&" is kept; in "a&&b" the first "&" is skipped and the second kept.
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        result += text.at(i);
    }
    return result;
}

}  // namespace korv::platform
