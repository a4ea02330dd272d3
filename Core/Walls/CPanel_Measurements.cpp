// Live dimensions of panels in the plan and the elevation view, the points their drags snap from,
// and the outline and box that walls take from the panels they carry.
#include "Core/Walls/CPanel.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CWall.h"

#include <OgreMatrix4.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// The scale new live dimensions are laid out for when the view has no context.
constexpr float kDefaultTargetScale = 0.01f;

// Accepts a null view. A context whose scale is zero or negative is treated like a missing one.
float targetScaleOf(const CView2DBaseResourcer* view) {
    const CViewContext* context = view ? view->getViewContext() : nullptr;
    return context && context->getTargetScale() > 0.0f ? context->getTargetScale() : kDefaultTargetScale;
}


// fmod keeps the sign of its argument, so a negative angle needs one more turn: -90 degrees
// becomes 270, and 450 becomes 90.
float wrapToFullTurn(float angle) {
    const float full = 2.0f * float(M_PI);
    angle = std::fmod(angle, full);
    return angle < 0.0f ? angle + full : angle;
}

} // namespace

// ---- Snapping and 3D moves ---------------------------------------------------------------------

bool CPanel::collectStartPointsForSnapingToBaseMetric(int handle, CView2DBaseResourcer* view,
                                                      std::vector<CXPoint>& points) {
    if (!view)
        return false;
    const IfcGeometricProjectionEnum kind = view->getViewKind();
    // In elevation the points need the full map into draw space, and a panel not seen from this
    // side offers none. The other views take the shape of their own kind through the flat
    // placement.
    if (kind == ELEVATION_VIEW) {
        CXAffineTransformStruct toView;
        if (!getTransformMatrix(toView, static_cast<const CView2DPanelHostResourcer*>(view)))
            return false;
        return CProduct::collectStartContourProductPointsForSnapingToBaseMetric(handle, getShape(ELEVATION_VIEW).get(), toView, points);
    }
    return CProduct::collectStartContourProductPointsForSnapingToBaseMetric(handle, getShape(kind).get(), getPlacement().getAffineTransform(), points);
}

// Keeps a hosted panel in the plane of its face: the move is projected on the panel's own x and z
// axes, and the part along y, out of the host, is dropped. For an unturned panel a delta of (3, 2,
// 1) becomes (3, 0, 1), or (3, 0, 0) with the elevation locked. Panels without a host, or not
// edited in elevation, move freely.
Ogre::Vector3 CPanel::getAdjusted3DMoveDelta(const Ogre::Vector3& delta) {
    if (!isEditedInElevation() || m_panelHosts.empty())
        return delta;
    const Ogre::Vector3 x = getDirection() * Ogre::Vector3::UNIT_X;
    const Ogre::Vector3 z = getDirection() * Ogre::Vector3::UNIT_Z;
    Ogre::Vector3 along = x * x.dotProduct(delta);
    if (!isElevationLocked())
        along += z * z.dotProduct(delta);
    return along;
}

// ---- Live dimensions in the plan ---------------------------------------------------------------

void CPanel::addOperMeasurements(CView2DBaseResourcer* view, int handle) {
    if (!view || view->getViewKind() != PLAN_VIEW)
        return;
    const float distance = view->getOperationMeasurementDist();
    // A rectangle handle shows two sides of the bound that meet at point last + 2. With a last
    // binding index of 3 these are 4 to 5 and 5 to 6.
    if (handle >= 0 && handle <= 7) {
        const int last = getLastBindingIndex(PLAN_VIEW);
        addOperMeasureForPoints(last + 1, last + 2, distance, view);
        addOperMeasureForPoints(last + 2, last + 3, distance, view);
        return;
    }
    const int count = getMeasurementPointsCount();
    const int vertex = handle - H_FirstContourVertex;
    // The points past the last vertex are the bound corners.
    const int lastVertex = count - 4;
    if (vertex < 0 || vertex > lastVertex)
        return;
    // A dragged vertex is measured to both neighbours, wrapping round the outline. With 7 points
    // the vertices are 0 to 3: vertex 0 is measured to 3 and 1, and vertex 3 to 2 and 0.
    addOperMeasureForPoints(vertex, vertex == 0 ? lastVertex : vertex - 1, distance, view);
    // With 5 points there are just two vertices, and the next one is also the previous one; the
    // test keeps the same dimension from being added twice.
    if (count > 5)
        addOperMeasureForPoints(vertex, vertex < lastVertex ? vertex + 1 : 0, distance, view);
}

// Dimensions to the host make sense for a single moving panel, so a selection of several, or any
// other operation, turns them off.
bool CPanel::isMovedAloneInPlan(const CView2DBaseResourcer* view) const {
    if (!view || view->getViewKind() != PLAN_VIEW || getCurrentOper() != EOper_PlanMove)
        return false;
    const CSelection* selection = view->selection();
    return selection && selection->selectionCount() == 1;
}

// Sends the request by view kind. A failed cast in the elevation branch is harmless, as
// addOperMeasurementsInEV returns on null. In the plan the nearest host is looked up anew at each
// call, so the dimensions can follow a panel dragged from one host to another.
void CPanel::addHostedOperMeasurements(CView2DBaseResourcer* view, int handle) {
    if (!view)
        return;
    if (view->getViewKind() == ELEVATION_VIEW) {
        addOperMeasurementsInEV(dynamic_cast<CView2DPanelHostResourcer*>(view), handle);
        return;
    }
    if (isMovedAloneInPlan(view))
        updateOperMeasureWithPanelHost(CPanelHost::findNearestPanelHost(this, nullptr), view);
}

// Returns the host as a wall when live dimensions may be shown, else null. The list in the view is
// emptied when there is no wall to measure to, and also when it holds more than two entries,
// because showOperMeasurementsWithWall reuses just the first two. Unless the panel is moved alone
// in the plan, the view is left untouched.
CWall* CPanel::wallForOperMeasurements(const CObjPointer<CProduct>& host, CView2DBaseResourcer* view) const {
    if (!isMovedAloneInPlan(view))
        return nullptr;
    CWall* wall = host && host->isKindOf(ECI_Wall) ? static_cast<CWall*>(host.get()) : nullptr;
    if (!wall || view->getOperMeasurements().size() > 2)
        view->removeAllOperMeasurements();
    return wall;
}

void CPanel::showOperMeasurementsWithWall(CView2DBaseResourcer* view, CSpatialStructure* structure,
                                          const CMeasurementLimit (&ends)[2][2], float distance) {
    if (!view || !structure)
        return;
    // Copied: adding to the view changes its list.
    const std::vector<CObjPointer<CMeasurement>> shown = view->getOperMeasurements();
    // Each pass fills one dimension between ends[i][0] and ends[i][1]. One that is already shown
    // is bound again in place, so repeated calls during a drag move the same lines rather than
    // pile up new ones.
    for (size_t i = 0; i < 2; ++i) {
        CObjPointer<CMeasurement> dimension = i < shown.size() ? shown[i] : nullptr;
        const bool made = !dimension;
        if (made) {
            const Ogre::Vector3& at = ends[i][0].getPoint();
            dimension = CMeasurement::createEmptyMeasurement(structure, CXPoint(at.x, at.y), targetScaleOf(view),
                                                             PLAN_VIEW);
        }
        // Creation may fail, and both limits are needed for the bindings below; such a dimension
        // is left out and the other one is still handled.
        if (!dimension || !dimension->getLimit(0) || !dimension->getLimit(1))
            continue;
        dimension->getLimit(0)->setProductBinding(ends[i][0]);
        dimension->getLimit(1)->setProductBinding(ends[i][1]);
        dimension->setDistToLine(distance);
        dimension->setOperationalColors();
        // The points are refreshed after the new bindings are set, and the text after the points,
        // so that the text is not made from the old distance.
        dimension->updateSpatialPoints(true);
        dimension->updateText(view);
        // A reused dimension is in the view already. A new one is left out if the structure has a
        // measurement between the same points, which would otherwise be drawn twice.
        if (made && !structure->hasMeasurementWithPoints(dimension.get()))
            view->addOperMeasurement(dimension);
    }
}

// CPanel itself shows no dimensions to a host, so the call from addHostedOperMeasurements has no
// effect at this level.
void CPanel::updateOperMeasureWithPanelHost(const CObjPointer<CProduct>&, CView2DBaseResourcer*) {}

// The plain panel has no points to measure to a wall. The outputs are zeroed all the same, so a
// caller does not read old values.
bool CPanel::getMetricPointsForWall(CWall*, CXPoint& wallPoint, CXPoint& panelPoint) const {
    wallPoint = CXPoint::ZERO;
    panelPoint = CXPoint::ZERO;
    return false;
}

// ---- Live dimensions in the elevation view -----------------------------------------------------

void CPanel::addOperMeasureForPointsInEV(int first, int second, float distance, CView2DPanelHostResourcer* view) {
    if (!view || view->getViewKind() != ELEVATION_VIEW)
        return;
    // The elevation view inspects a host, not a structure: the dimension then lives with the panel.
    CObjPointer<CSpatialStructure> structure = view->getCurrentSpatialStructure();
    if (!structure)
        structure = getParent();
    const int count = getMeasurementPointsCount();
    // Indices come from a translation that can fall outside the panel's points, so both ends are
    // checked here. Equal indices would give a dimension of no length.
    if (!structure || first < 0 || second < 0 || first >= count || second >= count || first == second)
        return;
    // The anchor is the first point carried from the panel's space into that of the structure that
    // will own the dimension.
    const Ogre::Vector3 at = get3DTransform(this, structure.get()) * getMeasurementPointAt(first);
    CObjPointer<CMeasurement> dimension =
        CMeasurement::createEmptyMeasurement(structure.get(), at, targetScaleOf(view), ELEVATION_VIEW);
    if (!dimension || !dimension->getLimit(0) || !dimension->getLimit(1))
        return;
    // Both ends are bound to point numbers of the panel, not to fixed coordinates.
    dimension->getLimit(0)->setProductBinding(this, first);
    dimension->getLimit(1)->setProductBinding(this, second);
    dimension->setDistToLine(distance);
    dimension->setMeasurementBehaviour(CMeasurement::EMB_WithinElevationPlane);
    dimension->updateViewBindingPlane(view);
    dimension->setOperationalColors();
    dimension->updateText(view);
    view->addOperMeasurement(dimension);
}

void CPanel::addOperMeasurementsInEV(CView2DPanelHostResourcer* view, int handle) {
    if (!view || view->getViewKind() != ELEVATION_VIEW)
        return;
    const float distance = view->getOperationMeasurementDist();
    // A negative index means that no side of the panel is drawn in this view, so there is nothing
    // to measure. The cast to unsigned below depends on this test.
    const int drawnSide = view->getDrawingProductSideIndex(this);
    if (drawnSide < 0)
        return;
    const unsigned side = unsigned(drawnSide);
    // Numbers in the elevation view depend on the side being looked at; each one passes through
    // here before it names a measurement point. Values 0 to 3 are used for corners of the bound
    // and those from 10 up for vertices.
    const auto point = [&](int evIndex) { return translateEVIndexToMeasurementIndex(unsigned(evIndex), side); };
    if (handle >= 0 && handle <= 7) {
        // Two sides meeting at corner 0 are shown, which gives one dimension in each direction of
        // the rectangle.
        addOperMeasureForPointsInEV(point(3), point(0), distance, view);
        addOperMeasureForPointsInEV(point(0), point(1), distance, view);
        return;
    }
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    if (!shape || handle < H_FirstContourVertex)
        return;
    const int n = shape->getElementCount();
    // The handles of the n - 1 vertices run from 10 to n + 8.
    const int lastHandle = n + 8;
    if (handle > lastHandle)
        return;
    // For a shape of 5 elements the handles are 10 to 13: handle 10 is measured to 13 and 11, and
    // handle 13 to 12 and 10.
    addOperMeasureForPointsInEV(point(handle), point(handle == H_FirstContourVertex ? lastHandle : handle - 1),
                                distance, view);
    // With 3 elements there are two vertices, and the second call would repeat the first.
    if (n > 3)
        addOperMeasureForPointsInEV(point(handle), point(handle < lastHandle ? handle + 1 : H_FirstContourVertex),
                                    distance, view);
}

// Without a structure the product's own location, scale and direction serve, which takes points
// just one step up, into its parent's space. The product must not be null.
Ogre::Matrix4 CPanel::localToSpace(const CProduct* product, const CSpatialStructure* structure) {
    if (structure)
        return get3DTransform(product, structure);
    Ogre::Matrix4 m;
    m.makeTransform(product->getLocation(), product->getScale(), product->getDirection());
    return m;
}

// ---- The outline in a wall's space -------------------------------------------------------------

bool CPanel::getPanelContourInWallSpace(std::vector<CXPoint>& points, const CWall*, int, bool, bool) const {
    // The plain panel contributes no outline to a wall. The list is cleared so that points from an
    // earlier call are not taken for an answer.
    points.clear();
    return false;
}

// Carries the elevation outline from the shape through the panel's and the parent's space into the
// wall's, then drops the depth. The result is empty whenever the answer is false.
bool CPanel::elevationContourInWallSpace(std::vector<CXPoint>& points, const CWall* wall, int side, bool swapAxes,
                                         bool closeAtBase) const {
    points.clear();
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    if (!shape || !wall || shape->getElementCount() < 3)
        return false;
    std::vector<Ogre::Vector3> local;
    // A placeholder that keeps the front slot free, so the first outline point is at index 1. Its
    // real value can be set only after the outline has been transformed.
    if (closeAtBase)
        local.push_back(Ogre::Vector3::ZERO);
    // The first point stored for each element: curves are not flattened.
    for (int i = 0; i < shape->getElementCount(); ++i) {
        // An element that stores no point, such as a closing one, adds nothing, so there can be
        // fewer points than elements.
        const float* floats = nullptr;
        const int count = CXBezierPath::floatsPerElement(shape->elementAtIndex(i, &floats));
        if (floats && count >= 2)
            local.emplace_back(floats[0], 0.0f, floats[1]);
    }
    // The placeholder is not counted: fewer than three real points enclose no area.
    if (local.size() - (closeAtBase ? 1 : 0) < 3)
        return false;
    // The panel's transform stands on the right and applies first, then the inverse of the wall's.
    // This holds as long as panel and wall are placed in the same parent space.
    Ogre::Matrix4 toParent;
    toParent.makeTransform(getLocation(), getScale(), getDirection());
    const Ogre::Matrix4 toWall = wall->getPlacement().get3DInverseTransform() * toParent;
    for (Ogre::Vector3& point : local)
        point = toWall * point;
    if (closeAtBase) {
        // The outline is made to start and end at one shared point, which has the x and y of the
        // first outline point and the wall's location height as z.
        local.front() = Ogre::Vector3(local[1].x, local[1].y, wall->getLocation().z);
        local.push_back(local.front());
    }
    // The order of the points must suit the side asked for. A panel turned like the wall gives u =
    // 0 and is reversed for side 1; one turned by half a turn gives u = pi and is reversed for
    // side 0.
    const float u = std::fabs(wrapToFullTurn(getRoll()) - wrapToFullTurn(wall->getRoll()));
    const bool reversed = (side == 1 && u < 0.5f * float(M_PI)) || (side == 0 && u > 0.5f * float(M_PI));
    if (reversed)
        std::reverse(local.begin(), local.end());
    // With swapped axes the height comes first: wall point (2, y, 3) gives (3, 2) instead of (2,
    // 3).
    for (const Ogre::Vector3& point : local)
        points.emplace_back(swapAxes ? CXPoint(point.z, point.x) : CXPoint(point.x, point.z));
    return true;
}

// The box is in the panel's own space, without its placement. A panel without a shape gives a null
// box, which callers have to test before reading its corners.
Ogre::AxisAlignedBox CPanel::getPanelLocalAABB() const {
    const bool upright = isEditedInElevation();
    const std::shared_ptr<CXBezierPath> shape = getShape(upright ? ELEVATION_VIEW : PLAN_VIEW);
    if (!shape)
        return Ogre::AxisAlignedBox::BOX_NULL;
    const CXRect b = shape->getBounds();
    // Wall panels stand out of their host towards -y; the others lie in the plan with the
    // thickness upwards.
    const float t = upright ? -getThickness() : getThickness();
    // The signed thickness is sorted because a box needs its minimum below its maximum: an upright
    // panel 0.1 thick runs from -0.1 to 0, a flat one from 0 to 0.1. The shape's y becomes z for
    // the upright panel and stays y for the flat one.
    const float low = std::min(t, 0.0f), high = std::max(t, 0.0f);
    if (upright)
        return Ogre::AxisAlignedBox(Ogre::Vector3(b.origin.x, low, b.origin.y),
                                    Ogre::Vector3(b.getMaxX(), high, b.getMaxY()));
    return Ogre::AxisAlignedBox(Ogre::Vector3(b.origin.x, b.origin.y, low),
                                Ogre::Vector3(b.getMaxX(), b.getMaxY(), high));
}

} // namespace zelkcore
