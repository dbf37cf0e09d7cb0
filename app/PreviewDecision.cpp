/*
 * Picks the preview pane's base picture and overlay from the selection, the live-preview switch
 * and the edit function's own settings. It also finds a field's function by its tag.
 */
#include "app/PreviewDecision.h"

#include "app/EditFunctions.h"

namespace korv {

PreviewDecision decidePreview(const QString& functionKey, bool livePreview, bool imageSelected)
{
    using Base = PreviewDecision::Base;
    using Overlay = PreviewDecision::Overlay;
    if (!imageSelected)
        return {Base::Empty, Overlay::None};
    const EditFunction* function = editFunctionForKey(functionKey);
    // An unknown key or live preview switched off shows the plain photo with no overlay.
    if (!livePreview || !function)
        return {Base::Photo, Overlay::None};
    return {function->previewBase, function->overlay};
}

std::optional<QString> functionKeyForFieldTag(int tag)
{
    // The first function in editFunctions() order that holds the tag wins.
    for (const EditFunction& function : editFunctions())
        if (function.fieldTags.holds(tag))
            return QString::fromLatin1(function.key);
    return std::nullopt;
}

}  // namespace korv
