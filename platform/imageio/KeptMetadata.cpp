/*
 * Holds the metadata an image has in memory just before Exiv2 writes it, and checks the written
 * file against it. The constructor copies the EXIF, IPTC and XMP data, the XMP packet and the EXIF
 * thumbnail. lostIn matches each kept EXIF entry and IPTC dataset with a written one of the same
 * key and value bytes, removing each match from a multi-hash so that duplicates need duplicates.
 * It then does the same for each IPTC place read from the written file's bytes, and finally
 * compares XMP by packet or property by property. exifSize estimates the encoded EXIF block from
 * the same entries.
 */
#include "platform/imageio/KeptMetadata.h"

#include "platform/imageio/MetadataBlockWriter.h"

#include <exiv2/exiv2.hpp>

#include <QMultiHash>
#include <QString>

namespace korv::platform {
namespace {

// Tags whose values are positions in the file.
bool isOffset(quint16 tag)
{
    // Matched by tag number alone, in any group.
    switch (tag) {
    case 0x0111:  // StripOffsets
    case 0x0144:  // TileOffsets
    case 0x014A:  // SubIFDs
    case 0x0201:  // JPEGInterchangeFormat
    case 0x8769:  // ExifTag
    case 0x8825:  // GPSTag
    case 0xA005:  // InteroperabilityTag
        return true;
    default:
        return false;
    }
}

// IFD0 entries that describe pixels stored as strips: a JPEG's EXIF does not record them.
bool isNotRecordedInJpeg(const Exiv2::Exifdatum& entry)
{
    // Only IFD0 entries are passed over; the same tag numbers in other groups are still compared.
    if (entry.groupName() != "Image")
        return false;
    switch (entry.tag()) {
    case 0x0106:  // PhotometricInterpretation
    case 0x0116:  // RowsPerStrip
    case 0x0117:  // StripByteCounts
    case 0x0202:  // JPEGInterchangeFormatLength
        return true;
    default:
        return false;
    }
}

// TIFF tags that hold the IPTC and XMP blocks, which are compared entry by entry.
bool holdsOtherBlock(const Exiv2::Exifdatum& entry)
{
    return entry.groupName() == "Image"
        && (entry.tag() == 0x83BB /* IPTCNAA */ || entry.tag() == 0x8649 /* ImageResources */
            || entry.tag() == 0x02BC /* XMLPacket */);
}

bool hasMakerNote(const Exiv2::ExifData& exif)
{
    for (const Exiv2::Exifdatum& entry : exif)
        if (belongsToMakerNote(entry))
            return true;
    return false;
}

bool isCompared(const Exiv2::Exifdatum& entry, bool jpegLike)
{
    // A makernote is a camera's private structure that Exiv2 lays out anew, with offsets of
    // its own inside: it is kept as a whole or lost as a whole.
    if (isOffset(entry.tag()) || belongsToMakerNote(entry) || holdsOtherBlock(entry))
        return false;
    return !(jpegLike && isNotRecordedInJpeg(entry));
}

template <typename Datum>
QByteArray bytesOf(const Datum& datum)
{
    // Values are copied big-endian so that equal values match whatever byte order each file
    // stores.
    QByteArray bytes(qsizetype(datum.size()), '\0');
    if (!bytes.isEmpty())
        datum.copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), Exiv2::bigEndian);
    return bytes;
}

QByteArray thumbnailOf(const Exiv2::ExifData& exif)
{
    const Exiv2::DataBuf thumbnail = Exiv2::ExifThumbC(exif).copy();
    return QByteArray(reinterpret_cast<const char*>(thumbnail.pData_), qsizetype(thumbnail.size_));
}

void addOnce(QStringList& names, const QString& name)
{
    // Keeps the order of first loss and names each item once.
    if (!names.contains(name))
        names << name;
}

QString exifName(const Exiv2::Exifdatum& entry)
{
    // All IFD1 entries are reported under the one thumbnail name.
    if (entry.groupName() == "Thumbnail")
        return QStringLiteral("the EXIF thumbnail");
    return QString::fromStdString(entry.tagName());
}

}  // namespace

// PNG is grouped with JPEG, so its IFD0 strip entries are not compared either.
KeptMetadata::KeptMetadata(const Exiv2::Image& image, bool packet, std::vector<IptcPlace> iptcPlaces,
                           std::set<std::string> setIptc, bool iptcToUtf8)
    : m_jpegLike(image.mimeType() == "image/jpeg" || image.mimeType() == "image/png")
    , m_packet(packet)
    , m_exif(image.exifData())
    , m_iptc(image.iptcData())
    , m_iptcPlaces(std::move(iptcPlaces))
    , m_setIptc(std::move(setIptc))
    , m_iptcToUtf8(iptcToUtf8)
    , m_xmp(image.xmpData())
    , m_xmpPacket(image.xmpPacket())
    , m_thumbnail(thumbnailOf(image.exifData()))
{
}

QStringList KeptMetadata::lostIn(const Exiv2::Image& written, const QByteArray& writtenFile) const
{
    QStringList lost;
    QMultiHash<QByteArray, QByteArray> exif;
    // A multi-hash from key to value bytes: find(key, value) needs both to match.
    for (const Exiv2::Exifdatum& entry : written.exifData())
        exif.insert(QByteArray::fromStdString(entry.key()), bytesOf(entry));
    for (const Exiv2::Exifdatum& entry : m_exif) {
        if (!isCompared(entry, m_jpegLike))
            continue;
        // Each written entry answers for one kept entry: two equal entries need two.
        auto found = exif.find(QByteArray::fromStdString(entry.key()), bytesOf(entry));
        if (found == exif.end())
            addOnce(lost, exifName(entry));
        else
            exif.erase(found);
    }
    if (hasMakerNote(m_exif) && !hasMakerNote(written.exifData()))
        addOnce(lost, QStringLiteral("the makernote"));
    // Checked only when the source had a thumbnail, and byte for byte.
    if (!m_thumbnail.isEmpty() && thumbnailOf(written.exifData()) != m_thumbnail)
        addOnce(lost, QStringLiteral("the EXIF thumbnail"));

    QMultiHash<QByteArray, QByteArray> parsed;
    for (const Exiv2::Iptcdatum& dataset : written.iptcData())
        parsed.insert(QByteArray::fromStdString(dataset.key()), bytesOf(dataset));
    // Datasets the write sets are not skipped here: m_iptc already holds their new values.
    for (const Exiv2::Iptcdatum& dataset : m_iptc) {
        auto found = parsed.find(QByteArray::fromStdString(dataset.key()), bytesOf(dataset));
        if (found == parsed.end())
            addOnce(lost, QStringLiteral("IPTC %1").arg(QString::fromStdString(dataset.tagName())));
        else
            parsed.erase(found);
    }
    const std::vector<IptcPlace> writtenPlaces = IptcPlaces::of(writtenFile);
    for (const IptcPlace& place : m_iptcPlaces) {
        QMultiHash<QByteArray, QByteArray> iptc;
        // Only the first written place with the kept place's written name is used; when none
        // matches, every dataset not set is lost.
        for (const IptcPlace& now : writtenPlaces)
            if (now.name == place.writtenAs) {
                for (const Exiv2::Iptcdatum& dataset : now.datasets)
                    iptc.insert(QByteArray::fromStdString(dataset.key()), bytesOf(dataset));
                break;
            }
        // `carried` is read at the same index as place.datasets, so a dataset matches either as
        // read or as carried over to UTF-8.
        Exiv2::IptcData carried = place.datasets;
        if (m_iptcToUtf8)
            IptcPlaces::carryOverToUtf8(carried);
        // The place's name is added only when the file held IPTC in more than one place.
        const QString where = m_iptcPlaces.size() > 1 ? QStringLiteral(" in ") + place.name : QString();
        for (long i = 0; i < place.datasets.count(); ++i) {
            const Exiv2::Iptcdatum& dataset = place.datasets.begin()[i];
            // A dataset the write sets changes on purpose, so it is not compared.
            if (m_setIptc.count(dataset.key()))
                continue;
            const QByteArray key = QByteArray::fromStdString(dataset.key());
            auto found = iptc.find(key, bytesOf(dataset));
            if (found == iptc.end())
                found = iptc.find(key, bytesOf(carried.begin()[i]));
            if (found == iptc.end())
                addOnce(lost, QStringLiteral("IPTC %1%2").arg(QString::fromStdString(dataset.tagName()), where));
            else
                iptc.erase(found);
        }
    }

    // In packet mode the whole packet is compared and no property is checked one by one.
    if (m_packet) {
        if (written.xmpPacket() != m_xmpPacket)
            addOnce(lost, QStringLiteral("the XMP packet"));
        return lost;
    }
    for (const Exiv2::Xmpdatum& property : m_xmp) {
        // Each kept property is compared with the first written one of its key, by text only.
        const auto found = written.xmpData().findKey(Exiv2::XmpKey(property.key()));
        if (found == written.xmpData().end() || found->toString() != property.toString())
            addOnce(lost, QString::fromStdString(property.key()));
    }
    return lost;
}

// A 20-byte value counts 12 + 20 = 32 bytes and a 4-byte one 12; makernote entries are left out,
// but the MakerNote value itself is counted, plus the thumbnail's bytes.
qsizetype KeptMetadata::exifSize() const
{
    // A directory entry takes 12 bytes; values over 4 bytes lie outside it.
    // A makernote's own entries lie inside its raw value, which is counted.
    qsizetype size = m_thumbnail.size();
    for (const Exiv2::Exifdatum& entry : m_exif)
        if (entry.key() == "Exif.Photo.MakerNote" || !belongsToMakerNote(entry))
            size += 12 + (entry.size() > 4 ? qsizetype(entry.size()) : 0);
    return size;
}

}  // namespace korv::platform
