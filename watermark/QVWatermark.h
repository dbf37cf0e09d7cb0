#pragma once

#include "platform/graphics/Image.h"
#include "watermark/TextWatermarkSettings.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

namespace korv::platform {
class ArrayController;
class BitmapContext;
class ColorWell;
class FloatSlider;
class ImageProperties;
class ImageSource;
class OutletBinder;
class ProgressIndicator;
class RadioMatrix;
class SegmentedControl;
}  // namespace korv::platform

struct BatchCallArguments;
class OverlayParts;
struct ImageWatermarkCanvas;
struct ImageWatermarkSettings;
struct TextOverlayPlacement;
enum class ImageWatermarkRun;

// Why the text renderer drew nothing.
enum class TextWatermarkRefusal {
    None,
    NoText,         // the watermark text is empty
    Unreadable,     // the photo cannot be read as a picture
    PartTooLarge,   // the overlay's part on the photo needs a drawing surface larger than one can be
    SurfaceTooLarge,  // the photo is wider or taller than a drawing surface can be
    TextTooLong,    // the filled text is longer than the bound on text, or than text can be laid out
};

// The text renderer's answer: the canvas with the text drawn, or why there is none.
struct TextWatermarkDrawing {
    korv::platform::Image canvas;
    TextWatermarkRefusal refusal = TextWatermarkRefusal::None;
};

// The watermark option panel: its controls are the only store of the text and image watermark
// settings, read when a watermark is drawn, so that a run always draws what the panel shows.
// Each of the panel's actions keeps the controls that depend on its control enabled or not and
// posts one preview notification (AppDelegate::WMPreviewNotification), which redraws the live
// preview before the post returns. The actions follow a person's input only: setting a control
// from code (a preset) posts nothing and leaves the dependent controls alone.
//
// Run values (the photo's pixel size and resolution, the overlay and pattern images, the
// filters, the output type of the photo in hand) are no fields of this object: they belong to
// the run that draws one photo, the window's run for the preview and each photo's own in a
// batch, so that two photos never share them. The panel reads none of them, so none is here.
class QVWatermark : public QObject {
    Q_OBJECT

public:
    explicit QVWatermark(QObject* parent = nullptr);

    // The panel's controls come from the watermark form alone (the filter panel has fields of
    // the same names), the progress bar from the main window's content. Each control's user
    // signal is connected to its action; a control the forms lack is skipped.
    void bindOutlets(korv::platform::OutletBinder& panel, korv::platform::OutletBinder& mainContent);

    // ---- Progress on the main window's bar: 0 to 1000, the window turning around each step ----

    // Range 0 to 1000, shown, at 0.
    void hInitialisePB();
    // The event loop turns for 0.01 s, the bar moves on by the step (unchecked, within its
    // range), the event loop turns for 0.01 s again.
    void hProgressPB(double step);
    // Hidden and back at 0.
    void hStopPB();

    // ---- Panel actions: each serves one control and posts exactly one name ----------------------

    // Screen fields by the filter type: 0 to 2 none of the five, 3 and 4 width, sharpness and
    // angle, 5 width, sharpness and the two centres; any other index (none) changes nothing.
    void hChooseWatermarkFilterType(QObject* sender);
    // Fade-out on: the angle iff the circular fade is off, strength, circular and invert on;
    // fade-out off: all four off.
    void hCheckFadeOutBox(QObject* sender);
    // Circular fade on: angle off and invert on; off: the other way round.
    void hCicularFadeOut(QObject* sender);
    // The image shadow's offsets, radius and colour follow the shadow box.
    void hImageShadowCheckBox(QObject* sender);
    // The text shadow's offsets, radius and colour follow the shadow box (not the text colour).
    void hTextShadowCheckBox(QObject* sender);
    // The outline width follows the outline box.
    void hTextOutlineCheckBox(QObject* sender);
    // The watermark text is shown aligned as it will be drawn: 0 left, 1 centred, else right.
    void hTextAlignment(QObject* sender);
    // The emboss colour is shown and enabled for effect 6 only.
    void hAddTextWatermarkEffect(QObject* sender);
    // Posts first, so the preview draws the size and tiling as they were; then rows 0 to 2
    // enable the size field, any other row sets it to "100", disables it and turns tiling off.
    void hImageWatermarkSizeEntred(QObject* sender);
    void hTextShadowColorEntred(QObject* sender);
    void hTextColorEntred(QObject* sender);
    void hTextItalicCheckBox(QObject* sender);
    void hTextBoldCheckBox(QObject* sender);
    void hTextOutlineThicknessComboBox(QObject* sender);
    void hUnderlineComboBox(QObject* sender);
    void hTextWatermarkPositionSelector(QObject* sender);
    void hTextFontFamilyComboBox(QObject* sender);
    void hAddTextWatermarkEffectIntensity(QObject* sender);
    void hImgPatternCheckBox(QObject* sender);
    void hTxtPatternCheckBox(QObject* sender);
    void hImageWatermarkPositionSelector(QObject* sender);
    void hOpacityRenderMethodSelector(QObject* sender);
    void hSliderFadeOutImageSelector(QObject* sender);
    void hImageShadowColorEntred(QObject* sender);
    void hEmbossColorEntred(QObject* sender);
    void hScreenSizeEntred(QObject* sender);
    void hScreenSharpnessEntred(QObject* sender);

    // ---- Placeholders of the watermark text --------------------------------------------------

    // The 18 tags, by the index of the Text tab's placeholder pop-up: "<[IMGCD]>", "<[IMGEUC]>",
    // "<[IMGW]>", "<[IMGH]>", "<[IMGDPI]>", "<[IMGFN]>", "<[IMGCM]>", "<[IMGCP]>", "<[IMGD]>",
    // "<[IPTCCREA]>", "<[IPTCFUNC]>", "<[IPTCCAP]>", "<[IPTCCOPY]>", "<[IPTCHEAD]>",
    // "<[IPTCKEYW]>", "<[IPTCNAME]>", "<[IPTCSOUR]>", "<[IPTCTERM]>".
    static const QStringList& photoPropertyTag();
    // Appends the chosen placeholder's tag in white at the end of the watermark text, wherever
    // the insertion point is (nothing with no placeholder chosen), and posts
    // "cbTextWatermarkMetaDataEntred" in every case.
    void hInsertPhotoProperty(QObject* sender);
    // The text with the tags it holds replaced by the photo's values:
    // EXIF and IPTC entries as stored (the first creator and job title, the keywords joined
    // with "; "), gone when the entry is missing, the tag left as typed when the entry is there
    // but empty; top-level properties as their description (4000, 72, 299.5; gone when
    // missing); "<[IMGFN]>" by fileName. Only tags of the text as given are looked up, each
    // occurrence replaced once: a value goes in as it stands, tags inside it included.
    QString hExpandPhotoPropertyTags(const QString& text, const korv::platform::ImageProperties& properties,
                                     const QString& fileName) const;
    // The same, given up (nothing) as soon as the expanded text would pass limit characters.
    std::optional<QString> expandedPhotoPropertyTags(const QString& text,
                                                     const korv::platform::ImageProperties& properties,
                                                     const QString& fileName, qsizetype limit) const;

    // ---- Text placement -----------------------------------------------------------------------

    // Draws the finished text overlay onto the canvas with the placement's opacity: at its
    // corner (TextPlacement.h; nothing for a position outside 0 to 8), or, tiled, as a layer
    // filled from its bottom-left corner with tiles of the overlay's size plus the offsets
    // (the overlay centred in each), drawn shifted by half its overhang. An overlay or tile of
    // no width or height draws nothing. Embossed effects cast the text shadow here. Only the
    // part of the overlay or layer that meets the canvas (or casts its shadow onto it) is drawn,
    // however large the whole would be.
    // False when a drawing surface that part needs cannot be made.
    bool hPlaceTextOverlay(korv::platform::BitmapContext& canvas, const OverlayParts& overlay,
                           const TextOverlayPlacement& placement) const;

    // ---- The text watermark -----------------------------------------------------------------

    // The Text tab's values, read on the GUI thread before a run or a preview. The font is the
    // name the font field shows, typed or chosen from its list; with the field empty the run
    // and the preview select the default family (cToolBox::defaultFontIndex) first. Logs once
    // when the font is not installed (the text is then drawn with the default font).
    TextWatermarkSettings panelTextWatermark();
    // The text of the settings drawn on the upright photo: its tags filled from the photo's
    // properties and fileName, styled, turned, embossed by the effect and placed. The batch
    // draws on the photo itself (one decode), the preview on a clear canvas of the photo's
    // size and moves the main bar. Only the part of the text that falls on the photo is drawn,
    // so a text far wider or taller than the photo costs no more than the photo. A refusal draws
    // nothing; a photo wider or taller than a drawing surface can be (SurfaceTooLarge, before
    // anything is decoded), a filled text over the bound on text (TextTooLong, before any
    // layout), one wider or taller than text can be laid out, and a part that needs a drawing
    // surface larger than one can be (PartTooLarge) are refused with a log line.
    TextWatermarkDrawing hRenderTextWatermark(const TextWatermarkSettings& settings,
                                              const korv::platform::ImageSource& source, const QString& fileName,
                                              bool preview);
    // One photo of a batch: the text drawn on it and written through the watermark's writer at
    // the output base the driver reserved, in the photo's output type, with its properties
    // upright; "<[IMGFN]>" is that output's name with the photo's extension. Answers the
    // writer's result, "Failed" for a photo that cannot be read or an empty text (logged
    // "no watermark text"), BatchRun::answerFor(SurfaceTooLarge) for a photo wider or taller than
    // a drawing surface can be, BatchRun::answerFor(PartTooLarge) for a part of the text on the
    // photo that no drawing surface can hold, BatchRun::answerFor(TextTooLong) for a filled text
    // over the bound on text.
    // Reads no control: any object runs it.
    QString setWatermarkText(const TextWatermarkSettings& settings, const BatchCallArguments& photo);
    // The live preview of the panel's text on the photo: the text layer alone, transparent
    // around the text, of the photo's upright size; null for an empty text (the layer lies over
    // the photo, so the photo again would show a photo with transparency twice), for a photo that
    // cannot be read, a text over the bound on text or a part of it no drawing
    // surface can hold (logged with the reason). Moves the main bar.
    korv::platform::Image setWatermarkTextPreview(const QString& photoPath);
    // The same picture of settings read before (panelTextWatermark), without the bar: the live
    // preview draws it off the window's thread. Reads no control: any object runs it on any
    // thread.
    korv::platform::Image textWatermarkLayer(const TextWatermarkSettings& settings, const QString& photoPath) const;
    // The engine's watermark writer with the output type of the photo in hand (myFileType).
    QString hSaveToNewImageFileMPR(const QString& outputBasePath, const QString& myFileType,
                                   const QString& fileExtension, const korv::platform::Image* image,
                                   const korv::platform::ImageProperties& sourceProperties,
                                   const QString& jpegQualityString, const QString& outputTypeTitle);

    // ---- The watermark and pattern image library (services/ImageLibrary.h) ---------------------

    // Copy the png and jpeg files a person picks into the Patterns or Watermarks library; a
    // file of the same name there is replaced. Nothing is posted.
    void hImportPatternImages(QObject* sender);
    void hImportWatermarkImages(QObject* sender);
    // The watermark image, of a kind the program reads (ImageFormats::readExtensions): the panel
    // starts where pubImageLookUp says (0 its own start, 1 the watermark library, else the
    // pattern library); the chosen file's path goes into
    // tfWaterMarkImageFilePath in white, its picture into iwWaterMarkImage, and
    // "btnChooseWatermarkImageEntred" is posted once. A cancelled panel changes nothing.
    void hChooseWatermarkImage(QObject* sender);

    // ---- The image watermark ----------------------------------------------------------------

    // The Image tab read for a run, on the GUI thread: every value the renderer needs, and the
    // watermark file decoded once (upright) when its path is set. A file that is missing, not an
    // image, damaged or over the pixel limit leaves the picture null with the reason.
    ImageWatermarkSettings panelImageWatermark(ImageWatermarkRun run);
    // The same values without the watermark file, which readImageWatermarkFile() then decodes
    // anywhere: the live preview reads the panel on the window's thread and the file off it.
    ImageWatermarkSettings panelImageWatermarkValues(ImageWatermarkRun run);
    // Decodes the watermark file of settings read by panelImageWatermarkValues(), as
    // panelImageWatermark() does. Reads no control: any thread runs it.
    static void readImageWatermarkFile(ImageWatermarkSettings& settings);
    // The photo with the watermark on a canvas of its upright size: placed once (the watermark
    // faded, filtered, scaled, turned, then drawn at its position) or tiled (filtered, scaled,
    // repeated over a layer, turned, faded, then drawn centred); the shadow falls from the photo
    // and the watermark. Reads no control, so any object runs it on any thread.
    ImageWatermarkCanvas hRenderImageWatermark(const QString& photoPath, const ImageWatermarkSettings& settings) const;
    // The canvas as a bitmap of exactly its pixel size, one point per pixel; null for no canvas.
    korv::platform::Image hFlattenWatermarkCanvas(const korv::platform::Image& canvas) const;
    // One photo of a batch: the watermark composited on it and written through the engine's
    // watermark writer at the output base the driver reserved, in the photo's output type, with
    // its properties upright. Answers the writer's result, "Failed" for a photo that cannot be
    // read or a watermark that cannot be used, BatchRun::answerFor(LayerTooLarge) for a picture
    // on the way over the pixel limit, BatchRun::answerFor(PartTooLarge) for a watermark wider or
    // taller than a drawing surface can be, BatchRun::answerFor(SurfaceTooLarge) for a photo
    // wider or taller than that. Reads no control: any object runs it.
    QString setWatermarkImage(const ImageWatermarkSettings& settings, const BatchCallArguments& photo);
    // The live preview: the panel read (the watermark file decoded for this call) and the
    // composed photo; the photo as read when no usable watermark is set; null for a photo that
    // cannot be read, a picture over the pixel limit or one no drawing surface can hold (logged).
    // Moves the main bar.
    korv::platform::Image setWatermarkImagePreview(const QString& photoPath);
    // The same picture of settings read before (panelImageWatermark), without the bar: the live
    // preview draws it off the window's thread. Reads no control: any object runs it on any
    // thread.
    korv::platform::Image imageWatermarkLayer(const ImageWatermarkSettings& settings,
                                              const QString& photoPath) const;

    // The drawing surface of the photo in hand; not owned, never released here.
    korv::platform::BitmapContext* context() const { return m_context; }
    void setContext(korv::platform::BitmapContext* value) { m_context = value; }

    // ---- Text tab -------------------------------------------------------------------------------
    QPlainTextEdit* tvWaterMarkText = nullptr;
    // The placeholder pop-up and its insert button of the Text tab (the output-name group of the
    // form has a pop-up and a button of the same names, cGUIcontrols').
    QComboBox* pubPhotoProperties = nullptr;
    QAbstractButton* btnInsertPhotoProperty = nullptr;
    QComboBox* cbFontList = nullptr;
    QLineEdit* tfFontSize = nullptr;
    QCheckBox* cbFontBold = nullptr;
    QCheckBox* cbFontItalic = nullptr;
    QComboBox* pubTxtUnderline = nullptr;
    QLineEdit* tfKerning = nullptr;
    QLineEdit* tfLeading = nullptr;
    korv::platform::SegmentedControl* scTxtAlign = nullptr;
    korv::platform::ColorWell* cwFontColor = nullptr;
    QLineEdit* tfFontTransparancy = nullptr;
    QComboBox* pubWatermarkTextEffect = nullptr;
    QComboBox* pubWatermarkTextEffectIntensity = nullptr;
    korv::platform::ColorWell* cwEmbossColor = nullptr;
    QCheckBox* cbOutlineCheck = nullptr;
    QComboBox* pubOutlineThickness = nullptr;
    QCheckBox* cbShadowCheck = nullptr;
    QLineEdit* tfTextShadowXOffset = nullptr;
    QLineEdit* tfTextShadowYOffset = nullptr;
    QLineEdit* tfTextShadowRadius = nullptr;
    korv::platform::ColorWell* cwShadowColor = nullptr;
    korv::platform::SegmentedControl* scWaterMarkPos = nullptr;
    QLineEdit* tfXOffset = nullptr;
    QLineEdit* tfYOffset = nullptr;
    QLineEdit* tfWMAngle = nullptr;
    QCheckBox* cbTextPatternCheck = nullptr;
    korv::platform::ArrayController* cActionsTWMArrayController = nullptr;

    // ---- Image tab ------------------------------------------------------------------------------
    QLineEdit* tfWaterMarkImageFilePath = nullptr;
    QLabel* iwWaterMarkImage = nullptr;
    QComboBox* pubImageLookUp = nullptr;
    QAbstractButton* btnChooseWatermarkImage = nullptr;
    QAbstractButton* btnImportWatermarks = nullptr;
    QAbstractButton* btnImportPatterns = nullptr;
    QLineEdit* tfImageTransparancy = nullptr;
    QComboBox* pubRenderMethod = nullptr;
    QLineEdit* tfImageScalePC = nullptr;
    korv::platform::RadioMatrix* mxImageScaleProperty = nullptr;
    QLineEdit* tfImageWMAngle = nullptr;
    korv::platform::SegmentedControl* scImageWaterMarkPos = nullptr;
    QLineEdit* tfImageXOffset = nullptr;
    QLineEdit* tfImageYOffset = nullptr;
    QCheckBox* cbPatternCheck = nullptr;
    QCheckBox* cbImageShadowCheck = nullptr;
    QLineEdit* tfImageShadowXOffset = nullptr;
    QLineEdit* tfImageShadowYOffset = nullptr;
    QLineEdit* tfImageShadowRadius = nullptr;
    korv::platform::ColorWell* cwImageShadowColor = nullptr;
    QCheckBox* cbImageFadeOut = nullptr;
    QLineEdit* tfImageFadeOutAngle = nullptr;
    korv::platform::FloatSlider* sliderFadeOutValue = nullptr;
    QCheckBox* cbCircularFadeOut = nullptr;
    QCheckBox* cbCircularInvertFadeOut = nullptr;
    QComboBox* pubWatermarkFilterType = nullptr;
    QLineEdit* tfWatermarkFilterSize = nullptr;
    QComboBox* pubWatermarkFilterSharpness = nullptr;
    QLineEdit* tfLineScreenAngle = nullptr;
    QLineEdit* tfCenterCircularWidth = nullptr;
    QLineEdit* tfCenterCircularHeight = nullptr;
    korv::platform::ArrayController* cActionsIWMArrayController = nullptr;

    // ---- Whole panel ----------------------------------------------------------------------------
    QTabWidget* tbvWatermarkType = nullptr;
    // The main window's bar: one bar for the whole program.
    korv::platform::ProgressIndicator* myProgressBar = nullptr;
    // Declared for the forms' sake; no operation reads them.
    QCheckBox* cbImageFromLib = nullptr;
    QCheckBox* cbWMSimulationMode = nullptr;
    QLineEdit* tfOriginalPictureStrRef = nullptr;
    // No form has these views; they stay null.
    QWidget* myMainView = nullptr;
    QWidget* my2ndView = nullptr;

private:
    // hRenderTextWatermark with the preview's steps of progress given to step.
    TextWatermarkDrawing renderTextWatermark(const TextWatermarkSettings& settings,
                                             const korv::platform::ImageSource& source, const QString& fileName,
                                             bool preview, const std::function<void(double)>& step) const;
    // The live preview's picture of the settings on the photo, its steps of progress given to step.
    korv::platform::Image previewLayer(const TextWatermarkSettings& settings, const QString& photoPath,
                                       const std::function<void(double)>& step) const;
    void bindTextTab(korv::platform::OutletBinder& panel);
    void bindImageTab(korv::platform::OutletBinder& panel);
    void connectActions();
    // The placeholder, library and chooser buttons.
    void connectButtons();
    // A person's edits of the watermark text (the view has the focus; a preset's text does not).
    void followTyping();
    // Dark fields with white text, so that white placeholders and paths show.
    void showOnDarkBase();

    korv::platform::BitmapContext* m_context = nullptr;
    // Typing into the watermark text redraws the live preview ("cbTextEntred") at most once
    // each 300 ms while the keys come, and once after the last.
    QTimer m_typingRedraw;
    // A person has typed into the font field since it was last left or chosen from.
    bool m_fontTyped = false;
};
