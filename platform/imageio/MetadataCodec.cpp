#include "platform/imageio/MetadataCodec.h"

#include "platform/imageio/UserComment.h"
#include "platform/log/Log.h"

#include <exiv2/exiv2.hpp>

#include <QStringList>

#include <cmath>
#include <mutex>
#include <set>
#include <string>

namespace korv::platform {
namespace {

void ensureExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::XmpParser::initialize();
        Exiv2::enableBMFF(true);
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    });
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

// The IPTC entry IIM has no dataset for lives in XMP.
void fillXmpIptcEntries(const Exiv2::XmpData& xmp, ImageProperties& properties)
{
    const auto terms = xmp.findKey(Exiv2::XmpKey("Xmp.xmpRights.UsageTerms"));
    if (terms == xmp.end())
        return;
    const auto* alternatives = dynamic_cast<const Exiv2::LangAltValue*>(&terms->value());
    properties.setGroupValue(ImageProperties::kIPTC, QStringLiteral("RightsUsageTerms"),
                             QString::fromStdString(alternatives ? alternatives->toString("x-default") : terms->toString()));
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

}  // namespace

void MetadataCodec::read(const QString& path, ImageProperties& properties)
{
    ensureExiv2();
    try {
        auto image = Exiv2::ImageFactory::open(path.toStdString(), false);
        if (!image.get())
            return;
        image->readMetadata();
        Exiv2::ExifData& exif = image->exifData();
        if (!exif.empty()) {
            fillExifGroups(exif, properties);
            properties.setRawExif(encodeExif(exif, image->byteOrder() == Exiv2::invalidByteOrder
                                                       ? Exiv2::littleEndian
                                                       : image->byteOrder()));
        }
        const Exiv2::IptcData& iptc = image->iptcData();
        if (!iptc.empty()) {
            fillIptcGroup(iptc, properties);
            const Exiv2::DataBuf buf = Exiv2::IptcParser::encode(iptc);
            properties.setRawIptc(QByteArray(reinterpret_cast<const char*>(buf.pData_), qsizetype(buf.size_)));
        }
        if (!image->xmpPacket().empty())
            properties.setRawXmp(QByteArray::fromStdString(image->xmpPacket()));
        fillXmpIptcEntries(image->xmpData(), properties);
    } catch (const std::exception& e) {
        // Unknown or damaged metadata leaves the dictionary as libvips described the picture.
        Q_UNUSED(e);
    }
}

QByteArray MetadataCodec::exifForOutput(const ImageProperties& properties, int width, int height)
{
    ensureExiv2();
    const int orientation = properties.orientation();
    if (properties.rawExif().isEmpty() && orientation == 1)
        return {};
    try {
        Exiv2::ExifData exif;
        Exiv2::ByteOrder order = Exiv2::littleEndian;
        if (!properties.rawExif().isEmpty()) {
            order = Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(properties.rawExif().constData()),
                                              uint32_t(properties.rawExif().size()));
            if (order == Exiv2::invalidByteOrder)
                order = Exiv2::littleEndian;
        }
        Exiv2::ExifThumb(exif).erase();
        exif["Exif.Image.Orientation"] = uint16_t(orientation);
        if (exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension")) != exif.end()) {
            exif["Exif.Photo.PixelXDimension"] = uint32_t(width);
            exif["Exif.Photo.PixelYDimension"] = uint32_t(height);
        }
        return encodeExif(exif, order);
    } catch (const std::exception& e) {
        Log::line(QStringLiteral("EXIF not copied: %1").arg(QString::fromUtf8(e.what())));
        return {};
    }
}

QByteArray MetadataCodec::xmpForOutput(const ImageProperties& properties)
{
    const QByteArray& packet = properties.rawXmp();
    if (packet.isEmpty() || !packet.contains("Orientation"))
        return packet;
    ensureExiv2();
    try {
        Exiv2::XmpData xmp;
        if (Exiv2::XmpParser::decode(xmp, packet.toStdString()) != 0)
            return packet;
        const auto entry = xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation"));
        if (entry == xmp.end() || entry->toLong() == properties.orientation())
            return packet;
        xmp["Xmp.tiff.Orientation"] = std::to_string(properties.orientation());
        std::string encoded;
        if (Exiv2::XmpParser::encode(encoded, xmp) != 0)
            return packet;
        return QByteArray::fromStdString(encoded);
    } catch (const std::exception& e) {
        Log::line(QStringLiteral("XMP orientation not updated: %1").arg(QString::fromUtf8(e.what())));
        return packet;
    }
}

bool MetadataCodec::embed(QByteArray& tiff, const QByteArray& exifBlock, const ImageProperties& properties)
{
    ensureExiv2();
    try {
        auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(tiff.constData()), long(tiff.size()));
        if (!image.get())
            return false;
        image->readMetadata();
        Exiv2::ExifData& target = image->exifData();
        if (!exifBlock.isEmpty()) {
            Exiv2::ExifData source;
            Exiv2::ExifParser::decode(source, reinterpret_cast<const Exiv2::byte*>(exifBlock.constData()),
                                      uint32_t(exifBlock.size()));
            for (const Exiv2::Exifdatum& md : source) {
                const std::string group = md.groupName();
                if (group == "Image" && isTiffStructureTag(md.tagName()))
                    continue;
                if (group != "Image" && group != "Photo" && group != "GPSInfo" && group != "Iop")
                    continue;
                target[md.key()] = md.value();
            }
            target["Exif.Image.Orientation"] = uint16_t(properties.orientation());
        }
        if (!properties.rawIptc().isEmpty())
            Exiv2::IptcParser::decode(image->iptcData(), reinterpret_cast<const Exiv2::byte*>(properties.rawIptc().constData()),
                                      uint32_t(properties.rawIptc().size()));
        if (!properties.rawXmp().isEmpty()) {
            image->setXmpPacket(xmpForOutput(properties).toStdString());
            image->writeXmpFromPacket(true);
        }
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        io.open();
        io.seek(0, Exiv2::BasicIo::beg);
        const Exiv2::DataBuf data = io.read(long(io.size()));
        io.close();
        tiff = QByteArray(reinterpret_cast<const char*>(data.pData_), qsizetype(data.size_));
        return !tiff.isEmpty();
    } catch (const std::exception& e) {
        Log::line(QStringLiteral("Metadata not written: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
}

bool MetadataCodec::setOrientation(QByteArray& encoded, int orientation, int width, int height)
{
    ensureExiv2();
    try {
        auto image =
            Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(encoded.constData()), long(encoded.size()));
        if (!image.get())
            return false;
        image->readMetadata();
        Exiv2::ExifData& exif = image->exifData();
        Exiv2::XmpData& xmp = image->xmpData();
        const auto xmpOrientation = xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation"));
        const bool xmpToChange = xmpOrientation != xmp.end() && xmpOrientation->toLong() != orientation;
        if (exif.empty() && orientation == 1 && !xmpToChange)
            return true;
        Exiv2::ExifThumb(exif).erase();
        exif["Exif.Image.Orientation"] = uint16_t(orientation);
        if (exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension")) != exif.end()) {
            exif["Exif.Photo.PixelXDimension"] = uint32_t(width);
            exif["Exif.Photo.PixelYDimension"] = uint32_t(height);
        }
        if (xmpToChange)
            xmp["Xmp.tiff.Orientation"] = std::to_string(orientation);
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        io.open();
        io.seek(0, Exiv2::BasicIo::beg);
        const Exiv2::DataBuf data = io.read(long(io.size()));
        io.close();
        if (data.size_ <= 0)
            return false;
        encoded = QByteArray(reinterpret_cast<const char*>(data.pData_), qsizetype(data.size_));
        return true;
    } catch (const std::exception& e) {
        Log::line(QStringLiteral("Orientation not written: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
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
