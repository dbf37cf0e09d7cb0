#include "platform/imageio/MetadataBytes.h"

#include "platform/imageio/BoxMetadataCopy.h"
#include "platform/imageio/FileStructure.h"
#include "platform/imageio/JpegSegments.h"
#include "platform/imageio/ReadAt.h"
#include "platform/imageio/SparseFileCopy.h"
#include "platform/imageio/TiffMetadataCopy.h"
#include "platform/paths/FileDescriptor.h"
#include "platform/paths/InputFile.h"

#include <exiv2/exiv2.hpp>
#include <exiv2/webpimage.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace korv::platform {
namespace {

// In a checking build (AddressSanitizer) the bytes end where a page begins that cannot be read,
// so that a read past them ends the program there, whichever library makes it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kGuarded = true;
#else
constexpr bool kGuarded = false;
#endif

// Enough of a file for Exiv2 to tell its type.
constexpr qint64 kHeadBytes = 4096;
// Of a WebP chunk other than metadata, Exiv2 reads the picture's size from the first bytes.
constexpr qint64 kWebPChunkHead = 64;

quint32 le32(const char* bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes);
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

void putLe32(char* to, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        to[i] = char((value >> (8 * i)) & 0xFF);
}

// A JPEG's header before its first scan, with the stand-in after it; the whole file when it
// ends before a scan.
std::optional<QByteArray> jpegHeader(int fd, qint64 size, QString* why)
{
    // The header is read in growing pieces until its first scan shows.
    QByteArray header;
    for (qint64 want = kHeadBytes * 16;; want *= 2) {
        const qint64 have = header.size();
        want = std::min({want, size, MetadataBytes::kMostBytes});
        header.resize(qsizetype(want));
        if (!readAt(fd, header.data() + have, have, want - have, why))
            return std::nullopt;
        if (const qsizetype scan = JpegSegments::firstScan(header); scan >= 0)
            return header.left(scan) + MetadataBytes::kStandInScans;
        if (want == size)
            return header;
        if (want == MetadataBytes::kMostBytes) {
            *why = MetadataBytes::tooLarge();
            return std::nullopt;
        }
    }
}

// A WebP as Exiv2 reads it: its metadata chunks (VP8X, ICCP, EXIF, XMP) whole and of every other
// chunk the first bytes alone, its stated size brought in line, so that a large picture or a
// chunk beside it is never read nor handed to Exiv2, which would hold each chunk whole.
std::optional<QByteArray> webpMetadata(int fd, qint64 size, QString* why)
{
    static const std::set<QByteArray> kMetadata{"VP8X", "ICCP", "EXIF", "XMP "};
    QByteArray kept(12, Qt::Uninitialized);
    if (!readAt(fd, kept.data(), 0, 12, why))
        return std::nullopt;
    qint64 counted = 0;
    char head[8];
    for (qint64 at = 12; at + 8 <= size;) {
        if (!readAt(fd, head, at, 8, why))
            return std::nullopt;
        const qint64 length = le32(head + 4);
        if (length > size - at - 8)
            break;
        const QByteArray type(head, 4);
        const qint64 taken = kMetadata.count(type) ? length : std::min(length, kWebPChunkHead);
        if (kMetadata.count(type) && (counted += length) > MetadataBytes::kMostBytes) {
            *why = MetadataBytes::tooLarge();
            return std::nullopt;
        }
        const qsizetype from = kept.size();
        kept.resize(from + 8 + qsizetype(taken + (taken & 1)));
        std::memcpy(kept.data() + from, head, 4);
        putLe32(kept.data() + from + 4, quint32(taken));
        if (!readAt(fd, kept.data() + from + 8, at + 8, taken, why))
            return std::nullopt;
        if (taken & 1)
            kept[kept.size() - 1] = '\0';
        at += 8 + length + (length & 1);
    }
    putLe32(kept.data() + 4, quint32(kept.size() - 8));
    return kept;
}

}  // namespace

QString MetadataBytes::tooLarge()
{
    return QStringLiteral("its metadata would take more than %1").arg(InputFile::limitText(kMostBytes));
}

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

    std::optional<QByteArray> compact;
    if (type == Exiv2::ImageType::png) {
        QByteArray withoutPixels;
        bool overBound = false;
        const QString problem = FileStructure::pngProblem(path, nullptr, &withoutPixels, &overBound);
        if (!problem.isEmpty() || overBound) {
            *why = overBound ? tooLarge() : problem;
            return {};
        }
        compact = withoutPixels;
    } else if (type == Exiv2::ImageType::jpeg) {
        compact = jpegHeader(file.get(), size, why);
    } else if (type == Exiv2::ImageType::webp) {
        compact = webpMetadata(file.get(), size, why);
    }
    if (compact)
        return copyOf(*compact);
    if (!why->isEmpty())
        return {};

    const bool tiff = head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4));
    const bool boxes = type == Exiv2::ImageType::jp2 || type == Exiv2::ImageType::bmff || type == Exiv2::ImageType::psd;
    if (!tiff && !boxes && size > kMostBytes) {
        *why = tooLarge();
        return {};
    }
    MetadataBytes bytes;
    if (!bytes.allocate(qsizetype(size))) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    SparseFileCopy copy(file.get(), size, bytes.m_data);
    bool overBound = false;
    QByteArray bmff;
    const bool copied = tiff ? TiffMetadataCopy::make(copy, kMostBytes, why, &overBound)
        : type == Exiv2::ImageType::jp2 ? BoxMetadataCopy::jpeg2000(copy, kMostBytes, why, &overBound)
        : type == Exiv2::ImageType::bmff ? BoxMetadataCopy::bmff(copy, kMostBytes, &bmff, why, &overBound)
        : type == Exiv2::ImageType::psd ? BoxMetadataCopy::photoshop(copy, kMostBytes, why, &overBound)
                                         : copy.copy(0, size, why);
    if (overBound)
        *why = tooLarge();
    if (!copied)
        return {};
    if (type == Exiv2::ImageType::bmff)
        return copyOf(bmff);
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
    : m_mapping(std::exchange(other.m_mapping, nullptr))
    , m_mapped(std::exchange(other.m_mapped, 0))
    , m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
{ }

MetadataBytes& MetadataBytes::operator=(MetadataBytes&& other) noexcept
{
    if (this != &other) {
        if (m_data)
            ::munmap(m_mapping, m_mapped);
        m_mapping = std::exchange(other.m_mapping, nullptr);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, 0);
    }
    return *this;
}

MetadataBytes::~MetadataBytes()
{
    if (m_data)
        ::munmap(m_mapping, m_mapped);
}

bool MetadataBytes::allocate(qsizetype size)
{
    // Anonymous memory, never a file's: it cannot fault when a file changes.
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t pages = (std::size_t(size) + page - 1) / page * page;
    const std::size_t mapped = kGuarded ? pages + page : std::size_t(size);
    void* address = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (address == MAP_FAILED)
        return false;
    m_mapping = static_cast<char*>(address);
    m_mapped = mapped;
    m_data = kGuarded ? m_mapping + (pages - std::size_t(size)) : m_mapping;
    m_size = size;
    if (kGuarded)
        ::mprotect(m_mapping + pages, page, PROT_NONE);
    return true;
}

}  // namespace korv::platform
