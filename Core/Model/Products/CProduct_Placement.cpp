/*
 * Holds a product's location, direction and scale relative to its parent, and derives its
 * transforms and bounds from them. The setters store a value, note the geometry change and raise
 * state bits; the update functions later do the costly work if their bit is set, then clear it.
 * Transforms between two products are composed by walking the parent chain. The plan bound is
 * cached in m_2DBound in the parent's coordinates, so a stale product marks its ancestors as well,
 * and readers that take the cached value directly depend on updateBoundBoxIfInvalid having run.
 */
#include "Core/Model/Products/CProduct.h"

#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Library/CRotator.h"
#include "Core/Model/Products/EAABBFlags.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSpatialStructure.h"

#include <cmath>

namespace zelkcore {

namespace {

// A direction that only turns about z, which the plan transform expresses completely.
bool isFlat(const Ogre::Quaternion& direction) {
    return std::fabs(direction.x) < 0.000001f && std::fabs(direction.y) < 0.000001f;
}

// A NaN quaternion compares unequal even to itself, so the equality test in orientTo cannot stop
// one; this check does.
bool hasNaN(const Ogre::Quaternion& q) {
    return std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z);
}

// The common container of two products: the storey they share, else the building that holds both
// of their storeys; null for the world.
const CProduct* commonContainer(const CProduct* from, const CProduct* to) {
    const CProduct* storeyFrom = from ? from->getMyBuildingStorey() : nullptr;
    const CProduct* storeyTo = to ? to->getMyBuildingStorey() : nullptr;
    // Also true when neither product has a storey, which gives null, the world.
    if (storeyFrom == storeyTo)
        return storeyFrom;
    if (storeyFrom && storeyTo && storeyFrom->getParent() == storeyTo->getParent())
        return storeyFrom->getParent();
    return nullptr;
}

// Composes the placements from `from` up to the common container (or to `to` when that is an
// ancestor on the way), then the inverse placements from the container down to `to`.
template <class Matrix, class Forward, class Inverse>
Matrix composeTransform(const CProduct* from, const CProduct* to, Forward forward, Inverse inverse) {
    const CProduct* container = commonContainer(from, to);
    Matrix up = Matrix::IDENTITY;
    const CProduct* p = from;
    // Each parent's placement is multiplied on the left, so a product P in a storey S gives S * P
    // and the innermost placement acts on a point first. With from equal to to the loop does not
    // run and the result is the identity; with to null it climbs to the root.
    while (p && p != container && p != to) {
        up = forward(*p) * up;
        p = p->getParent();
    }
    if (!to || p == to)
        return up;
    Matrix down = Matrix::IDENTITY;
    // Starting at the target and appending on the right gives inverse(to) * inverse(parent), the
    // reverse order of the climb, so the container's coordinates are undone from the outside in.
    for (const CProduct* q = to; q && q != container; q = q->getParent())
        down = down * inverse(*q);
    return down * up;
}

} // namespace

// ---- Placement -------------------------------------------------------------------------------

void CProduct::setPlacementData(const CPlacement& placement) {
    Ogre::Vector3 scale = placement.m_scale;
    // An all-zero scale leaves the current scale alone, while a single zero component becomes 1,
    // since zero would flatten that axis: (2, 0, 3) is stored as (2, 1, 3). The change is noted
    // here because moveTo and orientTo return early when their own value is unchanged.
    if (scale != Ogre::Vector3::ZERO) {
        for (int i = 0; i < 3; ++i)
            if (scale[i] == 0.0f)
                scale[i] = 1.0f;
        m_placement.m_scale = scale;
        noteGeometryChange();
    }
    moveTo(placement.m_location, false);
    orientTo(placement.m_direction);
    onChildPlacementChanged();
}

void CProduct::moveTo(const Ogre::Vector3& location, bool) {
    if (location == m_placement.m_location)
        return;
    // The write is passed on as a callable because z is the parent's sort key: it must still hold
    // the old value when changeSortKey is entered.
    const auto store = [&] {
        m_placement.m_location = location;
        m_placement.sanitizeLocation();
    };
    // The parent sorts by elevation.
    if (location.z != m_placement.m_location.z)
        changeSortKey(store);
    else
        store();
    noteGeometryChange();
    onPlacementChanged();
}

void CProduct::moveBy(const Ogre::Vector3& delta) { moveTo(m_placement.m_location + delta, false); }

void CProduct::orientTo(const Ogre::Quaternion& direction) {
    if (direction == m_placement.m_direction || hasNaN(direction))
        return;
    // Read before the direction is overwritten. A turn from flat to flat is covered by the plan
    // transform, but going into, out of or between tilts changes the outline seen from above, so
    // the representation's own bounds must be rebuilt.
    const bool wasFlat = isFlat(m_placement.m_direction);
    m_placement.m_direction = direction;
    m_placement.sanitizeDirection();
    noteGeometryChange();
    if (!wasFlat || !isFlat(m_placement.m_direction)) {
        setStateFlags(SF_Representation2DBoundsInvalid);
        invalidate2DBoundBox();
    }
    onPlacementChanged();
}

float CProduct::getRoll() const { return CRotator(m_placement.m_direction).m_angleZ; }

float CProduct::getPitch() const { return CRotator(m_placement.m_direction).m_angleX; }

// Replaces one angle and goes through setPlacementData, so the usual change notices are sent; the
// unchanged location makes moveTo return at once.
void CProduct::setRoll(float angle) {
    CRotator rotator(m_placement.m_direction);
    rotator.m_angleZ = angle;
    setPlacementData(CPlacement(m_placement.m_location, rotator.getQuaternion(), m_placement.m_scale));
}

bool CProduct::hasAdditionalTransformForView(IfcGeometricProjectionEnum) const { return !isFlat(m_placement.m_direction); }

bool CProduct::splitAdditionalTransformForView(Ogre::Matrix4& out, IfcGeometricProjectionEnum view) const {
    out = Ogre::Matrix4::IDENTITY;
    if (!hasAdditionalTransformForView(view))
        return false;
    // The elevation view's part is the product as the elevation context draws it; without a
    // context the identity.
    if (view == ELEVATION_VIEW) {
        const CProject* project = getProject();
        if (const CViewContext* context = project ? project->getViewContext(ELEVATION_VIEW) : nullptr) {
            out = context->getDrawMatrix() * get3DTransform(this, context->getInspectedProduct());
            out[0][3] = out[1][3] = out[2][3] = 0.0f;
        }
        return true;
    }
    // The 3x3 plan matrix is widened to 4x4 by moving its translation from column 2 to column 3
    // and leaving z alone. Multiplying the full transform by its inverse leaves what the plan
    // transform cannot express, so a caller applies the result first and the plan transform after
    // it.
    const Ogre::Matrix3 plan = m_placement.get2DTransform();
    Ogre::Matrix4 planIn3D = Ogre::Matrix4::IDENTITY;
    planIn3D[0][0] = plan[0][0];
    planIn3D[0][1] = plan[0][1];
    planIn3D[0][3] = plan[0][2];
    planIn3D[1][0] = plan[1][0];
    planIn3D[1][1] = plan[1][1];
    planIn3D[1][3] = plan[1][2];
    out = planIn3D.inverse() * m_placement.get3DTransform();
    out[0][3] = out[1][3] = out[2][3] = 0.0f;
    return true;
}

// ---- Transforms ------------------------------------------------------------------------------

Ogre::Matrix4 CProduct::get3DTransform(const CProduct* from, const CProduct* to) {
    return composeTransform<Ogre::Matrix4>(
        from, to, [](const CProduct& p) { return p.getPlacement().get3DTransform(); },
        [](const CProduct& p) { return p.getPlacement().get3DInverseTransform(); });
}

Ogre::Matrix3 CProduct::get2DTransform(const CProduct* from, const CProduct* to) {
    return composeTransform<Ogre::Matrix3>(
        from, to, [](const CProduct& p) { return p.getPlacement().get2DTransform(); },
        [](const CProduct& p) { return p.getPlacement().get2DInverseTransform(); });
}

// Without a storey the target is null, and the result is the transform to the world.
Ogre::Matrix4 CProduct::getLocalToStoreyTransform() const { return get3DTransform(this, getMyBuildingStorey()); }

// ---- Bounds ----------------------------------------------------------------------------------

CXRect CProduct::getLocal2DBound(IfcGeometricProjectionEnum view) const {
    const CRepresentation* representation = m_representations.getFirstRepresentation(view);
    return representation ? representation->getItems2DBounds() : CXRect::ZERO;
}

// The plan bound is placed into the parent's coordinates; bounds of other views stay in the
// product's own.
CXRect CProduct::get2DBoundImpl(IfcGeometricProjectionEnum view) const {
    if (view == PLAN_VIEW)
        return m_placement.AABoundLRtoGR(getLocal2DBound(PLAN_VIEW));
    return getLocal2DBound(view);
}

CXRect CProduct::get2DBound() const { return hasStateFlags(SF_2DBoundInvalid) ? get2DBoundImpl(PLAN_VIEW) : m_2DBound; }

CXRect CProduct::get2DBoundSite() const {
    CXRect bound = m_2DBound;
    // m_2DBound already includes this product's placement, so the walk starts at the parent. The
    // box is made axis-aligned again at each level and may grow: a unit square turned 45 degrees
    // at two levels ends with side 2.
    for (const CProduct* p = m_pParent; p; p = p->m_pParent)
        bound = p->m_placement.AABoundLRtoGR(bound);
    return bound;
}

Ogre::AxisAlignedBox CProduct::getLocalAABB(unsigned) const { return Ogre::AxisAlignedBox(); }

// Applies the product's own placement alone, so the box is in the parent's coordinates;
// getWorldAABB goes up to the root.
Ogre::AxisAlignedBox CProduct::getGlobalAABB(unsigned flags) const {
    Ogre::AxisAlignedBox box = getLocalAABB(flags);
    CoreMath::transform3DAffine(m_placement.get3DTransform(), box);
    return box;
}

Ogre::AxisAlignedBox CProduct::_getWorldAABB(unsigned) const { return Ogre::AxisAlignedBox(); }

Ogre::AxisAlignedBox CProduct::getWorldAABB(unsigned flags) const {
    if (((flags & EAABB_SkipExcludedProducts) && (m_optionFlags & OF_ExcludedFromWorldBoxes)) ||
        ((flags & EAABB_SkipInvisible) && !isVisible()))
        return Ogre::AxisAlignedBox();
    Ogre::AxisAlignedBox box = getLocalAABB(flags);
    // Null and infinite boxes have no corners to transform and are returned as they are.
    if (box.isFinite())
        CoreMath::transform3DAffine(get3DTransform(this, nullptr), box);
    return box;
}

void CProduct::invalidate2DBoundBox() {
    // The product's own bit says nothing of its ancestors: a product whose bound was never
    // recomputed may sit in a container whose cached bound is up to date.
    setStateFlags(SF_2DBoundInvalid);
    // The climb ends at the first ancestor already marked, so repeating the call during an edit
    // costs one step instead of a walk to the root.
    for (CProduct* p = m_pParent; p && !p->hasStateFlags(SF_2DBoundInvalid); p = p->m_pParent)
        p->setStateFlags(SF_2DBoundInvalid);
}

// ---- Update pass -----------------------------------------------------------------------------

void CProduct::updateBoundBoxIfInvalid() {
    if (!hasStateFlags(SF_2DBoundInvalid))
        return;
    setStateFlags(SF_PlanDrawingChanged);
    updateDependentProperties();
    // The bit must still be set here: get2DBound recomputes while it is, and would return the old
    // cached value if it were cleared first.
    m_2DBound = get2DBound();
    clearStateFlags(SF_2DBoundInvalid);
}

void CProduct::updateRepresentation2DBoundsIfInvalid() {
    if (!hasStateFlags(SF_Representation2DBoundsInvalid))
        return;
    updateRepresentation2DBounds(IFC_NO_VIEW);
    invalidateAutoRepresentation(true);
    clearStateFlags(SF_Representation2DBoundsInvalid);
}

void CProduct::update3DRepresentationIfInvalid() {
    const CProject* project = getProject();
    const bool deferred = !project || project->isOperationInProgress();
    // Within an operation an invalid product is rebuilt once and marked pending; further calls
    // then return here until it is invalidated again. The first call after the operation sees the
    // pending bit and rebuilds a last time. A product without a project counts as being within an
    // operation.
    if (!hasStateFlags(SF_3DRepresentationInvalid) && (!hasStateFlags(SF_3DRebuildPending) || deferred))
        return;
    invalidate3DSelectionBoxForSelf();
    updateRepresentation(MODEL_VIEW);
    clearStateFlags(SF_3DRepresentationInvalid);
    // The rebuild may have run on the state of an unfinished operation; it is made once more after.
    if (deferred)
        setStateFlags(SF_3DRebuildPending);
    else
        clearStateFlags(SF_3DRebuildPending);
}

void CProduct::afterLoadEvent(IfcGeometricProjectionEnum view) {
    if (view == IFC_NO_VIEW)
        updateAllRepresentation();
    else
        updateRepresentation(view);
    invalidate2DBoundBox();
}

} // namespace zelkcore
