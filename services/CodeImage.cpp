#include "services/CodeImage.h"

#include "platform/imageio/ImageSource.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <cmath>
#include <vector>

using korv::platform::Image;
using korv::platform::ModuleGrid;

namespace korv::services {
namespace {

// Pixels for a length in points; 0 for a length that is not positive or does not fit an int.
int pixelsFor(double points)
{
    if (!(points > 0) || points >= double(1 << 30))
        return 0;
    return std::max(1, int(std::lround(points)));
}

}  // namespace

Image codeImage(const ModuleGrid& grid, double pointWidth, double pointHeight)
{
    const int width = pixelsFor(pointWidth);
    const int height = pixelsFor(pointHeight);
    if (width == 0 || height == 0 || grid.width() == 0 || grid.height() == 0)
        return {};
    if (qint64(width) * height > korv::platform::ImageSource::pixelLimit()) {
        korv::platform::Log::line(
            QStringLiteral("A code image of %1 × %2 pixels is over the pixel limit.").arg(width).arg(height));
        return {};
    }
    Image image = Image::uninitialized(width, height);
    if (image.isNull())
        return {};
    constexpr std::uint32_t kDark = 0xff000000u;
    constexpr std::uint32_t kLight = 0xffffffffu;
    // The module under each column's centre, worked out once for all rows.
    std::vector<int> column(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        column[std::size_t(x)] = int((2 * qint64(x) + 1) * grid.width() / (2 * qint64(width)));
    for (int y = 0; y < height; ++y) {
        const int row = int((2 * qint64(y) + 1) * grid.height() / (2 * qint64(height)));
        std::uint32_t* line = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            line[x] = grid.isDark(column[std::size_t(x)], row) ? kDark : kLight;
    }
    return image.withPointSize(pointWidth, pointHeight);
}

}  // namespace korv::services
