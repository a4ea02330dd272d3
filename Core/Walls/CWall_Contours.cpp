// The wall's body seen from each side: face contours in face space (x along the wall, y up), the
// top plane and faces cut by a plane.
#include "Core/Walls/CWall.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CWall3DModeller.h"

#include <OgreMatrix3.h>
#include <OgreMatrix4.h>
#include <OgreRay.h>

#include <cmath>

namespace zelkcore {

namespace {

// The height at which a vertical ray from (x, y) meets the plane; none when it misses.
bool heightOnPlane(float x, float y, const Ogre::Plane& plane, float& height) {
    // The ray starts at height 0 with a unit direction, so the hit distance is itself the height.
    // A plane that lies below 0 at (x, y) counts as a miss, and a miss leaves height as the caller
    // set it.
    const Ogre::Ray ray(Ogre::Vector3(x, y, 0.0f), Ogre::Vector3::UNIT_Z);
    const Ogre::RayTestResult hit = ray.intersects(plane);
    if (!hit.first)
        return false;
    height = hit.second;
    return true;
}

} // namespace

// Built on the first request and owned by the wall, so the returned pointer holds until
// invalidateWall3DModeller drops the modeller.
const CWall3DModeller* CWall::getWall3DModeller() const {
    if (m_wallType != EWT_LoftWall)
        return nullptr;
    if (!m_wall3DModeller)
        m_wall3DModeller = std::make_unique<CWall3DModeller>(this);
    return m_wall3DModeller.get();
}

void CWall::invalidateWall3DModeller() { m_wall3DModeller.reset(); }

bool CWall::getSideContour(CPolyContour& contour, int side, bool withPanels, const Ogre::Plane* plane) const {
    contour.clear();
    if (const CWall3DModeller* modeller = getWall3DModeller(); modeller && (side == 0 || side == 1)) {
        // Under the roof the sides reach up to the roof sides above.
        std::vector<CXPoint> points;
        modeller->getContourPoints(points, side);
        // With fewer than three points the contour stays empty, and the method still returns true.
        if (points.size() >= 3)
            contour.add_contour(points.data(), int(points.size()), 0);
        if (withPanels)
            cutOutHostedPanels(contour, side);
        return true;
    }
    const float x0 = side == 0 ? m_plan.startLeftSidePoint.x : m_plan.startRightSidePoint.x;
    const float x1 = side == 0 ? m_plan.endLeftSidePoint.x : m_plan.endRightSidePoint.x;
    float h0 = m_plan.startHeight, h1 = m_plan.endHeight;
    // Each end is tested on its own: where the plane is missed, that end keeps its plan height.
    if (plane) {
        heightOnPlane(x0, 0.0f, *plane, h0);
        heightOnPlane(x1, 0.0f, *plane, h1);
    }
    const CXPoint face[4] = {{x0, 0.0f}, {x0, h0}, {x1, h1}, {x1, 0.0f}};
    contour.add_contour(face, 4, 0);
    if (withPanels)
        cutOutHostedPanels(contour, side);
    return true;
}

void CWall::cutOutHostedPanels(CPolyContour& contour, int side) const {
    for (const CObjPointer<CPanel>& panel : getPanels()) {
        if (!panel || !panel->isVisible() || !panel->isPanelOnHostSide(side, this))
            continue;
        const CPolyContour* own = panel->getContour();
        if (!own || own->isEmpty())
            continue;
        // The panel's outline (its local x and z) into face space: x along the wall, y up.
        const Ogre::Matrix4 m = CProduct::get3DTransform(panel.get(), this);
        CPolyContour mapped(*own);
        // Rows 0 and 2 give the wall's x and z, columns 0 and 2 take the panel's local x and z,
        // and column 3 is the shift. The row for y, the depth across the wall, drops out.
        mapped.apply_transform({m[0][0], m[2][0], m[0][2], m[2][2], m[0][3], m[2][3]});
        CPolyContour rest;
        // The difference goes to a separate contour and replaces the old one on success, so a
        // failed operation skips one panel's cut and keeps the face.
        if (contour.polygon_oper(GPC_DIFF, mapped, rest))
            contour = std::move(rest);
    }
}

// A face 4 long and 3 high with a visible panel of 1 by 2 gives 12 - 2 = 10. The absolute value is
// taken because the sign of a polygon's area depends on its winding.
float CWall::getAreaForSide(int side) const {
    if (side != 0 && side != 1)
        return 0.0f;
    CPolyContour contour;
    getSideContour(contour, side, true, nullptr);
    contour.normalize();
    return static_cast<float>(std::fabs(gpc_ext::get_area(&contour.getPolygon())));
}

// Panels are not cut out. If side 0 runs from 0 to 4 and side 1 from 0.2 to 3.8 at equal heights,
// common spans 0.2 to 3.8 and combined 0 to 4.
void CWall::getMinMaxWallContour(CPolyContour* common, CPolyContour* combined) const {
    if (!common && !combined)
        return;
    CPolyContour a, b;
    getSideContour(a, 0, false, nullptr);
    getSideContour(b, 1, false, nullptr);
    if (common)
        a.polygon_oper(GPC_INT, b, *common);
    if (combined)
        a.polygon_oper(GPC_UNION, b, *combined);
}

// Side 0 runs from the start's rightPoint to the end's leftPoint. With start.rightPoint.x at 0.2,
// start.leftPoint.x at -0.2 and a free end at 4, the sides measure 3.8 and 4.2, so the result is
// 0. Equal sides also give 0.
int CWall::getShortestSide() const {
    const CWallConnection& start = m_connections[0];
    const CWallConnection& end = m_connections[1];
    const float x0 = m_controlVertexes[0].x, x2 = m_controlVertexes[2].x;
    const bool startJoined = start.hasNeighbour(), endJoined = end.hasNeighbour();
    float side0 = 0.0f, side1 = 0.0f;
    if (!startJoined && !endJoined)
        return 0;
    if (startJoined && !endJoined) {
        side0 = std::fabs(x2 - start.rightPoint.x);
        side1 = std::fabs(x2 - start.leftPoint.x);
    } else if (!startJoined) {
        side0 = std::fabs(end.leftPoint.x - x0);
        side1 = std::fabs(end.rightPoint.x - x0);
    } else {
        side0 = std::fabs(end.leftPoint.x - start.rightPoint.x);
        side1 = std::fabs(end.rightPoint.x - start.leftPoint.x);
    }
    return side0 <= side1 ? 0 : 1;
}

bool CWall::getTopPlane(Ogre::Plane& plane) const {
    const int side = getShortestSide();
    const float xs = side == 0 ? m_plan.startLeftSidePoint.x : m_plan.startRightSidePoint.x;
    const float xe = side == 0 ? m_plan.endLeftSidePoint.x : m_plan.endRightSidePoint.x;
    const float d = xe - xs;
    if (d == 0.0f)
        return false;
    // The normal (-rise, 0, d) is perpendicular to the slope (d, 0, rise). With rise 1 and d 4 the
    // plane climbs from the start height at xs to 1 above it at xe.
    const float rise = m_controlVertexes[2].z - m_controlVertexes[0].z;
    plane.redefine(Ogre::Vector3(-rise, 0.0f, d).normalisedCopy(), Ogre::Vector3(xs, 0.0f, m_controlVertexes[0].z));
    return true;
}

bool CWall::getSideContourZIntersectedByPlane(CPolyContour& contour, Ogre::Matrix4& transform, CXPoint p0,
                                              CXPoint p1, const Ogre::Plane& plane) {
    float h0 = 0.0f, h1 = 0.0f;
    if (!heightOnPlane(p0.x, p0.y, plane, h0) || !heightOnPlane(p1.x, p1.y, plane, h1))
        return false;
    const float length = std::hypot(p1.x - p0.x, p1.y - p0.y);
    const CXPoint face[4] = {{length, 0.0f}, {length, h1}, {0.0f, h0}, {0.0f, 0.0f}};
    contour.clear();
    contour.add_contour(face, 4, 0);
    Ogre::Matrix3 along, up;
    along.FromAngleAxis(Ogre::Vector3::UNIT_Z, Ogre::Radian(std::atan2(p1.y - p0.y, p1.x - p0.x)));
    up.FromAngleAxis(Ogre::Vector3::UNIT_X, Ogre::Radian(1.5707964f));
    // The right-hand factor acts first: up stands the face's y on z, then along turns it towards
    // p1. For p0 (1, 1) and p1 (1, 4) the corner (3, h1) goes to (3, 0, h1), then (0, 3, h1), and
    // the shift puts it at (1, 4, h1).
    transform = Ogre::Matrix4(along * up);
    transform.setTrans(Ogre::Vector3(p0.x, p0.y, 0.0f));
    return true;
}

} // namespace zelkcore
