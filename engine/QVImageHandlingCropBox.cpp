/*
 * Draws a dashed red outline of the crop box on a blank canvas the size of a photo, as a crop
 * preview. The box comes from cropRectangle. Its y is then recomputed for a drawing surface that
 * counts from the bottom, and both offsets are stored again in the member fields. panelCrop
 * gathers the settings from the panel controls, and the preview entry points read the photo's
 * upright size and pass it on.
 */
#include "engine/QVImageHandling.h"

#include "engine/PanelReads.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Path.h"
#include "platform/imageio/ImageSource.h"
#include "platform/ui/Controls.h"

#include <QWidget>

using namespace korv::platform;

namespace {

// Thicker lines on larger pictures, so the box stays visible when the preview is scaled down.
float cropBoxLineWidth(int w, int h)
{
    // A square picture counts as portrait. Example: 4500 x 3000 is landscape with side 4500, so
    // the line is 10, while 3000 x 4500 gives 5.
    const bool landscape = w > h;
    const int side = landscape ? w : h;
    if (side > 6000)
        return landscape ? 20 : 9;
    if (side > 5000)
        return landscape ? 15 : 8;
    if (side > 4000)
        return landscape ? 10 : 5;
    if (side > 3000)
        return landscape ? 7 : 4;
    if (side > 2000)
        return landscape ? 5 : 3;
    if (side > 1000)
        return 3;
    return 2;
}

}  // namespace

QVImageHandling::Image QVImageHandling::drawCropBox(int w, int h, int cropWidth, int cropHeight, int cutOff,
                                                    int xOffset, int yOffset, int position, const QString& cropType)
{
    cropBoxLine = cropBoxLineWidth(w, h);
    CropBox box;
    cropRectangle(w, h, cropWidth, cropHeight, cutOff, xOffset, yOffset, position, cropType, box);
    // The overlay counts y from the bottom.
    const int row = (position < 0 || position > 8) ? 1 : position / 3;
    const int x = box.x;
    const int y = row == 0 ? h - box.height - yOffset : row == 1 ? (h - box.height) / 2 - yOffset : -yOffset;
    myXWOffset = x;
    myYHOffset = y;

    BitmapContext context(w, h);
    if (context.isNull())
        return {};
    Path path;
    path.moveTo(x, y);
    path.lineTo(x, y + box.height);
    path.moveTo(x, y);
    path.lineTo(x + box.width, y);
    path.moveTo(x + box.width, y);
    path.lineTo(x + box.width, y + box.height);
    path.moveTo(x, y + box.height);
    path.lineTo(x + box.width, y + box.height);
    context.setLineWidth(cropBoxLine);
    context.setLineCap(BitmapContext::LineCap::Square);
    context.setLineJoin(BitmapContext::LineJoin::Miter);
    // Lines wider than 10 get dashes of 40 units on and 40 off, and thinner lines get 15 and 15.
    const double dash = cropBoxLine > 10 ? 40 : 15;
    context.setLineDash(0, {dash, dash});
    context.setStrokeColor(Color{1, 0, 0, 1});
    context.strokePath(path);
    return context.makeImage();
}

korv::CropSettings QVImageHandling::panelCrop() const
{
    korv::CropSettings s;
    s.width = intValue(tfCropWidth);
    s.height = intValue(tfCropHeight);
    s.cutOff = intValue(tfCropCutOff);
    s.xOffset = intValue(tfXcropOffset);
    s.yOffset = intValue(tfYcropOffset);
    s.position = korv::panelSegment(scCropPosition);
    s.cropType = titleOfSelectedItem(pubCropType);
    return s;
}

QVImageHandling::Image QVImageHandling::hCropPhotosPreview(const QString& photoPath)
{
    // Settling may reset the cut-off field on the panel to "0" before the preview is drawn.
    korv::CropSettings s = panelCrop();
    s.cutOff = settledCropCutOff(s.cropType, s.cutOff, tfCropCutOff);
    return cropBoxPreview(s, photoPath);
}

QVImageHandling::Image QVImageHandling::cropBoxPreview(const korv::CropSettings& settings, const QString& photoPath)
{
    const ImageSource source(photoPath);
    const int w = source.uprightWidth();
    const int h = source.uprightHeight();
    if (w <= 0 || h <= 0)
        return {};
    korv::CropSettings s = settings;
    // If either the width or the height is zero, the box becomes the whole photo. hShowCropBox
    // makes no such substitution.
    if (s.width == 0 || s.height == 0) {
        s.width = w;
        s.height = h;
    }
    return drawCropBox(w, h, s.width, s.height, s.cutOff, s.xOffset, s.yOffset, s.position, s.cropType);
}

QVImageHandling::Image QVImageHandling::hShowCropBox(const QString& photoPath, int cropWidth, int cropHeight,
                                                     int cutOff, int xOffset, int yOffset, int position,
                                                     const QString& cropType)
{
    const ImageSource source(photoPath);
    const int w = source.uprightWidth();
    const int h = source.uprightHeight();
    if (w <= 0 || h <= 0)
        return {};
    return drawCropBox(w, h, cropWidth, cropHeight, cutOff, xOffset, yOffset, position, cropType);
}
