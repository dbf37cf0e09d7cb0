#include "platform/codes/CodeSymbols.h"

#include <zint.h>

#include <algorithm>
#include <memory>

namespace korv::platform {
namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// QR error correction levels are numbered 1 (L) to 4 (H).
constexpr int kQrLevelM = 2;

Symbol newSymbol(int symbology)
{
    Symbol symbol(ZBarcode_Create());
    if (!symbol)
        return symbol;
    symbol->symbology = symbology;
    symbol->input_mode = DATA_MODE;
    symbol->show_hrt = 0;
    // Half scale draws one pixel per module, so the raster is the module grid itself.
    symbol->scale = 0.5f;
    return symbol;
}

// Encodes and rasterises; the raster is read rather than zint's encoded rows, whose bit layout
// is the library's own business.
std::optional<ModuleGrid> encode(zint_symbol* symbol, const QByteArray& data)
{
    if (!symbol || data.isEmpty())
        return std::nullopt;
    const int result = ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char*>(data.constData()),
                                                  int(data.size()), 0);
    if (result >= ZINT_ERROR || !symbol->bitmap || symbol->bitmap_width <= 0 || symbol->bitmap_height <= 0)
        return std::nullopt;
    ModuleGrid grid(symbol->bitmap_width, symbol->bitmap_height);
    const unsigned char* pixel = symbol->bitmap;
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x, pixel += 3)
            grid.setDark(x, y, pixel[0] < 128);
    return grid;
}

}  // namespace

ModuleGrid::ModuleGrid(int width, int height)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_dark(std::size_t(m_width) * std::size_t(m_height), false)
{ }

std::optional<ModuleGrid> CodeSymbols::qrCode(const QByteArray& message)
{
    Symbol symbol = newSymbol(BARCODE_QRCODE);
    if (symbol)
        symbol->option_1 = kQrLevelM;
    return encode(symbol.get(), message);
}

std::optional<ModuleGrid> CodeSymbols::code128(const QByteArray& ascii, int quietModules)
{
    if (std::any_of(ascii.cbegin(), ascii.cend(), [](char c) { return static_cast<unsigned char>(c) > 127; }))
        return std::nullopt;
    Symbol symbol = newSymbol(BARCODE_CODE128);
    if (!symbol)
        return std::nullopt;
    symbol->whitespace_width = std::max(quietModules, 0);
    symbol->height = 1.0f;
    return encode(symbol.get(), ascii);
}

}  // namespace korv::platform
