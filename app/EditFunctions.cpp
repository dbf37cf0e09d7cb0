// The edit functions of the edit pop-up, each with its panel, preview and batch call.
#include "app/EditFunctions.h"

#include "app/cGUIcontrols.h"
#include "engine/CanvasParts.h"
#include "engine/DrawingSupport.h"
#include "engine/PictureTurns.h"
#include "engine/QVColorConversions.h"
#include "platform/imageio/ImageSource.h"
#include "platform/log/Log.h"
#include "platform/ui/Controls.h"
#include "services/BatchRun.h"
#include "watermark/ImageWatermarkSettings.h"
#include "watermark/QVWatermark.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <limits>

using namespace korv::platform;

namespace korv {
namespace {

using Base = PreviewDecision::Base;
using Overlay = PreviewDecision::Overlay;
using Outputs = EditFunction::Outputs;
using Image = QVImageHandling::Image;

// The window's engine objects hold the panels' outlets; without them a panel reads as a plain
// engine object's does, every control 0, empty or off.
const QVImageHandling& panelsOf(const QVImageHandling* engine)
{
    static const QVImageHandling plain;
    return engine ? *engine : plain;
}

const QVColorConversions& panelsOf(const QVColorConversions* engine)
{
    static const QVColorConversions plain;
    return engine ? *engine : plain;
}

template <class Settings>
PreparedEdit imageCall(Settings settings, QString (QVImageHandling::*call)(const Settings&, const BatchCallArguments&))
{
    return {[settings, call](EditEngines& engines, const EditPhoto& photo) {
                return (engines.images.*call)(settings, photo.arguments);
            },
            {}};
}

template <class Settings>
PreparedEdit colorCall(Settings settings,
                       QString (QVColorConversions::*call)(const Settings&, const BatchCallArguments&))
{
    return {[settings, call](EditEngines& engines, const EditPhoto& photo) {
                return (engines.colors.*call)(settings, photo.arguments);
            },
            {}};
}

PreparedEdit readTint(const cGUIcontrols& window)
{
    return imageCall(panelsOf(window.myqvImageHandling).panelTint(), &QVImageHandling::addTintToImage2);
}

PreparedEdit readFraming(const cGUIcontrols& window)
{
    const FramingSettings settings = panelsOf(window.myqvImageHandling).panelFraming();
    PreparedEdit edit = imageCall(settings, &QVImageHandling::hAddFrame);
    // A frame around the photo is drawn on a canvas grown by twice its thickness, beside the
    // photo; a canvas larger than one surface part by part, each part a surface of its own.
    if (settings.frameType == 1) {
        const qint64 grow = 2 * qint64(settings.thickness);
        edit.workingPixels = [grow](qint64 width, qint64 height) {
            if (!canvasFits(width + grow, height + grow))
                return width * height;
            return width * height + (width + grow) * (height + grow) + partPixels(width + grow, height + grow);
        };
        edit.resultPixels = [grow](qint64 width, qint64 height) {
            return canvasFits(width + grow, height + grow) ? (width + grow) * (height + grow) : 0;
        };
    }
    return edit;
}

PreparedEdit readRoundings(const cGUIcontrols& window)
{
    const RoundingSettings settings = panelsOf(window.myqvImageHandling).panelRoundings();
    PreparedEdit edit = imageCall(settings, &QVImageHandling::hAddRoundings);
    // Cut on its own pixels the photo is the one full-size picture until it is written; a
    // background adds its canvas.
    if (QVImageHandling::roundsOnOwnPixels(settings))
        edit.fullSizeBuffers = settings.backgroundFlag == 1 ? 3 : 2;
    // The canvas is the photo's with the border around it, the background's enlarged beyond.
    const int pictures = edit.fullSizeBuffers > 0 ? edit.fullSizeBuffers : 4;
    edit.workingPixels = [settings, pictures](qint64 width, qint64 height) {
        const QVImageHandling::RoundedSizes sizes = QVImageHandling::roundedSizes(settings, width, height);
        const qint64 photo = width * height;
        if (!canvasFits(sizes.canvas.width, sizes.canvas.height)
            || !canvasFits(sizes.result.width, sizes.result.height))
            return photo;
        const qint64 canvas = std::max(photo, sizes.canvas.width * sizes.canvas.height);
        // A canvas larger than one surface (a panorama) is drawn part by part beside the photo,
        // never on its own pixels, each part a surface of its own; so is the background's.
        const qint64 part = partPixels(sizes.canvas.width, sizes.canvas.height);
        if (settings.backgroundFlag != 1)
            return photo + (pictures - 1) * canvas + part;
        return photo + (pictures - 2) * canvas + sizes.result.width * sizes.result.height
            + std::max(part, partPixels(sizes.result.width, sizes.result.height));
    };
    edit.resultPixels = [settings](qint64 width, qint64 height) {
        const QVImageHandling::RoundedSizes sizes = QVImageHandling::roundedSizes(settings, width, height);
        if (!canvasFits(sizes.canvas.width, sizes.canvas.height) || !canvasFits(sizes.result.width, sizes.result.height))
            return qint64(0);
        return sizes.result.width * sizes.result.height;
    };
    return edit;
}

PreparedEdit readProfile(const cGUIcontrols& window)
{
    PreparedEdit edit =
        colorCall(panelsOf(window.myQVColorConversions).panelProfile(), &QVColorConversions::convertColorSpace);
    // The pop-up takes typed text: text that is not the selected profile's name names no profile,
    // and the run must not go on with the one selected before.
    const auto* popUp = qobject_cast<const QComboBox*>(
        window.myQVColorConversions ? window.myQVColorConversions->pubInstalledICCProfiles : nullptr);
    if (popUp && (popUp->currentIndex() < 0 || popUp->currentText() != popUp->itemText(popUp->currentIndex())))
        edit.refusal =
            QStringLiteral("No profile is called \"%1\": choose one from the list.").arg(popUp->currentText());
    return edit;
}

PreparedEdit readFaces(const cGUIcontrols&)
{
    return {[](EditEngines& engines, const EditPhoto& photo) {
                return engines.images.hGetListOfFaces(photo.arguments, photo.nameOutput);
            },
            {}};
}

PreparedEdit readRotation(const cGUIcontrols& window)
{
    const RotationSettings settings = panelsOf(window.myqvImageHandling).panelRotation();
    PreparedEdit edit = imageCall(settings, &QVImageHandling::hRotatePicture);
    // A turn by whole quarters moves the decoded photo into one more picture (a half turn moves
    // it in place); a background adds its canvas.
    if (quarterTurn(settings.degrees))
        edit.fullSizeBuffers = settings.background ? 3 : 2;
    // The photo, its turned canvas (up to twice its size, or its own moved for a quarter) and
    // the background's canvas around that, never fewer than the pictures counted for its size.
    edit.workingPixels = [settings, pictures = edit.fullSizeBuffers > 0 ? edit.fullSizeBuffers : 4](qint64 width,
                                                                                                  qint64 height) {
        const ResultLimit::Size turned = turnedCanvasSize(width, height, settings.degrees);
        const qint64 e = 2 * qint64(settings.enlargement);
        const qint64 photo = width * height;
        if (!canvasFits(turned.width, turned.height)
            || (settings.background && !canvasFits(turned.width + e, turned.height + e)))
            return photo;
        const qint64 background = settings.background ? (turned.width + e) * (turned.height + e) : 0;
        return std::max(pictures * photo, photo + turned.width * turned.height + background);
    };
    edit.resultPixels = [settings](qint64 width, qint64 height) {
        const ResultLimit::Size turned = turnedCanvasSize(width, height, settings.degrees);
        const qint64 e = settings.background ? 2 * qint64(settings.enlargement) : 0;
        if (!canvasFits(turned.width + e, turned.height + e))
            return qint64(0);
        return (turned.width + e) * (turned.height + e);
    };
    return edit;
}

PreparedEdit readFilter(const cGUIcontrols& window)
{
    const FilterSettings settings = panelsOf(window.myQVColorConversions).panelFilter();
    PreparedEdit prepared = colorCall(settings, &QVColorConversions::hAddFilter);
    prepared.fullSizeBuffers = QVColorConversions::filterFullSizeBuffers(settings);
    return prepared;
}

// At most the pixels of a photo of width × height resized by the settings: a fixed size, or the
// width, the height or the longer side by the value (never beyond the photo's own), or a
// percentage, the other side in proportion.
qint64 scaledPixels(const ResizeSettings& s, qint64 width, qint64 height)
{
    if (s.fixedSize)
        return qint64(s.width) * s.height;
    const qint64 v = std::max(0, s.value);
    const auto inProportion = [](qint64 side, qint64 to, qint64 from) { return (side * to + from - 1) / from; };
    const qint64 longer = std::max(width, height);
    switch (s.mode) {
    case 0: return std::min(v, width) * inProportion(height, std::min(v, width), width);
    case 1: return std::min(v, height) * inProportion(width, std::min(v, height), height);
    case 2: return inProportion(width, std::min(v, longer), longer) * inProportion(height, std::min(v, longer), longer);
    default: return inProportion(width, v, 100) * inProportion(height, v, 100);
    }
}

// The run's own resize panel: a fixed size or one value, neither of them 0.
PreparedEdit readResize(const cGUIcontrols& window)
{
    ResizeSettings s;
    s.fixedSize = indexOfSelectedItem(window.pubScaleType) != 0;
    s.width = intValue(window.tfScaleFixWidth);
    s.height = intValue(window.tfScaleFixHeight);
    s.keepRatio = state(window.cbScaleAspectRatio);
    s.value = intValue(window.tfScaleMaxVal);
    s.mode = indexOfSelectedItem(window.pubScaleMaxType);
    PreparedEdit edit = imageCall(s, &QVImageHandling::hScalePhotos);
    edit.resultPixels = [s](qint64 width, qint64 height) { return scaledPixels(s, width, height); };
    if (s.fixedSize && (s.width == 0 || s.height == 0))
        edit.refusal = QStringLiteral("Width or height can't be empty or '0'.");
    else if (!s.fixedSize && s.value == 0)
        edit.refusal = QStringLiteral("Value can't be empty or '0'.");
    return edit;
}

// The run's own crop panel. A width or height of 0 crops each photo to its own upright size.
PreparedEdit readCrop(const cGUIcontrols& window)
{
    CropSettings s;
    s.width = intValue(window.tfCropWidth);
    s.height = intValue(window.tfCropHeight);
    s.xOffset = intValue(window.tfXcropOffset);
    s.yOffset = intValue(window.tfYcropOffset);
    s.position = selectedSegment(window.scCropPosition);
    s.cropType = titleOfSelectedItem(window.pubCropType);
    s.cutOff = QVImageHandling::settledCropCutOff(s.cropType, intValue(window.tfCropCutOff), window.tfCropCutOff);
    return {[s](EditEngines& engines, const EditPhoto& photo) {
                CropSettings crop = s;
                if (crop.width == 0 || crop.height == 0) {
                    // The upright size comes from the header: the crop decodes the photo itself.
                    // An unreadable photo is handed on with 0 by 0.
                    const ImageSource source(photo.arguments.sourcePath);
                    crop.width = source.isValid() ? source.uprightWidth() : 0;
                    crop.height = source.isValid() ? source.uprightHeight() : 0;
                }
                return engines.images.hCropPhotos(crop, photo.arguments);
            },
            {}};
}

// The watermark text of the window's panel; a run refuses an empty text and a size the text
// layer cannot draw.
PreparedEdit readTextWatermark(const cGUIcontrols& window)
{
    // Without its panel the text reads as empty.
    QVWatermark* panel = window.myQVWatermark;
    const TextWatermarkSettings settings =
        panel ? panel->panelTextWatermark() : TextWatermarkSettings{};
    PreparedEdit edit{[settings](EditEngines& engines, const EditPhoto& photo) {
                          return engines.watermark.setWatermarkText(settings, photo.arguments);
                      },
                      {}};
    if (settings.text.isEmpty()) {
        korv::platform::Log::line(QStringLiteral("no watermark text"));
        edit.refusal = QStringLiteral("The watermark text can't be empty.");
    } else if (settings.size < TextWatermarkSettings::kSmallestSize
               || settings.size > TextWatermarkSettings::kLargestSize) {
        edit.refusal = QStringLiteral("Font size can't be below 0 or above 10000.");
    }
    if (!settings.fontInstead.isEmpty())
        edit.notice = QStringLiteral("The font \u201c%1\u201d is not installed: the watermark was drawn with %2.")
                          .arg(settings.shownFontName(), settings.fontInstead);
    // The photo is drawn on in place and written; the tiled layer and the pattern of the
    // photo's own pixels come on top.
    edit.fullSizeBuffers = 2 + (settings.tiled ? 1 : 0) + (settings.filledWithPhoto() ? 1 : 0);
    return edit;
}

Image previewTint(EditEngines& engines, const QString& path) { return engines.images.addTintToImage2Preview(path); }
Image previewFrame(EditEngines& engines, const QString& path) { return engines.images.hAddFramePreview(path); }
Image previewRoundings(EditEngines& engines, const QString& path) { return engines.images.hAddRoundingsPreview(path); }
Image previewProfile(EditEngines& engines, const QString& path)
{
    return engines.colors.convertColorSpaceToPreview(path);
}
Image previewRotation(EditEngines& engines, const QString& path)
{
    return engines.images.hRotatePicturesPreview(path);
}
Image previewFilter(EditEngines& engines, const QString& path) { return engines.colors.hAddFilterPreview(path); }
Image previewCropBox(EditEngines& engines, const QString& path) { return engines.images.hCropPhotosPreview(path); }
// The panel is read now, on the window's thread; the photo is read and drawn by an engine object
// of the drawing's own, so no control is touched beside the window.
template <class Engine, class Settings>
std::function<Image()> drawingOf(Settings settings, const QString& path,
                                 Image (Engine::*draw)(const Settings&, const QString&))
{
    return [settings = std::move(settings), path, draw] { return (Engine().*draw)(settings, path); };
}

std::function<Image()> tintDrawing(EditEngines& engines, const QString& path)
{
    return drawingOf(engines.images.panelTint(), path, &QVImageHandling::tintPreview);
}
std::function<Image()> frameDrawing(EditEngines& engines, const QString& path)
{
    return drawingOf(engines.images.panelFraming(), path, &QVImageHandling::framePreview);
}
std::function<Image()> roundingsDrawing(EditEngines& engines, const QString& path)
{
    return drawingOf(engines.images.panelRoundings(), path, &QVImageHandling::roundingsPreview);
}
std::function<Image()> profileDrawing(EditEngines& engines, const QString& path)
{
    return drawingOf(engines.colors.panelProfile(), path, &QVColorConversions::profilePreview);
}
std::function<Image()> rotationDrawing(EditEngines& engines, const QString& path)
{
    return drawingOf(engines.images.panelRotation(), path, &QVImageHandling::rotationPreview);
}
std::function<Image()> filterDrawing(EditEngines& engines, const QString& path)
{
    return drawingOf(engines.colors.panelFilter(), path, &QVColorConversions::filterPreview);
}
// The cut-off is settled here: an out-of-range one is set back in its field, as the preview
// always did.
std::function<Image()> cropBoxDrawing(EditEngines& engines, const QString& path)
{
    CropSettings settings = engines.images.panelCrop();
    settings.cutOff = QVImageHandling::settledCropCutOff(settings.cropType, settings.cutOff,
                                                         engines.images.tfCropCutOff);
    return drawingOf(std::move(settings), path, &QVImageHandling::cropBoxPreview);
}

Image previewTextWatermark(EditEngines& engines, const QString& path)
{
    return engines.watermark.setWatermarkTextPreview(path);
}
// A text filled from a photo's metadata may cost seconds to draw on a large photo: the panel is
// read now, the text drawn by an object of the drawing's own.
std::function<Image()> textWatermarkDrawing(EditEngines& engines, const QString& path)
{
    return [settings = engines.watermark.panelTextWatermark(), path] {
        return QVWatermark().textWatermarkLayer(settings, path);
    };
}

// The Image tab of the window's panel, its watermark file decoded once for every photo; a run
// refuses an empty path and a file that is no usable picture, naming it with the reason.
PreparedEdit readImageWatermark(const cGUIcontrols& window)
{
    const QString noWatermark = QStringLiteral("Please choose a watermark image.");
    if (!window.myQVWatermark)
        return {{}, noWatermark};
    const ImageWatermarkSettings settings = window.myQVWatermark->panelImageWatermark(ImageWatermarkRun::Batch);
    PreparedEdit edit{[settings](EditEngines& engines, const EditPhoto& photo) {
                          return engines.watermark.setWatermarkImage(settings, photo.arguments);
                      },
                      {}};
    if (settings.path.isEmpty())
        edit.refusal = noWatermark;
    else if (settings.watermarkProblem)
        edit.refusal = QStringLiteral("The watermark image %1 can't be used: %2.")
                           .arg(settings.path, services::BatchRun::describe(*settings.watermarkProblem));
    edit.fullSizeBuffers = imageWatermarkFullSizeBuffers(settings);
    return edit;
}

Image previewImageWatermark(EditEngines& engines, const QString& path)
{
    return engines.watermark.setWatermarkImagePreview(path);
}
// The photo and the watermark file are decoded with the drawing, off the window's thread: the
// panel is read now, the file read and the watermark drawn by an object of the drawing's own.
std::function<Image()> imageWatermarkDrawing(EditEngines& engines, const QString& path)
{
    return [settings = engines.watermark.panelImageWatermarkValues(ImageWatermarkRun::Preview), path]() mutable {
        QVWatermark::readImageWatermarkFile(settings);
        return QVWatermark().imageWatermarkLayer(settings, path);
    };
}

void placeProfileList(cGUIcontrols& window) { window.hLoadICCProfileList(); }
// No filter sub-panel until a filter is chosen.
void emptyFilterPanel(cGUIcontrols& window) { window.empty(window.vwFiltersMainView); }
// The maximum-size sub-panel for the first resize type; another type keeps its sub-panel.
void placeResizePanel(cGUIcontrols& window)
{
    if (indexOfSelectedItem(window.pubScaleType) == 0)
        window.place(window.qvVCUiResizeMainView, window.qvVCUiScaleMaxView);
}
// Width and height, whatever the crop type pop-up shows.
void placeCropPanel(cGUIcontrols& window) { window.place(window.qvVCUiCropTypeView, window.qvVCUiCropWxHView); }

constexpr int kNoTagAbove = std::numeric_limits<int>::max();
// The item the text and the image watermark share.
constexpr int kWatermarkMenuIndex = 0;

// In the order of the edit pop-up's items.
const EditFunction kFunctions[] = {
    {.key = "textWM", .menuIndex = kWatermarkMenuIndex, .typeTab = "Text", .panel = &cGUIcontrols::vwWatermark,
     .fieldTags = {200, 299}, .overlay = Overlay::TextWatermark, .preview = previewTextWatermark,
     .previewDrawing = textWatermarkDrawing,
     .readPanel = readTextWatermark, .fullSizeBuffers = 4},
    {.key = "imageWM", .menuIndex = kWatermarkMenuIndex, .panel = &cGUIcontrols::vwWatermark, .fieldTags = {300, 399},
     .previewBase = Base::Cleared, .overlay = Overlay::ImageWatermark, .preview = previewImageWatermark, .previewDrawing = imageWatermarkDrawing,
     .readPanel = readImageWatermark,
     .fullSizeBuffers = kImageWatermarkMostFullSizeBuffers},
    {.key = "addTint", .menuIndex = 1, .panel = &cGUIcontrols::vwAddTint, .fieldTags = {400, kNoTagAbove},
     .previewBase = Base::Cleared, .overlay = Overlay::Tint, .preview = previewTint, .previewDrawing = tintDrawing, .readPanel = readTint},
    {.key = "framing", .menuIndex = 2, .panel = &cGUIcontrols::vwFraming, .fieldTags = {151, 199},
     .previewBase = Base::Cleared, .overlay = Overlay::Frame, .preview = previewFrame, .previewDrawing = frameDrawing, .readPanel = readFraming,
     .fullSizeBuffers = 2},
    {.key = "roundings", .menuIndex = 3, .panel = &cGUIcontrols::vwRoundings, .fieldTags = {101, 150},
     .previewBase = Base::Cleared, .overlay = Overlay::Roundings, .preview = previewRoundings, .previewDrawing = roundingsDrawing,
     .readPanel = readRoundings, .fullSizeBuffers = 4},
    {.key = "profileConversion", .menuIndex = 4, .panel = &cGUIcontrols::vwProfileConversion,
     .placeSubPanels = placeProfileList, .previewBase = Base::Cleared, .overlay = Overlay::Profile, .preview = previewProfile, .previewDrawing = profileDrawing,
     .readPanel = readProfile},
    // The face panel holds nothing to read.
    {.key = "faces", .menuIndex = 5, .panel = &cGUIcontrols::vwCopyFaces,
     .outputs = Outputs::OnePerFace, .readPanel = readFaces, .fullSizeBuffers = 2},
    {.key = "rotatePhotos", .menuIndex = 6, .panel = &cGUIcontrols::vwRotatePhotos, .fieldTags = {81, 100},
     .previewBase = Base::Cleared, .overlay = Overlay::Rotation, .preview = previewRotation, .previewDrawing = rotationDrawing,
     .readPanel = readRotation, .fullSizeBuffers = 4},
    {.key = "filters", .menuIndex = 7, .panel = &cGUIcontrols::vwFilterPhotos, .placeSubPanels = emptyFilterPanel,
     .fieldTags = {51, 70}, .previewBase = Base::Cleared, .overlay = Overlay::Filter, .preview = previewFilter, .previewDrawing = filterDrawing,
     .readPanel = readFilter, .fullSizeBuffers = 5},
    {.key = "resizePhotos", .menuIndex = 8, .panel = &cGUIcontrols::vwResizePhotos,
     .placeSubPanels = placeResizePanel, .readPanel = readResize, .fullSizeBuffers = 2},
    {.key = "cropPhotos", .menuIndex = 9, .panel = &cGUIcontrols::vwCropPhotos, .placeSubPanels = placeCropPanel,
     .fieldTags = {71, 80}, .overlay = Overlay::CropBox, .preview = previewCropBox, .previewDrawing = cropBoxDrawing, .readPanel = readCrop,
     .fullSizeBuffers = 2},
};

}  // namespace

qint64 editWorkingBytes(const PreparedEdit& edit, int fullSizeBuffers, const QString& path)
{
    const ImageSource source(path);
    if (!source.isValid())
        return 0;
    const qint64 width = source.uprightWidth();
    const qint64 height = source.uprightHeight();
    const qint64 pictures = edit.workingPixels ? edit.workingPixels(width, height) : width * height * fullSizeBuffers;
    return 4 * (pictures + (edit.resultPixels ? edit.resultPixels(width, height) : width * height));
}

std::span<const EditFunction> editFunctions() { return kFunctions; }

const EditFunction* editFunctionForKey(const QString& key)
{
    for (const EditFunction& function : kFunctions)
        if (key == QLatin1String(function.key))
            return &function;
    return nullptr;
}

const EditFunction* editFunctionAt(int menuIndex, const QString& typeTabLabel)
{
    const EditFunction* otherwise = nullptr;
    for (const EditFunction& function : kFunctions) {
        if (function.menuIndex != menuIndex)
            continue;
        if (!function.typeTab)
            otherwise = &function;
        else if (typeTabLabel == QLatin1String(function.typeTab))
            return &function;
    }
    return otherwise;
}

const EditFunction& watermarkFunctionFor(const QString& typeTabLabel)
{
    return *editFunctionAt(kWatermarkMenuIndex, typeTabLabel);
}

}  // namespace korv
