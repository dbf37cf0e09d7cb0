#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace korv::platform {

// Checks of a picture file's layout made before a decoder is given it, each reading a few bytes
// at a time: libpng follows a chunk's stated length and libjpeg decodes every scan a file
// repeats, so a file of a few kilobytes can otherwise cost gigabytes or minutes.
class FileStructure {
public:
    // The most scans a progressive JPEG may hold; encoders write about ten.
    static constexpr int kMostJpegScans = 100;

    // Why the PNG's chunks cannot be read: a stated length over 2^31 - 1 bytes, or beyond the end
    // of the file for a chunk other than the pixels (a file cut short in its pixels is left to
    // the decoder, which refuses it at no cost); empty otherwise. With types, the type of every
    // chunk up to IEND or the end of the file. With metadataFile, the file without its pixels:
    // its signature and, in order, the chunks a metadata reader takes (IHDR, the texts that hold
    // XMP or a raw profile of EXIF, IPTC or XMP, eXIf, iCCP, IEND), so that the reader need not
    // walk past thousands of pixel chunks again; other texts (a comment of any size) are passed
    // over. Where those chunks would take more than MetadataBytes::kMostBytes, metadataFile is
    // left empty and metadataTooLarge set.
    static QString pngProblem(const QString& path, QList<QByteArray>* types = nullptr,
                              QByteArray* metadataFile = nullptr, bool* metadataTooLarge = nullptr);
    // Why the JPEG is refused before decoding: a progressive one with more than kMostJpegScans
    // scans; empty otherwise.
    static QString jpegProblem(const QString& path);
    // True when the JPEG ends before an end-of-image marker follows its first scan: a file cut
    // short, which libvips' shrinking decoders fill with grey or smear without failing. False
    // when the file is no JPEG or its header cannot be followed (left to the decoder). Reads
    // the header and the file's end, back to the last end-of-image marker.
    static bool jpegCutShort(const QString& path);
};

}  // namespace korv::platform
