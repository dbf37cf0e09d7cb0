#pragma once

// Building blocks of the filter chains and screens of QVColorConversions.

#include "engine/QVColorConversions.h"

#include <QVariantMap>

#include <initializer_list>
#include <utility>

namespace korv {

using platform::Image;

// A screen angle in degrees as the filters take it: −degrees × π ÷ 180 radians, computed in
// double precision and handed on in single precision.
float screenRadians(double degrees);

QVariantMap screenValues(double width, double sharpness, double angleDegrees);

// Applies the named filter to the images (by key) with the values (by key), keeping its name
// in `filter` and its result in `outputImage` of the object.
Image applyFilter(QVColorConversions& self, const char* name,
                  std::initializer_list<std::pair<const char*, Image>> images, const QVariantMap& values = {});

// The named filter on one picture as its "inputImage", the result kept like applyFilter's. A
// colour filter writes into the picture when the caller gives it up (std::move), so the photo
// and its filtered copy are not both held.
Image filterPicture(QVColorConversions& self, const char* name, Image picture, const QVariantMap& values = {});

// One screen pass: the screen on the input, inverted when invert is set, and with mask set
// blended over the background through itself, so the light parts of the pattern keep the
// pattern and the dark parts show the background.
Image screenPass(QVColorConversions& self, const char* screenName, const Image& input, const Image& background,
                 const QVariantMap& values, bool invert, bool mask);

// The screen of the mono rendering (or, with bw, of the noir rendering) used as a mask
// between the mono rendering and the picture (bw: the noir rendering); invert swaps the two.
Image screenBlend(QVColorConversions& self, const char* screenName, const Image& picture, const QVariantMap& values,
                  bool bw, bool invert);

}  // namespace korv
