#include "Core/View2D/CGuide.h"

namespace zelkcore {

CGuide::CGuide(const CXPoint& point, const CXPoint& direction) : m_point(point), m_direction(direction) {}

void CGuide::reset() {
    m_point = CXPoint();
    m_direction = CXPoint();
}

CXPoint CGuide::snapPoint(const CXPoint& point) const {
    if (!isSet())
        return point;
    return point.getNearestLinePoint(m_point, m_point + m_direction);
}

bool CGuide::getIntersectionWithGuide(const CGuide& other, CXPoint& out) const {
    // Lines a x + b y + c = 0 through the point along the direction.
    const double a1 = -double(m_direction.y), b1 = m_direction.x;
    const double c1 = -double(m_point.x) * a1 - double(m_point.y) * b1;
    const double a2 = -double(other.m_direction.y), b2 = other.m_direction.x;
    const double c2 = -double(other.m_point.x) * a2 - double(other.m_point.y) * b2;
    const double determinant = a1 * b2 - a2 * b1;
    if (determinant == 0.0)
        return false;
    out = CXPoint(float((b1 * c2 - b2 * c1) / determinant), float((a2 * c1 - a1 * c2) / determinant));
    return true;
}

CXPoint CGuide::getPointOrthoProjection(const CXPoint& point) const {
    if (!isSet())
        return point;
    const double dx = m_direction.x, dy = m_direction.y;
    const double t = ((double(point.x) - m_point.x) * dx + (double(point.y) - m_point.y) * dy) / (dx * dx + dy * dy);
    return CXPoint(float(m_point.x + t * dx), float(m_point.y + t * dy));
}

} // namespace zelkcore
