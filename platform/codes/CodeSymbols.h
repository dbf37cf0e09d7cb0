#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

namespace korv::platform {

// A symbol as a grid of modules, rows from the top: dark modules are printed, light ones are
// the paper (quiet zones included).
class ModuleGrid {
public:
    ModuleGrid(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool isDark(int x, int y) const { return m_dark[std::size_t(y) * std::size_t(m_width) + std::size_t(x)]; }
    void setDark(int x, int y, bool dark) { m_dark[std::size_t(y) * std::size_t(m_width) + std::size_t(x)] = dark; }

private:
    int m_width;
    int m_height;
    std::vector<bool> m_dark;
};

// QR and Code 128 symbols (libzint). Nothing is drawn here: callers scale the grid to the size
// they need. An input the symbology cannot carry answers nothing; nothing here throws.
class CodeSymbols {
public:
    // A QR Code of the bytes as they are (byte mode, no character set announced), error
    // correction level M, the smallest version that holds them, no quiet zone. Nothing for no
    // bytes or more than a QR Code holds.
    static std::optional<ModuleGrid> qrCode(const QByteArray& message);

    // A Code 128 symbol of ASCII text (bytes 0 to 127), one row high, with quietModules light
    // modules to its left and right. Nothing for no text or any byte above 127.
    static std::optional<ModuleGrid> code128(const QByteArray& ascii, int quietModules);
};

}  // namespace korv::platform
