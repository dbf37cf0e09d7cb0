#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <QString>

#include <memory>
#include <vector>

namespace korv::platform {

// Finds the faces in a picture. The rectangles are in the picture's own pixel coordinates with
// the origin at the bottom left (y upwards), ordered left to right and, at the same x, bottom
// to top, so that numbering the faces gives the same numbers on every run.
class FaceDetector {
public:
    virtual ~FaceDetector() = default;

    // `orientation` is the EXIF orientation (1 to 8) the picture is to be seen in: faces are
    // looked for in the picture so turned and reported in the picture's own coordinates.
    // Nothing found, a null picture or a detector that cannot work: no rectangles.
    virtual std::vector<Rect> features(const Image& image, int orientation) = 0;

    // The detector the program uses: the one set last, else the frontal-face cascade.
    static std::shared_ptr<FaceDetector> shared();
    // Replaces the program's detector (tests use a fake); null brings the cascade back.
    // Returns the one it replaces.
    static std::shared_ptr<FaceDetector> setShared(std::shared_ptr<FaceDetector> detector);

    // Puts rectangles into the detectors' order: left to right, then bottom to top.
    static void sortFaces(std::vector<Rect>& faces);
};

// How thoroughly the cascade looks: the factor between the face sizes it tries one after the
// other, and the smallest face as a share of the searched picture's longer side (never under the
// cascade's own 24 pixels). Most of the search's time goes to the smallest sizes.
struct CascadeSearch {
    double sizeStep = 1.2;
    double smallestFace = 1.0 / 40;
};

// OpenCV's Haar cascade for frontal faces, as Debian's opencv-data package installs it.
class CascadeFaceDetector final : public FaceDetector {
public:
    // Loads the cascade file; an empty path looks it up with findCascade(). When none can be
    // loaded, a log line says so and the detector finds no faces.
    explicit CascadeFaceDetector(const QString& cascadePath = QString(), const CascadeSearch& search = {});
    ~CascadeFaceDetector() override;
    CascadeFaceDetector(const CascadeFaceDetector&) = delete;
    CascadeFaceDetector& operator=(const CascadeFaceDetector&) = delete;

    bool isAvailable() const;
    std::vector<Rect> features(const Image& image, int orientation) override;

    // The frontal-face cascade in the system's data folders ($XDG_DATA_DIRS, else /usr/local/share
    // and /usr/share); empty when it is not installed.
    static QString findCascade();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace korv::platform
