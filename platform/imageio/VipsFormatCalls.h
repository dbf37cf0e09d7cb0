#pragma once

#include "platform/imageio/ImageFormats.h"

#include <QByteArray>

#include <vips/vips.h>

namespace korv::platform {

// A format's libvips loader and saver (ImageFormat::loader and ::saver), called as the typed
// libvips calls are: the operation's options follow as name-value pairs ending with nullptr;
// the answer is 0 on success, otherwise the libvips error is pending. A format without the
// operation fails the same way.

// Every read of a picture goes through the format's "_source" or "_buffer" loader, called by
// name: libvips never chooses a loader for the bytes it meets. Its choice is made anew at each
// look, so a file another program rewrites could be looked at as one format and read as another,
// by a loader that maps it (ImageMagick's TIFF coder) and faults when the file is cut short.

// Leaves libvips only the loaders these calls use; every other one (ImageMagick's, OpenSlide's,
// the loaders by file name) fails as blocked. Called once, as libvips starts.
void keepOnlyFormatLoaders();
// Reads a file by its name, taken as it stands (never parsed for options: a path may hold "["),
// through a source of vipsFileSource().
int vipsLoad(const ImageFormat& format, const char* path, VipsImage** out, ...) G_GNUC_NULL_TERMINATED;
// Reads a source with the format's "_source" loader.
int vipsLoadSource(const ImageFormat& format, VipsSource* source, VipsImage** out, ...) G_GNUC_NULL_TERMINATED;
// A new source of the file for the format's "_source" loader, or null with the libvips error set.
// libvips maps a GIF or WebP file of a source made from its name, so that another program cutting
// the file short would fault the decoder, and libheif aborts on a HEIF file cut short under it:
// such a file is read into memory first (up to 1 GB), as it stands, and the source holds the copy.
// The other formats' loaders read the file, never map it, and fail on one that changes under them.
VipsSource* vipsFileSource(const ImageFormat& format, const char* path);
// Reads encoded bytes, which are not copied: they must outlive the image.
int vipsLoadBuffer(const ImageFormat& format, const QByteArray& data, VipsImage** out, ...) G_GNUC_NULL_TERMINATED;
// Encodes into a new buffer, which the caller frees with g_free; *buffer is null on failure.
int vipsSaveBuffer(const ImageFormat& format, VipsImage* in, void** buffer, size_t* length, ...)
    G_GNUC_NULL_TERMINATED;

}  // namespace korv::platform
