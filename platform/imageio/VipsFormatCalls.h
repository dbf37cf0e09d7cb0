#pragma once

#include "platform/imageio/ImageFormats.h"

#include <QByteArray>

#include <vips/vips.h>

namespace korv::platform {

// A format's libvips loader and saver (ImageFormat::loader and ::saver), called as the typed
// libvips calls are: the operation's options follow as name-value pairs ending with nullptr;
// the answer is 0 on success, otherwise the libvips error is pending. A format without the
// operation fails the same way.

// Reads a file by its name, taken as it stands (never parsed for options: a path may hold "[").
int vipsLoad(const ImageFormat& format, const char* path, VipsImage** out, ...) G_GNUC_NULL_TERMINATED;
// Reads encoded bytes, which are not copied: they must outlive the image.
int vipsLoadBuffer(const ImageFormat& format, const QByteArray& data, VipsImage** out, ...) G_GNUC_NULL_TERMINATED;
// Encodes into a new buffer, which the caller frees with g_free; *buffer is null on failure.
int vipsSaveBuffer(const ImageFormat& format, VipsImage* in, void** buffer, size_t* length, ...)
    G_GNUC_NULL_TERMINATED;

}  // namespace korv::platform
