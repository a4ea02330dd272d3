#pragma once

#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Foundation/Graphics/CXFastBezierPath.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

// The element codes of a path; each is the letter of its text form.
enum CXBezierPathElement : char {
    CXBezierMoveTo = 'M',
    CXBezierLineTo = 'L',
    CXBezierCurveTo = 'C',
    CXBezierArcTo = 'A', // the SVG elliptical arc in endpoint form
    CXBezierClosePath = 'Z',
};

// The 2D shape of the core: a list of moves, lines, cubic curves, elliptical arcs and closes, plan
// y up. It keeps its bounds and its platform path as caches that every change drops and that are
// rebuilt on demand. Passed around as a shared pointer.
class CXBezierPath : public CXFastBezierPath {
public:
    CXBezierPath() = default;
    CXBezierPath(const CXBezierPath& other);
    CXBezierPath& operator=(const CXBezierPath& other);

    std::shared_ptr<CXBezierPath> clone() const;
    // Takes over the other path's elements, points, flags, caches and fill rule; null or this
    // path itself changes nothing.
    void eq(const CXBezierPath* other);

    // Construction. Relative forms take every point relative to the current point before the
    // element; an arc's numbers are radius x, radius y, the x-axis rotation in degrees and the
    // two SVG flags.
    void moveToPoint(const CXPoint& point);
    void lineToPoint(const CXPoint& point);
    void curveToPoints(const CXPoint& control1, const CXPoint& control2, const CXPoint& end);
    void arcToPoint(float radiusX, float radiusY, float rotation, bool largeArc, bool sweep, const CXPoint& end);
    // Nothing on an empty path or right after another close.
    void closePath();
    void relativeMoveToPoint(const CXPoint& offset);
    void relativeLineToPoint(const CXPoint& offset);
    void relativeCurveToPoints(const CXPoint& control1, const CXPoint& control2, const CXPoint& end);
    void removeAllPoints();
    void reserveLinearElements(size_t count);

    // Appends all elements of `other` (null or empty: nothing), behind a move to the origin when
    // this path has left the origin and `other` does not begin with a move.
    void appendBezierPath(const CXBezierPath* other);
    void appendBezierPathWithRect(const CXRect& rect);
    // The rectangle and both of its diagonals.
    void appendBezierPathWithCrossedRect(const CXRect& rect);
    // A move to the first point and lines to the others, not closed.
    void appendBezierPathWithPoints(const CXPoint* points, int count);
    // Four curves counter-clockwise from the middle of the right side, closed.
    void appendBezierPathWithOvalInRect(const CXRect& rect);
    // A circular arc of cubic curves, angles in degrees; starts with a move after a close or on an
    // empty path, else with a line when the current point is elsewhere.
    void appendBezierPathWithArcWithCenter(const CXPoint& center, float radius, float startAngle, float endAngle,
                                           bool clockwise);

    // Scale about the origin so that the bounds take that width (height); nothing when the value
    // or the current size is 0.
    void setWidth(float width);
    void setHeight(float height);
    void transformUsingAffineTransform(const CXAffineTransformStruct& transform);

    // Element access. Point indices count one point for a move or line, three for a curve and
    // none for arcs and closes, so they are exact only for paths without arcs.
    static int floatsPerElement(int code);
    int getElementCount() const { return static_cast<int>(m_codes.size()); }
    bool isEmpty() const { return m_codes.empty(); }
    bool hasArcs() const { return !m_noArcs; }
    int getPointIndexForElementIndex(int index) const;
    int getFloatIndexForElementIndex(int index) const;
    // The code; copies the end point of a move or line, or the three points of a curve.
    CXBezierPathElement elementAtIndex(int index, CXPoint* points) const;
    // The code; `floats` points at the element's floats, or is null for a close.
    CXBezierPathElement elementAtIndex(int index, const float** floats) const;
    // The end point of element `index` (a move, line, curve or arc); false for a close or an
    // index outside the path.
    bool getElementEndPoint(int index, CXPoint& point) const;
    // Overwrites the points of a move, line or curve in place.
    void setAssociatedPoints(const CXPoint* points, int index);
    // Replaces the element at `index` by `code` with those floats; nothing unless `count` is the
    // float count of `code`.
    void setAssociatedFloats(const float* floats, int count, CXBezierPathElement code, int index);
    // Appends the end points of moves and lines and the three points of curves, leaving out a
    // final line that returns exactly to the first move.
    void collectPoints(std::vector<CXPoint>& points) const;
    // The same from element `startElement`, wrapping around, at most `maxCount` points.
    void collectPoints(std::vector<CXPoint>& points, int startElement, int maxCount) const;

    const CXPoint& getCurrentPoint() const { return m_currentPoint; }
    // Whether every number is finite and every arc has an ellipse within the floats; paths read
    // from outside are refused otherwise, since they could be neither drawn nor stored.
    bool hasFiniteGeometry() const;

    void ensureBoundsValid() const;
    void ensureNativeGeometryValid() const;
    // Valid bounds (these hide the stored values of the drawing handle).
    const CXRect& getBounds() const;
    const CXRect& getControlBounds() const;

    // The text form stored in documents, "%g" numbers; with `withFillRule` a non-zero winding
    // path begins with "F1 ".
    void getText(std::string& text, bool withFillRule) const;
    std::string getText(bool withFillRule) const;
    // Empties the path and reads the text form; false on a parse error, keeping what was read.
    bool setText(const std::string& text, bool withFillRule);

    // Writes the path as an SVG file; false for an empty path or a failed write.
    bool writeToFile(const std::string& path) const;
    // Reads an SVG or PDF file by its extension. Without `keepCoordinates` SVG paths are turned
    // from the file's y-down into y-up.
    bool initWithContentsOfFile(const std::string& path, bool keepCoordinates);
    bool initWithContentsOfFileSVG(const std::string& path, bool keepCoordinates);
    bool initWithContentsOfFilePDF(const std::string& path);
    static std::shared_ptr<CXBezierPath> createWithContentsOfFile(const std::string& path, bool keepCoordinates);

    // Geometry. Angles in radians unless stated.
    // Whether the filled path contains the point under the path's fill rule.
    bool containsPoint(const CXPoint& point) const;
    // Every point contained or, with a tolerance above 0, within it of the stroke.
    bool containsAllPoints(const CXPoint* points, int count, float tolerance) const;
    // Every point that `other` visits lies inside this path or within 0.001 of its outline.
    bool containsBezierPath(const CXBezierPath* other) const;
    // Whether the outline stroked with `lineWidth` passes within `tolerance` of the point; the
    // first element found and the position along it (0..1) are reported.
    bool isPointNearStroke(const CXPoint& point, float tolerance, float lineWidth, int* elementIndex = nullptr,
                           float* parameter = nullptr) const;
    // Whether the closed polygon crosses the outline; `tolerance` is the flatness for curves.
    bool isPolygonIntersectsWithStroke(const CXPoint* polygon, int count, float tolerance) const;
    // The same, collecting the crossing points of lines, closes and arcs into `points` (emptied
    // first) when it is given.
    bool getPolygonIntersectionPoints(const CXPoint* polygon, int count, std::vector<CXPoint>* points,
                                      float tolerance) const;
    // The point of every move, and the end of every line, curve and arc that moves on.
    void visitAllPoints(const std::function<void(const CXPoint&)>& visitor) const;
    void visitAllPointsFromStartIndex(int startElement, int count,
                                      const std::function<void(const CXPoint&)>& visitor) const;
    // Arcs made into lines at `angleStep`, curves into one line each; a path without arcs is
    // copied as it is. The first argument is not used.
    std::shared_ptr<CXBezierPath> getFlattenedPath(float height, float angleStep) const;
    // Flattens the one arc or curve at `index` in place; false when nothing changed.
    bool flattenSegment(float height, float angleStep, int index);
    // Runs of nearly collinear points merged into single lines.
    std::shared_ptr<CXBezierPath> getSimplifiedCopy(float tolerance) const;

    // The up to four points of the arc where x or y is extremal; -1 when the arc has no centre
    // form. Rotation in degrees.
    static int findExtremumPoints(const CXPoint& start, const CXPoint& end, bool largeArc, bool sweep, float radiusX,
                                  float radiusY, float rotation, CXPoint points[4]);
    // The up to two points of the arc extremal along `direction`.
    static int findExtremumPoints(const CXPoint& start, const CXPoint& end, bool largeArc, bool sweep, float radiusX,
                                  float radiusY, float rotation, const CXPoint& direction, CXPoint points[2]);
    static bool isAngleInRange(float angle, float startAngle, float sweep);
    // Repairs the parameters of an arc from start to end: -1 no arc at all (the ends coincide),
    // 0 a straight segment (a radius is 0, or the numbers describe no ellipse within the floats),
    // 1 valid, with the radii made absolute and grown when they cannot reach, the rotation
    // (degrees) reduced modulo 360.
    static int makeArcParamsValid(const CXPoint& start, const CXPoint& end, float& radiusX, float& radiusY,
                                  float& rotation);

    // The centre form of an arc, in double precision: centre, radii, rotation in radians, start
    // angle and signed sweep.
    struct ArcCenterForm {
        double cx = 0, cy = 0, rx = 0, ry = 0, phi = 0, theta1 = 0, dtheta = 0;
        // The point of the ellipse at parameter angle `t`.
        CXPoint pointAt(double t) const;
    };
    // The arc's validation result (see makeArcParamsValid); the centre form only for 1. `arc`
    // holds the seven floats of an arc element.
    static int arcToCenterForm(const CXPoint& start, const float* arc, ArcCenterForm& form);

private:
    // The PDF reader keeps the platform's rectangle close, which follows a close of its own.
    friend class PKPdfParser;

    void appendElement(CXBezierPathElement code, const float* floats);
    void invalidateCaches();
    void updateNoArcs();
    // Current point, subpath start and last control point as a walk over the elements leaves them.
    void recomputeCursor();
    // The end point of element `index` (moves, lines, curves, arcs).
    CXPoint endPointOf(int index) const;
    // The point an element at `index` starts from: the last point stored before it.
    CXPoint startPointOf(int index) const;
    bool isPointNearElement(int index, const CXPoint& start, const CXPoint& subpathStart, const CXPoint& point,
                            float distance, float* parameter) const;
    void replaceElementByLines(int index, const std::vector<CXPoint>& points);
    bool isElementFinite(int index) const;
    void removeLastElement();

    std::vector<uint8_t> m_codes;
    std::vector<float> m_floats;
    CXPoint m_subpathStart;
    CXPoint m_currentPoint;
    CXPoint m_lastControlPoint;
    mutable bool m_boundsValid = false;
    bool m_noArcs = true;
};

} // namespace zelkcore
