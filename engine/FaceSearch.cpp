#include "engine/FaceSearch.h"

#include "platform/faces/FaceDetector.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/Resample.h"

#include <QSize>

#include <algorithm>
#include <cmath>
#include <utility>

namespace korv {

using platform::FaceDetector;
using platform::Image;
using platform::ImageSource;

namespace {

// The upright size the photo is searched at: its longer side kFaceSearchSide, the ratio kept.
QSize searchSize(int width, int height)
{
    const double factor = std::min(1.0, double(kFaceSearchSide) / std::max(width, height));
    return {std::max(1, int(std::lround(width * factor))), std::max(1, int(std::lround(height * factor)))};
}

}  // namespace

FaceSearch searchFaces(const ImageSource& source)
{
    FaceSearch search;
    if (!source.isValid())
        return search;
    const int width = source.uprightWidth();
    const int height = source.uprightHeight();
    const QSize target = searchSize(width, height);
    // The reduced decode (JPEG) keeps at least the search size; the resample makes it exact.
    const int shrink = source.shrinkFactorFor(target.width(), target.height());
    Image decoded = source.createImage(ImageSource::Orientation::Upright, shrink);
    if (decoded.isNull())
        return search;
    if (decoded.width() == width && decoded.height() == height)
        search.fullSize = decoded;
    const bool atTarget = decoded.width() == target.width() && decoded.height() == target.height();
    search.searched = atTarget ? std::move(decoded) : platform::resample(decoded, target.width(), target.height());
    if (search.searched.isNull())
        return search;

    // From the detector's bottom-left origin in the searched picture to the full-size photo's
    // top-left one.
    const double sx = double(width) / search.searched.width();
    const double sy = double(height) / search.searched.height();
    for (const platform::Rect& r : FaceDetector::shared()->features(search.searched, 1)) {
        const double top = search.searched.height() - r.y - r.height;
        search.faces.emplace_back(r.x * sx, top * sy, r.width * sx, r.height * sy);
    }
    return search;
}

}  // namespace korv
