#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

namespace korv::platform {

// A classic TIFF structure (either byte order) inside a byte array: a whole TIFF file, or the
// EXIF block of a JPEG or PNG. Reads directory entries and changes values where they stand;
// nothing is ever moved, so every other byte, known or not, stays as it was. Every read is
// bounds-checked: damaged offsets give no entries, never a read outside the block. The array
// must outlive the structure and keep its size.
class TiffStructure {
public:
    struct Entry {
        quint16 tag = 0;
        quint16 type = 0;
        quint32 count = 0;
        qsizetype at = 0;  // where the entry's 12 bytes start in the array
    };

    // The structure held in data[start, start + length); a length below 0 runs to the end.
    TiffStructure(QByteArray& data, qsizetype start, qsizetype length = -1);

    // A classic TIFF header ("II*\0" or "MM\0*"). BigTIFF and anything else are not valid.
    bool isValid() const { return m_valid; }
    bool isBigTiff() const { return m_bigTiff; }

    // Offset of the first directory, counted from the start of the structure; 0 when none.
    quint32 firstDirectory() const;
    // The directory's entries; empty when it lies outside the block.
    std::vector<Entry> entries(quint32 directory) const;
    std::optional<Entry> find(quint32 directory, quint16 tag) const;
    // Offset of the directory that follows (0 for the last one or a damaged one).
    quint32 nextDirectory(quint32 directory) const;
    // Every directory a reader follows: the first one's chain and the EXIF, GPS and
    // interoperability directories they point to, each once, at most kMostDirectories.
    std::vector<quint32> directories() const;
    static constexpr size_t kMostDirectories = 64;
    // Ends the chain after this directory (the ones after it stay in the block, unreferenced).
    bool unlinkNextDirectory(quint32 directory);

    // The index-th value of a BYTE, SHORT or LONG entry; nothing for other types or outside.
    std::optional<quint32> number(const Entry& entry, quint32 index = 0) const;
    // Where an entry's value lies, counted from the start of the structure; nothing when it
    // lies outside the block.
    std::optional<qsizetype> valueAt(const Entry& entry) const;
    // The bytes the entry's value takes; 0 for a type this structure does not know.
    static qsizetype valueSize(const Entry& entry);
    // The value's bytes as they stand in the file; nothing when they lie outside the block.
    std::optional<QByteArray> bytes(const Entry& entry) const;
    // Sets the value of a SHORT or LONG entry of count 1 (a SHORT only to a value it holds).
    bool setNumber(const Entry& entry, quint32 value);
    // Exchanges the values of two entries of the same type and count.
    bool swapValues(const Entry& a, const Entry& b);

    // Tags this program reads or changes.
    enum Tag : quint16 {
        ImageWidth = 256,
        ImageLength = 257,
        BitsPerSample = 258,
        Compression = 259,
        Photometric = 262,
        FillOrder = 266,
        ImageDescription = 270,
        Orientation = 274,
        SamplesPerPixel = 277,
        XResolution = 282,
        YResolution = 283,
        PlanarConfiguration = 284,
        ResolutionUnit = 296,
        Artist = 315,
        Predictor = 317,
        TileWidth = 322,
        TileLength = 323,
        SubIFDs = 330,
        InkSet = 332,
        ExtraSamples = 338,
        SampleFormat = 339,
        JpegInterchangeFormat = 513,
        JpegInterchangeFormatLength = 514,
        XmlPacket = 700,
        Copyright = 33432,
        IptcNaa = 33723,
        ImageResources = 34377,
        ExifIFD = 34665,
        IccProfile = 34675,
        GpsIFD = 34853,
        MakerNote = 37500,
        UserComment = 37510,
        InteroperabilityIFD = 40965,
        PixelXDimension = 40962,
        PixelYDimension = 40963,
        DngPrivateData = 50740,
    };

private:
    bool inside(qsizetype offset, qsizetype size) const;
    quint16 u16(qsizetype at) const;
    quint32 u32(qsizetype at) const;
    void put16(qsizetype at, quint16 value);
    void put32(qsizetype at, quint32 value);

    QByteArray& m_data;
    qsizetype m_start = 0;
    qsizetype m_length = 0;
    bool m_bigEndian = false;
    bool m_valid = false;
    bool m_bigTiff = false;
};

}  // namespace korv::platform
