/*
 * Casts rays into the scene and translates the engine object that was hit into a product and a
 * part of it. Callbacks tell the pick helper which sides of an object count, and the owner stored
 * in the object leads back to the model. Ordinary picks then pass through shared rules that may
 * replace the hit product by its group, carrier or opening. Picks for panel hosts and for gluing
 * skip those rules and have their own tests, and the panel host pick also removes its temporary
 * meshes on the way out.
 */
#include "Core/Model/Project/CProject.h"

#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Elements/CSceneNodeOwner.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View3D/CPickHelper.h"

#include <OgreEntity.h>
#include <OgreMeshManager.h>
#include <OgreMovableObject.h>
#include <OgreQuaternion.h>
#include <OgreRay.h>
#include <OgreSubMesh.h>

#include <cctype>
#include <vector>

namespace zelkcore {

namespace {

// The element that owns an engine object, through the owner the element stored in it.
CElement* elementOf(Ogre::MovableObject* object) {
    // Ends in null for an object without an owner, an owner without a root, or a root that is not
    // an element. The kind test is what makes the cast valid.
    CSceneNodeOwner* owner = CSceneNodeOwner::getOwnerOfMovableObject(object);
    CRoot* root = owner ? owner->getRoot() : nullptr;
    return root && root->isKindOf(ECI_Element) ? static_cast<CElement*>(root) : nullptr;
}

// Adapts the gluing test to the callback form of the pick helper; userData is the product to be
// glued and may be null. Accepted targets count from both sides, so the direction a face points in
// does not matter.
Ogre::Plane::Side gluingSides(Ogre::MovableObject* object, int subMesh, void* userData) {
    return CProject::canMovableObjectBeGluingTarget(object, subMesh, static_cast<const CProduct*>(userData))
               ? Ogre::Plane::BOTH_SIDE
               : Ogre::Plane::NO_SIDE;
}

// Picking looks this far along the ray.
constexpr float kPickDistance = 100.0f;
// The option bit of a moulding that runs along the left side of what carries it.
constexpr uint64_t kMouldingLeftSide = 1u << 19;

// The product that a hit on `object`, sub-mesh `subMesh`, stands for, with its part; null when
// the hit counts as nothing.
CProduct* productOfHit(Ogre::MovableObject* object, int subMesh, bool raw, int& part) {
    CSceneNodeOwner* owner = CSceneNodeOwner::getOwnerOfMovableObject(object);
    CRoot* root = owner ? owner->getRoot() : nullptr;
    if (!root || !root->isKindOf(ECI_Product))
        return nullptr;
    auto* product = static_cast<CProduct*>(root);
    // From here -1 means that no particular part is known. The returns above leave the caller's
    // value untouched, so callers set it to -1 themselves.
    part = -1;
    // Set once a rule below has fixed the part. The sub-mesh index belongs to the object that was
    // hit, so it must not be looked up again after the product has been replaced by its carrier or
    // opening.
    bool ruled = false;
    if (!raw) {
        if (product->isKindOf(ECI_PlanarTerrain))
            return nullptr;
        // Climbs to the outermost group: a chair in group A inside group B answers B, with part
        // -1. This comes before the moulding and filling rules, so a grouped moulding also answers
        // its group.
        if (product->getParent() && product->getParent()->isKindOf(ECI_Group)) {
            CProduct* group = product->getParent();
            while (group->getParent() && group->getParent()->isKindOf(ECI_Group))
                group = group->getParent();
            return group;
        }
        if (product->isKindOf(ECI_Moulding)) {
            // A moulding answers the product that carries it, with part 0 for the left side and 1
            // for the other. Without a carrier the moulding itself is returned, with the same part
            // number.
            part = (product->getOptionFlags() & kMouldingLeftSide) ? 0 : 1;
            if (CProduct* carrier = product->getOperationRoot())
                product = carrier;
            ruled = true;
        } else if (product->isKindOf(ECI_OpenFilling)) {
            if (CProduct* opening = product->getOperationRoot())
                product = opening;
            part = 0;
            ruled = true;
        }
    }
    if (!ruled) {
        // For a column the part is the position of the hit object among those attached to its
        // node, not a number read from a sub-mesh name. It stays -1 when the object is on no node.
        if (product->isKindOf(ECI_Column)) {
            // A column's entities are numbered in the order its node holds them.
            if (Ogre::SceneNode* node = object->getParentSceneNode())
                for (unsigned short i = 0; i < node->numAttachedObjects(); ++i)
                    if (node->getAttachedObject(i) == object)
                        part = i;
        } else if (product->isKindOf(ECI_BuildingElement)) {
            part = CProject::getPartFromSubEntityIndex(object, subMesh);
        }
    }
    // In an ordinary pick, part 0 of a building slab counts as nothing. A raw pick still returns
    // it.
    if (!raw && product->isKindOf(ECI_BuildingSlab) && part == 0)
        return nullptr;
    return product;
}

} // namespace

// Reads the part number from the sub-mesh's name. For "12;left" the text before the semicolon is
// "12", giving part 12; a name without a semicolon is read whole. An unnamed sub-mesh, a name such
// as "a12" or an index out of range gives -1.
int CProject::getPartFromSubEntityIndex(const Ogre::MeshPtr& mesh, int index) {
    if (!mesh || index < 0 || size_t(index) >= mesh->getNumSubMeshes())
        return -1;
    std::string subName;
    for (const auto& entry : mesh->getSubMeshNameMap())
        if (entry.second == unsigned(index))
            subName = entry.first;
    // "12" or "12;anything" stands for part 12.
    const size_t end = subName.find(';');
    const std::string digits = subName.substr(0, end);
    // Nine digits are the limit because 999999999 still fits a 32-bit int, while ten digits could
    // make std::stoi throw.
    if (digits.empty() || digits.size() > 9)
        return -1;
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return -1;
    return std::stoi(digits);
}

int CProject::getPartFromSubEntityIndex(const Ogre::MovableObject* object, int index) {
    if (!object || object->getMovableType() != "Entity")
        return -1;
    return getPartFromSubEntityIndex(static_cast<const Ogre::Entity*>(object)->getMesh(), index);
}

// Objects that belong to no element are refused. Elements normally count from their front side,
// and from both sides when their culling is off, since their back faces are then visible too.
Ogre::Plane::Side CProject::canMovableObjectBePicked(Ogre::MovableObject* object, int, void*) {
    CSceneNodeOwner* owner = CSceneNodeOwner::getOwnerOfMovableObject(object);
    CRoot* root = owner ? owner->getRoot() : nullptr;
    if (!root || !root->isKindOf(ECI_Element))
        return Ogre::Plane::NO_SIDE;
    return static_cast<CProduct*>(root)->isCullingOff() ? Ogre::Plane::BOTH_SIDE : Ogre::Plane::POSITIVE_SIDE;
}

// Fills info on success and leaves it untouched otherwise. The nearest hit alone decides: if
// productOfHit counts it as nothing, the answer is false and nothing behind it is tried.
bool CProject::getFirstProductPickedByRay(const Ogre::Camera* camera, const Ogre::Ray& ray, PickedProductInfo& info,
                                          bool raw) const {
    if (!m_pickHelper || !getSceneManager())
        return false;
    // Goes in as the reach of the ray and comes back as the distance of the hit, from which the
    // point is computed.
    float distance = kPickDistance;
    Ogre::MovableObject* object = nullptr;
    int subMesh = -1;
    Ogre::MeshPtr mesh;
    if (!m_pickHelper->pickMovableObject(camera, ray, distance, object, &subMesh, nullptr, mesh,
                                         canMovableObjectBePicked, nullptr, CPickHelper::getCommonMesh))
        return false;
    int part = -1;
    CProduct* product = productOfHit(object, subMesh, raw, part);
    if (!product)
        return false;
    info.m_product = product;
    info.m_distance = distance;
    info.m_part = part;
    info.m_point = ray.getPoint(distance);
    info.m_subMesh = subMesh;
    return true;
}

// Appends to the list without clearing it. True means that the pick could be carried out, even if
// nothing was hit. A product may appear several times, for example a group of which two members
// were hit.
bool CProject::getProductsPickedByRay(const Ogre::Camera* camera, const Ogre::Ray& ray,
                                      std::vector<PickedProductInfo>& products, bool raw) const {
    if (!m_pickHelper || !m_site)
        return false;
    std::vector<CPickHelper::PickedObjInfo> hits;
    m_pickHelper->getPickedObjects(camera, ray, kPickDistance, hits, canMovableObjectBePicked, nullptr,
                                   CPickHelper::getCommonMesh);
    for (const CPickHelper::PickedObjInfo& hit : hits) {
        int part = -1;
        if (CProduct* product = productOfHit(hit.m_object, hit.m_subMesh, raw, part))
            products.push_back(PickedProductInfo{CObjPointer<CProduct>(product), hit.m_distance, part,
                                                 ray.getPoint(hit.m_distance), hit.m_subMesh});
    }
    return true;
}

namespace {

// Tested meshes carry this in their names; none may outlive the pick that made them.
constexpr const char* kTestedMeshMark = "_tested_panelHost";

void removeTestedMeshes() {
    Ogre::MeshManager* meshes = Ogre::MeshManager::getSingletonPtr();
    if (!meshes)
        return;
    // The meshes are collected first and removed in a second loop, because removing one while
    // walking the manager's map would disturb the iteration.
    std::vector<Ogre::ResourcePtr> tested;
    for (const auto& entry : meshes->getResourceIterator())
        if (entry.second && entry.second->getName().find(kTestedMeshMark) != std::string::npos)
            tested.push_back(entry.second);
    for (const Ogre::ResourcePtr& mesh : tested)
        meshes->remove(mesh);
}

// Removes the tested meshes on every way out of a pick, an engine exception included, so that a
// later pick does not fail on a name left behind.
struct TestedMeshesRemover {
    ~TestedMeshesRemover() { removeTestedMeshes(); }
};

bool isPanelHostClass(const CRoot* root) {
    return root && (root->isKindOf(ECI_Wall) || root->isKindOf(ECI_RoofSide) || root->isKindOf(ECI_BuildingSlab) ||
                    root->isKindOf(ECI_RoomSlab));
}

// Panel hosts are tested with the entity's own mesh; for anything else getTestedMesh gives null
// and the common mesh is used.
Ogre::MeshPtr testedMeshOf(const Ogre::Entity* entity) {
    Ogre::MeshPtr mesh = CProject::getTestedMesh(entity);
    return mesh ? mesh : CPickHelper::getCommonMesh(entity);
}

} // namespace

Ogre::MeshPtr CProject::getTestedMesh(const Ogre::Entity* entity) {
    CSceneNodeOwner* owner = entity ? CSceneNodeOwner::getOwnerOfMovableObject(entity) : nullptr;
    return isPanelHostClass(owner ? owner->getRoot() : nullptr) ? entity->getMesh() : Ogre::MeshPtr();
}

// Returns the product that was hit, whatever its class, but writes distance, part, point and
// normal just for a panel host. Callers must therefore check the product's class before using
// those values.
CProduct* CProject::getFirstPanelHostPickedByRay(const Ogre::Camera* camera, const Ogre::Ray& ray, float& distance,
                                                 int& part, Ogre::Vector3& point, Ogre::Vector3* normal) const {
    if (!m_pickHelper || !getSceneManager())
        return nullptr;
    // Declared ahead of the mesh handle and so destroyed after it: the local reference is gone by
    // the time the temporary meshes are removed from the manager.
    const TestedMeshesRemover remover;
    float hitDistance = kPickDistance;
    Ogre::MovableObject* object = nullptr;
    int subMesh = -1;
    Ogre::Vector3 hitNormal = Ogre::Vector3::ZERO;
    Ogre::MeshPtr mesh;
    try {
        if (!m_pickHelper->pickMovableObject(camera, ray, hitDistance, object, &subMesh, &hitNormal, mesh,
                                             canMovableObjectBePicked, nullptr, testedMeshOf))
            return nullptr;
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(__FILE__, __LINE__, e.getDescription().c_str());
        return nullptr;
    }
    CSceneNodeOwner* owner = CSceneNodeOwner::getOwnerOfMovableObject(object);
    CRoot* root = owner ? owner->getRoot() : nullptr;
    if (!root || !root->isKindOf(ECI_Product))
        return nullptr;
    auto* product = static_cast<CProduct*>(root);
    if (product->asPanelHost() || isPanelHostClass(product)) {
        distance = hitDistance;
        // The part is looked up in the mesh the pick handed back, since the sub-mesh index refers
        // to that mesh.
        part = getPartFromSubEntityIndex(mesh, subMesh);
        point = ray.getPoint(hitDistance);
        if (normal)
            *normal = hitNormal;
    }
    return product;
}

// Without a product every element is an acceptable target. Otherwise the target must be another
// element in the same context and must not hang on the product already.
bool CProject::canMovableObjectBeGluingTarget(Ogre::MovableObject* object, int, const CProduct* product) {
    const CElement* target = elementOf(object);
    if (!target || target == product)
        return false;
    if (!product)
        return true;
    // A product only rests on what stands in its own storey, or in the same building or site
    // when it is in no storey.
    const CProduct* targetContext = target->getMyBuildingStorey();
    const CProduct* productContext = product->getMyBuildingStorey();
    // The sites are compared when neither product is in a storey. If just one of them is, the
    // contexts differ and the target is refused.
    if (!targetContext && !productContext) {
        targetContext = target->getSite();
        productContext = product->getSite();
    }
    if (targetContext != productContext)
        return false;
    // Resting on something that already hangs on the product would close a loop.
    if (const auto* host = dynamic_cast<const CElement*>(product))
        if (host->hasIndirectlyGluedProduct(target))
            return false;
    return true;
}

// On entry length is the reach of the ray, on success the distance to the element. Both length and
// angle keep their values when nothing is hit.
CProduct* CProject::getFirstElementPickedByGluingRay(const Ogre::Camera* camera, const Ogre::Ray& ray, float& length,
                                                     float& angle, const CObjPointer<CProduct>& product) const {
    if (!m_pickHelper || !getSceneManager())
        return nullptr;
    float distance = length;
    Ogre::MovableObject* object = nullptr;
    int subMesh = -1;
    Ogre::Vector3 normal = Ogre::Vector3::ZERO;
    Ogre::MeshPtr mesh;
    // The callback's user data is an untyped non-const pointer, hence the const_cast; gluingSides
    // turns it back into a const product and does not change it.
    if (!m_pickHelper->pickMovableObject(camera, ray, distance, object, &subMesh, &normal, mesh, gluingSides,
                                         const_cast<CProduct*>(product.get()), CPickHelper::getCommonMesh))
        return nullptr;
    CElement* element = elementOf(object);
    if (!element)
        return nullptr;
    length = distance;
    angle = 0.0f;
    // A zero normal has no direction to turn towards, so the angle stays 0. For a ray going
    // straight down onto a level surface, the reversed ray and the normal coincide and the angle
    // is 0 as well.
    if (normal.squaredLength() > 0.0f) {
        const Ogre::Quaternion turn = (-ray.getDirection()).getRotationTo(normal.normalisedCopy());
        angle = float(turn.getRoll().valueRadians());
    }
    return element;
}

} // namespace zelkcore
