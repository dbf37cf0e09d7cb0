/*
 * Turns libvips images upright for an EXIF orientation and supports checking the results. moved
 * builds the upright copy as a turn and then a flip, swaps the resolutions on quarter turns and
 * marks the result as orientation 1. sameSamples compares two images sample by sample, and bytes
 * takes over a buffer that libvips saved into. Each function reports libvips failures by taking
 * the pending libvips error text.
 */
#include "platform/imageio/PixelMove.h"

#include "platform/imageio/VipsRuntime.h"

namespace korv::platform {

bool PixelMove::moved(VipsImage* in, int code, GObjectRef<VipsImage>& out, QString* error)
{
    // As steps of libvips: a turn (clockwise by the angle), then a mirror left to right.
    struct Steps {
        VipsAngle angle;
        bool mirror;
        bool flipVertically;
    };
    // Indexed by code − 1. Code 4 is a single vertical flip, while codes 5 and 7 turn by a quarter
    // and then mirror left to right.
    static constexpr Steps steps[8] = {
        {VIPS_ANGLE_D0, false, false},  {VIPS_ANGLE_D0, true, false},  {VIPS_ANGLE_D180, false, false},
        {VIPS_ANGLE_D0, false, true},   {VIPS_ANGLE_D90, true, false}, {VIPS_ANGLE_D90, false, false},
        {VIPS_ANGLE_D270, true, false}, {VIPS_ANGLE_D270, false, false},
    };
    if (code < 1 || code > 8) {
        *error = QStringLiteral("No move for orientation %1").arg(code);
        return false;
    }
    const Steps& s = steps[code - 1];
    GObjectRef<VipsImage> current;
    // Starting from a copy means current holds an image of its own even when no step follows.
    if (vips_copy(in, current.out(), nullptr)) {
        *error = takeVipsError();
        return false;
    }
    if (s.angle != VIPS_ANGLE_D0) {
        GObjectRef<VipsImage> turned;
        if (vips_rot(current.get(), turned.out(), s.angle, nullptr)) {
            *error = takeVipsError();
            return false;
        }
        current.reset(turned.release());
    }
    if (s.mirror || s.flipVertically) {
        GObjectRef<VipsImage> flipped;
        if (vips_flip(current.get(), flipped.out(),
                      s.flipVertically ? VIPS_DIRECTION_VERTICAL : VIPS_DIRECTION_HORIZONTAL, nullptr)) {
            *error = takeVipsError();
            return false;
        }
        current.reset(flipped.release());
    }
    // A quarter turn swaps the sides, so the resolutions swap with them: xres 2 and yres 4 become
    // xres 4 and yres 2.
    const bool turned = s.angle == VIPS_ANGLE_D90 || s.angle == VIPS_ANGLE_D270;
    if (vips_copy(current.get(), out.out(), "xres", turned ? in->Yres : in->Xres, "yres",
                  turned ? in->Xres : in->Yres, nullptr)) {
        *error = takeVipsError();
        return false;
    }
    // The pixels are now upright, so the orientation tag says so, and a later reader will not turn
    // them again.
    vips_image_set_int(out.get(), VIPS_META_ORIENTATION, 1);
    return true;
}

bool PixelMove::sameSamples(VipsImage* a, VipsImage* b)
{
    if (vips_image_get_width(a) != vips_image_get_width(b) || vips_image_get_height(a) != vips_image_get_height(b)
        || vips_image_get_bands(a) != vips_image_get_bands(b) || vips_image_get_format(a) != vips_image_get_format(b))
        return false;
    GObjectRef<VipsImage> equal;
    double lowest = 0;
    if (vips_equal(a, b, equal.out(), nullptr)) {
        takeVipsError();
        return false;
    }
    shareVipsCores(equal.get());
    if (vips_min(equal.get(), &lowest, nullptr)) {
        takeVipsError();
        return false;
    }
    // vips_equal gives 255 where samples match and 0 elsewhere, so the minimum is 255 only when
    // every sample agrees.
    return lowest == 255;
}

QByteArray PixelMove::bytes(int failed, void* buffer, size_t length, QString* error)
{
    QByteArray result;
    // An empty buffer also counts as a failure, giving an empty result with the error set.
    if (!failed && buffer && length > 0)
        result = QByteArray(static_cast<const char*>(buffer), qsizetype(length));
    else
        *error = takeVipsError();
    // The buffer is freed in both cases, so the caller never frees it.
    if (buffer)
        g_free(buffer);
    return result;
}

}  // namespace korv::platform
