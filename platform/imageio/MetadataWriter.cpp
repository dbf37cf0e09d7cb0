#include "platform/imageio/MetadataWriter.h"

#include "platform/imageio/Exiv2Messages.h"
#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/IptcPlaces.h"
#include "platform/imageio/JpegSegments.h"
#include "platform/imageio/KeptMetadata.h"
#include "platform/imageio/MetadataBytes.h"
#include "platform/imageio/PictureData.h"
#include "platform/imageio/PngMetadataChunks.h"
#include "platform/imageio/PngPhotoshopText.h"
#include "platform/imageio/TiffLayers.h"
#include "platform/imageio/TiffPages.h"
#include "platform/imageio/TiffXmpTag.h"
#include "platform/imageio/UserComment.h"
#include "platform/imageio/XmpNamespaceScope.h"
#include "platform/imageio/XmpPackets.h"
#include "platform/imageio/XmpTypeTexts.h"
#include "platform/log/LeftOutLines.h"
#include "platform/log/Log.h"
#include "platform/paths/AtomicFile.h"
#include "platform/paths/FileDescriptor.h"

#include <exiv2/exiv2.hpp>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <new>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korv::platform {
namespace {

const char kCommentKey[] = "Exif.Photo.UserComment";
// What an APP1 segment holds of EXIF: 65,535 bytes less its length field and "Exif\0\0".
constexpr qsizetype kJpegExifLimit = 65527;

// The "{IPTC}" names the writer takes and their IIM datasets.
constexpr std::pair<const char*, const char*> kIptcDatasets[] = {
    {"ObjectName", "Iptc.Application2.ObjectName"},
    {"Keywords", "Iptc.Application2.Keywords"},
    {"CaptionAbstract", "Iptc.Application2.Caption"},
    {"Headline", "Iptc.Application2.Headline"},
    {"CopyrightNotice", "Iptc.Application2.Copyright"},
    {"Byline", "Iptc.Application2.Byline"},
    {"BylineTitle", "Iptc.Application2.BylineTitle"},
    {"Source", "Iptc.Application2.Source"},
    {"Contact", "Iptc.Application2.Contact"},
    {"WriterEditor", "Iptc.Application2.Writer"},
};

// The "{IPTC}" names IIM has no dataset for, and their XMP properties.
struct XmpEntry {
    const char* name;
    const char* key;
    // A text in alternative languages, written as the default one; else a plain text.
    bool languages;
};
constexpr XmpEntry kXmpEntries[] = {
    {"RightsUsageTerms", "Xmp.xmpRights.UsageTerms", true},
    // The creator's contact as one free text: the address part of the structure, the one part
    // whose content has no set form.
    {"CreatorContactInfo", "Xmp.iptc.CreatorContactInfo/Iptc4xmpCore:CiAdrExtadr", false},
};

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

std::optional<std::string> datasetKey(const QString& name)
{
    for (const auto& [entry, key] : kIptcDatasets)
        if (name == QLatin1String(entry))
            return std::string(key);
    return std::nullopt;
}

const XmpEntry* xmpEntry(const QString& name)
{
    for (const XmpEntry& entry : kXmpEntries)
        if (name == QLatin1String(entry.name))
            return &entry;
    return nullptr;
}

// The property's text as written: the default language's of a text in alternative languages.
QString xmpText(const Exiv2::Xmpdatum& property, const XmpEntry& entry)
{
    if (entry.languages)
        return QString::fromStdString(static_cast<const Exiv2::LangAltValue&>(property.value()).toString("x-default"));
    return QString::fromStdString(property.toString());
}

const QString kHardLinks = QStringLiteral("it has other names (hard links); a new copy would split them");

std::function<void(const QString&)>& afterReading()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// Another program's save makes what was read a passing state of the file (a copy over it is
// empty for a moment): whatever that state lacked is no reason of the file's own.
bool changedSince(const QString& path, const FileIdentity& read)
{
    struct stat now {};
    return ::lstat(QFile::encodeName(path).constData(), &now) != 0 || !(FileIdentity::of(now) == read);
}

// The whole file, read without following a link at its name.
std::optional<QByteArray> readRegularFile(const QString& path, FileIdentity* identity, QString* error)
{
    FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen()) {
        fail(error, errno == ELOOP ? QStringLiteral("the photo's name is a link")
                                   : QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        fail(error, QStringLiteral("the photo's name is not a regular file"));
        return std::nullopt;
    }
    // Told before the work: the new file would take only this name.
    if (st.st_nlink > 1) {
        fail(error, kHardLinks);
        return std::nullopt;
    }
    *identity = FileIdentity::of(st);
    // The metadata is held to the bound of a read before the file is read whole: Exiv2 would
    // otherwise parse an XMP text of any size. What was measured is the file read, or the file
    // changed meanwhile.
    QString why;
    try {
        if (MetadataBytes::of(path, &why).isEmpty() && why == MetadataBytes::tooLarge()) {
            fail(error, why);
            return std::nullopt;
        }
    } catch (const std::bad_alloc&) {
        fail(error, QStringLiteral("there is not enough memory to read its metadata"));
        return std::nullopt;
    }
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            fail(error, got == 0 ? MetadataWriter::changedMeanwhile() : QString::fromLocal8Bit(std::strerror(errno)));
            return std::nullopt;
        }
        done += got;
    }
    if (changedSince(path, *identity)) {
        fail(error, MetadataWriter::changedMeanwhile());
        return std::nullopt;
    }
    return bytes;
}

void replaceDatasets(Exiv2::IptcData& iptc, const std::string& key, const QStringList& values)
{
    for (auto it = iptc.begin(); it != iptc.end();)
        it = it->key() == key ? iptc.erase(it) : it + 1;
    const Exiv2::IptcKey iptcKey(key);
    for (const QString& value : values) {
        Exiv2::StringValue text(value.toStdString());
        iptc.add(iptcKey, &text);
    }
}

// `hidden`: the file's XMP texts that begin with "type=" are hidden from Exiv2 (XmpTypeTexts).
void replaceProperty(Exiv2::XmpData& xmp, const XmpEntry& entry, const QStringList& values, bool hidden)
{
    const Exiv2::XmpKey key(entry.key);
    const auto old = xmp.findKey(key);
    if (old != xmp.end())
        xmp.erase(old);
    if (values.isEmpty())
        return;
    // Set as the text stands: read from a text, a value would take a leading "lang=" or
    // "type=" for its language or its type.
    const QString joined = values.join(QStringLiteral("; "));
    const std::string text = (hidden ? XmpTypeTexts::hidden(joined) : joined).toStdString();
    if (entry.languages) {
        Exiv2::LangAltValue value;
        value.value_["x-default"] = text;
        xmp.add(key, &value);
    } else {
        Exiv2::XmpTextValue value;
        value.value_ = text;
        xmp.add(key, &value);
    }
}

using Block = PngMetadataChunks::Block;

// Puts the changes into the parsed file and tells which blocks change and which IPTC datasets
// are set. `places`: the file's places of IPTC, each made whole where it held a cut copy;
// `unreadable`: those that cannot be read at all.
// False when a name is not one the writer knows, when the places hold one dataset with
// different values that this write does not set, or when the IPTC would change over a place
// that cannot be read.
bool apply(Exiv2::Image& image, const MetadataChanges& changes, std::vector<IptcPlace>& places,
           const QStringList& unreadable, bool hidden, std::set<Block>* changed,
           std::set<std::string>* setIptc, QString* error)
{
    if (changes.userComment) {
        // Stored in the byte order the EXIF is written in (Exiv2 writes a PNG's little-endian):
        // Exiv2 would otherwise convert it as UCS-2, which has no room for characters beyond the
        // first Unicode plane.
        const bool bigEndian = image.byteOrder() == Exiv2::bigEndian && image.mimeType() != "image/png";
        const Exiv2::ByteOrder order = bigEndian ? Exiv2::bigEndian : Exiv2::littleEndian;
        const QByteArray stored = UserComment::encode(*changes.userComment, bigEndian);
        Exiv2::CommentValue comment;
        comment.read(reinterpret_cast<const Exiv2::byte*>(stored.constData()), long(stored.size()), order);
        image.exifData()[kCommentKey].setValue(&comment);
        changed->insert(Block::Exif);
    }
    std::set<std::string> replaced;
    bool xmpChanges = false;
    for (const auto& [name, values] : changes.iptc) {
        if (xmpEntry(name)) {
            xmpChanges = true;
            continue;
        }
        const std::optional<std::string> key = datasetKey(name);
        if (!key)
            return fail(error, QStringLiteral("%1 is no IPTC entry this program writes").arg(name));
        replaced.insert(*key);
    }
    // Exiv2 read one place, or none (a PNG's Photoshop text alone), and writes what it read into
    // every place: the others' datasets would be lost. A PNG's places are carried byte for byte
    // where no dataset changes (PngMetadataChunks), so that they stay as they are even where they
    // differ; a TIFF's both get what Exiv2 read.
    const bool readNone = image.iptcData().empty() && !places.empty();
    const bool placesKept = replaced.empty() && image.mimeType() == "image/png";
    const bool merge = !placesKept && (IptcPlaces::differ(places) || (readNone && !replaced.empty()));
    if ((merge || !replaced.empty()) && !unreadable.isEmpty())
        return fail(error, QStringLiteral("%1 cannot be read (its length line is wrong), and a write of the IPTC would "
                                          "replace it")
                               .arg(unreadable.first()));
    if (merge) {
        QString conflict;
        std::optional<Exiv2::IptcData> merged = IptcPlaces::merged(places, replaced, &conflict);
        if (!merged)
            return fail(error, conflict);
        IptcPlaces::takeMerged(places, *merged);
        image.iptcData() = std::move(*merged);
    }
    if (!replaced.empty() || merge) {
        changed->insert(Block::Iptc);
        Exiv2::IptcData& iptc = image.iptcData();
        IptcPlaces::carryOverToUtf8(iptc);
        iptc[IptcPlaces::kCharacterSetKey] = std::string(IptcPlaces::kUtf8Marker);
        *setIptc = replaced;
        setIptc->insert(IptcPlaces::kCharacterSetKey);
        for (const auto& [name, values] : changes.iptc)
            if (const std::optional<std::string> key = datasetKey(name))
                replaceDatasets(iptc, *key, values);
    }
    if (!xmpChanges) {
        // Untouched, the packet is written back exactly as it was read.
        image.writeXmpFromPacket(true);
        return true;
    }
    changed->insert(Block::Xmp);
    Exiv2::XmpData& xmp = image.xmpData();
    for (const auto& [name, values] : changes.iptc)
        if (const XmpEntry* entry = xmpEntry(name))
            replaceProperty(xmp, *entry, values, hidden);
    image.writeXmpFromPacket(false);
    return true;
}

QByteArray iccOf(Exiv2::Image& image)
{
    if (!image.iccProfileDefined())
        return {};
    const Exiv2::DataBuf* profile = image.iccProfile();
    return QByteArray(reinterpret_cast<const char*>(profile->pData_), qsizetype(profile->size_));
}

// "ImageDescription, Artist and the EXIF thumbnail"; a long list ends with how many more.
QString namesText(QStringList names)
{
    constexpr qsizetype kShown = 3;
    if (names.size() > kShown + 1) {
        const qsizetype more = names.size() - kShown;
        names = names.mid(0, kShown);
        names << QStringLiteral("%1 more").arg(more);
    }
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// The written file read again: every entry that was not to change is still there as it was,
// the changed entries hold what was asked and the profile is the old one. `cause` says why
// entries went missing, if they did. `hidden`: Exiv2 reads the file with its XMP texts that
// begin with "type=" hidden, as it read the old one; `blanked`: with its XMP packets blank.
bool readsBack(const QByteArray& written, bool hidden, bool blanked, const MetadataChanges& changes,
               const QByteArray& icc, const KeptMetadata& kept, const QString& cause, QString* error)
{
    const std::vector<IptcPlace> places = IptcPlaces::of(written);
    QByteArray given = written;
    if (hidden) {
        // Each stand-in Exiv2 wrote must have become the text's own beginning again.
        if (XmpTypeTexts::holdsStandIn(written))
            return fail(error, QStringLiteral("Exiv2 would not write an XMP text as given"));
        XmpTypeTexts::hide(given);
    }
    if (blanked)
        XmpPackets::blank(given.data(), given.size());
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(given.constData()), long(given.size()));
    if (!image.get())
        return fail(error, QStringLiteral("the written file cannot be read"));
    image->readMetadata();
    if (const QStringList lost = kept.lostIn(*image, written); !lost.isEmpty())
        return fail(error, QStringLiteral("it would drop %1 (%2)").arg(namesText(lost), cause));
    if (iccOf(*image) != icc)
        return fail(error, QStringLiteral("the colour profile would change"));
    if (changes.userComment) {
        const Exiv2::ExifData& exif = image->exifData();
        const auto comment = exif.findKey(Exiv2::ExifKey(kCommentKey));
        if (comment == exif.end() || UserComment::textOf(*comment) != *changes.userComment)
            return fail(error, QStringLiteral("the comment does not read back"));
    }
    for (const auto& [name, values] : changes.iptc) {
        QStringList found;
        if (const XmpEntry* entry = xmpEntry(name)) {
            const Exiv2::XmpData& xmp = image->xmpData();
            const auto property = xmp.findKey(Exiv2::XmpKey(entry->key));
            if (property != xmp.end())
                found << xmpText(*property, *entry);
            const QString text = values.join(QStringLiteral("; "));
            if (found != (values.isEmpty() ? QStringList() : QStringList{hidden ? XmpTypeTexts::hidden(text) : text}))
                return fail(error, QStringLiteral("%1 does not read back").arg(name));
            continue;
        }
        // As Exiv2 reads it, and in every place a reader may take it from.
        const std::string key = *datasetKey(name);
        for (const Exiv2::Iptcdatum& dataset : image->iptcData())
            if (dataset.key() == key)
                found << QString::fromStdString(dataset.toString());
        if (found != values)
            return fail(error, QStringLiteral("%1 does not read back").arg(name));
        for (const IptcPlace& place : places) {
            found.clear();
            for (const Exiv2::Iptcdatum& dataset : place.datasets)
                if (dataset.key() == key)
                    found << QString::fromStdString(dataset.toString());
            if (found != values)
                return fail(error, QStringLiteral("%1 does not read back from %2").arg(name, place.name));
        }
    }
    return true;
}

// Exiv2 must take the file for the format its content shows: a camera's raw file begins like a
// TIFF, and Exiv2 would write it as that camera's.
bool exiv2TakesAs(const QByteArray& file, FileFormat format)
{
    const int type = Exiv2::ImageFactory::getType(reinterpret_cast<const Exiv2::byte*>(file.constData()),
                                                  long(file.size()));
    switch (format) {
    case FileFormat::Jpeg: return type == Exiv2::ImageType::jpeg;
    case FileFormat::Png: return type == Exiv2::ImageType::png;
    case FileFormat::Tiff: return type == Exiv2::ImageType::tiff;
    default: return false;
    }
}

// True when the JPEG's EXIF is spread over several APP1 segments: Exiv2 reads the first alone
// and would write it back as the whole.
bool hasSplitExif(const QByteArray& jpeg)
{
    int segments = 0;
    for (const JpegSegments::Segment& segment : JpegSegments::header(jpeg))
        if (segment.marker == 0xE1 && jpeg.mid(segment.at + 4, 6) == QByteArray("Exif\0\0", 6))
            ++segments;
    return segments > 1;
}

// The EXIF block as TIFF data, for a PNG that keeps it in an eXIf chunk.
QByteArray exifAsTiff(const Exiv2::ExifData& exif)
{
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

// True when an XMP text to be written begins with XmpTypeTexts' stand-in.
bool writesStandIn(const MetadataChanges& changes)
{
    for (const auto& [name, values] : changes.iptc)
        if (xmpEntry(name) && XmpTypeTexts::beginsWithStandIn(values.join(QStringLiteral("; "))))
            return true;
    return false;
}

bool changesXmp(const MetadataChanges& changes)
{
    for (const auto& [name, values] : changes.iptc)
        if (xmpEntry(name))
            return true;
    return false;
}

// True when a write of the XMP keeps every packet and property the file holds: Exiv2 writes back
// the first packet alone, and nothing of a packet it cannot read. A damaged packet that names no
// property is dropped with a log line; `packet` is the first as the file holds it.
bool keepsXmp(const QByteArray& file, const QByteArray& packet, const Exiv2::Image& image, const QString& path,
              QString* error)
{
    if (const size_t packets = XmpPackets::of(file).size(); packets > 1)
        return fail(error, QStringLiteral("its XMP is held in %1 packets, and a write of the XMP would keep only the "
                                          "first")
                               .arg(packets));
    if (packet.isEmpty() || !image.xmpData().empty())
        return true;
    const QByteArray text = XmpPackets::inUtf8(packet);
    const Exiv2Messages messages;
    Exiv2::XmpData decoded;
    if (Exiv2::XmpParser::decode(decoded, text.toStdString()) == 0)
        return true;
    // Another reader may take what Exiv2 cannot.
    if (XmpPackets::namesProperties(text))
        return fail(error, QStringLiteral("its XMP cannot be read (%1), so no XMP entry can change in it")
                               .arg(messages.reason()));
    Log::line(QStringLiteral("%1: XMP packet dropped, it cannot be read").arg(QFileInfo(path).fileName()));
    return true;
}

// Makes the new content of the file in memory, checks it and puts it in place while it is still
// the file that was read.
bool rewrite(const QString& path, QByteArray& original, const FileIdentity& identity,
             const MetadataChanges& changes, QString* error, FolderFlushes* folderFlushes)
{
    // Only the formats whose pictures PictureData tells apart from their metadata.
    const ImageFormat* format = ImageFormats::ofContent(original);
    if (!format)
        return fail(error, original.isEmpty() ? QStringLiteral("the file is empty")
                                              : QStringLiteral("its content is no image of a type known here"));
    if (!PictureData::recognises(original) || !exiv2TakesAs(original, format->format))
        return fail(error, QStringLiteral("the metadata of this type of file cannot change without its picture being "
                                          "encoded again"));
    // Told before Exiv2 reads the file: comparing the pictures holds each strip at its stated size.
    if (format->format == FileFormat::Tiff)
        if (const QString damage = TiffPages::of(original).damage; !damage.isEmpty())
            return fail(error, QStringLiteral("it is damaged (%1)").arg(damage));
    if (format->format == FileFormat::Jpeg && hasSplitExif(original))
        return fail(error, QStringLiteral("its EXIF spans several segments, which Exiv2 cannot write back whole"));
    // Exiv2 never holds a TIFF's layers: their entry stands in for them from here on, in the file
    // as read too, which stays the source of the layers' bytes.
    const TiffLayers::StandIn layers =
        format->format == FileFormat::Tiff ? TiffLayers::standIn(original) : TiffLayers::StandIn{};
    // Of a JPEG, the header alone goes through Exiv2; the whole file where its first scan cannot be found.
    const qsizetype scans =
        format->format == FileFormat::Jpeg ? std::max<qsizetype>(JpegSegments::firstScan(original), 0) : 0;
    std::optional<XmpNamespaceScope> namespaces(std::in_place);
    // What Exiv2 works on: the whole file, or a JPEG's header before the stand-in scans, with
    // the XMP texts that begin with "type=" hidden, unless that cannot be undone for certain.
    const QByteArray worked = scans > 0 ? original.left(scans) + MetadataBytes::kStandInScans : original;
    const bool hidden = !XmpTypeTexts::holdsStandIn(worked) && !writesStandIn(changes);
    // Exiv2 writes into the bytes it is given where it changes values in place.
    QByteArray given = worked;
    given.detach();
    if (hidden)
        XmpTypeTexts::hide(given);
    QStringList unreadablePlaces;
    std::vector<IptcPlace> places = IptcPlaces::of(worked, &unreadablePlaces);
    // The packet as the file holds it: Exiv2 cuts what comes before its first '<' (of a UTF-16
    // packet, the byte order mark and a byte more). Of a damaged TIFF whose XMP tag shares its
    // bytes with other values, those bytes, which Exiv2 reads as the packet all the same.
    const QByteArray ownPacket = XmpPackets::first(given);
    const QByteArray packet = ownPacket.isEmpty() ? TiffXmpTag::bytes(given) : ownPacket;
    const bool xmpChanges = changesXmp(changes);
    // A packet Exiv2 cannot read even so (an escaped "type=", a PNG's compressed text) is carried
    // as it stands where XMP does not change: Exiv2 is given the file with it blank.
    bool blanked = false;
    Exiv2::Image::AutoPtr image;
    QStringList unreadable;
    for (;;) {
        image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(given.constData()), long(given.size()));
        if (!image.get())
            return fail(error, QStringLiteral("the file cannot be read"));
        // Exiv2 tells of the parts of a file it cannot read only through its log.
        const Exiv2Messages messages;
        try {
            image->readMetadata();
        } catch (const std::exception& e) {
            const auto* exiv2 = dynamic_cast<const Exiv2::AnyError*>(&e);
            if (exiv2 && exiv2->code() == Exiv2::kerInvalidXmpText && !blanked) {
                if (xmpChanges)
                    return fail(error, QStringLiteral("its XMP cannot be read (%1), so no XMP entry can change in it")
                                           .arg(messages.reason(&e)));
                XmpPackets::blank(given.data(), given.size());
                blanked = true;
                continue;
            }
            // Exiv2 refuses a whole PNG over an IPTC text whose length line promises more than it holds.
            if (unreadablePlaces.isEmpty())
                throw;
            return fail(error, QStringLiteral("%1 cannot be read (its length line is wrong)").arg(unreadablePlaces.first()));
        }
        // The XMP packet is kept as it stands, or its loss is told where it must change.
        for (const QString& line : messages.lines())
            if (!line.contains(QLatin1String("XMP")))
                unreadable << line;
        break;
    }
    if (xmpChanges && XmpPackets::encodingOf(packet.constData(), packet.size()).width > 1)
        image->setXmpPacket(XmpPackets::inUtf8(packet).toStdString());
    if (xmpChanges && !keepsXmp(worked, packet, *image, path, error))
        return false;
    const QByteArray icc = iccOf(*image);
    std::set<Block> changed;
    std::set<std::string> setIptc;
    if (!apply(*image, changes, places, unreadablePlaces, hidden, &changed, &setIptc, error))
        return false;
    const bool iptcToUtf8 = setIptc.count(IptcPlaces::kCharacterSetKey) > 0;
    const KeptMetadata kept(*image, !changed.count(Block::Xmp), std::move(places), std::move(setIptc), iptcToUtf8);
    // Unchanged, the packet is written back as the file holds it: Exiv2 writes a JPEG's from the
    // image's packet, a TIFF's from its XMP data's.
    if (!xmpChanges && !packet.isEmpty()) {
        image->xmpPacket() = packet.toStdString();
        image->xmpData().setPacket(packet.toStdString());
    }
    QString cause;
    {
        // Exiv2 leaves out what does not fit with a warning at most.
        const Exiv2Messages messages;
        try {
            image->writeMetadata();
        } catch (const std::exception& e) {
            return fail(error, QStringLiteral("Exiv2 cannot write it: %1").arg(messages.reason(&e)));
        }
        const bool overJpegLimit = format->format == FileFormat::Jpeg && kept.exifSize() > kJpegExifLimit;
        cause = overJpegLimit ? QStringLiteral("EXIF larger than 64 KB")
              : messages.isEmpty() ? QStringLiteral("Exiv2 does not write it")
                                   : messages.reason();
    }
    // The new content stays in Exiv2's memory; a photo is not copied once more to be checked.
    Exiv2::BasicIo& io = image->io();
    QByteArray result =
        QByteArray::fromRawData(reinterpret_cast<const char*>(io.mmap(false)), qsizetype(io.size()));
    if (hidden)
        XmpTypeTexts::restore(result);
    if (format->format == FileFormat::Png) {
        result = PngMetadataChunks::merged(original, result, changed, exifAsTiff(image->exifData()));
        if (result.isEmpty())
            return fail(error, QStringLiteral("the written file cannot be read"));
        if (changed.count(Block::Iptc)) {
            std::optional<QByteArray> withCopy = PngPhotoshopText::withIptc(result, image->iptcData());
            if (!withCopy)
                return fail(error, QStringLiteral("the IPTC of the PNG's Photoshop text cannot be written"));
            result = std::move(*withCopy);
        }
    }
    if (scans > 0 && !result.endsWith(MetadataBytes::kStandInScans))
        return fail(error, QStringLiteral("the written file cannot be read"));
    QString difference;
    if (!PictureData::same(worked, result, &difference))
        return fail(error, QStringLiteral("the picture would change (%1)").arg(difference));
    QList<QByteArray> packets = XmpPackets::all(worked);
    if (packets.isEmpty() && !packet.isEmpty())
        packets = {packet};
    if (!xmpChanges && XmpPackets::all(result) != packets)
        return fail(error, QStringLiteral("Exiv2 would not write its XMP packets back as they are"));
    if (!readsBack(result, hidden, blanked, changes, icc, kept, cause, error))
        return false;
    // Other photos' metadata work need not wait while the file is put in place.
    namespaces.reset();
    QList<QByteArrayView> pieces{result};
    if (scans > 0)
        pieces = {QByteArrayView(result).chopped(MetadataBytes::kStandInScans.size()),
                  QByteArrayView(original).sliced(scans)};
    QByteArray layersEntry;
    if (!layers.isEmpty() && !TiffLayers::putBack(result, layers, original, &layersEntry, &pieces))
        return fail(error, QStringLiteral("Exiv2 would not write Photoshop's layers back"));
    if (!AtomicFile::replaceInPlace(path, pieces, identity, error, folderFlushes))
        return false;
    // What could not be read could not be carried over.
    if (!unreadable.isEmpty())
        LeftOutLines::log(QStringLiteral("%1: metadata written without what could not be read (%2)")
                      .arg(QFileInfo(path).fileName(), unreadable.first()));
    return true;
}

}  // namespace

bool MetadataWriter::write(const QString& path, const MetadataChanges& changes, QString* error,
                           FolderFlushes* folderFlushes, const std::optional<FileIdentity>& expected)
{
    ensureExiv2();
    FileIdentity identity;
    std::optional<QByteArray> original = readRegularFile(path, &identity, error);
    if (!original)
        return false;
    if (expected && !(identity == *expected))
        return fail(error, changedMeanwhile());
    if (afterReading())
        afterReading()(path);
    QString reason;
    bool written = false;
    try {
        written = rewrite(path, *original, identity, changes, &reason, folderFlushes);
    } catch (const std::exception& e) {
        reason = QStringLiteral("the metadata cannot be written: %1").arg(QString::fromUtf8(e.what()));
    }
    if (written)
        return true;
    return fail(error, changedSince(path, identity) ? changedMeanwhile() : reason);
}

void MetadataWriter::setAfterReadingForTesting(std::function<void(const QString& path)> hook)
{
    afterReading() = std::move(hook);
}

QString MetadataWriter::changedMeanwhile()
{
    return QStringLiteral("changed by another program while it was written");
}

bool MetadataWriter::writesInPlace(FileFormat format)
{
    return format == FileFormat::Jpeg || format == FileFormat::Png || format == FileFormat::Tiff;
}

qint64 MetadataWriter::workingBytes(const QString& path)
{
    constexpr qint64 kFileCopies = 3;
    return QFileInfo(path).size() * kFileCopies;
}

}  // namespace korv::platform
