/*
 * Decides which building elements let a light's or camera's view through, and works out the plane
 * and the four world corners of such a portal. isOpenPortal weighs visibility, materials and
 * fillings, and for cameras falls back on a proximity test built from the corner rectangle and the
 * plane. Both of these start in the element's local space and go through the same world transform,
 * so they describe the same surface. The storey query puts the room slabs of one type to
 * isOpenPortal until one is open.
 */
#include "Core/View3D/CVisibilityCaster.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"

#include <OgreCamera.h>
#include <OgreMovableObject.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <utility>

namespace zelkcore {

namespace {

// Where the element's local space lies in the world: through its scene node when it is in the
// scene, else through the model's placements.
Ogre::Matrix4 worldTransformOf(const CProduct* element) {
    if (const auto* owner = dynamic_cast<const CSceneNodeOwner*>(element))
        if (const Ogre::SceneNode* node = owner->getSceneNode())
            return node->_getFullTransform();
    return CProduct::get3DTransform(element, nullptr);
}

// Elements whose portal stands upright in their local X-Z plane.
bool isUprightPortal(const CProduct* element) {
    // getPortalBoundRect picks the upright layout by its own kind tests; the two must name the
    // same kinds, or the corners would not lie in the plane that getPortalPlane returns.
    return element->isKindOf(ECI_Wall) || element->isKindOf(ECI_Opening) || element->isKindOf(ECI_WallPanel);
}

bool isHidden(const CProduct* element) { return (element->getOptionFlags() & CProduct::OF_Hidden) != 0; }

bool hasTransparentMaterial(const CProduct* element) {
    // Reading the materials fills the element's material cache; the element itself is unchanged.
    auto* asElement = dynamic_cast<CElement*>(const_cast<CProduct*>(element));
    return asElement && asElement->hasTransparentMaterial();
}

// The rectangle's four corners in the element's local space: in its X-Z plane or its X-Y plane.
void cornersOf(const CXRect& r, bool upright, Ogre::Vector3 corners[4]) {
    // A rectangle at (1, 0) with size 2 × 3 gives, when upright, (1,0,0), (3,0,0), (3,0,3),
    // (1,0,3): the rectangle's y becomes height. Neighbours in the array share a side.
    const float x0 = r.origin.x, x1 = r.origin.x + r.size.width;
    const float y0 = r.origin.y, y1 = r.origin.y + r.size.height;
    if (upright) {
        corners[0] = Ogre::Vector3(x0, 0, y0);
        corners[1] = Ogre::Vector3(x1, 0, y0);
        corners[2] = Ogre::Vector3(x1, 0, y1);
        corners[3] = Ogre::Vector3(x0, 0, y1);
    } else {
        corners[0] = Ogre::Vector3(x0, y0, 0);
        corners[1] = Ogre::Vector3(x1, y0, 0);
        corners[2] = Ogre::Vector3(x1, y1, 0);
        corners[3] = Ogre::Vector3(x0, y1, 0);
    }
}

// Writes bounds only when it returns true; an element that is no CPanel, or whose shape is missing
// or empty, gives false.
bool shapeBounds(const CProduct* element, IfcGeometricProjectionEnum view, CXRect& bounds) {
    const auto* panel = dynamic_cast<const CPanel*>(element);
    const std::shared_ptr<CXBezierPath> shape = panel ? panel->getShape(view) : nullptr;
    if (!shape || shape->isEmpty())
        return false;
    bounds = shape->getBounds();
    return true;
}

} // namespace

// The caster is kept as a bare pointer and not owned, so it must outlive this object. Position,
// volumes and near points are fixed here, while the near plane is read from the camera at each
// call, so one object serves one camera pose.
CVisibilityCaster::CVisibilityCaster(const Ogre::MovableObject* caster, const Ogre::Vector3& position,
                                     std::vector<Ogre::PlaneBoundedVolume> volumes, std::vector<Ogre::Vector3> nearPoints)
    : m_pCaster(caster), m_position(position), m_volumes(std::move(volumes)), m_nearPoints(std::move(nearPoints)) {}

bool CVisibilityCaster::isVisibilityCaster(const Ogre::MovableObject* object) {
    if (!object)
        return false;
    const std::string& type = object->getMovableType();
    return type == "Light" || type == "Camera";
}

bool CVisibilityCaster::isOpenPortal(const CProduct* element) const {
    if (!element)
        return false;
    // A hidden wall or slab is open, as nothing drawn stands in the way; for openings and panels
    // below, hidden means closed.
    if (element->isKindOf(ECI_Wall) || element->isKindOf(ECI_BuildingSlab))
        return isHidden(element) || hasTransparentMaterial(element) || isPortalOpenDueProximity(element);
    if (element->isKindOf(ECI_SlabOpening)) {
        if (isHidden(element))
            return false;
        if (hasTransparentMaterial(element) || isPortalOpenDueProximity(element))
            return true;
        const CSlabOpening::Fillings& fillings = static_cast<const CSlabOpening*>(element)->getFillings();
        bool any = false;
        // Null fillings do not count, so a list of nothing but nulls is an empty hole and open.
        // One filling that is invisible, opened or transparent is enough, whatever the others do.
        for (const auto& filling : fillings) {
            if (!filling)
                continue;
            any = true;
            if (!filling->isVisible() || filling->isOpenedOrTransparent())
                return true;
        }
        // Every filling blocks; a hole without one lets everything through.
        return !any;
    }
    if (element->isKindOf(ECI_Panel)) {
        if (isHidden(element))
            return false;
        return hasTransparentMaterial(element) || isPortalOpenDueProximity(element);
    }
    return false;
}

bool CVisibilityCaster::isPortalOpenDueProximity(const CProduct* element) const {
    const auto* camera = dynamic_cast<const Ogre::Camera*>(m_pCaster);
    if (!camera || m_volumes.size() != 1 || m_volumes.front().planes.size() != 4 || m_nearPoints.empty())
        return false;
    Ogre::Vector3 corners[4];
    if (!getPortalBoundRect(element, corners))
        return false;
    const Ogre::PlaneBoundedVolume& volume = m_volumes.front();
    // A corner exactly on the plane is on neither side, so it keeps the rectangle from counting as
    // outside. Rejection needs all four corners beyond the same plane.
    auto allOutside = [&](const Ogre::Plane& plane, Ogre::Plane::Side outside) {
        for (const Ogre::Vector3& corner : corners)
            if (plane.getSide(corner) != outside)
                return false;
        return true;
    };
    // The near plane, moved a little towards the eye: a portal just behind it still counts.
    Ogre::Plane nearPlane = camera->getFrustumPlane(Ogre::FRUSTUM_PLANE_NEAR);
    // Frustum planes face into the view, so a larger d shifts the plane back: a corner 0.005
    // behind it now measures +0.005 and no longer counts as outside.
    nearPlane.d += 0.01f;
    if (allOutside(nearPlane, Ogre::Plane::NEGATIVE_SIDE))
        return false;
    for (const Ogre::Plane& side : volume.planes)
        if (allOutside(side, volume.outside))
            return false;
    const Ogre::Plane plane = getPortalPlane(element);
    // A near point on the other side from the eye, or exactly on the plane, means the near
    // rectangle touches or crosses the portal's plane.
    const Ogre::Plane::Side eye = plane.getSide(m_position);
    for (const Ogre::Vector3& point : m_nearPoints)
        if (plane.getSide(point) != eye)
            return true;
    return false;
}

Ogre::Plane CVisibilityCaster::getPortalPlane(const CProduct* element) {
    if (!element || !dynamic_cast<const CElement*>(element))
        return Ogre::Plane(Ogre::Vector3::ZERO, 0.0f);
    const Ogre::Matrix4 m = worldTransformOf(element);
    // Three transformed points define the plane, so placement, rotation and scale are all taken in
    // and the normal needs no separate transform.
    const Ogre::Vector3 o = m * Ogre::Vector3::ZERO;
    const Ogre::Vector3 x = m * Ogre::Vector3::UNIT_X;
    // Walls and what they host face -Y, slabs +Z: X × Z and X × Y.
    const Ogre::Vector3 third = m * (isUprightPortal(element) ? Ogre::Vector3::UNIT_Z : Ogre::Vector3::UNIT_Y);
    return Ogre::Plane(o, x, third);
}

bool CVisibilityCaster::getPortalBoundRect(const CProduct* element, Ogre::Vector3 corners[4], const CPolyContour* clip) {
    if (!element || !dynamic_cast<const CElement*>(element))
        return false;
    CXRect bounds;
    bool upright = false;
    if (element->isKindOf(ECI_Wall)) {
        const auto* wall = static_cast<const CWall*>(element);
        const CXRect plan = wall->getLocal2DBound(PLAN_VIEW);
        float from = 0.0f, to = wall->getLength();
        // The plan bounds can start before the wall's own origin: with origin -0.1 and width 4.2
        // the portal runs from -0.1 to 4.1. Without a plan extent it runs from 0 to the wall's
        // length.
        if (plan.size.width > 0.0f) {
            from = plan.origin.x;
            to = plan.origin.x + plan.size.width;
        }
        // The higher end: a sloping wall's portal covers all of it.
        bounds = CXRect(from, 0.0f, to - from, std::max(wall->getStartHeight(), wall->getEndHeight()));
        upright = true;
    } else if (element->isKindOf(ECI_BuildingSlab)) {
        const CPolyContour* contour = clip ? clip : static_cast<const CBuildingSlab*>(element)->getContour();
        if (!contour || contour->getContourCount() == 0)
            return false;
        bounds = contour->getBounds();
    } else if (element->isKindOf(ECI_Opening) || element->isKindOf(ECI_WallPanel)) {
        if (!shapeBounds(element, ELEVATION_VIEW, bounds))
            return false;
        upright = true;
    } else if (element->isKindOf(ECI_Panel)) {
        if (!shapeBounds(element, PLAN_VIEW, bounds))
            return false;
    } else {
        return false;
    }
    // The corners are first written here, so a false return leaves the caller's array as it was.
    cornersOf(bounds, upright, corners);
    const Ogre::Matrix4 m = worldTransformOf(element);
    for (int i = 0; i < 4; ++i)
        corners[i] = m * corners[i];
    return true;
}

bool CVisibilityCaster::hasStoreyVisibilityPortalsOfType(const CBuildingStorey* storey, ERoomSlabType type) const {
    if (!storey)
        return false;
    for (const auto& product : storey->getProducts())
        if (const auto* slab = dynamic_cast<const CRoomSlab*>(product.get()); slab && slab->getSlabType() == type)
            if (isOpenPortal(slab))
                return true;
    return false;
}

} // namespace zelkcore
