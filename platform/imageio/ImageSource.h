#pragma once

#include "platform/graphics/Image.h"
#include "platform/imageio/ImageProperties.h"

#include <QRect>
#include <QSizeF>
#include <QString>

#include <memory>

namespace korv::platform {

struct ImageFormat;

// An image file opened for reading: its type, its first image's properties, and its pixels,
// decoded as stored or upright, at full or reduced size. Opening reads the header only.
// Files that are not images, are damaged or exceed the pixel limit are invalid and decode
// to a null Image; nothing here throws.
class ImageSource {
public:
    enum class Orientation { AsStored, Upright };

    explicit ImageSource(const QString& path);
    ~ImageSource();
    ImageSource(const ImageSource&) = delete;
    ImageSource& operator=(const ImageSource&) = delete;

    // Why a source is invalid, for messages to people. SystemRefused: the system would not open
    // or read the file (no handles or no memory left, an I/O error), refusal() says why.
    enum class Problem { None, NotAnImage, Damaged, TooLarge, SystemRefused };

    bool isValid() const;
    QString errorString() const;
    Problem problem() const;
    // The system's error number of a SystemRefused source, else 0.
    int refusal() const;
    QString path() const;

    // Identifier of the file's type from its content ("public.jpeg"), empty when unknown.
    QString typeIdentifier() const;
    // The file's format by its content (ImageFormats); null for an invalid source.
    const ImageFormat* format() const;
    // Number of images (pages or frames) in the file.
    int imageCount() const;
    // Size of image 0 as stored, before the orientation is applied.
    int storedWidth() const;
    int storedHeight() const;
    // Size as a person sees it (orientations 5 to 8 swap the sides).
    int uprightWidth() const;
    int uprightHeight() const;
    int orientation() const;

    // Properties of image 0 (empty for an invalid source).
    const ImageProperties& properties() const;

    // Decodes image 0. shrink > 1 asks for a picture reduced by that factor (1, 2, 4 or 8)
    // where the format can decode so (ImageFormat::shrinkOnLoad: JPEG); other formats decode at
    // full size.
    Image createImage(Orientation orientation = Orientation::AsStored, int shrink = 1) const;
    // The part of the upright picture inside the rectangle (upright pixels; clipped to the
    // picture), the same pixels, profile and size as cutting it from createImage(Upright), point
    // size equal to the pixel size. Only that part is held in memory, but the whole file is
    // decoded, so a damaged file fails as createImage() does. Null when nothing of the rectangle
    // lies on the picture.
    Image createRegion(const QRect& uprightArea) const;
    // Image 0 at full size moved by an EXIF-numbered transform of the stored picture (2 mirrors
    // left to right, 6 turns a quarter clockwise, ...; 1 or a number out of range leaves it as
    // stored; compose it with orientation() for a move of the upright picture): the same as
    // applyOrientation(createImage(), move), moved strip by strip as it is decoded so that only
    // the moved picture is held.
    Image createMovedImage(int move) const;
    // The EXIF-numbered transform that shows the stored picture upright: orientation(), or 1
    // when that is out of range.
    int uprightMove() const;

    // The largest decode shrink for which the upright picture is still at least
    // minWidth × minHeight (1 where the format has no reduced decode). For a decode that is
    // only looked at, not shown; see shrinkFactorForResample().
    int shrinkFactorFor(int minWidth, int minHeight) const;
    // The decode shrink for a picture that is then resampled to width × height (upright): the
    // largest that leaves at least twice that size on each side, as libvips' thumbnail leaves.
    // A reduced decode is libjpeg's scaled transform, which aliases; bench_resize_quality shows
    // every decode that leaves less than twice the target (down to the target's own size) coming
    // out well below vipsthumbnail's PSNR and SSIM, and twice holding them. 1 where the format has
    // no reduced decode or a side is not positive.
    int shrinkFactorForResample(int width, int height) const;
    // The upright picture's size divided by shrink, unrounded: what a decode at that shrink
    // stands for. The decode itself drops a last partial pixel, so a resample that should line up
    // with the photo scales by this, not by the decoded size (see resample()). The full size
    // where the format decodes only at full size.
    QSizeF reducedExtent(int shrink) const;

    // Pictures with more pixels than this are refused (default 250 million).
    static qint64 pixelLimit();
    static void setPixelLimit(qint64 pixels);

private:
    // The picture, or only the stored pixels in `storedArea` when that is not null, moved by the
    // EXIF-numbered transform `move` (1 to 8) as it is decoded.
    Image decoded(int move, int shrink, const QRect& storedArea) const;


    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace korv::platform
