#include "Core/View3D/CSceneManager.h"

#include "Core/Commands/CSelection.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Model/Elements/CSceneNodeOwner.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CLightVisibilityDatabase.h"
#include "Core/View3D/CSceneManagerFactory.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreLight.h>
#include <OgrePass.h>
#include <OgreRenderObjectListener.h>
#include <OgreRenderSystem.h>
#include <OgreRenderTexture.h>
#include <OgreRoot.h>
#include <OgreSceneNode.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <OgreViewport.h>

#include <algorithm>
#include <cstdio>

namespace zelkcore {

// Stock engines bind every texture unit of a pass; this listener unbinds the units the scene
// manager suppresses, right after the pass was set and before the object is drawn.
class CSceneManager::CReflectionUnitHider : public Ogre::RenderObjectListener {
public:
    explicit CReflectionUnitHider(CSceneManager& manager) : m_manager(manager) {}
    void notifyRenderSingleObject(Ogre::Renderable*, const Ogre::Pass* pass, const Ogre::AutoParamDataSource*,
                                  const Ogre::LightList*, bool) override {
        if (!pass)
            return;
        Ogre::RenderSystem* renderSystem = m_manager.getDestinationRenderSystem();
        if (!renderSystem)
            return;
        const unsigned short count = pass->getNumTextureUnitStates();
        for (unsigned short i = 0; i < count; ++i)
            if (m_manager._isTextureUnitSuppressed(pass->getTextureUnitState(i)))
                renderSystem->_disableTextureUnit(i);
    }

private:
    CSceneManager& m_manager;
};

namespace {

const Ogre::TexturePtr& nullTexture() {
    static const Ogre::TexturePtr empty;
    return empty;
}

std::string newGuidText64() {
    _GUID guid;
    ZelkCreateGuid(&guid);
    char buffer[32];
    return getString64FromGuid(guid, buffer, sizeof buffer);
}

} // namespace

CSceneManager::CSceneManager(const Ogre::String& instanceName)
    : Ogre::SceneManager(instanceName), m_reflectionUnitHider(std::make_unique<CReflectionUnitHider>(*this)) {
    setShadowUseInfiniteFarPlane(CXSettings::getBoolValueForKey("APShadowUseInfiniteFarPlane", true));
    setShadowDirectionalLightExtrusionDistance(900.0f);
    addRenderObjectListener(m_reflectionUnitHider.get());
}

CSceneManager::~CSceneManager() {
    releaseSharedReflectionTextures();
    removeRenderObjectListener(m_reflectionUnitHider.get());
}

const Ogre::String& CSceneManager::getTypeName() const { return CSceneManagerFactory::FACTORY_TYPE_NAME; }

void CSceneManager::movableObjectMoved(Ogre::MovableObject* object) {
    if (object && std::find(m_movedObjects.begin(), m_movedObjects.end(), object) == m_movedObjects.end())
        m_movedObjects.push_back(object);
}

void CSceneManager::movableObjectDetached(Ogre::MovableObject* object) {
    m_movedObjects.erase(std::remove(m_movedObjects.begin(), m_movedObjects.end(), object), m_movedObjects.end());
}

// ---- Hooks ---------------------------------------------------------------------------------------

const Ogre::TexturePtr& CSceneManager::getLightShadowTexture(const Ogre::Light*, size_t) const {
    return nullTexture();
}

bool CSceneManager::_isTextureUnitSuppressed(const Ogre::TextureUnitState* unit) const {
    if (!unit || !mCameraInProgress || unit->getName() != "Reflection")
        return false;
    const Ogre::Viewport* viewport = getCurrentViewport();
    return !viewport || (viewport->getVisibilityMask() & 0x80000u) == 0;
}

const Ogre::TexturePtr& CSceneManager::getFakeReflectionTexture() {
    if (!m_fakeReflectionTexture) {
        try {
            m_fakeReflectionTexture = Ogre::TextureManager::getSingleton().load(
                "Reflection.png", Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        } catch (const Ogre::Exception& e) {
            CXLogOgreException(__FILE__, __LINE__, e.getDescription().c_str());
        }
    }
    return m_fakeReflectionTexture;
}

size_t CSceneManager::_getShadowCasterLightsLimit() const {
    if (isShadowTechniqueTextureBased()) {
        const CSettings* settings = CSettings::getSingleton();
        const int count = CXSettings::getIntValueForKey("APShadowMapCasterLightCount", 8);
        const Ogre::RenderSystem* renderSystem = Ogre::Root::getSingleton().getRenderSystem();
        if (count == 0 && settings && settings->APGetUseShadowMaps() && renderSystem &&
            renderSystem->getCapabilities() &&
            renderSystem->getCapabilities()->hasCapability(Ogre::RSC_HWRENDER_TO_TEXTURE))
            return 8;
        return size_t(std::max(0, count));
    }
    return size_t(std::max(0, CXSettings::getIntValueForKey("APStencilShadowCasterLightCount", 1)));
}

bool CSceneManager::_isLightVisible(const Ogre::Light* light, const Ogre::Camera* camera) const {
    if (!light || !light->isVisible())
        return false;
    if (!m_pProject)
        return true;
    // The database answers by the rooms' volumes; until the rooms give it any, a camera sees every
    // light, the sky light included.
    if (light != m_pProject->getEyeLight())
        return true;
    const Ogre::Light* sky = m_pProject->getSkyLight();
    const CLightVisibilityDatabase* database = m_pProject->getLVDB();
    const bool skyVisibleFromCamera = database && (!camera || !database->hasVolumesForCaster(camera));
    return !(isShadowTechniqueTextureBased() && sky && sky->isVisible() && skyVisibleFromCamera);
}

void CSceneManager::findLightsAffectingFrustum(const Ogre::Camera* camera) {
    mTestLightInfos.clear();
    mTestLightInfos.reserve(16);
    const auto& lights = getMovableObjects(Ogre::LightFactory::FACTORY_TYPE_NAME);
    for (const auto& entry : lights) {
        auto* light = static_cast<Ogre::Light*>(entry.second);
        if (!_isLightVisible(light, camera))
            continue;
        LightInfo info;
        info.light = light;
        info.type = light->getType();
        info.lightMask = light->getLightMask();
        if (info.type == Ogre::Light::LT_DIRECTIONAL) {
            info.position = Ogre::Vector3::ZERO;
            info.range = 0;
            mTestLightInfos.push_back(info);
            continue;
        }
        info.range = light->getAttenuationRange();
        info.position = light->getDerivedPosition();
        if (camera->isVisible(Ogre::Sphere(info.position, info.range)))
            mTestLightInfos.push_back(info);
    }
    if (mCachedLightInfos != mTestLightInfos) {
        mLightsAffectingFrustum.resize(mTestLightInfos.size());
        for (size_t i = 0; i < mTestLightInfos.size(); ++i) {
            Ogre::Light* light = mTestLightInfos[i].light;
            light->_calcTempSquareDist(camera->getDerivedPosition());
            mLightsAffectingFrustum[i] = light;
        }
        // Lights nearer the camera come first, so that limited light lists keep them.
        std::stable_sort(mLightsAffectingFrustum.begin(), mLightsAffectingFrustum.end(),
                         [](const Ogre::Light* a, const Ogre::Light* b) {
                             return a->tempSquareDist < b->tempSquareDist;
                         });
        mCachedLightInfos.swap(mTestLightInfos);
        ++mLightsDirtyCounter;
    }
}

void CSceneManager::_findVisibleObjects(Ogre::Camera* camera, Ogre::VisibleObjectsBoundsInfo* bounds,
                                        bool onlyShadowCasters) {
    // The visibility of the rooms is not known yet, so everything the camera frames is searched.
    Ogre::SceneManager::_findVisibleObjects(camera, bounds, onlyShadowCasters);
}

void CSceneManager::notifyShadowVolumeCompatibilityChanged(const Ogre::MeshPtr& mesh) {
    // The product's state bit that asks the project to set up its shadows again.
    constexpr uint32_t kShadowsChanged = 0x80;
    if (!mesh)
        return;
    for (const auto& entry : getMovableObjects(Ogre::EntityFactory::FACTORY_TYPE_NAME)) {
        auto* entity = static_cast<Ogre::Entity*>(entry.second);
        if (entity->getMesh() != mesh)
            continue;
        CSceneNodeOwner* owner = CSceneNodeOwner::getOwnerOfMovableObject(entity);
        auto* product = owner ? dynamic_cast<CProduct*>(owner->getRoot()) : nullptr;
        if (!product)
            continue;
        entity->setCastShadows(false);
        product->setStateFlags(kShadowsChanged);
    }
}

void CSceneManager::_renderScene(Ogre::Camera* camera, Ogre::Viewport* viewport, bool includeOverlays) {
    if (m_pProject && camera) {
        m_pProject->updateSceneGraph();
        bool refreshVisibility = true;
        if (m_pProject->isOperationInProgress()) {
            const CSelection* selection = m_pProject->getSelection();
            refreshVisibility = selection && selection->areAllSelectedOf(ECI_Furniture);
        }
        if (CLightVisibilityDatabase* database = m_pProject->getLVDB(); database && refreshVisibility) {
            database->invalidateVisibilityVolumesForCaster(camera);
            database->buildVisibilityVolumesForCaster(camera, nullptr);
        }
        if (!camera->isReflected() && mIlluminationStage != IRS_RENDER_TO_TEXTURE && viewport) {
            m_pProject->updateElementReflections(camera, viewport);
            Ogre::RenderTargetViewportEvent event;
            event.source = viewport;
            m_pProject->preViewportUpdate(event);
        }
    }
    Ogre::SceneManager::_renderScene(camera, viewport, includeOverlays);
}

void CSceneManager::destroyCamera(Ogre::Camera* camera) { Ogre::SceneManager::destroyCamera(camera); }

void CSceneManager::destroyCamera(const Ogre::String& name) {
    // The culling camera of texture shadows goes with its camera.
    const Ogre::String culling = name + "/CullingCamera";
    if (hasCamera(name) && hasCamera(culling))
        Ogre::SceneManager::destroyCamera(culling);
    Ogre::SceneManager::destroyCamera(name);
}

void CSceneManager::_releaseManualHardwareResources() {
    if (m_pProject)
        m_pProject->destroyDeviceDependedResources();
    CXDeviceDependedResourceManager::destroyDeviceDependedResources();
    Ogre::SceneManager::_releaseManualHardwareResources();
}

void CSceneManager::_restoreManualHardwareResources() {
    Ogre::SceneManager::_restoreManualHardwareResources();
    CXDeviceDependedResourceManager::createDeviceDependedResources();
    if (m_pProject)
        m_pProject->createDeviceDependedResources();
}

// ---- Shared reflection textures ------------------------------------------------------------------

unsigned CSceneManager::getSharedReflectionTexturesCount() {
    if (const CSettings* settings = CSettings::getSingleton())
        return unsigned(std::max(0, settings->getMaxReflectionsQualityCount()));
    return 2;
}

Ogre::TexturePtr CSceneManager::getSharedReflectionTexture(unsigned index) {
    if (index >= getSharedReflectionTexturesCount())
        return Ogre::TexturePtr();
    if (index >= m_reflectionTextures.size())
        reinitSharedReflectionTextures(false);
    return index < m_reflectionTextures.size() ? m_reflectionTextures[index] : Ogre::TexturePtr();
}

void CSceneManager::reinitSharedReflectionTextures(bool release) {
    if (release)
        releaseSharedReflectionTextures();
    const unsigned count = getSharedReflectionTexturesCount();
    if (m_reflectionTextures.size() >= count)
        return;
    CXOgreLockGuard lock;
    int samples = 0;
    int size = 256;
    if (const CSettings* settings = CSettings::getSingleton()) {
        if (CXSettings::getIntValueForKey("APReflectionQuality", 0) & 1)
            samples = settings->getFSAASamples();
        size = settings->getReflectionQualityTextureSize(samples, 4);
    }
    if (size <= 0)
        size = 256;
    const std::string batch = newGuidText64();
    // Every slot keeps its index: a slot that cannot be made stays empty and is remembered, so
    // that later slots do not shift and the pool is not rebuilt at every frame.
    m_reflectionTextures.resize(count);
    m_failedReflectionSlots.resize(count, false);
    for (unsigned i = 0; i < count; ++i)
        if (!m_reflectionTextures[i] && !m_failedReflectionSlots[i]) {
            m_reflectionTextures[i] = makeSharedReflectionTexture(i, batch, size, samples);
            m_failedReflectionSlots[i] = !m_reflectionTextures[i];
        }
}

Ogre::TexturePtr CSceneManager::makeSharedReflectionTexture(unsigned index, const std::string& batch, int size,
                                                            int samples) {
    char name[160];
    std::snprintf(name, sizeof name, "rtt_shared_reflection#%d_%s", int(index), batch.c_str());
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    if (textures.resourceExists(name, CGlobals::getContentGroupName())) {
        CXLogMessage(0, "Failed to create reflection RTT: '%s' is already exist", name);
        return Ogre::TexturePtr();
    }
    try {
        Ogre::TexturePtr texture =
            textures.createManual(name, CGlobals::getContentGroupName(), Ogre::TEX_TYPE_2D, unsigned(size),
                                  unsigned(size), 1, 0, Ogre::PF_R8G8B8, Ogre::TU_RENDERTARGET, nullptr, false,
                                  unsigned(std::max(0, samples)));
        Ogre::RenderTarget* target = texture->getBuffer()->getRenderTarget();
        if (!target) {
            CXLogMessage(0, "Failed to create reflection RTT: '%s' is not a render target", name);
            textures.remove(texture);
            return Ogre::TexturePtr();
        }
        Ogre::Viewport* viewport = target->getNumViewports() ? target->getViewport(0) : nullptr;
        if (!viewport || !viewport->getCamera()) {
            target->removeAllViewports();
            Ogre::Camera* camera = createCamera(std::string("ReflectCam_") + name);
            camera->setNearClipDistance(0.1f);
            camera->setFarClipDistance(1000.0f);
            camera->setAspectRatio(4.0f / 3.0f);
            camera->setFOVy(Ogre::Radian(Ogre::Math::HALF_PI));
            camera->setAutoAspectRatio(false);
            Ogre::SceneNode* node = getRootSceneNode()->createChildSceneNode();
            node->setFixedYawAxis(true, Ogre::Vector3::UNIT_Z);
            node->attachObject(camera);
            viewport = target->addViewport(camera);
        }
        viewport->setClearEveryFrame(true, Ogre::FBT_COLOUR | Ogre::FBT_DEPTH);
        viewport->setBackgroundColour(Ogre::ColourValue::White);
        viewport->setShadowsEnabled(false);
        viewport->setOverlaysEnabled(false);
        viewport->setMaterialScheme(CMaterialOrganizer::getViewportSchemeName(5));
        target->setAutoUpdated(false);
        return texture;
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(__FILE__, __LINE__, e.getDescription().c_str());
    }
    return Ogre::TexturePtr();
}

void CSceneManager::releaseSharedReflectionTextures() {
    if (Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr()) {
        if (m_pProject)
            m_pProject->resetReflections();
        for (Ogre::TexturePtr& texture : m_reflectionTextures) {
            if (!texture)
                continue;
            Ogre::RenderTarget* target = texture->getBuffer()->getRenderTarget();
            for (unsigned short i = 0; target && i < target->getNumViewports(); ++i)
                if (Ogre::Camera* camera = target->getViewport(i)->getCamera()) {
                    Ogre::SceneNode* node = camera->getParentSceneNode();
                    destroyCamera(camera);
                    if (node)
                        destroySceneNode(node);
                }
            if (target)
                target->removeAllViewports();
            textures->remove(texture);
        }
    }
    m_reflectionTextures.clear();
    m_failedReflectionSlots.clear();
}

} // namespace zelkcore
