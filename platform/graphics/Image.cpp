#include "platform/graphics/Image.h"

#include "platform/graphics/PictureMemory.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace korv::platform {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

std::atomic<qint64> g_largestPixelCount{0};

void noteAllocation(qint64 pixels)
{
    qint64 largest = g_largestPixelCount.load();
    while (pixels > largest && !g_largestPixelCount.compare_exchange_weak(largest, pixels)) {
    }
}

// Photos are tens of megabytes: on huge pages the first touch of their memory costs a small
// fraction of what faulting in 4 KB pages costs. The block comes from plain malloc, so a freed
// picture's block fits the next picture of the same size (see reusePictureMemory(); asking for
// 2 MB alignment would ask for more than such a hole holds, and every photo would grow the
// heap); the 2 MB pages inside it are marked for huge pages. While a batch run lives, full-size
// pictures come from the blocks its photos freed instead (PictureReuse): a worker thread's heap
// cannot hold them.
std::shared_ptr<std::uint32_t[]> allocatePixels(size_t count)
{
    noteAllocation(qint64(count));
    const size_t bytes = count * 4;
    const detail::PictureBlock block = detail::takePictureBlock(bytes);
    if (block.address)
        return std::shared_ptr<std::uint32_t[]>(static_cast<std::uint32_t*>(block.address),
                                                [block](std::uint32_t*) { detail::returnPictureBlock(block); });
    auto* raw = static_cast<std::uint32_t*>(std::malloc(bytes));
    if (!raw)
        return nullptr;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(raw) + kHugePage - 1) / kHugePage * kHugePage;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(raw) + bytes) / kHugePage * kHugePage;
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    return std::shared_ptr<std::uint32_t[]>(raw, [](std::uint32_t* p) { std::free(p); });
}

}  // namespace

bool Image::allocate(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    auto pixels = allocatePixels(size_t(width) * size_t(height));
    if (!pixels)
        return false;
    m_pixels = std::move(pixels);
    m_width = width;
    m_height = height;
    m_pointWidth = width;
    m_pointHeight = height;
    return true;
}

qint64 Image::largestPixelCount() { return g_largestPixelCount.load(); }
void Image::resetLargestPixelCount() { g_largestPixelCount.store(0); }

Image::Image(int width, int height)
{
    if (allocate(width, height))
        std::memset(m_pixels.get(), 0, size_t(width) * size_t(height) * 4);
}

Image Image::uninitialized(int width, int height)
{
    Image image;
    image.allocate(width, height);
    return image;
}

Image Image::fromARGB32Premultiplied(int width, int height, const void* data, qsizetype stride)
{
    Image image = uninitialized(width, height);
    if (image.isNull() || !data)
        return {};
    const auto* src = static_cast<const std::uint8_t*>(data);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.m_pixels.get() + size_t(y) * size_t(width), src + y * stride, size_t(width) * 4);
    return image;
}

Image Image::fromQImage(const QImage& source)
{
    if (source.isNull())
        return {};
    const QImage converted = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return fromARGB32Premultiplied(converted.width(), converted.height(), converted.constBits(),
                                   converted.bytesPerLine());
}

Image Image::withPointSize(double width, double height) const
{
    Image copy = *this;
    if (!copy.isNull()) {
        copy.m_pointWidth = width;
        copy.m_pointHeight = height;
    }
    return copy;
}

Image Image::withIccProfile(const QByteArray& profile) const
{
    Image copy = *this;
    if (!copy.isNull())
        copy.m_icc = profile;
    return copy;
}

const std::uint32_t* Image::constScanLine(int y) const
{
    return m_pixels.get() + size_t(y) * size_t(m_width);
}

std::uint32_t* Image::scanLine(int y)
{
    detach();
    return m_pixels.get() + size_t(y) * size_t(m_width);
}

const std::uint8_t* Image::constBits() const
{
    return reinterpret_cast<const std::uint8_t*>(m_pixels.get());
}

std::uint8_t* Image::bits()
{
    if (isNull())
        return nullptr;
    detach();
    return reinterpret_cast<std::uint8_t*>(m_pixels.get());
}

void Image::detach()
{
    if (!m_pixels || m_pixels.use_count() == 1)
        return;
    const size_t count = size_t(m_width) * size_t(m_height);
    std::shared_ptr<std::uint32_t[]> copy = allocatePixels(count);
    if (!copy)
        throw std::bad_alloc();
    std::memcpy(copy.get(), m_pixels.get(), count * 4);
    m_pixels = std::move(copy);
}

QImage Image::toQImage() const
{
    if (isNull())
        return {};
    auto* keep = new std::shared_ptr<std::uint32_t[]>(m_pixels);
    return QImage(reinterpret_cast<const uchar*>(m_pixels.get()), m_width, m_height, m_width * 4,
                  QImage::Format_ARGB32_Premultiplied,
                  [](void* p) { delete static_cast<std::shared_ptr<std::uint32_t[]>*>(p); }, keep);
}

}  // namespace korv::platform
