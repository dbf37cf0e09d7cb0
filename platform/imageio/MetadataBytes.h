#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace korv::platform {

// The bytes of a photo that Exiv2 reads its metadata from, copied into memory by plain reads.
// Exiv2 reads a TIFF through a mapping of the file, and a mapping faults (SIGBUS, the end of the
// whole program) when another program cuts the file short or rewrites it meanwhile: an editor
// saving in place, a sync tool, a copy over it. A copy in memory is read as it stood.
//
// Only what a metadata reader takes is held, and only that counts against kMostBytes: a JPEG's
// header before its first scan; a PNG's metadata chunks; a WebP's metadata chunks and the first
// bytes of the others; of a TIFF, a JPEG 2000, a HEIC or a Photoshop file its directories or
// boxes and the values that hold its metadata, each at its own offset, the rest (pixels, layers,
// other large values) left as zeros in pages that are never touched, so that a photo of a gigabyte
// costs its metadata alone (TiffMetadataCopy, BoxMetadataCopy), of a HEIC those boxes alone, as a
// file of their own; other files whole.
class MetadataBytes {
public:
    // The most bytes one photo's metadata may take.
    static constexpr qint64 kMostBytes = 64 * 1024 * 1024;
    // A JPEG's metadata all lies before its first scan: Exiv2 is given that header with this
    // empty scan standing in for the scans, so a photo's megabytes of scans never pass through it.
    static inline const QByteArray kStandInScans{"\xFF\xDA\xFF\xD9", 4};

    // The bytes Exiv2 is to read of the file at the path. Empty when Exiv2 reads no metadata from
    // this kind of file; also empty, with `why` set, when the file cannot be read, changes size
    // while it is read, or its metadata would take more than kMostBytes. May throw
    // std::bad_alloc.
    static MetadataBytes of(const QString& path, QString* why);
    // Why of() refuses a photo whose metadata would take more than kMostBytes: "its metadata
    // would take more than 64 MB".
    static QString tooLarge();
    // A copy of bytes already read (a PNG without its pixels).
    static MetadataBytes copyOf(const QByteArray& bytes);

    MetadataBytes() = default;
    MetadataBytes(MetadataBytes&& other) noexcept;
    MetadataBytes& operator=(MetadataBytes&& other) noexcept;
    MetadataBytes(const MetadataBytes&) = delete;
    MetadataBytes& operator=(const MetadataBytes&) = delete;
    ~MetadataBytes();

    bool isEmpty() const { return m_size == 0; }
    // The bytes, which may be changed in place; they never move while this lives.
    char* data() { return m_data; }
    qsizetype size() const { return m_size; }
    // The bytes without a copy, valid while this lives and unchanged in size.
    QByteArray view() const { return QByteArray::fromRawData(m_data, m_size); }

private:
    // Zeroed private memory of the given size, only the pages written to taking room.
    bool allocate(qsizetype size);

    char* m_mapping = nullptr;
    std::size_t m_mapped = 0;
    char* m_data = nullptr;
    qsizetype m_size = 0;
};

}  // namespace korv::platform
