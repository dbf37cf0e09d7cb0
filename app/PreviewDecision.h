#pragma once

#include <QString>

#include <optional>

namespace korv {

// What the preview pane shows for the selected photo.
struct PreviewDecision {
    enum class Base {
        Empty,    // the bundle's empty picture
        Photo,    // the photo as it is
        Cleared,  // nothing: the processed picture stands alone
    };
    enum class Overlay {
        None,
        TextWatermark,
        ImageWatermark,
        Tint,
        Frame,
        Roundings,
        Profile,
        Rotation,
        Filter,
        CropBox,
    };
    Base base = Base::Empty;
    Overlay overlay = Overlay::None;

    bool operator==(const PreviewDecision&) const = default;
};

// The pane for a function key, the live-preview switch and whether an image entry is selected.
PreviewDecision decidePreview(const QString& functionKey, bool livePreview, bool imageSelected);

// The function whose panel a text field belongs to, by the field's tag; nothing for 50 and less.
std::optional<QString> functionKeyForFieldTag(int tag);

}  // namespace korv
