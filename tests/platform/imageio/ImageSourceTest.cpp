/*
 * Decodes files through ImageSource and checks the pictures, problems and properties it gives:
 * orientation brought upright, every readable format, the first page of multi-page files, refusal
 * of bad, huge, special and costly files, reduced decode factors, and the camera metadata and
 * resolution it reports. Test files come from ImageMagick's convert, exiftool, heif-enc and
 * makeCameraJpeg, or are built byte by byte: appendChunk frames a PNG chunk with its length and
 * the checksum from crc32Of, and smallPng and writeHugePng string such chunks into whole files.
 * Colours are compared per channel within a tolerance through rgbAt and near, since lossy formats
 * shift them.
 */
#include "platform/imageio/ImageFormats.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/MetadataCodec.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>

using namespace korv::platform;
using namespace korv::test;

namespace {

struct Rgb {
    int r, g, b;
};

// Gives the red, green and blue of one pixel, dropping alpha.
Rgb rgbAt(const Image& image, int x, int y)
{
    const auto p = image.pixel(x, y);
    return {redOf(p), greenOf(p), blueOf(p)};
}

::testing::AssertionResult near(const Rgb& actual, const Rgb& expected, int tolerance = 12)
{
    // Each channel may differ by at most tolerance, 12 unless asked: (210, 95, 50) passes against
    // (200, 100, 50), while (213, 100, 50) fails.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance
        && std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    // The failure names both colours, so a failed check shows how far off the pixel was.
    return ::testing::AssertionFailure() << "got (" << actual.r << "," << actual.g << "," << actual.b
                                         << ") expected (" << expected.r << "," << expected.g << ","
                                         << expected.b << ")";
}

// The bitwise CRC-32 that PNG chunks carry: start from all ones, fold in each byte, then invert
// the result.
quint32 crc32Of(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        // Eight shifts per byte; 0u - (crc & 1u) is all ones when the low bit is set and zero
        // otherwise, so the polynomial is XORed in only for a set bit.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    // PNG stores lengths and CRCs as 4-byte big-endian numbers: 13 becomes 00 00 00 0d.
    auto be32 = [](quint32 v) {
        QByteArray bytes;
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char((v >> shift) & 0xff));
        return bytes;
    };
    // The CRC covers type and data but not the length, and the length counts the data alone.
    const QByteArray body = QByteArray(type, 4) + data;
    png += be32(quint32(data.size())) + body + be32(crc32Of(body));
}

void writeHugePng(const QString& path)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    header += QByteArray("\x00\x00\x9c\x40\x00\x00\x9c\x40", 8);  // 40000 × 40000
    header += QByteArray("\x08\x02\x00\x00\x00", 5);                // 8-bit RGB
    appendChunk(png, "IHDR", header);
    // qCompress puts a 4-byte length before its zlib stream; mid(4) drops it, leaving what IDAT
    // holds. Only one row of zeros (a filter byte plus three bytes per pixel) is given, keeping
    // the file small; the tests expect it refused as too large, never decoded.
    appendChunk(png, "IDAT", qCompress(QByteArray(1 + 40000 * 3, '\0')).mid(4));
    appendChunk(png, "IEND", {});
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(png);
}

// An 8-bit RGB PNG of 32 × 32 black pixels, with `extra` chunks between its header and pixels.
QByteArray smallPng(const std::function<void(QByteArray&)>& extra)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", QByteArray("\x00\x00\x00\x20\x00\x00\x00\x20\x08\x02\x00\x00\x00", 13));
    // extra appends its chunks after IHDR and before IDAT, where a chunk such as iCCP must stand.
    extra(png);
    // 32 rows of a filter byte plus 32 × 3 colour bytes: 32 × 97 = 3104 zero bytes, all black.
    appendChunk(png, "IDAT", qCompress(QByteArray(32 * (1 + 32 * 3), '\0')).mid(4));
    appendChunk(png, "IEND", {});
    return png;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // A short write fails the test at once, before a partial file is used.
    ASSERT_EQ(out.write(bytes), bytes.size());
}

// Each test gets its own temporary folder, removed with the fixture; file names a path inside it.
class ImageSourceTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// The upright picture is 60 × 40: red top left, lime top right, blue bottom left, yellow
// bottom right. Each orientation stores it turned the other way, so decoding upright must
// bring every colour back to its corner.
TEST_F(ImageSourceTest, EveryOrientationDecodesUpright)
{
    const QString upright = file(QStringLiteral("upright.png"));
    // Two 30 × 20 tiles side by side for each row, the two rows stacked: the 60 × 40 picture
    // described above.
    convert({QStringLiteral("-size"), QStringLiteral("30x20"), QStringLiteral("("), QStringLiteral("xc:red"),
             QStringLiteral("xc:lime"), QStringLiteral("+append"), QStringLiteral(")"), QStringLiteral("("),
             QStringLiteral("xc:blue"), QStringLiteral("xc:yellow"), QStringLiteral("+append"), QStringLiteral(")"),
             QStringLiteral("-append"), upright});
    const struct {
        int orientation;
        QStringList storeAs;
    } cases[] = {
        {1, {}},
        {2, {QStringLiteral("-flop")}},
        {3, {QStringLiteral("-rotate"), QStringLiteral("180")}},
        {4, {QStringLiteral("-flip")}},
        {5, {QStringLiteral("-transpose")}},
        {6, {QStringLiteral("-rotate"), QStringLiteral("-90")}},
        {7, {QStringLiteral("-transverse")}},
        {8, {QStringLiteral("-rotate"), QStringLiteral("90")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        const QString stored = file(QStringLiteral("o%1.jpg").arg(c.orientation));
        // Quality 100 keeps the flat colours within near's tolerance after JPEG compression.
        convert(QStringList{upright} + c.storeAs + QStringList{QStringLiteral("-quality"), QStringLiteral("100"), stored});
        // The tag tells readers how to turn the stored pixels back; convert already turned the
        // pixels themselves.
        exiftoolWrite(stored, {QStringLiteral("-Orientation#=%1").arg(c.orientation)});

        ImageSource source(stored);
        ASSERT_TRUE(source.isValid());
        EXPECT_EQ(source.orientation(), c.orientation);
        // For orientations 5 to 8 the stored file is 40 × 60, so a 60 × 40 result shows the turn
        // was applied.
        const Image image = source.createImage(ImageSource::Orientation::Upright);
        ASSERT_EQ(image.width(), 60);
        ASSERT_EQ(image.height(), 40);
        EXPECT_TRUE(near(rgbAt(image, 2, 2), {255, 0, 0}));
        EXPECT_TRUE(near(rgbAt(image, 57, 2), {0, 255, 0}));
        EXPECT_TRUE(near(rgbAt(image, 2, 37), {0, 0, 255}));
        EXPECT_TRUE(near(rgbAt(image, 57, 37), {255, 255, 0}));
        // uprightWidth and uprightHeight must give the upright size too, not the stored one.
        EXPECT_EQ(source.uprightWidth(), 60);
        EXPECT_EQ(source.uprightHeight(), 40);
    }
}

TEST_F(ImageSourceTest, ReadsEverySupportedFormat)
{
    const QString base = file(QStringLiteral("base.png"));
    convert({QStringLiteral("-size"), QStringLiteral("48x32"), QStringLiteral("xc:#C86432"),
             QStringLiteral("PNG24:") + base});
    // HEIC is made by heif-enc at quality 95 and JPEG 2000 by convert; both are checked after the
    // table, outside its loop.
    ASSERT_EQ(runTool(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("95"), base, QStringLiteral("-o"),
                                                    file(QStringLiteral("photo.heic"))})
                  .exitCode,
              0);
    convert({base, file(QStringLiteral("photo.jp2"))});
    const struct {
        const char* name;
        QStringList options;
        Rgb colour;
        const char* identifier;
    } cases[] = {
        {"rgb.jpg", {}, {200, 100, 50}, "public.jpeg"},
        {"grey.jpg", {QStringLiteral("-colorspace"), QStringLiteral("Gray")}, {118, 118, 118}, "public.jpeg"},
        {"palette.png", {QStringLiteral("-type"), QStringLiteral("Palette")}, {200, 100, 50}, "public.png"},
        {"grey.png", {QStringLiteral("-colorspace"), QStringLiteral("Gray")}, {118, 118, 118}, "public.png"},
        {"greyalpha.png", {QStringLiteral("-colorspace"), QStringLiteral("Gray"), QStringLiteral("-alpha"),
                           QStringLiteral("on"), QStringLiteral("-type"), QStringLiteral("GrayscaleAlpha")},
         {118, 118, 118}, "public.png"},
        {"rgba.png", {QStringLiteral("-alpha"), QStringLiteral("on")}, {200, 100, 50}, "public.png"},
        {"deep.png", {QStringLiteral("-depth"), QStringLiteral("16")}, {200, 100, 50}, "public.png"},
        {"photo.tiff", {}, {200, 100, 50}, "public.tiff"},
        {"photo.gif", {}, {200, 100, 50}, "com.compuserve.gif"},
        {"photo.bmp", {}, {200, 100, 50}, "com.microsoft.bmp"},
    };
    // Every table file comes from the same 48 × 32 base colour; the options change only how it is
    // stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        convert(QStringList{base} + c.options + QStringList{file(QString::fromLatin1(c.name))});
    }
    // Each file must open, name its type, decode at 48 × 32 and give an opaque pixel near the
    // expected colour; an ASSERT inside the lambda ends only that one check.
    auto check = [&](const QString& name, const Rgb& colour, const char* identifier, int tolerance) {
        SCOPED_TRACE(name.toStdString());
        ImageSource source(file(name));
        ASSERT_TRUE(source.isValid()) << source.errorString().toStdString();
        EXPECT_EQ(source.typeIdentifier(), QString::fromLatin1(identifier));
        const Image image = source.createImage();
        ASSERT_EQ(image.width(), 48);
        ASSERT_EQ(image.height(), 32);
        EXPECT_TRUE(near(rgbAt(image, 10, 10), colour, tolerance));
        EXPECT_EQ(alphaOf(image.pixel(10, 10)), 255);
    };
    for (const auto& c : cases)
        check(QString::fromLatin1(c.name), c.colour, c.identifier, 12);
    // CMYK without a profile of its own goes through a generic press profile, unlike
    // ImageMagick's plain arithmetic: only the hue is comparable.
    convert({base, QStringLiteral("-colorspace"), QStringLiteral("CMYK"), file(QStringLiteral("cmyk.jpg"))});
    check(QStringLiteral("cmyk.jpg"), {200, 110, 60}, "public.jpeg", 25);
    check(QStringLiteral("photo.heic"), {200, 100, 50}, "public.heic", 12);
    check(QStringLiteral("photo.jp2"), {200, 100, 50}, "public.jpeg-2000", 12);
}

TEST_F(ImageSourceTest, MultiPageFilesDecodeTheirFirstImage)
{
    const QString tiff = file(QStringLiteral("pages.tiff"));
    // Three 20 × 10 pages in one TIFF and two frames in an animated GIF, red first in both.
    convert({QStringLiteral("xc:red[20x10]"), QStringLiteral("xc:lime[20x10]"), QStringLiteral("xc:blue[20x10]"), tiff});
    const QString gif = file(QStringLiteral("anim.gif"));
    convert({QStringLiteral("-delay"), QStringLiteral("10"), QStringLiteral("xc:red[20x10]"),
             QStringLiteral("xc:blue[20x10]"), gif});
    for (const QString& path : {tiff, gif}) {
        ImageSource source(path);
        ASSERT_TRUE(source.isValid());
        // At least two images are counted, yet createImage gives the first, which is red.
        EXPECT_GE(source.imageCount(), 2);
        EXPECT_TRUE(near(rgbAt(source.createImage(), 5, 5), {255, 0, 0}));
    }
}

TEST_F(ImageSourceTest, BadFilesAreRefusedWithoutCrashing)
{
    QFile empty(file(QStringLiteral("empty.jpg")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile text(file(QStringLiteral("text.jpg")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a photo\n");
    text.close();

    const QString whole = file(QStringLiteral("whole.jpg"));
    convert({QStringLiteral("-size"), QStringLiteral("400x300"), QStringLiteral("plasma:"), whole});
    QFile in(whole);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    QFile truncated(file(QStringLiteral("truncated.jpg")));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    // The first third of a whole JPEG: a valid start whose data stops early.
    truncated.write(bytes.left(bytes.size() / 3));
    truncated.close();

    // A valid PNG header that declares 40000 × 40000 pixels, far over the pixel limit.
    writeHugePng(file(QStringLiteral("huge.png")));

    // missing.jpg is never written; it must fail the same quiet way.
    for (const char* name : {"empty.jpg", "text.jpg", "truncated.jpg", "huge.png", "missing.jpg"}) {
        SCOPED_TRACE(name);
        ImageSource source(file(QString::fromLatin1(name)));
        EXPECT_TRUE(source.createImage().isNull());
        EXPECT_TRUE(source.createImage(ImageSource::Orientation::Upright).isNull());
    }
    // huge.png has a readable header, yet it must count as invalid, like the text file.
    EXPECT_FALSE(ImageSource(file(QStringLiteral("huge.png"))).isValid());
    EXPECT_FALSE(ImageSource(file(QStringLiteral("text.jpg"))).isValid());

    // The problem a message to people names.
    QFile header(file(QStringLiteral("header.jpg")));
    ASSERT_TRUE(header.open(QIODevice::WriteOnly));
    // The first 40 bytes keep the JPEG start, so this file is known as a damaged JPEG, not
    // NotAnImage like the text.
    header.write(bytes.left(40));
    header.close();
    struct Case {
        const char* name;
        ImageSource::Problem problem;
    };
    // Empty and text files are NotAnImage, a JPEG cut off in its header is Damaged, the 40000 ×
    // 40000 PNG is TooLarge and the untouched JPEG has no problem.
    for (const Case& c : {Case{"empty.jpg", ImageSource::Problem::NotAnImage},
                          Case{"text.jpg", ImageSource::Problem::NotAnImage},
                          Case{"header.jpg", ImageSource::Problem::Damaged},
                          Case{"huge.png", ImageSource::Problem::TooLarge},
                          Case{"whole.jpg", ImageSource::Problem::None}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageSource(file(QString::fromLatin1(c.name))).problem(), c.problem);
    }

    // A fifo, or a link to one or to a device, is never opened: a reader would wait on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file(QStringLiteral("pipe.jpg"))).constData(), 0600), 0);
    // Links are judged by what they point at: a link to the fifo or to /dev/zero is refused like
    // the fifo itself.
    ASSERT_TRUE(QFile::link(file(QStringLiteral("pipe.jpg")), file(QStringLiteral("to-pipe.jpg"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file(QStringLiteral("zero.jpg"))));
    for (const char* name : {"pipe.jpg", "to-pipe.jpg", "zero.jpg"}) {
        SCOPED_TRACE(name);
        const ImageSource source(file(QString::fromLatin1(name)));
        EXPECT_EQ(source.problem(), ImageSource::Problem::NotAnImage);
        // The message starts with the path given, not the link's target, then the reason.
        EXPECT_EQ(source.errorString(), file(QString::fromLatin1(name)) + QStringLiteral(": not a regular file"));
        EXPECT_EQ(korv::platform::ImageFormats::ofFile(file(QString::fromLatin1(name))), nullptr);
    }
}

// libpng follows a chunk's stated length and libjpeg decodes every scan a file repeats: a file of
// a few kilobytes would cost gigabytes or minutes to open, so such files are damaged files.
TEST_F(ImageSourceTest, FilesWhoseOwnLengthsWouldCostGigabytesOrMinutesAreDamaged)
{
    // Offset 33 is just after IHDR: 8 signature bytes plus IHDR's 4-byte length, 4-byte type, 13
    // data bytes and 4-byte CRC. The 16 bytes put there are the stated length, tEXt and the
    // keyword Comment with its closing zero, followed by 2000 bytes of text.
    QByteArray longText = smallPng([](QByteArray&) {});
    // After IHDR: a text chunk that states 2^31 - 1 bytes in a file of a few kilobytes.
    longText.insert(33, QByteArray("\x7f\xff\xff\xfftEXtComment\0", 16) + QByteArray(2000, 'x'));
    writeBytes(file(QStringLiteral("long-text.png")), longText);

    const QString progressive = file(QStringLiteral("progressive.jpg"));
    // Plane interlace makes a progressive JPEG, stored as several scans.
    convert({QStringLiteral("-size"), QStringLiteral("32x32"), QStringLiteral("plasma:"), QStringLiteral("-interlace"),
             QStringLiteral("Plane"), progressive});
    QFile in(progressive);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray jpeg = in.readAll();
    // The last start-of-scan marker and the end-of-image marker: the last scan runs from one to
    // the other.
    const qsizetype lastScan = jpeg.lastIndexOf("\xff\xda");
    const qsizetype end = jpeg.lastIndexOf("\xff\xd9");
    ASSERT_GT(lastScan, 0);
    // Everything before the end marker, then the last scan repeated 20000 times, then the end
    // marker, so the decoder meets 20000 more scans in a file of modest size.
    writeBytes(file(QStringLiteral("scans.jpg")),
               jpeg.left(end) + jpeg.mid(lastScan, end - lastScan).repeated(20000) + jpeg.mid(end));

    const struct {
        const char* name;
        ImageSource::Problem problem;
    } cases[] = {
        {"long-text.png", ImageSource::Problem::Damaged},
        {"scans.jpg", ImageSource::Problem::Damaged},
        {"progressive.jpg", ImageSource::Problem::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageSource source(file(QLatin1String(c.name)));
        EXPECT_EQ(source.problem(), c.problem);
        // A damaged file also decodes to a null picture, while the untouched progressive JPEG
        // decodes.
        EXPECT_EQ(source.createImage().isNull(), c.problem != ImageSource::Problem::None);
    }
}

TEST_F(ImageSourceTest, AProfileThatCannotBeReadIsLeftOutWithOneLogLine)
{
    const QString path = file(QStringLiteral("profile.png"));
    // An iCCP chunk: the profile name, its closing zero, a compression-method byte, then 300 bytes
    // that form no readable compressed profile.
    writeBytes(path, smallPng([](QByteArray& png) {
                   appendChunk(png, "iCCP", QByteArray("Camera RGB\0\0", 12) + QByteArray(300, '\x5a'));
               }));
    LogCapture log;
    // Opened twice, the file must still leave one log line, so the warning is not repeated for a
    // second open of the same file.
    for (int open = 0; open < 2; ++open) {
        const ImageSource source(path);
        ASSERT_TRUE(source.isValid());
        // The bad profile is dropped instead of failing the picture: no profile in the properties,
        // and the pixels still decode.
        EXPECT_TRUE(source.properties().iccProfile().isEmpty());
        EXPECT_FALSE(source.createImage().isNull());
    }
    // The line names the file by its name alone, not its full temporary path.
    EXPECT_EQ(log.lines(), QStringList{"profile.png: its colour profile (iCCP chunk) cannot be read and is left out"});
}

TEST_F(ImageSourceTest, ReducedDecodeKeepsAtLeastTheAskedSize)
{
    const QString path = file(QStringLiteral("big.jpg"));
    makeCameraJpeg(path, 800, 600, 6);
    ImageSource source(path);
    ASSERT_TRUE(source.isValid());
    // Upright the photo is 600 × 800.
    EXPECT_EQ(source.shrinkFactorFor(150, 200), 4);
    EXPECT_EQ(source.shrinkFactorFor(151, 200), 2);
    EXPECT_EQ(source.shrinkFactorFor(600, 800), 1);
    EXPECT_EQ(source.shrinkFactorFor(10, 10), 8);
    // Decoding upright at 1/4 gives exactly 150 × 200.
    const Image quarter = source.createImage(ImageSource::Orientation::Upright, 4);
    EXPECT_EQ(quarter.width(), 150);
    EXPECT_EQ(quarter.height(), 200);
    // Turned upright, the stored bottom-left quadrant (blue) is at the top left.
    EXPECT_TRUE(near(rgbAt(quarter, 3, 3), {0, 0, 255}, 20));

    const QString png = file(QStringLiteral("big.png"));
    convert({path, png});
    // A PNG has no reduced decode, so even a tiny size gives 1.
    EXPECT_EQ(ImageSource(png).shrinkFactorFor(10, 10), 1);
}

TEST_F(ImageSourceTest, ReducedDecodeForAResampleLeavesTwiceTheTarget)
{
    // 1331 × 749 is a 100-megapixel camera's 13310 × 7486 at a tenth: to 160 px wide it decodes at
    // 1/4, with 332 px left, where the largest decode still covering the target is 1/8. A decode
    // drops a last partial pixel (1331 at 1/2 is 665 px), so 333 px wide no longer decodes at 1/2.
    const QString wide = file(QStringLiteral("wide.jpg"));
    makeCameraJpeg(wide, 1331, 749);
    // Stored 800 × 600, upright 600 × 800.
    const QString turned = file(QStringLiteral("turned.jpg"));
    makeCameraJpeg(turned, 800, 600, 6);
    const QString png = file(QStringLiteral("wide.png"));
    convert({wide, png});
    struct Case {
        const char* file;
        int width, height, shrink;
    };
    // shrinkFactorForResample picks the largest factor whose decode keeps twice the target on each
    // side: at 1/8 the wide photo is 166 × 93, enough for 83 × 46 but not 84 wide (168); at 1/4 it
    // is 332 × 187, enough for 166 × 93 but not 167 wide or 100 × 94 (188 > 187); at 1/2, 665 ×
    // 374 covers 332 × 187 but not 333. A zero or negative side gives 1.
    for (const Case& c : {Case{"wide.jpg", 160, 90, 4}, Case{"wide.jpg", 83, 46, 8}, Case{"wide.jpg", 84, 46, 4},
                          Case{"wide.jpg", 166, 93, 4}, Case{"wide.jpg", 167, 93, 2}, Case{"wide.jpg", 332, 187, 2},
                          Case{"wide.jpg", 333, 187, 1}, Case{"wide.jpg", 100, 93, 4}, Case{"wide.jpg", 100, 94, 2},
                          Case{"wide.jpg", 1331, 749, 1}, Case{"wide.jpg", 4000, 3000, 1}, Case{"wide.jpg", 0, 90, 1},
                          Case{"wide.jpg", 160, -1, 1}, Case{"turned.jpg", 75, 100, 4}, Case{"turned.jpg", 76, 100, 2},
                          Case{"turned.jpg", 100, 75, 2}, Case{"wide.png", 10, 10, 1}}) {
        SCOPED_TRACE(testing::Message() << c.file << " to " << c.width << " x " << c.height);
        // For turned.jpg the upright 600 × 800 at 1/4 is 150 × 200: 75 × 100 doubles to exactly
        // that, while 76 × 100 and 100 × 75 (200 wide) need 1/2; wide.png always gives 1.
        const ImageSource source(file(QString::fromLatin1(c.file)));
        ASSERT_TRUE(source.isValid());
        EXPECT_EQ(source.shrinkFactorForResample(c.width, c.height), c.shrink);
        // reducedExtent is the upright size divided by the factor with fractions kept: 1331 / 4 =
        // 332.75, while the decode itself is 332 px wide.
        EXPECT_EQ(source.reducedExtent(c.shrink),
                  QSizeF(double(source.uprightWidth()) / c.shrink, double(source.uprightHeight()) / c.shrink));
        if (c.shrink == 1)
            continue;
        // The decode itself is at least twice the target on each side.
        const Image decoded = source.createImage(ImageSource::Orientation::Upright, c.shrink);
        EXPECT_GE(decoded.width(), 2 * c.width);
        EXPECT_GE(decoded.height(), 2 * c.height);
    }
    const ImageSource source(wide);
    // The plain factor need only cover the target, so the same 160 × 90 gives 1/8 (166 × 93) where
    // the resample gave 1/4.
    EXPECT_EQ(source.shrinkFactorFor(160, 90), 8);
    // A PNG has no reduced decode: whatever shrink is asked, it stands for its full size.
    EXPECT_EQ(ImageSource(png).reducedExtent(4), QSizeF(1331, 749));
}

TEST_F(ImageSourceTest, PropertiesCarryTheCameraMetadata)
{
    const QString path = file(QStringLiteral("camera.jpg"));
    makeCameraJpeg(path, 64, 48, 6);
    ImageSource source(path);
    ASSERT_TRUE(source.isValid());
    const ImageProperties& p = source.properties();
    // PixelWidth and PixelHeight are the stored 64 × 48, not the upright size.
    EXPECT_EQ(p.value(QStringLiteral("PixelWidth")).toInt(), 64);
    EXPECT_EQ(p.value(QStringLiteral("PixelHeight")).toInt(), 48);
    EXPECT_EQ(p.orientation(), 6);
    EXPECT_EQ(p.value(QStringLiteral("ColorModel")).toString(), QStringLiteral("RGB"));
    EXPECT_EQ(p.value(QStringLiteral("Depth")).toInt(), 8);
    EXPECT_EQ(p.groupValue(ImageProperties::kTIFF, QStringLiteral("Make")).toString(), QStringLiteral("KorvCam"));
    EXPECT_EQ(p.groupValue(ImageProperties::kExif, QStringLiteral("DateTimeOriginal")).toString(),
              QStringLiteral("2024:05:06 07:08:09"));
    // Latitude comes as a decimal number of degrees, with the hemisphere in LatitudeRef.
    EXPECT_NEAR(p.groupValue(ImageProperties::kGPS, QStringLiteral("Latitude")).toDouble(), 59.9, 1e-6);
    EXPECT_EQ(p.groupValue(ImageProperties::kGPS, QStringLiteral("LatitudeRef")).toString(), QStringLiteral("N"));
    EXPECT_EQ(p.groupValue(ImageProperties::kIPTC, QStringLiteral("ObjectName")).toString(), QStringLiteral("Harbour"));
    EXPECT_EQ(p.groupValue(ImageProperties::kIPTC, QStringLiteral("Keywords")).toStringList(),
              QStringList{QStringLiteral("boat")});
    EXPECT_TRUE(p.rawXmp().contains("Harbour at dawn"));
    EXPECT_FALSE(p.rawExif().isEmpty());
    EXPECT_FALSE(p.rawIptc().isEmpty());

    // uprightCopy changes only the copy: its orientation and TIFF Orientation tag both read 1,
    // while p keeps 6.
    const ImageProperties upright = p.uprightCopy();
    EXPECT_EQ(upright.orientation(), 1);
    EXPECT_EQ(upright.groupValue(ImageProperties::kTIFF, QStringLiteral("Orientation")).toInt(), 1);
    EXPECT_EQ(p.orientation(), 6);
}

// A PNG's metadata chunks are read from the header's walk past its pixel chunks, not from the
// file again: exiftool's chunks (written after the pixels) come out as a read of the whole file
// gives them.
TEST_F(ImageSourceTest, APngsMetadataReadsAsFromTheWholeFile)
{
    const QString path = file(QStringLiteral("camera.png"));
    convert({QStringLiteral("-size"), QStringLiteral("300x200"), QStringLiteral("xc:gray"), QStringLiteral("+noise"),
             QStringLiteral("Random"), path});
    // Make and DateTimeOriginal go into EXIF, the title into XMP and a comment into a PNG chunk;
    // orientation 6 must come through to the properties.
    exiftoolWrite(path, {QStringLiteral("-Make=KorvCam"), QStringLiteral("-DateTimeOriginal=2024:05:06 07:08:09"),
                         QStringLiteral("-Orientation#=6"), QStringLiteral("-XMP-dc:Title=Harbour at dawn"),
                         QStringLiteral("-PNG:Comment=Quay")});
    ImageProperties whole;
    // The whole file read by MetadataCodec is the reference the header's walk must match.
    MetadataCodec::read(path, whole);

    const ImageSource source(path);
    ASSERT_TRUE(source.isValid());
    const ImageProperties& p = source.properties();
    EXPECT_EQ(p.orientation(), 6);
    EXPECT_EQ(p.groupValue(ImageProperties::kTIFF, QStringLiteral("Make")).toString(), QStringLiteral("KorvCam"));
    EXPECT_EQ(p.groupValue(ImageProperties::kExif, QStringLiteral("DateTimeOriginal")).toString(),
              QStringLiteral("2024:05:06 07:08:09"));
    EXPECT_TRUE(p.rawXmp().contains("Harbour at dawn"));
    EXPECT_EQ(p.rawExif(), whole.rawExif());
    EXPECT_EQ(p.rawXmp(), whole.rawXmp());
    // Only the TIFF and Exif groups are compared as values; XMP is compared as raw bytes above.
    for (const QString& group : {ImageProperties::kTIFF, ImageProperties::kExif})
        EXPECT_EQ(p.values().value(group), whole.values().value(group)) << group.toStdString();
}

TEST_F(ImageSourceTest, PointSizeFollowsTheResolution)
{
    const QString path = file(QStringLiteral("dpi.png"));
    // 300 × 150 pixels at 144 pixels per inch.
    convert({QStringLiteral("-size"), QStringLiteral("300x150"), QStringLiteral("xc:white"), QStringLiteral("-units"),
             QStringLiteral("PixelsPerInch"), QStringLiteral("-density"), QStringLiteral("144"), path});
    ImageSource source(path);
    EXPECT_NEAR(source.properties().value(QStringLiteral("DPIWidth")).toDouble(), 144, 0.5);
    const Image image = source.createImage();
    // Points are 1/72 inch: 300 × 72 / 144 = 150 wide and 150 × 72 / 144 = 75 tall.
    EXPECT_NEAR(image.pointWidth(), 150, 0.5);
    EXPECT_NEAR(image.pointHeight(), 75, 0.5);

    const QString plain = file(QStringLiteral("plain.jpg"));
    convert({QStringLiteral("-size"), QStringLiteral("30x20"), QStringLiteral("xc:white"), plain});
    // With every metadata tag removed, DPIWidth must read 72.
    exiftoolWrite(plain, {QStringLiteral("-all=")});
    EXPECT_NEAR(ImageSource(plain).properties().value(QStringLiteral("DPIWidth")).toDouble(), 72, 0.5);
}

}  // namespace
