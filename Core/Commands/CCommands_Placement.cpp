/*
 * Turns moves, orientations and rolls of a product into one full placement record and sends it
 * through the keyed data edit. The three editing methods fill in the parts they leave alone from
 * the product's current state, then pass through changePlacement. The undo method packs the
 * current state in the same record layout, so it has to run before the placement is changed.
 */
#include "Core/Commands/CCommands.h"

#include "Core/Commands/PropertyKeyRowHelpers.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CProduct.h"

#include <OgreQuaternion.h>

#include <cmath>

namespace zelkcore {

namespace {

propertykeys::PlacementRecord recordOf(const Ogre::Vector3& location, const Ogre::Quaternion& q,
                                       const Ogre::Vector3& scale) {
    // The quaternion goes in as w, x, y, z; the record is passed on as raw bytes, so this order is
    // part of its format.
    return {{location.x, location.y, location.z}, {q.w, q.x, q.y, q.z}, {scale.x, scale.y, scale.z}};
}

} // namespace

bool CCommands::changePlacement(CProduct* product, const CPlacement& placement, bool ignoreLock) {
    if (!product)
        return false;
    const auto record = recordOf(placement.m_location, placement.m_direction, placement.m_scale);
    // The lock is not tested here; ignoreLock only selects the key the edit is sent under.
    return setDataForKey(product, ignoreLock ? 51 : 50, &record, sizeof(record));
}

bool CCommands::moveProduct(CProduct* product, const Ogre::Vector3& position) {
    if (!product || product->isLocked())
        return false;
    return changePlacement(product, CPlacement(position, product->getDirection(), product->getScale()), false);
}

bool CCommands::orientProduct(CProduct* product, const Ogre::Quaternion& orientation) {
    if (!product || product->isLocked())
        return false;
    return changePlacement(product, CPlacement(product->getLocation(), orientation, product->getScale()), false);
}

bool CCommands::rollByDeltaAroundPoint(CProduct* product, float delta, const CXPoint& pivot, bool force) {
    // Written as a negated comparison so that a NaN angle is refused along with turns of 0.0001
    // radians or less.
    if (!product || !(std::fabs(delta) > 1e-4f) || product->isLocked())
        return false;
    // force skips only the canRotate test; a locked product is still refused.
    if (!force && !product->canRotate())
        return false;
    const Ogre::Quaternion turn(Ogre::Radian(delta), Ogre::Vector3::UNIT_Z);
    const Ogre::Vector3& location = product->getLocation();
    const float dx = location.x - pivot.x, dy = location.y - pivot.y;
    const float c = std::cos(delta), s = std::sin(delta);
    // With pivot (1, 1), location (3, 1) and a quarter turn, dx = 2 and dy = 0 give (1, 3); the
    // height stays.
    const Ogre::Vector3 turned(pivot.x + c * dx - s * dy, pivot.y + s * dx + c * dy, location.z);
    // Multiplying the turn on the left rotates about the vertical axis of the placement's space,
    // not the product's own tilted axis.
    return changePlacement(product, CPlacement(turned, turn * product->getDirection(), product->getScale()), false);
}

void CCommands::createUndoForProductPlacement(CProduct* product, bool cameraForm) {
    if (!product)
        return;
    const auto record = recordOf(product->getLocation(), product->getDirection(), product->getScale());
    prepareUndoForKey(product, cameraForm ? 52 : 50, &record, sizeof(record), nullptr);
}

// The placement commands below arrive with their family; until then they change nothing.
bool CCommands::setCompassVisible(bool) {
    return false;
}
bool CCommands::setVisibleHierarchy(CProduct*, bool) {
    return false;
}
void CCommands::setVisibleSelection(bool) {}
bool CCommands::setLockedHierarchy(CProduct*, bool) {
    return false;
}
void CCommands::setLockedSelection(bool) {}
bool CCommands::setRoll(CProduct*, float) {
    return false;
}
bool CCommands::rotateInEV(CProduct*, float) {
    return false;
}
bool CCommands::pitchByDeltaAroundVertex(CProduct*, float, const Ogre::Vector3&) {
    return false;
}
void CCommands::createUndoForWorldOrientationAngle() {}
bool CCommands::createUndoForChangeProductParent(CProduct*) {
    return false;
}
bool CCommands::createUndoForGroupAndChildrenPlacement(const CObjPointer<CGroup>&) {
    return false;
}
void CCommands::createUndoForOperatedProducts(const COperationData*) {}

} // namespace zelkcore
