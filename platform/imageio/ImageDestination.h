#pragma once

#include "platform/graphics/Image.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/ImageProperties.h"

#include <QString>

#include <optional>

struct _VipsImage;

namespace korv::platform {

// Encodes one Image into a file. The file is written through AtomicFile: a temporary name in
// the target folder renamed into place, so a failed write leaves neither a partial file nor a
// damaged old one, and a symbolic link, folder or special file at the path is never written
// through (the write fails and errorString() says the name is taken).
class ImageDestination {
public:
    // The formats written are those the writers write (ImageFormat::isWritten): JPEG, PNG,
    // TIFF, GIF, BMP, JPEG 2000 and HEIC; any other fails to write.
    using Format = FileFormat;

    // Format of an output type identifier ("public.jpeg", "public.bmp", ...), as
    // ImageFormats::forWriting compares it; nothing when none is written for it.
    static std::optional<Format> formatForIdentifier(const QString& identifier);

    ImageDestination(const QString& path, Format format);

    // JPEG quality 0.0 to 1.0; other formats ignore it. Without it JPEG uses 0.9.
    void setQuality(double quality) { m_quality = quality; }
    // Metadata to write (EXIF, IPTC, XMP, orientation), as far as the format carries it
    // (ImageFormat::metadata); formats that hold none ignore it.
    void setProperties(const ImageProperties& properties) { m_properties = properties; m_hasProperties = true; }

    // Writes the file; false, with errorString(), when it could not be completed.
    bool write(const Image& image);
    // Writes samples libvips holds already (grey, CMYK or Lab, with their profile attached) in
    // the same way; every format but BMP. The caller keeps its reference.
    bool writeVipsImage(_VipsImage* image);
    QString errorString() const { return m_error; }
    // Why a file this thread set out to write since the last call did not reach its name, in
    // the system's words ("No space left on device", "File name too long"); empty when no write
    // was refused by the system. Clears it: a batch worker asks once before and once after each
    // photo, whichever writer of the engine wrote it.
    static QString takeSystemFailure();
    Format format() const { return m_format; }

private:
    bool commit(const QByteArray& encoded);

    QString m_path;
    Format m_format;
    double m_quality = 0.9;
    ImageProperties m_properties;
    bool m_hasProperties = false;
    QString m_error;
};

}  // namespace korv::platform
