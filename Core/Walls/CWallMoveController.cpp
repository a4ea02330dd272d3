/*
 * Places and turns a wall while it is drawn in plan, then stretches finished ends to the walls
 * they reach. The constructor records which wall outline guides run through the start point, and
 * later pointer moves read those two guides to decide whether the wall is centred on the start
 * point or lies with one side on it. Drawing on from a previous wall uses no guides and works from
 * that wall's end face instead. Both drawing paths set the location first, then the direction,
 * then move the handle, since each step reads the placement left by the one before. The final
 * stretching is static and shares no state with them.
 */
#include "Core/Walls/CWallMoveController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Geometry/CAxis2Placement.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallBoundExtVisitor.h"

#include <OgreQuaternion.h>

#include <cmath>
#include <limits>

namespace zelkcore {

namespace {

// A guide counts when it is a wall outline and has a length to divide by;
// moveXYControlAroundStartPoint divides by getLength() without checking again.
bool usable(const CDistGuide& guide) {
    return std::fabs(guide.getLength()) > std::numeric_limits<double>::epsilon() &&
           guide.m_type == CDistGuide::EGT_WallOutline;
}

// Turns the wall about its location so that its axis points at `target`, keeping its z.
void orientTowards(CWall& wall, const CXPoint& target) {
    const Ogre::Vector3 location = wall.getPlacement().getLocation();
    Ogre::Vector3 d(target.x - location.x, target.y - location.y, 0.0f);
    // A pointer exactly above the location gives no direction, so the wall falls back to the X
    // axis instead of getting a zero axis.
    if (d.length() > 0.0f)
        d.normalise();
    else
        d = Ogre::Vector3::UNIT_X;
    Ogre::Quaternion orientation;
    orientation.FromAxes(d, Ogre::Vector3::UNIT_Z.crossProduct(d), Ogre::Vector3::UNIT_Z);
    wall.orientTo(orientation);
}

void moveLocation(CWall& wall, const CXPoint& point) {
    const float z = wall.getPlacement().getLocation().z;
    wall.moveTo(Ogre::Vector3(point.x, point.y, z), false);
}

// A zero vector comes back unchanged, which avoids a division by zero.
CXPoint unit(const CXPoint& p) {
    const float l = std::hypot(p.x, p.y);
    return l > 0.0f ? p * (1.0f / l) : p;
}

} // namespace

CWallMoveController::CWallMoveController(CView2DBaseResourcer* view, CXPoint startPoint, float distance) {
    m_startGuide1.reset();
    m_startGuide2.reset();
    // Which wall guides pass through the start point; the point itself stays where it was.
    if (view)
        view->snapPointInplace(startPoint, distance, &m_startGuide1, &m_startGuide2);
    m_useGuide1 = usable(m_startGuide1);
    m_useGuide2 = usable(m_startGuide2);
}

// Without a usable guide this is a plain handle move. With guides, the wall is first laid from the
// start point towards the pointer, so that snapping sees it in its new position. If the snapped
// point falls on the start point, the method returns early, with the wall already moved and turned
// but its handle not moved.
int CWallMoveController::moveXYControlAroundStartPoint(int handle, const CXPoint& startPoint, CWall* wall,
                                                       CView2DBaseResourcer* view, bool snap, CXPoint& point) {
    if (!wall || !view)
        return handle;
    if (!m_useGuide1 && !m_useGuide2)
        return wall->moveXYControlTo(handle, point, handle == 1);
    moveLocation(*wall, startPoint);
    orientTowards(*wall, point);
    if (snap)
        view->snapPointToBaseMetric(point, wall, handle, 0.0f);
    if (point == startPoint)
        return handle;
    // Distance from the pointer to the guide's line. With two usable guides the nearer one is
    // taken, and the first wins a tie.
    const auto distance = [&point](const CDistGuide& g) {
        return std::fabs(g.a() * point.x + g.b() * point.y + g.c()) / g.getLength();
    };
    const CDistGuide& guide = m_useGuide1 && m_useGuide2
                                  ? (distance(m_startGuide2) < distance(m_startGuide1) ? m_startGuide2 : m_startGuide1)
                                  : (m_useGuide1 ? m_startGuide1 : m_startGuide2);
    // With a single guide, a pointer near its perpendicular is projected onto that line, and the
    // wall's axis stays centred on the start point with no sideways shift. With two guides this
    // step is skipped.
    if (m_useGuide1 != m_useGuide2) {
        // The perpendicular to the guide through the start point.
        const CGuide square(startPoint, CXPoint(startPoint.x - float(guide.a()), startPoint.y - float(guide.b())));
        if (square.arePointsNearGuide({point}, view->getSnapSens()) >= 0) {
            moveLocation(*wall, startPoint);
            point = square.getPointOrthoProjection(point);
            return wall->moveXYControlTo(handle, point, handle == 1);
        }
    }
    const int answer = wall->moveXYControlTo(handle, point, handle == 1);
    const CXPoint direction = unit(point - startPoint);
    const CXPoint normal(-direction.y, direction.x);
    const CXPoint g = unit(CXPoint(float(guide.a()), float(guide.b())));
    const float t = wall->getThickness();
    // Shifts the wall by half its thickness so that one side, not the axis, passes through the
    // start point. The body goes to the side the guide's normal points away from: drawing along
    // (1, 0) with guide normal (0, 1) and thickness 0.2 gives y = -0.1, so the side at +0.1 lands
    // on the start point. This comes after the handle move because LPtoGP must use the final
    // direction.
    const float y = normal.x * g.x + normal.y * g.y >= 0.0f ? -t / 2.0f : t / 2.0f;
    moveLocation(*wall, wall->getPlacement().LPtoGP(CXPoint(0.0f, y)));
    return answer;
}

int CWallMoveController::moveXYControlAroundPreviousWall(int handle, CWall* wall, const CWall* previousWall,
                                                         int previousHandle, CView2DBaseResourcer* view, bool snap,
                                                         CXPoint& point) {
    if (!wall || !view || !previousWall || (previousHandle != 0 && previousHandle != 2))
        return handle;
    // Both the project and its commands are needed for setRoll below, so they are checked before
    // the wall is touched.
    CProject* project = wall->getProject();
    CCommands* commands = project ? project->getCommands(false) : nullptr;
    if (!commands)
        return handle;
    const CAxis2Placement& frame = previousWall->getPlacement();
    const Ogre::Vector3& v = previousWall->getControlVertex(previousHandle);
    const float tp = previousWall->getThickness(), t = wall->getThickness();
    // The sign swaps the corners for end 0, so that e1 is on the left and e2 on the right when
    // looking out of the previous wall through either end.
    const float sign = previousHandle == 2 ? 1.0f : -1.0f;
    const CXPoint e1 = frame.LPtoGP(CXPoint(v.x, v.y + sign * tp / 2.0f));
    const CXPoint e2 = frame.LPtoGP(CXPoint(v.x, v.y - sign * tp / 2.0f));
    float u = 0.0f;
    // u is the pointer's place along the face: 0 at e1, 1 at e2, outside that range beside the
    // face. It is taken before any snapping moves the point, and the side choices below rely on
    // that value.
    point.getNearestLinePoint(e1, e2, &u);
    if (u >= 0.0f && u <= 1.0f) {
        // In front of the end face: the wall continues the previous one, its sides within the face.
        const CXPoint f1 = frame.LPtoGP(CXPoint(v.x, v.y + sign * (tp / 2.0f - t / 2.0f)));
        const CXPoint f2 = frame.LPtoGP(CXPoint(v.x, v.y - sign * (tp / 2.0f - t / 2.0f)));
        // Snapping leaves three positions: flush with the e1 side, centred, or flush with the e2
        // side. With thicknesses 0.3 and 0.1 the axis lies at 0.1, 0 or -0.1 from the previous
        // axis, counted towards e1.
        if (snap)
            u = u < 0.33f ? 0.0f : (u < 0.66f ? 0.5f : 1.0f);
        moveLocation(*wall, f1 * (1.0f - u) + f2 * u);
        commands->setRoll(wall, previousWall->getRoll());
        // The roll must already be set here, as the pointer is projected onto the axis the
        // placement now gives.
        const CXPoint origin = wall->getPlacement().LPtoGP(CXPoint(0.0f, 0.0f));
        const CXPoint along = wall->getPlacement().LPtoGP(CXPoint(1.0f, 0.0f));
        point = point.getNearestLinePoint(origin, along);
        if (snap)
            view->snapPointToBaseMetric(point, wall, handle, 0.0f);
        return wall->moveXYControlTo(handle, point, handle == 1);
    }
    // Beside the face: the wall starts at the face's corner on the pointer's side, flush with it.
    moveLocation(*wall, u < 0.0f ? e1 : e2);
    orientTowards(*wall, point);
    if (snap)
        view->snapPointToBaseMetric(point, wall, handle, 0.0f);
    const int answer = wall->moveXYControlTo(handle, point, handle == 1);
    // The same side shift as at the start point. If the previous wall runs along +x to end 2 and
    // the pointer is straight above, the new wall's local y is global -x, so -t/2 moves it
    // outwards and its side lines up with the end face.
    const float y = u < 0.0f ? -t / 2.0f : t / 2.0f;
    moveLocation(*wall, wall->getPlacement().LPtoGP(CXPoint(0.0f, y)));
    return answer;
}

void CWallMoveController::tweakToConnect(CObjPointer<CWall> wall, CViewResourcer* view, int handle, bool* intersects) {
    if (!wall || !view)
        return;
    CProject* project = view->getProject();
    CObjPointer<CSpatialStructure> structure = view->getCurrentSpatialStructure();
    // A wall whose two ends coincide has no direction to stretch along.
    if (!project || !structure || wall->getXYHandleLocation(0) == wall->getXYHandleLocation(2))
        return;
    if (handle != -1 && handle != 0 && handle != 2)
        return;
    CCommands* commands = project->getCommands(true);
    // One end: its bound moves it, and the free ends it reaches are stretched to it.
    const auto stretch = [&](int h) {
        CWallBoundExtVisitor visitor(wall, h);
        structure->visitHierarchy(&visitor, CVisitor::kSkipAuxiliaryProducts, -1);
        // The new extension is the old one plus the gap still left along the target's axis. With
        // control vertex 2 at x = 4.0, extension 0.1 and a point at x = 4.25, end 2 gets 0.35. At
        // end 0 the gap is measured from local x = 0, so stretching outwards gives a negative
        // value.
        const auto extend = [commands](const CObjPointer<CWall>& target, int end, const CXPoint& point) {
            const float x = target->getPlacement().GPtoLP(point).x;
            const float value = end == 0 ? x + target->getHandleExtension(0)
                                         : x + target->getHandleExtension(1) - target->getControlVertex(2).x;
            commands->setHandleExtension(target, end, value);
        };
        if (visitor.m_found)
            extend(wall, h, visitor.m_boundPoint);
        for (const auto& result : visitor.m_results)
            extend(result.wall, result.handle, result.point);
        return visitor.m_intersects;
    };
    bool met = false;
    // End 2 is examined after end 0 has been extended, with a visitor of its own.
    if (handle == -1) {
        stretch(0);
        met = stretch(2);
    } else {
        met = stretch(handle);
    }
    // Written only when the whole method has run; the early returns leave the caller's value
    // untouched.
    if (intersects)
        *intersects = met;
}

} // namespace zelkcore
