#include "app/PreviewDecision.h"

#include <array>

namespace korv {

PreviewDecision decidePreview(const QString& functionKey, bool livePreview, bool imageSelected)
{
    using Base = PreviewDecision::Base;
    using Overlay = PreviewDecision::Overlay;
    if (!imageSelected || functionKey == QLatin1String("batchFileConvert"))
        return {Base::Empty, Overlay::None};
    if (!livePreview)
        return {Base::Photo, Overlay::None};

    struct Row {
        const char* key;
        Base base;
        Overlay overlay;
    };
    static const std::array<Row, 10> rows{{
        {"textWM", Base::Photo, Overlay::TextWatermark},
        {"imageWM", Base::Photo, Overlay::ImageWatermark},
        {"addTint", Base::Photo, Overlay::Tint},
        {"framing", Base::Cleared, Overlay::Frame},
        {"roundings", Base::Cleared, Overlay::Roundings},
        {"profileConversion", Base::Photo, Overlay::Profile},
        {"rotatePhotos", Base::Cleared, Overlay::Rotation},
        {"filters", Base::Cleared, Overlay::Filter},
        {"resizePhotos", Base::Photo, Overlay::None},
        {"cropPhotos", Base::Photo, Overlay::CropBox},
    }};
    for (const Row& row : rows)
        if (functionKey == QLatin1String(row.key))
            return {row.base, row.overlay};
    return {Base::Photo, Overlay::None};
}

std::optional<QString> functionKeyForFieldTag(int tag)
{
    if (tag >= 400)
        return QStringLiteral("addTint");
    if (tag >= 300)
        return QStringLiteral("imageWM");
    if (tag >= 200)
        return QStringLiteral("textWM");
    if (tag >= 151)
        return QStringLiteral("framing");
    if (tag >= 101)
        return QStringLiteral("roundings");
    if (tag >= 81)
        return QStringLiteral("rotatePhotos");
    if (tag >= 71)
        return QStringLiteral("cropPhotos");
    if (tag >= 51)
        return QStringLiteral("filters");
    return std::nullopt;
}

}  // namespace korv
