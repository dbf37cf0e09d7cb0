#include "platform/imageio/MetadataBytes.h"

#include "platform/imageio/FileStructure.h"
#include "platform/imageio/JpegSegments.h"
#include "platform/paths/FileDescriptor.h"
#include "platform/paths/InputFile.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace korv::platform {
namespace {

// Enough of a file for Exiv2 to tell its type.
constexpr qint64 kHeadBytes = 4096;
// A TIFF's chain of directories is followed this far: a loop in a crafted file ends here.
constexpr int kMostDirectories = 256;
constexpr quint32 kMostEntries = 4096;

const QString kShorter = QStringLiteral("the file got shorter while its metadata was read");

struct Range {
    qint64 at = 0;
    qint64 size = 0;
};

// Reads `count` bytes at `at` into `to`; false with `why` set when fewer are there.
bool readAt(int fd, char* to, qint64 at, qint64 count, QString* why)
{
    while (count > 0) {
        const ssize_t got = ::pread(fd, to, size_t(count), off_t(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            *why = got == 0 ? kShorter : QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        to += got;
        at += got;
        count -= got;
    }
    return true;
}

QString tooLarge()
{
    return QStringLiteral("its metadata would take more than %1").arg(InputFile::limitText(MetadataBytes::kMostBytes));
}

// Where a classic TIFF keeps its pixels (the data of its strips and tiles, in every directory
// of its chain and their sub-directories), and where its directories and their offset lists
// lie. Read a few bytes at a time; damaged offsets are passed over.
class TiffLayout {
public:
    enum Tag : quint32 {
        StripOffsets = 273,
        StripByteCounts = 279,
        TileOffsets = 324,
        TileByteCounts = 325,
        SubIFDs = 330,
    };

    TiffLayout(int fd, qint64 size, const QByteArray& head)
        : m_fd(fd)
        , m_size(size)
        , m_bigEndian(head.startsWith("MM"))
    {
        std::vector<quint32> pending{number(head, 4, 4)};
        std::set<quint32> seen;
        while (!pending.empty() && int(seen.size()) < kMostDirectories) {
            const quint32 directory = pending.back();
            pending.pop_back();
            if (directory != 0 && seen.insert(directory).second)
                walk(directory, pending);
        }
    }

    bool failed() const { return !m_why.isEmpty(); }
    const QString& why() const { return m_why; }
    const std::vector<Range>& pixels() const { return m_pixels; }
    const std::vector<Range>& structure() const { return m_structure; }

private:
    quint32 number(const QByteArray& bytes, qsizetype at, int width) const
    {
        quint32 value = 0;
        for (int i = 0; i < width; ++i) {
            const quint32 byte = uchar(bytes[at + (m_bigEndian ? i : width - 1 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }

    std::optional<QByteArray> bytesAt(qint64 at, qint64 count)
    {
        if (count <= 0 || at < 0 || at > m_size - count)
            return std::nullopt;
        QByteArray bytes(qsizetype(count), Qt::Uninitialized);
        if (!readAt(m_fd, bytes.data(), at, count, &m_why))
            return std::nullopt;
        m_structure.push_back({at, count});
        return bytes;
    }

    // The values of a SHORT or LONG entry whose 12 bytes start at `entry` in `ifd`.
    std::vector<quint32> values(const QByteArray& ifd, qsizetype entry)
    {
        const quint16 type = quint16(number(ifd, entry + 2, 2));
        const quint32 count = number(ifd, entry + 4, 4);
        const int width = type == 3 ? 2 : type == 4 || type == 13 ? 4 : 0;
        if (width == 0 || count == 0 || qint64(count) * width > MetadataBytes::kMostBytes)
            return {};
        QByteArray list;
        if (qint64(count) * width <= 4) {
            list = ifd.mid(entry + 8, 4);
        } else {
            const std::optional<QByteArray> read = bytesAt(number(ifd, entry + 8, 4), qint64(count) * width);
            if (!read)
                return {};
            list = *read;
        }
        std::vector<quint32> numbers(count);
        for (quint32 i = 0; i < count; ++i)
            numbers[i] = number(list, qsizetype(i) * width, width);
        return numbers;
    }

    void walk(quint32 directory, std::vector<quint32>& pending)
    {
        const std::optional<QByteArray> head = bytesAt(directory, 2);
        if (!head)
            return;
        const quint32 entries = number(*head, 0, 2);
        if (entries == 0 || entries > kMostEntries)
            return;
        const std::optional<QByteArray> ifd = bytesAt(qint64(directory) + 2, qint64(entries) * 12 + 4);
        if (!ifd)
            return;
        std::vector<quint32> offsets[2];
        std::vector<quint32> counts[2];
        for (quint32 i = 0; i < entries; ++i) {
            const qsizetype entry = qsizetype(i) * 12;
            switch (number(*ifd, entry, 2)) {
            case StripOffsets:
                offsets[0] = values(*ifd, entry);
                break;
            case StripByteCounts:
                counts[0] = values(*ifd, entry);
                break;
            case TileOffsets:
                offsets[1] = values(*ifd, entry);
                break;
            case TileByteCounts:
                counts[1] = values(*ifd, entry);
                break;
            case SubIFDs:
                for (const quint32 sub : values(*ifd, entry))
                    pending.push_back(sub);
                break;
            default:
                break;
            }
        }
        for (int kind = 0; kind < 2; ++kind)
            for (size_t i = 0; i < std::min(offsets[kind].size(), counts[kind].size()); ++i)
                m_pixels.push_back({offsets[kind][i], counts[kind][i]});
        pending.push_back(number(*ifd, qsizetype(entries) * 12, 4));
    }

    int m_fd;
    qint64 m_size;
    bool m_bigEndian;
    QString m_why;
    std::vector<Range> m_pixels;
    std::vector<Range> m_structure;
};

// The parts of [0, size) that no range covers.
std::vector<Range> gaps(std::vector<Range> covered, qint64 size)
{
    std::sort(covered.begin(), covered.end(), [](const Range& a, const Range& b) { return a.at < b.at; });
    std::vector<Range> open;
    qint64 from = 0;
    for (const Range& range : covered) {
        const qint64 start = std::clamp<qint64>(range.at, 0, size);
        const qint64 end = std::clamp<qint64>(range.at + range.size, 0, size);
        if (start > from)
            open.push_back({from, start - from});
        from = std::max(from, end);
    }
    if (from < size)
        open.push_back({from, size - from});
    return open;
}

}  // namespace

MetadataBytes MetadataBytes::of(const QString& path, QString* why)
{
    FileDescriptor file(InputFile::open(path, why));
    if (!file.isOpen())
        return {};
    struct stat st { };
    if (::fstat(file.get(), &st) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    const qint64 size = st.st_size;
    QByteArray head(qsizetype(std::min(size, kHeadBytes)), Qt::Uninitialized);
    if (!readAt(file.get(), head.data(), 0, head.size(), why))
        return {};
    if (head.isEmpty()) {
        *why = QStringLiteral("the file is empty");
        return {};
    }
    int type = Exiv2::ImageType::none;
    try {
        type = Exiv2::ImageFactory::getType(reinterpret_cast<const Exiv2::byte*>(head.constData()), long(head.size()));
    } catch (const Exiv2::AnyError&) {
        // Too short to be any kind of file Exiv2 reads.
    }
    // Of these Exiv2 reads the pixel size alone, never metadata.
    if (type == Exiv2::ImageType::none || type == Exiv2::ImageType::gif || type == Exiv2::ImageType::bmp
        || type == Exiv2::ImageType::tga)
        return {};

    if (type == Exiv2::ImageType::png) {
        QByteArray withoutPixels;
        const QString problem = FileStructure::pngProblem(path, nullptr, &withoutPixels);
        if (!problem.isEmpty()) {
            *why = problem;
            return {};
        }
        return copyOf(withoutPixels);
    }
    if (type == Exiv2::ImageType::jpeg) {
        // The header is read in growing pieces until its first scan shows.
        QByteArray header;
        for (qint64 want = kHeadBytes * 16;; want *= 2) {
            const qint64 have = header.size();
            want = std::min({want, size, kMostBytes});
            header.resize(qsizetype(want));
            if (!readAt(file.get(), header.data() + have, have, want - have, why))
                return {};
            const std::vector<JpegSegments::Segment> segments = JpegSegments::header(header);
            const qsizetype scan = segments.empty() ? 2 : segments.back().at + segments.back().size;
            if (scan + 2 <= header.size() && uchar(header[scan]) == 0xFF && uchar(header[scan + 1]) == 0xDA)
                return copyOf(header.left(scan) + MetadataBytes::kStandInScans);
            if (want == size)
                return copyOf(header);
            if (want == kMostBytes) {
                *why = tooLarge();
                return {};
            }
        }
    }
    const bool tiff = head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4));
    std::vector<Range> wanted{{0, size}};
    std::vector<Range> structure;
    if (tiff && head.size() >= 8) {
        const TiffLayout layout(file.get(), size, head);
        if (layout.failed()) {
            *why = layout.why();
            return {};
        }
        wanted = gaps(layout.pixels(), size);
        structure = layout.structure();
    }
    qint64 total = 0;
    for (const Range& range : wanted)
        total += range.size;
    if (total > kMostBytes) {
        *why = tooLarge();
        return {};
    }
    MetadataBytes bytes;
    if (!bytes.allocate(qsizetype(size))) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    // The directories are read again where a crafted file lays pixels over them.
    wanted.insert(wanted.end(), structure.begin(), structure.end());
    for (const Range& range : wanted)
        if (!readAt(file.get(), bytes.m_data + range.at, range.at, range.size, why))
            return {};
    return bytes;
}

MetadataBytes MetadataBytes::copyOf(const QByteArray& bytes)
{
    MetadataBytes copy;
    if (!bytes.isEmpty() && copy.allocate(bytes.size()))
        std::memcpy(copy.m_data, bytes.constData(), size_t(bytes.size()));
    return copy;
}

MetadataBytes::MetadataBytes(MetadataBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_mapped(std::exchange(other.m_mapped, 0))
{ }

MetadataBytes& MetadataBytes::operator=(MetadataBytes&& other) noexcept
{
    if (this != &other) {
        if (m_data)
            ::munmap(m_data, m_mapped);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, 0);
    }
    return *this;
}

MetadataBytes::~MetadataBytes()
{
    if (m_data)
        ::munmap(m_data, m_mapped);
}

bool MetadataBytes::allocate(qsizetype size)
{
    // Anonymous memory, never a file's: it cannot fault when a file changes.
    void* address = ::mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                           -1, 0);
    if (address == MAP_FAILED)
        return false;
    m_data = static_cast<char*>(address);
    m_size = size;
    m_mapped = size_t(size);
    return true;
}

}  // namespace korv::platform
