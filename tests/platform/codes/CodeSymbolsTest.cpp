// QR and Code 128 symbols as module grids.
#include "platform/codes/CodeSymbols.h"

#include <gtest/gtest.h>

#include <optional>

using korv::platform::CodeSymbols;
using korv::platform::ModuleGrid;

namespace {

// A QR finder pattern: a dark 7 × 7 ring, a light ring inside it and a dark 3 × 3 centre.
bool hasFinderAt(const ModuleGrid& grid, int left, int top)
{
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            const int ring = std::max(std::abs(x - 3), std::abs(y - 3));
            if (grid.isDark(left + x, top + y) != (ring != 2))
                return false;
        }
    }
    return true;
}

int darkModules(const ModuleGrid& grid)
{
    int dark = 0;
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x)
            dark += grid.isDark(x, y);
    return dark;
}

TEST(CodeSymbols, QrCodesTakeTheSmallestVersionAtLevelMWithoutAQuietZone)
{
    // Byte capacities of level M: version 1 holds 14 bytes, version 2 holds 26, version 40 2331.
    const struct {
        int bytes;
        int side;
    } cases[] = {{1, 21}, {14, 21}, {15, 25}, {26, 25}, {27, 29}, {2331, 177}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::optional<ModuleGrid> grid = CodeSymbols::qrCode(QByteArray(c.bytes, 'x'));
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->width(), c.side);
        EXPECT_EQ(grid->height(), c.side);
        const int far = c.side - 7;
        EXPECT_TRUE(hasFinderAt(*grid, 0, 0));
        EXPECT_TRUE(hasFinderAt(*grid, far, 0));
        EXPECT_TRUE(hasFinderAt(*grid, 0, far));
        EXPECT_FALSE(hasFinderAt(*grid, far, far));
    }
}

TEST(CodeSymbols, QrCodesCarryAnyBytesAndRefuseNoneOrTooMany)
{
    // UTF-8, NUL and bytes that are no text at all are carried as they are.
    for (const QByteArray& message : {QByteArray("caf\xc3\xa9"), QByteArray("a\0b", 3), QByteArray("\xff\xfe\x80")})
        EXPECT_TRUE(CodeSymbols::qrCode(message)) << message.toHex().toStdString();
    EXPECT_FALSE(CodeSymbols::qrCode(QByteArray()));
    EXPECT_FALSE(CodeSymbols::qrCode(QByteArray(2332, 'x')));
    // The level and the version follow from the bytes alone: the same message, the same symbol.
    const std::optional<ModuleGrid> a = CodeSymbols::qrCode("same");
    const std::optional<ModuleGrid> b = CodeSymbols::qrCode("same");
    const std::optional<ModuleGrid> other = CodeSymbols::qrCode("sane");
    ASSERT_TRUE(a && b && other);
    bool differs = false;
    for (int y = 0; y < a->height(); ++y) {
        for (int x = 0; x < a->width(); ++x) {
            EXPECT_EQ(a->isDark(x, y), b->isDark(x, y));
            differs = differs || a->isDark(x, y) != other->isDark(x, y);
        }
    }
    EXPECT_TRUE(differs);
}

TEST(CodeSymbols, Code128IsOneRowWithItsQuietZonesAtBothEnds)
{
    // Start, one symbol a character (code set B, or C for digit pairs), check symbol: 11
    // modules each; the stop symbol 13.
    const struct {
        const char* text;
        int quiet;
        int symbolModules;
    } cases[] = {
        {"abc", 7, 11 * 5 + 13},        {"A", 7, 11 * 3 + 13},   {"123456", 7, 11 * 5 + 13},
        {"tab\there", 7, 11 * 11 + 13}, {"abc", 0, 11 * 5 + 13}, {"abc", 10, 11 * 5 + 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.quiet);
        const std::optional<ModuleGrid> grid = CodeSymbols::code128(QByteArray(c.text), c.quiet);
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->height(), 1);
        EXPECT_EQ(grid->width(), c.symbolModules + 2 * c.quiet);
        for (int x = 0; x < c.quiet; ++x) {
            EXPECT_FALSE(grid->isDark(x, 0));
            EXPECT_FALSE(grid->isDark(grid->width() - 1 - x, 0));
        }
        // The start symbol begins with a bar; the stop symbol ends with two modules of bar.
        EXPECT_TRUE(grid->isDark(c.quiet, 0));
        EXPECT_TRUE(grid->isDark(grid->width() - 1 - c.quiet, 0));
        EXPECT_TRUE(grid->isDark(grid->width() - 2 - c.quiet, 0));
    }
}

TEST(CodeSymbols, Code128TakesAsciiOnly)
{
    EXPECT_FALSE(CodeSymbols::code128(QByteArray("caf\xc3\xa9"), 7));
    EXPECT_FALSE(CodeSymbols::code128(QByteArray("\x80"), 7));
    EXPECT_FALSE(CodeSymbols::code128(QByteArray(), 7));
    const std::optional<ModuleGrid> control = CodeSymbols::code128(QByteArray("\x01\x7f", 2), 7);
    ASSERT_TRUE(control);
    EXPECT_GT(darkModules(*control), 0);
}

}  // namespace
