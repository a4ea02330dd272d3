/*
 * Keeps a wall panel's shape, placement and selection handles consistent across the elevation,
 * plan and 3D views. The elevation outline is the master: width, height, contour and measurement
 * points are read from it, and the plan footprint is rebuilt from it together with the thickness.
 * Resizing is written into the outline and the matching placement scale goes back to 1, so the
 * size is not counted twice. Code here that calls setPlacementData must follow it with
 * onPlacementChanged, which invalidates the model and the level plan. In local coordinates x runs
 * along the panel, z is its height, and a positive thickness extends towards -y, away from the
 * host.
 */
#include "Core/Walls/CWallPanel.h"

#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Products/EAxesCombination.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Geometry/ContourPathConversion.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/View2D/CGuide.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CWall.h"

#include <OgreMatrix4.h>
#include <OgreMesh.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

constexpr const char* kWallPanelMaterial = "{25950c93-ee9f-9741-b5d1-31d1deaca3a8}";
// State bit: the element was resized and its material contour is to be rebuilt.
constexpr uint32_t kMaterialContourToRebuild = 0x80;
// A thinner panel is drawn this deep in the plan, so that it can be seen and picked.
constexpr float kMinPlanDepth = 0.05f;

} // namespace

CWallPanel::CWallPanel(CSpatialStructure* parent, bool newGuid) : CPanel(parent, newGuid) {
    // The same name is added twice, giving two entries; getVirtualMaterialNamesCount reports one
    // while the panel has practically no thickness.
    addMaterialName(kWallPanelMaterial);
    addMaterialName(kWallPanelMaterial);
}

CWallPanel::~CWallPanel() = default;

CObjPointer<CWallPanel> CWallPanel::createEmptyWallPanel(CSpatialStructure* parent, float scale,
                                                         const Ogre::Vector3& position, float thickness) {
    CObjPointer<CWallPanel> panel(new CWallPanel(parent, true));
    // Both representations come before setThickness, because that refreshes the plan footprint,
    // which needs the elevation and plan shapes.
    panel->createRepresentation(ELEVATION_VIEW, scale);
    panel->createRepresentation(PLAN_VIEW, scale);
    panel->setThickness(thickness);
    // With proportions free, stretching the panel by a plan handle changes its width and leaves
    // its height alone.
    panel->setOptionFlags(panel->getOptionFlags() & ~uint64_t(OF_KeepProportions));
    panel->moveTo(position, false);
    // A panel whose elevation outline cannot be started is dropped, and the caller gets null.
    if (!panel->startEmptyElevationShape())
        return nullptr;
    return panel;
}

bool CWallPanel::isKindOf(EClassIdentification classId) const {
    return classId == ECI_WallPanel || CPanel::isKindOf(classId);
}

EClassIdentification CWallPanel::getClassId() const { return ECI_WallPanel; }

void CWallPanel::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

CObjPointer<CProduct> CWallPanel::clone() const {
    CObjPointer<CWallPanel> copy(new CWallPanel(getParent(), true));
    copy->eq(this);
    return copy;
}

// A rotation purely about the vertical axis has no x or y part in its quaternion, so any roll
// passes and any tilt beyond rounding fails. Plan handles and the rectangular footprint depend on
// this.
bool CWallPanel::isUpright() const {
    const Ogre::Quaternion& q = getDirection();
    return std::fabs(q.x) < 1e-6f && std::fabs(q.y) < 1e-6f;
}

// ---- Sizes -------------------------------------------------------------------------------------

float CWallPanel::getWidth() const {
    // The outline's width times the x scale, taken as an absolute value so that a negative scale
    // still gives a positive size: 1.5 at scale -2 gives 3. Without an outline the width is 0.
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    return shape ? std::fabs(getScale().x) * shape->getBounds().size.width : 0.0f;
}

float CWallPanel::getHeight() const {
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    // The outline's y axis is the panel's local z, hence the z scale.
    return shape ? std::fabs(getScale().z) * shape->getBounds().size.height : 0.0f;
}

bool CWallPanel::_setWidth(float width) {
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    if (!shape)
        return false;
    // The outline takes the full width and the x scale returns to 1. Keeping an old scale of 2
    // would make getWidth report twice the width asked for. The y and z scales are kept.
    shape->setWidth(width);
    const CAxis2Placement& p = getPlacement();
    setPlacementData(CPlacement(p.m_location, p.m_direction, Ogre::Vector3(1.0f, p.m_scale.y, p.m_scale.z)));
    setStateFlags(kMaterialContourToRebuild);
    onPlacementChanged();
    return true;
}

bool CWallPanel::_setHeight(float height) {
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    if (!shape)
        return false;
    // Works as _setWidth does, with the z scale reset because the outline's height lies along
    // local z.
    shape->setHeight(height);
    const CAxis2Placement& p = getPlacement();
    setPlacementData(CPlacement(p.m_location, p.m_direction, Ogre::Vector3(p.m_scale.x, p.m_scale.y, 1.0f)));
    setStateFlags(kMaterialContourToRebuild);
    onPlacementChanged();
    return true;
}

bool CWallPanel::setThickness(float thickness) {
    if (!std::isfinite(thickness))
        return false;
    // A negative thickness sinks the panel into its host and is limited to the host's thickness:
    // -0.5 in a host 0.2 thick becomes -0.2. The requested depth is passed as the fallback, and
    // when that comes back the value stays as it was. Positive values have no limit here.
    if (thickness < 0.0f)
        thickness = std::max(thickness, -getPanelHostThicknessOrFallbackValue(-thickness));
    CPanel::setThickness(thickness);
    updateRepresentation(PLAN_VIEW);
    return true;
}

void CWallPanel::setElevation(float elevation) { moveBy(Ogre::Vector3(0.0f, 0.0f, elevation - getElevation())); }

// The common last step after a change of placement or outline. It must run after the new data are
// set, since the scene node is updated from them.
void CWallPanel::onPlacementChanged() {
    invalidateModel();
    updateSceneNodePlacement();
    onHandleMoved();
    invalidateLevelPlan();
}

void CWallPanel::invalidateDependentModels() {
    CPanel::invalidateDependentModels();
    // A panel with practically no thickness, in either direction, leaves the visibility volumes
    // alone, and so does a change the room database reports as settled by a rebuild.
    if (std::fabs(getThickness()) > 1e-4f && !CRoomDatabase::isChangeSettledByRebuild(this))
        invalidateAllVisibilityVolumes();
}

// The footprint depends on the elevation outline and the thickness. _setWidth and _setHeight do
// not call updateRepresentation themselves.
void CWallPanel::updateDependentProperties() { updateRepresentation(PLAN_VIEW); }

unsigned CWallPanel::getVirtualMaterialNamesCount() const {
    // Uses the same 1e-4 limit as invalidateDependentModels; keep the two in step.
    return std::fabs(getThickness()) <= 1e-4f ? 1u : getMaterialNamesCount();
}

// ---- Shapes ------------------------------------------------------------------------------------

void CWallPanel::updateRepresentation(IfcGeometricProjectionEnum view) {
    if (view == MODEL_VIEW) {
        rebuild3DMeshImpl(true);
        return;
    }
    if (view != PLAN_VIEW)
        return;
    const std::shared_ptr<CXBezierPath> elevation = getShape(ELEVATION_VIEW);
    const std::shared_ptr<CXBezierPath> plan = getShape(PLAN_VIEW);
    if (!elevation || !plan)
        return;
    // The existing path object is emptied and refilled, so the representation keeps the same path.
    plan->removeAllPoints();
    if (isUpright()) {
        // Only the drawn depth is raised, not the thickness: 0.02 is drawn as 0.05 and -0.02 as
        // -0.05. Zero takes the negative branch and is drawn on the host's side.
        float e = getThickness();
        if (std::fabs(e) < kMinPlanDepth)
            e = e > 0.0f ? kMinPlanDepth : -kMinPlanDepth;
        // With e = 0.1 the rectangle covers y from -0.1 to 0, in front of the host face; with e =
        // -0.1 it covers 0 to 0.1, inside the host. It starts at x = 0, wherever the outline's own
        // bounds begin.
        plan->appendBezierPathWithRect(CXRect(0.0f, std::min(-e, 0.0f), elevation->getBounds().size.width, std::fabs(e)));
    } else {
        // A tilted panel shows its outline seen from above, with heights shortened by the sine of
        // the pitch: at 30 degrees a height of 2 reaches y = -1. Thickness plays no part in this
        // case.
        plan->appendBezierPath(elevation.get());
        plan->transformUsingAffineTransform(CXAffineTransformStruct(1.0f, 0.0f, 0.0f, -std::sin(getPitch()), 0.0f, 0.0f));
    }
    // The cached 2D bounds were taken from the old footprint, and pickXYHandle tests against them.
    invalidate2DBoundBox();
    invalidateLevelPlan();
}

CPolyContour* CWallPanel::getContourImpl() const {
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    return createContourFromBezierPath(
        shape ? shape->getFlattenedPath(getContourFlatnessHeight(), getContourFlatnessAngle()) : nullptr,
        EPCD_Clockwise);
}

void CWallPanel::loadResource(Ogre::Resource* resource) {
    // Only a mesh can be filled here; any other kind of resource is left as it is.
    if (auto* mesh = dynamic_cast<Ogre::Mesh*>(resource))
        CMeshGenerator::createWallPanelMesh(mesh, this);
}

// ---- Flips -------------------------------------------------------------------------------------

bool CWallPanel::mirrorElevationShape() {
    // Mirrors the outline within its own bounds, so the panel stays in place. With bounds from 0.5
    // to 2.5 the offset is 2 * 0.5 + 2 = 3, which swaps 0.5 and 2.5. The material contour is
    // flipped along with it. Nothing is announced here; the callers end in onPlacementChanged.
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    if (!shape)
        return false;
    const CXRect b = shape->getBounds();
    shape->transformUsingAffineTransform(
        CXAffineTransformStruct(-1.0f, 0.0f, 0.0f, 1.0f, 2.0f * b.origin.x + b.size.width, 0.0f));
    flipMaterialContour(EAC_Width);
    return true;
}

bool CWallPanel::flipX() {
    if (!mirrorElevationShape())
        return false;
    // The placement itself is unchanged, but the new outline needs the same invalidation.
    onPlacementChanged();
    return true;
}

bool CWallPanel::flipSides() {
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    if (!shape)
        return false;
    CProduct* host = getPanelHost();
    CPanelHost* panelHost = host ? host->asPanelHost() : nullptr;
    const float hostThickness = panelHost ? panelHost->getThicknessForPanelWithElevation(this) : 0.0f;
    const CXRect& b = shape->getBounds();
    // The new origin is the panel's far end on the host's opposite face, worked out with the old
    // placement, so this must come before setPlacementData. With width 2 and host thickness 0.2
    // the origin moves to local (2, 0.2), and after the half turn the panel runs back over the
    // same stretch. Without a host the offset across is 0.
    const Ogre::Vector3 location = getPlacement().LVtoGV(Ogre::Vector3(b.origin.x + b.size.width, hostThickness, 0.0f));
    const Ogre::Quaternion q = getDirection();
    // This quaternion is the old rotation followed by a half turn about the panel's own z axis.
    // The identity (1, 0, 0, 0) becomes (0, 0, 0, 1).
    setPlacementData(CPlacement(location, Ogre::Quaternion(-q.z, q.y, -q.x, q.w), getScale()));
    // The host is told once the new placement is in force, and before the general invalidation.
    if (panelHost)
        panelHost->afterPanelFlipped(this);
    onPlacementChanged();
    return true;
}

bool CWallPanel::flipY() {
    // The half turn in flipSides reverses the outline along the host, and mirroring it first
    // cancels that. In a panel 2 wide, with its outline starting at 0, a notch at 0.5 moves to 1.5
    // and then turns back to 0.5 along the host.
    if (!mirrorElevationShape())
        return false;
    return flipSides();
}

void CWallPanel::flipAroundPt(const CXPoint& point, CView2DBaseResourcer* view) {
    // Works only in a view that shows a panel host and has one current; in any other view nothing
    // changes.
    const auto* elevation = dynamic_cast<const CView2DPanelHostResourcer*>(view);
    CProduct* host = elevation ? elevation->getCurrentPanelHost() : nullptr;
    if (!host || !getShape(ELEVATION_VIEW))
        return;
    const Ogre::Matrix4 toDrawSpace = elevation->productToDrawSpace(getParent());
    // The new location has to be taken back through the inverse matrix, which does not exist when
    // the determinant is zero.
    if (std::fabs(toDrawSpace.determinant()) < 1e-12f)
        return;
    // A half turn about the vertical through the point: along the face and across it are both
    // reversed and the height stays, so the panel comes to face the other way, as it does when it
    // is taken to the other side of its host.
    const Ogre::Vector3 location = toDrawSpace * getLocation();
    // With the point at x = 3, a panel located at x = 1 goes to x = 5.
    const Ogre::Vector3 turned(2.0f * point.x - location.x, location.y, -location.z);
    const Ogre::Quaternion q = getDirection();
    setPlacementData(CPlacement(toDrawSpace.inverse() * turned, Ogre::Quaternion(-q.z, q.y, -q.x, q.w), getScale()));
    if (CPanelHost* panelHost = host->asPanelHost())
        panelHost->afterPanelFlipped(this);
    onPlacementChanged();
}

bool CWallPanel::getPanelContourInWallSpace(std::vector<CXPoint>& points, const CWall* wall, int side, bool swapAxes,
                                            bool closeAtBase) const {
    // Emptied before the checks, so a refused call leaves no points from an earlier one.
    points.clear();
    if (!wall || !isPanelOnHostSide(side, wall))
        return false;
    return elevationContourInWallSpace(points, wall, side, swapAxes, closeAtBase);
}

bool CWallPanel::isPanelOnHostSide(int side, const CProduct* host) const {
    // Side 0 matches a panel reverted to the host and side 1 one that is not; any other number
    // matches neither.
    return side == (CPanelHost::isPanelRevertedToHost(this, host) ? 0 : 1);
}

bool CWallPanel::getEndGuides(CGuide& first, CGuide& second, int side, const CWall* wall) const {
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    if (!shape || !wall || !isPanelOnHostSide(side, wall))
        return false;
    const float width = shape->getBounds().size.width;
    const CAxis2Placement& p = getPlacement();
    // Each guide passes through one end of the panel and runs along its local y axis, across the
    // host. When the answer is false the two guides are left untouched.
    first = CGuide(p.LPtoGP(CXPoint(0.0f, 0.0f)), p.LPtoGP(CXPoint(0.0f, 1.0f)));
    second = CGuide(p.LPtoGP(CXPoint(width, 0.0f)), p.LPtoGP(CXPoint(width, 1.0f)));
    return true;
}

// ---- Measurement points ------------------------------------------------------------------------

int CWallPanel::getMeasurementPointsCount() const {
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    // Eight box corners come first, then one point for each outline element except the last. A
    // rectangle made of a move, three lines and a close has five elements, which gives 8 + 4 = 12
    // points. Without an outline there are no points at all, corners included.
    return shape && !shape->isEmpty() ? 8 + shape->getElementCount() - 1 : 0;
}

// The elevation binds to the outline points from index 8 on, other views to the eight box corners.
// With no outline the last elevation index is -1, below the first, so the range is empty.
int CWallPanel::getFirstBindingIndex(IfcGeometricProjectionEnum view) const { return view == ELEVATION_VIEW ? 8 : 0; }

int CWallPanel::getLastBindingIndex(IfcGeometricProjectionEnum view) const {
    return view == ELEVATION_VIEW ? getMeasurementPointsCount() - 1 : 7;
}

Ogre::Vector3 CWallPanel::getMeasurementPointAt(int index) const {
    // This check also covers a missing outline, as the count is then 0; the shape is used below
    // without a further test.
    if (index < 0 || index >= getMeasurementPointsCount())
        return Ogre::Vector3::ZERO;
    const float w = getWidth(), h = getHeight(), t = getThickness();
    // Corners 0 to 3 go round the base and 4 to 7 repeat them at the top. Those with y = 0 lie on
    // the host face, the others at the panel's thickness from it.
    switch (index) {
    case 0: return Ogre::Vector3(0.0f, 0.0f, 0.0f);
    case 1: return Ogre::Vector3(0.0f, -t, 0.0f);
    case 2: return Ogre::Vector3(w, -t, 0.0f);
    case 3: return Ogre::Vector3(w, 0.0f, 0.0f);
    case 4: return Ogre::Vector3(0.0f, 0.0f, h);
    case 5: return Ogre::Vector3(0.0f, -t, h);
    case 6: return Ogre::Vector3(w, -t, h);
    case 7: return Ogre::Vector3(w, 0.0f, h);
    default: break;
    }
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    const float* floats = nullptr;
    const CXBezierPathElement type = shape->elementAtIndex(index - 8, &floats);
    if (!floats || CXBezierPath::floatsPerElement(type) < 2)
        return Ogre::Vector3::ZERO;
    // An element's last two floats are its end point; for a curve the control points come before
    // them. The outline's y becomes the height z.
    const int n = CXBezierPath::floatsPerElement(type);
    return Ogre::Vector3(floats[n - 2], 0.0f, floats[n - 1]);
}

int CWallPanel::translateEVIndexToMeasurementIndex(unsigned evIndex, unsigned side) {
    if (side != 0)
        return -1;
    // Elevation corners run top left, top right, bottom right, bottom left, on the host face.
    static constexpr int kCorners[4] = {4, 7, 3, 0};
    if (evIndex < 4)
        return kCorners[evIndex];
    // Indices 4 to 9 have no measurement point. Returning here also keeps the unsigned subtraction
    // below from wrapping round. From 10 on they follow the outline, so 12 becomes 10.
    if (evIndex < 10)
        return -1;
    const int index = 8 + int(evIndex - 10);
    return index < getMeasurementPointsCount() ? index : -1;
}

// ---- Plan handles ------------------------------------------------------------------------------

namespace {

constexpr float kTwoPi = 6.2831853f;
// Below this plan width or dragged length a stretch keeps the scale at 1.
constexpr float kMinStretchLength = 1e-6f;

// fmod keeps the sign of its argument, so a negative remainder gets a full turn added: -90 degrees
// becomes 270.
float toFullTurn(float angle) {
    angle = std::fmod(angle, kTwoPi);
    return angle < 0.0f ? angle + kTwoPi : angle;
}

} // namespace

bool CWallPanel::arePlanHandlesLocked() const {
    const unsigned sizeLock = getSizeLock();
    const bool keepProportions = (getOptionFlags() & OF_KeepProportions) != 0;
    // With kept proportions a change of width also changes the height, so a height lock then
    // blocks the plan handles as well.
    return isLocked() || (sizeLock & EAC_Width) || (keepProportions && (sizeLock & EAC_Height));
}

// Handle 0 is the start and handle 1 the far end of the footprint, both on the line y = 0. Any
// other handle, or a missing plan shape, gives (0, 0), which a caller cannot tell from a real
// location.
CXPoint CWallPanel::getXYHandleLocation(int handle) const {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    if (!shape || (handle != 0 && handle != 1))
        return CXPoint(0.0f, 0.0f);
    const CXRect b = shape->getBounds();
    return getPlacement().LPtoGP(CXPoint(b.origin.x + float(handle) * b.size.width, 0.0f));
}

void CWallPanel::pickXYHandle(PickingParameterStruct& params) {
    // Set first, so every early return reports that no handle was hit.
    params.handle = H_None;
    if (isLocked() || !isVisible() || !isUpright() || arePlanHandlesLocked() || !getShape(PLAN_VIEW))
        return;
    // A negative inset enlarges the bounds by the picking radius, so a handle on the edge can
    // still be picked from just outside.
    const CXRect bound = get2DBound().insetRect(-params.radius, -params.radius);
    const CXPoint& p = params.point;
    if (p.x < bound.origin.x || p.x > bound.getMaxX() || p.y < bound.origin.y || p.y > bound.getMaxY())
        return;
    const float squaredRadius = params.radius * params.radius;
    // When both handles are within the radius, as on a very narrow panel, handle 0 wins.
    for (int handle = 0; handle < 2; ++handle) {
        const CXPoint location = getXYHandleLocation(handle);
        const float dx = p.x - location.x, dy = p.y - location.y;
        if (dx * dx + dy * dy <= squaredRadius) {
            params.handle = handle;
            return;
        }
    }
}

// Replaces one end with the given point, keeps the other fixed, and derives location, roll and
// width from the two. The new rotation is purely about the vertical, so any tilt would be lost;
// drawSelection and pickXYHandle offer these handles for upright panels only. The height above the
// floor plane is kept.
int CWallPanel::moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer*) {
    const std::shared_ptr<CXBezierPath> plan = getShape(PLAN_VIEW);
    if (!plan || handle < 0)
        return H_None;
    // Handles wrap round, so 2 is treated as 0, and the answer is the wrapped number.
    handle %= 2;
    const float w = plan->getBounds().size.width;
    CXPoint p0 = getPlacement().LPtoGP(CXPoint(0.0f, 0.0f));
    CXPoint p1 = getPlacement().LPtoGP(CXPoint(w, 0.0f));
    (handle == 0 ? p0 : p1) = point;
    const float dx = p1.x - p0.x, dy = p1.y - p0.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float alpha = toFullTurn(std::atan2(dy, dx));
    // The turn from the old roll to the new one, brought into one full turn; the glued products
    // need it at the end.
    const float delta = toFullTurn(alpha - toFullTurn(getRoll()));
    std::vector<CObjPointer<CProduct>> glued = getGluedProducts();
    std::vector<Ogre::Vector3> gluedPositions;
    // The glued products' local positions must be read before the placement and outline change, so
    // that they can be set again afterwards.
    getGluedElemLPos(glued, gluedPositions);

    Ogre::Vector3 scale = getScale();
    // A footprint 2 wide dragged to length 3 gives 1.5. When either length is practically zero the
    // size is kept, which avoids dividing by zero or collapsing the outline.
    const float stretch = (w > kMinStretchLength && length > kMinStretchLength) ? length / w : 1.0f;
    scale.x = stretch;
    if (getOptionFlags() & OF_KeepProportions)
        scale.z = stretch;
    const Ogre::Vector3 location(p0.x, p0.y, getLocation().z);
    const Ogre::Quaternion rotation(Ogre::Radian(alpha), Ogre::Vector3::UNIT_Z);
    if (const std::shared_ptr<CXBezierPath> elevation = getShape(ELEVATION_VIEW)) {
        // The stretch goes into the outline and the scale returns to 1: an outline 2 by 1
        // stretched by 1.5 becomes 3 by 1, or 3 by 1.5 with kept proportions. Without an elevation
        // shape the stretch stays in the placement scale.
        elevation->transformUsingAffineTransform(CXAffineTransformStruct(scale.x, 0.0f, 0.0f, scale.z, 0.0f, 0.0f));
        scale.x = 1.0f;
        scale.z = 1.0f;
    }
    setPlacementData(CPlacement(location, rotation, scale));
    onPlacementChanged();
    // Runs after the outline and placement are set, because the footprint takes its width from the
    // one and its upright or tilted form from the other.
    updateRepresentation(PLAN_VIEW);
    setGluedElemLPosRoll(glued, gluedPositions, delta);
    return handle;
}

void CWallPanel::drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) {
    if (!context || !view)
        return;
    // Handles show as active only for a visible panel, with the selection tool, while no operation
    // is running on it.
    const bool active = handles && isVisible() && !view->areHandlesHidden() &&
                        view->getCurrent2DTool() == E2DT_Selection && getCurrentOper() == EOper_None;
    if (view->getViewKind() == ELEVATION_VIEW) {
        const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
        if (!shape)
            return;
        const CXRect b = shape->getBounds();
        // Written as a negated test so that bounds that are not a number are refused too.
        if (!(b.size.width > 0.0f && b.size.height > 0.0f))
            return;
        const bool sizeLocked = (getSizeLock() & (EAC_Width | EAC_Height)) != 0;
        // In elevation a lock on either dimension gives the locked style, whereas the plan asks
        // arePlanHandlesLocked.
        const int style = active ? (isLocked() || sizeLocked ? 2 : 1) : 0;
        // The cast is unchecked: a view of kind ELEVATION_VIEW must be a
        // CView2DPanelHostResourcer.
        drawRectSelection(context, view, b, getTransformMatrix(static_cast<const CView2DPanelHostResourcer*>(view)),
                          view->getBuildingElementsLineWidthPt(), style, nullptr, 1);
        return;
    }
    const std::shared_ptr<CXBezierPath> plan = getShape(PLAN_VIEW);
    if (!plan)
        return;
    const CXAffineTransformStruct transform = getPlacement().getAffineTransform();
    context->saveGraphicsStateAndClip();
    context->concatTransform(transform);
    // The context strokes the path's built form, which rebuilding the footprint drops.
    plan->ensureNativeGeometryValid();
    context->drawShapePt(*plan, CXColor::selectionShapeColor(), view->getBuildingElementsLineWidthPt());
    // The transform is undone before the handles are drawn, because getXYHandleLocation already
    // answers in plan coordinates.
    context->restoreGraphicsState();
    if (!active || !isUpright())
        return;
    const auto type = arePlanHandlesLocked() ? CView2DBaseResourcer::EHDT_Locked : CView2DBaseResourcer::EHDT_Normal;
    for (int handle = 0; handle < 2; ++handle)
        view->drawHandle(context, getXYHandleLocation(handle), CView2DBaseResourcer::ptrSmallDiamondShape, false, type,
                         nullptr);
}

// ---- Events ------------------------------------------------------------------------------------

void CWallPanel::afterInsertEvent(CViewResourcer* view) {
    CPanel::afterInsertEvent(view);
    invalidateEVDrawingContoursList(true, true);
}

void CWallPanel::beforeRemoveEvent() {
    CPanel::beforeRemoveEvent();
    invalidateLevelPlan();
    invalidateEVDrawingContoursList(true, true);
}

void CWallPanel::invalidateModel() {
    CPanel::invalidateModel();
    const int oper = getCurrentOper();
    // The first flag is false while the current operation lies between EOper_NewProducts and
    // EOper_PlanMove, and true otherwise; insertion and removal pass true. The test relies on the
    // order of the EOper values, so an operation added between these two falls under it.
    invalidateEVDrawingContoursList(oper < EOper_NewProducts || oper > EOper_PlanMove, true);
}

void CWallPanel::redefineInitialDrawSettings(IfcGeometricProjectionEnum view) {
    if (view != PLAN_VIEW)
        return;
    CRepresentation* representation = getRepresentations().getFirstRepresentation(PLAN_VIEW);
    if (!representation)
        return;
    if (CDrawingInfo* info = representation->getFirstDrawingInfo()) {
        // The fill bit is added to the flags already set; the cast is there because the OR yields
        // an int.
        info->m_flags = uint16_t(info->m_flags | CDrawingInfo::kFill);
        info->m_fillColor = CXColor::whiteColor();
    }
    // Set even when the representation has no drawing info to change.
    setStateFlags(SF_PlanDrawingChanged);
}

} // namespace zelkcore
