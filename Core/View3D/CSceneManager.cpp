#include "Core/View3D/CSceneManager.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/CXPrimaryContextScope.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Library/LodMeshLoader.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Model/Elements/CSceneNodeOwner.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CInterruptibleRenderableVisitor.h"
#include "Core/View3D/CLightVisibilityDatabase.h"
#include "Core/View3D/CSceneManagerFactory.h"
#include "Core/View3D/CShadowCameraSetup.h"

#include <OgreCamera.h>
#include <OgreCompositorChain.h>
#include <OgreCompositorInstance.h>
#include <OgreCompositorManager.h>
#include <OgreEntity.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreLight.h>
#include <OgreLodListener.h>
#include <OgreGpuProgramManager.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreRenderObjectListener.h>
#include <OgreRenderSystem.h>
#include <OgreRenderTexture.h>
#include <OgreRoot.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <OgreViewport.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

namespace zelkcore {

// A piece that turns small on screen draws its reduced entity from now on, which takes the whole
// entity's materials first.
class CSceneManager::CReducedEntityMatcher : public Ogre::LodListener {
public:
    bool prequeueEntityMeshLodChanged(Ogre::EntityMeshLodChangedEvent& event) override {
        if (event.newLodIndex > 0)
            LodMeshLoader::matchReducedEntities(event.entity);
        return false;
    }
};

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

// The fold of the cube map onto a shadow texture: the quad's material, a copy per compositor,
// learns before each fold how the texture's camera is turned against the cube map and which cube
// map to read.
class CSceneManager::CCubeFoldListener : public Ogre::CompositorInstance::Listener {
public:
    explicit CCubeFoldListener(CSceneManager& manager) : m_manager(manager) {}
    void notifyMaterialRender(Ogre::uint32, Ogre::MaterialPtr& material) override {
        Ogre::Technique* technique = material ? material->getBestTechnique() : nullptr;
        Ogre::Pass* pass = technique && technique->getNumPasses() ? technique->getPass(0) : nullptr;
        if (!pass)
            return;
        if (pass->getNumTextureUnitStates() && m_manager.m_shadowCubeMap) {
            Ogre::TextureUnitState* unit = pass->getTextureUnitState(0);
            if (unit->_getTexturePtr() != m_manager.m_shadowCubeMap)
                unit->setTexture(m_manager.m_shadowCubeMap);
        }
        if (pass->hasFragmentProgram()) {
            const Ogre::GpuProgramParametersSharedPtr params = pass->getFragmentProgramParameters();
            if (params->_findNamedConstantDefinition("viewToCube"))
                params->setNamedConstant("viewToCube", m_manager.m_cubeFoldMatrix);
        }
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
    : Ogre::SceneManager(instanceName), m_cubeFoldListener(std::make_unique<CCubeFoldListener>(*this)),
      m_reflectionUnitHider(std::make_unique<CReflectionUnitHider>(*this)),
      m_reducedEntityMatcher(std::make_unique<CReducedEntityMatcher>()),
      m_renderableVisitor(std::make_unique<CInterruptibleRenderableVisitor>()) {
    m_renderableVisitor->targetSceneMgr = this;
    mActiveQueuedRenderableVisitor = m_renderableVisitor.get();
    setShadowUseInfiniteFarPlane(CXSettings::getBoolValueForKey("APShadowUseInfiniteFarPlane", true));
    setShadowDirectionalLightExtrusionDistance(900.0f);
    addRenderObjectListener(m_reflectionUnitHider.get());
    addLodListener(m_reducedEntityMatcher.get());
}

namespace {
void removeShadowViewportCompositors(const std::vector<Ogre::TexturePtr>& textures);
} // namespace

CSceneManager::~CSceneManager() {
    // The engine's own teardown frees the shadow textures after this; their blur goes first.
    removeShadowViewportCompositors(mShadowRenderer.mShadowTextures);
    releaseShadowCubeMap();
    releaseSharedReflectionTextures();
    removeRenderObjectListener(m_reflectionUnitHider.get());
    removeLodListener(m_reducedEntityMatcher.get());
}

void CSceneManager::beginInterruptibleFrame(std::function<bool()> check) {
    m_renderableVisitor->beginFrame(std::move(check));
}

bool CSceneManager::endInterruptibleFrame() {
    if (!m_renderableVisitor->endFrame())
        return false;
    // Shadow textures and the cube map rendered in part would be kept as whole.
    deleteAllCachedLights();
    m_allShadowMapsInvalid = true;
    m_shadowCubeLight = nullptr;
    return true;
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
    for (size_t i = 0; i < 8; ++i)
        mAutoParamDataSource->setTextureProjector(nullptr, i);
    // The materials would otherwise keep the textures alive after the engine let go of them.
    auto release = [](const Ogre::MaterialPtr& material) {
        if (!material)
            return;
        for (Ogre::Technique* technique : material->getTechniques())
            for (Ogre::Pass* pass : technique->getPasses())
                for (Ogre::TextureUnitState* unit : pass->getTextureUnitStates()) {
                    if (unit->getContentType() == Ogre::TextureUnitState::CONTENT_SHADOW)
                        unit->_setTexturePtr(Ogre::TexturePtr());
                    unit->_unprepare();
                }
    };
    release(m_shadowReceiverMaterial);
    for (auto& kind : m_shadowCasterMaterials)
        for (size_t variant = 1; variant < 3; ++variant)
            release(kind[variant]);
    removeShadowViewportCompositors(mShadowRenderer.mShadowTextures);
    Ogre::SceneManager::destroyShadowTextures();
    releaseShadowCubeMap();
    m_shadowCubeMapFailed = false;
}

int CSceneManager::shadowSamplesForFSAA(int samples) {
    const int half = std::max(0, samples) / 2;
    return half % 2 ? half + 1 : half;
}

namespace {

const char* const kCasterNames[4] = {"ShadowMapCaster/SMDirectionalCasterMat", "ShadowMapCaster/SMSpotLightCasterMat",
                                     "ShadowMapCaster/ParSMSpotLightCasterMat",
                                     "ShadowMapCaster/ParSMPointLightCasterMat"};
const char* const kCasterSuffixes[3] = {"", "_txt0", "_txt0nm"};
const char* const kGeometryProgramSuffix = "WithGeometryProgram";

size_t casterKind(Ogre::Light::LightTypes type, bool paraboloid) {
    switch (type) {
    case Ogre::Light::LT_DIRECTIONAL:
        return 0;
    case Ogre::Light::LT_SPOTLIGHT:
        return paraboloid ? 2 : 1;
    default:
        return 3;
    }
}

// The format of the moments: two 16-bit channels, except where the render system stores that
// format as luminance and alpha (the fixed-function GL one), which leaves no green channel to read
// and ties the second moment to the alpha that rejection and blending of casters need; four
// channels serve there.
Ogre::PixelFormat shadowTextureFormat() {
    const Ogre::RenderSystem* renderSystem = Ogre::Root::getSingleton().getRenderSystem();
    return renderSystem && renderSystem->getName() == "OpenGL Rendering Subsystem" ? Ogre::PF_SHORT_RGBA
                                                                                   : Ogre::PF_SHORT_GR;
}

// The texture size a setting asks for, kept within 64 and what the device can make.
unsigned shadowTextureSize(bool omni, int& samples) {
    const int texelBytes = int(Ogre::PixelUtil::getNumElemBytes(shadowTextureFormat()));
    int size = 512;
    if (const CSettings* settings = CSettings::getSingleton())
        size = settings->getShadowMapQualityTextureSize(samples, omni, texelBytes);
    // The engine tells no largest texture size; the settings fit the size to the device's budget.
    constexpr int kLargest = 8192;
    return unsigned(std::clamp(size, 64, kLargest));
}

constexpr const char* kShadowBlur = "ShadowMap/VSM/GaussianBlur";
constexpr const char* kPointFold = "ShadowMap/PointLight/CubeMapToDPSM";
constexpr const char* kSpotFold = "ShadowMap/SpotLight/CubeMapToDPSM";

// The blur goes with the viewports of the shadow textures it served.
void removeShadowViewportCompositors(const std::vector<Ogre::TexturePtr>& textures) {
    Ogre::CompositorManager* compositors = Ogre::CompositorManager::getSingletonPtr();
    if (!compositors)
        return;
    for (const Ogre::TexturePtr& texture : textures) {
        Ogre::RenderTarget* target = texture ? texture->getBuffer()->getRenderTarget() : nullptr;
        Ogre::Viewport* viewport = target && target->getNumViewports() ? target->getViewport(0) : nullptr;
        if (viewport && compositors->hasCompositorChain(viewport))
            compositors->removeCompositorChain(viewport);
    }
}

} // namespace

void CSceneManager::prepareShadowViewport(Ogre::Viewport* viewport, const Ogre::Light* light, size_t,
                                          bool paraboloid) {
    Ogre::CompositorManager* compositors = Ogre::CompositorManager::getSingletonPtr();
    if (!viewport || !light || !compositors)
        return;
    Ogre::CompositorChain* chain = compositors->getCompositorChain(viewport);
    const Ogre::String& group = Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME;
    if (m_shadowCubeMap && m_shadowCubeCamera) {
        // The fold replaces the casters' own drawing: it comes first, and the blur takes what it
        // wrote.
        const Ogre::Light::LightTypes type = light->getType();
        const char* wanted = type == Ogre::Light::LT_POINT                        ? kPointFold
                             : type == Ogre::Light::LT_SPOTLIGHT && paraboloid ? kSpotFold
                                                                               : nullptr;
        for (const char* name : {kPointFold, kSpotFold}) {
            size_t position = chain->getCompositorPosition(name);
            if (name != wanted) {
                if (position != Ogre::CompositorChain::NPOS && chain->getCompositorInstances()[position]->getEnabled())
                    chain->setCompositorEnabled(position, false);
                continue;
            }
            if (position == Ogre::CompositorChain::NPOS) {
                const Ogre::CompositorPtr fold = compositors->getByName(name, group);
                Ogre::CompositorInstance* instance = fold ? chain->addCompositor(fold, 0) : nullptr;
                if (!instance)
                    continue;
                instance->addListener(m_cubeFoldListener.get());
                position = 0;
            }
            if (!chain->getCompositorInstances()[position]->getEnabled())
                chain->setCompositorEnabled(position, true);
        }
    }
    // The blur is added once, in the technique of the texture's format, and stays enabled. A
    // device that cannot run it keeps sharp shadows.
    size_t position = chain->getCompositorPosition(kShadowBlur);
    if (position == Ogre::CompositorChain::NPOS) {
        const Ogre::CompositorPtr blur = compositors->getByName(kShadowBlur, group);
        if (!blur)
            return;
        const Ogre::String scheme = shadowTextureFormat() == Ogre::PF_SHORT_RGBA ? "ShortRGBA" : "";
        if (!chain->addCompositor(blur, Ogre::CompositorChain::LAST, scheme))
            return;
        position = chain->getCompositorInstances().size() - 1;
    }
    if (!chain->getCompositorInstances()[position]->getEnabled())
        chain->setCompositorEnabled(position, true);
    chain->viewportCameraChanged(viewport);
}

// ---- Cube map ------------------------------------------------------------------------------------

Ogre::Quaternion CSceneManager::shadowCubeFaceRotation(size_t face) {
    const Ogre::Radian quarter(1.570796f);
    switch (face) {
    case 0:
        return Ogre::Quaternion(-quarter, Ogre::Vector3::UNIT_Y);
    case 1:
        return Ogre::Quaternion(quarter, Ogre::Vector3::UNIT_Y);
    case 2:
        return Ogre::Quaternion(quarter, Ogre::Vector3::UNIT_X);
    case 3:
        return Ogre::Quaternion(-quarter, Ogre::Vector3::UNIT_X);
    case 5:
        return Ogre::Quaternion(quarter * 2.0f, Ogre::Vector3::UNIT_Y);
    default:
        return Ogre::Quaternion::IDENTITY;
    }
}

const Ogre::MaterialPtr& CSceneManager::getCubeToParaboloidMaterial(Ogre::Light::LightTypes type) const {
    static const Ogre::MaterialPtr none;
    if (type == Ogre::Light::LT_POINT)
        return m_cubeToParaboloidMaterials[0];
    return type == Ogre::Light::LT_SPOTLIGHT ? m_cubeToParaboloidMaterials[1] : none;
}

void CSceneManager::ensureShadowCubeMapCreated() {
    if ((m_shadowCubeMap && m_shadowCubeCamera) || m_shadowCubeMapFailed)
        return;
    // Every render system the engine runs on maps cubes; without one there is nothing to draw with.
    const Ogre::RenderSystem* renderSystem = Ogre::Root::getSingleton().getRenderSystem();
    if (!renderSystem || !renderSystem->getCapabilities())
        return;
    releaseShadowCubeMap();
    const CSettings* settings = CSettings::getSingleton();
    int samples = shadowSamplesForFSAA(settings ? settings->getFSAASamples() : 0);
    const unsigned size = shadowTextureSize(false, samples);
    const unsigned largest = unsigned(std::max(1, settings ? settings->getMaxCubeMapSize() : 1024));
    const unsigned edge = std::max(1u, std::min(largest, size / 2));
    const Ogre::String name = "shadowCubeMapTexture_" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
    try {
        Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
        if (textures.resourceExists(name, Ogre::RGN_DEFAULT))
            textures.remove(name, Ogre::RGN_DEFAULT);
        // The format of the shadow textures, for the same reason as theirs.
        m_shadowCubeMap = textures.createManual(name, Ogre::RGN_DEFAULT, Ogre::TEX_TYPE_CUBE_MAP, edge, edge, 0,
                                                shadowTextureFormat(), Ogre::TU_RENDERTARGET);
        if (!hasCamera("shadowCubeMapCamera")) {
            Ogre::Camera* camera = createCamera("shadowCubeMapCamera");
            getRootSceneNode()->createChildSceneNode()->attachObject(camera);
        }
        m_shadowCubeCamera = getCamera("shadowCubeMapCamera");
        m_shadowCubeCamera->setCustomViewMatrix(false);
        m_shadowCubeCamera->setCustomProjectionMatrix(false);
        m_shadowCubeCamera->setFOVy(Ogre::Radian(Ogre::Math::HALF_PI));
        m_shadowCubeCamera->setAspectRatio(1.0f);
        m_shadowCubeCamera->setNearClipDistance(0.001f);
        m_shadowCubeCamera->setFarClipDistance(900.0f);
        for (size_t face = 0; face < 6; ++face) {
            Ogre::RenderTarget* target = m_shadowCubeMap->getBuffer(face)->getRenderTarget();
            target->setAutoUpdated(false);
            target->removeAllViewports();
            Ogre::Viewport* viewport = target->addViewport(m_shadowCubeCamera);
            viewport->setOverlaysEnabled(false);
            // Casters are drawn as casters only where the viewport keeps shadows on; within a
            // caster pass no shadow preparation is entered again.
            viewport->setShadowsEnabled(true);
            viewport->setSkiesEnabled(false);
            viewport->setClearEveryFrame(true, Ogre::FBT_COLOUR | Ogre::FBT_DEPTH);
            viewport->setBackgroundColour(Ogre::ColourValue(1, 1, 1, 1));
            viewport->setMaterialScheme(Ogre::MaterialManager::DEFAULT_SCHEME_NAME);
        }
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(__FILE__, __LINE__, e.getDescription().c_str());
        releaseShadowCubeMap();
        m_shadowCubeMapFailed = true;
        return;
    }
    const Ogre::String& group = Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME;
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    m_cubeToParaboloidMaterials[0] = materials.getByName("ShadowMapCaster/PointLight_CubeToDpsm", group);
    m_cubeToParaboloidMaterials[1] = materials.getByName("ShadowMapCaster/SpotLight_CubeToDpsm", group);
}

void CSceneManager::updateShadowCubeMap(const Ogre::Light* light, Ogre::Camera* shadowCamera) {
    ensureShadowCubeMapCreated();
    if (!light || !shadowCamera || light->getType() == Ogre::Light::LT_DIRECTIONAL || !m_shadowCubeMap ||
        !m_shadowCubeCamera)
        return;
    // The faces are plain perspective views: the caster of narrow spot lights draws them.
    setShadowTextureCasterMaterial(getShadowCasterMaterial(Ogre::Light::LT_SPOTLIGHT, false));
    Ogre::Camera* cube = m_shadowCubeCamera;
    cube->setNearClipDistance(shadowCamera->getNearClipDistance());
    cube->setFarClipDistance(shadowCamera->getFarClipDistance());
    cube->setFrustumOffset(shadowCamera->getFrustumOffset());
    cube->setFocalLength(shadowCamera->getFocalLength());
    cube->setLodCamera(shadowCamera->getLodCamera());
    Ogre::SceneNode* node = cube->getParentSceneNode();
    const Ogre::Quaternion base = shadowCamera->getDerivedOrientation();
    node->setPosition(shadowCamera->getDerivedPosition());
    // The faces draw what the light reaches through the rooms, as its shadow camera does.
    mShadowRenderer.mShadowCamLightMapping[cube] = light;
    const Ogre::Viewport* shown = shadowCamera->getViewport();
    const uint32_t mask = shown ? shown->getVisibilityMask() : light->getLightMask();
    const size_t faces = light->getType() == Ogre::Light::LT_POINT ? 6 : 5;
    for (size_t face = 0; face < faces; ++face) {
        node->setOrientation(base * shadowCubeFaceRotation(face));
        node->_update(true, false);
        Ogre::RenderTarget* target = m_shadowCubeMap->getBuffer(face)->getRenderTarget();
        target->getViewport(0)->setVisibilityMask(mask);
        target->update();
        ++m_renderedCubeFaces;
    }
    Ogre::VisibleObjectsBoundsInfo& bounds = mCamVisibleObjectsMap[shadowCamera];
    bounds.minDistanceInFrustum = shadowCamera->getNearClipDistance();
    bounds.maxDistanceInFrustum = shadowCamera->getFarClipDistance();
    m_shadowCubeLight = light;
    m_shadowCubeOrientation = base;
    if (const Ogre::MaterialPtr& fold = getCubeToParaboloidMaterial(light->getType())) {
        Ogre::Technique* technique = fold->getNumTechniques() ? fold->getTechnique(0) : nullptr;
        Ogre::Pass* pass = technique && technique->getNumPasses() ? technique->getPass(0) : nullptr;
        if (pass && pass->getNumTextureUnitStates())
            pass->getTextureUnitState(0)->setTexture(m_shadowCubeMap);
    }
}

void CSceneManager::releaseShadowCubeMap() {
    for (Ogre::MaterialPtr& material : m_cubeToParaboloidMaterials) {
        if (material)
            for (Ogre::Technique* technique : material->getTechniques())
                for (Ogre::Pass* pass : technique->getPasses())
                    for (Ogre::TextureUnitState* unit : pass->getTextureUnitStates()) {
                        unit->_setTexturePtr(Ogre::TexturePtr());
                        unit->_unprepare();
                    }
        material.reset();
    }
    if (m_shadowCubeMap) {
        for (size_t face = 0; face < 6; ++face)
            if (Ogre::RenderTarget* target = m_shadowCubeMap->getBuffer(face)->getRenderTarget())
                target->removeAllViewports();
        if (Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr())
            textures->remove(m_shadowCubeMap);
        m_shadowCubeMap.reset();
    }
    if (m_shadowCubeCamera) {
        mShadowRenderer.mShadowCamLightMapping.erase(m_shadowCubeCamera);
        Ogre::SceneNode* node = m_shadowCubeCamera->getParentSceneNode();
        Ogre::SceneManager::destroyCamera(m_shadowCubeCamera);
        if (node && node != getRootSceneNode())
            destroySceneNode(node);
        m_shadowCubeCamera = nullptr;
    }
    m_shadowCubeLight = nullptr;
}

const Ogre::MaterialPtr& CSceneManager::getShadowCasterMaterial(Ogre::Light::LightTypes type, bool paraboloid) const {
    return m_shadowCasterMaterials[casterKind(type, paraboloid)][0];
}

void CSceneManager::setShadowTextureCasterMaterialByLight(Ogre::Light::LightTypes type, bool paraboloid) {
    setShadowTextureCasterMaterial(getShadowCasterMaterial(type, paraboloid));
}

void CSceneManager::loadShadowMaterials() {
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    const Ogre::String& group = Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME;
    auto fetch = [&](const Ogre::String& name, bool load) {
        Ogre::MaterialPtr material;
        try {
            material = materials.getByName(name, group);
            if (material && load)
                material->load();
        } catch (const Ogre::Exception& e) {
            CXLogOgreException(__FILE__, __LINE__, e.getDescription().c_str());
            material.reset();
        }
        return material;
    };
    m_shadowReceiverMaterial = fetch("ShadowMapCaster/TemplateShadowMapMaterial", false);
    m_cubeToParaboloidMaterials[0] = fetch("ShadowMapCaster/PointLight_CubeToDpsm", false);
    m_cubeToParaboloidMaterials[1] = fetch("ShadowMapCaster/SpotLight_CubeToDpsm", false);
    // At the two finest qualities, a device with geometry programs cuts the casters of the
    // paraboloid maps finer, so that their long edges bend with the map.
    const CSettings* settings = CSettings::getSingleton();
    const int quality = settings ? settings->APGetShadowMapQuality() : 2;
    const Ogre::RenderSystem* renderSystem = Ogre::Root::getSingleton().getRenderSystem();
    const bool geometryPrograms = (quality == 4 || quality == 5) && renderSystem && renderSystem->getCapabilities() &&
                                  renderSystem->getCapabilities()->hasCapability(Ogre::RSC_GEOMETRY_PROGRAM);
    int samples = 0;
    const float size = float(shadowTextureSize(false, samples));
    for (size_t kind = 0; kind < 4; ++kind)
        for (size_t variant = 0; variant < 3; ++variant) {
            const bool paraboloid = kind >= 2;
            const Ogre::String name = Ogre::String(kCasterNames[kind]) +
                                      (geometryPrograms && paraboloid ? kGeometryProgramSuffix : "") +
                                      kCasterSuffixes[variant];
            Ogre::MaterialPtr& material = m_shadowCasterMaterials[kind][variant];
            material = fetch(name, true);
            if (!geometryPrograms || !paraboloid || !material)
                continue;
            Ogre::Technique* technique = material->getBestTechnique();
            Ogre::Pass* pass = technique && technique->getNumPasses() ? technique->getPass(0) : nullptr;
            if (pass && pass->hasGeometryProgram())
                pass->getGeometryProgramParameters()->setNamedConstant("tessFactor",
                                                                       (quality == 4 ? 1.0f : 0.25f) / size);
        }
}

void CSceneManager::setShadowTechnique(Ogre::ShadowTechnique technique) {
    Ogre::SceneManager::setShadowTechnique(technique);
    destroyShadowTextures();
    if (!(technique & Ogre::SHADOWDETAILTYPE_TEXTURE))
        return;
    if (Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr())
        materials->setActiveScheme(Ogre::MaterialManager::DEFAULT_SCHEME_NAME);
    m_shadowCameraSetup = std::make_shared<CShadowCameraSetup>();
    setShadowCameraSetup(m_shadowCameraSetup);
    const CSettings* settings = CSettings::getSingleton();
    int samples = shadowSamplesForFSAA(settings ? settings->getFSAASamples() : 0);
    const unsigned size = shadowTextureSize(false, samples);
    // Point lights draw the two halves of a paraboloid map each, unless one cube map folds onto
    // them (the textures, and the cube map with them, were just destroyed).
    const size_t pointTextures = m_shadowCubeMap && m_shadowCubeCamera ? 1 : 2;
    setShadowTextureCountPerLightType(Ogre::Light::LT_POINT, pointTextures);
    setShadowTextureCountPerLightType(Ogre::Light::LT_DIRECTIONAL, 1);
    setShadowTextureCountPerLightType(Ogre::Light::LT_SPOTLIGHT, 1);
    const size_t limit = _getShadowCasterLightsLimit();
    const Ogre::PixelFormat format = shadowTextureFormat();
    setShadowTextureSettings(static_cast<unsigned short>(size), limit * pointTextures + 1, format, 0, 1);
    // The first texture is the sun's, made for the whole site.
    int sunSamples = shadowSamplesForFSAA(settings ? settings->getFSAASamples() : 0);
    const unsigned sunSize = shadowTextureSize(true, sunSamples);
    setShadowTextureConfig(0, sunSize, sunSize, format, static_cast<unsigned short>(std::max(0, sunSamples)), 1);
    loadShadowMaterials();
    setShadowTextureReceiverMaterial(m_shadowReceiverMaterial);
}

void CSceneManager::prepareShadowTextures(Ogre::Camera* camera, Ogre::Viewport* viewport,
                                          const Ogre::LightList* lightList) {
    // The shadow textures are made, and drawn into, in the primary context: made in the context of
    // the window that happens to draw first, they would die with that window and take every other
    // view of the scene down at its next shadow pass.
    CXPrimaryContextScope primaryContext;
    // Nothing asked for textures: the cached ones stay bound.
    if (!m_shadowsShown) {
        // A view that shows no shadows renders none: its receivers ignore the textures, and those
        // cached stay valid for the next view that shows them. The textures are made all the
        // same, here in the primary context, so that what the receivers have bound is alive.
        ensureShadowTexturesCreated();
        return;
    }
    if (!m_shadowTexturesNeeded || !camera || !viewport)
        return;
    m_shadowTexturesNeeded = lightList != nullptr;
    const Ogre::LightList& lights = lightList ? *lightList : mLightsAffectingFrustum;
    const bool configDirty = mShadowRenderer.mShadowTextureConfigDirty;
    if (m_allShadowMapsInvalid || configDirty) {
        deleteAllCachedLights();
        m_allShadowMapsInvalid = false;
    }
    // Shadow textures never show reflections.
    const uint32_t mask = viewport->getVisibilityMask();
    viewport->setVisibilityMask(mask & ~0x80000u);
    const IlluminationRenderStage stage = mIlluminationStage;
    auto restore = [&] {
        mIlluminationStage = stage;
        viewport->setVisibilityMask(mask);
    };
    try {
        ensureShadowTexturesCreated();
        mIlluminationStage = IRS_RENDER_TO_TEXTURE;
        if (Ogre::Pass* receiver = mShadowRenderer.mShadowReceiverPass) {
            if (mShadowRenderer.mShadowTechnique & Ogre::SHADOWDETAILTYPE_ADDITIVE) {
                receiver->setFog(true, Ogre::FOG_NONE);
            } else {
                float distance = mShadowRenderer.mDefaultShadowFarDist;
                if (distance == 0.0f)
                    distance = camera->getNearClipDistance() * 300.0f;
                const float end = distance * (1.0f + mShadowRenderer.mShadowTextureOffset);
                receiver->setFog(true, Ogre::FOG_LINEAR, Ogre::ColourValue::White, 0, end * mShadowRenderer.mShadowTextureFadeStart,
                                 end * mShadowRenderer.mShadowTextureFadeEnd);
            }
        }
        const size_t limit = _getShadowCasterLightsLimit();
        // The first casters within the limit keep their textures; any other light loses its own.
        std::set<const Ogre::Texture*> inUse;
        for (auto& entry : m_shadowCache) {
            entry.second.invalidateShadowsTexturesInformationBySM(*this);
            entry.second.m_used = false;
        }
        size_t served = 0;
        for (Ogre::Light* light : lights)
            if (light && light->getCastShadows() && served < limit) {
                ++served;
                CShadowTextureInfo& info = m_shadowCache[light];
                info.m_used = true;
                for (const Ogre::TexturePtr& texture : info.m_textures)
                    if (texture)
                        inUse.insert(texture.get());
            }
        for (auto& entry : m_shadowCache)
            if (!entry.second.m_used)
                entry.second.invalidateShadowsTexturesInformation(*this, -1);

        auto& textures = mShadowRenderer.mShadowTextures;
        auto& cameras = mShadowRenderer.mShadowTextureCameras;
        auto& firstIndices = mShadowRenderer.mShadowTextureIndexLightList;
        firstIndices.clear();
        // Each texture is drawn by the camera its viewport shows: the camera slot follows it.
        auto alignCamera = [&](size_t slot) {
            Ogre::Camera* shown = cameraOfTexture(textures[slot]);
            if (!shown || shown == cameras[slot])
                return;
            const auto found = std::find(cameras.begin(), cameras.end(), shown);
            if (found != cameras.end())
                std::swap(cameras[slot], *found);
        };
        size_t slot = 0;
        served = 0;
        for (Ogre::Light* light : lights) {
            if (slot >= textures.size() || slot >= cameras.size() || served >= limit)
                break;
            if (!light || !light->getCastShadows())
                continue;
            ++served;
            CShadowTextureInfo& info = m_shadowCache[light];
            const size_t count = std::min<size_t>(2, getShadowTextureCountPerLightType(light->getType()));
            // The first texture is kept for a directional light.
            if (slot == 0 && light->getType() != Ogre::Light::LT_DIRECTIONAL)
                ++slot;
            const size_t first = slot;
            for (size_t j = 0; j < count && slot < textures.size(); ++j, ++slot) {
                const Ogre::TexturePtr cached = info.m_textures[j];
                if (cached) {
                    if (textures[slot] != cached) {
                        const auto found = std::find(textures.begin(), textures.end(), cached);
                        if (found == textures.end())
                            break;
                        std::swap(textures[slot], *found);
                    }
                    alignCamera(slot);
                    continue;
                }
                if (inUse.count(textures[slot].get())) {
                    size_t free = slot + 1;
                    while (free < textures.size() && inUse.count(textures[free].get()))
                        ++free;
                    if (free >= textures.size() || free >= cameras.size())
                        break;
                    std::swap(textures[slot], textures[free]);
                    std::swap(cameras[slot], cameras[free]);
                }
                alignCamera(slot);
                renderShadowTexture(slot, light, j, camera, viewport);
                inUse.insert(textures[slot].get());
                info.m_textures[j] = textures[slot];
            }
            // The receivers find the light's textures from its first slot on.
            firstIndices.push_back(first);

        }
        fireShadowTexturesUpdated(std::min(textures.size(), lights.size()));
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void CSceneManager::renderShadowTexture(size_t slot, Ogre::Light* light, size_t index, Ogre::Camera* camera,
                                        Ogre::Viewport* viewport) {
    const Ogre::TexturePtr& texture = mShadowRenderer.mShadowTextures[slot];
    Ogre::Camera* shadowCamera = mShadowRenderer.mShadowTextureCameras[slot];
    Ogre::RenderTarget* target = texture->getBuffer()->getRenderTarget();
    Ogre::Viewport* shadowView = target->getViewport(0);
    shadowView->setCamera(shadowCamera);
    shadowCamera->setLodCamera(camera);
    // Casters draw with the materials' plain techniques: one caster pass each, not one for every
    // pass of a lighting scheme.
    shadowView->setMaterialScheme(Ogre::MaterialManager::DEFAULT_SCHEME_NAME);
    shadowView->setVisibilityMask(light->getLightMask() & viewport->getVisibilityMask());
    mShadowRenderer.mShadowCamLightMapping[shadowCamera] = light;
    auto& casterLights = mShadowRenderer.mShadowTextureCurrentCasterLightList;
    if (casterLights.empty())
        casterLights.push_back(light);
    else
        casterLights[0] = light;
    if (Ogre::ShadowCameraSetup* own = light->getCustomShadowCameraSetup().get())
        own->getShadowCamera(this, camera, viewport, light, shadowCamera, index);
    else if (m_shadowCameraSetup)
        m_shadowCameraSetup->getShadowCamera(this, camera, viewport, light, shadowCamera, index);
    else
        mShadowRenderer.mDefaultShadowCameraSetup->getShadowCamera(this, camera, viewport, light, shadowCamera, index);
    shadowView->setBackgroundColour(Ogre::ColourValue::White);
    fireShadowTexturesPreCaster(light, shadowCamera, index);
    // A fold reads the cube map in the turn of the camera that rendered it.
    m_cubeFoldMatrix = Ogre::Matrix4((m_shadowCubeOrientation.Inverse() * shadowCamera->getDerivedOrientation()));
    prepareShadowViewport(shadowView, light, index, shadowCamera->getCullingFrustum() != nullptr);
    target->update();
    ++m_renderedShadowTextures;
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

namespace {

// Queues what the camera frames below the node, leaving out what `hidden` says the light cannot
// reach.
template <class Hidden>
void queueVisible(Ogre::SceneNode* node, Ogre::Camera* camera, Ogre::RenderQueue* queue,
                  Ogre::VisibleObjectsBoundsInfo* bounds, const Hidden& hidden) {
    if (!camera->isVisible(node->_getWorldAABB()))
        return;
    for (Ogre::MovableObject* object : node->getAttachedObjects())
        if (!hidden(object))
            queue->processVisibleObject(object, camera, true, bounds);
    for (Ogre::Node* child : node->getChildren())
        queueVisible(static_cast<Ogre::SceneNode*>(child), camera, queue, bounds, hidden);
}

} // namespace

void CSceneManager::_findVisibleObjects(Ogre::Camera* camera, Ogre::VisibleObjectsBoundsInfo* bounds,
                                        bool onlyShadowCasters) {
    // The casters of a light's shadow texture are only what the light reaches through the rooms;
    // stencil shadows keep every caster.
    CLightVisibilityDatabase* database = m_pProject ? m_pProject->getLVDB() : nullptr;
    const Ogre::Light* light = nullptr;
    if (onlyShadowCasters && isShadowTechniqueTextureBased() && database && database->areRoomsValid()) {
        const auto found = mShadowRenderer.mShadowCamLightMapping.find(camera);
        if (found != mShadowRenderer.mShadowCamLightMapping.end())
            light = found->second;
    }
    if (!light || !database->hasVolumesForCaster(light)) {
        Ogre::SceneManager::_findVisibleObjects(camera, bounds, onlyShadowCasters);
        return;
    }
    const auto hidden = [&](const Ogre::MovableObject* object) {
        const CSceneNodeOwner* owner = CSceneNodeOwner::getOwnerOfMovableObject(object);
        const auto* product = owner ? dynamic_cast<const CProduct*>(owner->getRoot()) : nullptr;
        return product && !database->isProductVisibleToCaster(product, light);
    };
    queueVisible(getRootSceneNode(), camera, getRenderQueue(), bounds, hidden);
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
    // The receivers sample shadow textures only where this viewport has them prepared.
    Ogre::GpuSharedParametersPtr shadowParams;
    float shown = 0.0f;
    if (Ogre::GpuProgramManager* programs = Ogre::GpuProgramManager::getSingletonPtr()) {
        const auto& shared = programs->getAvailableSharedParameters();
        const auto found = shared.find("shadow_params");
        if (found != shared.end())
            shadowParams = found->second;
    }
    if (shadowParams) {
        shown = *static_cast<const Ogre::GpuSharedParameters&>(*shadowParams).getFloatPointer(0);
        const bool shows =
            m_shadowsShown && isShadowTechniqueTextureBased() && viewport && viewport->getShadowsEnabled();
        shadowParams->setNamedConstant("shadowsShown", shows ? 1.0f : 0.0f);
    }
    try {
        Ogre::SceneManager::_renderScene(camera, viewport, includeOverlays);
    } catch (...) {
        m_renderableVisitor->endScene();
        if (shadowParams)
            shadowParams->setNamedConstant("shadowsShown", shown);
        throw;
    }
    m_renderableVisitor->endScene();
    if (shadowParams)
        shadowParams->setNamedConstant("shadowsShown", shown);
}

void CSceneManager::destroyCamera(Ogre::Camera* camera) {
    if (camera)
        destroyCullingCamera(camera->getName());
    Ogre::SceneManager::destroyCamera(camera);
}

void CSceneManager::destroyCamera(const Ogre::String& name) {
    if (hasCamera(name))
        destroyCullingCamera(name);
    Ogre::SceneManager::destroyCamera(name);
}

void CSceneManager::destroyCullingCamera(const Ogre::String& name) {
    // The culling camera of a paraboloid shadow camera goes with it, and so does its node.
    const Ogre::String culling = CShadowCameraSetup::cullingCameraName(name);
    if (!hasCamera(culling))
        return;
    Ogre::Camera* camera = getCamera(culling);
    if (hasCamera(name) && getCamera(name)->getCullingFrustum() == camera)
        getCamera(name)->setCullingFrustum(nullptr);
    Ogre::SceneNode* node = camera->getParentSceneNode();
    Ogre::SceneManager::destroyCamera(camera);
    if (node && node != getRootSceneNode() && node->numAttachedObjects() == 0 && node->numChildren() == 0)
        destroySceneNode(node);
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
    // Like the shadow textures, they must not belong to the window that draws at the moment.
    CXPrimaryContextScope primaryContext;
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
