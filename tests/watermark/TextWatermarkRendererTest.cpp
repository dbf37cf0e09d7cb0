// The text watermark drawn from its settings: the panel's rules, the layer a preview shows, the
// file one photo of a batch writes, and the refusals.
#include "engine/BatchCallArguments.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/imageio/ImageSource.h"
#include "services/BatchRun.h"
#include "support/Fixtures.h"
#include "watermark/QVWatermark.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

namespace {

using korv::platform::Image;
using korv::platform::ImageSource;
using korv::services::BatchRun;

// White text at 40 points, fully opaque, in the middle of the photo.
TextWatermarkSettings plainText(const QString& text = QStringLiteral("Mark"))
{
    // A default-constructed settings object keeps every field not set here (opacity, angle,
    // shadow, outline, tiling, offsets, kerning, leading) at its default, and each test changes
    // only the fields it studies on the returned copy.
    TextWatermarkSettings s;
    s.text = text;
    // Every box and pixel comparison in the file is measured with this one font family, so a
    // change of family moves every expected box.
    s.fontName = QStringLiteral("DejaVu Sans");
    s.size = 40;
    s.position = 4;
    // The settings test shows effect "0" is neither embossed nor filled with the photo, so the
    // glyphs take textColor.
    s.effect = QStringLiteral("0");
    s.textColor = Qt::white;
    s.shadowColor = Qt::black;
    // embossColor only matters once an embossed effect is chosen; the texture test sets it again
    // before comparing.
    s.embossColor = Qt::red;
    // underline is an index kept as a string; "0" is the value used for no underline, and one case
    // sets "1".
    s.underline = QStringLiteral("0");
    return s;
}

// The smallest box holding every pixel that is not transparent; empty for none.
QRect inkBox(const QImage& image)
{
    // A null QRect united with another rect yields the other, so the first inked pixel seeds the
    // box. A fully transparent or empty image leaves it null, which isEmpty reports.
    QRect box;
    // Every pixel is visited through pixel(), so any image format works, but a format without
    // alpha reads 255 everywhere and the box becomes the whole image; it is only meaningful on the
    // transparent preview layer.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Each test gets a fresh temporary directory, and every file a test makes or writes lives in it,
// so tests cannot see each other's outputs.
class TextWatermarkRenderer : public ::testing::Test {
protected:
    // ASSERT in SetUp stops the test before any file is made when the temporary directory could
    // not be created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // Joins a bare file name onto the test's directory; an empty name gives the directory itself,
    // which the refusal test lists.
    QString path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    // Four flat colours in quarters, 200 × 120.
    QString quarters()
    {
        // The picture is made at most once per test: later calls find the file and reuse it. In
        // the convert syntax, +append joins two 100×60 tiles side by side and -append stacks the
        // two rows, giving 200×120 in four flat colours, the same four the photo-effect test
        // lists.
        const QString file = path(QStringLiteral("quarters.png"));
        if (!QFile::exists(file))
            korv::test::convert({QStringLiteral("-size"), QStringLiteral("100x60"), QStringLiteral("xc:#d01010"),
                                 QStringLiteral("-size"), QStringLiteral("100x60"), QStringLiteral("xc:#10d010"),
                                 QStringLiteral("+append"), QStringLiteral("("), QStringLiteral("-size"),
                                 QStringLiteral("100x60"), QStringLiteral("xc:#1010d0"), QStringLiteral("-size"),
                                 QStringLiteral("100x60"), QStringLiteral("xc:#d0d010"), QStringLiteral("+append"),
                                 QStringLiteral(")"), QStringLiteral("-append"), file});
        return file;
    }
    // Renders the text layer alone, without the photo under it, and returns its canvas as a
    // QImage. A refused drawing carries a null canvas, so callers that expect ink check the box
    // for emptiness.
    QImage preview(const TextWatermarkSettings& settings, const QString& photo)
    {
        const ImageSource source(photo);
        return QVWatermark().hRenderTextWatermark(settings, source, QStringLiteral("x.jpg"), true).canvas.toQImage();
    }
    // The text layer's box for the settings, from the preview of the quarters.
    QRect box(const TextWatermarkSettings& settings) { return inkBox(preview(settings, quarters())); }

private:
    // QTemporaryDir removes the directory and everything written into it when the fixture is
    // destroyed.
    QTemporaryDir m_dir;
};

// Checks the settings' derived values directly, without drawing anything.
TEST(TextWatermarkSettings, TheTabsNumbersFollowTheirRules)
{
    // From 1 to 100, the fraction is opacity / 100 (40 gives 0.4, 1 gives 0.01). Both 0 and
    // anything over 100 give full opacity, and -5 is expected to give 0.1.
    const struct {
        int opacity;
        double fraction;
    } opacities[] = {{0, 1.0}, {-5, 0.1}, {150, 1.0}, {40, 0.4}, {100, 1.0}, {1, 0.01}};
    for (const auto& c : opacities) {
        TextWatermarkSettings s;
        s.opacity = c.opacity;
        EXPECT_DOUBLE_EQ(s.fraction(), c.fraction) << c.opacity;
    }
    // Indexes "0" to "4" map to 0.5, 1, 3, 5 and 7 percent; the two out-of-range indexes tried,
    // "5" and "-1", both fall back to the last value, 7.
    const struct {
        const char* index;
        double percent;
    } outlines[] = {{"0", 0.5}, {"1", 1.0}, {"2", 3.0}, {"3", 5.0}, {"4", 7.0}, {"5", 7.0}, {"-1", 7.0}};
    for (const auto& c : outlines) {
        TextWatermarkSettings s;
        s.outlineWidth = QLatin1String(c.index);
        EXPECT_DOUBLE_EQ(s.outlinePercent(), c.percent) << c.index;
    }
    // Effects "1" to "6" emboss with their own numbered texture; "7" and "8" fill the glyphs with
    // the photo; "0" is plain; "9" and "-1" emboss with texture8.
    const struct {
        const char* effect;
        const char* texture;
        bool embossed;
        bool photo;
    } effects[] = {{"0", "texture8", false, false}, {"1", "texture1", true, false}, {"6", "texture6", true, false},
                   {"7", "texture8", false, true},  {"8", "texture8", false, true},  {"9", "texture8", true, false},
                   {"-1", "texture8", true, false}};
    for (const auto& c : effects) {
        TextWatermarkSettings s;
        s.effect = QLatin1String(c.effect);
        EXPECT_EQ(s.embossed(), c.embossed) << c.effect;
        EXPECT_EQ(s.filledWithPhoto(), c.photo) << c.effect;
        // The texture is compared only for embossed rows, so the texture column of the plain and
        // photo rows is never checked.
        if (c.embossed)
            EXPECT_EQ(s.embossTexture(), QLatin1String(c.texture)) << c.effect;
    }
    // A default-constructed object reads 24 points and a 2 × 2 shadow offset. shadowRadius passes
    // shadowBlur through unchanged, negative values included.
    TextWatermarkSettings s;
    EXPECT_EQ(s.pointSize(), 24.0);
    EXPECT_EQ(s.shadowDx(), 2.0);
    EXPECT_EQ(s.shadowDy(), 2.0);
    s.shadowBlur = 1;
    EXPECT_EQ(s.shadowRadius(), 1.0);
    s.shadowBlur = -3;
    EXPECT_EQ(s.shadowRadius(), -3.0);
}

// The layer must have the photo's size while the ink covers only the text, which is what lets
// later tests locate the text with inkBox.
TEST_F(TextWatermarkRenderer, ThePreviewIsTheTextLayerAloneAtThePhotosSize)
{
    const QImage layer = preview(plainText(), quarters());
    ASSERT_EQ(layer.size(), QSize(200, 120));
    const QRect ink = inkBox(layer);
    ASSERT_FALSE(ink.isEmpty());
    // Centred: the text's box around the middle, everything outside it transparent.
    EXPECT_TRUE(ink.contains(QPoint(100, 60)) || ink.contains(QPoint(99, 59)));
    // The ink must be narrower than the photo and shorter than one 60-pixel row of quarters, so a
    // layer filled wholesale fails.
    EXPECT_LT(ink.width(), 200);
    EXPECT_LT(ink.height(), 60);
}

// A size of 0 must draw exactly like 24, matching the 24-point default that pointSize reports.
TEST_F(TextWatermarkRenderer, SizeSlantAndAngleShapeTheOverlay)
{
    TextWatermarkSettings s = plainText(QStringLiteral("W"));
    s.size = 0;
    const QRect at0 = box(s);
    s.size = 24;
    EXPECT_EQ(box(s), at0);

    s.size = 40;
    const QRect upright = box(s);
    // Slant is measured on the single wide letter W, whose leaning strokes widen the ink box.
    s.slant = true;
    EXPECT_GT(box(s).width(), upright.width());

    s = plainText(QStringLiteral("Mark"));
    s.size = 30;
    const QRect flat = box(s);
    // A 90-degree turn swaps the box's sides; the 2-pixel tolerance absorbs antialiasing and
    // rounding at the rotated edges.
    s.angle = 90;
    const QRect turned = box(s);
    EXPECT_NEAR(turned.width(), flat.height(), 2);
    EXPECT_NEAR(turned.height(), flat.width(), 2);
}

// The opacity fraction is applied twice, once to the fill's alpha and once when the layer is
// composited. For example, 50 gives 0.5 × 0.5 × 255 ≈ 64, -5 gives 0.1 × 0.1 × 255 ≈ 3, and 0 or
// 150 give 1 × 1 × 255.
TEST_F(TextWatermarkRenderer, OpacityMakesTheFillsAlphaAndAgainTheCompositingFraction)
{
    TextWatermarkSettings s = plainText(QStringLiteral("IIII"));
    s.size = 60;
    const struct {
        int opacity;
        int alpha;
    } cases[] = {{0, 255}, {150, 255}, {-5, 3}, {50, 64}};
    for (const auto& c : cases) {
        s.opacity = c.opacity;
        const QImage layer = preview(s, quarters());
        // The strongest alpha anywhere in the layer comes from glyph interiors, whose antialiased
        // edges are weaker. Thick "IIII" at 60 points gives enough solid interior for the maximum
        // to reflect the fill.
        int most = 0;
        for (int y = 0; y < layer.height(); ++y)
            for (int x = 0; x < layer.width(); ++x)
                most = std::max(most, qAlpha(layer.pixel(x, y)));
        // A tolerance of 2 allows for rounding when the fraction is turned into an 8-bit alpha.
        EXPECT_NEAR(most, c.alpha, 2) << c.opacity;
    }
}

// Only fully opaque pixels are judged, because edge pixels blend the fill with transparency.
TEST_F(TextWatermarkRenderer, ThePhotoEffectsFillTheGlyphsWithThePhoto)
{
    TextWatermarkSettings s = plainText(QStringLiteral("IIIIII"));
    s.size = 110;
    // These are the four colours of the quarters picture, so effect 7 must copy the photo's pixels
    // exactly.
    const QSet<QRgb> photoColours{qRgb(0xd0, 0x10, 0x10), qRgb(0x10, 0xd0, 0x10), qRgb(0x10, 0x10, 0xd0),
                                  qRgb(0xd0, 0xd0, 0x10)};
    for (const char* effect : {"7", "8"}) {
        s.effect = QLatin1String(effect);
        const QImage layer = preview(s, quarters());
        int opaque = 0;
        for (int y = 0; y < layer.height(); ++y)
            for (int x = 0; x < layer.width(); ++x) {
                const QRgb p = layer.pixel(x, y);
                if (qAlpha(p) != 255)
                    continue;
                ++opaque;
                // The alpha is stripped so the lookup compares colour only, matching how the set's
                // entries were built.
                const QRgb rgb = qRgb(qRed(p), qGreen(p), qBlue(p));
                // Effect "7" must reproduce a photo colour; effect "8" must give grey, with equal
                // red, green and blue.
                if (QLatin1String(effect) == QLatin1String("7"))
                    EXPECT_TRUE(photoColours.contains(rgb)) << std::hex << rgb;
                else
                    EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << std::hex << rgb;
            }
        // Requiring more than 100 opaque pixels keeps the colour checks from passing on an empty
        // layer.
        EXPECT_GT(opaque, 100) << effect;
    }
}

// The box of a plain letter is the baseline against which each shadow placement is measured.
TEST_F(TextWatermarkRenderer, TheShadowTurnsWithTheOverlayOrFallsOnThePhoto)
{
    TextWatermarkSettings s = plainText(QStringLiteral("I"));
    s.size = 60;
    const QRect plain = box(s);
    s.shadow = true;
    s.shadowX = 3;
    // A negative shadowY is expected to push the shadow downwards, so the box's bottom grows.
    s.shadowY = -30;
    s.shadowBlur = 1;
    // Carried in the overlay, the shadow shows below the letter but is cut at the overlay's edge.
    const QRect carried = box(s);
    EXPECT_GT(carried.bottom(), plain.bottom());
    // Embossed, it is cast on the canvas, past the overlay's edge.
    s.effect = QStringLiteral("1");
    // Embossed, the shadow is cast on the canvas rather than carried in the text's overlay, so it
    // reaches further down than the carried one.
    EXPECT_GT(box(s).bottom(), carried.bottom());
}

// Effect 6 takes its colour from embossColor, so changing red to blue must change the layer.
// Effects "-1" and "9" both use texture8 and must match pixel for pixel.
TEST_F(TextWatermarkRenderer, EmbossedEffectsShadeTheirOwnTexture)
{
    TextWatermarkSettings s = plainText(QStringLiteral("IIII"));
    s.size = 80;
    s.effect = QStringLiteral("6");
    s.embossColor = Qt::red;
    const QImage coloured = preview(s, quarters());
    s.embossColor = Qt::blue;
    const QImage blue = preview(s, quarters());
    s.effect = QStringLiteral("-1");
    const QImage eight = preview(s, quarters());
    s.effect = QStringLiteral("9");
    const QImage nine = preview(s, quarters());
    // Effect 6 differs from texture8 as well as across colours, so the comparison proves the
    // texture is chosen by index.
    EXPECT_NE(coloured, blue);
    EXPECT_NE(coloured, eight);
    // Any index past the table embosses with the same texture.
    EXPECT_EQ(eight, nine);
}

// The plain render marks which pixels the letters cover; each embossed render may change only
// those.
TEST_F(TextWatermarkRenderer, EmbossedEffectsLeaveThePhotoAsItWasOutsideTheLetters)
{
    // A black photo: any coverage of the white plain text changes its pixel.
    const QString photo = path(QStringLiteral("black.png"));
    // A 360 × 200 black photo, written through the same convert helper as the quarters picture.
    korv::test::convert({QStringLiteral("-size"), QStringLiteral("360x200"), QStringLiteral("xc:black"), photo});
    const QImage black(photo);
    // Runs a whole batch call and reads its PNG back. Conversion to RGB32 lets the pixels compare
    // with the photo's regardless of the format the file was saved in.
    const auto written = [&](const TextWatermarkSettings& s, const QString& base) {
        EXPECT_EQ(QVWatermark().setWatermarkText(
                      s, BatchCallArguments::make(photo, path(base), QStringLiteral("png"), QStringLiteral("8"))),
                  QStringLiteral("OK"));
        return QImage(path(base + QStringLiteral(".png"))).convertToFormat(QImage::Format_RGB32);
    };
    TextWatermarkSettings s = plainText(QStringLiteral("W I L"));
    s.size = 70;
    s.angle = 15;
    const QImage letters = written(s, QStringLiteral("plain"));
    // These are exactly the indexes the settings test marks as embossed.
    for (const char* effect : {"1", "2", "3", "4", "5", "6", "9"}) {
        SCOPED_TRACE(effect);
        s.effect = QLatin1String(effect);
        const QImage embossed = written(s, QStringLiteral("embossed") + QLatin1String(effect));
        int shaded = 0;
        int outside = 0;
        for (int y = 0; y < black.height(); ++y)
            for (int x = 0; x < black.width(); ++x) {
                // Unchanged pixels are skipped; every changed pixel counts as shaded.
                if (embossed.pixel(x, y) == black.pixel(x, y))
                    continue;
                ++shaded;
                // A changed pixel counts as outside when the plain text left that same pixel
                // black, meaning the emboss shaded something the letters do not cover.
                outside += letters.pixel(x, y) == black.pixel(x, y);
            }
        // More than 500 shaded pixels proves the emboss drew something, so the zero count of
        // outside pixels is meaningful.
        EXPECT_GT(shaded, 500);
        EXPECT_EQ(outside, 0);
    }
}

// The camera JPEG is stored 400 × 300 with an orientation tag. The written file is expected to be
// 300 × 400 with orientation 1, so the pixels are turned rather than the tag kept.
TEST_F(TextWatermarkRenderer, APhotoLyingOnItsSideIsWrittenUprightWithItsMetadata)
{
    const QString photo = path(QStringLiteral("cam.jpg"));
    korv::test::makeCameraJpeg(photo, 400, 300, 6);
    TextWatermarkSettings s = plainText(QStringLiteral("TOP"));
    // Position 0 is expected to put the text at the top left of the upright picture.
    s.position = 0;
    s.size = 30;
    // With "original file type" the output keeps the photo's format, so the file is out.jpg.
    const BatchCallArguments args = BatchCallArguments::make(photo, path(QStringLiteral("out")),
                                                             QStringLiteral("original file type"),
                                                             QStringLiteral("9"));
    EXPECT_EQ(QVWatermark().setWatermarkText(s, args), QStringLiteral("OK"));
    const QString written = path(QStringLiteral("out.jpg"));
    EXPECT_EQ(korv::test::identify(written, QStringLiteral("%w %h")), QStringLiteral("300 400"));
    // Tags are read group-prefixed. The source's Make and IPTC ObjectName must survive the rewrite
    // alongside the reset orientation.
    const QJsonObject tags = korv::test::exiftoolRead(written);
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Orientation")).toInt(), 1);
    EXPECT_EQ(tags.value(QStringLiteral("EXIF:Make")).toString(), QStringLiteral("KorvCam"));
    EXPECT_EQ(tags.value(QStringLiteral("IPTC:ObjectName")).toString(), QStringLiteral("Harbour"));
    // The text is white in the top-left corner of the upright picture; the bottom right is the
    // photo's own.
    const QImage picture(written);
    // The preview of the same photo locates the text in upright coordinates, and that box is then
    // searched in the written file.
    const QRect ink = inkBox(preview(s, photo));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LT(ink.top(), 60);
    EXPECT_LT(ink.left(), 60);
    // The search stops at the first near-white pixel. The 235 threshold on each channel leaves
    // room for JPEG compression.
    bool white = false;
    for (int y = ink.top(); y <= ink.bottom() && !white; ++y)
        for (int x = ink.left(); x <= ink.right() && !white; ++x)
            white = qRed(picture.pixel(x, y)) > 235 && qGreen(picture.pixel(x, y)) > 235
                && qBlue(picture.pixel(x, y)) > 235;
    EXPECT_TRUE(white);
}

TEST_F(TextWatermarkRenderer, BadTextsFailTheirPhotoOrAreDrawnAsText)
{
    const QString photo = path(QStringLiteral("cam.jpg"));
    korv::test::makeCameraJpeg(photo, 200, 150, 1);
    // The 61,440-character user comment is written into the photo, so the placeholder text expands
    // far beyond the 4000-character bound.
    const QString longComment = QString(60 * 1024, QLatin1Char('w'));
    korv::test::exiftoolWrite(photo, {QStringLiteral("-UserComment=") + longComment});
    const auto run = [&](const TextWatermarkSettings& s, const QString& base) {
        return QVWatermark().setWatermarkText(
            s, BatchCallArguments::make(photo, path(base), QStringLiteral("png"), QStringLiteral("8")));
    };

    // One capture spans the rest of the test, so its counts accumulate: three over-bound messages
    // from the size loop, then two layout messages.
    korv::test::LogCapture log;
    // The comment filled in is past the bound on text, at any size.
    for (const int size : {400, 24, 1}) {
        TextWatermarkSettings huge = plainText(QStringLiteral("<[IMGEUC]>"));
        huge.size = size;
        EXPECT_EQ(run(huge, QStringLiteral("huge")), BatchRun::answerFor(BatchRun::Reason::TextTooLong)) << size;
        // A refused photo writes no file.
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("huge.png"))));
    }
    EXPECT_EQ(log.lines().filter(QStringLiteral("would pass 4000 characters")).size(), 3)
        << log.lines().join(QLatin1Char('\n')).toStdString();
    // A text of one long line is drawn where it meets the photo; one line wider, or lines
    // taller, than text can be laid out fail as too long.
    TextWatermarkSettings line = plainText(QString(1000, QLatin1Char('w')));
    line.size = 24;
    EXPECT_EQ(run(line, QStringLiteral("line")), QStringLiteral("OK"));
    line.kerning = 5000;
    EXPECT_EQ(run(line, QStringLiteral("spaced")), BatchRun::answerFor(BatchRun::Reason::TextTooLong));
    TextWatermarkSettings lines = plainText(QStringLiteral("a\nb\nc"));
    lines.leading = 2'000'000;
    EXPECT_EQ(run(lines, QStringLiteral("leading")), BatchRun::answerFor(BatchRun::Reason::TextTooLong));
    EXPECT_EQ(log.lines().filter(QStringLiteral("wider or taller than text can be laid out")).size(), 2);
    // The file is deleted, along with tiled.png below, so the final listing can expect odd.png
    // alone.
    QFile::remove(path(QStringLiteral("line.png")));
    // Tiled, a long text at a modest size is drawn over the photo, whatever the pixel limit: only
    // the layer's part on the photo is made.
    const qint64 limit = ImageSource::pixelLimit();
    ImageSource::setPixelLimit(2'000'000);
    TextWatermarkSettings tiled = plainText(QString(300, QLatin1Char('w')));
    tiled.size = 40;
    tiled.tiled = true;
    tiled.yOffset = 200;
    const QString tiledAnswer = run(tiled, QStringLiteral("tiled"));
    ImageSource::setPixelLimit(limit);
    EXPECT_EQ(tiledAnswer, QStringLiteral("OK"));
    EXPECT_FALSE(inkBox(preview(tiled, photo)).isEmpty());
    QFile::remove(path(QStringLiteral("tiled.png")));

    // A NUL, a tab, a right-to-left mark and an unpaired high surrogate must still produce a
    // written file and visible ink.
    TextWatermarkSettings odd = plainText(QStringLiteral("a") + QChar(0) + QStringLiteral("\tb") + QChar(0x200f)
                                          + QChar(0xd800) + QStringLiteral("c"));
    EXPECT_EQ(run(odd, QStringLiteral("odd")), QStringLiteral("OK"));
    EXPECT_FALSE(inkBox(preview(odd, photo)).isEmpty());

    // An empty text fails with the plain "Failed" answer rather than a reason, and logs that there
    // is no text.
    EXPECT_EQ(run(plainText(QString()), QStringLiteral("empty")), QStringLiteral("Failed"));
    EXPECT_FALSE(log.lines().filter(QStringLiteral("no watermark text")).isEmpty());
    // A missing input photo also answers "Failed" and writes nothing.
    EXPECT_EQ(QVWatermark().setWatermarkText(plainText(), BatchCallArguments::make(path(QStringLiteral("gone.jpg")),
                                                                                   path(QStringLiteral("gone")),
                                                                                   QStringLiteral("png"),
                                                                                   QStringLiteral("8"))),
              QStringLiteral("Failed"));
    // Of every run in this test, only the odd text leaves a PNG behind: the others were refused,
    // failed or deleted.
    EXPECT_EQ(QDir(path(QString())).entryList({QStringLiteral("*.png")}, QDir::Files),
              QStringList{QStringLiteral("odd.png")});
}

// A text far wider than a drawing surface can be (2,000 characters at 24 points, some 34,000
// pixels), or one whose lines or letters run backwards, is drawn where it meets the photo,
// whatever its effect, in the run and the preview.
TEST_F(TextWatermarkRenderer, ATextOfAnyWidthOrSpacingIsDrawnWhereItMeetsThePhotoWithEveryEffect)
{
    const QString photo = path(QStringLiteral("cam.jpg"));
    korv::test::makeCameraJpeg(photo, 300, 200, 1);
    // The upright decode is the baseline. Each written PNG is converted to its format so that the
    // != comparison is a pixel comparison.
    const QImage original = ImageSource(photo).createImage(ImageSource::Orientation::Upright).toQImage();
    // Each case applies one effect, placement or spacing on top of 2000 w's at 24 points,
    // including a far negative offset, a negative leading and a negative kerning.
    const struct {
        const char* name;
        std::function<void(TextWatermarkSettings&)> set;
    } cases[] = {
        {"plain", [](TextWatermarkSettings&) {}},
        {"outline", [](TextWatermarkSettings& s) { s.outline = true; }},
        {"shadow", [](TextWatermarkSettings& s) { s.shadow = true; s.shadowX = 6; s.shadowY = -6; s.shadowBlur = 4; }},
        {"slant and underline", [](TextWatermarkSettings& s) { s.slant = true; s.underline = QStringLiteral("1"); }},
        {"gold", [](TextWatermarkSettings& s) { s.effect = QStringLiteral("1"); }},
        {"embossed with shadow", [](TextWatermarkSettings& s) { s.effect = QStringLiteral("4"); s.shadow = true; }},
        {"embossed in colour", [](TextWatermarkSettings& s) { s.effect = QStringLiteral("6"); }},
        {"the photo", [](TextWatermarkSettings& s) { s.effect = QStringLiteral("7"); s.outline = true; }},
        {"the photo in black and white", [](TextWatermarkSettings& s) { s.effect = QStringLiteral("8"); }},
        {"turned", [](TextWatermarkSettings& s) { s.angle = 30; }},
        {"turned up, embossed", [](TextWatermarkSettings& s) { s.angle = 90; s.effect = QStringLiteral("2"); }},
        {"tiled", [](TextWatermarkSettings& s) { s.tiled = true; s.yOffset = 40; }},
        {"tiled and turned", [](TextWatermarkSettings& s) { s.tiled = true; s.angle = -45; s.xOffset = -20; }},
        {"bottom left", [](TextWatermarkSettings& s) { s.position = 6; s.xOffset = -30000; }},
        {"lines running backwards", [](TextWatermarkSettings& s) { s.text = QStringLiteral("Mark\nSea"); s.leading = -60; }},
        {"letters running backwards", [](TextWatermarkSettings& s) { s.text = QStringLiteral("Mark"); s.kerning = -40; }},
    };
    const QString words = QStringLiteral("w").repeated(2000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextWatermarkSettings s = plainText(words);
        s.size = 24;
        // A blue shadow colour is set for every case, though it shows only where a case turns the
        // shadow on.
        s.shadowColor = Qt::blue;
        c.set(s);
        // Spaces become hyphens so each case writes its own file base.
        const QString base = QLatin1String(c.name).toString().replace(QLatin1Char(' '), QLatin1Char('-'));
        EXPECT_EQ(QVWatermark().setWatermarkText(
                      s, BatchCallArguments::make(photo, path(base), QStringLiteral("png"), QStringLiteral("8"))),
                  QStringLiteral("OK"));
        const QImage written = QImage(path(base + QStringLiteral(".png"))).convertToFormat(original.format());
        ASSERT_FALSE(written.isNull());
        // The write must change at least one pixel, showing that the text reached the photo.
        EXPECT_NE(written, original);
        EXPECT_FALSE(inkBox(preview(s, photo)).isEmpty());
    }
}

// A caption filled with the photo whose part on the photo lies tens of thousands of pixels from
// the text's start (a 3,999-character caption at 48 points, 1,500 at 100 points, centred on a
// 640 × 480 photo) takes the photo's pixels there, in the run and the preview.
TEST_F(TextWatermarkRenderer, APhotoFilledCaptionIsDrawnWhereItMeetsThePhotoHoweverFarItsStartLies)
{
    const QString photo = path(QStringLiteral("cam.jpg"));
    korv::test::makeCameraJpeg(photo, 640, 480, 1);
    const QImage original = ImageSource(photo).createImage(ImageSource::Orientation::Upright).toQImage();
    const struct {
        const char* name;
        const char* effect;
        int size;
        int characters;
        bool outline;
    } cases[] = {
        {"photo pattern", "7", 48, 3999, false},
        {"black-and-white photo pattern", "8", 48, 3999, false},
        {"photo pattern at 100 points", "7", 100, 1500, false},
        {"outlined photo pattern", "7", 48, 3999, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // "Wave " repeated 800 times is 4000 characters. Trimming to 3999 stays one under the
        // 4000-character bound, while 1500 at 100 points reaches just as far.
        TextWatermarkSettings s = plainText(QStringLiteral("Wave ").repeated(800).left(c.characters));
        s.size = c.size;
        s.effect = QLatin1String(c.effect);
        s.outline = c.outline;
        const QString base = QLatin1String(c.name).toString().replace(QLatin1Char(' '), QLatin1Char('-'));
        EXPECT_EQ(QVWatermark().setWatermarkText(
                      s, BatchCallArguments::make(photo, path(base), QStringLiteral("png"), QStringLiteral("8"))),
                  QStringLiteral("OK"));
        const QImage written = QImage(path(base + QStringLiteral(".png"))).convertToFormat(original.format());
        ASSERT_FALSE(written.isNull());
        EXPECT_NE(written, original);
        // The ink must span more than 300 of the photo's 640 columns, so the fill covers the photo
        // well beyond a few stray glyphs.
        EXPECT_GT(inkBox(preview(s, photo)).width(), 300);
    }
}

// A shadow thrown far from its text: the text and its shadow are drawn where each falls on the
// photo, with the effects that carry the shadow in the text and those that cast it onto the
// photo, placed once (the part on the photo and the shadow's source 40,000 pixels apart) or tiled.
TEST_F(TextWatermarkRenderer, AShadowThrownFarIsDrawnWithItsTextWhereEachFalls)
{
    // A 300 × 200 photo with text at the bottom-left position. A shadow offset of -40000 (or 20000
    // when tiled) puts the shadow's source tens of thousands of pixels from the text's part on the
    // photo.
    const QString photo = path(QStringLiteral("cam.jpg"));
    korv::test::makeCameraJpeg(photo, 300, 200, 1);
    const struct {
        const char* name;
        const char* effect;
        bool tiled;
        int shadowX;
    } cases[] = {
        {"plain", "0", false, -40000},
        {"embossed", "1", false, -40000},
        {"embossed and tiled", "1", true, 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextWatermarkSettings s = plainText(QStringLiteral("w").repeated(2200));
        s.size = 24;
        s.position = 6;
        s.yOffset = 60;
        s.effect = QLatin1String(c.effect);
        s.tiled = c.tiled;
        s.shadow = true;
        s.shadowX = c.shadowX;
        s.shadowY = -6;
        s.shadowColor = Qt::blue;
        const TextWatermarkDrawing drawing =
            QVWatermark().hRenderTextWatermark(s, ImageSource(photo), QStringLiteral("x.jpg"), true);
        // The refusal is checked before the canvas is read, since a refused drawing has no canvas.
        ASSERT_EQ(drawing.refusal, TextWatermarkRefusal::None);
        const QImage layer = drawing.canvas.toQImage();
        int shadow = 0, text = 0;
        for (int y = 0; y < layer.height(); ++y) {
            for (int x = 0; x < layer.width(); ++x) {
                const QRgb p = layer.pixel(x, y);
                // Shadow pixels are strongly blue with little red or green. Text pixels are any
                // with strong red, which the white text has and the blue shadow lacks.
                shadow += qBlue(p) > 100 && qRed(p) < 60 && qGreen(p) < 60;
                text += qRed(p) > 100;
            }
        }
        EXPECT_GT(shadow, 100);
        EXPECT_GT(text, 100);
        // The batch run must accept the same settings that the preview drew.
        EXPECT_EQ(QVWatermark().setWatermarkText(s, BatchCallArguments::make(photo, path(QLatin1String(c.name)),
                                                                             QStringLiteral("png"),
                                                                             QStringLiteral("8"))),
                  QStringLiteral("OK"));
    }
}

// An outlined caption far longer than the photo: only the glyphs that meet a part of it are
// outlined, placed once or turned and embossed in bands.
TEST_F(TextWatermarkRenderer, AnOutlinedLongTextOutlinesOnlyTheGlyphsOnThePhoto)
{
    const QString photo = path(QStringLiteral("cam.jpg"));
    korv::test::makeCameraJpeg(photo, 300, 200, 1);
    const struct {
        const char* name;
        std::function<void(TextWatermarkSettings&)> set;
    } cases[] = {
        {"placed", [](TextWatermarkSettings&) {}},
        {"turned and embossed", [](TextWatermarkSettings& s) { s.angle = 45; s.effect = QStringLiteral("3"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 799 repetitions of "Wave " make the caption's 3,995 characters.
        TextWatermarkSettings s = plainText(QStringLiteral("Wave ").repeated(799));
        s.size = 60;
        s.outline = true;
        s.outlineWidth = QStringLiteral("2");
        c.set(s);
        // The preview is the last draw before outlinesLastDrawn is read, so the counter reflects
        // this caption.
        EXPECT_FALSE(inkBox(preview(s, photo)).isEmpty());
        // The last part drawn holds a few of the caption's 3,995 letters.
        EXPECT_GT(korv::platform::TextLayout::outlinesLastDrawn(), 0u);
        EXPECT_LT(korv::platform::TextLayout::outlinesLastDrawn(), 200u);
    }
}

// A short text larger than a small photo is drawn, cut at the photo's edges; only a text past
// the bound on text fails, whatever the photo.
TEST_F(TextWatermarkRenderer, ShortTextsRunPastSmallPhotosAndOnlyTheBoundOnTextFails)
{
    // 161 repetitions of the 25-character sentence make 4,025 characters, trimmed to 4001, one
    // past the 4000-character bound; the ASSERT guards that count.
    const QString longText = QStringLiteral("A long day on the fjord. ").repeated(161).left(4001);
    ASSERT_EQ(longText.size(), 4001);
    // The credit at 200 points on a 120 × 90 photo and the date at 72 points on 16 × 16 are both
    // larger than their photos yet drawn. The over-bound text fails even on a 4000 × 3000 photo.
    const struct {
        const char* name;
        QString text;
        int size;
        int width;
        int height;
        bool drawn;
    } cases[] = {
        {"credit", QStringLiteral("© John Smith Photography 2026"), 200, 120, 90, true},
        {"date", QStringLiteral("© 2026-12-16"), 72, 16, 16, true},
        {"bound", longText, 48, 4000, 3000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString photo = path(QLatin1String(c.name) + QStringLiteral(".jpg"));
        korv::test::makeCameraJpeg(photo, c.width, c.height, 1);
        TextWatermarkSettings s = plainText(c.text);
        s.size = c.size;
        const QString base = path(QLatin1String(c.name) + QStringLiteral("-out"));
        // A capture per case keeps one case's messages out of the next.
        korv::test::LogCapture log;
        const QString answer = QVWatermark().setWatermarkText(
            s, BatchCallArguments::make(photo, base, QStringLiteral("png"), QStringLiteral("8")));
        if (!c.drawn) {
            EXPECT_EQ(answer, BatchRun::answerFor(BatchRun::Reason::TextTooLong));
            EXPECT_EQ(BatchRun::describe(BatchRun::Reason::TextTooLong),
                      QStringLiteral("the watermark text with its placeholders filled is too long for this photo"));
            EXPECT_FALSE(QFile::exists(base + QStringLiteral(".png")));
            EXPECT_FALSE(log.lines().filter(QStringLiteral("would pass 4000 characters")).isEmpty());
            continue;
        }
        EXPECT_EQ(answer, QStringLiteral("OK"));
        // The written PNG must keep the upright photo's size and differ from it, showing the
        // oversized text was cut at the edges rather than enlarging the picture.
        const QImage original = ImageSource(photo).createImage(ImageSource::Orientation::Upright).toQImage();
        const QImage written = QImage(base + QStringLiteral(".png")).convertToFormat(original.format());
        EXPECT_EQ(written.size(), original.size());
        EXPECT_NE(written, original);
        EXPECT_FALSE(inkBox(preview(s, photo)).isEmpty());
    }
}

// Sets the largest side a drawing surface may have for one scope.
class SurfaceLimit {
public:
    // The constructor sets the largest side, and the destructor sets it back to 32767, the value
    // the PartTooLarge description quotes, whatever it was before.
    explicit SurfaceLimit(int pixels) { korv::platform::BitmapContext::setLargestSide(pixels); }
    ~SurfaceLimit() { korv::platform::BitmapContext::setLargestSide(32767); }
};

// A drawing surface that cannot be made fails its photo with the reason, in the run and the
// preview: never a photo written without its text.
TEST_F(TextWatermarkRenderer, ASurfaceThatCannotBeMadeFailsThePhotoWithTheReason)
{
    const QString photo = path(QStringLiteral("cam.jpg"));
    korv::test::makeCameraJpeg(photo, 200, 150, 1);
    const auto run = [&](const TextWatermarkSettings& s, const QString& base) {
        return QVWatermark().setWatermarkText(
            s, BatchCallArguments::make(photo, path(base), QStringLiteral("png"), QStringLiteral("8")));
    };
    // 400 w's at 24 points run well past the 200-pixel-wide photo, so only a part of them is
    // drawn.
    TextWatermarkSettings plain = plainText(QStringLiteral("w").repeated(400));
    plain.size = 24;
    TextWatermarkSettings embossed = plain;
    embossed.effect = QStringLiteral("1");
    // The description is read before any limit is set, so it names 32767.
    const QString reason = BatchRun::describe(BatchRun::Reason::PartTooLarge);
    EXPECT_EQ(reason, QStringLiteral("the watermark's part on this photo would need a drawing surface over 32767 "
                                     "pixels a side"));
    {
        // As wide as the photo: the plain text's part fits, the embossed one needs a margin more.
        const SurfaceLimit limit(200);
        korv::test::LogCapture log;
        EXPECT_EQ(run(plain, QStringLiteral("plain")), QStringLiteral("OK"));
        EXPECT_EQ(run(embossed, QStringLiteral("embossed")), BatchRun::answerFor(BatchRun::Reason::PartTooLarge));
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("embossed.png"))));
        const TextWatermarkDrawing shown =
            QVWatermark().hRenderTextWatermark(embossed, ImageSource(photo), QStringLiteral("x.jpg"), true);
        EXPECT_EQ(shown.refusal, TextWatermarkRefusal::PartTooLarge);
        // The preview refuses the same way, returning a null canvas rather than a layer without
        // text.
        EXPECT_TRUE(shown.canvas.isNull());
        const QString named = photo + QStringLiteral(": the watermark's part on this photo would need a drawing "
                                                     "surface over 200 pixels a side");
        // Two lines are expected: one from the run and one from the preview. Each names the
        // photo's path and the 200-pixel limit in force.
        EXPECT_EQ(log.lines().filter(named).size(), 2) << log.lines().join(QLatin1Char('\n')).toStdString();
    }
    {
        // Narrower than the photo: no surface for the photo itself, which is the reason named.
        const SurfaceLimit limit(100);
        korv::test::LogCapture log;
        EXPECT_EQ(run(plain, QStringLiteral("narrow")), BatchRun::answerFor(BatchRun::Reason::SurfaceTooLarge));
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("narrow.png"))));
        EXPECT_FALSE(log.lines().filter(QStringLiteral("wider or taller than 100 pixels")).isEmpty());
    }
    // Outside both scopes the limit is back at 32767, so the embossed settings that failed above
    // now succeed.
    EXPECT_EQ(run(embossed, QStringLiteral("embossed")), QStringLiteral("OK"));
}

// <[IMGFN]> must expand to the output's base name with the photo's .jpg extension, even though a
// PNG is written. Its image therefore equals the one drawn from the literal "Trip-001.jpg".
TEST_F(TextWatermarkRenderer, TheFileNameTagIsTheReservedOutputsNameWithThePhotosExtension)
{
    const QString photo = path(QStringLiteral("IMG_1.jpg"));
    korv::test::makeCameraJpeg(photo, 300, 150, 1);
    const auto written = [&](const QString& text, const QString& base) {
        EXPECT_EQ(QVWatermark().setWatermarkText(plainText(text), BatchCallArguments::make(photo, path(base),
                                                                                            QStringLiteral("png"),
                                                                                            QStringLiteral("8"))),
                  QStringLiteral("OK"));
        return QImage(path(base + QStringLiteral(".png")));
    };
    EXPECT_EQ(written(QStringLiteral("<[IMGFN]>"), QStringLiteral("Trip-001")),
              written(QStringLiteral("Trip-001.jpg"), QStringLiteral("literal")));
}

// The panel reads its text and font through these widget pointers, so they must be set before
// panelTextWatermark is called.
TEST(TextWatermarkPanel, AFontThatIsNotInstalledIsLoggedOnceARead)
{
    QVWatermark watermark;
    QPlainTextEdit text;
    QComboBox fonts;
    watermark.tvWaterMarkText = &text;
    watermark.cbFontList = &fonts;
    text.setPlainText(QStringLiteral("Mark"));
    fonts.addItems({QStringLiteral("DejaVu Sans"), QStringLiteral("No Such Family Korv"),
                    QStringLiteral("DejaVu Sans Bold Oblique")});
    // A new capture for each read shows the warning is logged once per read of the uninstalled
    // family, and never for the two installed names. The font name is kept exactly as the combo
    // box shows it in every case.
    for (const int item : {0, 1, 2}) {
        fonts.setCurrentIndex(item);
        korv::test::LogCapture log;
        const TextWatermarkSettings settings = watermark.panelTextWatermark();
        EXPECT_EQ(settings.fontName, fonts.itemText(item));
        EXPECT_EQ(log.lines().filter(QStringLiteral("is not installed")).size(), item == 1 ? 1 : 0)
            << log.lines().join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace
