#pragma once

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXStrokeStyle.h"

#include <cstdint>
#include <memory>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace zelkcore {

class CXImage;
class CXPixelBuffer;

// The drawing surface that draws at once, with cairo: either into a cairo context that the
// platform layer made current (a window's image, a PDF page), or into a bitmap of its own.
//
// The user space at the identity transform is the base space of the target: for a bitmap, pixels
// with the origin at the bottom-left corner and y up; for a platform context, whatever its matrix
// was when this context was made, so the platform layer sets up a y-up space before it draws a
// page or a window through the core.
class CX2DContextNative : public CX2DContext {
public:
    enum ContextType : int {
        // The context on top of the stack of current platform contexts.
        kCurrentUIContext = 0,
        // A bitmap owned by this context: premultiplied 32-bit ARGB in native byte order, so blue,
        // green, red, alpha in memory on a little-endian machine; top row first.
        kBitmapContext = 1,
    };

    // `size` is rounded up to whole pixels; a bitmap needs both sides from 1 to 32767, else the
    // context is invalid.
    CX2DContextNative(const CXSize& size, const CXSize& resolution, ContextType type);
    CX2DContextNative(const CX2DContextNative&) = delete;
    CX2DContextNative& operator=(const CX2DContextNative&) = delete;
    ~CX2DContextNative() override;

    // Hooks for start-up and shutdown of the environment; nothing to set up with cairo.
    static bool initialise() { return true; }
    static void shutdown() {}

    // The stack of current platform contexts, per thread. The platform layer pushes the cairo
    // context of a window or page around drawing through the core; contexts are not referenced.
    static cairo_t* getCurrentUIContext();
    static void pushCurrentUIContext(cairo_t* context);
    static void popCurrentUIContext();

    ContextType getContextType() const { return m_type; }

    bool isValid() const override;
    CXSize getDPI() const override { return m_resolution; }
    CXSize getSize() const override { return m_size; }

    void saveGraphicsStateAndClip(const CXRect* rect = nullptr, const CXFastBezierPath* path = nullptr) override;
    // An unmatched restore is ignored (and logged): cairo would stop drawing altogether.
    void restoreGraphicsState() override;
    CXAffineTransformStruct getTransform() const override;
    // A transform that cannot be inverted draws nothing until an invertible one is set or the
    // state is restored.
    void setTransform(const CXAffineTransformStruct& transform) override;
    void concatTransform(const CXAffineTransformStruct& transform) override;
    void setShouldAntialias(bool antialias) override;

    using CX2DContext::drawText;
    void drawLinePt(const CXPoint& from, const CXPoint& to, const CXColor& colour, float width,
                    const CXStrokeStyle* style = nullptr) override;
    void drawLineSegmentsPt(const CXPoint* points, unsigned count, const CXColor& colour, float width,
                            const CXStrokeStyle* style = nullptr) override;
    void drawRectPt(const CXRect& rect, const CXColor& colour, float width, const CXStrokeStyle* style = nullptr) override;
    void drawAndFillRectPt(const CXRect& rect, const CXColor& strokeColour, const CXColor& fillColour, float width,
                           const CXStrokeStyle* style = nullptr) override;
    void fillRect(const CXRect& rect, const CXColor& colour) override;
    void drawShapePt(const CXFastBezierPath& path, const CXColor& colour, float width,
                     const CXStrokeStyle* style = nullptr) override;
    void drawAndFillShapePt(const CXFastBezierPath& path, const CXColor& strokeColour, const CXColor& fillColour,
                            float width, const CXStrokeStyle* style = nullptr) override;
    void fillShape(const CXFastBezierPath& path, const CXColor& colour) override;
    void fillShapeWithImage(const CXFastBezierPath& path, const CXImage& image, float alpha) override;
    // At most kMaxHatchLinesPerFill lines are drawn: a denser family keeps every n-th line. The
    // work is bounded by the pixels the fill covers: lines closer than a pixel become a tone,
    // dashes shorter than a pixel a solid or dotted line.
    void fillShapeWithPattern(const CXFastBezierPath* path, const CXRect& clipRect,
                              const CXAffineTransformStruct& toPatternSpace, const CXAffineTransformStruct& toOutput,
                              const CXColor& colour, float lineWidth, float unitsPerPoint, float scale, float angle,
                              float originX, float originY, float shiftX, float spacing, float dashOffset,
                              const float* dashes, unsigned dashCount) override;
    void drawImage(const CXImage& image, const CXRect& rect, float alpha) override;
    void drawText(const CXFastText* text, const CXSize& scale, const CXRect& rect) override;
    void drawText(const CXFastText* text, const CXSize& scale, const CXPoint& point, CXRectPlacementKind kind) override;
    void setShadowWithColor(const CXSize& offset, float blur, const CXColor* colour) override;

    // Bitmap access; all answer nothing (null, false) for a platform context.
    // A new image of the whole bitmap.
    std::shared_ptr<CXImage> getCGImage() const;
    // A new image of the rectangle in pixels (top-left origin, widened to whole pixels) clipped to
    // the bitmap; null when the rectangle or the clipped part is empty.
    std::shared_ptr<CXImage> getCopyAsCGImage(const CXRect& rect) const;
    // The pixel memory, for reading or for writing between drawing calls.
    uint8_t* getBitmapContextData(int& width, int& height, int& bytesPerRow);
    bool getRawBitmapBuffer(std::vector<uint8_t>& bytes, unsigned& width, unsigned& height, unsigned& bytesPerRow,
                            bool withAlpha, bool unpremultiply) const;

    // Converts pixels of four bytes in memory order blue, green, red, alpha into rows of blue,
    // green, red (and alpha) bytes, each row padded to a multiple of 4 bytes. Unpremultiplying
    // divides each colour by its alpha, clamped to 255 for pixels whose colour exceeds their alpha.
    // False for a null source, a width of 0 or source rows shorter than the width.
    static bool convertRawBitmapDataToBuffer(const uint8_t* source, unsigned width, unsigned height,
                                             unsigned sourceBytesPerRow, bool withAlpha, bool unpremultiply,
                                             std::vector<uint8_t>& bytes, unsigned& outWidth, unsigned& outHeight,
                                             unsigned& outBytesPerRow);

    static constexpr unsigned kMaxHatchLinesPerFill = 16384;
    // The lines of a family stroked at once before a cancelled drawing is noticed.
    static constexpr unsigned kHatchLinesPerBatch = 512;
    // A family whose lines fall closer than this on the device fills as a tone.
    static constexpr double kMinHatchSpacingPixels = 1.0;
    // A dash pattern whose period is shorter than this on the device draws a solid line; one
    // whose dashes are shorter than this on average, a dotted line of one dash and one gap.
    static constexpr double kMinHatchDotPeriodPixels = 4.0;
    static constexpr double kMinHatchDashPixels = 2.0;
    // Stroking a dash costs far more than filling its pixels: past one dash per this many pixels
    // a fill covers, or past this many dashes in all the fills of one context, the lines are
    // drawn solid, as dark as their drawn share. A drawing stays bounded whatever patterns its
    // walls name, at any zoom.
    static constexpr double kHatchPixelsPerDash = 16.0;
    static constexpr double kMaxHatchDashesPerContext = 1u << 18;
    // Dashed lines drawn for less than this share of their length that cannot be stroked dash
    // by dash fill as a tone instead of faint solid lines.
    static constexpr double kMaxHatchToneShare = 0.25;

    // A cairo matrix in this header's own terms, so that it does not need cairo's.
    struct Matrix {
        double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;
    };

private:
    struct Shadow {
        bool on = false;
        CXSize offset;
        float blur = 0;
        float red = 0, green = 0, blue = 0, alpha = 0;
    };
    // What cairo's own state cannot hold: a transform cairo refuses, and the shadow.
    struct State {
        bool degenerate = false;
        CXAffineTransformStruct singularTransform;
        Shadow shadow;
    };

    bool canDraw() const { return m_context && !m_state.degenerate; }
    // Sets transform × base when cairo accepts it; otherwise the state becomes degenerate.
    void applyUserTransform(const Matrix& user);
    // The pure scale from output points to the base space.
    Matrix pointSpace() const;
    void setSourceColour(const CXColor& colour);
    // Replaces cairo's current path by the shape; false when it has no native geometry.
    bool setPath(const CXFastBezierPath& path);
    void setFillRule(const CXFastBezierPath& path);
    // Strokes cairo's current path at `width` points with the style, as one operation.
    void strokeCurrentPath(float width, const CXStrokeStyle* style);
    void drawFrame(const CXFastText& text, const Matrix& textToUser);
    void paintImage(const CXImage& image, const CXRect& rect, float alpha);

    // Drawing between the two is gathered into a group that casts the shadow of the state.
    void beginShadow();
    void endShadow();
    class ShadowScope;

    ContextType m_type;
    CXSize m_size;
    CXSize m_resolution;
    // Scratch buffers reused by every call.
    std::vector<double> m_dashes;
    std::vector<float> m_scaledDashes;
    std::vector<CXPoint> m_hatchSegments;
    CXStrokeStyle m_hatchStyle;
    // The dashes the hatch fills of this context have stroked so far.
    double m_hatchDashesDrawn = 0;
    cairo_t* m_context = nullptr;
    cairo_surface_t* m_surface = nullptr;
    std::shared_ptr<CXPixelBuffer> m_bitmap;
    Matrix m_base;
    Matrix m_inverseBase;
    State m_state;
    std::vector<State> m_savedStates;
};

} // namespace zelkcore
