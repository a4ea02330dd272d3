#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/IProgressCallback.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Model/Elements/CPlanarTerrain.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Foundation/System/CXDateTime.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CSceneManager.h"
#include "Core/Walls/CWall.h"
#include "Platform/Sky/SkyBody.h"
#include "Platform/Sky/SkyDome.h"
#include "Platform/Sky/SkySystem.h"
#include "Tests/Support/EngineSuite.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace zelkcore;
using quillotest::EngineSuite;

class DeletionCountingController : public UIController {
public:
    explicit DeletionCountingController(int& deletions) : m_deletions(deletions) {}
    ~DeletionCountingController() override { ++m_deletions; }
    void destroyOgreDependentResources() override {}

private:
    int& m_deletions;
};

// The running engine, started once for the suite; each test makes its own projects.
class ProjectScene : public EngineSuite {
protected:
    static size_t meshCount() {
        size_t count = 0;
        for (const auto& entry : Ogre::MeshManager::getSingleton().getResourceIterator())
            if (entry.second)
                ++count;
        return count;
    }
    static size_t sceneManagerCount() { return Ogre::Root::getSingleton().getSceneManagers().size(); }
};

TEST_F(ProjectScene, aProjectWithASkyConfiguresItsSceneAndBuildsItsTerrain) {
    auto project_ = std::make_unique<CProject>(nullptr, CProject::SKY_Wanted);
    CProject& project = *project_;
    ASSERT_NE(project.getSceneManager(), nullptr);
    EXPECT_TRUE(globals()->isProjectRegistered(&project));
    // The project's node hangs under the scene's root and carries the site's node and its lights.
    Ogre::SceneNode* node = project.getSceneNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParentSceneNode(), project.getRootSceneNode());
    EXPECT_EQ(project.getSite()->getSceneNode()->getParentSceneNode(), node);
    EXPECT_EQ(project.getLightAt(0)->getSceneNode()->getParentSceneNode(), node);
    // The scene leads back to its project until the project lets go.
    EXPECT_EQ(project.getSceneManager()->getProject(), &project);
    project.disableSceneManagerBackLink();
    EXPECT_EQ(project.getSceneManager()->getProject(), nullptr);
    EXPECT_NE(project.getSceneManager()->getShadowTechnique(), Ogre::SHADOWTYPE_NONE);
    // The eye light is kept as the project's only light.
    EXPECT_EQ(project.getLightsCount(), 1u);

    const size_t before = meshCount();
    project.update(false, true, {});
    CPlanarTerrain* terrain = project.getSite()->getTerrain();
    ASSERT_NE(terrain, nullptr);
    EXPECT_FALSE(terrain->hasStateFlags(CProduct::SF_3DRepresentationInvalid));
    EXPECT_GT(meshCount(), before);
    // The disc covers the sixteen-sided contour: the ground near the site and the ground beyond.
    const auto* item = dynamic_cast<const CRepresentItem3D*>(terrain->getFirstRepresentItem(MODEL_VIEW));
    ASSERT_TRUE(item && item->get3DMesh());
    const Ogre::MeshPtr& mesh = item->get3DMesh();
    ASSERT_EQ(mesh->getNumSubMeshes(), 2u);
    for (const char* name : {"0", "00"})
        EXPECT_TRUE(mesh->getSubMeshNameMap().count(name)) << name;
    EXPECT_GE(mesh->getBounds().getMaximum().y, 1000.0f);
    CProject* address = project_.get();
    project_.reset();
    EXPECT_FALSE(globals()->isProjectRegistered(address));
}

TEST_F(ProjectScene, storedCamerasSetEngineCamerasInTheModelFrameWithinTheSitesLimits) {
    CProject project(nullptr, CProject::SKY_Wanted);
    Ogre::SceneManager* manager = project.getOgreSceneManager();
    ASSERT_NE(manager, nullptr);
    Ogre::Camera* camera = manager->createCamera("stored");
    Ogre::SceneNode* node = manager->getRootSceneNode()->createChildSceneNode();
    node->attachObject(camera);

    AdditionalCameraParameters ortho;
    ortho.m_projectionType = 2;
    ortho.m_orthoHeight = 0.001f;
    const Ogre::Quaternion north(Ogre::Radian(Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_Z);
    project.setupViewParametersForCamera(camera, Ogre::Vector3(0, -10, 1), north, ortho, true);
    node->_update(true, false);
    // Looking along the model camera's +X (turned to +Y) with +Z up.
    EXPECT_TRUE(camera->getDerivedDirection().positionEquals(Ogre::Vector3::UNIT_Y, 1e-5f));
    EXPECT_TRUE(camera->getDerivedUp().positionEquals(Ogre::Vector3::UNIT_Z, 1e-5f));
    EXPECT_EQ(camera->getProjectionType(), Ogre::PT_ORTHOGRAPHIC);
    const float diagonal = project.getSite()->getGlobalAABB(1).getSize().length();
    EXPECT_NEAR(camera->getOrthoWindowHeight(), 0.01f * diagonal, 1e-5f);
    // The box lies 10 ahead, so the near clip may not stay at 0.1.
    EXPECT_NEAR(camera->getNearClipDistance(), 10.0f, 1e-3f);

    project.setupViewParametersForCamera(camera, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, {}, true);
    EXPECT_EQ(camera->getProjectionType(), Ogre::PT_PERSPECTIVE);
    EXPECT_FLOAT_EQ(camera->getFOVy().valueRadians(), 1.0471976f);
    EXPECT_FLOAT_EQ(camera->getFarClipDistance(), 1000.0f);
    project.setupViewParametersForCamera(nullptr, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, {}, true);
    manager->destroyCamera(camera);
    manager->destroySceneNode(node);
}

TEST_F(ProjectScene, aProjectWithoutASkyLeavesTheSceneUnconfigured) {
    CProject project(nullptr, CProject::SKY_None);
    ASSERT_NE(project.getSceneManager(), nullptr);
    EXPECT_EQ(project.getSceneManager()->getShadowTechnique(), Ogre::SHADOWTYPE_NONE);
    EXPECT_EQ(project.getLightsCount(), 0u);
    project.setupSceneManager();
    EXPECT_EQ(project.getSky(), nullptr);
    EXPECT_EQ(project.getSkyType(), CProject::SKY_None);
    EXPECT_EQ(project.getSkyLight(), nullptr);
    EXPECT_EQ(project.getEyeLight(), nullptr);
    EXPECT_EQ(project.getOgreSceneManager()->getMovableObjects(Ogre::LightFactory::FACTORY_TYPE_NAME).size(), 0u);
}

// Resources and scene objects of a sky are named under a prefix of their own.
size_t skyResources() {
    size_t count = 0;
    for (Ogre::ResourceManager* manager : std::initializer_list<Ogre::ResourceManager*>{
             Ogre::MaterialManager::getSingletonPtr(), Ogre::TextureManager::getSingletonPtr()})
        for (const auto& entry : manager->getResourceIterator())
            count += entry.second && entry.second->getName().rfind("Sky", 0) == 0;
    return count;
}

TEST_F(ProjectScene, aSkyBuildsDomeSunMoonAndTheirLightsAndGoesWithTheProject) {
    const size_t managers = sceneManagerCount();
    const size_t resources = skyResources();
    {
        CProject project(nullptr, CProject::SKY_Wanted);
        EXPECT_EQ(project.getSkyType(), CProject::SKY_Present);
        sky::SkySystem* sky = project.getSky();
        ASSERT_NE(sky, nullptr);
        Ogre::SceneManager* manager = project.getOgreSceneManager();
        EXPECT_EQ(sky->getSceneManager(), manager);
        ASSERT_TRUE(sky->getSkyDome() && sky->getSun() && sky->getMoon() && sky->getPointStarfield());
        EXPECT_GT(sky->getCloudLayerCount(), 0u);
        EXPECT_GT(skyResources(), resources);
        // The dome keeps no haze and the 3D view its own background.
        EXPECT_FALSE(sky->getSkyDome()->getHazeEnabled());
        EXPECT_FALSE(sky->getAutoViewportBackground());
        EXPECT_TRUE(sky->getAutoMoveCameraNode());

        // Sun, moon and the eye light, all in the project's scene.
        EXPECT_EQ(manager->getMovableObjects(Ogre::LightFactory::FACTORY_TYPE_NAME).size(), 3u);
        Ogre::Light* sun = sky->getSun()->getMainLight();
        EXPECT_EQ(sun->getVisibilityFlags(), 0x10000u);
        EXPECT_EQ(sky->getMoon()->getMainLight()->getVisibilityFlags(), 0x10000u);
        EXPECT_EQ(sky->getSun()->getDiffuseMultiplier(), Ogre::ColourValue(1.0f, 1.0f, 0.9f, 1.0f));
        Ogre::Light* eye = project.getEyeLight();
        ASSERT_NE(eye, nullptr);
        EXPECT_EQ(eye->_getManager(), manager);
        EXPECT_EQ(eye->getType(), Ogre::Light::LT_DIRECTIONAL);
        EXPECT_EQ(eye->getVisibilityFlags(), 0x20000u);
        EXPECT_FALSE(eye->getCastShadows());
        EXPECT_EQ(eye->getSpecularColour(), Ogre::ColourValue::Black);
        EXPECT_TRUE(eye->getDerivedDirection().positionEquals(Ogre::Vector3(-0.06f, 0.64f, -0.76f).normalisedCopy(), 1e-4f));

        // On a bright day the sun is the sky light, and the eye light shines at 0.4 of it.
        project.setGeoLocation(45.0f / 90.0f, 0.0f);
        project.setDaytimeMode(CProject::EDM_Day);
        project.updateSky();
        ASSERT_EQ(project.getSkyLight(), sun);
        EXPECT_TRUE(sun->getVisible());
        const Ogre::ColourValue expected = sun->getDiffuseColour() * 0.4f;
        EXPECT_TRUE(eye->getDiffuseColour() == expected) << eye->getDiffuseColour() << " against " << expected;
        // At night the sun is down and gives no light.
        project.setDaytimeMode(CProject::EDM_Night);
        project.updateSky();
        EXPECT_FALSE(sun->getVisible());
        EXPECT_NE(project.getSkyLight(), sun);

        // A lost render device takes the sky along; the next set-up makes it again.
        project.destroyDeviceDependedResources();
        EXPECT_EQ(project.getSky(), nullptr);
        EXPECT_EQ(project.getSkyLight(), nullptr);
        EXPECT_EQ(manager->getMovableObjects(Ogre::LightFactory::FACTORY_TYPE_NAME).size(), 1u);
        project.setupSceneManager();
        EXPECT_NE(project.getSky(), nullptr);
        EXPECT_EQ(project.getLightsCount(), 1u);
    }
    EXPECT_EQ(sceneManagerCount(), managers);
    EXPECT_EQ(skyResources(), resources);
}

// NREL's Solar Position Algorithm (Reda and Andreas, 2004), its worked example: Golden,
// Colorado (39.742476 N, 105.1786 W), 17 October 2003, 12:30:30 local standard time (UTC-7):
// topocentric zenith 50.11162 degrees, azimuth 194.34024 degrees from north towards east.
TEST_F(ProjectScene, theSunLightsTheSiteFromWhereThePublishedSolarPositionPutsIt) {
    CProject project(nullptr, CProject::SKY_Wanted);
    // Without a zone the longitude gives the offset: floor(-105.1786 / 15 + 0.5) = -7 hours.
    project.setGeoLocation(float(39.742476 / 90.0), float(-105.1786 / 180.0));
    project.setDaytimeMode(CProject::EDM_Custom);
    project.setCustomDateTime(CXDateTime::fromGregorianDate(2003, 10, 17, 12, 30, 30.0f));
    const auto towardsSun = [](double azimuthDegrees) {
        const double azimuth = azimuthDegrees * M_PI / 180.0, elevation = (90.0 - 50.11162) * M_PI / 180.0;
        // The model's +X is east, +Y north and +Z up while the site is not turned.
        return Ogre::Vector3(float(std::sin(azimuth) * std::cos(elevation)),
                             float(std::cos(azimuth) * std::cos(elevation)), float(std::sin(elevation)));
    };
    Ogre::Light* sun = project.getSky()->getSun()->getMainLight();
    for (float turn : {0.0f, Ogre::Math::HALF_PI}) {
        SCOPED_TRACE(turn);
        // Turning the site turns the sky with it.
        project.setWorldOrientationAngle(turn);
        const Ogre::Vector3 expected =
            Ogre::Quaternion(Ogre::Radian(turn), Ogre::Vector3::UNIT_Z) * towardsSun(194.34024);
        const Ogre::Vector3 shining = sun->getDerivedDirection();
        EXPECT_LT((-shining).angleBetween(expected).valueDegrees(), 0.5f) << shining << " against " << -expected;
    }
}

TEST_F(ProjectScene, shadowMapsAndStencilShadowsSwitchAndElementsBuildAgain) {
    CProject project(nullptr, CProject::SKY_Wanted);
    project.update(false, true, {});
    CSceneManager* manager = project.getSceneManager();
    CPlanarTerrain* terrain = project.getSite()->getTerrain();
    ASSERT_FALSE(terrain->hasStateFlags(CProduct::SF_3DRepresentationInvalid));

    project.switchShadowTechnique(true);
    EXPECT_EQ(manager->getShadowTechnique(), Ogre::SHADOWTYPE_TEXTURE_ADDITIVE_INTEGRATED);
    EXPECT_TRUE(manager->areTextureShadowsOn());
    EXPECT_TRUE(terrain->hasStateFlags(CProduct::SF_3DRepresentationInvalid));

    // Under shadow maps the sky light's maps are drawn again when it changes, and dropped when it
    // is switched off.
    project.setGeoLocation(45.0f / 90.0f, 0.0f);
    project.setDaytimeMode(CProject::EDM_Day);
    manager->clearMovedObjects();
    project.updateSky();
    Ogre::Light* sun = project.getSkyLight();
    const auto moved = [manager](const Ogre::MovableObject* object) {
        const auto& objects = manager->getMovedObjects();
        return std::find(objects.begin(), objects.end(), object) != objects.end();
    };
    EXPECT_TRUE(moved(sun));
    project.setSkyLightEnabled(false);
    EXPECT_FALSE(moved(sun));

    project.switchShadowTechnique(false);
    EXPECT_EQ(manager->getShadowTechnique(), Ogre::SHADOWTYPE_STENCIL_ADDITIVE);
    EXPECT_FALSE(manager->areTextureShadowsOn());
    manager->clearMovedObjects();
    project.updateSky();
    EXPECT_TRUE(manager->getMovedObjects().empty());
}

TEST_F(ProjectScene, theSkyFollowsTheCameraOfTheViewportAboutToRender) {
    CProject project(nullptr, CProject::SKY_Wanted);
    Ogre::SceneManager* manager = project.getOgreSceneManager();
    // Render targets need the engine's context current.
    CXOgreLockGuard lock;
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
        "ProjectViewportTarget", Ogre::RGN_DEFAULT, Ogre::TEX_TYPE_2D, 64, 64, 0, Ogre::PF_BYTE_RGBA,
        Ogre::TU_RENDERTARGET);
    Ogre::Camera* camera = manager->createCamera("viewer");
    Ogre::SceneNode* node = manager->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(5, 6, 7));
    node->attachObject(camera);
    node->_update(true, false);
    Ogre::RenderTarget* target = texture->getBuffer()->getRenderTarget();
    Ogre::RenderTargetViewportEvent event;
    event.source = target->addViewport(camera);
    project.preViewportUpdate(event);
    EXPECT_EQ(project.getSky()->getCameraNode()->getPosition(), Ogre::Vector3(5, 6, 7));
    target->removeAllViewports();
    manager->destroyCamera(camera);
    manager->destroySceneNode(node);
    Ogre::TextureManager::getSingleton().remove(texture);
}

TEST_F(ProjectScene, lightsAreReducedToTheEyeLightTheFormerSecond) {
    CProject project(nullptr, CProject::SKY_Wanted);
    CLight* first = project.getLightAt(0);
    CLight* second = project.createAddLight(CXSize(1, 1), false);
    ASSERT_NE(second, nullptr);
    project.initLights(true);
    ASSERT_EQ(project.getLightsCount(), 1u);
    EXPECT_EQ(project.getLightAt(0), second);
    EXPECT_NE(project.getLightAt(0), first);
    EXPECT_EQ(project.getEyeLight(), second->getOgreLight());
    EXPECT_EQ(second->getOgreLight()->getSpecularColour(), Ogre::ColourValue::White);
    // The first went with its engine light: the sun, the moon and the eye light are left.
    EXPECT_EQ(project.getOgreSceneManager()->getMovableObjects(Ogre::LightFactory::FACTORY_TYPE_NAME).size(), 3u);
}

TEST_F(ProjectScene, teardownLeavesNoEngineResourceAliveAndFreesTheControllerOnce) {
    const size_t managers = sceneManagerCount();
    const size_t meshes = meshCount();
    int deletions = 0;
    {
        CProject project(new DeletionCountingController(deletions), CProject::SKY_Wanted);
        project.update(false, true, {});
        EXPECT_EQ(sceneManagerCount(), managers + 1);
        project.destroy();
        EXPECT_EQ(deletions, 1);
        EXPECT_EQ(project.getSceneManager(), nullptr);
        EXPECT_EQ(project.getSite(), nullptr);
        EXPECT_EQ(project.getUIController(), nullptr);
    }
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(sceneManagerCount(), managers);
    EXPECT_EQ(meshCount(), meshes);
}

// A sink that records the shares it is told and asks to stop at the first one past `stopAt`.
class RecordingProgress : public IProgressCallback {
public:
    explicit RecordingProgress(float stopAt) : m_stopAt(stopAt) {}
    bool shouldCancelWhileSetProgress(float progress) override {
        shares.push_back(progress);
        m_stopped = m_stopped || progress > m_stopAt;
        return m_stopped;
    }
    bool wasCancelled() override { return m_stopped; }
    std::vector<float> shares;

private:
    float m_stopAt;
    bool m_stopped = false;
};

TEST_F(ProjectScene, theRebuildOf3DRepresentationsTellsItsShareAndStopsWhenAsked) {
    auto project = std::make_unique<CProject>(nullptr, CProject::SKY_None);
    CBuildingStorey* storey = project->getCurrentBuildingStorey();
    std::vector<CObjPointer<CWall>> walls;
    for (int i = 0; i < 300; ++i) {
        walls.push_back(CWall::createEmptyWall(storey, Ogre::Vector3(float(i) * 0.5f, 0.0f, 0.0f), 2.5f, 0.1f));
        walls.back()->moveXYControlTo(2, CXPoint(float(i) * 0.5f, 3.0f), false);
        storey->addProduct(walls.back().get());
    }
    const auto invalid = [&] {
        return std::count_if(walls.begin(), walls.end(), [](const CObjPointer<CWall>& wall) {
            return wall->hasStateFlags(CProduct::SF_3DRepresentationInvalid);
        });
    };
    ASSERT_EQ(invalid(), 300);

    // Stopped near the middle: what is left stays invalid, for the next update to build.
    RecordingProgress half(0.5f);
    EXPECT_FALSE(project->updateInvalid3DRepresentations(&half));
    ASSERT_GE(half.shares.size(), 2u);
    EXPECT_TRUE(std::is_sorted(half.shares.begin(), half.shares.end()));
    EXPECT_GT(half.shares.back(), 0.5f);
    EXPECT_LT(half.shares.back(), 0.6f);
    EXPECT_GT(invalid(), 50);
    EXPECT_LT(invalid(), 250);

    // Not stopped: every share up to the whole is told and nothing is left.
    RecordingProgress whole(2.0f);
    EXPECT_TRUE(project->updateInvalid3DRepresentations(&whole));
    EXPECT_EQ(invalid(), 0);
    ASSERT_FALSE(whole.shares.empty());
    EXPECT_GE(whole.shares.size(), 50u);
    EXPECT_LE(whole.shares.back(), 1.0f);
    EXPECT_GT(whole.shares.back(), 0.95f);
}

} // namespace
