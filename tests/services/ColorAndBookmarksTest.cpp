/*
 * Tests colour parsing from hex text, hex printing of colours, and folder references that resolve
 * back to a path. The hex table runs each case through both colorFromHexRGB and colorFromHexToRGB,
 * and the two must agree. The folder tests make a real folder and a link to it in a temporary
 * directory. They check that a reference resolves only while the folder it was made from still
 * exists, including after a round trip through text.
 */
#include "FileTestHelpers.h"

#include "services/QVbookmarks.h"
#include "services/cNSColorHandling.h"
#include "services/cNSStringHandling.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(HexColour, ScannerRules)
{
    struct Case {
        QString text;
        int red, green, blue;
    };
    // The table sets out the scanner's rules. Leading whitespace and a 0x or 0X prefix are
    // skipped, and reading stops at the first character that is not hex. The number's low 24 bits
    // give red, green and blue, so "FFF" reads as 0x000FFF, giving 0, 15, 255, and "80FF0000"
    // drops its 80. Values too long for 32 bits come out white. A '#' or no digits at all gives
    // black. Alpha is 255 in every case.
    const Case cases[] = {
        {"FF0000", 255, 0, 0},
        {"00ff00", 0, 255, 0},
        {"0x0000FF", 0, 0, 255},
        {"  0x00ff00", 0, 255, 0},
        {"\t\n0X8000ff", 128, 0, 255},
        {"ff8000xyz", 255, 128, 0},
        {"FFF", 0, 15, 255},
        {"80FF0000", 255, 0, 0},
        {"FFFFFFFFF", 255, 255, 255},
        {"123456789ABC", 255, 255, 255},
        {"#FF0000", 0, 0, 0},
        {"zz", 0, 0, 0},
        {"0xzz", 0, 0, 0},
        {"", 0, 0, 0},
        {QString(), 0, 0, 0},
    };
    const cNSColorHandling colours;
    for (const Case& c : cases) {
        // Both parsers are held to the same expectation for every case.
        for (const QColor& colour : {colours.colorFromHexRGB(c.text), colours.colorFromHexToRGB(c.text)}) {
            EXPECT_EQ(colour.red(), c.red) << c.text.toStdString();
            EXPECT_EQ(colour.green(), c.green) << c.text.toStdString();
            EXPECT_EQ(colour.blue(), c.blue) << c.text.toStdString();
            EXPECT_EQ(colour.alpha(), 255) << c.text.toStdString();
        }
    }
}

// Printing gives two uppercase hex digits per channel. Parsing lowercase text and printing it
// again must give the uppercase form for every channel value from 0 to 255.
TEST(HexColour, PrintingRoundTripsEveryComponentValue)
{
    const cNSColorHandling colours;
    for (int v = 0; v < 256; ++v) {
        const QString text =
            QString::asprintf("%02X%02X%02X", v, 255 - v, (v * 7) % 256);
        EXPECT_EQ(colours.hGetHexFromRGB(colours.colorFromHexRGB(text.toLower())), text);
    }
    EXPECT_EQ(colours.hGetHexFromRGB(colours.colorFromHexRGB("1a2b3c")), "1A2B3C");
    // Each product is cut toward zero.
    EXPECT_EQ(colours.hGetHexFromRGB(QColor::fromRgbF(0.999f, 0.5f, 0.0f)), "FE7F00");
    // A colour built from HSV is printed from its RGB values.
    EXPECT_EQ(colours.hGetHexFromRGB(QColor::fromHsv(0, 255, 255)), "FF0000");
}

TEST(FolderReference, ResolvesOnlyToTheSameFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Support Files";
    ASSERT_TRUE(QDir().mkpath(folder));
    // The link lets the test below show that a reference made through it resolves to the folder,
    // not to the link's path.
    ASSERT_TRUE(QFile::link(folder, dir.path() + "/shortcut"));
    const QVbookmarks bookmarks;

    const QByteArray reference = bookmarks.bookmarkForURL(QUrl::fromLocalFile(folder));
    ASSERT_FALSE(reference.isEmpty());
    EXPECT_EQ(bookmarks.urlForBookmark(reference).toLocalFile(), folder);
    // A reference made through a link remembers the folder itself.
    EXPECT_EQ(bookmarks.urlForBookmark(bookmarks.bookmarkForURL(QUrl::fromLocalFile(dir.path() + "/shortcut")))
                  .toLocalFile(),
              folder);

    // Kept as Base64 text in a preset, it still resolves.
    const cNSStringHandling strings;
    // The reference goes to text and back. The optional is empty when the text does not decode, so
    // has_value is checked before the reference is used.
    const std::optional<QByteArray> restored = strings.hConvertNSstrToNSd(strings.hConvertNSdToNSstr(reference));
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(bookmarks.urlForBookmark(*restored).toLocalFile(), folder);

    // Changing the contents does not matter; deleting, or deleting and making again, does.
    ASSERT_TRUE(korv::test::writeFile(folder + "/new.png", "x"));
    EXPECT_EQ(bookmarks.urlForBookmark(reference).toLocalFile(), folder);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // Deleting the folder makes the reference resolve to an empty URL.
    EXPECT_TRUE(bookmarks.urlForBookmark(reference).isEmpty());
    ASSERT_TRUE(QDir().mkpath(folder));
    // A new folder at the same path still does not resolve, so the reference is bound to the
    // folder it was made from, not only to its path.
    EXPECT_TRUE(bookmarks.urlForBookmark(reference).isEmpty());
}

TEST(FolderReference, ForeignBytesResolveToNothing)
{
    QTemporaryDir dir;
    const QVbookmarks bookmarks;
    const QByteArray reference = bookmarks.bookmarkForURL(QUrl::fromLocalFile(dir.path()));
    ASSERT_FALSE(reference.isEmpty());

    QByteArray otherPath = reference;
    // The path stored inside the reference is swapped for another path under the temporary folder.
    // An edited reference must not resolve.
    otherPath.replace(QFile::encodeName(dir.path()), QFile::encodeName(QDir::tempPath() + "/elsewhere-xyz"));
    // Each entry is refused: an empty array, plain text, zeros of the right length, the reference
    // cut short by one byte, one byte added, and the first byte dropped.
    const QByteArray foreign[] = {
        QByteArray(),
        QByteArray("bookmark"),
        QByteArray(reference.size(), '\0'),
        reference.left(reference.size() - 1),
        reference + "x",
        reference.mid(1),
        otherPath,
    };
    for (const QByteArray& bytes : foreign)
        EXPECT_TRUE(bookmarks.urlForBookmark(bytes).isEmpty()) << bytes.toHex().toStdString();

    // References are made only for local folders that exist. A missing folder, a web URL and an
    // empty URL each give empty bytes.
    EXPECT_TRUE(bookmarks.bookmarkForURL(QUrl::fromLocalFile(dir.path() + "/missing")).isEmpty());
    EXPECT_TRUE(bookmarks.bookmarkForURL(QUrl("https://example.org/folder")).isEmpty());
    EXPECT_TRUE(bookmarks.bookmarkForURL(QUrl()).isEmpty());
}
