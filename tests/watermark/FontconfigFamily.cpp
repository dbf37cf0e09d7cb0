/*
 * Asks fontconfig directly which family it would pick for a name. It passes the name as a family
 * field, applies the configuration's substitutions and then the defaults, and reads the first
 * family of the best match.
 */
#include "FontconfigFamily.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace korv::test {

QString fontconfigFamily(const QString& name)
{
    // Set as a family: FcNameParse would read the hyphen of "sans-serif" as a size.
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    const QByteArray family = name.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    // Without these substitutions, aliases such as sans-serif would not be expanded before
    // matching.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(FcFontMatch(nullptr, pattern.get(), &result),
                                                                        FcPatternDestroy);
    FcChar8* matched = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &matched) != FcResultMatch)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(matched));
}

}  // namespace korv::test
