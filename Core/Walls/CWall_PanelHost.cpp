// The wall's answers to the panel-host protocol: how strongly it claims a panel, where a panel
// snaps on its faces, the faces the elevation view edits, and its panels during a move.
#include "Core/Walls/CWall.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Geometry/ContourPathConversion.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/View2D/CGuide.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/CPanel.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// Both helpers accept null and answer false, so callers may test a panel without checking it
// first.
bool isOpening(const CPanel* panel) { return panel && panel->getClassId() == ECI_Opening; }
bool isWallPanel(const CPanel* panel) { return panel && panel->getClassId() == ECI_WallPanel; }

// The elevation view's side of the wall, or -1 when the view shows another product.
int shownSide(const CWall& wall) {
    const CProject* project = wall.getProject();
    const CViewContext* context = project ? project->getViewContext(ELEVATION_VIEW) : nullptr;
    if (!context || context->getInspectedProduct() != &wall)
        return -1;
    return context->getCurrentSide();
}

} // namespace

float CWall::getCurrentPanelHostThickness(const CView2DPanelHostResourcer*) const { return getThickness(); }

float CWall::getThicknessForPanelWithElevation(const CPanel*) const { return getThickness(); }

// The distance between the end control vertices along the wall's x axis. Joints with neighbours do
// not count here, unlike in `getMaxLength`.
float CWall::getRealPanelHostWidth(const CView2DPanelHostResourcer*) const {
    return std::fabs(m_controlVertexes[2].x - m_controlVertexes[0].x);
}

// Returns the outline of the face that the elevation view currently shows. There is none when the
// view inspects another product, shows a side other than 0 or 1, or the side shapes cannot be
// built.
std::shared_ptr<CXBezierPath> CWall::getCurrentWorkingPanelHostContour(const CView2DPanelHostResourcer* view) const {
    const int side = shownSide(*this);
    if (!view || (side != 0 && side != 1))
        return nullptr;
    std::shared_ptr<CXBezierPath> faces[2];
    if (!const_cast<CWall*>(this)->getSidesShapes(ELEVATION_VIEW, faces[0], faces[1]))
        return nullptr;
    return faces[side];
}

// The view must be given but is not read: the contour depends on the wall alone. It is the same
// one that the mesh check tests panels against.
std::shared_ptr<CXBezierPath> CWall::getMinPanelHostContour(const CView2DPanelHostResourcer* view) const {
    if (!view)
        return nullptr;
    CPolyContour common;
    getMinMaxWallContour(&common, nullptr);
    return createBezierPathFromContour(&common, -1);
}

// The counterpart of `getMinPanelHostContour`, taken from the second contour of
// `getMinMaxWallContour`; picking in the elevation view uses it as the wall's outline.
std::shared_ptr<CXBezierPath> CWall::getMaxPanelHostContour(const CView2DPanelHostResourcer* view) const {
    if (!view)
        return nullptr;
    CPolyContour combined;
    getMinMaxWallContour(nullptr, &combined);
    return createBezierPathFromContour(&combined, -1);
}

// Adds the hints of the rooms the panel touches without clearing the list, so several hosts can
// add to it; a hint already there is not repeated.
bool CWall::getRoomHintsForPanel(const CPanel* panel, std::vector<int>* hints) const {
    if (!panel || !hints)
        return false;
    // A reverted panel has its sides exchanged against the wall's. Its side 0 takes wall hint `r`
    // and its side 1 takes `1 - r`: 0 and 1 for a panel that runs with the wall, 1 and 0 for a
    // reverted one.
    const int r = isPanelRevertedToHost(panel, this) ? 1 : 0;
    const auto add = [hints](int hint) {
        if (std::find(hints->begin(), hints->end(), hint) == hints->end())
            hints->push_back(hint);
    };
    // Only an opening reaches through to both rooms; any other panel contributes just the hint of
    // its side 1.
    if (isOpening(panel))
        add(m_roomHint[r]);
    add(m_roomHint[1 - r]);
    return true;
}

void CWall::afterPanelLinked(const CPanel* panel) {
    if (!panel)
        return;
    const int r = isPanelRevertedToHost(panel, this) ? 1 : 0;
    // A panel that is not an opening has no room behind it on side 0, hence the -1.
    panel->setRoomHintForSide(0, isOpening(panel) ? m_roomHint[r] : -1);
    panel->setRoomHintForSide(1, m_roomHint[1 - r]);
    // An opening changes what can be seen through the wall, so the visibility volumes are dropped,
    // unless the room database reports that a rebuild settles the change anyway.
    if (isOpening(panel) && !CRoomDatabase::isChangeSettledByRebuild(this))
        invalidateAllVisibilityVolumes();
    setStateFlags(SF_3DRepresentationInvalid);
}

// Takes back what `afterPanelLinked` set: both room hints become unknown, so the panel keeps no
// hint of a wall it has left.
void CWall::beforePanelUnlinked(const CPanel* panel) {
    if (!panel)
        return;
    panel->setRoomHintForSide(0, CPanel::kRoomHintUnknown);
    panel->setRoomHintForSide(1, CPanel::kRoomHintUnknown);
    if (isOpening(panel) && !CRoomDatabase::isChangeSettledByRebuild(this))
        invalidateAllVisibilityVolumes();
    setStateFlags(SF_3DRepresentationInvalid);
}

// A flip changes the answer of `isPanelRevertedToHost`, so linking again is enough to exchange the
// two hints.
void CWall::afterPanelFlipped(const CPanel* panel) { afterPanelLinked(panel); }

// The longest extent along the wall's x axis, counting the corner points at joined ends. With a
// free start at x = 0 and an end joined at 3.9 and 4.1, the result is 4.1.
float CWall::getMaxLength() const {
    const float x0 = m_controlVertexes[0].x, x2 = m_controlVertexes[2].x;
    const CWallConnection& start = m_connections[0];
    const CWallConnection& end = m_connections[1];
    const bool startJoined = start.hasNeighbour(), endJoined = end.hasNeighbour();
    if (!startJoined && !endJoined)
        return std::fabs(x2 - x0);
    // With both ends joined, the left point of one end is measured against the right point of the
    // other, and the longer of the two lengths is taken.
    if (startJoined && endJoined)
        return std::max(std::fabs(end.leftPoint.x - start.rightPoint.x), std::fabs(end.rightPoint.x - start.leftPoint.x));
    const CWallConnection& joined = startJoined ? start : end;
    const float freeX = startJoined ? x2 : x0;
    return std::max(std::fabs(freeX - joined.leftPoint.x), std::fabs(freeX - joined.rightPoint.x));
}

// Returns 0 for no claim, otherwise 3 for a loft wall and 4 for any other, so a loft wall claims a
// panel less strongly where both are hit. One point inside the widened rectangle is enough.
int CWall::getPanelHostPriority(const CXPoint* points, unsigned count, float tolerance) const {
    if (!points || count == 0)
        return 0;
    const float half = 0.5f * m_thickness;
    const float left = std::min(m_plan.startRightCorner.x, m_plan.startLeftCorner.x) - tolerance;
    const float bottom = m_controlVertexes[0].y - half - tolerance;
    // `left` and `bottom` already lie one tolerance outside, so two are added to come out one
    // tolerance beyond the far edges. With the base line at y = 0, thickness 0.2 and tolerance
    // 0.05, y runs from -0.15 to 0.15.
    const float right = left + getMaxLength() + 2.0f * tolerance;
    const float top = bottom + m_thickness + 2.0f * tolerance;
    const int priority = m_wallType == EWT_LoftWall ? 3 : 4;
    for (unsigned i = 0; i < count; ++i)
        if (points[i].x >= left && points[i].x <= right && points[i].y >= bottom && points[i].y <= top)
            return priority;
    if (count == 2) {
        // A panel's base may span the wall without either end lying on it.
        const float minX = std::min(points[0].x, points[1].x) - tolerance;
        const float maxX = std::max(points[0].x, points[1].x) + tolerance;
        const float minY = std::min(points[0].y, points[1].y) - tolerance;
        const float maxY = std::max(points[0].y, points[1].y) + tolerance;
        // This compares bounding boxes, not the segment itself: a base from y = -1 to y = 1
        // crossing the wall is claimed although both of its ends lie outside.
        if (minX <= right && maxX >= left && minY <= top && maxY >= bottom)
            return priority;
    }
    return 0;
}

CPanelHost::PanelSnapInfo CWall::getPanelSnapInfo(const CPanel* panel, const CXPoint* point) const {
    PanelSnapInfo info;
    if (!panel)
        return info;
    const bool reverted = isPanelRevertedToHost(panel, this);
    bool flipped = reverted;
    // For a wall panel the given point picks the face: above the wall's axis means side 0 and
    // flipped. Openings, and calls without a point, keep the way the panel already faces.
    if (isWallPanel(panel) && point)
        flipped = getPlacement().GPtoLP(*point).y > 0.0f;
    Ogre::Quaternion orientation = getDirection();
    // A half turn about the vertical axis.
    if (flipped)
        orientation = orientation * Ogre::Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
    const Ogre::Matrix4 toWallParent = get3DTransform(panel->getParent(), getParent());
    const Ogre::Vector3 p = toWallParent * panel->getLocation();
    const CGuide guide = isOpening(panel) ? getCentralGuide() : getSideGuide(flipped ? 0 : 1);
    const CXPoint snap = guide.snapPoint(CXPoint(p.x, p.y));
    Ogre::Vector3 offset(snap.x, snap.y, 0.0f);
    const float width = panel->getWidth();
    // Turning a panel round makes it run the other way from its origin. Shifting the origin by the
    // width keeps it over the same stretch: origin 1 and width 1 cover 1 to 2, and so does the
    // flipped panel from origin 2.
    if (reverted != flipped && width != 0.0f)
        offset += orientation * Ogre::Vector3(-width, 0.0f, 0.0f);
    // The snap is worked out in the space of the wall's parent, while the panel may stand in
    // another structure, so position and orientation are taken back into its own parent's space.
    const Ogre::Matrix4 back = toWallParent.inverse();
    info.position = back * Ogre::Vector3(p.x + offset.x, p.y + offset.y, p.z);
    info.orientation = Ogre::Quaternion(back.linear()) * orientation;
    return info;
}

bool CWall::getPanelTransformStructInFaceSpace(const CPanel* panel, CXAffineTransformStruct& transform) const {
    const int side = shownSide(*this);
    if (!panel || side < 0)
        return false;
    const Ogre::Vector3 n = side == 0 ? Ogre::Vector3::UNIT_Y : Ogre::Vector3::NEGATIVE_UNIT_Y;
    Ogre::Matrix4 t = get3DTransform(panel, this);
    if (isOpening(panel)) {
        const Ogre::Matrix3 rotation = t.linear();
        const float d = n.dotProduct(rotation * Ogre::Vector3::UNIT_Y);
        float shift = 0.0f;
        // An opening's transform is moved by half its thickness onto the shown face. The shift
        // runs along the panel's own y axis, so its sign follows whether that axis points to the
        // face or away from it; close to perpendicular, nothing is moved.
        if (d >= 0.00872653f)
            shift = 0.5f * panel->getThickness();
        else if (d <= -0.00872653f)
            shift = -0.5f * panel->getThickness();
        Ogre::Matrix4 move = Ogre::Matrix4::IDENTITY;
        move.setTrans(Ogre::Vector3(0.0f, shift, 0.0f));
        t = t * move;
    } else if (!isWallPanel(panel)) {
        return false;
    }
    // Keeps the x and z rows of the matrix and drops y, the depth through the wall, which gives
    // the face's flat coordinates.
    transform = CXAffineTransformStruct(t[0][0], t[2][0], t[0][2], t[2][2], t[0][3], t[2][3]);
    return true;
}

// The hit is given in the space of `info.parent`, and the resulting position and orientation are
// written back in that same space. `info` receives them only when a face was hit.
bool CWall::snapPanelIntoPanelHostIn3D(const CObjPointer<CPanel>& panel, Panel3DSnapInfo& info) const {
    if (!isOpening(panel.get()) && !isWallPanel(panel.get()))
        return false;
    const Ogre::Matrix4 toWall = get3DTransform(info.parent.get(), this);
    const Ogre::Matrix3 rotation = toWall.linear();
    const Ogre::Vector3 normal = rotation * info.hitNormal;
    const Ogre::Vector3 hit = toWall * info.hitPoint;
    const float half = 0.5f * m_thickness;
    int side = -1;
    for (int i = 0; i < 2 && side < 0; ++i) {
        const Ogre::Vector3 n = i == 0 ? Ogre::Vector3::UNIT_Y : Ogre::Vector3::NEGATIVE_UNIT_Y;
        const float f = i == 0 ? half : -half;
        // The hit has to agree with a face in both direction and distance; a hit on an end or the
        // top of the wall fails the normal test, so the panel is not snapped.
        if (std::fabs(1.0f - normal.dotProduct(n)) <= info.normalTolerance &&
            std::fabs(hit.y - f) <= info.distanceTolerance)
            side = i;
    }
    if (side < 0)
        return false;
    bool flipped = false;
    if (isWallPanel(panel.get()))
        flipped = side == 0;
    else
        flipped = side == 0 ? !info.cameraSide : info.cameraSide;
    const float width = panel->getWidth();
    // Centres the panel on the hit, whichever way it runs. For a hit at x = 2 and width 1 the
    // origin is 1.5, or 2.5 when flipped, and both cover 1.5 to 2.5. An opening stays at y = 0,
    // while a wall panel goes onto its face.
    Ogre::Vector3 position(flipped ? hit.x + 0.5f * width : hit.x - 0.5f * width, 0.0f, hit.z);
    if (isWallPanel(panel.get()))
        position.y = flipped ? half : -half;
    // In these modes the panel keeps its present height and the hit decides only the place along
    // the wall.
    if (info.zMode == 1 || info.zMode == 2)
        position.z = (get3DTransform(panel->getParent(), this) * panel->getLocation()).z;
    const Ogre::Matrix4 back = toWall.inverse();
    info.position = back * position;
    const Ogre::Quaternion turn = Ogre::Quaternion(back.linear());
    // Turning x and y together keeps the axes right-handed with z still up; reversing only one
    // would mirror the panel.
    const Ogre::Vector3 x = flipped ? Ogre::Vector3::NEGATIVE_UNIT_X : Ogre::Vector3::UNIT_X;
    const Ogre::Vector3 y = flipped ? Ogre::Vector3::NEGATIVE_UNIT_Y : Ogre::Vector3::UNIT_Y;
    Ogre::Quaternion orientation;
    orientation.FromAxes(turn * x, turn * y, turn * Ogre::Vector3::UNIT_Z);
    info.orientation = orientation;
    return true;
}

// Builds a 3D hit from the plan point and leaves the rest to the 3D snap. The hit is set exactly
// on the nearer face, so the point's own distance from the wall does not matter here; a point on
// the axis goes to side 1.
bool CWall::snapPanelIntoPanelHostIn2D(const CObjPointer<CPanel>& panel, const CXPoint& point,
                                       CPlacement& placement) const {
    if (!panel)
        return false;
    const CXPoint local = getPlacement().GPtoLP(point);
    const float half = 0.5f * m_thickness;
    const bool sideOne = local.y <= 0.0f;
    const Ogre::Matrix4 toParent = getPlacement().get3DTransform();
    const Ogre::Matrix3 rotation = toParent.linear();
    Panel3DSnapInfo info;
    info.parent = getParent();
    info.hitPoint = toParent * Ogre::Vector3(local.x, sideOne ? -half : half, 0.0f);
    info.hitNormal = (rotation * (sideOne ? Ogre::Vector3::NEGATIVE_UNIT_Y : Ogre::Vector3::UNIT_Y)).normalisedCopy();
    // The plan point carries no height and the hit is made at z = 0, so the mode that keeps the
    // panel's height is needed.
    info.zMode = 1;
    if (!snapPanelIntoPanelHostIn3D(panel, info))
        return false;
    placement = CPlacement(info.position, info.orientation, Ogre::Vector3::ZERO);
    return true;
}

// Expects `m_thickness` to hold the new value already. Every undo record is made before the change
// it covers, as it has to capture the old state.
void CWall::fitPanelsToThickness(float previousThickness) {
    CCommands* commands = getCommands(true);
    const float thickness = m_thickness;
    const float d = 0.5f * (thickness - previousThickness);
    const float roll = getRoll();
    const Ogre::Vector3 towardsSide1(std::sin(roll), -std::cos(roll), 0.0f);
    const std::vector<CObjPointer<CPanel>> panels(getPanels());
    for (const auto& panel : panels) {
        if (!panel)
            continue;
        if (!isWallPanel(panel.get())) {
            if (commands)
                commands->createUndoForProductThickness(panel.get());
            panel->setThickness(thickness);
            continue;
        }
        // A negative thickness may not go deeper than the wall: on a wall of 0.2, a panel of -0.3
        // becomes -0.2.
        if (panel->getThickness() < -thickness) {
            if (commands)
                commands->createUndoForProductThickness(panel.get());
            panel->setThickness(-thickness);
        }
        if (d == 0.0f)
            continue;
        if (commands)
            commands->createUndoForProductPlacement(panel.get(), false);
        // A face moves by half the change in thickness, and the panel's direction tells which face
        // it sits on. Going from 0.2 to 0.3, a panel that runs with the wall moves 0.05 towards
        // side 1, and one that runs against it moves 0.05 the other way.
        const bool alongWall = std::cos(panel->getRoll() - roll) > 0.0f;
        panel->moveBy(towardsSide1 * (alongWall ? d : -d));
    }
}

void CWall::beginOperForPanels(EOper oper, COperationData* data) {
    if (!data)
        return;
    if (oper != EOper_HandleWithJoined && oper != EOper_Handle && oper != EOper_PlanMove) {
        CPanelHost::beginOperForPanels(oper, data);
        return;
    }
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    if (!commands)
        return;
    // A copy is needed, since the commands below take panels out of the wall's list and put them
    // back.
    const std::vector<CObjPointer<CPanel>> panels(getPanels());
    for (const auto& panel : panels) {
        if (!panel)
            continue;
        // A panel moves with the wall when it is the wall's alone, or is shared and selected;
        // any other panel stays where it is, off the wall.
        const size_t hosts = panel->getPanelHosts().size();
        const bool kept = panel->getParent() == getParent() &&
                          (hosts == 1 || (hosts >= 2 && panel->hasStateFlags(SF_Selected)));
        commands->removePanelFromHost(panel.get(), this);
        if (!kept)
            continue;
        commands->insertPanelIntoHost(panel.get(), this);
        commands->createUndoForProductPlacement(panel.get(), false);
        if (getCurrentOper() == EOper_PlanMove)
            panel->beginOper(EOper_PlanMove, data);
        else
            panel->beginOper(EOper_JoinedFollower, nullptr);
    }
}

bool CWall::pickXYProductInElevationView(const CXPoint& point, CObjPointer<CProduct>& result,
                                         CView2DBaseResourcer* view, float tolerance) {
    const auto* elevation = dynamic_cast<const CView2DPanelHostResourcer*>(view);
    // The pick counts only in the elevation view that has this wall as its current host; a point
    // with a coordinate that is not finite is refused before it reaches the outline tests.
    if (!elevation || elevation->getCurrentPanelHost() != this || !std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    const std::shared_ptr<CXBezierPath> outline = getMaxPanelHostContour(elevation);
    if (!outline || !(outline->containsPoint(point) || outline->isPointNearStroke(point, tolerance, view->getLineWidth())))
        return false;
    result = CObjPointer<CProduct>(this);
    return true;
}

} // namespace zelkcore
