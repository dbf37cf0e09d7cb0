// QR and Code 128 images: their sizes in points and pixels, hard module edges, and what a
// barcode reader (zbarimg) reads from them.
#include "services/cBarCode.h"
#include "services/cQRCode.h"
#include "support/Fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using korv::platform::Image;
using korv::test::runTool;

namespace {

enum class Kind { QR, Bar };

Image codeOf(Kind kind, const QString& text, double size)
{
    return kind == Kind::QR ? cQRCode().QRCodeImageWithData(text.toUtf8(), size)
                            : cBarCode().hBarCodeImageWithNSString(text, size);
}

class CodeImages : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The bytes a barcode reader takes from the picture, exactly as the symbol carries them.
    QByteArray readBack(const Image& image)
    {
        // The counter is raised before use, so the first picture is code1.png.
        const QString path = m_dir.filePath(QStringLiteral("code%1.png").arg(++m_files));
        EXPECT_TRUE(image.toQImage().save(path));
        // zbarimg gets --raw and -Sbinary so that its standard output can be compared byte for
        // byte with the text that was encoded.
        const korv::test::ToolResult read = runTool(
            QStringLiteral("zbarimg"),
            {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sbinary"), path});
        // A failed read gives the marker "<unread>" rather than an empty array, so a failing
        // comparison shows plainly that nothing was read.
        return read.exitCode == 0 ? read.out : QByteArray("<unread>");
    }

private:
    QTemporaryDir m_dir;
    int m_files = 0;
};

TEST_F(CodeImages, SizesInPointsAndPixelsAndWhatAReaderFinds)
{
    // Each case gives the expected pixel sizes. The pixel width is half the requested size,
    // rounded, so 401 / 2 = 200.5 gives 201. A barcode's height is its width divided by 6.8: 400
    // gives 200 / 6.8 ≈ 29.4, shown as 29, and 680 gives 340 / 6.8 = 50.
    const struct {
        Kind kind;
        const char* text;
        double size;
        int width;
        int height;
    } cases[] = {
        {Kind::QR, "abc", 400, 200, 200},
        {Kind::QR, "abc", 300, 150, 150},
        {Kind::QR, "https://example.org/gallery?id=42", 1000, 500, 500},
        // Half a point rounds up.
        {Kind::QR, "abc", 401, 201, 201},
        {Kind::Bar, "abc", 400, 200, 29},
        {Kind::Bar, "abc", 680, 340, 50},
        {Kind::Bar, "ORDER-2024-0042", 1200, 600, 88},
    };
    for (const auto& c : cases) {
        // Both traces are kept, so a failure names the case's text and its size.
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.size);
        const Image image = codeOf(c.kind, QString::fromLatin1(c.text), c.size);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
        // Points stay exactly half the requested size whatever the pixel rounding, so 401 gives
        // 200.5 points but 201 pixels.
        EXPECT_DOUBLE_EQ(image.pointWidth(), c.size * 0.5);
        EXPECT_DOUBLE_EQ(image.pointHeight(), c.kind == Kind::QR ? c.size * 0.5 : c.size * 0.5 / 6.8);
        EXPECT_EQ(readBack(image), QByteArray(c.text));
    }
}

TEST_F(CodeImages, ModulesHaveHardEdgesOnAnOpaqueWhiteGround)
{
    for (const Kind kind : {Kind::QR, Kind::Bar}) {
        const Image image = codeOf(kind, QStringLiteral("edges"), 333);
        ASSERT_FALSE(image.isNull());
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const std::uint32_t pixel = image.pixel(x, y);
                // Only opaque black and opaque white are accepted. Any grey from smoothing, or any
                // transparency, fails and reports its coordinates.
                ASSERT_TRUE(pixel == 0xff000000u || pixel == 0xffffffffu) << x << "," << y;
                // Counting the black pixels lets the check below reject a picture that is all
                // white.
                dark += pixel == 0xff000000u;
            }
        }
        EXPECT_GT(dark, 0);
        // A QR code fills its picture to the edge; a barcode keeps a light quiet zone at both ends.
        if (kind == Kind::QR)
            EXPECT_EQ(image.pixel(0, 0), 0xff000000u);
        else
            EXPECT_EQ(image.pixel(0, image.height() / 2), 0xffffffffu);
    }
}

TEST_F(CodeImages, AccentedTextGivesAQrCodeOfItsUtf8BytesAndNoBarcode)
{
    const QString text = QStringLiteral("café");
    const Image qr = codeOf(Kind::QR, text, 400);
    ASSERT_FALSE(qr.isNull());
    EXPECT_EQ(readBack(qr), QByteArray("caf\xc3\xa9"));
    // Two strings give no barcode: a letter with an accent, and the no-break space U+00A0, which
    // is still a Latin-1 character. Neither is replaced or dropped; each gives a null image.
    EXPECT_TRUE(codeOf(Kind::Bar, text, 400).isNull());
    EXPECT_TRUE(codeOf(Kind::Bar, QStringLiteral("abc\u00a0"), 400).isNull());
}

TEST_F(CodeImages, NoImageForSizesThatAreNotPositiveOrTooLargeOrForNoText)
{
    // NaN fails every comparison, and -0.0 equals zero, so each must be rejected on its own terms.
    // 1e6 and 1e300 stand for sizes that are too large.
    const double sizes[] = {0, -5, -0.0, std::numeric_limits<double>::quiet_NaN(), 1e6, 1e300};
    for (const Kind kind : {Kind::QR, Kind::Bar}) {
        for (const double size : sizes) {
            korv::test::LogCapture log;
            EXPECT_TRUE(codeOf(kind, QStringLiteral("abc"), size).isNull()) << size;
        }
        // An empty QString is refused for both kinds, just like a bad size.
        EXPECT_TRUE(codeOf(kind, QString(), 400).isNull());
    }
    // The smallest picture is one pixel a side.
    const Image tiny = codeOf(Kind::QR, QStringLiteral("abc"), 0.4);
    ASSERT_FALSE(tiny.isNull());
    EXPECT_EQ(tiny.width(), 1);
    EXPECT_EQ(tiny.height(), 1);
}

}  // namespace
