/*
 * Tests one handle's rectangle of a wall against the handle rectangles of each other wall visited,
 * and looks for where their centre lines cross. The constructor prepares the rectangle, the
 * handle's location and the wall's line once; each visit then updates the shared results, so they
 * describe all walls seen so far.
 */
#include "Core/Walls/CWallBoundExtVisitor.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Walls/CWall.h"

#include <cmath>

namespace zelkcore {

namespace {

std::shared_ptr<CXBezierPath> closedPath(const CXPoint* points) {
    auto path = std::make_shared<CXBezierPath>();
    path->appendBezierPathWithPoints(points, 4);
    path->closePath();
    return path;
}

// Lines closer than 10 degrees to parallel are not crossed.
constexpr double kParallelCosine = 0.9848078;

} // namespace

// A null wall leaves the path unset, and visit then returns at once.
CWallBoundExtVisitor::CWallBoundExtVisitor(CObjPointer<CWall> wall, int handle) : m_pWall(std::move(wall)) {
    if (!m_pWall)
        return;
    m_pWall->get2DExtActiveHandleRectPoints(handle, m_extRectPoints);
    m_pExtRectPath = closedPath(m_extRectPoints);
    m_handleLocation = m_pWall->getXYHandleLocation(handle);
    m_guide = CGuide(m_pWall->getXYHandleLocation(0), m_pWall->getXYHandleLocation(2));
}

void CWallBoundExtVisitor::visit(CWall* other, CVisitor::Flags) {
    if (!other || !m_pWall || other == m_pWall.get() || !m_pExtRectPath)
        return;
    bool hit[3] = {false, false, false};
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        CXPoint rect[4];
        other->get2DExtActiveHandleRectPoints(i, rect);
        const auto path = closedPath(rect);
        // Containment is tested both ways, because a rectangle lying wholly inside the other has
        // no crossing edges.
        hit[i] = m_pExtRectPath->containsAllPoints(rect, 4, 0.001f) ||
                 path->containsAllPoints(m_extRectPoints, 4, 0.001f) ||
                 m_pExtRectPath->isPolygonIntersectsWithStroke(rect, 4, 0.6f);
        any = any || hit[i];
    }
    if (!any)
        return;
    // Set before the line checks, so an overlap counts even when the walls are nearly parallel or
    // the other has no length.
    m_intersects = true;
    const CXPoint p0 = other->getXYHandleLocation(0), p2 = other->getXYHandleLocation(2);
    if (p0 == p2)
        return;
    const CGuide line(p0, p2);
    if (!line.isSet() || !m_guide.isSet())
        return;
    const double dot = (line.a() * m_guide.a() + line.b() * m_guide.b()) / (line.getLength() * m_guide.getLength());
    // The absolute value treats lines running in opposite directions as parallel too.
    if (std::fabs(dot) > kParallelCosine)
        return;
    CXPoint crossing;
    if (!line.getIntersectionWithGuide(m_guide, crossing))
        return;
    const CXPoint d = crossing - m_handleLocation;
    const float d2 = d.x * d.x + d.y * d.y;
    // An overlap at handle 1 records no end. Otherwise handle 0 takes precedence, and with neither
    // 0 nor 1 hit it must be handle 2; a connected end is not recorded.
    if (!hit[1]) {
        if (hit[0] && !other->getPlan().startConnected)
            m_results.push_back({CObjPointer<CWall>(other), 0, crossing});
        else if (!hit[0] && !other->getPlan().endConnected)
            m_results.push_back({CObjPointer<CWall>(other), 2, crossing});
    }
    // Keeps the crossing farthest from the handle, comparing squares to save the root; on a tie
    // the earlier wall stays.
    if (d2 > m_maxDistance2) {
        m_maxDistance2 = d2;
        m_boundPoint = crossing;
        m_found = true;
    }
}

} // namespace zelkcore
