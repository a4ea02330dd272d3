#pragma once

#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Foundation/Geometry/CXRectPlacementKind.h"
#include "Core/Foundation/Geometry/CXSize.h"

#include <atomic>
#include <memory>

namespace zelkcore {

class CXColor;
class CXFastBezierPath;
class CXFastText;
class CXImage;
class CXStrokeStyle;
class CXText;

// The one drawing interface of all 2D output: the views, handles, hatch patterns, images and PDF
// pages. Shapes, lines and rectangles are in the current user space that the transform operations
// set; line widths, dash lengths and shadow offsets are in points of the output whatever that
// transform is. Paths arrive with their native geometry made valid by the caller.
class CX2DContext {
public:
    virtual ~CX2DContext() = default;

    virtual bool isValid() const = 0;
    // Horizontal and vertical resolution in dots per inch.
    virtual CXSize getDPI() const = 0;
    // In pixels.
    virtual CXSize getSize() const = 0;
    virtual bool isHWAccelerated() const { return false; }

    // Saves the state, then clips to the rectangle and to the path where they are given.
    virtual void saveGraphicsStateAndClip(const CXRect* rect = nullptr, const CXFastBezierPath* path = nullptr) = 0;
    // Every save is matched by exactly one restore.
    virtual void restoreGraphicsState() = 0;
    virtual CXAffineTransformStruct getTransform() const = 0;
    virtual void setTransform(const CXAffineTransformStruct& transform) = 0;
    // `transform` is applied first, then the current transform.
    virtual void concatTransform(const CXAffineTransformStruct& transform) = 0;
    virtual void setShouldAntialias(bool antialias) = 0;

    virtual void drawLinePt(const CXPoint& from, const CXPoint& to, const CXColor& colour, float width,
                            const CXStrokeStyle* style = nullptr) = 0;
    // `count` points taken in pairs, each pair one segment; an odd last point is left out.
    virtual void drawLineSegmentsPt(const CXPoint* points, unsigned count, const CXColor& colour, float width,
                                    const CXStrokeStyle* style = nullptr) = 0;
    virtual void drawRectPt(const CXRect& rect, const CXColor& colour, float width,
                            const CXStrokeStyle* style = nullptr) = 0;
    virtual void drawAndFillRectPt(const CXRect& rect, const CXColor& strokeColour, const CXColor& fillColour,
                                   float width, const CXStrokeStyle* style = nullptr) = 0;
    virtual void fillRect(const CXRect& rect, const CXColor& colour) = 0;
    virtual void drawShapePt(const CXFastBezierPath& path, const CXColor& colour, float width,
                             const CXStrokeStyle* style = nullptr) = 0;
    virtual void drawAndFillShapePt(const CXFastBezierPath& path, const CXColor& strokeColour,
                                    const CXColor& fillColour, float width, const CXStrokeStyle* style = nullptr) = 0;
    // Non-zero or even-odd by the path's fill rule.
    virtual void fillShape(const CXFastBezierPath& path, const CXColor& colour) = 0;
    // The whole image stretched over the path's bounds, clipped to the path.
    virtual void fillShapeWithImage(const CXFastBezierPath& path, const CXImage& image, float alpha) = 0;
    // One line family of a hatch pattern, clipped to `clipRect` and the path. `toPatternSpace`
    // maps the clip rectangle into pattern space, `toOutput` maps pattern space to the output.
    // `lineWidth` is in points, `unitsPerPoint` the model units of a point, `scale` the pattern's
    // scale; the angle is in degrees; the origin, the shift between successive lines, the spacing
    // of the lines and the dash lengths and offset are in pattern units.
    virtual void fillShapeWithPattern(const CXFastBezierPath* path, const CXRect& clipRect,
                                      const CXAffineTransformStruct& toPatternSpace,
                                      const CXAffineTransformStruct& toOutput, const CXColor& colour, float lineWidth,
                                      float unitsPerPoint, float scale, float angle, float originX, float originY,
                                      float shiftX, float spacing, float dashOffset, const float* dashes,
                                      unsigned dashCount) = 0;
    // The whole image into the rectangle, upright in a user space whose y points up.
    virtual void drawImage(const CXImage& image, const CXRect& rect, float alpha) = 0;
    // The frame scaled by `scale` with its bottom-left corner at the rectangle's origin, clipped to
    // the rectangle; the first line is at the top. A null text or one without a layout draws
    // nothing.
    virtual void drawText(const CXFastText* text, const CXSize& scale, const CXRect& rect) = 0;
    // The frame scaled by `scale`, placed so that its reference point of that kind is `point`.
    virtual void drawText(const CXFastText* text, const CXSize& scale, const CXPoint& point,
                          CXRectPlacementKind kind) = 0;
    // Everything drawn afterwards casts a shadow; the blur is in points. Without a colour there is
    // no shadow. The shadow is saved and restored with the graphics state.
    virtual void setShadowWithColor(const CXSize& offset, float blur, const CXColor* colour) = 0;

    // Lay the text out when needed and draw it with the same scale in both directions.
    void drawText(const std::shared_ptr<CXText>& text, float scale, const CXRect& rect);
    void drawText(const std::shared_ptr<CXText>& text, float scale, const CXPoint& point, CXRectPlacementKind kind);

    // A drawing that a newer one has superseded may stop early: once the flag is set, the long
    // operations (a replay, a hatch fill) leave the rest undrawn. The flag outlives the drawing.
    void setCancelFlag(const std::atomic<bool>* flag) { m_cancelFlag = flag; }
    bool isCancelled() const { return m_cancelFlag && m_cancelFlag->load(std::memory_order_relaxed); }

private:
    const std::atomic<bool>* m_cancelFlag = nullptr;
};

} // namespace zelkcore
