#include "Core/Model/Annotations/CSprite.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Materials/CMaterialShadowSwitch.h"
#include "Core/Model/Products/EAABBFlags.h"
#include "Core/Serialization/CRootSerializer.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreException.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <cmath>

namespace zelkcore {

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
// Drawn after the opaque geometry, with the other transparent objects.
constexpr Ogre::uint8 kRenderQueue = 50;

bool isFiniteBox(const Ogre::AxisAlignedBox& box) {
    if (!box.isFinite())
        return false;
    const Ogre::Vector3& a = box.getMinimum();
    const Ogre::Vector3& b = box.getMaximum();
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z) && std::isfinite(b.x) &&
           std::isfinite(b.y) && std::isfinite(b.z);
}

} // namespace

const char* const CSprite::kPlanSymbolName = "shared_circle.svg";

CSprite::CSprite(CSpatialStructure* parent, bool newGuid) : CElement(parent, newGuid) {}

CSprite::~CSprite() {
    detachLightsFromSceneNode();
    destroyBillboardSet();
}

CObjPointer<CSprite> CSprite::create(CSpatialStructure* parent, const std::string& textureName,
                                     const std::string& name, float scale) {
    CObjPointer<CSprite> sprite(new CSprite(parent, true));
    const bool material = sprite->initMaterialByTexture(textureName, name);
    CRepresentation* plan = sprite->createRepresentation(PLAN_VIEW, scale);
    if (material && plan)
        sprite->initRepresentItem2D(plan);
    return sprite;
}

bool CSprite::isKindOf(EClassIdentification classId) const {
    return classId == ECI_Sprite || CElement::isKindOf(classId);
}

EClassIdentification CSprite::getClassId() const { return ECI_Sprite; }

void CSprite::eq(const CProduct* other) {
    CElement::eq(other);
    // The copy's lights are its own: editing them leaves the original's alone.
    if (const CLightOwner* owner = other && other != this ? other->asLightOwner() : nullptr)
        CLightOwner::eq(*owner);
}

CObjPointer<CProduct> CSprite::clone() const {
    CObjPointer<CProduct> copy(new CSprite(getParent(), true));
    copy->eq(this);
    return copy;
}

void CSprite::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

CLightOwner* CSprite::asLightOwner() { return this; }
const CLightOwner* CSprite::asLightOwner() const { return this; }

void CSprite::destroyScene() {
    // The lights' nodes hang under the sprite's node: they go first.
    detachLightsFromSceneNode();
    destroyBillboardSet();
    CElement::destroyScene();
}

void CSprite::removeAllLights() { CLightOwner::removeAllLights(); }

void CSprite::updateRepresentation(IfcGeometricProjectionEnum view) {
    if (view == PLAN_VIEW) {
        if (CRepresentation* plan = addEmptyRepresentation(PLAN_VIEW))
            initRepresentItem2D(plan);
    } else if (view == MODEL_VIEW) {
        destroyEntities();
        createEntities(true);
        updateSceneNodePlacement();
    }
}

Ogre::Vector2 CSprite::getNaturalSize() const {
    if (getMaterialNamesCount() == 0)
        return Ogre::Vector2::ZERO;
    return getMaterialSize(0) * 0.01f;
}

CXRect CSprite::getLocal2DBound(IfcGeometricProjectionEnum) const {
    const float w = getNaturalSize().x;
    return CXRect(-w * 0.5f, -w * 0.5f, w, w);
}

Ogre::AxisAlignedBox CSprite::getLocalAABB(unsigned flags) const {
    if ((flags & EAABB_SkipExcludedProducts) && (getOptionFlags() & OF_ExcludedFromWorldBoxes))
        return Ogre::AxisAlignedBox();
    const Ogre::Vector2 size = getNaturalSize();
    return Ogre::AxisAlignedBox(-size.x * 0.5f, -size.x * 0.5f, 0.0f, size.x * 0.5f, size.x * 0.5f, size.y);
}

bool CSprite::canBeGrouped() const { return true; }
bool CSprite::canBeGlued() const { return true; }
bool CSprite::canHatchShape() const { return true; }
bool CSprite::hasHandles() const { return true; }
bool CSprite::doesProductHaveRectDots(IfcGeometricProjectionEnum view) const { return view == PLAN_VIEW; }

float CSprite::getWidth() const { return getNaturalSize().x * getScale().x; }
float CSprite::getDepth() const { return getNaturalSize().x * getScale().y; }
float CSprite::getHeight() const { return getNaturalSize().y * getScale().z; }

bool CSprite::_setWidth(float width) {
    const float natural = getNaturalSize().x;
    const float factor = std::fabs(natural) <= kEpsilon ? 1.0f : width / natural;
    setPlacementData(CPlacement(getLocation(), getDirection(), Ogre::Vector3(factor, factor, getScale().z)));
    onPlacementChanged();
    return true;
}

bool CSprite::_setHeight(float height) {
    const float natural = getNaturalSize().y;
    const float factor = std::fabs(natural) <= kEpsilon ? 1.0f : height / natural;
    setPlacementData(CPlacement(getLocation(), getDirection(), Ogre::Vector3(getScale().x, getScale().y, factor)));
    onPlacementChanged();
    return true;
}

bool CSprite::_setDepth(float) { return true; }

void CSprite::setRealSize(const CXSize& size) {
    const Ogre::Vector2 natural = getNaturalSize();
    if (!(natural.x > 0.0f) || !(natural.y > 0.0f))
        return;
    const float xy = size.width / natural.x;
    setPlacementData(CPlacement(getLocation(), getDirection(), Ogre::Vector3(xy, xy, size.height / natural.y)));
    onPlacementChanged();
}

void CSprite::setElevation(float elevation) { moveBy(Ogre::Vector3(0.0f, 0.0f, elevation - getElevation())); }

void CSprite::updateSceneNodePlacement() {
    CElement::updateSceneNodePlacement();
    onSceneNodePlacementChanged();
}

int CSprite::getMeasurementPointsCount() const { return 12; }

int CSprite::getFirstBindingIndex(IfcGeometricProjectionEnum view) const { return view == ELEVATION_VIEW ? 4 : 0; }

int CSprite::getLastBindingIndex(IfcGeometricProjectionEnum view) const { return view == ELEVATION_VIEW ? 11 : 3; }

Ogre::Vector3 CSprite::getMeasurementPointAt(int index) const {
    if (index >= 0 && index < 4) {
        const CXRect box = getLocal2DBound(PLAN_VIEW);
        if (box.isEmpty())
            return Ogre::Vector3::ZERO;
        const float x = (index == 1 || index == 2) ? box.getMaxX() : box.origin.x;
        const float y = index >= 2 ? box.getMaxY() : box.origin.y;
        return Ogre::Vector3(x, y, 0.0f);
    }
    if (index >= 4 && index < 12) {
        const Ogre::AxisAlignedBox box = getLocalAABB(EAABB_None);
        if (box.isNull() || !isFiniteBox(box))
            return Ogre::Vector3::ZERO;
        return box.getAllCorners()[index - 4];
    }
    return Ogre::Vector3::ZERO;
}

void CSprite::redefineInitialDrawSettings(IfcGeometricProjectionEnum view) {
    CRepresentation* representation = getRepresentations().getFirstRepresentation(view);
    if (!representation)
        return;
    if (CDrawingInfo* info = representation->getDrawingInfo(0))
        info->m_fillColor = CXColor::whiteColor();
    setStateFlags(SF_PlanDrawingChanged);
}

CSceneManager* CSprite::getSceneManager() const { return CProduct::getSceneManager(); }

Ogre::SceneNode* CSprite::getSceneNodeForEntity(int) const { return getSceneNode(); }

void CSprite::setMaterialNameAt(unsigned index, const std::string& name) {
    CElement::setMaterialNameAt(index, name);
    updateRepresentation(PLAN_VIEW);
}

bool CSprite::initMaterialByTexture(const std::string& textureName, const std::string& name) {
    CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    const Ogre::MaterialPtr material = organizer ? organizer->createMaterialForSprite(textureName, name) : nullptr;
    if (!material)
        return false;
    setMaterial(material->getName());
    invalidate2DBoundBox();
    if (CGlobals* globals = CGlobals::getSingleton())
        globals->updateSceneManagersAfterMaterialsChange();
    // Material lists filled before show the picture's material too.
    CMaterialOrganizer::notifyMaterialLoaded(material->getName(), std::string());
    return true;
}

void CSprite::initRepresentItem2D(CRepresentation* representation) {
    if (!representation)
        return;
    representation->clearAllItems(true);
    CRepresentItem* item = representation->insertItemAt(CRepresentItem::create(ERIT_VectorImage), 0);
    if (!item)
        return;
    item->setName(kPlanSymbolName);
    item->set2DBounds(getLocal2DBound(PLAN_VIEW));
    if (item->loadExternal())
        invalidate2DBoundBox();
}

void CSprite::setMaterial(const std::string& name) {
    removeAllMaterialNames();
    setMaterialNameAt(0, name);
}

Ogre::MaterialPtr CSprite::getMaterialPtr() const {
    if (getMaterialNamesCount() == 0 || !isOgreAlive())
        return Ogre::MaterialPtr();
    const std::string& name = getMaterialNameAt(0);
    if (name.empty())
        return Ogre::MaterialPtr();
    return Ogre::MaterialManager::getSingleton().getByName(name, Ogre::RGN_AUTODETECT);
}

std::string CSprite::getMaterialTextureName() const {
    const Ogre::MaterialPtr material = getMaterialPtr();
    if (!material || material->getNumTechniques() == 0)
        return "";
    const Ogre::Technique* technique = material->getTechnique(0);
    if (technique->getNumPasses() == 0)
        return "";
    const Ogre::Pass* pass = technique->getPass(0);
    if (pass->getNumTextureUnitStates() == 0)
        return "";
    return pass->getTextureUnitState(0)->getTextureName();
}

std::string CSprite::getMaterialTextureFullPath() const {
    const std::string name = getMaterialTextureName();
    return name.empty() ? "" : CResourceLocator::getTexturePath(name);
}

// ---- Scene -----------------------------------------------------------------------------------

void CSprite::createEntities(bool) {
    if (!isOgreAlive())
        return;
    CXOgreLockGuard lock;
    Ogre::SceneNode* node = getSceneNode();
    if (node && isVisible() && createBillboardSet(node->getCreator())) {
        attachToSceneNode(node);
        attachLightsToSceneNode(node);
    }
}

void CSprite::destroyEntities() {
    if (!isOgreAlive() || !getSceneNode())
        return;
    CElement::destroyEntities();
    detachLightsFromSceneNode();
    destroyBillboardSet();
}

bool CSprite::createBillboardSet(Ogre::SceneManager* sceneManager) {
    if (!sceneManager || !isOgreAlive())
        return false;
    const Ogre::MaterialPtr material = getMaterialPtr();
    if (!material)
        return false;
    CXOgreLockGuard lock;
    destroyBillboardSet();
    try {
        m_billboardSet = sceneManager->createBillboardSet("B:" + getGUIDstring(), 1);
        m_billboardSet->setBillboardOrigin(Ogre::BBO_BOTTOM_CENTER);
        m_billboardSet->setBillboardType(Ogre::BBT_ORIENTED_COMMON);
        m_billboardSet->setCommonDirection(Ogre::Vector3::UNIT_Z);
        m_billboardSet->setMaterialName(material->getName(), Ogre::RGN_AUTODETECT);
        const Ogre::Vector2 size = getNaturalSize();
        if (size.x != 0.0f && size.y != 0.0f)
            m_billboardSet->setDefaultDimensions(size.x, size.y);
        else
            m_billboardSet->setDefaultDimensions(1.0f, 1.0f);
        m_billboardSet->setRenderQueueGroup(kRenderQueue);
        m_billboardSet->createBillboard(Ogre::Vector3::ZERO, Ogre::ColourValue::White);
        m_billboardSet->setVisible(false);
        bindToMovableObject(m_billboardSet, this);
        return true;
    } catch (const Ogre::Exception& e) {
        logEngineException(__FILE__, __LINE__, &e);
    } catch (...) {
        logEngineException(__FILE__, __LINE__, nullptr);
    }
    destroyBillboardSet();
    return false;
}

void CSprite::attachToSceneNode(Ogre::SceneNode* node) {
    detachBillboardSet();
    if (!isOgreAlive() || !node || !m_billboardSet)
        return;
    CXOgreLockGuard lock;
    node->attachObject(m_billboardSet);
    m_billboardSet->setVisible(true);
    const bool castShadowsOff = (getOptionFlags() & OF_ExcludedFromWorldBoxes) != 0;
    const Ogre::MaterialPtr material = getMaterialPtr();
    const Ogre::SceneManager* manager = node->getCreator();
    if (!manager || manager->getShadowTechnique() == Ogre::SHADOWTYPE_NONE) {
        if (material)
            CMaterialShadowSwitch::setForDrawing(material.get(), false);
        m_billboardSet->setCastShadows(false);
    } else if (!material) {
        m_billboardSet->setCastShadows(!castShadowsOff);
    } else if (CMaterialOrganizer::isMaterialStronglyTransparent(material, 0.5f)) {
        CMaterialShadowSwitch::setForDrawing(material.get(), false);
        m_billboardSet->setCastShadows(false);
    } else {
        const bool alpha = CMaterialOrganizer::hasMaterialTextureAlpha(material);
        CMaterialShadowSwitch::setForDrawing(material.get(), alpha);
        m_billboardSet->setCastShadows(alpha && !castShadowsOff);
    }
}

void CSprite::detachBillboardSet() {
    if (!isOgreAlive() || !m_billboardSet || !m_billboardSet->isAttached())
        return;
    CXOgreLockGuard lock;
    m_billboardSet->setVisible(false);
    m_billboardSet->detachFromParent();
}

void CSprite::destroyBillboardSet() {
    if (!m_billboardSet)
        return;
    if (isOgreAlive()) {
        CXOgreLockGuard lock;
        detachBillboardSet();
        if (Ogre::SceneManager* manager = m_billboardSet->_getManager())
            manager->destroyBillboardSet(m_billboardSet);
    }
    m_billboardSet = nullptr;
}

// ---- Picking ---------------------------------------------------------------------------------

void CSprite::getBillboardAxes(Ogre::Vector3* x, Ogre::Vector3* y, const Ogre::Camera* camera) const {
    if (!m_billboardSet || !camera)
        return;
    Ogre::Quaternion cameraOrientation = camera->getDerivedOrientation();
    if (const Ogre::Node* parent = m_billboardSet->getParentNode())
        cameraOrientation = parent->_getDerivedOrientation().Inverse() * cameraOrientation;
    const Ogre::Vector3 commonDirection = m_billboardSet->getCommonDirection();
    const Ogre::Vector3 commonUp = m_billboardSet->getCommonUpVector();
    Ogre::Vector3 xAxis, yAxis;
    switch (m_billboardSet->getBillboardType()) {
    case Ogre::BBT_POINT:
        xAxis = cameraOrientation * Ogre::Vector3::UNIT_X;
        yAxis = cameraOrientation * Ogre::Vector3::UNIT_Y;
        break;
    case Ogre::BBT_ORIENTED_COMMON:
    case Ogre::BBT_ORIENTED_SELF: {
        // One billboard only, made with the common direction, so both types use it.
        yAxis = commonDirection;
        xAxis = (cameraOrientation * Ogre::Vector3::NEGATIVE_UNIT_Z).crossProduct(yAxis);
        xAxis.normalise();
        break;
    }
    case Ogre::BBT_PERPENDICULAR_COMMON:
    case Ogre::BBT_PERPENDICULAR_SELF:
        xAxis = commonUp.crossProduct(commonDirection);
        xAxis.normalise();
        yAxis = commonDirection.crossProduct(xAxis);
        break;
    }
    if (x)
        *x = xAxis;
    if (y)
        *y = yAxis;
}

bool CSprite::getBillboardPlane(const Ogre::Camera* camera, Ogre::Vector3& origin, Ogre::Vector3& xEnd,
                                Ogre::Vector3& yEnd) const {
    if (!camera || !m_billboardSet || !m_billboardSet->getParentSceneNode())
        return false;
    Ogre::Vector3 x, y;
    getBillboardAxes(&x, &y, camera);
    if (x.isZeroLength() || y.isZeroLength())
        return false;
    const Ogre::Affine3& transform = m_billboardSet->getParentSceneNode()->_getFullTransform();
    origin = transform * Ogre::Vector3::ZERO;
    xEnd = transform * x;
    yEnd = transform * y;
    return true;
}

bool CSprite::intersectWithRay(const Ogre::Ray& ray, const Ogre::Camera* camera, float& distance,
                               Ogre::Vector3* point) const {
    Ogre::Vector3 origin, xEnd, yEnd;
    if (!getBillboardPlane(camera, origin, xEnd, yEnd))
        return false;
    const Ogre::Vector3 normal = (xEnd - origin).crossProduct(yEnd - origin);
    if (normal.isZeroLength())
        return false;
    const std::pair<bool, Ogre::Real> hit = ray.intersects(Ogre::Plane(normal.normalisedCopy(), origin));
    if (!hit.first)
        return false;
    const Ogre::Vector3 world = ray.getPoint(hit.second);
    Ogre::Vector3 x, y;
    getBillboardAxes(&x, &y, camera);
    const Ogre::Vector3 local = m_billboardSet->getParentSceneNode()->_getFullTransform().inverse() * world;
    const float up = local.dotProduct(y);
    const float across = local.dotProduct(x);
    const float height = m_billboardSet->getDefaultHeight();
    const float halfWidth = m_billboardSet->getDefaultWidth() * 0.5f;
    if (up < 0.0f || up > height || across < -halfWidth || across > halfWidth)
        return false;
    distance = hit.second;
    if (point)
        *point = world;
    return true;
}

void CSprite::serialize(CRootSerializer& serializer) {
    CElement::serialize(serializer);
    serializeLights(serializer);
}

} // namespace zelkcore
