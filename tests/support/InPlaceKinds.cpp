/*
 * Catalogues image fixtures for in-place turn and mirror tests and judges a moved file with
 * outside tools. inPlaceKinds builds its list once. Each entry names a file and gives a lambda
 * that writes it with ImageMagick, vips, exiftool or heif-enc, the vipsheader fields and exiftool
 * tags that must survive, and the oracle for the pixels. expectMovedAndKept compares a kind's
 * before and after files: headers and tags must match, and width and height swap only on a right
 * turn. It then rebuilds the expected picture with ImageMagick or jpegtran and compares pixels
 * exactly or within a tolerance.
 */
#include "support/InPlaceKinds.h"

#include "support/Fixtures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace korv::test {
namespace {

// A picture with detail in both directions, so that a wrong turn or mirror shows.
QStringList detail(const QString& size)
{
    // ImageMagick input options only; callers append output options and the output name, prefixed
    // with a format such as "JPEG:" where the extension is not to decide.
    return {QStringLiteral("-size"), size, QStringLiteral("gradient:red-blue"), QStringLiteral("-fill"),
            QStringLiteral("yellow"), QStringLiteral("-draw"), QStringLiteral("circle 10,8 14,12")};
}

void cameraTags(const QString& path)
{
    // The five tags listed in kCamera, plus the two reference tags that place the position north
    // and east.
    exiftoolWrite(path, {QStringLiteral("-EXIF:Make=KorvCam"), QStringLiteral("-EXIF:Model=K1"),
                         QStringLiteral("-EXIF:DateTimeOriginal=2024:05:06 07:08:09"),
                         QStringLiteral("-EXIF:GPSLatitude=59.9"), QStringLiteral("-EXIF:GPSLatitudeRef=N"),
                         QStringLiteral("-EXIF:GPSLongitude=10.7"), QStringLiteral("-EXIF:GPSLongitudeRef=E")});
}

// Puts an EXIF segment that no reader can make sense of before the file's own.
void breakLeadingExif(const QString& path)
{
    QFile file(path);
    // An ASSERT in a void helper returns from the helper only; the test that called it carries on.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    file.close();
    // 14 header bytes and 20 zeros: 34 bytes of contents.
    const QByteArray contents = QByteArray("Exif\0\0II*\0\xff\xff\xff\x7f", 14) + QByteArray(20, '\0');
    QByteArray segment("\xFF\xE1", 2);
    // A JPEG length counts its own two bytes but not the marker: 34 + 2 = 36, written big-endian
    // as 0x00 0x24.
    segment.append(char((contents.size() + 2) >> 8));
    segment.append(char((contents.size() + 2) & 0xff));
    // Offset 2 is just past the start-of-image marker, so this segment precedes every segment the
    // file already had.
    data.insert(2, segment + contents);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// One control byte in the padding of the XMP packet: no XML parser takes the packet any more.
void damageXmpPadding(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    file.close();
    // A file with no xpacket trailer fails here.
    const qsizetype end = data.indexOf("<?xpacket end");
    ASSERT_GT(end, 0);
    // Searching backwards from the trailer finds the last pair of spaces, inside the whitespace
    // padding; the pair's first byte becomes 0x01.
    const qsizetype padding = data.lastIndexOf("  ", end);
    ASSERT_GT(padding, 0);
    data[padding] = '\x01';
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// 16 zero bytes before the file's IPTC segment (APP13), as some writers pad a header: libjpeg
// warns of them and passes them over.
void padBeforeIptc(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    file.close();
    // Segments follow the two-byte start-of-image marker. Each one is FF, a type byte and a
    // big-endian length that counts itself, so the next starts 2 + length further on: a length of
    // 16 at offset 2 leads to offset 20.
    qsizetype at = 2;
    while (at + 4 <= data.size() && uchar(data[at + 1]) != 0xED)
        at += 2 + ((qsizetype(uchar(data[at + 2])) << 8) | uchar(data[at + 3]));
    // The walk either stopped on an APP13 (type 0xED) or ran past the end; only the first case
    // passes.
    ASSERT_LT(at + 4, data.size());
    // The zeros go right before the FF ED marker, between the previous segment and the IPTC one.
    data.insert(at, QByteArray(16, '\0'));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

void paddedJpeg(const QString& path, const QStringList& options)
{
    convert(detail(QStringLiteral("64x48")) << options << QStringLiteral("-quality") << QStringLiteral("90")
                                            << (QStringLiteral("JPEG:") + path));
    // The IPTC must be written before the padding step, because padBeforeIptc looks for the APP13
    // segment that this write puts in.
    exiftoolWrite(path, {QStringLiteral("-IPTC:ObjectName=Harbour"), QStringLiteral("-IPTC:Keywords=boat"),
                         QStringLiteral("-EXIF:Make=KorvCam")});
    padBeforeIptc(path);
}

void brokenExifJpeg(const QString& path, const QString& size)
{
    // With 2x2 sampling the coded blocks are 16 pixels square: 64x48 is 4 by 3 whole blocks, while
    // 70x50 leaves partial blocks at the edges. The kinds built from this pair the first size with
    // Jpegtran and the second with Reencoded.
    convert(detail(size) << QStringLiteral("-sampling-factor") << QStringLiteral("2x2") << QStringLiteral("-quality")
                         << QStringLiteral("90") << (QStringLiteral("JPEG:") + path));
    cameraTags(path);
    // The unreadable segment is added last, so exiftool works on a sound file and the bad EXIF
    // ends up before the one exiftool wrote.
    breakLeadingExif(path);
}

void cmykFrom(const QString& size, const QString& path, const QString& options)
{
    // The RGB source is written beside the target and removed once vips has made the CMYK file
    // from it; options is vips's bracketed save suffix, such as "[Q=90]".
    const QString rgb = path + QStringLiteral(".source.png");
    convert(detail(size) << rgb);
    vips({QStringLiteral("colourspace"), rgb, path + options, QStringLiteral("cmyk")});
    QFile::remove(rgb);
}

// Fields that vipsheader must report the same before and after a move.
const QStringList kPixels{QStringLiteral("vips-loader"), QStringLiteral("bands"), QStringLiteral("format"),
                          QStringLiteral("interpretation")};
// The tags that cameraTags writes, named as exiftool reports them with -G.
const QStringList kCamera{QStringLiteral("EXIF:Make"), QStringLiteral("EXIF:Model"),
                          QStringLiteral("EXIF:DateTimeOriginal"), QStringLiteral("EXIF:GPSLatitude"),
                          QStringLiteral("EXIF:GPSLongitude")};

}  // namespace

const QList<InPlaceKind>& inPlaceKinds()
{
    using Oracle = InPlaceKind::Oracle;
    // A static list, built on the first call and then shared. Every entry gives the file name, a
    // builder that writes the fixture to a path, the header fields and tags to keep, and the
    // oracle. The builders run only when a test calls them.
    static const QList<InPlaceKind> kinds{
        {QStringLiteral("alpha-png.jpg"),
         [](const QString& path) {
             // Explicit format prefixes decide the content, so this name holds a PNG behind a .jpg
             // extension: half-transparent red at top left and opaque blue at bottom right, on a
             // transparent ground.
             convert({QStringLiteral("-size"), QStringLiteral("48x32"), QStringLiteral("xc:none"),
                      QStringLiteral("-fill"), QStringLiteral("#ff000080"), QStringLiteral("-draw"),
                      QStringLiteral("rectangle 0,0 23,15"), QStringLiteral("-fill"), QStringLiteral("blue"),
                      QStringLiteral("-draw"), QStringLiteral("rectangle 24,16 47,31"), QStringLiteral("PNG32:") + path});
         },
         kPixels, {}, Oracle::Exact},
        {QStringLiteral("iptc-jpeg.png"),
         [](const QString& path) {
             // exiftool goes by the name: the tags are written before the file takes its false one.
             const QString named = path + QStringLiteral(".jpg");
             convert(detail(QStringLiteral("64x48")) << QStringLiteral("-quality") << QStringLiteral("90") << named);
             exiftoolWrite(named, {QStringLiteral("-IPTC:ObjectName=Harbour"), QStringLiteral("-IPTC:Keywords=boat"),
                                   QStringLiteral("-EXIF:Make=KorvCam")});
             // Only after the tags are in does the JPEG take the .png name, and its IPTC and EXIF
             // tags must still survive the move.
             ASSERT_TRUE(QFile::rename(named, path));
         },
         kPixels, {QStringLiteral("IPTC:ObjectName"), QStringLiteral("IPTC:Keywords"), QStringLiteral("EXIF:Make")},
         Oracle::Jpegtran},
        {QStringLiteral("deep.png"),
         [](const QString& path) {
             // 16 bits per sample (PNG48) and a text comment, both among the tags the move must
             // keep.
             convert(detail(QStringLiteral("48x32")) << QStringLiteral("-depth") << QStringLiteral("16")
                                                     << QStringLiteral("-set") << QStringLiteral("comment")
                                                     << QStringLiteral("kept") << (QStringLiteral("PNG48:") + path));
         },
         kPixels, {QStringLiteral("PNG:Comment"), QStringLiteral("PNG:BitDepth")}, Oracle::Exact},
        {QStringLiteral("palette.png"),
         [](const QString& path) {
             // A paletted PNG (PNG8); its header list adds palette-bit-depth, so the moved file
             // must keep the palette's depth.
             convert({QStringLiteral("-size"), QStringLiteral("48x32"), QStringLiteral("xc:red"),
                      QStringLiteral("-fill"), QStringLiteral("blue"), QStringLiteral("-draw"),
                      QStringLiteral("rectangle 0,0 20,10"), QStringLiteral("PNG8:") + path});
         },
         kPixels + QStringList{QStringLiteral("palette-bit-depth")}, {QStringLiteral("PNG:ColorType"), QStringLiteral("PNG:BitDepth")},
         Oracle::Exact},
        {QStringLiteral("colour-key.png"),
         [](const QString& path) {
             // Grey with one value marked transparent (a tRNS chunk), not an alpha channel.
             convert({QStringLiteral("-size"), QStringLiteral("48x32"), QStringLiteral("xc:gray50"),
                      QStringLiteral("-fill"), QStringLiteral("white"), QStringLiteral("-draw"),
                      QStringLiteral("rectangle 0,0 10,10"), QStringLiteral("-transparent"), QStringLiteral("white"),
                      QStringLiteral("-define"), QStringLiteral("png:color-type=0"), QStringLiteral("-define"),
                      QStringLiteral("png:bit-depth=8"), QStringLiteral("PNG:") + path});
         },
         kPixels,
         {QStringLiteral("PNG:ColorType"), QStringLiteral("PNG:BitDepth"), QStringLiteral("PNG:Transparency"),
          QStringLiteral("PNG:BackgroundColor"), QStringLiteral("PNG:Gamma")},
         Oracle::Exact},
        {QStringLiteral("deep.tif"),
         [](const QString& path) {
             convert(detail(QStringLiteral("48x32")) << QStringLiteral("-depth") << QStringLiteral("16")
                                                     << QStringLiteral("-compress") << QStringLiteral("lzw") << path);
             // Camera tags and an XMP title on a 16-bit LZW TIFF; compression and bits per sample
             // are among the tags, so the moved file must keep both.
             cameraTags(path);
             exiftoolWrite(path, {QStringLiteral("-XMP-dc:Title=Harbour at dawn")});
         },
         kPixels, kCamera + QStringList{QStringLiteral("XMP:Title"), QStringLiteral("EXIF:Compression"),
                                        QStringLiteral("EXIF:BitsPerSample")},
         Oracle::Exact},
        {QStringLiteral("cmyk.tif"),
         [](const QString& path) { cmykFrom(QStringLiteral("48x32"), path, QStringLiteral("[compression=lzw]")); },
         kPixels, {QStringLiteral("ICC_Profile:ProfileDescription"), QStringLiteral("EXIF:PhotometricInterpretation"),
                   QStringLiteral("EXIF:Compression")},
         Oracle::Exact},
        {QStringLiteral("tiled.tif"),
         [](const QString& path) {
             // 16x16 tiles on a 48x32 picture make 3 by 2 tiles; tile width, tile length and
             // compression must all be kept.
             convert(detail(QStringLiteral("48x32")) << QStringLiteral("-depth") << QStringLiteral("8")
                                                     << QStringLiteral("-compress") << QStringLiteral("zip")
                                                     << QStringLiteral("-define")
                                                     << QStringLiteral("tiff:tile-geometry=16x16") << path);
         },
         kPixels, {QStringLiteral("EXIF:TileWidth"), QStringLiteral("EXIF:TileLength"), QStringLiteral("EXIF:Compression")},
         Oracle::Exact},
        {QStringLiteral("fax.tif"),
         [](const QString& path) {
             // A one-bit black and white picture with Group 4 compression; compression,
             // photometric interpretation and bit depth must be kept.
             convert({QStringLiteral("-size"), QStringLiteral("48x32"), QStringLiteral("xc:white"),
                      QStringLiteral("-fill"), QStringLiteral("black"), QStringLiteral("-draw"),
                      QStringLiteral("rectangle 0,0 20,10"), QStringLiteral("-monochrome"), QStringLiteral("-compress"),
                      QStringLiteral("group4"), path});
         },
         kPixels,
         {QStringLiteral("EXIF:Compression"), QStringLiteral("EXIF:PhotometricInterpretation"),
          QStringLiteral("EXIF:BitsPerSample")},
         Oracle::Exact},
        {QStringLiteral("jpeg-inside.tif"),
         [](const QString& path) {
             // A JPEG-compressed TIFF written by vips at quality 90 from an RGB source with alpha
             // switched off; because the compression is lossy, the kind is judged within a
             // tolerance.
             const QString rgb = path + QStringLiteral(".source.png");
             convert(detail(QStringLiteral("64x48")) << QStringLiteral("-alpha") << QStringLiteral("off") << rgb);
             vips({QStringLiteral("copy"), rgb, path + QStringLiteral("[compression=jpeg,Q=90]")});
             QFile::remove(rgb);
         },
         kPixels, {QStringLiteral("EXIF:Compression"), QStringLiteral("EXIF:PhotometricInterpretation")},
         Oracle::Recompressed},
        {QStringLiteral("cmyk-blocks.jpg"),
         [](const QString& path) { cmykFrom(QStringLiteral("64x48"), path, QStringLiteral("[Q=90]")); },
         kPixels, {QStringLiteral("ICC_Profile:ProfileDescription"), QStringLiteral("File:ColorComponents")},
         Oracle::Jpegtran},
        {QStringLiteral("cmyk.jpg"),
         [](const QString& path) { cmykFrom(QStringLiteral("61x45"), path, QStringLiteral("[Q=90]")); },
         kPixels, {QStringLiteral("ICC_Profile:ProfileDescription"), QStringLiteral("File:ColorComponents")},
         Oracle::Reencoded},
        {QStringLiteral("broken-exif.jpg"),
         [](const QString& path) { brokenExifJpeg(path, QStringLiteral("64x48")); }, kPixels, kCamera,
         Oracle::Jpegtran},
        {QStringLiteral("broken-exif-odd.jpg"),
         [](const QString& path) { brokenExifJpeg(path, QStringLiteral("70x50")); }, kPixels, kCamera,
         Oracle::Reencoded},
        {QStringLiteral("padded-header.jpg"), [](const QString& path) { paddedJpeg(path, {}); }, kPixels,
         {QStringLiteral("IPTC:ObjectName"), QStringLiteral("IPTC:Keywords"), QStringLiteral("EXIF:Make")},
         Oracle::Jpegtran},
        {QStringLiteral("padded-progressive.jpg"),
         [](const QString& path) { paddedJpeg(path, {QStringLiteral("-interlace"), QStringLiteral("JPEG")}); },
         kPixels + QStringList{QStringLiteral("jpeg-multiscan")},
         {QStringLiteral("IPTC:ObjectName"), QStringLiteral("IPTC:Keywords"), QStringLiteral("EXIF:Make")},
         Oracle::Jpegtran},
        {QStringLiteral("damaged-xmp.jpg"),
         [](const QString& path) {
             // No -quality is given, so ImageMagick's default applies. The XMP title is written
             // and then damaged, which is why only EXIF:Make and IPTC:ObjectName are among the
             // tags to keep.
             convert(detail(QStringLiteral("70x50")) << (QStringLiteral("JPEG:") + path));
             exiftoolWrite(path, {QStringLiteral("-EXIF:Make=KorvCam"), QStringLiteral("-IPTC:ObjectName=Harbour"),
                                  QStringLiteral("-XMP-dc:Title=Harbour at dawn")});
             damageXmpPadding(path);
         },
         kPixels, {QStringLiteral("EXIF:Make"), QStringLiteral("IPTC:ObjectName")}, Oracle::Reencoded},
        {QStringLiteral("single.gif"),
         [](const QString& path) {
             // A single-frame GIF with no tags to keep, judged pixel for pixel.
             convert({QStringLiteral("-size"), QStringLiteral("48x32"), QStringLiteral("xc:red"),
                      QStringLiteral("-fill"), QStringLiteral("blue"), QStringLiteral("-draw"),
                      QStringLiteral("rectangle 0,0 20,10"), QStringLiteral("GIF:") + path});
         },
         kPixels, {}, Oracle::Exact},
        {QStringLiteral("plain.bmp"),
         [](const QString& path) {
             // BMP3 at 8 bits per sample. Its header list is empty, so apart from width and height
             // only the two File tags are compared.
             convert(detail(QStringLiteral("48x32")) << QStringLiteral("-depth") << QStringLiteral("8")
                                                     << (QStringLiteral("BMP3:") + path));
         },
         {}, {QStringLiteral("File:BitDepth"), QStringLiteral("File:Compression")}, Oracle::Exact},
        {QStringLiteral("lossless.webp"),
         [](const QString& path) {
             // Lossless WebP, so the exact oracle applies; exiftool adds EXIF Make afterwards.
             convert(detail(QStringLiteral("48x32")) << QStringLiteral("-define") << QStringLiteral("webp:lossless=true")
                                                     << path);
             exiftoolWrite(path, {QStringLiteral("-EXIF:Make=KorvCam")});
         },
         kPixels, {QStringLiteral("EXIF:Make")}, Oracle::Exact},
        {QStringLiteral("photo.heic"),
         [](const QString& path) {
             // heif-enc reads a JPEG that already carries EXIF Make and writes the HEIC at quality
             // 90; the header list adds heif-compression and heif-bitdepth.
             const QString camera = path + QStringLiteral(".jpg");
             convert(detail(QStringLiteral("64x48")) << camera);
             exiftoolWrite(camera, {QStringLiteral("-EXIF:Make=KorvCam")});
             const ToolResult r = runTool(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("90"),
                                                                      camera, QStringLiteral("-o"), path});
             // On failure, the encoder's error output becomes the message.
             ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
             QFile::remove(camera);
         },
         kPixels + QStringList{QStringLiteral("heif-compression"), QStringLiteral("heif-bitdepth")},
         {QStringLiteral("EXIF:Make")}, Oracle::Recompressed},
    };
    return kinds;
}

QString vipsHeader(const QString& path, const QString& field)
{
    // One field from vipsheader -f with the trailing newline trimmed; empty output gives an empty
    // string.
    return QString::fromUtf8(runTool(QStringLiteral("vipsheader"), {QStringLiteral("-f"), field, path}).out).trimmed();
}

QMap<QString, QString> vipsHeaders(const QString& path)
{
    QMap<QString, QString> fields;
    // The first line is dropped, and each remaining line is read as a name, ": " and a value.
    const QString text = QString::fromUtf8(runTool(QStringLiteral("vipsheader"), {QStringLiteral("-a"), path}).out);
    for (const QString& line : text.split(QLatin1Char('\n')).mid(1)) {
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        // Only lines with a name before ": " and no leading space count: "width: 48" maps width to
        // "48". A name seen twice keeps its last value.
        if (colon > 0 && !line.startsWith(QLatin1Char(' ')))
            fields.insert(line.left(colon), line.mid(colon + 2).trimmed());
    }
    return fields;
}

double pixelDifference(const QString& a, const QString& b)
{
    // "1234.5 (0.0188)": the normalised root mean square error in brackets.
    const ToolResult r = runTool(QStringLiteral("compare"), {QStringLiteral("-metric"), QStringLiteral("RMSE"), a, b,
                                                             QStringLiteral("null:")});
    // compare writes the metric on standard error.
    const QString text = QString::fromUtf8(r.err);
    const qsizetype open = text.indexOf(QLatin1Char('('));
    bool ok = false;
    // Takes the text between the first "(" and the first ")": "1234.5 (0.0188)" gives 0.0188.
    const double value = text.mid(open + 1, text.indexOf(QLatin1Char(')')) - open - 1).toDouble(&ok);
    // Exit codes 0 and 1 both mean compare ran and measured. Any other code, or text that cannot
    // be read, gives 1.0, far above the 0.02 limit used below.
    return r.exitCode >= 0 && r.exitCode <= 1 && open >= 0 && ok ? value : 1.0;
}

bool samePixels(const QString& a, const QString& b)
{
    // Quiet: a warning about a file (bytes between a JPEG's segments) would follow the count.
    const ToolResult r = runTool(QStringLiteral("compare"), {QStringLiteral("-quiet"), QStringLiteral("-metric"),
                                                             QStringLiteral("AE"), a, b, QStringLiteral("null:")});
    // AE counts the pixels that differ; the check passes only when compare exits with 0 and the
    // count is exactly "0", so "12" or a count followed by a warning fails.
    return r.exitCode == 0 && QString::fromUtf8(r.err).trimmed() == QLatin1String("0");
}

void expectMovedAndKept(const InPlaceKind& kind, InPlaceMove move, const QString& before, const QString& after,
                        const QString& work)
{
    // Adds the kind's name to every failure message below.
    SCOPED_TRACE(kind.name.toStdString());
    // Only a right turn swaps the sides; both mirrors keep width and height.
    const bool turned = move == InPlaceMove::TurnRight;
    const QMap<QString, QString> wasHeader = vipsHeaders(before);
    const QMap<QString, QString> isHeader = vipsHeaders(after);
    for (const QString& field : kind.header) {
        // An empty value in the file before the move means the fixture lacks the field, which is
        // reported apart from a mismatch.
        EXPECT_FALSE(wasHeader.value(field).isEmpty()) << "fixture without " << field.toStdString();
        EXPECT_EQ(isHeader.value(field), wasHeader.value(field)) << field.toStdString();
    }
    const QString width = QStringLiteral("width");
    const QString height = QStringLiteral("height");
    // For example, 48x32 turned right must become 32x48.
    EXPECT_EQ(isHeader.value(width), wasHeader.value(turned ? height : width));
    EXPECT_EQ(isHeader.value(height), wasHeader.value(turned ? width : height));
    // exiftool answers one JSON object per file, in the order given: 0 is the file before the move
    // and 1 the file after. -n keeps numbers raw, so values are compared as numbers.
    const QJsonArray tags = QJsonDocument::fromJson(runTool(QStringLiteral("exiftool"),
                                                            {QStringLiteral("-j"), QStringLiteral("-n"),
                                                             QStringLiteral("-G"), before, after})
                                                        .out)
                                .array();
    const QJsonObject was = tags.at(0).toObject();
    const QJsonObject is = tags.at(1).toObject();
    for (const QString& tag : kind.tags) {
        EXPECT_FALSE(was.value(tag).isUndefined()) << "fixture without " << tag.toStdString();
        EXPECT_EQ(is.value(tag), was.value(tag)) << tag.toStdString();
    }
    // A missing orientation reads as 1, so after the move the tag must be absent or 1: the move
    // must be in the pixels, not in a tag.
    EXPECT_EQ(is.value(QStringLiteral("EXIF:Orientation")).toInt(1), 1);

    const QString expected = work + QStringLiteral("/expected-") + kind.name;
    // Removed first, so that a file left by an earlier kind or run is never what gets compared.
    QFile::remove(expected);
    // ImageMagick turns with -rotate 90 (clockwise), mirrors left to right with -flop and top to
    // bottom with -flip.
    const QStringList imageMagick = turned ? QStringList{QStringLiteral("-rotate"), QStringLiteral("90")}
        : move == InPlaceMove::MirrorLeftRight ? QStringList{QStringLiteral("-flop")}
                                               : QStringList{QStringLiteral("-flip")};
    // jpegtran's matching options: -rotate 90, or -flip horizontal or vertical.
    const QStringList jpegtran = turned ? QStringList{QStringLiteral("-rotate"), QStringLiteral("90")}
        : QStringList{QStringLiteral("-flip"),
                      move == InPlaceMove::MirrorLeftRight ? QStringLiteral("horizontal") : QStringLiteral("vertical")};
    switch (kind.oracle) {
    case InPlaceKind::Oracle::Exact:
        // Written as TIFF, which holds every kind of sample the fixtures have.
        convert(QStringList{before + QStringLiteral("[0]")} + imageMagick + QStringList{QStringLiteral("TIFF:") + expected});
        // Every pixel must match: zero pixels may differ.
        EXPECT_TRUE(samePixels(expected, after));
        break;
    case InPlaceKind::Oracle::Jpegtran: {
        // With -perfect, jpegtran fails instead of leaving partial edge blocks unmoved when the
        // size is not a whole number of blocks.
        const ToolResult r = runTool(QStringLiteral("jpegtran"), jpegtran + QStringList{QStringLiteral("-perfect"),
                                                                                      QStringLiteral("-outfile"),
                                                                                      expected, before});
        // 2: it warned (of bytes between the header's segments) and wrote the file all the same.
        ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 2) << r.err.toStdString();
        EXPECT_TRUE(samePixels(expected, after));
        break;
    }
    case InPlaceKind::Oracle::Reencoded:
        // %Q is ImageMagick's estimate of the result's JPEG quality; a re-encoded file must reach
        // 95, then it also goes through the tolerance comparison below.
        EXPECT_GE(identify(after, QStringLiteral("%Q")).toInt(), 95);
        [[fallthrough]];
    case InPlaceKind::Oracle::Recompressed:
        // [0] takes the first page or frame; the lossy result must come within 0.02 normalised
        // RMSE of ImageMagick's own move.
        convert(QStringList{before + QStringLiteral("[0]")} + imageMagick + QStringList{QStringLiteral("TIFF:") + expected});
        EXPECT_LT(pixelDifference(expected, after), 0.02);
        break;
    }
}

}  // namespace korv::test
