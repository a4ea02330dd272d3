// The roof side as the host of roof windows and wall panels: which segment and face a panel sits
// on, where it snaps in the plan and in 3D, where it may move in the elevation view, and the
// outline the panels cut out of a face's mesh.
#include "Core/Rooms/CRoofSide.h"

#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/ContourPathConversion.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/CPanel.h"

#include <OgreMatrix3.h>
#include <OgreQuaternion.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// Stands in where a segment number does not name a segment, for example -1 when none is current.
constexpr float kDefaultThickness = 0.15f;
// Within about half a degree of the face plane an opening's axis counts as lying in it.
constexpr float kInPlaneCosine = 0.00872653f;

bool isOpening(const CProduct* panel) { return panel && panel->getClassId() == ECI_Opening; }
bool isWallPanel(const CProduct* panel) { return panel && panel->getClassId() == ECI_WallPanel; }

// The run per unit of rise a segment leans by; 0 for gables and holes.
float slopeOf(const CRoofSideAttributes& a) { return a.type == EST_Slope ? a.slope : 0.0f; }

// The vertical extent of the segment's thickness.
float verticalThickness(const CRoofSideAttributes& a) {
    // A slope of 1 and a thickness of 0.15 give 0.15 x 1 / 1.414 = 0.106; an upright segment gives
    // 0.
    const float s = slopeOf(a);
    return a.thickness * s / std::hypot(1.0f, s);
}

// The horizontal distance between the outer and the inner surface at one height.
float horizontalThickness(const CRoofSideAttributes& a) { return a.thickness * std::hypot(1.0f, slopeOf(a)); }

// How much of a panel's own thickness lies against the host: an opening is centred in the roof
// body, a panel turned against the side stands on its face.
float panelFactor(const CPanel* panel, const CProduct* host) {
    // The factor scales the thickness terms in the height and snap calculations below: 0.5 for an
    // opening, 1 for a panel facing with the side and 0 for one turned against it.
    if (isOpening(panel))
        return 0.5f;
    return CPanelHost::isPanelRevertedToHost(panel, host) ? 0.0f : 1.0f;
}

bool isOuterSurface(unsigned kind) { return kind == 2 || kind == 4; }
bool isSurface(unsigned kind) { return kind >= 2 && kind <= 5; }

// The face seen from the front in the elevation view: x mirrored.
constexpr CXAffineTransformStruct kMirror(-1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);

// The contour is taken by value, so simplifying it leaves the face's own contour as it is. A null
// path from the conversion is passed on.
std::shared_ptr<CXBezierPath> mirroredPath(CPolyContour contour) {
    contour.simplify(0.001, 0.05);
    std::shared_ptr<CXBezierPath> path = createBezierPathFromContour(&contour, -1);
    if (path)
        path->transformUsingAffineTransform(kMirror);
    return path;
}

CPolyContour rectangle(float x0, float y0, float x1, float y1) {
    const CXPoint corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    CPolyContour contour;
    contour.add_contour(corners, 4, 0);
    return contour;
}

// The contour cut from one unit left of its bounds to one unit right and above, and from `bottom`
// up.
void cutAbove(CPolyContour& contour, float bottom) {
    // The margin keeps three edges of the rectangle clear of the contour, so only the lower one
    // trims it. Bounds from 0 to 6 by 0 to 3 with bottom 0.15 give a rectangle from -1 to 7 by
    // 0.15 to 4.
    const CXRect bounds = contour.getBounds();
    contour.polygon_oper(GPC_INT, rectangle(bounds.origin.x - 1.0f, bottom, bounds.getMaxX() + 1.0f,
                                            bounds.getMaxY() + 1.0f));
}

Ogre::Matrix4 translation(const Ogre::Vector3& v) {
    Ogre::Matrix4 m = Ogre::Matrix4::IDENTITY;
    m.setTrans(v);
    return m;
}

// The axes are given in the space m maps from and are turned by its linear part alone. That part
// has to be a pure rotation, as a quaternion cannot hold a scale.
Ogre::Quaternion orientationFromAxes(const Ogre::Matrix4& m, const Ogre::Vector3& x, const Ogre::Vector3& y,
                                     const Ogre::Vector3& z) {
    const Ogre::Quaternion turn(m.linear());
    Ogre::Quaternion orientation;
    orientation.FromAxes(turn * x, turn * y, turn * z);
    return orientation;
}

} // namespace

// The sign is tested before the cast to size_t, where -1 would become a huge index.
float CRoofSide::segmentThickness(int segment) const {
    return segment >= 0 && size_t(segment) < m_attributes.size() ? m_attributes[size_t(segment)].thickness
                                                                  : kDefaultThickness;
}

// The face of this side that the project's elevation view is editing. Side and segment are written
// even when no segment is current and the result is null. They stay untouched when the view
// inspects another product, so callers set them to -1 beforehand.
const CRoofFace* CRoofSide::shownFace(int* side, int* segment) const {
    const CProject* project = getProject();
    const CViewContext* context = project ? project->getViewContext(ELEVATION_VIEW) : nullptr;
    if (!context || context->getInspectedProduct() != this)
        return nullptr;
    const int s = context->getCurrentSide(), i = context->getCurrentRoofSideIndex();
    if (side)
        *side = s;
    if (segment)
        *segment = i;
    return i < 0 ? nullptr : getFace(s, unsigned(i));
}

// ---- Which segment, how thick ----

int CRoofSide::getSegmentForPanelWithElevation(const CPanel* panel) const {
    // With one segment or none there is nothing to choose.
    if (!panel || m_attributes.size() < 2)
        return 0;
    // In the side's own space, so that z can be compared with the segment heights added up from
    // the bottom.
    const float z = (get3DTransform(panel->getParent(), this) * panel->getLocation()).z;
    const float f = panelFactor(panel, this);
    float sum = 0.0f;
    size_t i = 0;
    // A panel moves up a segment once its height, raised by its share of the next segment's
    // vertical thickness, reaches the joint. With a first height of 2, a next slope of 1 and
    // thickness 0.15, an opening at 1.95 gets 1.95 + 0.5 x 0.106 = 2.003 and belongs to segment 1.
    // Stopping one short of the end leaves anything higher to the last segment.
    while (i + 1 < m_attributes.size() &&
           sum + m_attributes[i].height <= z + f * verticalThickness(m_attributes[i + 1])) {
        sum += m_attributes[i].height;
        ++i;
    }
    return int(i);
}

float CRoofSide::getThicknessForPanelWithElevation(const CPanel* panel) const {
    return segmentThickness(getSegmentForPanelWithElevation(panel));
}

// Gives 0 when a point lies off the side's plan shape, 4 when one gable holds all the points, and
// 2 otherwise.
int CRoofSide::getPanelHostPriority(const CXPoint* points, unsigned count, float tolerance) const {
    if (!points || count == 0)
        return 0;
    const auto holdsAll = [&](const CXBezierPath& shape) {
        // A point on the edge or within the tolerance of it counts as held.
        for (unsigned i = 0; i < count; ++i)
            if (!shape.containsPoint(points[i]) && !shape.isPointNearStroke(points[i], tolerance, 0.0f))
                return false;
        return true;
    };
    if (!holdsAll(*getLocalPlanViewShape(-1, nullptr)))
        return 0;
    // A single gable has to hold every point; points spread over two gables give 2.
    for (unsigned i = 0; i < m_attributes.size(); ++i)
        if (m_attributes[i].type == EST_Gable && holdsAll(*getLocalPlanViewShape(int(i), nullptr)))
            return 4;
    return 2;
}

// ---- Snapping ----

CPanelHost::PanelSnapInfo CRoofSide::getPanelSnapInfo(const CPanel* panel, const CXPoint* point) const {
    // Finds the panel's place in four steps: drop its location onto the base line, climb the
    // segments to the one it sits on, step inwards from the base line by the offset found, and
    // turn it to that segment's angle. A missing panel or a side without segments gets the default
    // info.
    PanelSnapInfo info;
    if (!panel || m_attributes.empty())
        return info;
    const Ogre::Matrix4 toParent = get3DTransform(panel->getParent(), getParent());
    // Base point and base direction are given in the space of the side's parent, so the panel's
    // location is brought there first and the result taken back at the end.
    const Ogre::Vector3 p = toParent * panel->getLocation();
    const Ogre::Vector2 direction = m_baseDirection;
    // The direction turned a quarter clockwise: (1, 0) gives (0, -1). Runs and offsets are
    // measured along it.
    const Ogre::Vector2 normal(direction.y, -direction.x);
    const Ogre::Vector2 base(m_basePoint.x, m_basePoint.y);
    // The foot of the panel's location on the base line. The projection holds only for a base
    // direction of unit length.
    const Ogre::Vector2 q = base + direction * (Ogre::Vector2(p.x, p.y) - base).dotProduct(direction);
    const float f = panelFactor(panel, this);
    const size_t last = m_attributes.size() - 1;

    float offset = 0.0f, z = p.z, run = 0.0f, height = 0.0f;
    size_t u = 0;
    // A panel locked in elevation takes the other branch even when a plan point is given, since
    // this one changes its height.
    if (point && !panel->isElevationLocked()) {
        // Over the plan point: as high as the roof is where the panel stands.
        const float d = std::max(0.0f, (Ogre::Vector2(p.x, p.y) - q).dotProduct(normal));
        for (; u < last; ++u) {
            const CRoofSideAttributes& a = m_attributes[u];
            // An upright segment has no run, so its thickness serves as the extent it covers in
            // the plan.
            const float extent = a.type == EST_Slope ? a.slope * a.height : a.thickness;
            // The panel's share of the horizontal thickness comes off first, to compare on the
            // outer surface. With slope 1.5, height 2 and thickness 0.15, an opening at distance
            // 2.5 gives 2.5 - 0.135 = 2.365, less than the run of 3, so it stays in this segment.
            if (d - f * horizontalThickness(a) < run + extent)
                break;
            run += slopeOf(a) * a.height;
            height += a.height;
        }
        const CRoofSideAttributes& a = m_attributes[u];
        float above = height;
        // Divides the remaining run by the slope to get the rise: 2.365 / 1.5 = 1.577 above the
        // base for the same opening. A slope of 0 has to stay out of this division.
        if (a.type == EST_Slope && a.slope > 0.0f)
            above = height + (d - f * horizontalThickness(a) - run) / a.slope;
        else if (height <= p.z - m_basePoint.z &&
                 (u == last || p.z - m_basePoint.z + panel->getHeight() <= a.height))
            above = p.z - m_basePoint.z;
        offset = d;
        z = m_basePoint.z + above;
    } else {
        // At the panel's own height: as far in as the roof is at that height.
        for (; u < last; ++u) {
            const CRoofSideAttributes& a = m_attributes[u];
            // The climb ends at a segment that falls short of its nominal height, or when its top
            // lies above the panel raised by its share of the next vertical thickness. The 0.0001
            // absorbs rounding in the effective height.
            if (getSegmentEffectiveHeight(unsigned(u)) + 0.0001f < a.height ||
                m_basePoint.z + height + a.height > p.z + f * verticalThickness(m_attributes[u + 1]))
                break;
            run += slopeOf(a) * a.height;
            height += a.height;
        }
        const CRoofSideAttributes& a = m_attributes[u];
        // The run of the segments below, plus the run within this one, plus the panel's share of
        // the horizontal thickness. For one full segment of slope 1.5 and thickness 0.15, an
        // opening 1 above the base gets 1.5 + 0.135 = 1.635. The effective height caps the rise,
        // so the panel does not run in past the segment's end.
        offset = run + std::min(p.z - m_basePoint.z - height, getSegmentEffectiveHeight(unsigned(u))) * slopeOf(a) +
                 f * horizontalThickness(a);
        // The panel keeps its height whatever the base height of the side.
        z = p.z;
    }
    const bool reversed = isPanelRevertedToHost(panel, this);
    // The heading of the base line, with half a turn more for a panel that faces against the side.
    const float roll = std::atan2(direction.y, direction.x) + (reversed ? float(M_PI) : 0.0f);
    // The lean from upright: slope 0 gives 0 and slope 1 gives 45 degrees. The half turn above
    // also swings the tilt axis round, so a reversed panel needs the opposite sign to lean the
    // same way.
    float tilt = float(M_PI) * 0.5f - std::atan2(1.0f, slopeOf(m_attributes[u]));
    if (reversed)
        tilt = -tilt;
    const Ogre::Vector2 location = q + normal * offset;
    // The right factor acts first: the panel is tilted about its own x axis while still unturned,
    // and then turned about the vertical.
    const Ogre::Quaternion orientation = Ogre::Quaternion(Ogre::Radian(roll), Ogre::Vector3::UNIT_Z) *
                                         Ogre::Quaternion(Ogre::Radian(tilt), Ogre::Vector3::UNIT_X);
    // From the side's parent back into the panel's parent, the space the panel's location was read
    // in.
    const Ogre::Matrix4 back = toParent.inverse();
    info.position = back * Ogre::Vector3(location.x, location.y, z);
    info.orientation = Ogre::Quaternion(back.linear()) * orientation;
    return info;
}

bool CRoofSide::snapPanelIntoPanelHostIn3D(const CObjPointer<CPanel>& panel, Panel3DSnapInfo& info) const {
    // Other panels are refused; the code below tells just these two kinds apart.
    if (!isOpening(panel.get()) && !isWallPanel(panel.get()))
        return false;
    const Ogre::Matrix4 toSide = get3DTransform(info.parent.get(), this);
    const CRoofFace* face = nullptr;
    int side = -1;
    unsigned segment = 0;
    Ogre::Matrix4 toFace;
    Ogre::Vector3 hit;
    // The first face that fits wins, trying segments from the bottom and the outer face before the
    // inner one.
    for (unsigned i = 0; i < m_attributes.size() && !face; ++i) {
        for (int s = 0; s < 2 && !face; ++s) {
            const CRoofFace* candidate = getFace(s, i);
            if (!candidate)
                continue;
            // In the face's own frame the face lies at z = 0, so the distance to it is simply the
            // z of the hit and its normal is plus or minus z.
            const Ogre::Matrix4 m = candidate->transform.inverse() * toSide;
            const Ogre::Vector3 point = m * info.hitPoint;
            Ogre::Vector3 direction = m.linear() * info.hitNormal;
            // A zero normal is left as it is, since it has no direction to scale.
            if (direction.squaredLength() > 0.0f)
                direction.normalise();
            const Ogre::Vector3 normal = s == 0 ? Ogre::Vector3::UNIT_Z : Ogre::Vector3::NEGATIVE_UNIT_Z;
            if (std::fabs(1.0f - direction.dotProduct(normal)) <= info.normalTolerance &&
                std::fabs(point.z) <= info.distanceTolerance) {
                face = candidate;
                side = s;
                segment = i;
                toFace = m;
                hit = point;
            }
        }
    }
    if (!face)
        return false;
    // Takes an opening from the face it was hit on to the middle of the slab.
    const float half = 0.5f * segmentThickness(int(segment));
    const bool wallPanel = isWallPanel(panel.get());
    // A wall panel is reversed on the outer face and not on the inner. For an opening the camera
    // side decides: when it is false, the outer face reverses and the inner does not; when it is
    // true, the other way round.
    const bool reversed = wallPanel ? side == 0 : (side == 0 ? !info.cameraSide : info.cameraSide);
    const bool onRoof = getParent() && getParent()->getClassId() == ECI_Roof;
    // Mode 2 keeps the panel's height throughout. Mode 1 does so only on faces of kind 4 or 5 in
    // the lowest segment of a side that belongs to a roof; elsewhere the hit sets the height.
    const bool keepHeight =
        info.zMode == 2 || (info.zMode == 1 && segment == 0 && onRoof && (face->kind == 4 || face->kind == 5));
    float y = hit.y;
    // The old location is brought into the face's frame, because the height kept is the y along
    // the face and not a world z.
    if (keepHeight)
        y = (face->transform.inverse() * get3DTransform(panel->getParent(), this) * panel->getLocation()).y;
    const float width = panel->getWidth();
    // The origin is set half a width from the hit, against the panel's own x axis, so that a panel
    // reaching from it along +x is centred there. Unreversed, with width 0.8 and the hit at x 3,
    // it starts at 3.4 and runs to 2.6. An opening also sinks half the thickness into the slab,
    // towards -z from the outer face and +z from the inner.
    const Ogre::Vector3 local(hit.x + (reversed ? -0.5f : 0.5f) * width, y,
                              wallPanel ? 0.0f : (side == 0 ? -half : half));
    const Ogre::Matrix4 back = toFace.inverse();
    info.position = back * local;
    // The panel's z axis runs up the face and its y axis along the face's normal, turned about for
    // a reversed panel together with x, so the frame stays right-handed.
    info.orientation = orientationFromAxes(back, reversed ? Ogre::Vector3::UNIT_X : Ogre::Vector3::NEGATIVE_UNIT_X,
                                           reversed ? Ogre::Vector3::NEGATIVE_UNIT_Z : Ogre::Vector3::UNIT_Z,
                                           Ogre::Vector3::UNIT_Y);
    return true;
}

bool CRoofSide::snapPanelIntoPanelHostIn2D(const CObjPointer<CPanel>& panel, const CXPoint& point,
                                           CPlacement& placement) const {
    if (!panel)
        return false;
    const CXPoint local = getPlacement().GPtoLP(point);
    const CRoofFace* face = nullptr;
    // The first face whose outline holds the point is used. Gables are found by their footprint,
    // kind 14, and not by their surfaces.
    for (const CRoofFace& each : m_faces) {
        if (each.kind != 2 && each.kind != 14)
            continue;
        CXBezierPath shape;
        appendFaceLocal2DShape(shape, each, nullptr);
        if (shape.containsPoint(local)) {
            face = &each;
            break;
        }
    }
    if (!face)
        return false;
    // The snap works in the space the panel's placement lives in.
    CSpatialStructure* reference = panel->getParent();
    if (!reference)
        return false;
    const Ogre::Matrix4 toReference = get3DTransform(this, reference);
    Ogre::Vector3 hit, normal;
    if (face->kind == 2) {
        // Where the roof gives no elevation the height is taken as 0, and the distance test of the
        // 3D snap then decides whether that point still lies on a face.
        const std::optional<float> z = getElevationAtPoint(Ogre::Vector2(point.x, point.y));
        const Ogre::Matrix4 parentToReference = get3DTransform(getParent(), reference);
        hit = parentToReference * Ogre::Vector3(point.x, point.y, z ? *z : 0.0f);
        normal = toReference.linear() * (face->transform.linear() * Ogre::Vector3::UNIT_Z);
    } else {
        // A gable's footprint: the half of its thickness nearer the inside takes the inner face.
        const CRoofFace* inner = getFace(1, face->segment);
        if (!inner || inner->kind != 5)
            return false;
        const float t = segmentThickness(int(face->segment));
        // In the inner face's frame z runs from 0 at the inner surface to the thickness at the
        // outer one. With thickness 0.15, a point at 0.05 goes to the inner surface at 0 and one
        // at 0.1 to the outer at 0.15. The hit gets y 0, the base of the face frame, as the plan
        // gives no height.
        const Ogre::Vector3 q = inner->transform.inverse() * Ogre::Vector3(local.x, local.y, 0.0f);
        const bool onInner = q.z <= 0.5f * t;
        hit = toReference * (inner->transform * Ogre::Vector3(q.x, 0.0f, onInner ? 0.0f : t));
        normal = toReference.linear() *
                 (inner->transform.linear() * (onInner ? Ogre::Vector3::NEGATIVE_UNIT_Z : Ogre::Vector3::UNIT_Z));
    }
    if (normal.squaredLength() > 0.0f)
        normal.normalise();
    Panel3DSnapInfo info;
    info.parent = CObjPointer<CSpatialStructure>(reference);
    info.hitPoint = hit;
    info.hitNormal = normal;
    // Mode 1 lets a gable panel keep its height where the 3D snap allows it. With the camera side
    // false an opening comes out reversed on an outer face and unreversed on an inner one.
    info.zMode = 1;
    info.cameraSide = false;
    // Compared with 1 minus the cosine of the angle, so 0.00015 allows about one degree.
    info.normalTolerance = 0.00015f;
    info.distanceTolerance = 0.001f;
    if (!snapPanelIntoPanelHostIn3D(panel, info))
        return false;
    // The placement is written only on success; after a failure the caller's value is unchanged.
    placement = CPlacement(info.position, info.orientation, Ogre::Vector3::ZERO);
    return true;
}

// ---- Linking ----

void CRoofSide::afterPanelLinked(const CPanel* panel) {
    if (!panel)
        return;
    // Neither side of a roof panel faces a known room.
    panel->setRoomHintForSide(0, CPanel::kRoomHintUnknown);
    panel->setRoomHintForSide(1, CPanel::kRoomHintUnknown);
    // The panels cut the side's faces, so the mesh has to be built again once the set of panels
    // changes.
    setStateFlags(SF_3DRepresentationInvalid);
}

// Unlinking needs the same two things: the room hints cleared and the mesh marked for a rebuild.
void CRoofSide::beforePanelUnlinked(const CPanel* panel) { afterPanelLinked(panel); }

// ---- The elevation view's faces ----

std::shared_ptr<CXBezierPath> CRoofSide::getRealPanelHostContour(const CView2DPanelHostResourcer* view) const {
    // The view is only tested for null; the face comes from the project's elevation context.
    const CRoofFace* face = view ? shownFace(nullptr, nullptr) : nullptr;
    if (!face)
        return nullptr;
    // Converted as it is, without the simplifying that the contours for moving panels go through.
    std::shared_ptr<CXBezierPath> path = createBezierPathFromContour(&face->contour, -1);
    if (path)
        path->transformUsingAffineTransform(kMirror);
    return path;
}

std::shared_ptr<CXBezierPath> CRoofSide::getCurrentWorkingPanelHostContour(const CView2DPanelHostResourcer* view) const {
    const CRoofFace* face = view ? shownFace(nullptr, nullptr) : nullptr;
    CPolyContour contour;
    // Edge and footprint faces carry no panels, so only kinds 2 to 5 give an area to move in.
    if (!face || !isSurface(face->kind) || !getPanelMovingContour(*face, contour))
        return nullptr;
    return mirroredPath(std::move(contour));
}

float CRoofSide::getRealPanelHostWidth(const CView2DPanelHostResourcer* view) const {
    const CRoofFace* face = view ? shownFace(nullptr, nullptr) : nullptr;
    return face ? face->contour.getBounds().size.width : 0.0f;
}

std::shared_ptr<CXBezierPath> CRoofSide::getMinPanelHostContour(const CView2DPanelHostResourcer* view) const {
    int segment = -1;
    const CRoofFace* face = view ? shownFace(nullptr, &segment) : nullptr;
    CPolyContour contour;
    // The smallest area is where both surfaces overlap, which is where an opening can go right
    // through.
    if (!face || !isSurface(face->kind) || !getOpeningMovingContour(unsigned(segment), contour))
        return nullptr;
    return mirroredPath(std::move(contour));
}

std::shared_ptr<CXBezierPath> CRoofSide::getMaxPanelHostContour(const CView2DPanelHostResourcer* view) const {
    int segment = -1;
    if (!view || !shownFace(nullptr, &segment))
        return nullptr;
    const CRoofFace* outer = getFace(0, unsigned(segment));
    const CRoofFace* inner = getFace(1, unsigned(segment));
    // A missing outer face starts from an empty contour, so the union leaves the inner one alone.
    // The copy keeps the face's own contour from being changed.
    CPolyContour contour = outer ? outer->contour : CPolyContour();
    if (inner)
        contour.polygon_oper(GPC_UNION, inner->contour);
    return mirroredPath(std::move(contour));
}

float CRoofSide::getCurrentPanelHostThickness(const CView2DPanelHostResourcer* view) const {
    if (!view)
        return 0.0f;
    int segment = -1;
    // Called just for the segment. When the view shows another product it stays -1, and the
    // default thickness is returned.
    shownFace(nullptr, &segment);
    return segmentThickness(segment);
}

bool CRoofSide::getPanelMovingContour(const CRoofFace& face, CPolyContour& contour) const {
    contour = face.contour;
    if (contour.isEmpty())
        return false;
    // Keeps panels a hair above the lower edge. Inner faces start higher by slope times thickness:
    // slope 1 and thickness 0.15 give 0.151.
    float bottom = 0.001f;
    if (!isOuterSurface(face.kind) && face.segment < m_attributes.size()) {
        const CRoofSideAttributes& a = m_attributes[face.segment];
        bottom += slopeOf(a) * a.thickness;
    }
    cutAbove(contour, bottom);
    return !contour.isEmpty();
}

bool CRoofSide::getOpeningMovingContour(unsigned segment, CPolyContour& contour) const {
    const CRoofFace* outer = getFace(0, segment);
    const CRoofFace* inner = getFace(1, segment);
    contour.clear();
    if (!outer || !inner)
        return false;
    // The contours are joined without a transform, which relies on the outer and inner face frames
    // sharing their x and y.
    outer->contour.polygon_oper(GPC_INT, inner->contour, contour);
    if (contour.isEmpty())
        return false;
    const CRoofSideAttributes& a = m_attributes[segment];
    // An opening sits in the middle of the slab, so half the shift of an inner face applies: 1 x
    // 0.15 x 0.5 + 0.001 = 0.076.
    cutAbove(contour, slopeOf(a) * a.thickness * 0.5f + 0.001f);
    return !contour.isEmpty();
}

bool CRoofSide::getPanelTransformStructInFaceSpace(const CPanel* panel, CXAffineTransformStruct& transform) const {
    const CRoofFace* face = panel ? shownFace(nullptr, nullptr) : nullptr;
    if (!face || (!isOpening(panel) && !isWallPanel(panel)))
        return false;
    // The face seen from the front: turned half about its Y axis.
    const Ogre::Matrix4 halfTurn(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);
    const Ogre::Matrix4 toPanelSide = get3DTransform(panel, this);
    // From panel space through the side into the face's frame as seen from the front, which
    // matches the mirrored x of the contours above.
    Ogre::Matrix4 m = (face->transform * halfTurn).inverse() * toPanelSide;
    if (isOpening(panel)) {
        const bool down = face->kind == 3 || face->kind == 5 || face->kind == 10 || face->kind == 12;
        const Ogre::Vector3 normal = down ? Ogre::Vector3::NEGATIVE_UNIT_Z : Ogre::Vector3::UNIT_Z;
        // The panel's thickness axis in the unturned face frame, where the face normals are known.
        const Ogre::Vector3 axis = (face->transform.inverse() * toPanelSide).linear() * Ogre::Vector3::UNIT_Y;
        const float c = axis.dotProduct(normal);
        // Shifts an opening's outline by half its thickness along its own Y, with the sign that
        // moves it towards the face's normal. An axis lying in the face has no such side and gets
        // no shift.
        if (c >= kInPlaneCosine)
            m = m * translation(Ogre::Vector3(0.0f, 0.5f * panel->getThickness(), 0.0f));
        else if (c <= -kInPlaneCosine)
            m = m * translation(Ogre::Vector3(0.0f, -0.5f * panel->getThickness(), 0.0f));
    }
    // A panel's elevation outline lies in its local x-z plane.
    transform = CXAffineTransformStruct(m[0][0], m[1][0], m[0][2], m[1][2], m[0][3], m[1][3]);
    return true;
}

// ---- The mesh ----

CPolyContour CRoofSide::getPanelsContourInFaceSpace(const CRoofFace& face) const {
    CPolyContour result;
    if (getPanels().empty())
        return result;
    const int side = face.kind == 3 || face.kind == 5 ? 1 : 0;
    const Ogre::Matrix4 fromFace = face.transform.inverse();
    std::vector<CXPoint> points;
    for (const auto& panel : getPanels()) {
        // A panel cuts only the segment its height assigns it to, even where its outline reaches
        // into the next one, and only the faces on the host side it shows on.
        if (!panel || !panel->isVisible() || !panel->isPanelOnHostSide(side, this) ||
            getSegmentForPanelWithElevation(panel.get()) != int(face.segment))
            continue;
        const CPolyContour* outline = panel->getContour();
        if (!outline || outline->isEmpty())
            continue;
        const Ogre::Matrix4 m = fromFace * get3DTransform(panel.get(), this);
        CPolyContour moved;
        for (int i = 0; i < outline->getContourCount(); ++i) {
            const int type = outline->getContourTypeAndPoints(i, points);
            for (CXPoint& p : points) {
                // The outline is drawn in the panel's x-z plane, so its second coordinate goes in
                // as z.
                const Ogre::Vector3 v = m * Ogre::Vector3(p.x, 0.0f, p.y);
                p = CXPoint(v.x, v.y);
            }
            // The contour type is carried over, so a hole in the outline remains a hole.
            moved.add_contour(points.data(), int(points.size()), type);
        }
        // The first outline is moved in; later ones are united with it, so overlapping panels give
        // one joint cut.
        if (result.isEmpty())
            result = std::move(moved);
        else
            result.polygon_oper(GPC_UNION, moved);
    }
    return result;
}

bool CRoofSide::doesMeshHaveToGenerateUsingSgCore(const std::vector<CObjPointer<CProduct>>& dependents,
                                                  int segment) const {
    // The answer can be true only for a gable with panels; slopes leave here.
    if (dependents.empty() || segment < 0 || size_t(segment) >= m_attributes.size() ||
        m_attributes[size_t(segment)].type != EST_Gable)
        return false;
    const CRoofFace* outer = getFace(0, unsigned(segment));
    const CRoofFace* inner = getFace(1, unsigned(segment));
    if (!outer || !inner)
        return false;
    CPolyContour common;
    // The area present on both surfaces, in the x and y that the two faces share. Panels are
    // measured against it in the inner face's frame.
    outer->contour.polygon_oper(GPC_INT, inner->contour, common);
    if (common.isEmpty())
        return false;
    const Ogre::Matrix4 fromInner = inner->transform.inverse();
    std::vector<CXPoint> points;
    for (const auto& product : dependents) {
        const CProduct* p = product.get();
        if (!isOpening(p) && !isWallPanel(p))
            continue;
        // Sound because the class id was checked just before and these two kinds are panels.
        const auto* panel = static_cast<const CPanel*>(p);
        const CPolyContour* outline = panel->getContour();
        if (!outline || outline->isEmpty() || !isPanelLinked(panel))
            continue;
        const Ogre::Matrix4 m = fromInner * get3DTransform(panel, this);
        CPolyContour moved;
        for (int i = 0; i < outline->getContourCount(); ++i) {
            const int type = outline->getContourTypeAndPoints(i, points);
            for (CXPoint& q : points) {
                const Ogre::Vector3 v = m * Ogre::Vector3(q.x, 0.0f, q.y);
                q = CXPoint(v.x, v.y);
            }
            moved.add_contour(points.data(), int(points.size()), type);
        }
        CPolyContour rest;
        // What is left of the panel outside the common area. Simplifying it clears tiny slivers,
        // so that a panel flush with the edge is not taken for one crossing it.
        moved.polygon_oper(GPC_DIFF, common, rest);
        rest.simplify(0.001, 0.05);
        // Part of the panel lies beyond the edge while the rest is in the gable.
        if (!rest.isEmpty() && moved.intersects(common))
            return true;
    }
    // No linked panel crosses the edge: each one checked lies wholly inside the common area or
    // wholly outside it.
    return false;
}

} // namespace zelkcore
