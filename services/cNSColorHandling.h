#pragma once

#include <QColor>
#include <QString>

// Hex colour text: six hexadecimal digits, two each for red, green and blue, no "#".
class cNSColorHandling {
public:
    // Reads the hexadecimal number the text starts with (leading white space skipped, an
    // optional "0x", too large a number read as 0xFFFFFFFF) and takes its low 24 bits as red,
    // green and blue; alpha is 1. A text that does not start with a hexadecimal digit is black.
    QColor colorFromHexRGB(const QString& text) const;
    QColor colorFromHexToRGB(const QString& text) const;
    // "%02X%02X%02X" of each component times 255, cut toward zero.
    QString hGetHexFromRGB(const QColor& color) const;
};
