#pragma once

#include <QString>

namespace korv::platform {

class ImageDestination;
class ImageSource;

// A conversion that keeps what an Image (8-bit RGB with alpha) would lose: the first picture of
// a file, upright, written with its stored samples where the target format holds them. TIFF
// holds 16 bits per channel, grey and CMYK, each with alpha; PNG holds 16 bits and grey. Its
// ICC profile goes with it; the destination's properties give the other metadata.
class KeptSamples {
public:
    enum class Outcome {
        Written,
        Failed,     // the destination's errorString() says why
        NotNeeded,  // an Image carries the picture whole, or the target cannot hold its samples
    };

    // `source` is the valid, opened file at `path`; `destination` is set up for the target.
    static Outcome write(const QString& path, const ImageSource& source, ImageDestination& destination);
};

}  // namespace korv::platform
