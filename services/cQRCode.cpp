#include "services/cQRCode.h"

#include "platform/codes/CodeSymbols.h"
#include "services/CodeImage.h"

#include <optional>

using korv::platform::CodeSymbols;
using korv::platform::Image;
using korv::platform::ModuleGrid;

Image cQRCode::QRCodeImageWithData(const QByteArray& message, double size)
{
    if (!(size > 0))
        return {};
    const std::optional<ModuleGrid> grid = CodeSymbols::qrCode(message);
    if (!grid)
        return {};
    const double side = size * 0.5;
    return korv::services::codeImage(*grid, side, side);
}

int cQRCode::smallestReadableSize(const QByteArray& message)
{
    // Pixels a module needs for a reader to find the code; the picture is size × 0.5 pixels wide.
    constexpr int kReadableModule = 2;
    const std::optional<ModuleGrid> grid = CodeSymbols::qrCode(message);
    return grid ? grid->width() * kReadableModule * 2 : 0;
}
