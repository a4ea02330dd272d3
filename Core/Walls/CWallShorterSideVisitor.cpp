/*
 * Measures a plan point against the unconnected end faces of a visited wall and keeps the nearest
 * hit in the visitor's public fields, so that one visitor run over many walls ends with the best
 * of them.
 */
#include "Core/Walls/CWallShorterSideVisitor.h"

#include "Core/Foundation/Geometry/CAxis2Placement.h"
#include "Core/Walls/CWall.h"

namespace zelkcore {

void CWallShorterSideVisitor::visit(CWall* wall, CVisitor::Flags) {
    if (!wall)
        return;
    const CWall::Plan& plan = wall->getPlan();
    const CAxis2Placement& placement = wall->getPlacement();
    const float d = m_maxDistance;
    // Each end face, lengthened across the wall by the search distance at both ends.
    const auto test = [&](CXPoint a, CXPoint b, float ya, float yb, int handle) {
        a.y += ya;
        b.y += yb;
        const CXPoint p1 = placement.LPtoGP(a), p2 = placement.LPtoGP(b);
        float t = 0.0f;
        const CXPoint foot = m_point.getNearestLinePoint(p1, p2, &t);
        // The foot must fall within the lengthened face; a point past its ends is no hit.
        if (t < 0.0f || t > 1.0f)
            return;
        const CXPoint delta = foot - m_point;
        const float s = delta.x * delta.x + delta.y * delta.y;
        // A tie keeps the earlier hit.
        if (s < d * d && s < m_bestDistance2) {
            m_pWall = wall;
            m_handle = handle;
            m_bestDistance2 = s;
        }
    };
    if (!wall->getConnection(false).hasNeighbour())
        test(plan.point(4), plan.point(5), -d, d, 0);
    if (!wall->getConnection(true).hasNeighbour())
        test(plan.point(6), plan.point(7), d, -d, 2);
}

} // namespace zelkcore
