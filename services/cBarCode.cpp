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

}  // namespace

Image cBarCode::hBarCodeImageWithNSString(const QString& text, double size)
{
    if (!(size > 0))
        return {};
    // ASCII only, without any lossy conversion.
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 127; }))
        return {};
    const std::optional<ModuleGrid> grid = CodeSymbols::code128(text.toLatin1(), kQuietModules);
    if (!grid)
        return {};
    const double width = size * 0.5;
    return korv::services::codeImage(*grid, width, width / kAspectRatio);
}
