/*
 * Checks the decisions CSceneManager takes while a frame is prepared: which texture units to hide,
 * which lights count for a camera, which reflection textures exist and when cached shadow maps are
 * out of date. A probe subclass opens two protected members of the engine's scene manager, so
 * these hooks can be called by hand without rendering a frame. The fixture gives every test a
 * fresh manager and camera, while textures, settings and the render window are shared and have to
 * be put back.
 */
#include "Core/View3D/CSceneManager.h"

#include "Core/Foundation/System/CSettings.h"
#include "Tests/Support/EngineSuite.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreLight.h>
#include <OgreRenderWindow.h>
#include <OgreRenderTexture.h>
#include <OgreRoot.h>
#include <OgreSceneNode.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <OgreViewport.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

// The engine sets the camera in progress only while it renders; the probe sets it by hand.
class ProbeSceneManager : public CSceneManager {
public:
    using CSceneManager::CSceneManager;
    // Nothing resets this by itself here, so a test that sets a camera clears it again.
    void setCameraInProgress(Ogre::Camera* camera) { mCameraInProgress = camera; }
    // This refers to the live list, which the next search for lights refills.
    const Ogre::LightList& lightsAffectingFrustum() const { return mLightsAffectingFrustum; }
};

class SceneManagerHooks : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        manager = std::make_unique<ProbeSceneManager>("hooks");
        camera = manager->createCamera("eye");
        manager->getRootSceneNode()->createChildSceneNode()->attachObject(camera);
        camera->setNearClipDistance(0.1f);
        camera->setFarClipDistance(100.0f);
    }
    void TearDown() override {
        // The camera and the other objects made through the manager go with it.
        manager.reset();
    }

    // The texture manager serves the whole process, so only differences between two counts mean
    // something.
    static size_t textureCount() {
        size_t count = 0;
        for (const auto& entry : Ogre::TextureManager::getSingleton().getResourceIterator())
            count += entry.second ? 1 : 0;
        return count;
    }

    std::unique_ptr<ProbeSceneManager> manager;
    Ogre::Camera* camera = nullptr;
};

TEST_F(SceneManagerHooks, onlyAUnitCalledReflectionIsHiddenAndOnlyInViewportsWithoutReflections) {
    Ogre::Viewport* viewport = globals()->getOgreRoot()->getRenderTarget("OGRE Render Window")->addViewport(camera, 5);
    struct Case {
        const char* unit;
        uint32_t mask;
        bool inProgress;
        bool hidden;
    };
    // Hiding takes three things at once: the exact name, a camera in progress and a mask without
    // 0x80000. The second case has 0xa0000 = 0x80000 + 0x20000 and so keeps its unit.
    const Case cases[] = {
        {"Reflection", 0x20000, true, true},    {"Reflection", 0xa0000, true, false},
        {"reflection", 0x20000, true, false},   {"Reflections", 0x20000, true, false},
        {"Reflection", 0x20000, false, false},
    };
    manager->setCurrentViewport(viewport);
    for (const Case& c : cases) {
        Ogre::TextureUnitState unit(nullptr);
        unit.setName(c.unit);
        viewport->setVisibilityMask(c.mask);
        manager->setCameraInProgress(c.inProgress ? camera : nullptr);
        EXPECT_EQ(manager->_isTextureUnitSuppressed(&unit), c.hidden) << c.unit << " " << std::hex << c.mask;
    }
    manager->setCameraInProgress(nullptr);
    globals()->getOgreRoot()->getRenderTarget("OGRE Render Window")->removeViewport(5);
}

TEST_F(SceneManagerHooks, withoutAProjectEveryShownLightInRangeOfTheFrustumAffectsIt) {
    // The camera looks along +y. With a range of 2 the light at y = 5 reaches into the frustum,
    // while the one at y = -50 ends at -48, far behind the camera.
    camera->getParentSceneNode()->lookAt(Ogre::Vector3(0, 10, 0), Ogre::Node::TS_WORLD);
    auto place = [&](const char* name, const Ogre::Vector3& at, float range) {
        Ogre::Light* light = manager->createLight(name);
        light->setAttenuation(range, 1, 0, 0);
        manager->getRootSceneNode()->createChildSceneNode(at)->attachObject(light);
        return light;
    };
    Ogre::Light* ahead = place("ahead", Ogre::Vector3(0, 5, 0), 2);
    Ogre::Light* hidden = place("hidden", Ogre::Vector3(0, 6, 0), 2);
    hidden->setVisible(false);
    place("behind", Ogre::Vector3(0, -50, 0), 2);
    Ogre::Light* sun = manager->createLight("sun");
    sun->setType(Ogre::Light::LT_DIRECTIONAL);
    manager->getRootSceneNode()->attachObject(sun);

    EXPECT_FALSE(manager->_isLightVisible(hidden, camera));
    EXPECT_TRUE(manager->_isLightVisible(ahead, camera));
    manager->findLightsAffectingFrustum(camera);
    std::vector<Ogre::Light*> found(manager->lightsAffectingFrustum().begin(), manager->lightsAffectingFrustum().end());
    // The order of the list is no part of this check, so both sides are sorted by address.
    std::sort(found.begin(), found.end());
    std::vector<Ogre::Light*> expected{ahead, sun};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    EXPECT_FALSE(manager->getLightShadowTexture(ahead, 0)) << "no shadow maps are drawn yet";
}

TEST_F(SceneManagerHooks, reflectionSlotsKeepTheirIndexAndSlotsBeyondThePoolMakeNothing) {
    const unsigned count = CSceneManager::getSharedReflectionTexturesCount();
    ASSERT_GE(count, 1u);
    const size_t before = textureCount();
    // Valid slots run from 0 to count - 1. Asking for a slot past them returns an empty pointer
    // and must not create the pool either.
    EXPECT_FALSE(manager->getSharedReflectionTexture(count));
    EXPECT_FALSE(manager->getSharedReflectionTexture(count + 7));
    EXPECT_EQ(textureCount(), before);

    const Ogre::TexturePtr last = manager->getSharedReflectionTexture(count - 1);
    ASSERT_TRUE(last);
    EXPECT_EQ(textureCount(), before + count) << "the whole pool is made at once";
    const std::string prefix = "rtt_shared_reflection#" + std::to_string(count - 1) + "_";
    EXPECT_EQ(last->getName().rfind(prefix, 0), 0u) << last->getName();
    EXPECT_EQ(manager->getSharedReflectionTexture(count - 1), last) << "kept, not made again";
    EXPECT_FALSE(last->getBuffer()->getRenderTarget()->getViewport(0)->getShadowsEnabled());

    manager->releaseSharedReflectionTextures();
    // last still holds its texture, but the count follows the manager's own entries. That handle
    // also keeps the name readable for the camera check.
    EXPECT_EQ(textureCount(), before);
    EXPECT_FALSE(manager->hasCamera("ReflectCam_" + last->getName()));
}

TEST_F(SceneManagerHooks, theFakeReflectionIsTheApplicationsTexture) {
    const Ogre::TexturePtr& fake = manager->getFakeReflectionTexture();
    ASSERT_TRUE(fake);
    EXPECT_EQ(fake->getName(), "Reflection.png");
    // Equal addresses show that the same stored pointer is returned, not a new one.
    EXPECT_EQ(&manager->getFakeReflectionTexture(), &fake);
}

// The shadow cache's bookkeeping, without the engine rendering any shadow texture.
TEST_F(SceneManagerHooks, theShadowCacheFollowsMovedCastersAndLightsAndCastersBeyondTheLimitLightNothing) {
    manager->setShadowTechnique(Ogre::SHADOWTYPE_TEXTURE_ADDITIVE_INTEGRATED);
    manager->setStateFlags(manager->getStateFlags() | CSceneManager::kTextureShadows);
    camera->getParentSceneNode()->lookAt(Ogre::Vector3(0, 10, 0), Ogre::Node::TS_WORLD);
    auto lamp = [&](const char* name, const Ogre::Vector3& at, bool casts) {
        Ogre::Light* light = manager->createLight(name);
        light->setAttenuation(5, 1, 0, 0.1f);
        light->setCastShadows(casts);
        manager->getRootSceneNode()->createChildSceneNode(at)->attachObject(light);
        return light;
    };
    Ogre::Light* far = lamp("far", {0, 9, 0}, true);
    Ogre::Light* near = lamp("near", {0, 3, 0}, true);
    Ogre::Light* middle = lamp("middle", {0, 6, 0}, true);
    Ogre::Light* plain = lamp("plain", {0, 2, 0}, false);
    // Derived positions must be current before the lights are sorted by distance.
    manager->getRootSceneNode()->_update(true, false);

    // With two casters allowed, y = 3 and y = 6 stay and y = 9 is dropped. The light at y = 2
    // casts nothing, so it takes no place in the limit and follows the casters although it is
    // nearest.
    CXSettings::setIntValueForKey(2, "APShadowMapCasterLightCount");
    manager->findLightsAffectingFrustum(camera);
    const Ogre::LightList& found = manager->lightsAffectingFrustum();
    EXPECT_EQ(std::vector<Ogre::Light*>(found.begin(), found.end()), (std::vector<Ogre::Light*>{near, middle, plain}))
        << "casters first, the nearest first, the third caster dropped";
    EXPECT_TRUE(manager->areShadowTexturesNeeded()) << "the casters have no textures yet";
    // Later tests must not inherit the limit of two.
    CXSettings::removeValueForKey("APShadowMapCasterLightCount");

    // Moving what casts no shadow keeps the cache; a caster marks it dirty.
    manager->setAllShadowMapsInvalid(false);
    Ogre::Entity* rug = manager->createEntity("rug", Ogre::SceneManager::PT_PLANE);
    rug->setCastShadows(false);
    Ogre::Entity* table = manager->createEntity("table", Ogre::SceneManager::PT_CUBE);
    // The entities hang on no node; the hook is called directly, as if they had moved.
    manager->movableObjectMoved(rug);
    EXPECT_FALSE(manager->areAllShadowMapsInvalid());
    manager->movableObjectMoved(table);
    EXPECT_TRUE(manager->areAllShadowMapsInvalid());
    EXPECT_FALSE(manager->getLightShadowTexture(near, 0)) << "a dirty cache answers no texture";

    // A light switched on gets an entry to fill; switched off it leaves the cache.
    manager->setAllShadowMapsInvalid(false);
    // far was dropped from the list above, yet it gets its entry here; without a drawn map it
    // still answers no texture.
    manager->invalidateShadowMapsForLight(far);
    EXPECT_TRUE(manager->hasCachedLight(far));
    EXPECT_FALSE(manager->getLightShadowTexture(far, 0));
    manager->movableObjectDetached(far);
    EXPECT_FALSE(manager->hasCachedLight(far));
    manager->destroyEntity(rug);
    manager->destroyEntity(table);
}

} // namespace
} // namespace quillotest
