/*
 * Rewrites "type=" as "tYpE=" and back, in place and in each XMP packet's own encoding, wherever a
 * text starts with it right after '>' or an opening quote. Whole files are searched packet by
 * packet through XmpPackets::of, while a lone packet is taken whole. Each change keeps the length,
 * and seal() then refreshes a PNG chunk's CRC. The QString helpers make the same swap in single
 * values.
 */
#include "platform/imageio/XmpTypeTexts.h"

#include "platform/imageio/XmpPackets.h"

#include <QList>

#include <cstring>
#include <vector>

namespace korv::platform {
namespace {

const QByteArray kType("type=");
// As long as kType, so swapping the two moves no byte of the file.
const QByteArray kStandIn("tYpE=");

// A text begins after the end of a start tag or the quote that opens an attribute's value.
constexpr char kTextStarts[] = {'>', '"', '\''};

// ASCII text in a packet's encoding.
QByteArray encoded(const QByteArray& ascii, XmpPackets::Encoding encoding)
{
    if (encoding.width == 1)
        return ascii;
    // Each ASCII byte goes in the low byte of its wide character: 't' is 00 74 in UTF-16BE and 74
    // 00 00 00 in UTF-32LE.
    QByteArray bytes(ascii.size() * encoding.width, '\0');
    for (qsizetype i = 0; i < ascii.size(); ++i)
        bytes[i * encoding.width + (encoding.bigEndian ? encoding.width - 1 : 0)] = ascii[i];
    return bytes;
}

bool holds(const char* data, const XmpPackets::Packet& packet, const QByteArray& ascii)
{
    const QByteArray bytes = QByteArray::fromRawData(data + packet.at, packet.size);
    // The text is encoded for each packet, because packets of one file may differ in encoding.
    return bytes.contains(encoded(ascii, XmpPackets::encodingOf(bytes.constData(), bytes.size())));
}

// Begins every text of the packet that begins with `from` with `to` instead (as long); true when
// there was one.
bool replaceAtTextStarts(char* data, const XmpPackets::Packet& packet, const QByteArray& from, const QByteArray& to)
{
    const QByteArray bytes = QByteArray::fromRawData(data + packet.at, packet.size);
    const XmpPackets::Encoding encoding = XmpPackets::encodingOf(bytes.constData(), bytes.size());
    const QByteArray replacement = encoded(to, encoding);
    QList<qsizetype> positions;
    for (const char start : kTextStarts) {
        // The pattern includes the '>' or quote before the text, so a "type=" inside a text is
        // left alone; the write starts one character after it.
        const QByteArray pattern = encoded(QByteArray(1, start) + from, encoding);
        // Only matches on a character boundary count: in UTF-16, an odd offset would be made of
        // the halves of two characters.
        for (qsizetype at = bytes.indexOf(pattern); at >= 0; at = bytes.indexOf(pattern, at + 1))
            if (at % encoding.width == 0)
                positions << at + encoding.width;
    }
    // Every position is found before any write, and the two strings are as long as each other, so
    // no write shifts a later match.
    for (const qsizetype at : std::as_const(positions))
        std::memcpy(data + packet.at + at, replacement.constData(), size_t(replacement.size()));
    if (!positions.isEmpty())
        XmpPackets::seal(data, packet);
    return !positions.isEmpty();
}

bool replaceInFile(char* data, qsizetype size, const QByteArray& from, const QByteArray& to)
{
    bool replaced = false;
    for (const XmpPackets::Packet& packet : XmpPackets::of(QByteArray::fromRawData(data, size)))
        replaced = replaceAtTextStarts(data, packet, from, to) || replaced;
    return replaced;
}

bool anyPacketHolds(const QByteArray& file, const QByteArray& ascii)
{
    for (const XmpPackets::Packet& packet : XmpPackets::of(file))
        if (holds(file.constData(), packet, ascii))
            return true;
    return false;
}

XmpPackets::Packet whole(const QByteArray& packet)
{
    // A lone packet starts at 0 and has chunkAt -1, so seal() leaves it alone.
    return {0, packet.size()};
}

}  // namespace

bool XmpTypeTexts::holdsStandIn(const QByteArray& file)
{
    return anyPacketHolds(file, kStandIn);
}

// A file with nothing to change is not written to: a photo's array shared with another, or
// standing for bytes it does not own, would be copied whole.
bool XmpTypeTexts::hide(QByteArray& file)
{
    return anyPacketHolds(file, kType) && hide(file.data(), file.size());
}

bool XmpTypeTexts::hide(char* data, qsizetype size)
{
    return replaceInFile(data, size, kType, kStandIn);
}

void XmpTypeTexts::restore(QByteArray& file)
{
    if (anyPacketHolds(file, kStandIn))
        replaceInFile(file.data(), file.size(), kStandIn, kType);
}

bool XmpTypeTexts::packetHoldsStandIn(const QByteArray& packet)
{
    return holds(packet.constData(), whole(packet), kStandIn);
}

bool XmpTypeTexts::hidePacket(QByteArray& packet)
{
    return replaceAtTextStarts(packet.data(), whole(packet), kType, kStandIn);
}

void XmpTypeTexts::restorePacket(QByteArray& packet)
{
    replaceAtTextStarts(packet.data(), whole(packet), kStandIn, kType);
}

QString XmpTypeTexts::hidden(const QString& text)
{
    // "type=Bag Ann" becomes "tYpE=Bag Ann"; any other text passes unchanged.
    return text.startsWith(QLatin1String(kType)) ? QLatin1String(kStandIn) + text.mid(kType.size()) : text;
}

QString XmpTypeTexts::restored(const QString& text)
{
    return beginsWithStandIn(text) ? QLatin1String(kType) + text.mid(kStandIn.size()) : text;
}

bool XmpTypeTexts::beginsWithStandIn(const QString& text)
{
    return text.startsWith(QLatin1String(kStandIn));
}

}  // namespace korv::platform
