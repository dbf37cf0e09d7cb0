#include "platform/imageio/FileStructure.h"

#include "platform/imageio/JpegSegments.h"
#include "platform/imageio/MetadataBytes.h"

#include <QFile>

#include <algorithm>

namespace korv::platform {
namespace {

quint32 bigEndian(const QByteArray& bytes, qsizetype at, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

bool isProgressiveFrame(quint8 marker) { return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE; }

// Reads a file byte by byte through a buffer of its own.
class ByteReader {
public:
    explicit ByteReader(QFile& file) : m_file(file) {}

    // -1 at the end of the file.
    int next()
    {
        if (m_at == m_buffer.size()) {
            m_buffer = m_file.read(kBlock);
            m_at = 0;
            if (m_buffer.isEmpty())
                return -1;
        }
        return quint8(m_buffer[m_at++]);
    }
    // The next count bytes, fewer at the end of the file.
    QByteArray read(qint64 count)
    {
        QByteArray bytes;
        while (count > 0) {
            if (m_at == m_buffer.size()) {
                m_buffer = m_file.read(kBlock);
                m_at = 0;
                if (m_buffer.isEmpty())
                    break;
            }
            const qsizetype part = qsizetype(std::min<qint64>(count, m_buffer.size() - m_at));
            bytes.append(m_buffer.constData() + m_at, part);
            m_at += part;
            count -= part;
        }
        return bytes;
    }
    bool skip(qint64 bytes)
    {
        const qint64 buffered = m_buffer.size() - m_at;
        if (bytes <= buffered) {
            m_at += bytes;
            return true;
        }
        const qint64 target = m_file.pos() + bytes - buffered;
        m_buffer.clear();
        m_at = 0;
        return target <= m_file.size() && m_file.seek(target);
    }

private:
    static constexpr qint64 kBlock = 64 * 1024;
    QFile& m_file;
    QByteArray m_buffer;
    qsizetype m_at = 0;
};

}  // namespace

QString FileStructure::pngProblem(const QString& path, QList<QByteArray>* types, QByteArray* metadataFile,
                                  bool* metadataTooLarge)
{
    static const QList<QByteArray> kMetadataChunks{"IHDR", "tEXt", "zTXt", "iTXt", "eXIf", "iCCP", "IEND"};
    if (metadataTooLarge)
        *metadataTooLarge = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QStringLiteral("the file cannot be read");
    const qint64 size = file.size();
    // The heads come through one buffer: a large photo's pixels lie in thousands of chunks, and
    // a seek and a read for each head take longer than reading past the pixels.
    ByteReader bytes(file);
    qint64 at = 8;
    const QByteArray signature = bytes.read(at);
    if (signature.size() < at)
        return {};
    if (metadataFile)
        *metadataFile = signature;
    while (at + 12 <= size) {
        QByteArray head(8, '\0');
        for (char& byte : head) {
            const int next = bytes.next();
            if (next < 0)
                return {};
            byte = char(next);
        }
        const quint32 length = bigEndian(head, 0, 4);
        const QByteArray type = head.mid(4, 4);
        if (types)
            types->append(type);
        if (length > 0x7FFFFFFFu)
            return QStringLiteral("a chunk states %1 bytes, more than a PNG chunk may hold").arg(length);
        if (qint64(length) > size - at - 12) {
            // Pixels cut short are read as far as they go, and the decoder refuses them; any
            // other chunk is held whole by libpng.
            if (type == "IDAT")
                return {};
            return QStringLiteral("a chunk states %1 bytes, more than the file holds").arg(length);
        }
        // Of the texts, those that hold metadata; a text's keyword (at most 79 bytes) comes first.
        const qint64 whole = qint64(length) + 4;
        QByteArray start;
        bool kept = metadataFile && kMetadataChunks.contains(type);
        if (kept && (type == "tEXt" || type == "zTXt" || type == "iTXt")) {
            start = bytes.read(std::min<qint64>(length, 80));
            kept = start.startsWith(QByteArray("XML:com.adobe.xmp\0", 18)) || start.startsWith("Raw profile type ");
        }
        if (kept && metadataFile->size() + head.size() + whole > MetadataBytes::kMostBytes) {
            metadataFile->clear();
            metadataFile = nullptr;
            kept = false;
            if (metadataTooLarge)
                *metadataTooLarge = true;
        }
        if (kept) {
            const QByteArray rest = bytes.read(whole - start.size());
            if (rest.size() < whole - start.size())
                return QStringLiteral("the file cannot be read");
            *metadataFile += head + start + rest;
        }
        if (type == "IEND")
            return {};
        if (!kept && !bytes.skip(whole - start.size()))
            return QStringLiteral("the file cannot be read");
        at += 12 + qint64(length);
    }
    return {};
}

QString FileStructure::jpegProblem(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the file cannot be read");
    ByteReader bytes(file);
    if (bytes.next() != 0xFF || bytes.next() != 0xD8)
        return {};
    bool progressive = false;
    int scans = 0;
    for (int byte = bytes.next(); byte >= 0; byte = bytes.next()) {
        // Scan data, or bytes between segments that libjpeg passes over as JpegSegments does.
        if (byte != 0xFF)
            continue;
        int marker = bytes.next();
        while (marker == 0xFF)
            marker = bytes.next();
        if (marker < 0 || marker == 0xD9)
            return {};
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        const int high = bytes.next();
        const int low = bytes.next();
        if (high < 0 || low < 0)
            return {};
        const int length = (high << 8) | low;
        if (isProgressiveFrame(quint8(marker)))
            progressive = true;
        else if (!progressive && marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return {};  // a sequential frame: decoded in one pass whatever its scans
        if (marker == 0xDA && ++scans > kMostJpegScans)
            return QStringLiteral("it repeats its scans more than %1 times").arg(kMostJpegScans);
        if (length < 2 || !bytes.skip(length - 2))
            return {};
    }
    return {};
}

bool FileStructure::jpegCutShort(const QString& path)
{
    // Beyond this a header is no photo's; the decoder is left to say what it is.
    constexpr qsizetype kMostHeader = 32 * 1024 * 1024;
    constexpr qint64 kRead = 64 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray head = file.read(kRead);
    qsizetype scan = JpegSegments::firstScan(head);
    while (scan < 0 && !file.atEnd() && head.size() < kMostHeader && head.startsWith("\xFF\xD8")) {
        head += file.read(kRead);
        scan = JpegSegments::firstScan(head);
    }
    if (scan < 0)
        return false;
    // No end-of-image marker lies inside scan data: the last one found closes the picture,
    // whatever follows it (a second picture, an appended video).
    const qint64 size = file.size();
    for (qint64 end = size; end > scan + 2;) {
        const qint64 start = std::max<qint64>(scan + 2, end - kRead);
        // One byte more than the block, for a marker across its end.
        const qint64 length = end - start + (end < size ? 1 : 0);
        if (!file.seek(start))
            return false;
        if (file.read(length).contains(QByteArrayView("\xFF\xD9", 2)))
            return false;
        end = start;
    }
    return true;
}

}  // namespace korv::platform
