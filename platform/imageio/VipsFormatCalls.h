#pragma once

#include "platform/imageio/ImageFormats.h"

#include <QByteArray>

#include <vips/vips.h>

namespace korv::platform {

// A format's libvips loader and saver (ImageFormat::loader and ::saver), called as the typed
// libvips calls are: the operation's options follow as name-value pairs ending with nullptr;
// the answer is 0 on success, otherwise the libvips error is pending. A format without the
// operation fails the same way.

// Reads a file by its name, taken as it stands (never parsed for options: a path may hold "["),
// never through a mapping of the file that another program could cut short.
int vipsLoad(const ImageFormat& format, const char* path, VipsImage** out, ...) G_GNUC_NULL_TERMINATED;
// A new source of the file for the format's "_source" loader, or null with the libvips error set.
// libvips maps a GIF or WebP file of a source made from its name, so that another program cutting
// the file short would fault the decoder: such a file is read into memory first (up to 1 GB), as
// it stands, and the source holds the copy.
VipsSource* vipsFileSource(const ImageFormat& format, const char* path);
// Reads encoded bytes, which are not copied: they must outlive the image.
int vipsLoadBuffer(const ImageFormat& format, const QByteArray& data, VipsImage** out, ...) G_GNUC_NULL_TERMINATED;
// Encodes into a new buffer, which the caller frees with g_free; *buffer is null on failure.
int vipsSaveBuffer(const ImageFormat& format, VipsImage* in, void** buffer, size_t* length, ...)
    G_GNUC_NULL_TERMINATED;

}  // namespace korv::platform
