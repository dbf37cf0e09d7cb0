/*
 * Reads and writes the hex "Raw profile type" texts in tEXt, zTXt and iTXt chunks. text() gets a
 * chunk's text and inflates it when it is stored compressed. profile() turns that text into the
 * bytes it holds. withProfile() writes new bytes back as a text with the same keyword and chunk
 * type, compressed as before, with a fresh CRC.
 */
#include "platform/imageio/PngRawProfiles.h"

#include <QList>

#include <cctype>

#include <zlib.h>

namespace korv::platform {
namespace {

// A text's decompressed profile is the size of the block it holds; nothing a photo carries
// comes near this.
constexpr qsizetype kMostInflated = qsizetype(64) << 20;
const QByteArray kKeywordStart("Raw profile type ");
// ImageMagick writes 36 bytes to a line.
constexpr qsizetype kBytesPerLine = 36;

std::optional<QByteArray> inflated(const QByteArray& compressed)
{
    z_stream stream{};
    if (::inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    QByteArray out;
    int status = Z_OK;
    // Grows the output 64 KiB at a time and trims what inflate left unused. It stops when zlib
    // finishes, fails or reaches the cap. Only a finished stream counts, so a profile past the cap
    // gives nothing.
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

std::optional<QByteArray> deflated(const QByteArray& data)
{
    // compressBound is zlib's worst case, so compress2 has room; the output is then cut to the
    // size it reports.
    uLongf size = ::compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (::compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                    uLong(data.size()), Z_BEST_COMPRESSION)
        != Z_OK)
        return std::nullopt;
    out.resize(qsizetype(size));
    return out;
}

QByteArray be32(quint32 value)
{
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
    return bytes;
}

QByteArray contentsOf(const QByteArray& png, const PngChunks::Chunk& chunk)
{
    return png.mid(chunk.at + 8, chunk.size - 12);
}

// Where an iTXt's text starts: after the compression flag and method, the language and the
// translated keyword; -1 when the fields do not end.
qsizetype iTxtTextAt(const QByteArray& rest)
{
    if (rest.size() < 2)
        return -1;
    // The language search starts at 2, past the flag and method bytes. For "\0\0en\0\0..." the
    // NULs sit at 4 and 5, so the text starts at 6.
    const qsizetype language = rest.indexOf('\0', 2);
    const qsizetype translated = language < 0 ? -1 : rest.indexOf('\0', language + 1);
    return translated < 0 ? -1 : translated + 1;
}

}  // namespace

std::optional<QByteArray> PngRawProfiles::text(const QByteArray& png, const PngChunks::Chunk& chunk,
                                               const QByteArray& keyword)
{
    const QByteArray contents = contentsOf(png, chunk);
    if (!contents.startsWith(keyword + '\0'))
        return std::nullopt;
    const QByteArray rest = contents.mid(keyword.size() + 1);
    if (chunk.type == "tEXt")
        return rest;
    if (chunk.type == "zTXt")
        return rest.isEmpty() ? std::nullopt : inflated(rest.mid(1));
    if (chunk.type != "iTXt")
        return std::nullopt;
    const qsizetype at = iTxtTextAt(rest);
    if (at < 0)
        return std::nullopt;
    // A zero compression flag means the text is stored as it is.
    return rest[0] == '\0' ? std::optional<QByteArray>(rest.mid(at)) : inflated(rest.mid(at));
}

std::optional<QByteArray> PngRawProfiles::profile(const QByteArray& text)
{
    const QList<QByteArray> lines = text.trimmed().split('\n');
    if (lines.size() < 3)
        return std::nullopt;
    bool number = false;
    const qsizetype length = lines[1].trimmed().toLongLong(&number);
    if (!number || length <= 0)
        return std::nullopt;
    QByteArray hex;
    for (qsizetype i = 2; i < lines.size(); ++i)
        hex.append(lines[i].trimmed());
    // Halved rather than doubled: a length line of any size is no overflow.
    if (length > hex.size() / 2)
        return std::nullopt;
    // Digits past the stated length are ignored: a length of 3 takes the first 6 digits.
    hex.truncate(2 * length);
    for (const char digit : hex)
        if (!std::isxdigit(uchar(digit)))
            return std::nullopt;
    return QByteArray::fromHex(hex);
}

std::optional<QByteArray> PngRawProfiles::withProfile(const QByteArray& png, const PngChunks::Chunk& chunk,
                                                      const QByteArray& profile)
{
    const QByteArray contents = contentsOf(png, chunk);
    const qsizetype keywordEnd = contents.indexOf('\0');
    if (keywordEnd < 0 || !contents.startsWith(kKeywordStart))
        return std::nullopt;
    const QByteArray keyword = contents.left(keywordEnd);
    // A 100-byte profile, for example, gives the count "     100" and hex lines of 36, 36 and 28
    // bytes, that is 72, 72 and 56 digits.
    QByteArray text = '\n' + keyword.mid(kKeywordStart.size()) + '\n'
                      + QByteArray::number(profile.size()).rightJustified(8, ' ');
    for (qsizetype at = 0; at < profile.size(); at += kBytesPerLine)
        text.append('\n').append(profile.mid(at, kBytesPerLine).toHex());
    text.append('\n');

    const QByteArray rest = contents.mid(keywordEnd + 1);
    QByteArray made = keyword + '\0';
    if (chunk.type == "tEXt") {
        made.append(text);
    } else if (chunk.type == "zTXt") {
        const std::optional<QByteArray> compressed = deflated(text);
        if (!compressed)
            return std::nullopt;
        // A zero method byte, then the deflated text.
        made.append('\0').append(*compressed);
    } else if (chunk.type == "iTXt") {
        const qsizetype at = iTxtTextAt(rest);
        if (at < 0)
            return std::nullopt;
        const std::optional<QByteArray> stored = rest[0] == '\0' ? std::optional<QByteArray>(text) : deflated(text);
        if (!stored)
            return std::nullopt;
        // The flag, method, language and translated keyword stay as they were; the text is
        // compressed only when the flag is set.
        made.append(rest.left(at)).append(*stored);
    } else {
        return std::nullopt;
    }
    // The CRC is written as zero first, then computed over the new chunk, treated as a chunk at
    // offset 0.
    QByteArray whole = be32(quint32(made.size())) + chunk.type + made + be32(0);
    PngChunks::renewCrc(whole, PngChunks::Chunk{chunk.type, 0, whole.size(), chunk.beforePixels});
    return whole;
}

}  // namespace korv::platform
