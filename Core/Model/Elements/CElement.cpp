#include "Core/Model/Elements/CElement.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Library/LodMeshLoader.h"
#include "Core/Model/Products/EAABBFlags.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightOwner.h"
#include "Core/View3D/CScene.h"
#include "Core/View3D/CSceneManager.h"

#include <OgreEntity.h>
#include <OgreMatrix4.h>
#include <OgreException.h>
#include <OgreMesh.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreSubMesh.h>

namespace zelkcore {

namespace {

bool hasIndexes32(const Ogre::MeshPtr& mesh) {
    for (const Ogre::SubMesh* sub : mesh->getSubMeshes())
        if (sub->indexData && sub->indexData->indexBuffer &&
            sub->indexData->indexBuffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT)
            return true;
    return false;
}

} // namespace

CElement::CElement(CSpatialStructure* parent, bool create) : CProduct(parent, create) {
    setGluedBy(EGBT_Bottom, true);
    if (create)
        createScene();
}

CElement::~CElement() {
    destroyEntities();
    m_gluedProducts.clear();
}

bool CElement::isKindOf(EClassIdentification classId) const {
    return classId == ECI_Element || CProduct::isKindOf(classId);
}

EClassIdentification CElement::getClassId() const { return ECI_Element; }

void CElement::logEngineException(const char* file, unsigned line, const std::exception* e) {
    if (e)
        CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", file, line, e->what());
    else
        CXLogMessage(0, "%s:%u: C++ exception was caught", file, line);
}

CRepresentation* CElement::getModelRepresentation() const {
    return getRepresentations().getFirstRepresentation(MODEL_VIEW);
}

// ---- Lifecycle -------------------------------------------------------------------------------

void CElement::afterLoadEvent(IfcGeometricProjectionEnum view) {
    createScene();
    removeMissingGluedElements();
    CProduct::afterLoadEvent(view);
}

void CElement::deleteRootEvent(CRoot* root) {
    if (!root)
        return;
    if (root == this || root == getParent()) {
        m_gluedProducts.clear();
        destroyScene();
        getRepresentations().freeReloadableResources();
        return;
    }
    // Told of every product of its storey that goes: compared as roots, without a cast per call.
    std::erase_if(m_gluedProducts,
                  [root](const CObjPointer<CProduct>& p) { return static_cast<CRoot*>(p.get()) == root; });
}

void CElement::deleteRootsEvent(const std::unordered_set<const CRoot*>& roots) {
    std::erase_if(m_gluedProducts, [&](const CObjPointer<CProduct>& p) { return roots.count(p.get()) != 0; });
}

void CElement::setParent(CSpatialStructure* parent) {
    const bool hadAttachedNode = getScene() && getScene()->isAttached();
    CProduct::setParent(parent);
    if (!parent) {
        destroyScene();
        return;
    }
    if (getScene() && parent->getSceneManager() != CSceneNodeOwner::getSceneManager())
        destroyScene();
    createScene();
    // Moved into a structure, the element joins the scene graph only when it is inserted.
    if (!hadAttachedNode)
        detachScene();
}

void CElement::afterInsertEvent(CViewResourcer* view) {
    CProduct::afterInsertEvent(view);
    if (getScene())
        attachScene();
    if (!getSceneNode())
        createScene();
    if (!getEntity(0))
        createEntities(true);
    updateSceneNodePlacement();
    if (getEntity(0))
        applyMaterials();
}

void CElement::beforeRemoveEvent() {
    CProduct::beforeRemoveEvent();
    const std::vector<CObjPointer<CProduct>> glued(m_gluedProducts);
    for (auto it = glued.rbegin(); it != glued.rend(); ++it)
        if (*it)
            CGlueableObject::unglueFromHierarchy(this, it->get(), EGBT_AllSides);
}

void CElement::destroyScene() {
    destroyEntities();
    CSceneNodeOwner::destroyScene();
}

CSceneManager* CElement::getSceneManager() const { return CSceneNodeOwner::getSceneManager(); }

void CElement::createScene() {
    if (CSpatialStructure* parent = getParent())
        _createScene(parent->getSceneNode());
}

void CElement::copyElementValues(const CProduct* other) {
    if (const CGlueableObject* glueable = other->asGlueableObject())
        CGlueableObject::eq(glueable);
    if (const auto* element = dynamic_cast<const CElement*>(other)) {
        m_materialNames = element->m_materialNames;
        m_materialTransforms = element->m_materialTransforms;
        m_detailsURL = element->m_detailsURL;
        m_transparencyCache = -1;
    }
}

void CElement::eq(const CProduct* other) {
    if (!other || other == this)
        return;
    destroyEntities();
    CProduct::eq(other);
    copyElementValues(other);
}

void CElement::makeSameAs(const CProduct* other, bool withPlacement) {
    if (!other || other == this)
        return;
    CProduct::makeSameAs(other, withPlacement);
    copyElementValues(other);
}

CObjPointer<CProduct> CElement::clone() const {
    CObjPointer<CElement> copy(new CElement(getParent(), true));
    copy->eq(this);
    return copy;
}

void CElement::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

CGlueableObject* CElement::asGlueableObject() { return this; }
const CGlueableObject* CElement::asGlueableObject() const { return this; }

float CElement::getPitch() const { return getDirection().getPitch().valueRadians(); }

void CElement::updateAllRepresentation() {
    updateRepresentation(PLAN_VIEW);
    setStateFlags(SF_3DRepresentationInvalid);
}

int CElement::getLampType() const {
    const uint16_t bits = getGluedBy();
    if (bits & EGBT_Bottom)
        return 1;
    if (bits & EGBT_Top)
        return 3;
    if (bits & (EGBT_Left | EGBT_Right | EGBT_Back | EGBT_Front))
        return 2;
    return 0;
}

void CElement::setDetailsURL(const std::string& url) { m_detailsURL = url; }

// ---- Entities --------------------------------------------------------------------------------

int CElement::getEntitiesCount() const { return getClassId() == ECI_Column ? 3 : 1; }

void CElement::generateEntityName(std::string& name, int index) const {
    name.clear();
    name.reserve(46);
    name = getGUIDstring();
    name += std::to_string(index);
}

Ogre::SceneNode* CElement::getSceneNodeForEntity(int index) const {
    std::string name;
    generateSceneName(name, getRoot(), index);
    return getSceneSubNode(name);
}

Ogre::Entity* CElement::getEntity(int index) const {
    Ogre::SceneNode* node = getSceneNodeForEntity(index);
    if (!node)
        return nullptr;
    for (unsigned short i = 0; i < node->numAttachedObjects(); ++i) {
        Ogre::MovableObject* object = node->getAttachedObject(i);
        if (object->getMovableType() == "Entity")
            return static_cast<Ogre::Entity*>(object);
    }
    return nullptr;
}

Ogre::SubEntity* CElement::getSubEntity(int index, unsigned subIndex) const {
    Ogre::Entity* entity = getEntity(index);
    if (!entity || subIndex >= entity->getNumSubEntities())
        return nullptr;
    return entity->getSubEntity(subIndex);
}

Ogre::SubEntity* CElement::getSubEntity(int index, const std::string& subMeshName) const {
    Ogre::Entity* entity = getEntity(index);
    if (!entity)
        return nullptr;
    const Ogre::Mesh::SubMeshNameMap& names = entity->getMesh()->getSubMeshNameMap();
    const auto it = names.find(subMeshName);
    if (it == names.end() || it->second >= entity->getNumSubEntities())
        return nullptr;
    return entity->getSubEntity(it->second);
}

int CElement::getEntityIdx(const Ogre::Entity* entity) const {
    if (!entity)
        return -1;
    for (int i = 0; i < getEntitiesCount(); ++i)
        if (getEntity(i) == entity)
            return i;
    return -1;
}

bool CElement::setEntityMaterial(int index, const std::string& name) {
    CXOgreLockGuard lock;
    Ogre::Entity* entity = getEntity(index);
    if (!entity)
        return false;
    try {
        entity->setMaterialName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        LodMeshLoader::matchReducedEntities(entity);
    } catch (const Ogre::Exception& e) {
        logEngineException(__FILE__, __LINE__, &e);
    } catch (...) {
        logEngineException(__FILE__, __LINE__, nullptr);
    }
    return true;
}

void CElement::setEntitiesVisibility(bool visible) {
    for (int i = 0; i < getEntitiesCount(); ++i)
        if (Ogre::SceneNode* node = getSceneNodeForEntity(i))
            for (unsigned short k = 0; k < node->numAttachedObjects(); ++k)
                node->getAttachedObject(k)->setVisible(visible);
}

void CElement::setCastShadows(bool cast) {
    for (int i = 0; i < getEntitiesCount(); ++i)
        if (Ogre::Entity* entity = getEntity(i))
            entity->setCastShadows(cast);
}

void CElement::createEntities(bool withShadows) {
    if (!isOgreAlive())
        return;
    CXOgreLockGuard lock;
    Ogre::SceneNode* node = getSceneNode();
    CRepresentation* model = getModelRepresentation();
    if (!node || !isVisible() || !node->getCreator() || !model)
        return;
    Ogre::SceneManager* manager = node->getCreator();
    const CSettings* settings = CSettings::getSingleton();
    const CRepresentation::Items items(model->getItems());
    for (unsigned i = 0; i < items.size(); ++i) {
        auto* item = dynamic_cast<CRepresentItem3D*>(items[i].get());
        if (!item)
            continue;
        try {
            if (!item->isLoaded())
                item->loadExternal();
            Ogre::MeshPtr mesh = item->get3DMesh();
            if (!mesh)
                continue;
            if (!mesh->isLoaded())
                mesh->load();
            std::string name;
            generateEntityName(name, int(i));
            if ((!settings || !settings->isIndex32Supported()) && hasIndexes32(mesh)) {
                CXLogMessage(0, "Unsupported mesh with 32bit indexes detected: %s", mesh->getName().c_str());
                continue;
            }
            Ogre::Entity* entity = manager->createEntity(name, mesh);
            if (item->isMissing3DMesh())
                entity->setMaterialName("fx/ElementMissingMaterial");
            std::string nodeName;
            generateSceneName(nodeName, getRoot(), int(i));
            Ogre::SceneNode* entityNode = getSceneSubNode(nodeName);
            if (!entityNode)
                entityNode = node->createChildSceneNode(nodeName);
            entityNode->setPosition(item->getPosition());
            entityNode->setOrientation(item->getOrientation());
            entityNode->setScale(item->getScale());
            entityNode->attachObject(entity);
            entity->setCastShadows(withShadows && !(getOptionFlags() & OF_ExcludedFromWorldBoxes) &&
                                   CRepresentItem3D::isVolumeShadowCompatible(mesh));
            bindToMovableObject(entity, this);
            LodMeshLoader::matchReducedEntities(entity);
            invalidateAutoRepresentation(true);
        } catch (const Ogre::Exception& e) {
            logEngineException(__FILE__, __LINE__, &e);
        }
    }
}

void CElement::destroyEntities() {
    if (!isOgreAlive() || !getSceneNode())
        return;
    CXOgreLockGuard lock;
    clearReflections();
    for (int i = 0; i < getEntitiesCount(); ++i)
        destroySceneNodeEntities(getSceneNodeForEntity(i));
}

void CElement::updateSceneNodePlacement() {
    Ogre::SceneNode* node = getSceneNode();
    if (!node || !isOgreAlive())
        return;
    CXOgreLockGuard lock;
    node->setPosition(getLocation());
    node->setOrientation(getDirection());
    const Ogre::Vector3& scale = getScale();
    if (scale.x != 0.0f && scale.y != 0.0f && scale.z != 0.0f)
        node->setScale(scale);
    invalidateAffectedShadowMaps();
}

// ---- Bounds ----------------------------------------------------------------------------------

Ogre::AxisAlignedBox CElement::getLocalAABB(unsigned flags) const {
    if ((flags & EAABB_SkipExcludedProducts) && (getOptionFlags() & OF_ExcludedFromWorldBoxes))
        return Ogre::AxisAlignedBox();
    Ogre::AxisAlignedBox box;
    if (const CRepresentation* model = getModelRepresentation())
        for (const auto& item : model->getItems())
            if (const auto* item3D = dynamic_cast<const CRepresentItem3D*>(item.get()))
                box.merge(item3D->get3DBounds());
    if (flags & EAABB_WithLights)
        if (const CLightOwner* lights = asLightOwner()) {
            // The lights hang under the node of the first 3D item, in that item's placement.
            Ogre::Matrix4 itemSpace = Ogre::Matrix4::IDENTITY;
            const CRepresentation* model = getModelRepresentation();
            if (model && !model->getItems().empty())
                if (const auto* first = dynamic_cast<const CRepresentItem3D*>(model->getItems().front().get()))
                    itemSpace.makeTransform(first->getPosition(), first->getScale(), first->getOrientation());
            for (size_t i = 0; i < lights->getLightsCount(); ++i)
                if (const CLight* light = lights->getLightAt(i))
                    box.merge(itemSpace * light->getPosition());
        }
    return box;
}

Ogre::AxisAlignedBox CElement::_getWorldAABB(unsigned flags) const {
    if ((flags & EAABB_SkipExcludedProducts) && (getOptionFlags() & OF_ExcludedFromWorldBoxes))
        return Ogre::AxisAlignedBox();
    return getScene() ? getScene()->getWorldAABB() : Ogre::AxisAlignedBox();
}

} // namespace zelkcore
