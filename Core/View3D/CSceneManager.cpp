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
    if (!object || !areTextureShadowsOn() || !object->getCastShadows())
        return;
    if (auto* light = dynamic_cast<Ogre::Light*>(object)) {
        const auto found = m_shadowCache.find(light);
        if (found != m_shadowCache.end())
            found->second.invalidateShadowsTexturesInformation(*this, -1);
        return;
    }
    // A caster that moved may throw its shadow into any light's texture.
    m_allShadowMapsInvalid = true;
}

void CSceneManager::movableObjectDetached(Ogre::MovableObject* object) {
    m_movedObjects.erase(std::remove(m_movedObjects.begin(), m_movedObjects.end(), object), m_movedObjects.end());
    if (!object || !areTextureShadowsOn())
        return;
    if (auto* light = dynamic_cast<Ogre::Light*>(object)) {
        deleteCachedLight(light);
        return;
    }
    if (object->getCastShadows())
        m_allShadowMapsInvalid = true;
}

// ---- Shadow texture cache ------------------------------------------------------------------------

namespace {

// The camera that renders into a texture, or null.
Ogre::Camera* cameraOfTexture(const Ogre::TexturePtr& texture) {
    if (!texture || !texture->getBuffer())
        return nullptr;
    Ogre::RenderTarget* target = texture->getBuffer()->getRenderTarget();
    Ogre::Viewport* viewport = target && target->getNumViewports() ? target->getViewport(0) : nullptr;
    return viewport ? viewport->getCamera() : nullptr;
}

} // namespace

void CSceneManager::CShadowTextureInfo::invalidateShadowsTexturesInformation(CSceneManager& manager, int index) {
    for (int i = 0; i < 2; ++i) {
        if (index != -1 && index != i)
            continue;
        Ogre::Camera* camera = cameraOfTexture(m_textures[i]);
        if (camera && camera->getSceneManager() == &manager) {
            auto& mapping = manager.mShadowRenderer.mShadowCamLightMapping;
            const auto found = mapping.find(camera);
            if (found != mapping.end())
                found->second = nullptr;
        }
        m_textures[i].reset();
    }
}

bool CSceneManager::CShadowTextureInfo::invalidateShadowsTexturesInformationBySM(const CSceneManager& manager) {
    bool dropped = false;
    for (Ogre::TexturePtr& texture : m_textures) {
        if (!texture)
            continue;
        const Ogre::Camera* camera = cameraOfTexture(texture);
        if (!camera || camera->getSceneManager() != &manager) {
            texture.reset();
            dropped = true;
        }
    }
    return dropped;
}

void CSceneManager::invalidateShadowMapsForLight(const Ogre::Light* light) {
    if (!light)
        return;
    m_shadowCache[light].invalidateShadowsTexturesInformation(*this, -1);
}

void CSceneManager::deleteCachedLight(const Ogre::Light* light) {
    const auto found = m_shadowCache.find(light);
    if (found == m_shadowCache.end())
        return;
    found->second.invalidateShadowsTexturesInformation(*this, -1);
    m_shadowCache.erase(found);
}

void CSceneManager::deleteAllCachedLights() {
    m_shadowCache.clear();
    m_lastShadowViewCamera = nullptr;
    m_lastShadowCasters.clear();
    for (auto& entry : mShadowRenderer.mShadowCamLightMapping)
        entry.second = nullptr;
}

const Ogre::TexturePtr& CSceneManager::getLightShadowTexture(const Ogre::Light* light, size_t index) const {
    if (index > 1 || m_allShadowMapsInvalid || mShadowRenderer.mShadowTextureConfigDirty)
        return nullTexture();
    const auto found = m_shadowCache.find(light);
    return found == m_shadowCache.end() ? nullTexture() : found->second.m_textures[index];
}

void CSceneManager::destroyShadowTextures() {
    deleteAllCachedLights();
    m_allShadowMapsInvalid = true;
    Ogre::SceneManager::destroyShadowTextures();
}

void CSceneManager::prepareShadowTextures(Ogre::Camera* camera, Ogre::Viewport* viewport,
                                          const Ogre::LightList* lightList) {
    const Ogre::LightList& lights = lightList ? *lightList : mLightsAffectingFrustum;
    const size_t limit = _getShadowCasterLightsLimit();
    for (auto& entry : m_shadowCache)
        entry.second.invalidateShadowsTexturesInformationBySM(*this);
    // The casters served, in order; the textures stay bound to them as long as they keep theirs.
    std::vector<const Ogre::Light*> casters;
    bool missing = false;
    for (const Ogre::Light* light : lights)
        if (light && light->getCastShadows() && casters.size() < limit) {
            casters.push_back(light);
            missing = missing || !getLightShadowTexture(light, 0);
        }
    // The engine's shadow cameras frame what the viewing camera sees, so another camera, or the
    // same one moved, needs the textures again.
    const bool sameView = camera && camera == m_lastShadowViewCamera &&
                          camera->getViewMatrix(true) == m_lastShadowView &&
                          camera->getProjectionMatrix() == m_lastShadowProjection;
    // Nothing that a shadow depends on changed: the textures of the last preparation stay bound.
    if (!m_shadowTexturesNeeded && !lightList && !missing && sameView && casters == m_lastShadowCasters)
        return;
    m_lastShadowViewCamera = camera;
    if (camera) {
        m_lastShadowView = camera->getViewMatrix(true);
        m_lastShadowProjection = camera->getProjectionMatrix();
    }
    m_shadowTexturesNeeded = lightList != nullptr;
    const bool configDirty = mShadowRenderer.mShadowTextureConfigDirty;
    if (m_allShadowMapsInvalid || configDirty) {
        deleteAllCachedLights();
        m_allShadowMapsInvalid = false;
    }
    for (auto& entry : m_shadowCache)
        entry.second.m_used = false;
    m_lastShadowCasters = casters;
    // Shadow textures never show reflections.
    const uint32_t mask = viewport ? viewport->getVisibilityMask() : 0;
    if (viewport)
        viewport->setVisibilityMask(mask & ~0x80000u);
    try {
        Ogre::SceneManager::prepareShadowTextures(camera, viewport, lightList);
    } catch (...) {
        if (viewport)
            viewport->setVisibilityMask(mask);
        throw;
    }
    if (viewport)
        viewport->setVisibilityMask(mask);

    // The engine served the shadow-casting lights of the list in order, the k-th of them from its
    // first texture index k on: those textures are now the lights' cached ones.
    const auto& textures = mShadowRenderer.mShadowTextures;
    const auto& firstIndex = mShadowRenderer.mShadowTextureIndexLightList;
    size_t served = 0;
    for (size_t i = 0; i < lights.size() && served < firstIndex.size() && served < limit; ++i) {
        Ogre::Light* light = lights[i];
        if (!light || !light->getCastShadows())
            continue;
        const size_t first = firstIndex[served++];
        CShadowTextureInfo& info = m_shadowCache[light];
        info.m_used = true;
        const size_t count = std::min<size_t>(2, mShadowRenderer.mShadowTextureCountPerType[light->getType()]);
        for (size_t j = 0; j < 2; ++j) {
            const size_t slot = first + j;
            info.m_textures[j] = j < count && slot < textures.size() ? textures[slot] : Ogre::TexturePtr();
        }
    }
    for (auto& entry : m_shadowCache)
        if (!entry.second.m_used)
            entry.second.invalidateShadowsTexturesInformation(*this, -1);
}

// ---- Hooks ---------------------------------------------------------------------------------------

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
    CLightVisibilityDatabase* database = m_pProject->getLVDB();
    // The database answers by the rooms' volumes; until the rooms are known, a camera sees every
    // light, the sky light included.
    if (light != m_pProject->getEyeLight())
        return !database || !database->areRoomsValid() || !camera || database->isLightVisible(camera, light);
    const Ogre::Light* sky = m_pProject->getSkyLight();
    const bool skyVisibleFromCamera =
        database && (!camera || !database->hasVolumesForCaster(camera) || database->isExteriorVisible(camera));
    return !(isShadowTechniqueTextureBased() && sky && sky->isVisible() && skyVisibleFromCamera);
}

void CSceneManager::findLightsAffectingFrustum(const Ogre::Camera* camera) {
    // A dropped cache must be filled again, so the list is made anew.
    if (m_allShadowMapsInvalid || mShadowRenderer.mShadowTextureConfigDirty)
        mCachedLightInfos.clear();
    mTestLightInfos.clear();
    mTestLightInfos.reserve(16);
    const auto& lights = getMovableObjects(Ogre::LightFactory::FACTORY_TYPE_NAME);
    for (const auto& entry : lights) {
        auto* light = static_cast<Ogre::Light*>(entry.second);
        light->_setCameraRelative(mCameraRelativeRendering ? mCameraInProgress : nullptr);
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
    const Ogre::Vector3 eye = camera->getDerivedPosition();
    const bool cameraStayed = eye.positionEquals(m_lastLightsCameraPosition, 0.001f);
    if (mCachedLightInfos == mTestLightInfos && cameraStayed) {
        if (mCachedLightInfos.empty() && !mLightsAffectingFrustum.empty()) {
            mLightsAffectingFrustum.clear();
            ++mLightsDirtyCounter;
        }
        return;
    }
    mLightsAffectingFrustum.resize(mTestLightInfos.size());
    for (size_t i = 0; i < mTestLightInfos.size(); ++i)
        mLightsAffectingFrustum[i] = mTestLightInfos[i].light;
    // Only texture shadows drop the casters beyond the limit: the stencil technique limits its
    // shadow volumes itself, and its lights still light.
    const size_t limit = isShadowTechniqueTextureBased() ? _getShadowCasterLightsLimit() : 0;
    if (isShadowTechniqueTextureBased() || limit != 0) {
        // The light's strength at the camera orders the list: the brightest reach wins the
        // limited shadow casters.
        for (Ogre::Light* light : mLightsAffectingFrustum) {
            float d = 0.0f;
            if (light->getType() != Ogre::Light::LT_DIRECTIONAL)
                d = light->getDerivedPosition().distance(eye);
            light->tempSquareDist = light->getAttenuationConstant() + light->getAttenuationLinear() * d +
                                    light->getAttenuationQuadric() * d * d;
        }
        bool sorted = false;
        for (auto it = mListeners.rbegin(); it != mListeners.rend() && !sorted; ++it)
            sorted = (*it)->sortLightsAffectingFrustum(mLightsAffectingFrustum);
        if (!sorted)
            std::stable_sort(mLightsAffectingFrustum.begin(), mLightsAffectingFrustum.end(),
                             [](const Ogre::Light* a, const Ogre::Light* b) {
                                 if (a->getCastShadows() != b->getCastShadows())
                                     return a->getCastShadows();
                                 return a->tempSquareDist < b->tempSquareDist;
                             });
        // Casters beyond the limit light nothing in this render; one within it without a cached
        // texture has its textures rendered.
        size_t casters = 0;
        for (auto it = mLightsAffectingFrustum.begin(); it != mLightsAffectingFrustum.end();) {
            if (!(*it)->getCastShadows()) {
                ++it;
                continue;
            }
            if (++casters > limit) {
                it = mLightsAffectingFrustum.erase(it);
                continue;
            }
            if (!getLightShadowTexture(*it, 0))
                m_shadowTexturesNeeded = true;
            ++it;
        }
    } else {
        for (Ogre::Light* light : mLightsAffectingFrustum)
            light->_calcTempSquareDist(eye);
        std::stable_sort(mLightsAffectingFrustum.begin(), mLightsAffectingFrustum.end(),
                         [](const Ogre::Light* a, const Ogre::Light* b) { return a->tempSquareDist < b->tempSquareDist; });
    }
    mCachedLightInfos.swap(mTestLightInfos);
    ++mLightsDirtyCounter;
    m_lastLightsCameraPosition = eye;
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
            if (!database->areRoomsValid())
                database->updateIfRequired(false);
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
