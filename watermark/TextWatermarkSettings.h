#pragma once

#include <QColor>
#include <QString>

// The Text tab of the watermark panel as it stood when a run began: read once on the GUI thread
// (QVWatermark::panelTextWatermark), so that the renderer reads no control and every photo of a
// run gets the same values. Numbers are as typed; the renderer applies their rules (size 0 draws
// at 24 points, the opacity's fraction, the shadow's defaults).
struct TextWatermarkSettings {
    QString text;
    // A fontconfig family, or a family with style words, as the panel shows it.
    QString fontName;
    // The family drawn in its place when fontName is not installed (the default font); empty
    // when it is.
    QString fontInstead;
    int size = 0;
    int kerning = 0;
    int leading = 0;
    int angle = 0;
    int xOffset = 0;
    int yOffset = 0;
    // The selected segment: 0 top left ... 8 bottom right; any other draws nothing.
    int position = -1;
    bool tiled = false;
    bool shadow = false;
    int shadowX = 0;
    int shadowY = 0;
    int shadowBlur = 0;
    int opacity = 0;
    // The effect pop-up's index as text ("-1" with nothing selected).
    QString effect = QStringLiteral("-1");
    QColor textColor;
    QColor shadowColor;
    QColor embossColor;
    bool bold = false;
    bool slant = false;
    // The underline pop-up's index as text: "0" none, "1" single, any other thick.
    QString underline = QStringLiteral("-1");
    // The alignment segment: 0 left, 1 centred, any other right.
    int alignment = 0;
    bool outline = false;
    // The outline pop-up's index as text: "0" 0.5, "1" 1, "2" 3, "3" 5, any other 7 percent.
    QString outlineWidth = QStringLiteral("-1");

    // The text layer's sizes: a size outside these the layer cannot draw.
    static constexpr int kSmallestSize = 0;
    static constexpr int kLargestSize = 10000;

    // Points to draw with: 0 gives 24.
    double pointSize() const { return size == 0 ? 24.0 : double(size); }
    // The opacity as a fraction: 0 gives 1, below 0 gives 0.1, above 100 gives 1.
    double fraction() const;
    // Effects other than "0", "7" and "8" emboss the text; their shadow falls on the photo.
    bool embossed() const;
    // Effects "7" and "8" fill the glyphs with the photo (in black and white for "8").
    bool filledWithPhoto() const;
    // The emboss texture of the effect: "texture1" to "texture6", "texture8" for any other.
    QString embossTexture() const;
    // Percent of the size.
    double outlinePercent() const;
    // fontName as the log and the run's summary show it: control and invisible characters as
    // their codes, cut at 200 characters.
    QString shownFontName() const;
    // Shadow offsets, 0 giving 2; blur radius, 0 and 1 giving 1.
    double shadowDx() const { return shadowX == 0 ? 2.0 : double(shadowX); }
    double shadowDy() const { return shadowY == 0 ? 2.0 : double(shadowY); }
    double shadowRadius() const { return shadowBlur == 0 || shadowBlur == 1 ? 1.0 : double(shadowBlur); }
};
