#include "Core/View2D/CGuide.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelkcore {

CGuide::CGuide(const CXPoint& p1, const CXPoint& p2) : m_p1(p1), m_p2(p2) {
    m_a = double(p1.y) - double(p2.y);
    m_b = double(p2.x) - double(p1.x);
    m_c = -(m_a * p1.x + m_b * p1.y);
    m_length = std::sqrt(m_a * m_a + m_b * m_b);
}

double CGuide::signedDistance(const CXPoint& point) const {
    if (m_length == 0.0)
        return 0.0;
    return (m_a * point.x + m_b * point.y + m_c) / m_length;
}

CXPoint CGuide::getPointOrthoProjection(const CXPoint& point) const {
    const double norm2 = m_a * m_a + m_b * m_b;
    if (norm2 == 0.0)
        return point;
    const double x = point.x, y = point.y;
    return CXPoint(float((m_b * m_b * x - m_a * m_b * y - m_a * m_c) / norm2),
                   float((m_a * m_a * y - m_a * m_b * x - m_b * m_c) / norm2));
}

CXPoint CGuide::snapPoint(const CXPoint& point) const {
    if (std::fabs(m_b) <= kDegenerateNorm && m_a != 0.0)
        return CXPoint(float(-m_c / m_a - point.x), 0.0f);
    if (std::fabs(m_a) <= kDegenerateNorm && m_b != 0.0)
        return CXPoint(0.0f, float(-m_c / m_b - point.y));
    return getPointOrthoProjection(point) - point;
}

bool CGuide::getIntersectionWithGuide(const CGuide& other, CXPoint& point) const {
    const double det = m_a * other.m_b - other.m_a * m_b;
    if (det == 0.0)
        return false;
    point = CXPoint(float((m_b * other.m_c - other.m_b * m_c) / det), float((other.m_a * m_c - m_a * other.m_c) / det));
    return true;
}

int CGuide::arePointsNearGuide(const std::vector<CXPoint>& points, double distance, double* outDistance) const {
    if (points.empty() || m_length == 0.0)
        return -1;
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    for (size_t i = 0; i < points.size(); ++i) {
        const double d = std::fabs(signedDistance(points[i]));
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    if (bestDistance > distance)
        return -1;
    if (outDistance)
        *outDistance = bestDistance;
    return best;
}

double CGuide::getInitPointsDistanceToPoints(const std::vector<CXPoint>& points) const {
    if (points.empty())
        return 0.0;
    double best = std::numeric_limits<double>::max();
    for (const CXPoint& p : points)
        for (const CXPoint& q : {m_p1, m_p2}) {
            const double dx = double(p.x) - q.x, dy = double(p.y) - q.y;
            best = std::min(best, std::sqrt(dx * dx + dy * dy));
        }
    return best;
}

} // namespace zelkcore
