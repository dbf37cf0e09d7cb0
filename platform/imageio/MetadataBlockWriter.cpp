/*
 * Writes chosen metadata blocks into an in-memory encoded file through Exiv2 and gives blocks up
 * one at a time until a write succeeds. write() drives the retries and calls attempt() for each
 * try. attempt() applies the kept blocks, writes the file, then reopens the written bytes and
 * checks each block with readsBack(). Each block given up is stored in m_leftOut with its reason,
 * and log() turns that list into a single line.
 */
#include "platform/imageio/MetadataBlockWriter.h"

#include "platform/imageio/Exiv2Messages.h"
#include "platform/log/LeftOutLines.h"
#include "platform/log/Log.h"

#include <exiv2/exiv2.hpp>

#include <QStringList>

namespace korv::platform {
namespace {

// write() walks this from the front, so the makernote is given up first and EXIF last.
constexpr MetadataBlock kOrder[] = {MetadataBlock::MakerNote, MetadataBlock::Xmp, MetadataBlock::Iptc,
                                    MetadataBlock::Exif};

QString nameOf(MetadataBlock block)
{
    switch (block) {
    case MetadataBlock::MakerNote:
        return QStringLiteral("makernote");
    case MetadataBlock::Xmp:
        return QStringLiteral("XMP metadata");
    case MetadataBlock::Iptc:
        return QStringLiteral("IPTC metadata");
    case MetadataBlock::Exif:
        return QStringLiteral("EXIF metadata");
    }
    return {};
}

bool hasMakerNote(const Exiv2::ExifData& exif)
{
    for (const Exiv2::Exifdatum& entry : exif)
        if (belongsToMakerNote(entry))
            return true;
    return false;
}

// The blocks but one; the makernote goes with the EXIF block that holds it.
std::set<MetadataBlock> without(std::set<MetadataBlock> blocks, MetadataBlock block)
{
    blocks.erase(block);
    if (block == MetadataBlock::Exif)
        blocks.erase(MetadataBlock::MakerNote);
    return blocks;
}

// The file Exiv2 wrote, copied once from its memory.
QByteArray fileBytes(Exiv2::Image& image)
{
    Exiv2::BasicIo& io = image.io();
    io.open();
    const QByteArray bytes(reinterpret_cast<const char*>(io.mmap()), qsizetype(io.size()));
    io.munmap();
    io.close();
    return bytes;
}

}  // namespace

bool belongsToMakerNote(const Exiv2::Exifdatum& entry)
{
    const std::string group = entry.groupName();
    // The entry counts in three ways: the raw makernote tag, the group "MakerNote", or any group
    // Exiv2 treats as a camera's makernote.
    return entry.key() == "Exif.Photo.MakerNote" || group == "MakerNote" || Exiv2::ExifTags::isMakerGroup(group);
}

MetadataBlockWriter::MetadataBlockWriter(const QString& name)
    : m_name(name)
{
}

void MetadataBlockWriter::offer(MetadataBlock block) { m_kept.insert(block); }

void MetadataBlockWriter::leaveOut(MetadataBlock block, const QString& reason)
{
    // This goes through without(), so leaving out EXIF also drops the makernote from m_kept,
    // though only EXIF gets a log entry.
    m_kept = without(m_kept, block);
    m_leftOut.append({block, reason});
}

std::optional<QByteArray> MetadataBlockWriter::write(const QByteArray& encoded, const Apply& apply)
{
    // Each pass either returns or removes at least one block from m_kept, so with four blocks
    // there are at most five passes.
    for (;;) {
        Attempt all = attempt(encoded, m_kept, apply);
        // For example, if {MakerNote, Xmp, Exif} fails, the first try is {Xmp, Exif}; if that
        // writes, the makernote is left out.
        if (!all.written && m_kept.size() > 1) {
            for (MetadataBlock block : kOrder) {
                if (!m_kept.count(block))
                    continue;
                Attempt fewer = attempt(encoded, without(m_kept, block), apply);
                if (fewer.written) {
                    // The reason is the one from the try with all blocks, because the try that
                    // succeeded has none.
                    leaveOut(block, all.reason);
                    all = std::move(fewer);
                    break;
                }
            }
        }
        if (all.written) {
            // Blocks the read-back did not find are returned in the file but logged as left out.
            for (MetadataBlock block : all.missing)
                leaveOut(block, all.reason);
            return all.written;
        }
        // Exiv2 failed even with no blocks kept, so no file can be written.
        if (m_kept.empty())
            return std::nullopt;
        // No single removal let the rest through, so the first kept block in order goes and the
        // rest are tried again.
        for (MetadataBlock block : kOrder) {
            if (m_kept.count(block)) {
                leaveOut(block, all.reason);
                break;
            }
        }
    }
}

MetadataBlockWriter::Attempt MetadataBlockWriter::attempt(const QByteArray& encoded,
                                                          const std::set<MetadataBlock>& kept,
                                                          const Apply& apply) const
{
    Attempt result;
    Exiv2Messages messages;
    try {
        auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(encoded.constData()),
                                               long(encoded.size()));
        if (!image.get()) {
            result.reason = QStringLiteral("Exiv2 cannot read the encoded file");
            return result;
        }
        image->readMetadata();
        // What the file held already is no reason for a failure of what is written now.
        messages.clear();
        apply(*image, kept);
        image->writeMetadata();
        const QByteArray written = fileBytes(*image);

        // The written bytes are opened fresh, so a block Exiv2 dropped without an error shows up
        // as missing.
        auto check = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(written.constData()),
                                               long(written.size()));
        check->readMetadata();
        for (MetadataBlock block : kept)
            if (!readsBack(*check, block))
                result.missing.insert(block);
        if (!result.missing.empty())
            result.reason = messages.isEmpty() ? QStringLiteral("Exiv2 did not write it")
                                               : QStringLiteral("Exiv2 did not write it: %1").arg(messages.reason());
        // The file is kept even with blocks missing; write() treats this as success and logs only
        // the missing blocks.
        result.written = written;
    } catch (const std::exception& e) {
        // Any exception leaves `written` empty, so write() counts the try as failed and uses this
        // reason.
        result.reason = messages.reason(&e);
    }
    return result;
}

bool MetadataBlockWriter::readsBack(const Exiv2::Image& written, MetadataBlock block) const
{
    switch (block) {
    case MetadataBlock::MakerNote:
        return hasMakerNote(written.exifData());
    case MetadataBlock::Xmp:
        // Exiv2 keeps the packet of a JPEG, and only its decoded properties for a TIFF.
        return !written.xmpPacket().empty() || !written.xmpData().empty();
    case MetadataBlock::Iptc:
        return !written.iptcData().empty();
    case MetadataBlock::Exif:
        // EXIF counts as written only when every expected key, such as "Exif.Image.Make", is
        // present and the block is not empty.
        for (const std::string& key : m_expectedExif)
            if (written.exifData().findKey(Exiv2::ExifKey(key)) == written.exifData().end())
                return false;
        return !written.exifData().empty();
    }
    return false;
}

void MetadataBlockWriter::log() const
{
    if (m_leftOut.isEmpty())
        return;
    QStringList parts;
    for (const LeftOut& leftOut : m_leftOut)
        parts << QStringLiteral("its %1 (%2)").arg(nameOf(leftOut.block), leftOut.reason);
    LeftOutLines::log(QStringLiteral("%1 written without %2").arg(m_name, parts.join(QStringLiteral(" and "))));
}

}  // namespace korv::platform
