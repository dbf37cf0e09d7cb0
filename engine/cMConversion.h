#pragma once

#include <QString>

// Turns a length in millimetres, centimetres, inches, picas, points or pixels into whole
// pixels at the resolution of a picture file.
class cMConversion {
public:
    // Pixels for value in sourceUnit ("pixel", "mm", "cm", "inch", "pica", "punt") at the
    // picture's resolution. Only the target unit "pixel" converts; any other answers 0.
    float convertXtoPixel(const QString& picturePath, const QString& targetUnit, const QString& sourceUnit,
                          float value);
    // The picture's resolution in dots per inch, rounded up; 72 when the file cannot be read.
    float getPictureDPI(const QString& picturePath);

    int myNewValue = 0;
    float myDPIvalue = 0;
};
