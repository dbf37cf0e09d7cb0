#include "platform/imageio/MetadataCodec.h"

#include "platform/imageio/Exiv2Messages.h"
#include "platform/imageio/IptcPlaces.h"
#include "platform/imageio/JpegExtendedXmp.h"
#include "platform/imageio/JpegXmp.h"
#include "platform/imageio/MetadataBlockWriter.h"
#include "platform/imageio/MetadataBytes.h"
#include "platform/imageio/TiffXmpTag.h"
#include "platform/imageio/UserComment.h"
#include "platform/imageio/XmpPackets.h"
#include "platform/imageio/XmpNamespaceScope.h"
#include "platform/imageio/XmpTypeTexts.h"
#include "platform/log/LeftOutLines.h"
#include "platform/log/Log.h"

#include <exiv2/exiv2.hpp>

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <cmath>
#include <functional>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korv::platform {
namespace {

std::function<void(const QString&)>& beforeExiv2Reads()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

QVariant numberOrText(const Exiv2::Metadatum& md)
{
    const Exiv2::TypeId type = md.typeId();
    const bool textual = type == Exiv2::asciiString || type == Exiv2::string || type == Exiv2::comment
        || type == Exiv2::undefined || type == Exiv2::date || type == Exiv2::time || type == Exiv2::xmpText;
    if (textual || md.count() == 0)
        return QString::fromStdString(md.toString()).trimmed();
    const bool integral = type == Exiv2::unsignedByte || type == Exiv2::unsignedShort || type == Exiv2::unsignedLong
        || type == Exiv2::signedByte || type == Exiv2::signedShort || type == Exiv2::signedLong;
    auto one = [&](long i) -> QVariant {
        if (integral)
            return QVariant::fromValue<qlonglong>(md.toLong(i));
        return double(md.toFloat(i));
    };
    if (md.count() == 1)
        return one(0);
    QVariantList list;
    for (long i = 0; i < long(md.count()); ++i)
        list << one(i);
    return list;
}

double degreesOf(const Exiv2::Exifdatum& md)
{
    double value = 0;
    double scale = 1;
    for (long i = 0; i < long(md.count()) && i < 3; ++i) {
        value += double(md.toFloat(i)) / scale;
        scale *= 60;
    }
    return value;
}

// IPTC datasets whose dictionary names differ from the dataset names.
QString iptcEntryName(const std::string& tag)
{
    static const std::pair<const char*, const char*> renamed[] = {
        {"Caption", "CaptionAbstract"},
        {"Copyright", "CopyrightNotice"},
        {"CountryName", "CountryPrimaryLocationName"},
        {"Writer", "WriterEditor"},
        {"Subject", "SubjectReference"},
        {"SubLocation", "SubLocation"},
    };
    for (const auto& [from, to] : renamed)
        if (tag == from)
            return QString::fromLatin1(to);
    return QString::fromStdString(tag);
}

void fillExifGroups(const Exiv2::ExifData& exif, ImageProperties& properties)
{
    QVariantMap exifGroup;
    QVariantMap tiffGroup;
    QVariantMap gpsGroup;
    for (const Exiv2::Exifdatum& md : exif) {
        const std::string group = md.groupName();
        const QString tag = QString::fromStdString(md.tagName());
        if (group == "Photo") {
            if (md.tagName() == "UserComment")
                exifGroup.insert(tag, UserComment::textOf(md));
            else if (md.tagName() != "MakerNote")
                exifGroup.insert(tag, numberOrText(md));
        } else if (group == "Image") {
            tiffGroup.insert(tag, numberOrText(md));
        } else if (group == "GPSInfo") {
            QString name = tag.startsWith(QLatin1String("GPS")) ? tag.mid(3) : tag;
            if (name == QLatin1String("Latitude") || name == QLatin1String("Longitude")
                || name == QLatin1String("DestLatitude") || name == QLatin1String("DestLongitude"))
                gpsGroup.insert(name, degreesOf(md));
            else
                gpsGroup.insert(name, numberOrText(md));
        }
    }
    if (!exifGroup.isEmpty())
        properties.values().insert(ImageProperties::kExif, exifGroup);
    if (!tiffGroup.isEmpty())
        properties.values().insert(ImageProperties::kTIFF, tiffGroup);
    if (!gpsGroup.isEmpty())
        properties.values().insert(ImageProperties::kGPS, gpsGroup);

    auto orientation = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (orientation != exif.end() && orientation->count() > 0) {
        const long value = orientation->toLong(0);
        if (value >= 1 && value <= 8)
            properties.setValue(ImageProperties::kOrientation, int(value));
    }
}

void fillIptcGroup(const Exiv2::IptcData& iptc, ImageProperties& properties)
{
    QVariantMap group;
    for (const Exiv2::Iptcdatum& md : iptc) {
        if (md.groupName() != "Application2" || md.tagName() == "RecordVersion")
            continue;
        const QString name = iptcEntryName(md.tagName());
        const QString text = QString::fromStdString(md.toString());
        // The repeatable datasets are lists, one item per dataset.
        if (md.tagName() == "Keywords" || md.tagName() == "Subject" || md.tagName() == "Byline"
            || md.tagName() == "BylineTitle") {
            QStringList list = group.value(name).toStringList();
            list << text;
            group.insert(name, list);
        } else {
            group.insert(name, text);
        }
    }
    if (!group.isEmpty())
        properties.values().insert(ImageProperties::kIPTC, group);
}

// The IPTC entries IIM has no dataset for live in XMP: the usage terms, and of the creator's
// contact the address part, which the metadata panel writes the contact's one text into.
void fillXmpIptcEntries(const Exiv2::XmpData& xmp, ImageProperties& properties, bool hidden)
{
    const auto text = [hidden](const std::string& value) {
        const QString read = QString::fromStdString(value);
        return hidden ? XmpTypeTexts::restored(read) : read;
    };
    const auto terms = xmp.findKey(Exiv2::XmpKey("Xmp.xmpRights.UsageTerms"));
    if (terms != xmp.end()) {
        const auto* alternatives = dynamic_cast<const Exiv2::LangAltValue*>(&terms->value());
        properties.setGroupValue(ImageProperties::kIPTC, QStringLiteral("RightsUsageTerms"),
                                 text(alternatives ? alternatives->toString("x-default") : terms->toString()));
    }
    const auto contact = xmp.findKey(Exiv2::XmpKey("Xmp.iptc.CreatorContactInfo/Iptc4xmpCore:CiAdrExtadr"));
    if (contact != xmp.end())
        properties.setGroupValue(ImageProperties::kIPTC, QStringLiteral("CreatorContactInfo"),
                                 text(contact->toString()));
}

QByteArray encodeExif(const Exiv2::ExifData& exif, Exiv2::ByteOrder order)
{
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order, exif);
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

// Tags that describe how a TIFF file stores its own pixels: the output keeps its own.
bool isTiffStructureTag(const std::string& tag)
{
    static const std::set<std::string> structure = {
        "NewSubfileType", "SubfileType", "ImageWidth", "ImageLength", "BitsPerSample", "Compression",
        "PhotometricInterpretation", "StripOffsets", "SamplesPerPixel", "RowsPerStrip", "StripByteCounts",
        "PlanarConfiguration", "TileWidth", "TileLength", "TileOffsets", "TileByteCounts", "ExtraSamples",
        "SampleFormat", "Predictor", "FillOrder", "SubIFDs", "JPEGTables", "YCbCrSubSampling", "YCbCrPositioning",
        "InterColorProfile", "XMLPacket", "IPTCNAA", "ImageResources", "Orientation"};
    return structure.count(tag) > 0;
}

// The source's EXIF for an output of the given size: its orientation, the new pixel dimensions
// and no thumbnail. False when the source's block does not decode; `exif` then holds the
// orientation alone.
bool exifForOutputData(const ImageProperties& properties, int width, int height, Exiv2::ExifData& exif,
                       Exiv2::ByteOrder& order)
{
    order = Exiv2::littleEndian;
    bool decoded = true;
    if (!properties.rawExif().isEmpty()) {
        order = Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(properties.rawExif().constData()),
                                          uint32_t(properties.rawExif().size()));
        decoded = order != Exiv2::invalidByteOrder;
        if (!decoded) {
            exif.clear();
            order = Exiv2::littleEndian;
        }
    }
    Exiv2::ExifThumb(exif).erase();
    exif["Exif.Image.Orientation"] = uint16_t(properties.orientation());
    if (exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension")) != exif.end()) {
        exif["Exif.Photo.PixelXDimension"] = uint32_t(width);
        exif["Exif.Photo.PixelYDimension"] = uint32_t(height);
    }
    return decoded;
}

// The packet in UTF-8 with its orientation (where it states one) set to `orientation`, its texts
// as they stand; the packet in UTF-8 as it is when it cannot be decoded. A new file gets UTF-8:
// PNG's XMP text holds nothing else, and Exiv2 reads nothing else.
QByteArray xmpWithOrientation(const QByteArray& source, int orientation)
{
    const QByteArray packet = XmpPackets::inUtf8(source);
    if (!packet.contains("Orientation"))
        return packet;
    QByteArray given = packet;
    const bool hidden = !XmpTypeTexts::packetHoldsStandIn(packet) && XmpTypeTexts::hidePacket(given);
    Exiv2::XmpData xmp;
    if (Exiv2::XmpParser::decode(xmp, given.toStdString()) != 0)
        return packet;
    const auto entry = xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation"));
    if (entry == xmp.end() || entry->toLong() == orientation)
        return packet;
    xmp["Xmp.tiff.Orientation"] = std::to_string(orientation);
    std::string encoded;
    if (Exiv2::XmpParser::encode(encoded, xmp) != 0)
        return packet;
    QByteArray result = QByteArray::fromStdString(encoded);
    if (hidden)
        XmpTypeTexts::restorePacket(result);
    return result;
}

// Runs a step that reads a metadata block; nothing when the block reads, otherwise why not.
std::optional<QString> damageOf(const std::function<bool()>& read)
{
    Exiv2Messages messages;
    try {
        if (read())
            return std::nullopt;
        return messages.isEmpty() ? QStringLiteral("damaged: Exiv2 cannot decode it")
                                  : QStringLiteral("damaged: %1").arg(messages.reason());
    } catch (const std::exception& e) {
        return QStringLiteral("damaged: %1").arg(messages.reason(&e));
    }
}

// Whether a packet decodes; `properties` tells whether it holds any.
bool xmpReads(const std::string& packet, bool* properties)
{
    Exiv2::XmpData xmp;
    const bool reads = Exiv2::XmpParser::decode(xmp, packet) == 0;
    *properties = !xmp.empty();
    return reads;
}

// The EXIF entries a person misses most when they are lost; a written file must hold those
// of the source.
std::vector<std::string> landmarksOf(const Exiv2::ExifData& exif)
{
    std::vector<std::string> present;
    for (const char* key :
         {"Exif.Image.Make", "Exif.Image.Model", "Exif.Photo.DateTimeOriginal", "Exif.GPSInfo.GPSLatitude"})
        if (exif.findKey(Exiv2::ExifKey(key)) != exif.end())
            present.emplace_back(key);
    return present;
}

bool hasMakerNote(const Exiv2::ExifData& exif)
{
    for (const Exiv2::Exifdatum& entry : exif)
        if (belongsToMakerNote(entry))
            return true;
    return false;
}

// Offers the EXIF block, and the makernote in it, to the writer.
void offerExif(MetadataBlockWriter& writer, const Exiv2::ExifData& exif)
{
    writer.offer(MetadataBlock::Exif);
    if (hasMakerNote(exif))
        writer.offer(MetadataBlock::MakerNote);
    writer.expectExif(landmarksOf(exif));
}

// The places of the file that hold IPTC (IptcPlaces) beside what Exiv2 read of them.
using Places = std::vector<IptcPlace>;

// "the Photoshop block", "the IPTC tag and the Photoshop block".
QString placeNames(const Places& places)
{
    QStringList names;
    for (const IptcPlace& place : places)
        names << place.name;
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// The IPTC an output takes. Exiv2 reads one place of several (a TIFF's IPTC tag before its
// Photoshop block, a PNG's IPTC text and never ImageMagick's Photoshop text): where the places
// differ, or Exiv2 read none of them, their merge, as a metadata write merges them, so that a cut
// copy gives way to the whole record. Places that differ otherwise cannot be merged: what Exiv2
// read is taken, and the properties name the places it leaves out.
Exiv2::IptcData iptcOfPlaces(const Exiv2::IptcData& read, const Places& places, ImageProperties& properties)
{
    if (places.empty() || (!read.empty() && !IptcPlaces::differ(places)))
        return read;
    QString conflict;
    if (std::optional<Exiv2::IptcData> merged = IptcPlaces::merged(places, {}, &conflict))
        return *merged;
    Places others;
    for (const IptcPlace& place : places)
        if (IptcPlaces::differ({place, IptcPlace{{}, {}, read, {}}}))
            others.push_back(place);
    if (!others.empty())
        properties.setIptcLeftOut(
            {QStringLiteral("its source's IPTC in %1 (%2)").arg(placeNames(others), conflict)});
    return read;
}

void fillExifAndIptc(Exiv2::Image& image, ImageProperties& properties, const Places& places)
{
    Exiv2::ExifData& exif = image.exifData();
    if (!exif.empty()) {
        fillExifGroups(exif, properties);
        properties.setRawExif(encodeExif(exif, image.byteOrder() == Exiv2::invalidByteOrder ? Exiv2::littleEndian
                                                                                             : image.byteOrder()));
    }
    const Exiv2::IptcData iptc = iptcOfPlaces(image.iptcData(), places, properties);
    if (!iptc.empty()) {
        fillIptcGroup(iptc, properties);
        const Exiv2::DataBuf buf = Exiv2::IptcParser::encode(iptc);
        properties.setRawIptc(QByteArray(reinterpret_cast<const char*>(buf.pData_), qsizetype(buf.size_)));
    }
}

// Takes the packet as the file holds it, and the IPTC entries kept in XMP from it read with its
// texts that begin with "type=" hidden. A packet that does not read even so is carried all the same.
void fillFromPacket(const QByteArray& packet, ImageProperties& properties)
{
    if (packet.isEmpty())
        return;
    properties.setRawXmp(packet);
    QByteArray given = packet;
    const bool hidden = !XmpTypeTexts::packetHoldsStandIn(packet) && XmpTypeTexts::hidePacket(given);
    try {
        Exiv2::XmpData xmp;
        if (Exiv2::XmpParser::decode(xmp, given.toStdString()) == 0)
            fillXmpIptcEntries(xmp, properties, hidden);
    } catch (const Exiv2::AnyError&) {
        // Read beside the EXIF and IPTC, a packet never costs them.
    }
}

// Fills the properties from a file Exiv2 has read as the file stands.
void fillFrom(Exiv2::Image& image, ImageProperties& properties, const Places& places)
{
    fillExifAndIptc(image, properties, places);
    // The packet as the file holds it (Exiv2 decoded it as it stands).
    const QByteArray raw = QByteArray::fromStdString(image.xmpData().xmpPacket());
    QByteArray hidden = raw;
    if (!XmpTypeTexts::packetHoldsStandIn(raw) && XmpTypeTexts::hidePacket(hidden)) {
        // Exiv2 took a text for a type: the packet is carried and read as it stands.
        fillFromPacket(raw, properties);
        return;
    }
    // Exiv2 answers its own encoding of what it read; of a TIFF's packet it cannot read, nothing,
    // and that packet is carried as the file holds it.
    const QByteArray packet = QByteArray::fromStdString(image.xmpPacket());
    if (packet.isEmpty() && image.xmpData().empty()) {
        fillFromPacket(raw, properties);
        return;
    }
    if (!packet.isEmpty())
        properties.setRawXmp(packet);
    fillXmpIptcEntries(image.xmpData(), properties, false);
}

// Reads the metadata of a file Exiv2 stopped reading at an XMP text of a type it does not know:
// from its bytes with such texts hidden in its packets, or where a packet does not read even so,
// with its packets blank; the packets are read beside. `bytes` are the file's in memory, which
// must not move.
void readAgain(char* bytes, qsizetype size, ImageProperties& properties, const Places& places)
{
    const QByteArray file = QByteArray::fromRawData(bytes, size);
    const QByteArray packet = XmpPackets::first(file);
    const auto readCopy = [&] {
        auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes), long(size));
        if (image.get())
            image->readMetadata();
        return image;
    };
    // A damaged TIFF's XMP tag whose bytes other values share: no text of the file changes, the
    // tag is taken out of Exiv2's sight and its packet read beside.
    if (packet.isEmpty()) {
        const QByteArray shared = TiffXmpTag::bytes(file);
        if (!shared.isEmpty() && TiffXmpTag::takeOut(bytes, size)) {
            auto image = readCopy();
            if (!image.get())
                return;
            fillExifAndIptc(*image, properties, places);
            fillFromPacket(shared, properties);
            return;
        }
    }
    if (!XmpTypeTexts::holdsStandIn(file) && XmpTypeTexts::hide(bytes, size)) {
        try {
            auto image = readCopy();
            if (!image.get())
                return;
            fillExifAndIptc(*image, properties, places);
            fillFromPacket(packet, properties);
            return;
        } catch (const Exiv2::AnyError& e) {
            if (e.code() != Exiv2::kerInvalidXmpText)
                throw;
        }
    }
    XmpPackets::blank(bytes, size);
    auto image = readCopy();
    if (!image.get())
        return;
    fillExifAndIptc(*image, properties, places);
    fillFromPacket(packet, properties);
}

// Says why a photo's metadata was not read, once for the photo as it stands (its size and time):
// the list, the preview and the panel each read it.
void logNotRead(const QString& path, const QString& why)
{
    constexpr qsizetype kMostRemembered = 4096;
    static QMutex mutex;
    static QSet<QString> said;
    const QFileInfo file(path);
    const QString key = QStringLiteral("%1\n%2\n%3\n%4")
                            .arg(path)
                            .arg(file.size())
                            .arg(file.lastModified().toMSecsSinceEpoch())
                            .arg(why);
    {
        const QMutexLocker lock(&mutex);
        if (said.contains(key))
            return;
        if (said.size() >= kMostRemembered)
            said.clear();
        said.insert(key);
    }
    Log::line(QStringLiteral("%1: metadata not read, %2").arg(file.fileName(), why));
}

// Reads the metadata of the bytes with Exiv2. Metadata Exiv2 finds damaged leaves the
// properties as they are; memory running out goes on to the caller.
void readWithExiv2(MetadataBytes& bytes, ImageProperties& properties, const Places& places)
{
    try {
        auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.data()), long(bytes.size()));
        if (!image.get())
            return;
        try {
            image->readMetadata();
        } catch (const Exiv2::AnyError& e) {
            if (e.code() != Exiv2::kerInvalidXmpText)
                throw;
            readAgain(bytes.data(), bytes.size(), properties, places);
            return;
        }
        const std::string& decoded = image->xmpData().xmpPacket();
        if (XmpPackets::encodingOf(decoded.data(), qsizetype(decoded.size())).width == 1) {
            fillFrom(*image, properties, places);
            return;
        }
        // Exiv2 cuts what comes before a packet's first '<': of a UTF-16 or UTF-32 packet, a part of
        // its first character.
        fillExifAndIptc(*image, properties, places);
        fillFromPacket(XmpPackets::first(bytes.view()), properties);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // Unknown or damaged metadata.
    }
}

// Reads the metadata into the properties; why not, where it cannot be read and should have been.
QString readInto(const QString& path, ImageProperties& properties, const QByteArray& pngWithoutPixels)
{
    QString why;
    MetadataBytes bytes =
        pngWithoutPixels.isEmpty() ? MetadataBytes::of(path, &why) : MetadataBytes::copyOf(pngWithoutPixels);
    if (bytes.isEmpty())
        return why;
    // Exiv2 reads a JPEG's first XMP packet alone, and its reading may blank the packets in
    // `bytes`: the others are taken from a copy of the header.
    const QByteArray jpegHeader = bytes.view().startsWith("\xFF\xD8")
            && (XmpPackets::of(bytes.view()).size() > 1 || JpegExtendedXmp::holdsAny(bytes.view()))
        ? QByteArray(bytes.data(), bytes.size())
        : QByteArray();
    // Read before Exiv2's reading may change `bytes`.
    QStringList lostToDamage;
    const Places places = IptcPlaces::of(bytes.view(), nullptr, &lostToDamage);
    if (beforeExiv2Reads())
        beforeExiv2Reads()(path);
    const XmpNamespaceScope namespaces;
    readWithExiv2(bytes, properties, places);
    if (!lostToDamage.isEmpty())
        properties.setIptcLeftOut(properties.iptcLeftOut() + lostToDamage);
    if (!jpegHeader.isEmpty())
        JpegXmp::gather(jpegHeader, properties);
    return {};
}

}  // namespace

void MetadataCodec::read(const QString& path, ImageProperties& properties, const QByteArray& pngWithoutPixels)
{
    ensureExiv2();
    QString why;
    // No failure of one photo's read, the memory for it included, ends the program.
    try {
        why = readInto(path, properties, pngWithoutPixels);
    } catch (const std::bad_alloc&) {
        why = QStringLiteral("there is not enough memory to read it");
    } catch (const std::exception& e) {
        why = QString::fromLocal8Bit(e.what());
    }
    if (!why.isEmpty())
        logNotRead(path, why);
}

void MetadataCodec::setBeforeExiv2ReadsForTesting(std::function<void(const QString& path)> hook)
{
    beforeExiv2Reads() = std::move(hook);
}

QByteArray MetadataCodec::exifForOutput(const ImageProperties& properties, int width, int height,
                                        const QString& name)
{
    if (properties.rawExif().isEmpty() && properties.orientation() == 1)
        return {};
    Exiv2::ExifData exif;
    Exiv2::ByteOrder order = Exiv2::littleEndian;
    if (const auto damage = damageOf([&] { return exifForOutputData(properties, width, height, exif, order); })) {
        LeftOutLines::log(QStringLiteral("%1 written without its EXIF metadata (%2)").arg(name, *damage));
        if (properties.orientation() == 1)
            return {};
    }
    Exiv2Messages messages;
    try {
        return encodeExif(exif, order);
    } catch (const std::exception& e) {
        LeftOutLines::log(QStringLiteral("%1 written without its EXIF metadata (%2)").arg(name, messages.reason(&e)));
        return {};
    }
}

QByteArray MetadataCodec::xmpForOutput(const ImageProperties& properties)
{
    const QByteArray& packet = properties.rawXmp();
    if (packet.isEmpty())
        return packet;
    const XmpNamespaceScope namespaces;
    Exiv2Messages messages;
    try {
        return xmpWithOrientation(packet, properties.orientation());
    } catch (const std::exception& e) {
        Log::line(QStringLiteral("XMP orientation not updated: %1").arg(messages.reason(&e)));
        return XmpPackets::inUtf8(packet);
    }
}

void MetadataCodec::embed(QByteArray& encoded, const ImageProperties& properties, int width, int height,
                          const QString& name)
{
    const XmpNamespaceScope namespaces;
    MetadataBlockWriter writer(name);
    bool anything = false;

    Exiv2::ExifData exif;
    if (!properties.rawExif().isEmpty() || properties.orientation() != 1) {
        anything = true;
        Exiv2::ByteOrder order = Exiv2::littleEndian;
        if (const auto damage =
                damageOf([&] { return exifForOutputData(properties, width, height, exif, order); }))
            writer.leaveOut(MetadataBlock::Exif, *damage);
        else
            offerExif(writer, exif);
    }
    Exiv2::IptcData iptc;
    if (!properties.rawIptc().isEmpty()) {
        anything = true;
        if (const auto damage = damageOf([&] {
                return Exiv2::IptcParser::decode(iptc,
                                                 reinterpret_cast<const Exiv2::byte*>(properties.rawIptc().constData()),
                                                 uint32_t(properties.rawIptc().size()))
                    == 0;
            }))
            writer.leaveOut(MetadataBlock::Iptc, *damage);
        else
            writer.offer(MetadataBlock::Iptc);
    }
    // The packet Exiv2 is given has its texts that begin with "type=" hidden; the written file
    // gets them back.
    QByteArray xmp;
    bool xmpHidden = false;
    bool xmpOffered = false;
    if (!properties.rawXmp().isEmpty()) {
        anything = true;
        bool holdsProperties = false;
        if (const auto damage = damageOf([&] {
                xmp = xmpWithOrientation(properties.rawXmp(), properties.orientation());
                xmpHidden = !XmpTypeTexts::packetHoldsStandIn(xmp) && XmpTypeTexts::hidePacket(xmp);
                return xmpReads(xmp.toStdString(), &holdsProperties);
            }))
            writer.leaveOut(MetadataBlock::Xmp, *damage);
        else if (holdsProperties)
            writer.offer(MetadataBlock::Xmp);
        xmpOffered = holdsProperties;
    }
    if (!anything)
        return;
    // A JPEG's XMP segment holds 64 KB: a larger packet goes on in extended XMP segments.
    std::optional<JpegXmp::Split> parts;
    if (encoded.startsWith("\xFF\xD8") && xmp.size() > JpegExtendedXmp::kMainPacketLimit
        && xmpOffered) {
        parts = JpegXmp::split(xmp, xmpHidden);
        if (parts)
            xmp = parts->main;
    }

    const auto apply = [&](Exiv2::Image& image, const std::set<MetadataBlock>& kept) {
        if (kept.count(MetadataBlock::Exif)) {
            Exiv2::ExifData& target = image.exifData();
            const bool makerNote = kept.count(MetadataBlock::MakerNote) > 0;
            for (const Exiv2::Exifdatum& md : exif) {
                const std::string group = md.groupName();
                if (belongsToMakerNote(md)) {
                    if (!makerNote)
                        continue;
                } else if (group == "Image") {
                    if (isTiffStructureTag(md.tagName()))
                        continue;
                } else if (group != "Photo" && group != "GPSInfo" && group != "Iop") {
                    continue;
                }
                target[md.key()] = md.value();
            }
        }
        // The orientation describes the pixels, whatever became of the source's EXIF.
        if (kept.count(MetadataBlock::Exif) || properties.orientation() != 1)
            image.exifData()["Exif.Image.Orientation"] = uint16_t(properties.orientation());
        if (kept.count(MetadataBlock::Iptc))
            image.setIptcData(iptc);
        if (kept.count(MetadataBlock::Xmp)) {
            image.setXmpPacket(xmp.toStdString());
            image.writeXmpFromPacket(true);
        }
    };
    if (auto written = writer.write(encoded, apply)) {
        encoded = *written;
        if (xmpHidden)
            XmpTypeTexts::restore(encoded);
        // Where the main packet was written, naming its extended packet.
        if (parts && XmpPackets::first(encoded).contains(JpegExtendedXmp::guidOf(parts->extended)))
            encoded = JpegExtendedXmp::withExtended(encoded, parts->extended);
    }
    writer.log();
}

QString MetadataCodec::iccDescription(const QByteArray& profile)
{
    auto be32 = [&](qsizetype at) -> quint32 {
        if (at < 0 || at + 4 > profile.size())
            return 0;
        const auto* p = reinterpret_cast<const unsigned char*>(profile.constData()) + at;
        return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
    };
    const quint32 count = be32(128);
    for (quint32 i = 0; i < count && i < 1024; ++i) {
        const qsizetype entry = 132 + qsizetype(i) * 12;
        if (be32(entry) != 0x64657363)  // 'desc'
            continue;
        const qsizetype offset = be32(entry + 4);
        const qsizetype size = be32(entry + 8);
        if (offset + size > profile.size() || size < 12)
            return {};
        const quint32 type = be32(offset);
        if (type == 0x64657363) {  // 'desc': ASCII count and text
            const qsizetype length = be32(offset + 8);
            if (length <= 0 || offset + 12 + length > profile.size())
                return {};
            return QString::fromLatin1(profile.constData() + offset + 12, length).section(QChar(0), 0, 0).trimmed();
        }
        if (type == 0x6D6C7563) {  // 'mluc': first record, UTF-16BE
            const qsizetype length = be32(offset + 20);
            const qsizetype textAt = offset + be32(offset + 24);
            if (be32(offset + 8) == 0 || textAt + length > profile.size())
                return {};
            QString text;
            for (qsizetype k = 0; k + 1 < length; k += 2)
                text += QChar(ushort((uchar(profile[textAt + k]) << 8) | uchar(profile[textAt + k + 1])));
            return text.section(QChar(0), 0, 0).trimmed();
        }
        return {};
    }
    return {};
}

}  // namespace korv::platform
