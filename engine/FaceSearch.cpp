#include "engine/FaceSearch.h"

#include "platform/faces/FaceDetector.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/Resample.h"
#include "platform/imageio/Thumbnailer.h"

#include <QSize>

#include <algorithm>
#include <utility>

namespace korv {

using platform::FaceDetector;
using platform::Image;
using platform::ImageSource;

namespace {

// A decode whose longer side lies within an eighth of the search size is searched as decoded:
// the detector looks for faces in proportion to the picture, and resampling would cost more
// than the search saves.
constexpr double kSearchSideLeeway = 1.0 / 8;

}  // namespace

FaceSearch searchFaces(const ImageSource& source)
{
    FaceSearch search;
    if (!source.isValid())
        return search;
    const int width = source.uprightWidth();
    const int height = source.uprightHeight();
    const int leastSide = int(kFaceSearchSide * (1 - kSearchSideLeeway));
    const QSize target = platform::fittedSize({width, height}, {kFaceSearchSide, kFaceSearchSide});
    const QSize least = platform::fittedSize({width, height}, {leastSide, leastSide});
    // The reduced decode (JPEG) keeps at least the search size, less the leeway; beyond the
    // leeway the resample makes it the search size.
    int shrink = source.shrinkFactorFor(least.width(), least.height());
    const QSizeF reduced = source.reducedExtent(shrink);
    const bool nearTarget = std::max(reduced.width(), reduced.height()) <= kFaceSearchSide * (1 + kSearchSideLeeway);
    if (!nearTarget)
        shrink = source.shrinkFactorFor(target.width(), target.height());
    Image decoded = source.createImage(ImageSource::Orientation::Upright, shrink);
    if (decoded.isNull())
        return search;
    if (decoded.width() == width && decoded.height() == height)
        search.fullSize = decoded;
    const bool atTarget = nearTarget || (decoded.width() == target.width() && decoded.height() == target.height());
    search.searched = atTarget ? std::move(decoded) : platform::resample(decoded, target.width(), target.height());
    if (search.searched.isNull())
        return search;

    // From the detector's bottom-left origin in the searched picture to the full-size photo's
    // top-left one. A reduced decode searched as decoded has a pixel for each shrink × shrink
    // block of the photo, its last partial one dropped.
    const bool asDecoded = nearTarget && shrink > 1;
    const double sx = asDecoded ? shrink : double(width) / search.searched.width();
    const double sy = asDecoded ? shrink : double(height) / search.searched.height();
    for (const platform::Rect& r : FaceDetector::shared()->features(search.searched, 1)) {
        const double top = search.searched.height() - r.y - r.height;
        search.faces.emplace_back(r.x * sx, top * sy, r.width * sx, r.height * sy);
    }
    return search;
}

}  // namespace korv
