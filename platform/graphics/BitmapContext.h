#pragma once

#include "platform/graphics/BlendMode.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Gradient.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"

#include <memory>
#include <vector>

namespace korv::platform {

// A drawing surface of a pixel size in bottom-left bitmap coordinates: origin at the bottom
// left, y upwards, one unit a pixel until a transform changes that. It starts transparent (black
// without alpha), with these defaults: alpha 1, normal blending, antialiasing on, black
// fill and stroke, line width 1, butt caps, miter joins, miter limit 10, no dashes, no shadow.
// A context that could not be made is null, and then every call does nothing.
class BitmapContext {
public:
    // PremultipliedLast keeps an alpha channel; NoneSkipFirst has none: everything drawn lands
    // on an opaque surface and the image made from it is opaque.
    enum class AlphaInfo { PremultipliedLast, NoneSkipFirst };
    // Interpolation quality by number: 0 default, 1 none, 2 low, 3 high, 4 medium. None takes the
    // nearest pixel and low interpolates bilinearly; the others also average the covered pixels
    // when an image is shrunk.
    enum class InterpolationQuality { Default = 0, None = 1, Low = 2, High = 3, Medium = 4 };
    enum class LineCap { Butt = 0, Round = 1, Square = 2 };
    enum class LineJoin { Miter = 0, Round = 1, Bevel = 2 };
    // What of a mask image gives the coverage: its alpha, or its grey value (white keeps, black
    // removes; transparent pixels count as black).
    enum class MaskKind { Alpha, Luminance };

    BitmapContext(int width, int height, AlphaInfo alphaInfo = AlphaInfo::PremultipliedLast);
    // A context with an alpha channel that draws on the picture's own pixels, starting from the
    // picture instead of transparent: the same as drawing the picture first on a fresh context,
    // without a second full-size picture. The pixels are copied first when someone else holds them.
    explicit BitmapContext(Image picture);
    ~BitmapContext();
    BitmapContext(BitmapContext&&) noexcept;
    BitmapContext& operator=(BitmapContext&&) noexcept;
    BitmapContext(const BitmapContext&) = delete;
    BitmapContext& operator=(const BitmapContext&) = delete;

    // The widest and tallest a context, or an image drawn on one, can be: Cairo's image surfaces
    // stop at 32,767 pixels a side. A context asked to be larger is null; a larger image is left
    // out. Tests lower it to make a surface fail.
    static int largestSide();
    static void setLargestSide(int pixels);
    // How often, on the calling thread, a context was refused for being larger than that, or
    // handed out a picture that misses something it left out (leftSomethingOut()). It only grows:
    // an operation compares it before and after to learn whether everything it made is whole.
    static quint64 incompleteDrawings();

    bool isNull() const;
    // Whether something drawn since the context was made was left out because a surface the
    // drawing needed (its layer, its shadow, a transparency layer, an image drawn wider or
    // taller than a surface can be) could not be made.
    bool leftSomethingOut() const;
    int width() const;
    int height() const;
    bool hasAlpha() const;
    // The areas of user space from which drawing can still reach the bitmap: the clip's bounds
    // and, with a shadow in force, the bounds of what casts its shadow into the clip (blur
    // included), each with a pixel or two to spare. A caller with many separate shapes (a long
    // text's glyphs) draws only those that meet one and gets the same pixels. Empty for a null
    // context, an empty clip or a transform that cannot be inverted.
    std::vector<Rect> reachableAreas() const;
    // A copy of the pixels drawn so far (transparency layers not yet ended are not included).
    Image makeImage() const;
    // The same picture as makeImage() without copying it: the context hands over its pixels and
    // becomes null. With a transparency layer open it makes a copy and stays as it is.
    Image takeImage();

    // Graphics state: the transform, the clip and every setting below.
    void saveGState();
    void restoreGState();

    void translate(double dx, double dy);
    // Counter-clockwise by the angle in radians.
    void rotate(double radians);
    void scale(double sx, double sy);
    // Applies the transform to user space before the current one.
    void concat(const AffineTransform& transform);
    // User space to the bitmap's coordinates (origin bottom left, y upwards).
    AffineTransform ctm() const;

    // Multiplies everything drawn, shadows included; limited to 0 to 1.
    void setAlpha(double alpha);
    // Applies to everything drawn from now on. The compositing modes (clear, copy, source in and
    // the like) change only the pixels the drawing covers (bounded compositing).
    void setBlendMode(BlendMode mode);
    void setShouldAntialias(bool antialias);
    void setInterpolationQuality(InterpolationQuality quality);
    // A shadow under everything drawn from now on: the alpha of the drawing, blurred by a
    // Gaussian whose standard deviation is half the blur radius, in the colour, moved by the
    // offset. Offset and blur are in pixels of the bitmap (x to the right, y upwards) and do not
    // follow the transform. A clear colour switches the shadow off.
    void setShadow(double dx, double dy, double blur, const Color& color);
    // The default shadow colour: black at one third alpha.
    void setShadow(double dx, double dy, double blur);
    void clearShadow();

    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    // A width of 0 or less strokes nothing.
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    // Dash lengths in user space, starting `phase` into the pattern; an empty list, a negative
    // length or lengths that add up to 0 give a solid line.
    void setLineDash(double phase, const std::vector<double>& lengths);

    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);
    // Makes the rectangle transparent (black without alpha), whatever the blend mode, alpha and
    // shadow; the clip applies.
    void clearRect(const Rect& rect);
    void fillPath(const Path& path, FillRule rule = FillRule::Winding);
    void strokePath(const Path& path);
    // The image scaled into the rectangle, its first row at the top. An image wider or taller
    // than a surface can be is drawn tile by tile of the clip, each tile reading only the part of
    // the image it shows; it is left out when a tile would need more of it than a surface holds,
    // and under a shadow.
    void drawImage(const Image& image, const Rect& rect);
    // The image scaled to the rectangle and repeated from there over the whole clip.
    void drawTiledImage(const Image& image, const Rect& rect);
    // Fills the clip with the gradient along the line from start to end. Without extension
    // nothing is painted before the start or after the end; with it the end colours carry on.
    void drawLinearGradient(const Gradient& gradient, Point start, Point end, bool extend = false);
    // Fills the clip with the gradient between two circles, later circles over earlier ones.
    void drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius, Point endCenter,
                            double endRadius, bool extend = false);

    // Each clip narrows the current one until the graphics state is restored.
    void clipToRect(const Rect& rect);
    void clipToPath(const Path& path, FillRule rule = FillRule::Winding);
    // Clips to the area the path's stroke would cover with the current line settings.
    void clipToStrokedPath(const Path& path);
    // Clips to the mask image scaled into the rectangle; nothing outside the rectangle remains.
    void clipToMask(const Rect& rect, const Image& mask, MaskKind kind);

    // Drawing until the matching end goes into a transparent layer, which is then composited
    // as one picture with the alpha, blend mode and shadow in force at the begin (inside the
    // layer they start at 1, normal and none). The end restores the graphics state of the begin.
    void beginTransparencyLayer();
    void endTransparencyLayer();

    struct Private;

private:
    std::unique_ptr<Private> d;
};

}  // namespace korv::platform
