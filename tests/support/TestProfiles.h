#pragma once

#include <QByteArray>
#include <QString>

namespace korv::test {

// Colour-space profiles made at test time with LittleCMS, each with a description; the same
// call gives the same bytes.

// A printer profile of a naive CMYK space: ink = 1 - sRGB, the grey part as black ink.
QByteArray naiveCmykProfile(const char* description = "Naive CMYK");
// A colour-space profile of CIE L*a*b* itself (D50).
QByteArray labProfile(const char* description = "Lab D50");
// sRGB under another description, without a profile ID in its header.
QByteArray renamedSrgbProfile(const char* description);
// A named-colour profile, which describes no colour space.
QByteArray namedColorProfile();

// colord's test profile whose red and green primaries are exchanged (Debian colord-data).
QString swappedRedAndGreenPath();

}  // namespace korv::test
