/*
 * Merges a JPEG's further XMP packets and its extended XMP into the one packet Exiv2 read first,
 * and splits a packet too large for one segment into a main and an extended packet. gather wraps
 * gatherInto, which decodes the first packet, then each further packet within
 * JpegExtendedXmp::kLimit, then the extended packet named by the first packet's GUID note. Each is
 * added through mergeInto, which takes only whole properties the merged packet lacks and names
 * conflicting ones in xmpLeftOut. split wraps splitPacket, which moves the largest properties out
 * in rounds until the re-encoded main packet fits kMainPacketLimit. Both public methods turn
 * exceptions into a failed outcome.
 */
#include "platform/imageio/JpegXmp.h"

#include "platform/imageio/Exiv2Messages.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/JpegExtendedXmp.h"
#include "platform/imageio/XmpPackets.h"
#include "platform/imageio/XmpTypeTexts.h"

#include <exiv2/exiv2.hpp>

#include <QStringList>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace korv::platform {
namespace {

// This note carries the extended packet's GUID: mergeInto never takes it from other packets, and
// splitPacket drops any old one and sets its own.
const char kExtendedNote[] = "Xmp.xmpNote.HasExtendedXMP";

// The property an entry belongs to: "Xmp.iptc.CreatorContactInfo" of its field
// "Xmp.iptc.CreatorContactInfo/Iptc4xmpCore:CiAdrExtadr", "Xmp.dc.subject" of itself.
std::string propertyOf(const std::string& key)
{
    // A key with neither '/' nor '[' makes find_first_of return npos, so substr keeps the whole
    // key; "Xmp.dc.subject[2]" gives "Xmp.dc.subject".
    return key.substr(0, key.find_first_of("/["));
}

// The entries of each property, in the order the packet holds the properties.
using Properties = std::vector<std::pair<std::string, std::vector<const Exiv2::Xmpdatum*>>>;

// `index` maps a name to its slot, so entries of one property end up together even when the packet
// lists them apart. The pointers point into `xmp` and hold only while it is not changed.
Properties propertiesOf(const Exiv2::XmpData& xmp)
{
    Properties properties;
    std::map<std::string, size_t> index;
    for (const Exiv2::Xmpdatum& entry : xmp) {
        const std::string property = propertyOf(entry.key());
        const auto [at, added] = index.emplace(property, properties.size());
        if (added)
            properties.push_back({property, {}});
        properties[at->second].second.push_back(&entry);
    }
    return properties;
}

// The four-iterator std::equal is false on differing lengths; entries must also match in order, by
// key, type and text.
bool sameEntries(const std::vector<const Exiv2::Xmpdatum*>& a, const std::vector<const Exiv2::Xmpdatum*>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Exiv2::Xmpdatum* x, const Exiv2::Xmpdatum* y) {
        return x->key() == y->key() && x->typeId() == y->typeId() && x->toString() == y->toString();
    });
}

// Reads a packet, its texts that begin with "type=" hidden where `hide` says so; why not otherwise.
bool decode(const QByteArray& packet, bool hide, Exiv2::XmpData& xmp, QString* why)
{
    // The packet is brought to UTF-8 first, so hiding and decoding both work on UTF-8 bytes.
    QByteArray given = XmpPackets::inUtf8(packet);
    if (hide)
        XmpTypeTexts::hidePacket(given);
    // Created before the try so that its collected Exiv2 messages can still give the reason inside
    // the catch.
    Exiv2Messages messages;
    try {
        // Exiv2 returns 0 on success; any other value is a failure, with or without a message.
        if (Exiv2::XmpParser::decode(xmp, given.toStdString()) == 0)
            return true;
        *why = messages.isEmpty() ? QStringLiteral("damaged: Exiv2 cannot decode it")
                                  : QStringLiteral("damaged: %1").arg(messages.reason());
    } catch (const std::exception& e) {
        *why = QStringLiteral("damaged: %1").arg(messages.reason(&e));
    }
    return false;
}

// Adds to `into` the properties of `other` it lacks; a property both hold otherwise is named in
// `leftOut`, as one of `where`. True when a property was added.
bool mergeInto(Exiv2::XmpData& into, const Exiv2::XmpData& other, const QString& where, const QString& rival,
               QStringList& leftOut)
{
    const Properties held = propertiesOf(into);
    std::map<std::string, const std::vector<const Exiv2::Xmpdatum*>*> heldByName;
    for (const auto& [name, entries] : held)
        heldByName.emplace(name, &entries);
    // Added once the comparing is done: `held` points into `into`.
    std::vector<const Exiv2::Xmpdatum*> added;
    for (const auto& [name, entries] : propertiesOf(other)) {
        if (name == kExtendedNote)
            continue;
        const auto found = heldByName.find(name);
        if (found == heldByName.end())
            added.insert(added.end(), entries.begin(), entries.end());
        else if (!sameEntries(*found->second, entries))
            leftOut << QStringLiteral("%1 of %2 (%3 holds another value)").arg(QString::fromStdString(name), where, rival);
    }
    for (const Exiv2::Xmpdatum* entry : added)
        into.add(*entry);
    return !added.empty();
}

// Both a nonzero status and an exception give false; `packet` is not to be used then.
bool encode(const Exiv2::XmpData& xmp, std::string& packet, uint16_t flags)
{
    try {
        return Exiv2::XmpParser::encode(packet, xmp, flags) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

void gatherInto(const QByteArray& jpeg, ImageProperties& properties)
{
    const QList<QByteArray> packets = XmpPackets::all(jpeg);
    const bool extended = JpegExtendedXmp::holdsAny(jpeg);
    // Where Exiv2 read nothing of the first packet, nothing is merged into it.
    if ((packets.size() < 2 && !extended) || (properties.rawXmp().isEmpty() && !packets.isEmpty()))
        return;
    // With 3 packets and 2 unread this gives "2 of its source's 3 XMP packets".
    const auto count = [&](qsizetype left) {
        return QStringLiteral("%1 of its source's %2 XMP packets").arg(left).arg(packets.size());
    };
    // Texts that begin with "type=" are hidden in every packet, or in none where one holds the
    // stand-in already: the merged packet gets them back as a whole.
    bool hide = !XmpTypeTexts::packetHoldsStandIn(properties.rawXmp());
    for (const QByteArray& packet : packets)
        hide = hide && !XmpTypeTexts::packetHoldsStandIn(packet);
    QStringList leftOut;
    Exiv2::XmpData merged;
    QString why;
    // If the first packet fails, nothing is merged: rawXmp stays as it is and every further packet
    // and the extended XMP are named as left out.
    if (!decode(properties.rawXmp(), hide, merged, &why)) {
        if (packets.size() > 1)
            leftOut << count(packets.size() - 1) + QStringLiteral(" (its first cannot be read)");
        if (extended)
            leftOut << QStringLiteral("its source's extended XMP (its main packet cannot be read)");
        properties.setXmpLeftOut(leftOut);
        return;
    }
    bool added = false;
    qsizetype unread = 0;
    QString unreadWhy;
    // Foreign input: the further packets are read within the bound extended XMP has.
    qsizetype further = 0;
    // Only packets 2 and later are summed; the first is already read.
    for (qsizetype k = 1; k < packets.size(); ++k)
        further += packets[k].size();
    // Past the bound none of the further packets is read, and all of them count as unread; the MB
    // figure is rounded down by integer division.
    if (further > JpegExtendedXmp::kLimit) {
        unread = packets.size() - 1;
        unreadWhy = QStringLiteral("they would take more than %1 MB").arg(JpegExtendedXmp::kLimit / (1024 * 1024));
    }
    // The bound is checked in the condition too, so the loop never runs once it is exceeded.
    for (qsizetype k = 1; k < packets.size() && further <= JpegExtendedXmp::kLimit; ++k) {
        Exiv2::XmpData other;
        // Each failure overwrites `unreadWhy`, so the reason shown is that of the last packet that
        // could not be read.
        if (!decode(packets[k], hide, other, &unreadWhy)) {
            ++unread;
            continue;
        }
        // mergeInto comes before `|| added` so it runs for every packet; the other order would
        // stop merging once something was added.
        added = mergeInto(merged, other, QStringLiteral("its source's XMP packet %1").arg(k + 1),
                          QStringLiteral("its first packet"), leftOut)
            || added;
    }
    // Prepended so that the count of unread packets comes before the conflicting properties.
    if (unread > 0)
        leftOut.prepend(count(unread) + QStringLiteral(" (%1)").arg(unreadWhy));
    if (extended) {
        // Notes from other packets are skipped by mergeInto, so any note found here is the first
        // packet's.
        const auto note = std::find_if(merged.begin(), merged.end(),
                                       [](const Exiv2::Xmpdatum& entry) { return entry.key() == kExtendedNote; });
        const QByteArray guid = note == merged.end() ? QByteArray() : QByteArray::fromStdString(note->toString());
        why = QStringLiteral("it belongs to no XMP packet of the file");
        // Without a note no lookup is made and the reason set just above is the one reported;
        // JpegExtendedXmp::of may replace it.
        const QByteArray packet = guid.isEmpty() ? QByteArray() : JpegExtendedXmp::of(jpeg, guid, &why);
        Exiv2::XmpData other;
        if (packet.isEmpty() || !decode(packet, hide, other, &why)) {
            leftOut << QStringLiteral("its source's extended XMP (%1)").arg(why);
        } else {
            // The packet holds it all now.
            merged.erase(note);
            mergeInto(merged, other, QStringLiteral("its source's extended XMP"), QStringLiteral("its main packet"),
                      leftOut);
            // Set even when mergeInto added nothing, because erasing the note changed the packet.
            added = true;
        }
    }
    std::string encoded;
    // When encoding fails, conflicts no longer matter: the list is rebuilt to name everything
    // beyond the first packet, and rawXmp keeps the first packet.
    if (added && !encode(merged, encoded, Exiv2::XmpParser::useCompactFormat)) {
        leftOut.clear();
        if (packets.size() > 1)
            leftOut << count(packets.size() - 1) + QStringLiteral(" (Exiv2 cannot put them into one)");
        if (extended)
            leftOut << QStringLiteral("its source's extended XMP (Exiv2 cannot put it into one packet)");
    } else if (added) {
        QByteArray packet = QByteArray::fromStdString(encoded);
        // The hidden texts are put back only in the packet that is stored.
        if (hide)
            XmpTypeTexts::restorePacket(packet);
        properties.setRawXmp(packet);
    }
    // Set on every path that gets here, so an empty list is stored as well.
    properties.setXmpLeftOut(leftOut);
}

}  // namespace

// The packet is saved first so that an exception midway restores it; the left-out list is then
// rebuilt to name every further packet and any extended XMP with the exception's reason.
void JpegXmp::gather(const QByteArray& jpeg, ImageProperties& properties)
{
    const QByteArray packet = properties.rawXmp();
    Exiv2Messages messages;
    try {
        gatherInto(jpeg, properties);
    } catch (const std::exception& e) {
        properties.setRawXmp(packet);
        const qsizetype packets = XmpPackets::of(jpeg).size();
        QStringList leftOut;
        if (packets > 1)
            leftOut << QStringLiteral("%1 of its source's %2 XMP packets (%3)").arg(packets - 1).arg(packets).arg(messages.reason(&e));
        if (JpegExtendedXmp::holdsAny(jpeg))
            leftOut << QStringLiteral("its source's extended XMP (%1)").arg(messages.reason(&e));
        properties.setXmpLeftOut(leftOut);
    }
}

namespace {

// Unlike decode, this takes the packet as given, without UTF-8 conversion or hiding.
std::optional<JpegXmp::Split> splitPacket(const QByteArray& packet, bool hidden)
{
    Exiv2::XmpData all;
    if (Exiv2::XmpParser::decode(all, packet.toStdString()) != 0)
        return std::nullopt;
    // The xmpNote namespace is registered so the note's key can be set and encoded below.
    Exiv2::XmpProperties::registerNs("http://ns.adobe.com/xmp/note/", "xmpNote");
    // erase returns the entry after the erased one, so the loop steps past each kept entry only.
    for (auto entry = all.begin(); entry != all.end();)
        entry = entry->key() == kExtendedNote ? all.erase(entry) : entry + 1;
    // The largest properties first; the orientation stays where every reader finds it.
    struct Sized {
        std::string name;
        qsizetype size = 0;
    };
    std::vector<Sized> largest;
    for (const auto& [name, entries] : propertiesOf(all)) {
        if (name == "Xmp.tiff.Orientation")
            continue;
        qsizetype size = 0;
        for (const Exiv2::Xmpdatum* entry : entries)
            size += qsizetype(entry->key().size() + entry->size()) + 64;
        largest.push_back({name, size});
    }
    // stable_sort keeps the packet's order among properties of equal size, so the same input
    // always moves the same properties.
    std::stable_sort(largest.begin(), largest.end(), [](const Sized& a, const Sized& b) { return a.size > b.size; });

    const std::string guidStandIn(32, '0');
    std::set<std::string> moved;
    // A negative excess means the input already fits, and the first round moves nothing.
    qsizetype excess = packet.size() - JpegExtendedXmp::kMainPacketLimit;
    size_t next = 0;
    Exiv2::XmpData main;
    std::string encoded;
    for (;;) {
        // `next` keeps its place across rounds, so no property is moved twice. With excess 1000
        // and sizes 700, 500, 100, the first two move (700 is short of 1000, 1200 is not).
        for (qsizetype freed = 0; freed < excess && next < largest.size(); ++next) {
            moved.insert(largest[next].name);
            freed += largest[next].size;
        }
        main.clear();
        for (const Exiv2::Xmpdatum& entry : all)
            if (!moved.count(propertyOf(entry.key())))
                main.add(entry);
        // The note is set before encoding, so the measured size already includes it.
        main[kExtendedNote] = guidStandIn;
        if (!encode(main, encoded, Exiv2::XmpParser::useCompactFormat))
            return std::nullopt;
        // What is left over after the real encoding, not the estimate, becomes the next round's
        // excess; since it is positive, each round moves at least one property and the loop ends.
        const qsizetype over = qsizetype(encoded.size()) - JpegExtendedXmp::kMainPacketLimit;
        if (over <= 0)
            break;
        if (next == largest.size())
            return std::nullopt;
        excess = over;
    }
    Exiv2::XmpData rest;
    for (const Exiv2::Xmpdatum& entry : all)
        if (moved.count(propertyOf(entry.key())))
            rest.add(entry);
    std::string restEncoded;
    // The extended packet is encoded without the xpacket wrapper.
    if (!encode(rest, restEncoded, Exiv2::XmpParser::useCompactFormat | Exiv2::XmpParser::omitPacketWrapper))
        return std::nullopt;
    JpegXmp::Split split{{}, QByteArray::fromStdString(restEncoded)};
    if (hidden)
        XmpTypeTexts::restorePacket(split.extended);
    // The GUID is taken from the extended packet's final bytes, after restoring, and the main
    // packet is encoded and checked against the limit again, since the real GUID can change its
    // size.
    main[kExtendedNote] = JpegExtendedXmp::guidOf(split.extended).toStdString();
    if (!encode(main, encoded, Exiv2::XmpParser::useCompactFormat)
        || qsizetype(encoded.size()) > JpegExtendedXmp::kMainPacketLimit)
        return std::nullopt;
    split.main = QByteArray::fromStdString(encoded);
    return split;
}

}  // namespace

// Any exception from Exiv2 is turned into no result.
std::optional<JpegXmp::Split> JpegXmp::split(const QByteArray& packet, bool hidden)
{
    try {
        return splitPacket(packet, hidden);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace korv::platform
