// The table of edit functions: every key and pop-up item has its one entry, the preview pane
// and the field tags follow it, and a panel read on the window writes on engine objects that
// have no panel at all.
#include "BatchTestSupport.h"

#include "app/EditFunctions.h"
#include "engine/QVColorConversions.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/imageio/ImageSource.h"
#include "platform/ui/ColorWell.h"
#include "support/Fixtures.h"
#include "watermark/QVWatermark.h"

#include <QImage>
#include <QPlainTextEdit>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

using korv::EditFunction;
using korv::PreviewDecision;
using Base = PreviewDecision::Base;
using Overlay = PreviewDecision::Overlay;

// The function keys of the edit pop-up with their items, and what each shows live.
struct Row {
    const char* key;
    int item;
    const char* watermarkTab;
    Base base;
    Overlay overlay;
};

const Row kRows[] = {
    {"textWM", 0, "Text", Base::Photo, Overlay::TextWatermark},
    {"imageWM", 0, "Image", Base::Cleared, Overlay::ImageWatermark},
    {"addTint", 1, "", Base::Cleared, Overlay::Tint},
    {"framing", 2, "", Base::Cleared, Overlay::Frame},
    {"roundings", 3, "", Base::Cleared, Overlay::Roundings},
    {"profileConversion", 4, "", Base::Cleared, Overlay::Profile},
    {"faces", 5, "", Base::Photo, Overlay::None},
    {"rotatePhotos", 6, "", Base::Cleared, Overlay::Rotation},
    {"filters", 7, "", Base::Cleared, Overlay::Filter},
    {"resizePhotos", 8, "", Base::Photo, Overlay::None},
    {"cropPhotos", 9, "", Base::Photo, Overlay::CropBox},
};

const char* const kOtherKeys[] = {"manSort",      "batchSort",        "batchUploadPhotos", "batchExifUC",
                                  "fileRenaming", "batchFileConvert", "batchQR",           "htmlExport"};

TEST(EditFunctions, EveryKeyAndPopUpItemHaveOneEntry)
{
    EXPECT_EQ(korv::editFunctions().size(), std::size(kRows));
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.key);
        const auto sameKey = [&row](const EditFunction& f) { return QLatin1String(f.key) == QLatin1String(row.key); };
        EXPECT_EQ(std::count_if(korv::editFunctions().begin(), korv::editFunctions().end(), sameKey), 1);
        const EditFunction* byKey = korv::editFunctionForKey(QLatin1String(row.key));
        ASSERT_NE(byKey, nullptr);
        EXPECT_EQ(byKey->menuIndex, row.item);
        EXPECT_EQ(korv::editFunctionAt(row.item, QLatin1String(row.watermarkTab)), byKey);
    }
    // The item shared by the two watermarks: any label but "Text" is the image watermark.
    EXPECT_EQ(korv::editFunctionAt(0, QString()), korv::editFunctionForKey(QStringLiteral("imageWM")));
    EXPECT_EQ(korv::editFunctionAt(0, QStringLiteral("text")), korv::editFunctionForKey(QStringLiteral("imageWM")));
    // The watermark tab's label alone chooses the watermark, whatever function is chosen.
    EXPECT_EQ(&korv::watermarkFunctionFor(QStringLiteral("Text")), korv::editFunctionForKey(QStringLiteral("textWM")));
    EXPECT_EQ(&korv::watermarkFunctionFor(QStringLiteral("Image")), korv::editFunctionForKey(QStringLiteral("imageWM")));
    EXPECT_EQ(&korv::watermarkFunctionFor(QString()), korv::editFunctionForKey(QStringLiteral("imageWM")));
    // A tab label means nothing to an item only one function has.
    EXPECT_EQ(korv::editFunctionAt(3, QStringLiteral("Text")), korv::editFunctionForKey(QStringLiteral("roundings")));
    for (int item : {-1, 10, 100})
        EXPECT_EQ(korv::editFunctionAt(item, QStringLiteral("Text")), nullptr) << item;
    for (const char* key : kOtherKeys)
        EXPECT_EQ(korv::editFunctionForKey(QLatin1String(key)), nullptr) << key;
}

TEST(EditFunctions, ThePreviewShowsWhatEachKeyGivesItAndEveryOverlayHasItsCall)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.key);
        const QString key = QLatin1String(row.key);
        EXPECT_EQ(korv::decidePreview(key, true, true), (PreviewDecision{row.base, row.overlay}));
        EXPECT_EQ(korv::decidePreview(key, false, true), (PreviewDecision{Base::Photo, Overlay::None}));
        EXPECT_EQ(korv::decidePreview(key, true, false), (PreviewDecision{Base::Empty, Overlay::None}));
        // Every overlay comes from the function's call.
        const EditFunction* function = korv::editFunctionForKey(key);
        const bool drawn = row.overlay != Overlay::None;
        EXPECT_EQ(function->preview != nullptr, drawn);
    }
    // The other functions show the selected photo as it is, the conversion too.
    for (const char* key : kOtherKeys)
        EXPECT_EQ(korv::decidePreview(QLatin1String(key), true, true), (PreviewDecision{Base::Photo, Overlay::None}))
            << key;
}

TEST(EditFunctions, EveryFieldTagChoosesTheFunctionOfItsRange)
{
    // The ranges from the top, the first that holds the tag winning.
    const std::pair<int, const char*> ladder[] = {{400, "addTint"},   {300, "imageWM"},   {200, "textWM"},
                                                  {151, "framing"},   {101, "roundings"}, {81, "rotatePhotos"},
                                                  {71, "cropPhotos"}, {51, "filters"}};
    for (int tag = -2; tag <= 1100; ++tag) {
        const char* expected = nullptr;
        for (const auto& [from, key] : ladder)
            if (!expected && tag >= from)
                expected = key;
        const std::optional<QString> chosen = korv::functionKeyForFieldTag(tag);
        if (expected)
            EXPECT_EQ(chosen, QString::fromLatin1(expected)) << tag;
        else
            EXPECT_FALSE(chosen.has_value()) << tag;
    }
}

TEST(EditFunctions, OnlyTheFacesWriteAFilePerFaceAndEveryFunctionHoldsAFullSizePicture)
{
    for (const EditFunction& function : korv::editFunctions()) {
        SCOPED_TRACE(function.key);
        const QString key = QLatin1String(function.key);
        EXPECT_EQ(function.outputs == EditFunction::Outputs::OnePerFace, key == QLatin1String("faces"));
        // Every function runs in a batch.
        EXPECT_NE(function.readPanel, nullptr);
        // The memory a photo needs in a run counts at least the decoded photo.
        EXPECT_GE(function.fullSizeBuffers, 1);
    }
}

TEST(EditFunctions, AFilterChainCountsItsOwnPicturesWithinTheFunctionsHeaviest)
{
    const EditFunction* filters = korv::editFunctionForKey(QStringLiteral("filters"));
    ASSERT_NE(filters, nullptr);
    const struct {
        int chain;
        int pictures;
    } cases[] = {{18, 2}, {0, 2}, {16, 2}, {11, 3}, {21, 4}, {8, 5}, {10, 5}, {20, 5}};
    for (const auto& c : cases) {
        korv::FilterSettings settings;
        settings.chain = c.chain;
        EXPECT_EQ(QVColorConversions::filterFullSizeBuffers(settings), c.pictures) << c.chain;
    }
    for (int chain = 0; chain < 26; ++chain) {
        korv::FilterSettings settings;
        settings.chain = chain;
        EXPECT_LE(QVColorConversions::filterFullSizeBuffers(settings), filters->fullSizeBuffers) << chain;
    }
}

// ---- Panels read on the window, pictures made on plain engine objects -------------------------

class EditFunctionsWindow : public korv::test::BatchWindow {
protected:
    // A photo turned by its orientation, so that every function has to draw it upright.
    QString photo()
    {
        const QString path = photos() + QStringLiteral("p.jpg");
        if (!QFile::exists(path))
            korv::test::makeCameraJpeg(path, 120, 80, 6);
        return path;
    }
    // A frame around the photo, `thickness` pixels wide.
    void frameAround(const QString& thickness)
    {
        using namespace korv::platform;
        selectItemAtIndex(nib->imageHandling.pubFramingType, 1);
        setStringValue(nib->imageHandling.tfFramingThickness, thickness);
    }
    // Rounded corners of `diameter` with a coloured border `width` pixels wide over the edge.
    void roundOverTheEdge(const QString& diameter, const QString& width)
    {
        using namespace korv::platform;
        auto& images = nib->imageHandling;
        selectItemAtIndex(images.pubRCType, 0);
        setStringValue(images.tfRCDiameter, diameter);
        setState(images.cbRCBorderColor, 1);
        setStringValue(images.tfRCBorderWidth, width);
        selectItemAtIndex(images.pubRCBorderPos, 0);
    }
    // The function's batch call, its panel read on the window, run on engine objects of its own.
    QString runOnPlainEngines(const char* key)
    {
        const EditFunction* function = korv::editFunctionForKey(QLatin1String(key));
        EXPECT_NE(function, nullptr);
        const korv::PreparedEdit prepared = function->readPanel(gui());
        EXPECT_TRUE(prepared.refusal.isEmpty()) << prepared.refusal.toStdString();
        QVImageHandling images;
        QVColorConversions colors;
        QVWatermark watermark;
        korv::EditEngines engines{images, colors, watermark};
        const korv::EditPhoto edit{
            BatchCallArguments::make(photo(), output() + QLatin1String(key), QStringLiteral("png"),
                                     QStringLiteral("8")),
            {}};
        return prepared.call(engines, edit);
    }
    // The picture the window's own engine objects show for the function, from their panels.
    QImage preview(const char* key)
    {
        korv::EditEngines window{nib->imageHandling, nib->colorConversions, nib->watermark};
        return korv::editFunctionForKey(QLatin1String(key))->preview(window, photo()).toQImage();
    }
    // The largest difference of any channel, premultiplied; -1 for pictures of different sizes.
    static int difference(QImage a, QImage b)
    {
        if (a.size() != b.size() || a.isNull())
            return -1;
        a = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        b = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        int most = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                 std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            }
        return most;
    }
};

TEST_F(EditFunctionsWindow, APanelReadOnTheWindowWritesOnPlainEnginesWhatThePreviewShows)
{
    using namespace korv::platform;
    QVImageHandling& images = nib->imageHandling;
    QVColorConversions& colors = nib->colorConversions;
    // Every panel set away from what a control without a panel reads (0, empty, off).
    setColor(images.cwAddTint, QColor(200, 30, 30));
    setStringValue(images.tfAddTintOpacity, QStringLiteral("60"));
    selectTabAtIndex(images.tbvFrameType, 0);
    setState(images.cbAddTintOrigSize, 0);
    setStringValue(images.tfAddTintWidth, QStringLiteral("50"));
    setStringValue(images.tfAddTintHeight, QStringLiteral("40"));
    selectSegment(images.scAddTintPosition, 4);
    setStringValue(images.tfAddTintPosX, QStringLiteral("7"));

    setColor(images.myNSColorWellObjFraming, QColor(20, 40, 220));
    selectItemAtIndex(images.pubFramingType, 0);
    setStringValue(images.tfFramingThickness, QStringLiteral("6"));
    setStringValue(images.tfFramingInset, QStringLiteral("4"));
    setStringValue(images.tfFramingOpacity, QStringLiteral("80"));

    selectItemAtIndex(images.pubRCType, 0);
    setStringValue(images.tfRCDiameter, QStringLiteral("18"));
    setState(images.cbRCBorderColor, 1);
    setColor(images.cwRCBorderColor, QColor(250, 200, 0));
    setStringValue(images.tfRCBorderWidth, QStringLiteral("5"));
    setStringValue(images.tfRCOpacity, QStringLiteral("100"));

    colors.hGetColorProfiles();
    selectItemWithTitle(colors.pubInstalledICCProfiles, QStringLiteral("sRGB IEC61966-2.1"));
    ASSERT_FALSE(colors.panelProfile().profile.isNull());

    setStringValue(images.tfRotationAngle, QStringLiteral("30"));
    setState(images.cbRotationBackgroundColor, 1);
    setColor(images.cwRotationBackgroundColor, QColor(0, 160, 0));
    setStringValue(images.tfRotationEnlargeCanvas, QStringLiteral("5"));

    selectItemWithTitle(colors.pubFilterSelection, QStringLiteral("Dot screen"));
    setStringValue(colors.tfColorConvWidth, QStringLiteral("6"));
    setStringValue(colors.tfLineScreenAngle, QStringLiteral("20"));

    const QImage upright = ImageSource(photo()).createImage(ImageSource::Orientation::Upright).toQImage();
    for (const char* key : {"addTint", "framing", "roundings", "profileConversion", "rotatePhotos", "filters"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(runOnPlainEngines(key), "OK");
        const QImage written(output() + QLatin1String(key) + QStringLiteral(".png"));
        const QImage shown = preview(key);
        // The same picture, up to the rounding of transparent edges through the PNG file.
        EXPECT_GE(difference(written, shown), 0);
        EXPECT_LE(difference(written, shown), 1);
        // Changed by the panel's values; sRGB leaves the camera's sRGB photo as it is.
        if (QLatin1String(key) != QLatin1String("profileConversion")) {
            EXPECT_NE(difference(written, upright), 0);
        }
    }
}

// A panorama-like photo (3300 × 150) whose edit draws on a canvas larger than itself: the run
// counts at least the photo and the result it writes (its size read by identify) against the
// memory budget.
TEST_F(EditFunctionsWindow, AnEditWhoseCanvasOutgrowsThePhotoCountsThatCanvas)
{
    using namespace korv::platform;
    QVImageHandling& images = nib->imageHandling;
    const QString wide = photos() + QStringLiteral("wide.jpg");
    korv::test::makeCameraJpeg(wide, 3300, 150, 1);
    const struct {
        const char* key;
        std::function<void()> set;
    } cases[] = {
        {"rotatePhotos",
         [&] {
             setStringValue(images.tfRotationAngle, QStringLiteral("10"));
             setState(images.cbRotationBackgroundColor, 1);
             setStringValue(images.tfRotationEnlargeCanvas, QStringLiteral("20"));
         }},
        {"framing",
         [&] {
             selectItemAtIndex(images.pubFramingType, 1);
             setStringValue(images.tfFramingThickness, QStringLiteral("100"));
         }},
        {"roundings",
         [&] {
             setStringValue(images.tfRCDiameter, QStringLiteral("20"));
             setState(images.cbRCBackgroundColor, 1);
             setStringValue(images.tfRCEnlargeCanvas, QStringLiteral("100"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        c.set();
        const EditFunction* function = korv::editFunctionForKey(QLatin1String(c.key));
        const korv::PreparedEdit prepared = function->readPanel(gui());
        QVImageHandling engine;
        QVColorConversions colors;
        QVWatermark watermark;
        korv::EditEngines engines{engine, colors, watermark};
        const QString base = output() + QLatin1String(c.key);
        ASSERT_EQ(prepared.call(engines, {BatchCallArguments::make(wide, base, QStringLiteral("png"),
                                                                   QStringLiteral("8")),
                                          {}}),
                  QStringLiteral("OK"));
        const QStringList size = korv::test::identify(base + QStringLiteral(".png"), QStringLiteral("%w %h")).split(' ');
        ASSERT_EQ(size.size(), 2);
        const qint64 result = size[0].toLongLong() * size[1].toLongLong();
        const int buffers = prepared.fullSizeBuffers > 0 ? prepared.fullSizeBuffers : function->fullSizeBuffers;
        EXPECT_GE(korv::editWorkingBytes(prepared, buffers, wide), 4 * (3300 * 150 + result));
    }
}

// A panorama-like photo (3300 × 150) wider than a drawing surface (its largest side lowered to
// 1000 pixels): framed around, or with rounded corners and a border over the edge, it is drawn on
// a canvas of the result's size part by part beside the photo, each part a surface of its own
// (1000 pixels wide, as tall as the canvas). The run counts the photo, the result it writes (its
// size read by identify) and one part against the memory budget.
TEST_F(EditFunctionsWindow, APanoramaDrawnInPartsCountsThePhotoTheResultAndAPart)
{
    using namespace korv::platform;
    QVImageHandling& images = nib->imageHandling;
    const QString wide = photos() + QStringLiteral("wide.jpg");
    korv::test::makeCameraJpeg(wide, 3300, 150, 1);
    const struct {
        const char* key;
        std::function<void()> set;
    } cases[] = {
        {"framing", [&] { frameAround(QStringLiteral("40")); }},
        {"roundings",
         [&] {
             roundOverTheEdge(QStringLiteral("60"), QStringLiteral("10"));
             setState(images.cbRCBackgroundColor, 0);
         }},
    };
    constexpr int kLargestSide = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        c.set();
        const EditFunction* function = korv::editFunctionForKey(QLatin1String(c.key));
        const korv::PreparedEdit prepared = function->readPanel(gui());
        QVImageHandling engine;
        QVColorConversions colors;
        QVWatermark watermark;
        korv::EditEngines engines{engine, colors, watermark};
        const QString base = output() + QLatin1String(c.key);
        BitmapContext::setLargestSide(kLargestSide);
        const QString answer = prepared.call(
            engines, {BatchCallArguments::make(wide, base, QStringLiteral("png"), QStringLiteral("8")), {}});
        const int buffers = prepared.fullSizeBuffers > 0 ? prepared.fullSizeBuffers : function->fullSizeBuffers;
        const qint64 counted = korv::editWorkingBytes(prepared, buffers, wide);
        BitmapContext::setLargestSide(32767);
        ASSERT_EQ(answer, QStringLiteral("OK"));
        const QStringList size = korv::test::identify(base + QStringLiteral(".png"), QStringLiteral("%w %h")).split(' ');
        ASSERT_EQ(size.size(), 2);
        const qint64 width = size[0].toLongLong();
        const qint64 height = size[1].toLongLong();
        ASSERT_GT(width, kLargestSide);
        const qint64 part = qint64(kLargestSide) * std::min<qint64>(kLargestSide, height);
        EXPECT_GE(counted, 4 * (3300 * 150 + width * height + part));
    }
}

// What the process holds at most while a call runs beyond what it held before, in bytes: the
// peak of its resident memory, reset before the call, over the resident memory then. Memory the
// heap kept of earlier work goes back first, so that the call's own shows.
qint64 heldWhile(const std::function<void()>& call)
{
    const auto kilobytes = [](const char* field) {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return qint64(-1);
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(field))
                return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLongLong();
        return qint64(-1);
    };
    malloc_trim(0);
    QFile peak(QStringLiteral("/proc/self/clear_refs"));
    if (!peak.open(QIODevice::WriteOnly) || peak.write("5") != 1)
        return -1;
    peak.close();
    const qint64 before = kilobytes("VmRSS:");
    call();
    return 1024 * (kilobytes("VmHWM:") - before);
}

// A panorama-like photo (12,000 × 1,000) through the functions that draw a picture of it: what the
// process holds while the photo is decoded, drawn and written as PNG stays within what the run
// counts for it against the memory budget.
TEST_F(EditFunctionsWindow, APanoramaHoldsNoMoreThanItsCountWhileItIsDrawnAndWritten)
{
    using namespace korv::platform;
    QVImageHandling& images = nib->imageHandling;
    const QString wide = photos() + QStringLiteral("panorama.jpg");
    korv::test::makeCameraJpeg(wide, 12000, 1000, 1);
    const struct {
        const char* key;
        std::function<void()> set;
    } cases[] = {
        {"framing", [&] { frameAround(QStringLiteral("40")); }},
        {"roundings", [&] { roundOverTheEdge(QStringLiteral("300"), QStringLiteral("40")); }},
        {"rotatePhotos",
         [&] {
             setStringValue(images.tfRotationAngle, QStringLiteral("10"));
             setState(images.cbRotationBackgroundColor, 1);
         }},
        {"addTint", [&] { setState(images.cbAddTintOrigSize, 1); }},
        {"filters", [&] { selectItemWithTitle(nib->colorConversions.pubFilterSelection, QStringLiteral("Sepia")); }},
        {"cropPhotos",
         [&] {
             selectItemWithTitle(gui().pubCropType, QStringLiteral("W x H"));
             gui().tfCropWidth->setText(QStringLiteral("0"));
             gui().tfCropHeight->setText(QStringLiteral("0"));
         }},
        {"resizePhotos",
         [&] {
             selectItemAtIndex(gui().pubScaleType, 0);
             selectItemAtIndex(gui().pubScaleMaxType, 0);
             gui().tfScaleMaxVal->setText(QStringLiteral("8000"));
         }},
        {"textWM",
         [&] {
             nib->watermark.tvWaterMarkText->setPlainText(QStringLiteral("Mark"));
             setState(nib->watermark.cbTextPatternCheck, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        c.set();
        const EditFunction* function = korv::editFunctionForKey(QLatin1String(c.key));
        const korv::PreparedEdit prepared = function->readPanel(gui());
        ASSERT_TRUE(prepared.refusal.isEmpty()) << prepared.refusal.toStdString();
        const int buffers = prepared.fullSizeBuffers > 0 ? prepared.fullSizeBuffers : function->fullSizeBuffers;
        const qint64 counted = korv::editWorkingBytes(prepared, buffers, wide);
        QString answer;
        const qint64 held = heldWhile([&] {
            QVImageHandling engine;
            QVColorConversions colors;
            QVWatermark watermark;
            korv::EditEngines engines{engine, colors, watermark};
            answer = prepared.call(engines, {BatchCallArguments::make(wide, output() + QLatin1String(c.key),
                                                                      QStringLiteral("png"), QStringLiteral("8")),
                                             {}});
        });
        ASSERT_EQ(answer, QStringLiteral("OK"));
        ASSERT_GT(held, 0);
        EXPECT_LE(held, counted) << held / 1048576 << " MB held, " << counted / 1048576 << " MB counted";
    }
}

TEST_F(EditFunctionsWindow, TheTextWatermarkCountsWhatItsSettingsHold)
{
    using namespace korv::platform;
    const EditFunction* text = korv::editFunctionForKey(QStringLiteral("textWM"));
    QVWatermark& watermark = nib->watermark;
    watermark.tvWaterMarkText->setPlainText(QStringLiteral("Mark"));
    const struct {
        bool tiled;
        int effect;
        int pictures;
    } cases[] = {{false, 0, 2}, {true, 0, 3}, {false, 8, 3}, {true, 7, 4}, {true, 8, 4}};
    for (const auto& c : cases) {
        setState(watermark.cbTextPatternCheck, c.tiled ? 1 : 0);
        selectItemAtIndex(watermark.pubWatermarkTextEffect, c.effect);
        const korv::PreparedEdit prepared = text->readPanel(gui());
        EXPECT_TRUE(prepared.refusal.isEmpty()) << prepared.refusal.toStdString();
        EXPECT_EQ(prepared.fullSizeBuffers, c.pictures) << c.tiled << " " << c.effect;
        EXPECT_LE(prepared.fullSizeBuffers, text->fullSizeBuffers);
    }
}

TEST_F(EditFunctionsWindow, ResizeAndCropTakeTheRunsOwnPanelsValues)
{
    using namespace korv::platform;
    selectItemAtIndex(gui().pubScaleType, 1);
    gui().tfScaleFixWidth->setText(QStringLiteral("40"));
    gui().tfScaleFixHeight->setText(QStringLiteral("30"));
    EXPECT_EQ(runOnPlainEngines("resizePhotos"), "OK");
    EXPECT_EQ(korv::test::identify(output() + QStringLiteral("resizePhotos.png"), "%w %h"), "40 30");
    gui().tfScaleFixHeight->clear();
    EXPECT_EQ(korv::editFunctionForKey(QStringLiteral("resizePhotos"))->readPanel(gui()).refusal,
              "Width or height can't be empty or '0'.");

    // A width or height of 0 crops to the photo's own upright size.
    selectItemWithTitle(gui().pubCropType, QStringLiteral("W x H"));
    gui().tfCropWidth->setText(QStringLiteral("0"));
    gui().tfCropHeight->setText(QStringLiteral("50"));
    EXPECT_EQ(runOnPlainEngines("cropPhotos"), "OK");
    EXPECT_EQ(korv::test::identify(output() + QStringLiteral("cropPhotos.png"), "%w %h"), "80 120");

    // A cut-off of 101 % or more crops nothing off, and the field says so.
    selectItemWithTitle(gui().pubCropType, QStringLiteral("%"));
    setStringValue(nib->imageHandling.tfCropCutOff, QStringLiteral("150"));
    QFile::remove(output() + QStringLiteral("cropPhotos.png"));
    EXPECT_EQ(runOnPlainEngines("cropPhotos"), "OK");
    EXPECT_EQ(stringValue(nib->imageHandling.tfCropCutOff), "0");
    EXPECT_EQ(korv::test::identify(output() + QStringLiteral("cropPhotos.png"), "%w %h"), "80 120");
}

}  // namespace
