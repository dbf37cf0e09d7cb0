#include "platform/imageio/IptcPlaces.h"

#include "platform/imageio/JpegSegments.h"
#include "platform/imageio/PngChunks.h"
#include "platform/imageio/PngRawProfiles.h"
#include "platform/imageio/TiffStructure.h"

#include <exiv2/exiv2.hpp>

#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <iterator>
#include <map>

namespace korv::platform {

const char IptcPlaces::kCharacterSetKey[] = "Iptc.Envelope.CharacterSet";
const char IptcPlaces::kUtf8Marker[] = "\x1b%G";

namespace {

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

// The places whose datasets a damaged one ends, those that read none included.
using Damaged = std::vector<IptcPlace>;

void addPlace(std::vector<IptcPlace>& places, const QString& name, const QString& writtenAs, const QByteArray& iim,
              Damaged* damaged = nullptr)
{
    if (iim.isEmpty())
        return;
    IptcPlace place{name, writtenAs, {}, {}};
    // A damaged dataset ends the decoding; those before it are the place's.
    const int status = Exiv2::IptcParser::decode(
        place.datasets, reinterpret_cast<const Exiv2::byte*>(iim.constData()), uint32_t(iim.size()));
    if (status != 0) {
        place.damage = status == 7 ? QStringLiteral("a dataset states more bytes than the record holds")
                                   : QStringLiteral("a dataset's length field is damaged");
        if (damaged)
            damaged->push_back(place);
    }
    if (!place.datasets.empty())
        places.push_back(std::move(place));
}

void tiffPlaces(const QByteArray& file, std::vector<IptcPlace>& places, Damaged* damaged)
{
    QByteArray bytes = file;
    const TiffStructure tiff(bytes, 0);
    const quint32 first = tiff.firstDirectory();
    if (const auto tag = tiff.find(first, TiffStructure::IptcNaa))
        addPlace(places, QStringLiteral("the IPTC tag"), QStringLiteral("the IPTC tag"),
                 tiff.bytes(*tag).value_or(QByteArray()), damaged);
    if (const auto tag = tiff.find(first, TiffStructure::ImageResources))
        addPlace(places, QStringLiteral("the Photoshop block"), QStringLiteral("the Photoshop block"),
                 iptcOfPhotoshopBlock(tiff.bytes(*tag).value_or(QByteArray())), damaged);
}

void jpegPlaces(const QByteArray& file, std::vector<IptcPlace>& places, Damaged* damaged)
{
    static const QByteArray kPhotoshop("Photoshop 3.0\0", 14);
    QByteArray block;
    for (const JpegSegments::Segment& segment : JpegSegments::header(file))
        if (segment.marker == 0xED && file.mid(segment.at + 4, kPhotoshop.size()) == kPhotoshop)
            block.append(file.mid(segment.at + 4 + kPhotoshop.size(), segment.size - 4 - kPhotoshop.size()));
    addPlace(places, QStringLiteral("the Photoshop segments"), QStringLiteral("the Photoshop segments"),
             iptcOfPhotoshopBlock(block), damaged);
}

// "the PNG's IPTC text", "the PNG's IPTC text 2", ...: each place is named apart.
QString pngPlaceName(const char* what, int index)
{
    const QString name = QStringLiteral("the PNG's %1").arg(QLatin1String(what));
    return index == 0 ? name : QStringLiteral("%1 %2").arg(name).arg(index + 1);
}

void pngPlaces(const QByteArray& file, std::vector<IptcPlace>& places, QStringList* unreadable, Damaged* damaged)
{
    // ImageMagick's copy in the Photoshop block, then the IPTC profile itself, which holds a
    // Photoshop block or the datasets alone.
    const struct {
        QByteArray keyword;
        const char* what;
        bool bare;
    } kinds[] = {{QByteArrayLiteral("Raw profile type 8bim"), "Photoshop text", false},
                 {QByteArrayLiteral("Raw profile type iptc"), "IPTC text", true}};
    int count[std::size(kinds)] = {};
    for (const PngChunks::Chunk& chunk : PngChunks::chunks(file)) {
        for (size_t k = 0; k < std::size(kinds); ++k) {
            const std::optional<QByteArray> text = PngRawProfiles::text(file, chunk, kinds[k].keyword);
            if (!text)
                continue;
            const int index = count[k]++;
            const QString name = pngPlaceName(kinds[k].what, index);
            // A write puts the IPTC into the first IPTC text and drops the others; each
            // Photoshop text keeps its place.
            const QString writtenAs = kinds[k].bare ? pngPlaceName(kinds[k].what, 0) : name;
            const std::optional<QByteArray> profile = PngRawProfiles::profile(*text);
            if (!profile) {
                // A Photoshop text no one can read stays as it is; an IPTC text a write would replace.
                if (unreadable && kinds[k].bare)
                    *unreadable << name;
                continue;
            }
            const QByteArray iptc = iptcOfPhotoshopBlock(*profile);
            addPlace(places, name, writtenAs, iptc.isEmpty() && kinds[k].bare ? *profile : iptc, damaged);
        }
    }
}

QByteArray bytesOf(const Exiv2::Iptcdatum& dataset)
{
    QByteArray bytes(qsizetype(dataset.size()), '\0');
    if (!bytes.isEmpty())
        dataset.copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), Exiv2::bigEndian);
    return bytes;
}

// True when one list of a key's values begins the other, its last value perhaps cut short.
bool startsWith(const QList<QByteArray>& whole, const QList<QByteArray>& part)
{
    if (part.isEmpty() || part.size() > whole.size())
        return part.isEmpty();
    const qsizetype last = part.size() - 1;
    return std::equal(part.begin(), part.begin() + last, whole.begin()) && whole[last].startsWith(part[last]);
}

// A place's datasets in its order, each a key and its bytes.
using Record = std::vector<std::pair<std::string, QByteArray>>;

Record recordOf(const Exiv2::IptcData& datasets)
{
    Record record;
    for (const Exiv2::Iptcdatum& dataset : datasets)
        record.emplace_back(dataset.key(), bytesOf(dataset));
    return record;
}

// True when `part` is `whole` cut short as ImageMagick cuts the copy it puts in a TIFF's IPTC
// tag: the first bytes of the record, often ending inside a dataset. Exiv2 reads such a copy
// without its cut dataset, and a later writer completes that dataset with the bytes it holds, so
// the last dataset may begin the whole one's value. A record whose datasets are in another order,
// or differ before its last one, is no cut copy however alike its values are.
bool isCutFrom(const Record& part, const Record& whole)
{
    if (part.size() > whole.size())
        return false;
    if (part.empty())
        return true;
    const size_t last = part.size() - 1;
    return std::equal(part.begin(), part.begin() + qsizetype(last), whole.begin())
        && part[last].first == whole[last].first && whole[last].second.startsWith(part[last].second);
}

// Each key's values in the record's order.
std::map<std::string, QList<QByteArray>> valuesOf(const Record& record)
{
    std::map<std::string, QList<QByteArray>> values;
    for (const auto& [key, bytes] : record)
        values[key] << bytes;
    return values;
}

// The dataset to name for two records that differ: one both hold with other values, before one
// whose values only begin the other's, before one only a record holds, before one in another place.
std::string differingKey(const Record& one, const Record& other)
{
    const std::map<std::string, QList<QByteArray>> a = valuesOf(one);
    const std::map<std::string, QList<QByteArray>> b = valuesOf(other);
    std::map<std::string, QList<QByteArray>> both = a;
    both.insert(b.begin(), b.end());
    std::optional<std::string> begun;
    std::optional<std::string> alone;
    for (const auto& entry : both) {
        const std::string& key = entry.first;
        const QList<QByteArray> x = a.count(key) ? a.at(key) : QList<QByteArray>();
        const QList<QByteArray> y = b.count(key) ? b.at(key) : QList<QByteArray>();
        if (x == y)
            continue;
        if (x.isEmpty() || y.isEmpty())
            alone = alone.value_or(key);
        else if (startsWith(x, y) || startsWith(y, x))
            begun = begun.value_or(key);
        else
            return key;
    }
    if (begun)
        return *begun;
    if (alone)
        return *alone;
    // The same values in another order.
    return std::mismatch(one.begin(), one.end(), other.begin(), other.end()).first->first;
}

// Only the texts IIM defines are carried over: a dataset Exiv2 does not know it reads as a
// text too, and its bytes may mean anything.
bool isKnownText(const Exiv2::Iptcdatum& dataset)
{
    if (dataset.record() != Exiv2::IptcDataSets::application2)
        return false;
    for (const Exiv2::DataSet* known = Exiv2::IptcDataSets::application2RecordList(); known->number_ != 0xffff; ++known)
        if (known->number_ == dataset.tag())
            return known->type_ == Exiv2::string;
    return false;
}

bool isUtf8(const std::string& text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
    return !decoder.hasError();
}

// What damage costs of the places' IPTC: what a damaged place held past its damage, unless a
// whole place goes on from where it stops.
QStringList lostToDamage(const std::vector<IptcPlace>& places, const Damaged& damaged)
{
    QStringList lost;
    for (const IptcPlace& place : damaged) {
        const Record record = recordOf(place.datasets);
        const bool heldWhole = std::any_of(places.begin(), places.end(), [&](const IptcPlace& other) {
            const Record whole = recordOf(other.datasets);
            return other.damage.isEmpty() && whole.size() > record.size() && isCutFrom(record, whole);
        });
        if (heldWhole)
            continue;
        const QString after = place.datasets.empty()
            ? QString()
            : QStringLiteral(" after %1").arg(QString::fromStdString((place.datasets.end() - 1)->tagName()));
        lost << QStringLiteral("its source's IPTC%1 in %2 (%3)").arg(after, place.name, place.damage);
    }
    return lost;
}

}  // namespace

std::vector<IptcPlace> IptcPlaces::of(const QByteArray& file, QStringList* unreadable, QStringList* lost)
{
    std::vector<IptcPlace> places;
    Damaged damaged;
    try {
        if (file.startsWith("II*\0") || file.startsWith("MM\0*"))
            tiffPlaces(file, places, &damaged);
        else if (file.startsWith("\xFF\xD8"))
            jpegPlaces(file, places, &damaged);
        else if (file.startsWith("\x89PNG\r\n\x1A\n"))
            pngPlaces(file, places, unreadable, &damaged);
        if (lost)
            *lost = lostToDamage(places, damaged);
    } catch (const std::exception&) {
        // Exiv2 decodes a dataset it does not know as bytes; anything it throws on is damage.
    }
    return places;
}

bool IptcPlaces::differ(const std::vector<IptcPlace>& places)
{
    for (const IptcPlace& place : places)
        if (valuesOf(recordOf(place.datasets)) != valuesOf(recordOf(places.front().datasets)))
            return true;
    return false;
}

std::optional<Exiv2::IptcData> IptcPlaces::merged(const std::vector<IptcPlace>& places,
                                                  const std::set<std::string>& replaced, QString* conflict)
{
    std::vector<Exiv2::IptcData> carried;
    std::vector<Record> records;
    for (const IptcPlace& place : places) {
        carried.push_back(place.datasets);
        carryOverToUtf8(carried.back());
        Record record = recordOf(carried.back());
        std::erase_if(record, [&](const auto& dataset) {
            return replaced.count(dataset.first) || dataset.first == kCharacterSetKey;
        });
        records.push_back(std::move(record));
    }
    // A place that is another cut short gives way to it; every other place must hold the same
    // record, or one of them would be lost.
    std::vector<size_t> whole;
    for (size_t i = 0; i < places.size(); ++i) {
        bool cut = false;
        for (size_t j = 0; j < places.size() && !cut; ++j)
            cut = records[i] != records[j] && isCutFrom(records[i], records[j]);
        if (!cut)
            whole.push_back(i);
    }
    for (const size_t other : whole) {
        if (records[other] == records[whole.front()])
            continue;
        if (conflict)
            *conflict = QStringLiteral("its IPTC %1 differs between %2 and %3, and one of them would be lost")
                            .arg(QString::fromStdString(Exiv2::IptcKey(differingKey(records[whole.front()],
                                                                                    records[other]))
                                                            .tagName()),
                                 places[whole.front()].name, places[other].name);
        return std::nullopt;
    }
    Exiv2::IptcData result;
    if (!whole.empty())
        for (const Exiv2::Iptcdatum& dataset : carried[whole.front()])
            if (!replaced.count(dataset.key()) && dataset.key() != kCharacterSetKey)
                result.add(dataset);
    result[kCharacterSetKey] = std::string(kUtf8Marker);
    return result;
}

void IptcPlaces::takeMerged(std::vector<IptcPlace>& places, const Exiv2::IptcData& merged)
{
    for (IptcPlace& place : places) {
        Exiv2::IptcData whole;
        std::set<std::string> done;
        for (const Exiv2::Iptcdatum& dataset : place.datasets) {
            const std::string key = dataset.key();
            if (!done.insert(key).second)
                continue;
            const bool inMerged = merged.findKey(Exiv2::IptcKey(key)) != merged.end();
            for (const Exiv2::Iptcdatum& same : inMerged ? merged : place.datasets)
                if (same.key() == key)
                    whole.add(same);
        }
        place.datasets = std::move(whole);
    }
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
        if (!isKnownText(dataset))
            continue;
        const std::string text = dataset.toString();
        if (!isUtf8(text))
            dataset.setValue(QString::fromLatin1(text.data(), qsizetype(text.size())).toStdString());
    }
}

}  // namespace korv::platform
