#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"

namespace zelkcore {

// A guide line of a 2D view: a point and a direction. Tools snap points onto it while a drag is
// meant to keep to one line.
class CGuide {
public:
    CGuide() = default;
    CGuide(const CXPoint& point, const CXPoint& direction);

    // A guide without a direction is not set: it snaps nothing.
    bool isSet() const { return m_direction.x != 0.0f || m_direction.y != 0.0f; }
    void reset();

    const CXPoint& getPoint() const { return m_point; }
    const CXPoint& getDirection() const { return m_direction; }

    // The line through two points, running from the first to the second.
    static CGuide fromPoints(const CXPoint& p1, const CXPoint& p2) { return CGuide(p1, p2 - p1); }
    // Where the two lines cross, computed in double precision; false, leaving `out` as it was,
    // when they are parallel (a zero determinant).
    bool getIntersectionWithGuide(const CGuide& other, CXPoint& out) const;
    // The foot of the perpendicular from `point`, in double precision; the point itself while the
    // guide is not set.
    CXPoint getPointOrthoProjection(const CXPoint& point) const;

    // The foot of the perpendicular from `point` onto the line; the point itself while the guide
    // is not set.
    CXPoint snapPoint(const CXPoint& point) const;

private:
    CXPoint m_point;
    CXPoint m_direction;
};

} // namespace zelkcore
