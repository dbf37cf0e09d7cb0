// The text and image watermark rows. Neither keeps the selected watermark tab, the image's
// scale basis or the fade-out slider; the screen size is kept by the text row only.
#include "presets/PresetLayout.h"

namespace korv::presets {

// After the destination column the columns cover every field from 5 to 35, one control each.
// Beyond plain values, the shadow checkbox names the shadow X and Y offset, radius and colour as
// dependents with Follow::EnabledNotZero, and the text-effect popup names the emboss colour with a
// shownAt of 6.
const PresetLayout& textWatermarkLayout()
{
    // A function-local static: built once on the first call, with thread-safe initialisation, and
    // returned by reference, so every caller shares the one object for the program's life.
    static const PresetLayout layout{
        true,
        {destinationColumn(),
         {5, "scWaterMarkPos", Form::SegmentAndTag},
         {6, "tfFontSize", Form::Text},
         {7, "tfKerning", Form::Text},
         {8, "cbFontItalic", Form::State},
         {9, "cbFontBold", Form::State},
         {10, "tfWMAngle", Form::Text},
         {11, "tfXOffset", Form::Text},
         {12, "tfYOffset", Form::Text},
         {13, "tfTextShadowXOffset", Form::Text},
         {14, "tfTextShadowYOffset", Form::Text},
         {15, "tfTextShadowRadius", Form::Text},
         {16, "cwFontColor", Form::Color},
         {17, "cwShadowColor", Form::Color},
         {18, "cbShadowCheck", Form::State, Follow::EnabledNotZero,
          {"tfTextShadowXOffset", "tfTextShadowYOffset", "tfTextShadowRadius", "cwShadowColor"}},
         {19, "cbOutlineCheck", Form::State},
         {20, "pubOutlineThickness", Form::Index},
         {21, "pubTxtUnderline", Form::Index},
         {22, "tfLeading", Form::Text},
         {23, "tfFontTransparancy", Form::Text},
         {24, "cActionsTWMArrayController", Form::Actions},
         {25, "tvWaterMarkText", Form::PlainText},
         {26, "pubTWMPhotoProperties", Form::Index},
         {27, "cbWatermarkFont", Form::ListEntry},
         {.field = 28, .outlet = "pubWatermarkTextEffect", .form = Form::Index, .follow = Follow::ShownAtValue,
          .dependents = {"cwEmbossColor"}, .shownAt = 6},
         {29, "scTxtAlign", Form::SegmentTag},
         {30, "tfWatermarkFilterSize", Form::Text},
         {31, "cwEmbossColor", Form::Color},
         {32, "pubPhotoOrientation", Form::Index},
         {33, "cbTextPatternCheck", Form::State},
         {34, "pubFileType", Form::Index},
         {35, "pubJPEGCompressionLevel", Form::Index}}};
    return layout;
}

// Starts at field 4 and has no column for fields 17, 22 and 34. The file-path column also names
// the image view iwWaterMarkImage through fileView.
const PresetLayout& imageWatermarkLayout()
{
    // The output settings share outlet names with the text row but not field numbers:
    // pubPhotoOrientation, pubFileType and pubJPEGCompressionLevel are 33, 35 and 36 here and 32,
    // 34 and 35 there, so a column must be found by field within its own layout.
    static const PresetLayout layout{
        true,
        {destinationColumn(),
         {4, "scImageWaterMarkPos", Form::SegmentAndTag},
         {5, "tfImageXOffset", Form::Text},
         {6, "tfImageYOffset", Form::Text},
         {7, "tfImageShadowXOffset", Form::Text},
         {8, "tfImageShadowYOffset", Form::Text},
         {9, "tfImageShadowRadius", Form::Text},
         {10, "tfImageTransparancy", Form::Text},
         {11, "cbImageFadeOut", Form::State},
         {12, "tfImageFadeOutAngle", Form::Text},
         {.field = 13, .outlet = "tfWaterMarkImageFilePath", .form = Form::File, .fileView = "iwWaterMarkImage"},
         {14, "pubRenderMethod", Form::Index},
         {15, "tfImageWMAngle", Form::Text},
         {16, "tfImageScalePC", Form::Text},
         {18, "tfCenterCircularWidth", Form::Text},
         {19, "tfCenterCircularHeight", Form::Text},
         {20, "tfLineScreenAngle", Form::Text},
         {21, "cbPatternCheck", Form::State},
         {23, "cbImageFromLib", Form::State},
         {24, "pubWatermarkFilterType", Form::Index},
         // Kept, never applied: the loader turns the simulation off.
         {.field = 25, .outlet = "cbWMSimulationMode", .form = Form::State, .applied = false},
         {26, "pubWatermarkFilterSharpness", Form::Index},
         {27, "cbImageShadowCheck", Form::State},
         {28, "pubImageLookUp", Form::Index},
         {29, "pubWatermarkTextEffectIntensity", Form::Index},
         {30, "cbCircularFadeOut", Form::State},
         {31, "cbCircularInvertFadeOut", Form::State},
         {32, "cwImageShadowColor", Form::Color},
         {33, "pubPhotoOrientation", Form::Index},
         {35, "pubFileType", Form::Index},
         {36, "pubJPEGCompressionLevel", Form::Index}}};
    return layout;
}

}  // namespace korv::presets
