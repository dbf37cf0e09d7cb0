#include "platform/imageio/IptcPlaces.h"

#include "platform/imageio/JpegSegments.h"
#include "platform/imageio/PngChunks.h"
#include "platform/imageio/TiffStructure.h"

#include <exiv2/exiv2.hpp>

#include <QList>
#include <QStringDecoder>

#include <zlib.h>

#include <map>

namespace korv::platform {

const char IptcPlaces::kCharacterSetKey[] = "Iptc.Envelope.CharacterSet";
const char IptcPlaces::kUtf8Marker[] = "\x1b%G";

namespace {

// A text's decompressed profile is the size of the block it holds; nothing a photo carries
// comes near this.
constexpr qsizetype kMostInflated = qsizetype(64) << 20;

quint32 bigEndian32(const QByteArray& data, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(data.constData() + at);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

// The IPTC resources (0x0404) of a Photoshop block, one after the other, as Exiv2 reads them.
QByteArray iptcOfPhotoshopBlock(const QByteArray& block)
{
    QByteArray iptc;
    qsizetype at = 0;
    while (at + 12 <= block.size()) {
        const QByteArray signature = block.mid(at, 4);
        if (signature != "8BIM" && signature != "PHUT" && signature != "AgHg" && signature != "DCSR")
            break;
        const quint16 id = quint16((uchar(block[at + 4]) << 8) | uchar(block[at + 5]));
        // The name is a Pascal string padded to an even size.
        const qsizetype sizeAt = at + 6 + ((1 + uchar(block[at + 6]) + 1) & ~1);
        if (sizeAt + 4 > block.size())
            break;
        const qsizetype size = bigEndian32(block, sizeAt);
        if (size > block.size() - sizeAt - 4)
            break;
        if (id == 0x0404)
            iptc.append(block.mid(sizeAt + 4, size));
        at = sizeAt + 4 + size + (size & 1);
    }
    return iptc;
}

void addPlace(std::vector<IptcPlace>& places, const QString& name, const QByteArray& iim)
{
    if (iim.isEmpty())
        return;
    IptcPlace place{name, {}};
    // A damaged dataset ends the decoding; those before it are the place's.
    Exiv2::IptcParser::decode(place.datasets, reinterpret_cast<const Exiv2::byte*>(iim.constData()),
                              uint32_t(iim.size()));
    if (!place.datasets.empty())
        places.push_back(std::move(place));
}

void tiffPlaces(const QByteArray& file, std::vector<IptcPlace>& places)
{
    QByteArray bytes = file;
    const TiffStructure tiff(bytes, 0);
    const quint32 first = tiff.firstDirectory();
    if (const auto tag = tiff.find(first, TiffStructure::IptcNaa))
        addPlace(places, QStringLiteral("the IPTC tag"), tiff.bytes(*tag).value_or(QByteArray()));
    if (const auto tag = tiff.find(first, TiffStructure::ImageResources))
        addPlace(places, QStringLiteral("the Photoshop block"),
                 iptcOfPhotoshopBlock(tiff.bytes(*tag).value_or(QByteArray())));
}

void jpegPlaces(const QByteArray& file, std::vector<IptcPlace>& places)
{
    static const QByteArray kPhotoshop("Photoshop 3.0\0", 14);
    QByteArray block;
    for (const JpegSegments::Segment& segment : JpegSegments::header(file))
        if (segment.marker == 0xED && file.mid(segment.at + 4, kPhotoshop.size()) == kPhotoshop)
            block.append(file.mid(segment.at + 4 + kPhotoshop.size(), segment.size - 4 - kPhotoshop.size()));
    addPlace(places, QStringLiteral("the Photoshop segments"), iptcOfPhotoshopBlock(block));
}

std::optional<QByteArray> inflated(const QByteArray& compressed)
{
    z_stream stream{};
    if (::inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    QByteArray out;
    int status = Z_OK;
    while (status == Z_OK && out.size() < kMostInflated) {
        const qsizetype done = out.size();
        out.resize(done + 65536);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + done);
        stream.avail_out = 65536;
        status = ::inflate(&stream, Z_NO_FLUSH);
        out.resize(out.size() - qsizetype(stream.avail_out));
    }
    ::inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

// The text of a tEXt, zTXt or iTXt chunk whose keyword is `keyword`.
std::optional<QByteArray> pngText(const QByteArray& png, const PngChunks::Chunk& chunk, const QByteArray& keyword)
{
    const QByteArray contents = png.mid(chunk.at + 8, chunk.size - 12);
    if (!contents.startsWith(keyword + '\0'))
        return std::nullopt;
    const QByteArray rest = contents.mid(keyword.size() + 1);
    if (chunk.type == "tEXt")
        return rest;
    if (chunk.type == "zTXt")
        return rest.isEmpty() ? std::nullopt : inflated(rest.mid(1));
    if (chunk.type != "iTXt" || rest.size() < 2)
        return std::nullopt;
    // Compression flag and method, then the language and the translated keyword.
    const qsizetype language = rest.indexOf('\0', 2);
    const qsizetype translated = language < 0 ? -1 : rest.indexOf('\0', language + 1);
    if (translated < 0)
        return std::nullopt;
    const QByteArray text = rest.mid(translated + 1);
    return rest[0] == '\0' ? std::optional<QByteArray>(text) : inflated(text);
}

// ImageMagick's raw profile: "\n<name>\n<length>\n" and the bytes in hexadecimal.
QByteArray rawProfile(const QByteArray& text)
{
    const QList<QByteArray> lines = text.trimmed().split('\n');
    if (lines.size() < 3)
        return {};
    bool number = false;
    const qsizetype length = lines[1].trimmed().toLongLong(&number);
    if (!number || length <= 0)
        return {};
    QByteArray hex;
    for (qsizetype i = 2; i < lines.size(); ++i)
        hex.append(lines[i].trimmed());
    return QByteArray::fromHex(hex.left(2 * length));
}

void pngPlaces(const QByteArray& file, std::vector<IptcPlace>& places)
{
    for (const PngChunks::Chunk& chunk : PngChunks::chunks(file)) {
        const std::optional<QByteArray> text = pngText(file, chunk, QByteArrayLiteral("Raw profile type iptc"));
        if (!text)
            continue;
        // The profile holds a Photoshop block, or the datasets themselves.
        const QByteArray profile = rawProfile(*text);
        const QByteArray iptc = iptcOfPhotoshopBlock(profile);
        addPlace(places, QStringLiteral("the PNG's IPTC text"), iptc.isEmpty() ? profile : iptc);
    }
}

QByteArray bytesOf(const Exiv2::Iptcdatum& dataset)
{
    QByteArray bytes(qsizetype(dataset.size()), '\0');
    if (!bytes.isEmpty())
        dataset.copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), Exiv2::bigEndian);
    return bytes;
}

// Each key's values in the place's order.
std::map<std::string, QList<QByteArray>> valuesByKey(const Exiv2::IptcData& datasets)
{
    std::map<std::string, QList<QByteArray>> values;
    for (const Exiv2::Iptcdatum& dataset : datasets)
        values[dataset.key()] << bytesOf(dataset);
    return values;
}

bool isUtf8(const std::string& text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
    return !decoder.hasError();
}

}  // namespace

std::vector<IptcPlace> IptcPlaces::of(const QByteArray& file)
{
    std::vector<IptcPlace> places;
    try {
        if (file.startsWith("II*\0") || file.startsWith("MM\0*"))
            tiffPlaces(file, places);
        else if (file.startsWith("\xFF\xD8"))
            jpegPlaces(file, places);
        else if (file.startsWith("\x89PNG\r\n\x1A\n"))
            pngPlaces(file, places);
    } catch (const std::exception&) {
        // Exiv2 decodes a dataset it does not know as bytes; anything it throws on is damage.
    }
    return places;
}

bool IptcPlaces::differ(const std::vector<IptcPlace>& places)
{
    for (const IptcPlace& place : places)
        if (valuesByKey(place.datasets) != valuesByKey(places.front().datasets))
            return true;
    return false;
}

std::optional<Exiv2::IptcData> IptcPlaces::merged(const std::vector<IptcPlace>& places,
                                                  const std::set<std::string>& replaced, QString* conflict)
{
    Exiv2::IptcData result;
    // Each key's values and the place they were taken from.
    std::map<std::string, std::pair<QList<QByteArray>, const IptcPlace*>> taken;
    for (const IptcPlace& place : places) {
        Exiv2::IptcData datasets = place.datasets;
        carryOverToUtf8(datasets);
        const std::map<std::string, QList<QByteArray>> values = valuesByKey(datasets);
        // In the place's order: IIM wants the datasets of a record in the order of their numbers.
        for (const Exiv2::Iptcdatum& dataset : datasets) {
            const std::string key = dataset.key();
            if (replaced.count(key) || key == kCharacterSetKey)
                continue;
            const auto known = taken.find(key);
            if (known == taken.end()) {
                taken.emplace(key, std::make_pair(values.at(key), &place));
                for (const Exiv2::Iptcdatum& same : datasets)
                    if (same.key() == key)
                        result.add(same);
            } else if (known->second.second != &place && known->second.first != values.at(key)) {
                if (conflict)
                    *conflict = QStringLiteral("its IPTC %1 differs between %2 and %3, and one of them would be lost")
                                    .arg(QString::fromStdString(dataset.tagName()), known->second.second->name, place.name);
                return std::nullopt;
            }
        }
    }
    result[kCharacterSetKey] = std::string(kUtf8Marker);
    return result;
}

bool IptcPlaces::isMarkedUtf8(const Exiv2::IptcData& datasets)
{
    const auto marker = datasets.findKey(Exiv2::IptcKey(kCharacterSetKey));
    return marker != datasets.end() && marker->toString() == kUtf8Marker;
}

void IptcPlaces::carryOverToUtf8(Exiv2::IptcData& datasets)
{
    if (isMarkedUtf8(datasets))
        return;
    for (Exiv2::Iptcdatum& dataset : datasets) {
        if (dataset.recordName() != "Application2" || dataset.typeId() != Exiv2::string)
            continue;
        const std::string text = dataset.toString();
        if (!isUtf8(text))
            dataset.setValue(QString::fromLatin1(text.data(), qsizetype(text.size())).toStdString());
    }
}

}  // namespace korv::platform
