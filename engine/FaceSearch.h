#pragma once

#include "platform/graphics/Image.h"

#include <QRectF>

#include <vector>

namespace korv::platform {
class ImageSource;
}

namespace korv {

// The photo's longer side the faces are looked for at: big enough for the faces of a group
// photo, small enough that the search takes a fraction of what a camera photo's full size takes.
constexpr int kFaceSearchSide = 1600;

// Where the faces of a photo are, found by the program's face detector on the upright photo
// reduced on load to kFaceSearchSide on its longer side (never enlarged); a reduced decode within
// an eighth of that size is searched as it is decoded.
struct FaceSearch {
    // Each face in the full-size upright photo's pixels, origin at the top left, in the
    // detector's order.
    std::vector<QRectF> faces;
    // The picture searched; null when the photo cannot be read.
    platform::Image searched;
    // The full-size upright photo where the search had to decode it whole anyway (formats
    // without a reduced decode, photos near the search size); null otherwise.
    platform::Image fullSize;
};

FaceSearch searchFaces(const platform::ImageSource& source);

}  // namespace korv
