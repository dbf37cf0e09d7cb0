#pragma once

#include <QString>

#include <array>
#include <vector>

// The four built-in gallery designs, galleryTemplatePreset: constant values for the gallery
// pane, by the preset manager's outlet names. Loading one writes them in this order (the
// controls, then the colour wells, then the backdrop opacity) and shows the design's example
// picture. The pop-ups and segmented controls are set by position.
namespace korv::presets {

constexpr int kGalleryDesigns = 4;

struct GalleryDesignValue {
    const char* outlet;
    // Per design, the text form of the gallery row ("1" on, a position, a text).
    std::array<QString, kGalleryDesigns> values;
};

struct GalleryDesignWell {
    const char* outlet;
    // Per design, six hexadecimal digits; a well may differ from the hex field beside it.
    std::array<const char*, kGalleryDesigns> hex;
};

struct GalleryTemplates {
    std::vector<GalleryDesignValue> controls;
    std::vector<GalleryDesignWell> wells;
    std::array<float, kGalleryDesigns> opacity;
    std::array<const char*, kGalleryDesigns> pictures;
};

const GalleryTemplates& galleryTemplatePreset();

}  // namespace korv::presets
