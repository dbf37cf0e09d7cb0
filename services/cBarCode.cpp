#include "services/cBarCode.h"

#include "platform/codes/CodeSymbols.h"
#include "services/CodeImage.h"

#include <algorithm>
#include <optional>

using korv::platform::CodeSymbols;
using korv::platform::Image;
using korv::platform::ModuleGrid;

namespace {

constexpr int kQuietModules = 7;
constexpr double kAspectRatio = 6.8;
// Pixels a module needs for a reader to tell the bars apart.
constexpr int kReadableModule = 2;

bool isAscii(const QString& text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 127; });
}

}  // namespace

Image cBarCode::hBarCodeImageWithNSString(const QString& text, double size)
{
    if (!(size > 0))
        return {};
    // ASCII only, without any lossy conversion.
    if (!isAscii(text))
        return {};
    const std::optional<ModuleGrid> grid = CodeSymbols::code128(text.toLatin1(), kQuietModules);
    if (!grid)
        return {};
    const double width = size * 0.5;
    return korv::services::codeImage(*grid, width, width / kAspectRatio);
}

int cBarCode::smallestReadableSize(const QString& text)
{
    if (!isAscii(text))
        return 0;
    const std::optional<ModuleGrid> grid = CodeSymbols::code128(text.toLatin1(), kQuietModules);
    // The picture is size × 0.5 pixels wide.
    return grid ? grid->width() * kReadableModule * 2 : 0;
}
