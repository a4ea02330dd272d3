#pragma once

#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Foundation/Geometry/gpc_ext.h"

#include <cstddef>
#include <vector>

namespace zelkcore {

class CTriStrips;

// A set of closed double-precision plan contours, outer ones and holes, with boolean operations,
// cleaning, transforms, bounds and triangulation. The booleans read the set by parity and hand it
// back canonical: outer contours clockwise, holes counter-clockwise, nothing crossing.
class CPolyContour {
public:
    CPolyContour();
    ~CPolyContour();
    CPolyContour(const CPolyContour& other);
    CPolyContour(CPolyContour&& other) noexcept;
    // Deep; contours without vertices are not copied. Throws -1 when memory runs out.
    CPolyContour& operator=(const CPolyContour& other);
    CPolyContour& operator=(CPolyContour&& other) noexcept;

    const gpc_polygon& getPolygon() const { return m_polygon; }
    int getContourCount() const { return m_polygon.num_contours; }
    bool isEmpty() const { return m_polygon.num_contours <= 0; }
    void clear();

    // Appends a contour with hole flag `hole` (0 outer, 1 hole). Nothing is added for a null array,
    // a count of 0 or less, or a point that is not finite.
    void add_contour(const CXPoint* points, int count, int hole);
    void add_contour(const gpc_vertex* vertices, int count, int hole);

    // This becomes (this op other). False, leaving this as it was, when the clipper refuses.
    bool polygon_oper(gpc_op op, const CPolyContour& other);
    // result becomes (this op other); it is emptied when the clipper refuses.
    bool polygon_oper(gpc_op op, const CPolyContour& other, CPolyContour& result) const;
    bool intersects(const CPolyContour& other) const;
    // The same contours, hole flags and vertices in the same order, bit for bit: what makes every
    // boolean operation give the same result.
    bool isIdentical(const CPolyContour& other) const;
    // A hash of what isIdentical compares.
    size_t getHash() const;

    // Every vertex (x, y) becomes (a x + c y + tx, b x + d y + ty). A transform that is not finite
    // is refused and leaves the contours as they were.
    void apply_transform(const CXAffineTransformStruct& t);
    // Drops vertices nearer than `minDistance` to the one kept before, and vertices where the
    // outline turns by an angle whose sine is below `straightness`; contours left with fewer than
    // three vertices go.
    void simplify(double minDistance, double straightness);
    // Hands the set back in the clipper's canonical form.
    void normalize();
    // The union of the outer contours, each read alone; the holes count for nothing.
    CPolyContour getCopyWithoutHoles() const;

    // Bounding rectangles: of all vertices, of all transformed vertices (single precision), of one
    // contour; the zero rectangle for nothing.
    CXRect getBounds() const;
    CXRect getBounds(const CXAffineTransformStruct& t) const;
    CXRect getContourBound(int index) const;
    // The largest x of one contour; the lowest double for an index outside the contours or an
    // empty contour.
    double getMaxX(int index) const;
    // The hole flag; -1 for an index outside the contours or an empty contour, 0 without flags.
    int getContourType(int index) const;
    // Replaces `points` by the contour's vertices and answers its hole flag as above; -1, with the
    // list empty, when there is nothing to give.
    int getContourTypeAndPoints(int index, std::vector<CXPoint>& points) const;

    // Triangulates into `strips` (freed first), on a grid of `cellSize` when it is positive.
    // Nothing happens for a null output or an empty set.
    void getTristrip(CTriStrips* strips, double cellSize) const;

    // The signed area of a closed point list, positive when it runs clockwise (y up); 0 below
    // three points.
    static double getClockWiseArea(const std::vector<CXPoint>& points);
    // Reverse the list, keeping its first point first, unless it already runs that way; answer
    // the clockwise area measured before.
    static double adjustToCounterClockwise(std::vector<CXPoint>& points);
    static double adjustToClockwise(std::vector<CXPoint>& points);

private:
    void replaceWith(gpc_polygon& polygon);
    void removeContour(int index);
    const gpc_vertex_list* contourAt(int index) const;

    gpc_polygon m_polygon;
};

} // namespace zelkcore
