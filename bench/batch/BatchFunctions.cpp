/*
 * Describes each benchmarked batch function twice: as the settings a person would make in the main
 * window, and as a shell command for a comparable external tool. Each entry of kFunctions holds a
 * key, a description, a lambda that sets the controls of a MainNib, a short label for the peer
 * command, and a lambda that builds that command from a PeerSetting; corners-edge has no peer.
 * Helpers pick pop-up items so their actions fire, choose the output type at compression level 8,
 * and make logo and layer files once in the temporary folder. batchFunctions and batchFunction
 * expose the table.
 */
#include "bench/batch/BatchFunctions.h"

#include "app/MainNib.h"
#include "gallery/cResponsiveDesign.h"
#include "platform/ui/SegmentedControl.h"
#include "bench/support/BenchSupport.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SegmentedControl.h"

#include "platform/ui/RadioMatrix.h"
#include "platform/ui/SegmentedControl.h"
#include "watermark/QVWatermark.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace korv::bench {
namespace {

using platform::selectItemAtIndex;
using platform::selectItemWithTitle;
using platform::setState;
using platform::setStringValue;

// The profile file handed to vips icc_transform; the window side picks the profile by its listed
// name instead.
const QString kAdobeRgbFile = QStringLiteral("/usr/share/color/icc/colord/AdobeRGB1998.icc");
// One crop size serves both the window settings and the vips offsets, so both sides cut the same
// rectangle.
constexpr int kCropWidth = 1200;
constexpr int kCropHeight = 800;

// Picks an item of a pop-up as a person does: the pop-up sends its action.
void pick(QWidget* control, int index)
{
    // Any control that is not a combo box is ignored.
    auto* popUp = qobject_cast<QComboBox*>(control);
    if (!popUp)
        return;
    popUp->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt sends only on user interaction.
    // Emitting it here runs the handlers that a real pick would run.
    Q_EMIT popUp->activated(index);
}

void pickContaining(QWidget* control, const QString& text)
{
    const QStringList titles = platform::itemTitles(control);
    // The first title containing the text wins; with no match nothing is picked and the pop-up
    // keeps its selection.
    const auto found = std::find_if(titles.cbegin(), titles.cend(), [&](const QString& t) { return t.contains(text); });
    if (found != titles.cend())
        pick(control, int(found - titles.cbegin()));
}

void output(cGUIcontrols& gui, const QString& type)
{
    // Titles must match exactly, for example "jpeg" or "png"; "8" is the compression level item.
    selectItemWithTitle(gui.pubFileType, type);
    selectItemWithTitle(gui.pubJPEGCompressionLevel, QStringLiteral("8"));
}

// An edit function written as JPEG at quality 80, without the preview.
void edit(MainNib& nib, int index)
{
    setState(nib.guiControls.cbShowPreview, 0);
    pick(nib.guiControls.pubEditPhoto, index);
    output(nib.guiControls, QStringLiteral("jpeg"));
}

// Turned 10 degrees on a red background, written as JPEG at quality 80.
void turnTenDegrees(MainNib& nib)
{
    // Same index as the rotation row; the 10 degree angle and the red background set it apart.
    edit(nib, 6);
    setStringValue(nib.imageHandling.tfRotationAngle, QStringLiteral("10"));
    // Both the check box and the colour well are set; red matches the peer's background "255 0 0".
    setState(nib.imageHandling.cbRotationBackgroundColor, 1);
    platform::setColor(nib.imageHandling.cwRotationBackgroundColor, Qt::red);
}

// Saves a picture as PNG at path under a name of its own, then renames it: runs started together
// never read half a file. Answers path.
QString savedOnce(const QImage& picture, const QString& path)
{
    // The part name carries this process's id, so runs started together write to different part
    // files, for example logo.png.4312.
    const QString part = path + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    if (picture.save(part, "PNG"))
        QFile::rename(part, path);
    // Clears the part file when the save or the rename failed; after a successful rename nothing
    // is left to remove.
    QFile::remove(part);
    // The path is answered whether or not this call wrote it.
    return path;
}

// The 600 × 300 logo of the image watermark rows, made once in the temporary folder: a
// translucent disc and a bar on transparency, as logos come.
QString benchLogo()
{
    const QString path = QDir::temp().filePath(QStringLiteral("korvalume-bench-logo-600x300.png"));
    // An existing file is reused, so the logo is drawn only once while it stays in the temporary
    // folder.
    if (QFile::exists(path))
        return path;
    // Premultiplied ARGB filled transparent keeps everything outside the two shapes fully
    // transparent.
    QImage logo(600, 300, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 220));
    // A disc of diameter 260 at (20, 20), then a bar 280 × 80 with 20 px rounded corners at (300,
    // 110), both inside 600 × 300.
    painter.drawEllipse(QRectF(20, 20, 260, 260));
    painter.setBrush(QColor(30, 90, 200, 200));
    painter.drawRoundedRect(QRectF(300, 110, 280, 80), 20, 20);
    painter.end();
    return savedOnce(logo, path);
}

// The peer's layer for a photo of width × height: the logo at half opacity at the bottom right,
// 20 px in, on transparency; made once, as a batch tool is given a prepared layer.
QString benchLayer(int width, int height)
{
    // The photo size is part of the name, so each size gets its own layer; 6000 × 4000 gives
    // korvalume-bench-layer-6000x4000.png.
    const QString path =
        QDir::temp().filePath(QStringLiteral("korvalume-bench-layer-%1x%2.png").arg(width).arg(height));
    if (QFile::exists(path))
        return path;
    const QImage logo(benchLogo());
    QImage layer(width, height, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    // Half opacity matches the window's transparency of 50.
    painter.setOpacity(0.5);
    // For 6000 × 4000 the logo's top-left lands at (6000 − 600 − 20, 4000 − 300 − 20) = (5380,
    // 3680), 20 px from the right and bottom edges.
    painter.drawImage(width - logo.width() - 20, height - logo.height() - 20, logo);
    painter.end();
    return savedOnce(layer, path);
}

// The image watermark of the logo at the bottom right, 20 px in, opacity 50, at its own size;
// with the effects, a shadow, a circular fade and the dot screen.
void chooseImageWatermark(MainNib& nib, bool effects)
{
    edit(nib, 0);
    QVWatermark& watermark = nib.watermark;
    // Tab 1 is chosen here, against tab 0 in the text watermark row.
    platform::selectTabAtIndex(watermark.tbvWatermarkType, 1);
    setStringValue(watermark.tfWaterMarkImageFilePath, benchLogo());
    // Segment 8 is the bottom-right position, the same segment the text watermark row uses.
    platform::selectSegment(watermark.scImageWaterMarkPos, 8);
    setStringValue(watermark.tfImageXOffset, QStringLiteral("20"));
    setStringValue(watermark.tfImageYOffset, QStringLiteral("20"));
    setStringValue(watermark.tfImageTransparancy, QStringLiteral("50"));
    setStringValue(watermark.tfImageScalePC, QStringLiteral("100"));
    platform::selectCellAtRow(watermark.mxImageScaleProperty, 0);
    selectItemAtIndex(watermark.pubRenderMethod, 0);
    // Without effects the setup ends here, which is what the imagewm and imagewm-tiled rows use.
    if (!effects)
        return;
    setState(watermark.cbImageShadowCheck, 1);
    setStringValue(watermark.tfImageShadowXOffset, QStringLiteral("5"));
    setStringValue(watermark.tfImageShadowYOffset, QStringLiteral("-5"));
    setStringValue(watermark.tfImageShadowRadius, QStringLiteral("6"));
    setState(watermark.cbImageFadeOut, 1);
    setState(watermark.cbCircularFadeOut, 1);
    selectItemAtIndex(watermark.pubWatermarkFilterType, 3);
}

// vips writes JPEG at quality 80 with this suffix on the output name.
const QString kVipsJpeg = QStringLiteral("\"$o.jpg[Q=80]\"");

// When the driver is given no function, the rows run in this order; the description of each row is
// printed beside its peer label.
const std::vector<BatchFunction> kFunctions{
    {"tint", "Tint overlay (#2F6FD6, multiply, 50 %, whole photo)",
     [](MainNib& nib) {
         edit(nib, 1);
         setState(nib.guiControls.cbAddTintOrigSize, 1);
     },
     "gm mogrify -fill '#2F6FD6' -colorize 50",
     [](const PeerSetting& s) {
         // gm mogrify takes every file at once through "$@" and writes into the output directory
         // rather than over the originals.
         return QStringLiteral(
                    "/usr/bin/gm mogrify -output-directory %1 -fill '#2F6FD6' -colorize 50 -quality 80 \"$@\"")
             .arg(shellQuoted(s.output));
     }},
    {"frame", "Framing (inside, 40 px white, inset 20)",
     [](MainNib& nib) {
         edit(nib, 2);
         selectItemAtIndex(nib.imageHandling.pubFramingType, 0);
         setStringValue(nib.imageHandling.tfFramingThickness, QStringLiteral("40"));
         setStringValue(nib.imageHandling.tfFramingInset, QStringLiteral("20"));
     },
     "gm mogrify -stroke white -strokewidth 40 -draw rectangle",
     [](const PeerSetting& s) {
         // For 6000 × 4000 the rectangle runs from 40,40 to 5959,3959, stroked 40 px wide in
         // white.
         return QStringLiteral("/usr/bin/gm mogrify -output-directory %1 -fill none -stroke white -strokewidth 40 "
                               "-draw 'rectangle 40,40 %2,%3' -quality 80 \"$@\"")
             .arg(shellQuoted(s.output))
             .arg(s.width - 41)
             .arg(s.height - 41);
     }},
    {"frame-around", "Framing (around the picture, 40 px white)",
     [](MainNib& nib) {
         edit(nib, 2);
         selectItemAtIndex(nib.imageHandling.pubFramingType, 1);
         setStringValue(nib.imageHandling.tfFramingThickness, QStringLiteral("40"));
     },
     "vips embed 40 px of white around",
     [](const PeerSetting& s) {
         // The canvas grows by 80 each way with the photo placed 40 in, so 6000 × 4000 becomes
         // 6080 × 4080 with white margins.
         return eachFile(s.output, QStringLiteral("/usr/bin/vips embed \"$f\" %1 40 40 %2 %3 --extend background "
                                                  "--background \"255 255 255\"")
                                       .arg(kVipsJpeg)
                                       .arg(s.width + 80)
                                       .arg(s.height + 80));
     }},
    {"corners", "Rounded corners (diameter 60, 10 px border)",
     [](MainNib& nib) {
         edit(nib, 3);
         selectItemAtIndex(nib.imageHandling.pubRCType, 0);
         setStringValue(nib.imageHandling.tfRCDiameter, QStringLiteral("60"));
     },
     "convert -compose Multiply -composite with a rounded mask",
     [](const PeerSetting& s) {
         return eachFile(s.output, QStringLiteral("/usr/bin/convert \"$f\" %1 -compose Multiply -composite "
                                                  "-quality 80 \"$o.jpg\"")
                                       .arg(shellQuoted(s.mask)));
     }},
    {"corners-edge", "Rounded corners (diameter 60, a 10 px red border over the edge)",
     [](MainNib& nib) {
         edit(nib, 3);
         selectItemAtIndex(nib.imageHandling.pubRCType, 0);
         setStringValue(nib.imageHandling.tfRCDiameter, QStringLiteral("60"));
         setState(nib.imageHandling.cbRCBorderColor, 1);
         setStringValue(nib.imageHandling.tfRCBorderWidth, QStringLiteral("10"));
         platform::setColor(nib.imageHandling.cwRCBorderColor, Qt::red);
         selectItemAtIndex(nib.imageHandling.pubRCBorderPos, 0);
     },
     nullptr, nullptr},
    {"profile", "Colour profile conversion (Adobe RGB (1998), perceptual)",
     [](MainNib& nib) {
         edit(nib, 4);
         // The profile pop-up only has to contain the name in one of its titles.
         pickContaining(nib.colorConversions.pubInstalledICCProfiles, QStringLiteral("Adobe RGB (1998)"));
         selectItemWithTitle(nib.colorConversions.pubCPCRenderIntent, QStringLiteral("perceptual"));
     },
     "vips icc_transform AdobeRGB1998.icc",
     [](const PeerSetting& s) {
         return eachFile(s.output, QStringLiteral("/usr/bin/vips icc_transform \"$f\" %1 %2 --intent perceptual")
                                       .arg(kVipsJpeg, shellQuoted(kAdobeRgbFile)));
     }},
    {"faces", "Face crops", [](MainNib& nib) { edit(nib, 5); },
     "facedetect, then vips crop for each face",
     [](const PeerSetting& s) {
         // Each line from facedetect gives x y w h, cropped into f1_, f2_ and so on, prefixed to
         // the output's base name in its folder. A failed crop ends the loop for that file with a
         // non-zero status.
         return eachFile(s.output, QStringLiteral("/usr/bin/facedetect \"$f\" | { n=0; while read x y w h; do "
                                                  "n=$((n+1)); /usr/bin/vips crop \"$f\" "
                                                  "\"${o%/*}/f${n}_${o##*/}.jpg[Q=80]\" $x $y $w $h || exit 1; "
                                                  "done; }"));
     }},
    {"rotation", "Rotation (90 degrees)",
     [](MainNib& nib) {
         edit(nib, 6);
         setStringValue(nib.imageHandling.tfRotationAngle, QStringLiteral("90"));
     },
     "vips rot d90",
     [](const PeerSetting& s) {
         return eachFile(s.output, QStringLiteral("/usr/bin/vips rot \"$f\" %1 d90").arg(kVipsJpeg));
     }},
    {"rotation10", "Rotation (10 degrees, red background)", [](MainNib& nib) { turnTenDegrees(nib); },
     "vips rotate 10 --background 255,0,0",
     [](const PeerSetting& s) {
         return eachFile(s.output, QStringLiteral("/usr/bin/vips rotate \"$f\" %1 10 --background \"255 0 0\"")
                                       .arg(kVipsJpeg));
     }},
    {"rotation10-png", "Rotation (10 degrees, red background), PNG",
     [](MainNib& nib) {
         turnTenDegrees(nib);
         // output runs a second time, with png replacing the jpeg that edit chose; the rotation
         // settings stay.
         output(nib.guiControls, QStringLiteral("png"));
     },
     "vips rotate 10 --background 255,0,0 to .png",
     [](const PeerSetting& s) {
         return eachFile(s.output,
                         QStringLiteral("/usr/bin/vips rotate \"$f\" \"$o.png\" 10 --background \"255 0 0\""));
     }},
    {"sepia", "Filter: sepia (intensity 1)",
     [](MainNib& nib) {
         edit(nib, 7);
         // Matched by containment, since the filter's title only has to include "Sepia".
         pickContaining(nib.guiControls.pubColorConvFilter, QStringLiteral("Sepia"));
     },
     "vips recomb with the sepia matrix",
     [](const PeerSetting& s) {
         // The sepia matrix file is whatever the PeerSetting provides.
         return eachFile(
             s.output, QStringLiteral("/usr/bin/vips recomb \"$f\" %1 %2").arg(kVipsJpeg, shellQuoted(s.sepiaMatrix)));
     }},
    {"resize", "Resize to 1600 px wide",
     [](MainNib& nib) {
         edit(nib, 8);
         cGUIcontrols& gui = nib.guiControls;
         // Index 0 of both scale pop-ups with 1600 in the maximum field stands for the row's "1600
         // px wide".
         selectItemAtIndex(gui.pubScaleType, 0);
         selectItemAtIndex(gui.pubScaleMaxType, 0);
         gui.tfScaleMaxVal->setText(QStringLiteral("1600"));
     },
     "vipsthumbnail -s 1600x",
     [](const PeerSetting& s) {
         // In vipsthumbnail's -o pattern %s is the input's base name, so each photo keeps its name
         // and is written as JPEG at quality 80.
         return QStringLiteral("/usr/bin/vipsthumbnail -s 1600x -o %1 \"$@\"")
             .arg(shellQuoted(s.output + QStringLiteral("/%s.jpg[Q=80]")));
     }},
    {"crop", "Crop (1200 x 800, centre)",
     [](MainNib& nib) {
         edit(nib, 9);
         cGUIcontrols& gui = nib.guiControls;
         selectItemWithTitle(gui.pubCropType, QStringLiteral("W x H"));
         gui.tfCropWidth->setText(QString::number(kCropWidth));
         gui.tfCropHeight->setText(QString::number(kCropHeight));
         // Segment 4 is the row's centre. On the peer side, a 6000 × 4000 photo gets the offsets x
         // = (6000 − 1200) / 2 = 2400 and y = (4000 − 800) / 2 = 1600.
         platform::selectSegment(gui.scCropPosition, 4);
     },
     "vips crop",
     [](const PeerSetting& s) {
         return eachFile(s.output, QStringLiteral("/usr/bin/vips crop \"$f\" %1 %2 %3 %4 %5")
                                       .arg(kVipsJpeg)
                                       .arg((s.width - kCropWidth) / 2)
                                       .arg((s.height - kCropHeight) / 2)
                                       .arg(kCropWidth)
                                       .arg(kCropHeight));
     }},
    {"textwm", "Text watermark (\"Korvalume 2024\", 96 pt, white, bottom right, 20 px in)",
     [](MainNib& nib) {
         // Starts from the same edit index as the image watermark, then switches to tab 0.
         edit(nib, 0);
         QVWatermark& watermark = nib.watermark;
         platform::selectTabAtIndex(watermark.tbvWatermarkType, 0);
         watermark.tvWaterMarkText->setPlainText(QStringLiteral("Korvalume 2024"));
         // The window fills the font list when the program starts; the run's window has not.
         if (!platform::itemTitles(watermark.cbFontList).contains(QStringLiteral("DejaVu Sans")))
             platform::addItemWithTitle(watermark.cbFontList, QStringLiteral("DejaVu Sans"));
         selectItemWithTitle(watermark.cbFontList, QStringLiteral("DejaVu Sans"));
         setStringValue(watermark.tfFontSize, QStringLiteral("96"));
         platform::setColor(watermark.cwFontColor, Qt::white);
         selectItemAtIndex(watermark.pubWatermarkTextEffect, 0);
         platform::selectSegment(watermark.scWaterMarkPos, 8);
         // The window's X offset is -20, while convert's south-east gravity uses +20+20.
         setStringValue(watermark.tfXOffset, QStringLiteral("-20"));
         setStringValue(watermark.tfYOffset, QStringLiteral("20"));
     },
     "convert -annotate (DejaVu-Sans 96, white, southeast +20+20)",
     [](const PeerSetting& s) {
         return eachFile(s.output, QStringLiteral("/usr/bin/convert \"$f\" -font DejaVu-Sans -pointsize 96 -fill white "
                                                  "-gravity southeast -annotate +20+20 'Korvalume 2024' -quality 80 "
                                                  "\"$o.jpg\""));
     }},
    {"imagewm", "Image watermark (600 x 300 PNG logo, bottom right, 20 px in, opacity 50)",
     [](MainNib& nib) { chooseImageWatermark(nib, false); },
     "vips composite2 PHOTO LAYER over, the logo at half opacity on a layer made once",
     [](const PeerSetting& s) {
         // benchLayer makes the layer once per photo size, so the peer does one composite per
         // photo.
         return eachFile(s.output, QStringLiteral("/usr/bin/vips composite2 \"$f\" %1 %2 over")
                                       .arg(shellQuoted(benchLayer(s.width, s.height)), kVipsJpeg));
     }},
    {"imagewm-tiled", "Image watermark tiled (600 x 300 PNG logo, turned 30 degrees, opacity 50)",
     [](MainNib& nib) {
         chooseImageWatermark(nib, false);
         QVWatermark& watermark = nib.watermark;
         setState(watermark.cbPatternCheck, 1);
         // The tiled row resets both offsets to 0 after chooseImageWatermark set them to 20.
         setStringValue(watermark.tfImageWMAngle, QStringLiteral("30"));
         setStringValue(watermark.tfImageXOffset, QStringLiteral("0"));
         setStringValue(watermark.tfImageYOffset, QStringLiteral("0"));
     },
     "convert tile:logo -rotate 30 | composite -dissolve 50",
     [](const PeerSetting& s) {
         // The logo tiled over a square that covers the photo at any turn, turned and cut to it.
         const int side = 2 * int(std::hypot(s.width / 2.0, s.height / 2.0)) + 2;
         // The square's side is twice the half-diagonal plus 2. For 6000 × 4000, hypot(3000, 2000)
         // ≈ 3605.55 gives 3605 and a side of 7212. After the turn, -extent cuts it back to 6000 ×
         // 4000 around the centre.
         return eachFile(s.output,
                         QStringLiteral("/usr/bin/convert -size %1x%1 tile:%2 -background none -rotate 30 -gravity "
                                        "center -extent %3x%4 miff:- | /usr/bin/composite -dissolve 50 - \"$f\" "
                                        "-quality 80 \"$o.jpg\"")
                             .arg(side)
                             .arg(shellQuoted(benchLogo()))
                             .arg(s.width)
                             .arg(s.height));
     }},
    {"imagewm-effects",
     "Image watermark effects (the logo bottom right, opacity 50, shadow (5, -5) blur 6, circular fade, dot screen)",
     [](MainNib& nib) { chooseImageWatermark(nib, true); },
     "composite -dissolve 50 -gravity southeast -geometry +20+20",
     [](const PeerSetting& s) {
         return eachFile(s.output, QStringLiteral("/usr/bin/composite -dissolve 50 -gravity southeast -geometry +20+20 "
                                                  "%1 \"$f\" -quality 80 \"$o.jpg\"")
                                       .arg(shellQuoted(benchLogo())));
     }},
    {"png", "Conversion to PNG",
     [](MainNib& nib) {
         cGUIcontrols& gui = nib.guiControls;
         setState(gui.cbShowPreview, 0);
         // PNG conversion goes through the file-management button and pop-up index 3 rather than
         // pubEditPhoto, so edit is not used here.
         gui.btnFileManagement->click();
         pick(gui.pubFileManagementSelect, 3);
         output(gui, QStringLiteral("png"));
     },
     "vips copy to .png",
     [](const PeerSetting& s) { return eachFile(s.output, QStringLiteral("/usr/bin/vips copy \"$f\" \"$o.png\"")); }},
    {"gallery", "Web gallery (thumbnails 450 x 300 cropped at the centre, lightbox 1600, JPEG 8, captions from EXIF)",
     [](MainNib& nib) {
         cGUIcontrols& gui = nib.guiControls;
         setState(gui.cbShowPreview, 0);
         gui.btnExportHtml->click();
         cResponsiveDesign& gallery = nib.responsiveDesign;
         selectItemAtIndex(gallery.pubPhotoRatio, 0);
         selectItemAtIndex(gallery.pubThumbAction, 0);
         setStringValue(gallery.tfSmallCropWidth, QStringLiteral("450"));
         setStringValue(gallery.tfSmallCropHeight, QStringLiteral("300"));
         platform::selectSegment(gallery.scImageCropThumbPos, 4);
         setStringValue(gallery.tfBigCropWidth, QStringLiteral("1600"));
         setStringValue(gallery.tfBigCropHeight, QStringLiteral("0"));
         // The thumbnail and the large image formats both get jpeg.
         for (QComboBox* type : {gallery.pbImageFormat, gallery.pbBIGImageFormat})
             selectItemWithTitle(type, QStringLiteral("jpeg"));
         // Both compression pop-ups get level 8.
         for (QComboBox* level : {gallery.pbJPGCompression, gallery.pbBIGJPGCompression})
             selectItemWithTitle(level, QStringLiteral("8"));
         // Captions as the designs show them: every photo's metadata is read during the run.
         setState(gallery.cbPgShowMetaData, 1);
         setStringValue(gallery.tfPgMetaDataToShow, QStringLiteral("EXIF User Comment;EXIF Creation Date"));
     },
     "vipsthumbnail -s 450x300 -m centre, then -s 1600",
     [](const PeerSetting& s) {
         // Two passes over every file, _s names for the 450x300 centre-cropped thumbnails and _b
         // for the 1600 ones; && runs the second pass only if the first succeeded.
         return QStringLiteral("/usr/bin/vipsthumbnail -s 450x300 -m centre -o %1 \"$@\" && "
                               "/usr/bin/vipsthumbnail -s 1600 -o %2 \"$@\"")
             .arg(shellQuoted(s.output + QStringLiteral("/%s_s.jpg[Q=80]")),
                  shellQuoted(s.output + QStringLiteral("/%s_b.jpg[Q=80]")));
     }},
};

}  // namespace

const std::vector<BatchFunction>& batchFunctions()
{
    // kFunctions is const, so pointers taken into it, as batchFunction returns, stay valid for the
    // program's life.
    return kFunctions;
}

const BatchFunction* batchFunction(const QString& key)
{
    // Keys must match exactly; an unknown key answers nullptr.
    const auto found = std::find_if(kFunctions.cbegin(), kFunctions.cend(),
                                    [&](const BatchFunction& f) { return key == QLatin1String(f.key); });
    return found == kFunctions.cend() ? nullptr : &*found;
}

}  // namespace korv::bench
