#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace korv::gallery {

// A colour by its red, green and blue components, each from 0 to 1.
struct ComponentColor {
    double red = 0;
    double green = 0;
    double blue = 0;
};

// The arguments of the gallery stylesheet builders, in their order. Colours 1, 10, 12, 14 and 16
// come with their "#", colours 20, 25, 26 and 32 as bare hexadecimal digits. Every text is
// written into the stylesheet as it stands: the caller hands over checked texts only.
struct CssArguments {
    QString pageBackgroundColor;        // 1
    QString titleText;                  // 2, not written into the stylesheet
    QString photoNameTextAlign;         // 3: "left", "center" or "right"
    QString photoNameFontWeight;        // 4: a weight such as "400"
    QString descriptionTextAlign;       // 5
    QString descriptionFontWeight;      // 6
    QString titleFontSize;              // 7: a font size such as "24px"
    QString descriptionFontSize;        // 8
    QString titleFontWeight;            // 9
    QString titleColor;                 // 10
    QString galleryFolderPath;          // 11: ends in "/"
    QString photoNameColor;             // 12
    QString photoNameFontSize;          // 13
    QString descriptionColor;           // 14
    QString titleTextAlign;             // 15
    QString cellBackgroundColor;        // 16
    QString fontFamilyName;             // 17
    QStringList columnWidths;           // 18: percentages; the float layout reads the first five
    QString thumbnailBorderThickness;   // 19: "0" or empty for no border
    QString thumbnailColor;             // 20: empty for no thumbnail background
    QString thumbnailBorderRadius;      // 21: float layout only
    QString thumbnailShadowThickness;   // 22
    QString thumbnailShadowXOffset;     // 23
    QString thumbnailShadowYOffset;     // 24
    QString thumbnailShadowColor;       // 25
    QString lightboxBorderColor;        // 26
    QString lightboxBorderRadius;       // 27
    QString lightboxBorderThickness;    // 28
    QString lightboxShadowThickness;    // 29
    QString lightboxShadowXOffset;      // 30
    QString lightboxShadowYOffset;      // 31
    QString lightboxShadowColor;        // 32
    int magnifyOnHover = 0;             // 33: 1 for the hover variant of the thumbnail rules
    int thumbnailWidth = 0;             // 34, not written into the stylesheet
    int thumbnailHeight = 0;            // 35
    ComponentColor lightboxBackgroundColor;  // 36
    QString lightboxBackgroundOpacity;  // 37: the fourth value of the backdrop's rgba()
    int thumbnailAction = 0;            // 38: 1 adds the cells' height declarations
};

// The pattern arguments of the pattern variants, which take them after argument 21.
struct PatternArguments {
    int patternEnabled = 0;   // exactly 1 writes the pattern declarations
    QString patternFileName;  // the image's name in the gallery's "QVlmPatterns" folder
    QString patternScale;     // the tile size in percent
    QString patternOpacity;
};

// The arguments of the two slideshow stylesheets, in their order. The fading slideshow reads
// neither slideshowHeight nor the slides; the sliding one reads neither dot argument.
struct SlideshowArguments {
    QString galleryFolderPath;  // ends in "/"
    QString slideshowWidth;     // pixels, digits
    QString slideshowHeight;    // sliding only
    QString fontFamilyName;
    QString titleFontSize;
    QString titleFontWeight;
    QString titleColor;
    QString titleTextAlign;
    QString captionFontWeight;
    QString captionFontSize;
    QString captionTextAlign;
    QString captionColor;
    QString pageBackgroundColor;
    int shadowEnabled = 0;  // exactly 1 writes the shadow around the slideshow
    PatternArguments pattern;
    QString dotColor;  // fading only: hexadecimal digits
    QString dotShape;  // fading only: "0" for round dots
    // Sliding only: one entry a photo, its first item the photo's file URL; an entry without
    // one is left out.
    QList<QStringList> slidePhotos;
    QString slideSeconds;  // sliding only: its leading whole number counts
};

// The arguments of the responsive tile-grid stylesheet, in their order.
struct ResponsiveGridArguments {
    QString galleryFolderPath;  // ends in "/"
    QString fontFamilyName;
    QString descriptionFontSize;
    QString descriptionFontWeight;
    QString descriptionColor;
    QString descriptionTextAlign;
    QString captionFontWeight;
    QString captionFontSize;
    QString captionTextAlign;
    QString captionColor;
    QString pageBackgroundColor;
    PatternArguments pattern;
    QString gridColumnMinWidth;  // pixels, digits
    QString gridRowMinHeight;    // pixels, digits
    int magnifyOnHover = 0;      // exactly 1 writes the hover-zoom rules
    ComponentColor lightboxBackgroundColor;
    QString lightboxBackgroundOpacity;
};

}  // namespace korv::gallery
