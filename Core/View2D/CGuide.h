#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXRect.h"

#include <vector>

namespace zelkcore {

// A guide line of a 2D view, a x + b y + c = 0 in double precision, made from two points that also
// bound the segment it is drawn as. Tools snap points onto it while a drag keeps to one line.
class CGuide {
public:
    // The norm at or below which a guide is degenerate and never used.
    static constexpr double kDegenerateNorm = 2.220446049250313e-16;

    CGuide() = default;
    // The line from p1 through p2: a = p1.y - p2.y, b = p2.x - p1.x, c = -(a p1.x + b p1.y).
    CGuide(const CXPoint& p1, const CXPoint& p2);
    static CGuide fromPoints(const CXPoint& p1, const CXPoint& p2) { return CGuide(p1, p2); }

    // A guide made from two equal points (or none) is not set: it snaps nothing.
    bool isSet() const { return m_length > kDegenerateNorm; }
    void reset() { *this = CGuide(); }

    double a() const { return m_a; }
    double b() const { return m_b; }
    double c() const { return m_c; }
    // sqrt(a^2 + b^2), the distance between the two init points.
    double getLength() const { return m_length; }
    const CXPoint& getPoint() const { return m_p1; }
    const CXPoint& getSecondPoint() const { return m_p2; }
    // From the first init point to the second.
    CXPoint getDirection() const { return m_p2 - m_p1; }

    // The signed distance of the point, positive on the side the normal (a, b) points to; 0 for a
    // guide that is not set.
    double signedDistance(const CXPoint& point) const;
    // The foot of the perpendicular from the point; the point itself for a guide that is not set.
    CXPoint getPointOrthoProjection(const CXPoint& point) const;
    // The displacement that moves the point onto the line: along x only for a vertical line, along
    // y only for a horizontal one, else the projection minus the point.
    CXPoint snapPoint(const CXPoint& point) const;
    // False for parallel lines (zero determinant), leaving the point untouched.
    bool getIntersectionWithGuide(const CGuide& other, CXPoint& point) const;
    // The index of the point nearest to the line (the first of equals) when it lies within
    // `distance`, with that distance written to `outDistance`; -1 otherwise or for no points.
    int arePointsNearGuide(const std::vector<CXPoint>& points, double distance, double* outDistance = nullptr) const;
    // The same test without the index, in one pass the compiler can vectorize: collecting guides
    // for a large selection measures every line against every point.
    bool isAnyPointNearGuide(const std::vector<CXPoint>& points, double distance, double& outDistance) const;
    // The smallest distance between either init point and any of the points; 0 for none.
    double getInitPointsDistanceToPoints(const std::vector<CXPoint>& points) const;

    // The line through p1 at the well-known angle nearest to the direction p1 -> p2: a multiple
    // of 30 or 45 degrees within 5 degrees of it, drawn as long as p1 -> p2. Leaves the guide as
    // it was when the points coincide or no such angle is near.
    void initWithWellKnownAngle(const CXPoint& p1, const CXPoint& p2);
    // With the nearest point (the first of equals) within `distance`: its snap displacement.
    bool snapPointsIfNear(const std::vector<CXPoint>& points, double distance, CXPoint& displacement) const;
    // Whether the line crosses the rectangle (two corners on different sides) or passes within
    // `distance` of a corner.
    bool isBoundNearGuide(const CXRect& rect, double distance) const;
    // The box of the init points grown by half the width on every side.
    CXRect getBBox(float width) const;
    // The crossing with the line through s1 and s2, and whether it lies within their box; false
    // without writing the point for a segment parallel to the guide.
    bool getIntersectionWithSegment(const CXPoint& s1, const CXPoint& s2, CXPoint& point) const;
    // The first two crossings with the rectangle's edges, bottom, right, top and left in turn (a
    // corner counts for both of its edges); false unless there are two.
    bool getIntersectionWithRect(const CXRect& rect, CXPoint& p, CXPoint& q) const;
    // The same line, in either direction, within `tolerance` of the squared distance between the
    // normalised equations.
    bool isNearEnough(const CGuide& other, double tolerance) const;

private:
    double m_a = 0.0, m_b = 0.0, m_c = 0.0, m_length = 0.0;
    CXPoint m_p1, m_p2;
};

} // namespace zelkcore
