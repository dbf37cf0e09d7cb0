#pragma once

#include "platform/graphics/GObjectRef.h"

#include <QByteArray>
#include <QString>

#include <vips/vips.h>

namespace korv::platform {

// Pixels moved on their grid by libvips, in the image's own band format and interpretation.
class PixelMove {
public:
    // The image with its pixels moved by the transform that shows a picture stored with the EXIF
    // orientation `code` upright (2 mirrors left to right, 6 turns a quarter clockwise, ...; see
    // LosslessJpeg), its resolutions exchanged when the sides are, its orientation 1 and its
    // metadata otherwise as it was. False, with the libvips error, when libvips fails.
    static bool moved(VipsImage* in, int code, GObjectRef<VipsImage>& out, QString* error);

    // True when both images have the same size, bands, band format and samples.
    static bool sameSamples(VipsImage* a, VipsImage* b);

    // The saver's output as bytes; empty, with the libvips error, when saving failed.
    static QByteArray bytes(int failed, void* buffer, size_t length, QString* error);
};

}  // namespace korv::platform
