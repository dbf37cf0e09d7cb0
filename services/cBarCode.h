#pragma once

#include "platform/graphics/Image.h"

#include <QString>

// Draws a Code 128 barcode for a text into a new picture.
class cBarCode {
public:
    // The barcode of the text with a quiet zone of 7 modules at each end, stretched to
    // size × 0.5 points wide and that width ÷ 6.8 high, whatever the text's length, with hard
    // bar edges (see korv::services::codeImage). A null Image for a size of 0 or less, an empty
    // text, or a text with any character outside ASCII.
    korv::platform::Image hBarCodeImageWithNSString(const QString& text, double size);

    // The smallest size at which each module of the text's barcode is two pixels wide, as a
    // reader needs; 0 when the text makes no barcode (empty, or not ASCII).
    static int smallestReadableSize(const QString& text);
};
