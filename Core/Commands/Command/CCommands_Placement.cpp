/*
 * Shows, hides, locks, moves and turns products, and files undo records ahead of interactive
 * changes. An edit works out the target state and hands it to the keyed setters (53 for
 * visibility, 54 for the lock, 50 or 51 for placement), which check the lock, read the old value,
 * write the new one and see to its undo. Visibility and locks also spread along the product tree:
 * to the building's other storeys and slabs, to a host wall or opening, to enclosing containers.
 * The createUndo methods change no product themselves and read the current state, so they have to
 * run before the change they cover.
 */
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Commands/Keys/PropertyKeyRowHelpers.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"

#include <OgreMatrix4.h>
#include <OgreQuaternion.h>

#include <cmath>

namespace zelkcore {

namespace {

// The quaternion goes in with w first. The record is later passed on as raw bytes, so its layout
// and size must match what keys 50 and 51 accept.
propertykeys::PlacementRecord recordOf(const Ogre::Vector3& location, const Ogre::Quaternion& q,
                                       const Ogre::Vector3& scale) {
    return {{location.x, location.y, location.z}, {q.w, q.x, q.y, q.z}, {scale.x, scale.y, scale.z}};
}

// One NaN or infinite component is enough to fail the whole value; the overloads below follow the
// same rule.
bool isFinite(const Ogre::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool isFinite(const Ogre::Quaternion& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

bool isFinite(const CXPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Gives the position in the building's product list, or -1 when the product is not a direct child
// of the building.
int indexIn(const CBuilding& building, const CProduct* product) {
    const auto& items = building.getProducts();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == product)
            return static_cast<int>(i);
    return -1;
}

// A turn worth making: NaN and infinities never reach a placement.
bool isTurn(float delta) {
    // The limit is in radians and applies both ways: 0.00005 is dropped as no turn, -0.001 goes
    // through.
    return std::isfinite(delta) && std::fabs(delta) > 1e-4f;
}

// The product whose own flag holds the lock of `product`: its outermost enclosing group, or the
// product itself outside groups.
const CProduct* lockHolder(const CProduct* product) {
    const CProduct* holder = product;
    // The climb stops at the first parent that is not a group. For a wall in group B inside group
    // A on a storey, the holder is A, so the flags of B and of the wall are not consulted.
    while (holder->getParent() && holder->getParent()->isKindOf(ECI_Group))
        holder = holder->getParent();
    return holder;
}

bool holdsOwnLock(const CProduct* product) {
    return (lockHolder(product)->getOptionFlags() & CProduct::OF_Locked) != 0;
}

// The wall or opening a filling or moulding stands for when shown, hidden or locked.
CProduct* hostOf(CProduct* product) {
    // Other kinds of product have no host and give null, so callers test the result before using
    // it.
    if (auto* filling = dynamic_cast<COpenFilling*>(product))
        return filling->getOpeningProvider();
    if (auto* moulding = dynamic_cast<CMoulding*>(product))
        return moulding->getWall();
    return nullptr;
}

// Looks at the product's own flag alone; a hidden container does not make it count as hidden here.
bool ownVisible(const CProduct* product) {
    return (product->getOptionFlags() & CProduct::OF_Hidden) == 0;
}

// Puts a product back into the structure it left, keeping its place in the world.
class CUndoChangeProductParent final : public CUndoAction {
public:
    CUndoChangeProductParent(CProject* project, CProduct* product, CSpatialStructure* parent)
        : m_project(project), m_product(product), m_parent(parent) {}
    void Invoke() override {
        if (CCommands* commands = m_project->getCommands(true))
            commands->changeProductParent(m_product.get(), m_parent, true);
    }

private:
    CProject* m_project;
    // Counted pointers keep the product and its former parent alive while the record waits on the
    // undo stack, even if both have left the tree.
    CObjPointer<CProduct> m_product;
    CObjPointer<CSpatialStructure> m_parent;
};

// The project's selection, its cache brought up to date first, in its sorted order.
CCommands::Products sortedSelection(CProject* project) {
    CCommands::Products products;
    if (!project)
        return products;
    CSelection* selection = project->getSelection();
    selection->updateCache();
    selection->getSortedSelectedProducts(products);
    return products;
}

} // namespace

// --- Visibility and locks ---

bool CCommands::setCompassVisible(bool visible) {
    CCompass* compass = m_pProject ? m_pProject->getCompass() : nullptr;
    return compass && setVisibleHierarchy(compass, visible);
}

// A product already shown or hidden as asked keeps its state and records nothing.
bool CCommands::setOwnVisible(CProduct* product, bool visible) {
    // The lock gate of setValueForKey exempts key 53, so a locked product can still be shown and
    // hidden.
    return ownVisible(product) == visible || setValueForKey(product, nullptr, 53, visible ? 1 : 0);
}

// A direct child of a building takes its neighbours along; other products bring in their host and,
// when shown, the storeys below them.
bool CCommands::setVisibleHierarchy(CProduct* product, bool visible) {
    if (!product)
        return false;
    if (auto* building = dynamic_cast<CBuilding*>(product->getParent())) {
        // Storeys and the slabs between them show from the ground up and hide from the top down.
        const auto& items = building->getProducts();
        // Take the list storey 0, slab 0, storey 1, slab 1. Showing storey 1 starts at index 2,
        // steps to its slab at 3 and shows 3, 2, 1, 0. Hiding slab 1 starts at 3, steps back to
        // its storey at 2 and hides 2 and 3. A storey and the slab that follows it thus change
        // together.
        const int n = static_cast<int>(items.size());
        int i = indexIn(*building, product);
        if (i < 0)
            return false;
        if (visible) {
            if (product->isKindOf(ECI_BuildingStorey) && i + 1 < n && items[i + 1]->isKindOf(ECI_BuildingSlab))
                ++i;
            for (; i >= 0; --i)
                setOwnVisible(items[i].get(), true);
        } else {
            if (product->isKindOf(ECI_BuildingSlab) && i > 0 && items[i - 1]->isKindOf(ECI_BuildingStorey))
                --i;
            for (; i < n; ++i)
                setOwnVisible(items[i].get(), false);
        }
        return true;
    }
    // A visible host is left alone, so hiding a filling does not hide the wall or opening it sits
    // in.
    if (CProduct* host = hostOf(product); host && !host->isVisible())
        setOwnVisible(host, visible);
    if (visible && product->getParent()) {
        // Showing a product shows its storey and everything below it.
        CProduct* below = product->getParent();
        // Climbs until the container is a direct child of the building, or the tree ends.
        while (below->getParent() && !below->getParent()->isKindOf(ECI_Building))
            below = below->getParent();
        if (auto* building = dynamic_cast<CBuilding*>(below->getParent())) {
            const auto& items = building->getProducts();
            // Runs from that container down to index 0: for a product on the storey at index 2,
            // items 2, 1 and 0 are shown and the slab at 3 keeps its state. An index of -1 skips
            // the loop.
            for (int k = indexIn(*building, below); k >= 0 && k < static_cast<int>(items.size()); --k)
                setOwnVisible(items[k].get(), true);
        }
    }
    return setOwnVisible(product, visible);
}

void CCommands::setVisibleSelection(bool visible) {
    // The loop runs over its own list of the selected products, so a selection that changes along
    // the way does not disturb it.
    for (const auto& product : sortedSelection(m_pProject))
        setVisibleHierarchy(product.get(), visible);
}

// Locking sets the product's lock alone. Unlocking first clears the locks that would still hold
// it, on its host and on its containers, and then its own.
bool CCommands::setLockedHierarchy(CProduct* product, bool locked) {
    if (!product)
        return false;
    // Key 54 passes the lock gate on a locked product; without that exemption no lock could be
    // taken off again.
    if (CProduct* host = hostOf(product); host && holdsOwnLock(host) && !locked) {
        host->setJustDuplicated(false);
        setValueForKey(host, nullptr, 54, 0);
    }
    if (!locked) {
        // A product counts as locked while any container up to its storey does.
        for (CProduct* q = product->getParent(); q; q = q->getParent()) {
            // The storey itself is still unlocked before the loop ends; the building above it is
            // not touched.
            if (holdsOwnLock(q)) {
                q->setJustDuplicated(false);
                setValueForKey(q, nullptr, 54, 0);
            }
            if (q->isKindOf(ECI_BuildingStorey))
                break;
        }
    }
    // This comes after the containers are unlocked, because isLocked below would otherwise still
    // answer for them and not for the product alone.
    product->setJustDuplicated(false);
    // A product already locked or unlocked as asked records nothing.
    return product->isLocked() == locked || setValueForKey(product, nullptr, 54, locked ? 1 : 0);
}

void CCommands::setLockedSelection(bool locked) {
    for (const auto& product : sortedSelection(m_pProject))
        setLockedHierarchy(product.get(), locked);
}

// --- Placement edits ---

bool CCommands::changePlacement(CProduct* product, const CPlacement& placement, bool ignoreLock) {
    // Non-finite values are refused before anything is written or recorded. The lock is not tested
    // here: key 50 leaves that to the gate in setDataForKey, while key 51 passes the gate even for
    // a locked product.
    if (!product || !isFinite(placement.m_location) || !isFinite(placement.m_direction) ||
        !isFinite(placement.m_scale))
        return false;
    const auto record = recordOf(placement.m_location, placement.m_direction, placement.m_scale);
    return setDataForKey(product, ignoreLock ? 51 : 50, &record, sizeof(record));
}

bool CCommands::moveProduct(CProduct* product, const Ogre::Vector3& position) {
    // The gate lets keys through during undo and redo, so this test is what refuses a locked
    // product at those times too.
    if (!product || product->isLocked())
        return false;
    return changePlacement(product, CPlacement(position, product->getDirection(), product->getScale()), false);
}

bool CCommands::orientProduct(CProduct* product, const Ogre::Quaternion& orientation) {
    if (!product || product->isLocked())
        return false;
    return changePlacement(product, CPlacement(product->getLocation(), orientation, product->getScale()), false);
}

// Sets an absolute angle, unlike the delta methods below. False can also mean that the product
// already stands at that angle.
bool CCommands::setRoll(CProduct* product, float angle) {
    if (!product || product->isLocked() || !std::isfinite(angle))
        return false;
    if (std::fabs(product->getRoll() - angle) <= 1e-4f)
        return false;
    if (product->canRotateInEV())
        return rotateInEV(product, angle);
    // The new orientation is a pure turn about Z and replaces the old one whole, so an earlier
    // pitch is lost.
    const Ogre::Quaternion turn(Ogre::Radian(angle), Ogre::Vector3::UNIT_Z);
    if (!changePlacement(product, CPlacement(product->getLocation(), turn, product->getScale()), false))
        return false;
    // The write may set a title of its own along with the undo record, so the name has to be given
    // after it.
    setActionName("Rotate");
    return true;
}

// Turns a text in the plane of the elevation view. The wanted axes are laid out in view space,
// carried back into the space of the text's parent and joined into a quaternion.
bool CCommands::rotateInEV(CProduct* product, float angle) {
    if (!product || !product->isKindOf(ECI_Text) || !m_pProject || !std::isfinite(angle))
        return false;
    const CViewContext* context = m_pProject->getViewContext(ELEVATION_VIEW);
    if (!context)
        return false;
    const Ogre::Matrix4 toStructure = CProduct::get3DTransform(product->getParent(), context->getInspectedProduct());
    // The product maps parent space to view space, so its inverse brings view directions back to
    // the parent.
    const Ogre::Matrix4 m = (context->getDrawMatrix() * toStructure).inverse();
    const float c = std::cos(angle), s = std::sin(angle);
    // From the other side both x and z are mirrored, which keeps the axes right-handed: at angle 0
    // they are (-1,0,0), (0,1,0) and (0,0,-1).
    const bool front = context->getCurrentSide() != 0;
    Ogre::Vector3 x = m.linear() * Ogre::Vector3(front ? c : -c, s, 0.0f);
    Ogre::Vector3 y = m.linear() * Ogre::Vector3(front ? -s : s, c, 0.0f);
    Ogre::Vector3 z = m.linear() * Ogre::Vector3(0.0f, 0.0f, front ? 1.0f : -1.0f);
    // The matrix may carry scale, and a quaternion can be built only from axes of unit length.
    x.normalise();
    y.normalise();
    z.normalise();
    if (!changePlacement(product, CPlacement(product->getLocation(), Ogre::Quaternion(x, y, z), product->getScale()),
                         false))
        return false;
    setActionName("Rotate");
    return true;
}

// Turns about a vertical axis through the pivot, moving the location as well as the direction. The
// force flag skips canRotate but not the lock.
bool CCommands::rollByDeltaAroundPoint(CProduct* product, float delta, const CXPoint& pivot, bool force) {
    if (!product || !isTurn(delta) || !isFinite(pivot) || product->isLocked())
        return false;
    if (!force && !product->canRotate())
        return false;
    const Ogre::Quaternion turn(Ogre::Radian(delta), Ogre::Vector3::UNIT_Z);
    const Ogre::Vector3& location = product->getLocation();
    const float dx = location.x - pivot.x, dy = location.y - pivot.y;
    const float c = std::cos(delta), s = std::sin(delta);
    // With a quarter turn, pivot (1,0) and location (3,0), dx is 2 and dy is 0, which gives (1,2).
    // The height stays as it was.
    const Ogre::Vector3 turned(pivot.x + c * dx - s * dy, pivot.y + s * dx + c * dy, location.z);
    // The turn multiplies from the left, so it acts about the parent's axes and not the product's
    // own.
    if (!changePlacement(product, CPlacement(turned, turn * product->getDirection(), product->getScale()), false))
        return false;
    setActionName("Rotate");
    return true;
}

// The same turn about an axis along X through the pivot. The pivot's x takes no part in the
// result, but still has to be finite.
bool CCommands::pitchByDeltaAroundVertex(CProduct* product, float delta, const Ogre::Vector3& pivot) {
    if (!product || !isTurn(delta) || !isFinite(pivot) || product->isLocked() || !product->canRotate())
        return false;
    const Ogre::Quaternion turn(Ogre::Radian(delta), Ogre::Vector3::UNIT_X);
    const Ogre::Vector3& location = product->getLocation();
    const float dy = location.y - pivot.y, dz = location.z - pivot.z;
    const float c = std::cos(delta), s = std::sin(delta);
    const Ogre::Vector3 turned(location.x, pivot.y + c * dy - s * dz, pivot.z + s * dy + c * dz);
    if (!changePlacement(product, CPlacement(turned, turn * product->getDirection(), product->getScale()), false))
        return false;
    setActionName("Pitch");
    return true;
}

// --- Records made before an interactive change ---

void CCommands::createUndoForWorldOrientationAngle() {
    if (m_pProject)
        prepareUndoForKey(nullptr, 10, m_pProject->getWorldOrientationAngle(), nullptr);
}

// A product that cannot answer the key gets no record, and the caller is not told. For a camera of
// projection type 1, key 52 coalesces: after the first record, further ones are dropped until
// suppressUndo sees another key or an undo.
void CCommands::createUndoForProductPlacement(CProduct* product, bool cameraForm) {
    if (!product)
        return;
    std::vector<char> record;
    const EPropertyKey key = cameraForm ? 52 : 50;
    if (getDataForKey(product, key, record))
        prepareUndoForKey(product, key, record.data(), record.size(), nullptr);
}

bool CCommands::createUndoForChangeProductParent(CProduct* product) {
    if (!product || product->isLocked() || !product->getParent() || !m_pProject)
        return false;
    // Takes the parent the product has now, so a call after the move would record the new one.
    registerUndo(std::make_shared<CUndoChangeProductParent>(m_pProject, product, product->getParent()));
    setActionName("Change Product Parent");
    return true;
}

bool CCommands::createUndoForGroupAndChildrenPlacement(const CObjPointer<CGroup>& group) {
    if (!group)
        return false;
    for (const auto& member : group->getProducts()) {
        // Nested groups file their own members and then themselves, down to any depth.
        if (auto* inner = dynamic_cast<CGroup*>(member.get()))
            createUndoForGroupAndChildrenPlacement(CObjPointer<CGroup>(inner));
        else
            createUndoForProductPlacement(member.get(), false);
    }
    // The group's texts and dimensions move with its origin too.
    for (const auto& annotation : group->getAuxiliaryProducts())
        createUndoForProductPlacement(annotation.get(), false);
    // Filed last, so undo gives the group its placement back before it reaches the members.
    createUndoForProductPlacement(group.get(), false);
    return true;
}

void CCommands::createUndoForOperatedProducts(const COperationData* data) {
    if (!data)
        return;
    for (const auto& product : data->getOperatedProducts()) {
        if (!product)
            continue;
        // Walls have a record of their own that covers their controls besides the placement.
        if (auto* wall = dynamic_cast<CWall*>(product.get())) {
            createUndoForWallPlacementAndControls(CObjPointer<CWall>(wall));
        } else if (product->isKindOf(ECI_Opening) || product->isKindOf(ECI_WallPanel)) {
            // These can change host during the operation. Undo runs in reverse, so the old parent
            // comes back first and the placement, which is relative to the parent, is then set
            // within it.
            createUndoForProductPlacement(product.get(), false);
            createUndoForChangeProductParent(product.get());
        } else {
            createUndoForProductPlacement(product.get(), false);
        }
    }
}

} // namespace zelkcore
