#pragma once

#include "Core/Foundation/Graphics/CXDeviceDependedResourceManager.h"

#include <OgreLight.h>
#include <OgreMaterial.h>
#include <OgreSceneManager.h>
#include <OgreTexture.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CInterruptibleRenderableVisitor;
class CProject;
class CShadowCameraSetup;

// The scene manager every project renders through; the engine makes it by the type name of
// CSceneManagerFactory. Before each render it lets its project refresh the scene graph and the
// reflections, it asks the project which lights reach a camera, and it hides the texture units
// named "Reflection" in viewports that do not draw reflections.
class CSceneManager : public Ogre::SceneManager, public CXDeviceDependedResourceManager {
public:
    // State bits.
    static constexpr uint32_t kTextureShadows = 0x20;

    explicit CSceneManager(const Ogre::String& instanceName);
    ~CSceneManager() override;

    const Ogre::String& getTypeName() const override;

    void findLightsAffectingFrustum(const Ogre::Camera* camera) override;
    void _findVisibleObjects(Ogre::Camera* camera, Ogre::VisibleObjectsBoundsInfo* bounds,
                             bool onlyShadowCasters) override;
    void _renderScene(Ogre::Camera* camera, Ogre::Viewport* viewport, bool includeOverlays) override;
    void destroyCamera(Ogre::Camera* camera) override;
    void destroyCamera(const Ogre::String& name) override;
    // The culling camera that a paraboloid shadow camera of that name uses, if there is one.
    void destroyCullingCamera(const Ogre::String& name);
    // The mesh's reduced variant was reloaded and now differs in fitness for stencil shadows: the
    // products showing it stop casting and are marked for a shadow rebuild.
    void notifyShadowVolumeCompatibilityChanged(const Ogre::MeshPtr& mesh);
    // Project, device-dependent holders, then the engine; restoring runs the other way.
    void _releaseManualHardwareResources();
    void _restoreManualHardwareResources();

    // The shadow textures last rendered for one light: they stay in use, and are not rendered
    // again, until the light or a shadow caster moves.
    class CShadowTextureInfo {
    public:
        bool m_used = false;
        Ogre::TexturePtr m_textures[2];
        // Drops texture `index`, or both for -1; a shadow camera of this manager that rendered it
        // forgets its light.
        void invalidateShadowsTexturesInformation(CSceneManager& manager, int index);
        // Drops the textures that a camera of another manager now renders; whether any went.
        bool invalidateShadowsTexturesInformationBySM(const CSceneManager& manager);
    };

    // The shadow texture `index` cached for a light; null while the cache is out of date or the
    // light has none.
    const Ogre::TexturePtr& getLightShadowTexture(const Ogre::Light* light, size_t index) const;
    // Switches the engine's technique; texture shadows get our camera set-up, their texture sizes
    // and the caster and receiver materials. Hides the engine's setter, which is not virtual.
    void setShadowTechnique(Ogre::ShadowTechnique technique);
    // Half the anti-aliasing samples, rounded up to an even count: 0, 2, 4, 8, 16 give 0, 2, 2, 4, 8.
    static int shadowSamplesForFSAA(int samples);
    // Renders the shadow textures of the casters that lost theirs; the others keep what they have.
    // The first texture is kept for a directional light.
    void prepareShadowTextures(Ogre::Camera* camera, Ogre::Viewport* viewport,
                               const Ogre::LightList* lightList = nullptr) override;
    void destroyShadowTextures() override;
    // The caster material of a kind of light becomes the engine's; paraboloid for spot lights
    // that need it (point lights always are).
    void setShadowTextureCasterMaterialByLight(Ogre::Light::LightTypes type, bool paraboloid);
    const Ogre::MaterialPtr& getShadowCasterMaterial(Ogre::Light::LightTypes type, bool paraboloid) const;
    const Ogre::MaterialPtr& getShadowReceiverMaterial() const { return m_shadowReceiverMaterial; }
    // How many shadow textures were rendered since the manager was made.
    size_t getRenderedShadowTextureCount() const { return m_renderedShadowTextures; }
    // The engine's shadow textures, in slot order.
    const std::vector<Ogre::TexturePtr>& getShadowTextures() const { return mShadowRenderer.mShadowTextures; }
    // The box a directional light's shadow covers when no project with a site says.
    const Ogre::AxisAlignedBox& getShadowBounds() const { return m_shadowBounds; }
    void setShadowBounds(const Ogre::AxisAlignedBox& box) { m_shadowBounds = box; }
    // The cube map that point lights and wide spot lights render first and fold onto their
    // paraboloid maps, so that large casters bend as they should: made once the render system can
    // map cubes, with edge min(largest cube size, half the shadow texture size).
    void ensureShadowCubeMapCreated();
    // Renders the light's surroundings into the cube map from the shadow camera's place: six faces
    // for a point light, the five in front for a spot light.
    void updateShadowCubeMap(const Ogre::Light* light, Ogre::Camera* shadowCamera);
    void releaseShadowCubeMap();
    const Ogre::TexturePtr& getShadowCubeMap() const { return m_shadowCubeMap; }
    // Whether the cube map holds what that light sees now.
    bool doesShadowCubeMapHold(const Ogre::Light* light) const { return m_shadowCubeMap && m_shadowCubeLight == light; }
    Ogre::Camera* getShadowCubeMapCamera() const { return m_shadowCubeCamera; }
    // The turn of face `face` of the cube map against the camera that renders it.
    static Ogre::Quaternion shadowCubeFaceRotation(size_t face);
    // The fold of the cube map onto a paraboloid map of a light of that type, or onto none.
    const Ogre::MaterialPtr& getCubeToParaboloidMaterial(Ogre::Light::LightTypes type) const;
    // How many cube faces were rendered since the manager was made.
    size_t getRenderedCubeFaceCount() const { return m_renderedCubeFaces; }
    // The shadow texture's viewport gets its compositors: the fold of the cube map for a point
    // light or a paraboloid spot light while the cube map exists, and the blur.
    void prepareShadowViewport(Ogre::Viewport* viewport, const Ogre::Light* light, size_t index, bool paraboloid);
    // The light's textures are rendered again at the next frame.
    void invalidateShadowMapsForLight(const Ogre::Light* light);
    void deleteCachedLight(const Ogre::Light* light);
    void deleteAllCachedLights();
    bool hasCachedLight(const Ogre::Light* light) const { return m_shadowCache.count(light) != 0; }
    // Whether the draw in progress shows shadows: else no shadow texture is rendered and the
    // receivers let all light through, even where the viewport keeps the engine's shadow path.
    bool areShadowsShown() const { return m_shadowsShown; }
    void setShadowsShown(bool shown) { m_shadowsShown = shown; }
    // Whether the next preparation renders shadow textures at all.
    bool areShadowTexturesNeeded() const { return m_shadowTexturesNeeded; }
    void setShadowTexturesNeeded(bool needed) { m_shadowTexturesNeeded = needed; }
    // A unit named exactly "Reflection" is left out while a camera renders into a viewport
    // without the reflections bit 0x80000.
    bool _isTextureUnitSuppressed(const Ogre::TextureUnitState* unit) const;
    // "Reflection.png", looked up on first use.
    const Ogre::TexturePtr& getFakeReflectionTexture();
    // How many lights may cast shadows under the current technique.
    size_t _getShadowCasterLightsLimit() const;
    // A hidden light never; without a project every light; the eye light unless the sky light
    // takes over under texture shadows; any other as the light visibility database answers.
    bool _isLightVisible(const Ogre::Light* light, const Ogre::Camera* camera) const;

    // One of the cameras that render shadow textures.
    bool isShadowCamera(const Ogre::Camera* camera) const {
        const auto& cameras = mShadowRenderer.mShadowTextureCameras;
        return mShadowRenderer.mShadowCamLightMapping.count(camera) != 0 ||
               std::find(cameras.begin(), cameras.end(), camera) != cameras.end();
    }
    // Whether shadow cameras use an infinite far plane (the engine offers only the setter).
    bool getShadowUseInfiniteFarPlane() const { return mShadowRenderer.mShadowUseInfiniteFarPlane; }

    // Set while a view draws the project, so that no draw starts inside another.
    bool isDrawing() const { return m_drawing; }
    // A frame drawn from now on stops, leaving the rest undrawn, once the check says so (asked
    // between runs of renderables); a stopped frame leaves nothing behind in the shadow caches.
    void beginInterruptibleFrame(std::function<bool()> check);
    // The frame ended; whether it stopped before its end.
    bool endInterruptibleFrame();
    // The viewport being rendered, as a draw sets it before the engine renders.
    void setCurrentViewport(Ogre::Viewport* viewport) { setViewport(viewport); }
    void setDrawing(bool drawing) { m_drawing = drawing; }

    // The project that renders through the manager; null once the project let go of it.
    CProject* getProject() const { return m_pProject; }
    void setProject(CProject* project) { m_pProject = project; }
    // Planar reflections are rendered only while not disabled; the flag of an update says that the
    // reflections of this frame are drawn.
    bool areReflectionsDisabled() const { return m_reflectionsDisabled; }
    void setReflectionsDisabled(bool disabled) { m_reflectionsDisabled = disabled; }
    bool areReflectionsUpdated() const { return m_reflectionsUpdated; }
    void setReflectionsUpdated(bool updated) { m_reflectionsUpdated = updated; }

    uint32_t getStateFlags() const { return m_stateFlags; }
    void setStateFlags(uint32_t flags) { m_stateFlags = flags; }
    bool areTextureShadowsOn() const { return (m_stateFlags & kTextureShadows) != 0; }
    // The shadow cache's dirty mark: every cached shadow texture is dropped at the next
    // preparation.
    bool areAllShadowMapsInvalid() const { return m_allShadowMapsInvalid; }
    void setAllShadowMapsInvalid(bool invalid) { m_allShadowMapsInvalid = invalid; }
    // False while the shadow maps are drawn again as a whole anyway.
    bool isPerObjectShadowInvalidationWanted() const { return m_perObjectShadowInvalidation; }
    void setPerObjectShadowInvalidationWanted(bool wanted) { m_perObjectShadowInvalidation = wanted; }
    // An object whose place changed: the shadow maps of the lights that reach it are out of date.
    void movableObjectMoved(Ogre::MovableObject* object);
    // An object that left the scene (a light switched off): nothing of it is to be drawn again.
    void movableObjectDetached(Ogre::MovableObject* object);
    // Objects reported moved since the shadow maps were last drawn.
    const std::vector<Ogre::MovableObject*>& getMovedObjects() const { return m_movedObjects; }
    void clearMovedObjects() { m_movedObjects.clear(); }

    // Render texture `index` of the pool that the elements' planar reflections share, made on first
    // use at the size the settings give; null beyond the pool and for a slot that could not be
    // made.
    Ogre::TexturePtr getSharedReflectionTexture(unsigned index);
    // Makes the missing textures of the pool, dropping the pool first when asked. A slot whose
    // texture cannot be made stays empty and is not tried again until the pool is dropped.
    void reinitSharedReflectionTextures(bool release);
    void releaseSharedReflectionTextures();
    // The size of the pool: the settings' count for their quality level, 2 without settings.
    static unsigned getSharedReflectionTexturesCount();

private:
    class CReflectionUnitHider;
    class CCubeFoldListener;
    class CReducedEntityMatcher;

    Ogre::TexturePtr makeSharedReflectionTexture(unsigned index, const std::string& batch, int size, int samples);
    // Renders texture `slot` for the light, texture `index` of its own.
    void renderShadowTexture(size_t slot, Ogre::Light* light, size_t index, Ogre::Camera* camera,
                             Ogre::Viewport* viewport);
    void loadShadowMaterials();

    CProject* m_pProject = nullptr;
    bool m_reflectionsDisabled = false;
    bool m_reflectionsUpdated = false;
    uint32_t m_stateFlags = 0;
    bool m_allShadowMapsInvalid = true;
    bool m_shadowTexturesNeeded = true;
    bool m_shadowsShown = true;
    std::map<const Ogre::Light*, CShadowTextureInfo> m_shadowCache;
    // The camera position the light list was last built for.
    Ogre::Vector3 m_lastLightsCameraPosition = Ogre::Vector3(Ogre::Math::POS_INFINITY);
    bool m_perObjectShadowInvalidation = true;
    std::shared_ptr<CShadowCameraSetup> m_shadowCameraSetup;
    // Directional, spot, paraboloid spot and point casters, each plain, "_txt0" and "_txt0nm".
    Ogre::MaterialPtr m_shadowCasterMaterials[4][3];
    Ogre::MaterialPtr m_shadowReceiverMaterial;
    // Point, then spot.
    Ogre::MaterialPtr m_cubeToParaboloidMaterials[2];
    Ogre::TexturePtr m_shadowCubeMap;
    Ogre::Camera* m_shadowCubeCamera = nullptr;
    // The light whose surroundings the cube map holds, and the orientation it was rendered in.
    const Ogre::Light* m_shadowCubeLight = nullptr;
    Ogre::Quaternion m_shadowCubeOrientation;
    // A cube map that could not be made is not tried again until the textures are destroyed.
    bool m_shadowCubeMapFailed = false;
    size_t m_renderedCubeFaces = 0;
    Ogre::Matrix4 m_cubeFoldMatrix = Ogre::Matrix4::IDENTITY;
    std::unique_ptr<CCubeFoldListener> m_cubeFoldListener;
    size_t m_renderedShadowTextures = 0;
    Ogre::AxisAlignedBox m_shadowBounds;
    std::vector<Ogre::MovableObject*> m_movedObjects;
    bool m_drawing = false;
    // Indexed by slot; a slot that failed stays empty and is marked in m_failedReflectionSlots.
    std::vector<Ogre::TexturePtr> m_reflectionTextures;
    std::vector<bool> m_failedReflectionSlots;
    Ogre::TexturePtr m_fakeReflectionTexture;
    std::unique_ptr<CReflectionUnitHider> m_reflectionUnitHider;
    std::unique_ptr<CReducedEntityMatcher> m_reducedEntityMatcher;
    std::unique_ptr<CInterruptibleRenderableVisitor> m_renderableVisitor;
};

} // namespace zelkcore
