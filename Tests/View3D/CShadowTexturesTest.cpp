/*
 * Draws a small scene with texture shadows and measures brightness in the picture, then checks the
 * shadow cameras by themselves. The ShadowScene tests add a light, render, and compare points of
 * the floor that geometry puts inside or outside the table's shadow; drawn textures and cube faces
 * are counted to show that the cache is used. render must run before brightnessAt, which reads the
 * picture and view matrix it keeps. The ShadowCameras tests call the camera set-up directly and
 * look at projection, clip distances and the culling camera. The last two tests check static
 * helpers of the manager.
 */
#include "Core/View3D/CSceneManager.h"

#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View3D/CShadowCameraSetup.h"
#include "Core/View3D/CWalkman.h"
#include "Tests/Support/EngineSuite.h"

#include <OgreCamera.h>
#include <OgreCompositorChain.h>
#include <OgreCompositorInstance.h>
#include <OgreCompositorManager.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreRenderTexture.h>
#include <OgreViewport.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgrePass.h>
#include <OgreSceneNode.h>
#include <OgreSubMesh.h>
#include <OgreTechnique.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

// A grey floor of 10 x 10 m and a table top of 1 x 1 m, 0.8 m over its middle, under texture
// shadows, seen from 5 m above.
class ShadowScene : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        // An ASSERT in the base SetUp only leaves that function, so the failure has to be looked
        // for here.
        if (HasFatalFailure())
            return;
        project = std::make_unique<CProject>(nullptr);
        manager = project->getSceneManager();
        ASSERT_NE(manager, nullptr);
        CXOgreLockGuard lock;
        project->switchShadowTechnique(true);
        Ogre::MaterialPtr grey = Ogre::MaterialManager::getSingleton().create("shadowSceneGrey", "Content");
        Ogre::Pass* pass = grey->getTechnique(0)->getPass(0);
        pass->setLightingEnabled(true);
        pass->setDiffuse(Ogre::ColourValue(0.6f, 0.6f, 0.6f));
        pass->setAmbient(Ogre::ColourValue(0.6f, 0.6f, 0.6f));
        pass->setSpecular(Ogre::ColourValue::Black);
        // Both planes face +z, which is up in this scene, and lie centred on the origin until a
        // node or placement moves them.
        floorMesh = Ogre::MeshManager::getSingleton().createPlane(
            "shadowSceneFloor", "Content", Ogre::Plane(Ogre::Vector3::UNIT_Z, 0.0f), 10, 10, 4, 4, true, 1, 1, 1,
            Ogre::Vector3::UNIT_Y);
        topMesh = Ogre::MeshManager::getSingleton().createPlane(
            "shadowSceneTop", "Content", Ogre::Plane(Ogre::Vector3::UNIT_Z, 0.0f), 1, 1, 1, 1, true, 1, 1, 1,
            Ogre::Vector3::UNIT_Y);
        root = manager->getRootSceneNode()->createChildSceneNode();
        floor = manager->createEntity(floorMesh);
        floor->setMaterialName("shadowSceneGrey", "Content");
        // The floor receives the table's shadow but casts none itself.
        floor->setCastShadows(false);
        root->createChildSceneNode()->attachObject(floor);
        // The table is furniture of the site, whose box the sun's shadow camera covers.
        topMesh->getSubMesh(0)->setMaterialName("shadowSceneGrey", "Content");
        storey = new CBuildingStorey(project->getSite(), true, 0.0f);
        project->getSite()->insertProduct(storey.get(), nullptr);
        table = CFurniture::createImpl(storey.get(), "shadowSceneTop", topMesh, CPlacement(), "shared_square.svg", 1.0f,
                                       false);
        ASSERT_TRUE(table);
        // The placement lifts the top to z = 0.8, the height that the shadow positions in the
        // tests are worked out from.
        table->setPlacementData(
            CPlacement(Ogre::Vector3(0, 0, 0.8f), Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
        storey->insertProduct(table.get(), nullptr);
        project->update(false, true, {});
        // Only the lights of the test shine.
        for (const auto& entry : manager->getMovableObjects(Ogre::LightFactory::FACTORY_TYPE_NAME))
            if (!dynamic_cast<Ogre::Light*>(entry.second)->getName().empty())
                hidden.push_back(static_cast<Ogre::Light*>(entry.second));
        for (Ogre::Light* light : hidden)
            light->setVisible(false);
        manager->setAmbientLight(Ogre::ColourValue(0.2f, 0.2f, 0.2f));
    }
    void TearDown() override {
        if (project) {
            CXOgreLockGuard lock;
            for (Ogre::Light* light : ownLights)
                manager->destroyLight(light);
            // root stays null if SetUp stopped before making it; then there is no floor or node to
            // destroy.
            if (root) {
                manager->destroyEntity(floor);
                root->removeAndDestroyAllChildren();
                manager->destroySceneNode(root);
            }
        }
        // Released from the inside out: the table stands in the storey and the storey in the
        // project's site.
        table.reset();
        storey.reset();
        project.reset();
        {
            CXOgreLockGuard lock;
            Ogre::MaterialManager::getSingleton().remove("shadowSceneGrey", "Content");
            // The handles are let go before the meshes are removed, so the fixture itself no
            // longer keeps them alive.
            floorMesh.reset();
            topMesh.reset();
            Ogre::MeshManager::getSingleton().remove("shadowSceneFloor", "Content");
            Ogre::MeshManager::getSingleton().remove("shadowSceneTop", "Content");
        }
    }

    Ogre::Light* addLight(Ogre::Light::LightTypes type, const Ogre::Vector3& at, const Ogre::Vector3& direction) {
        CXOgreLockGuard lock;
        Ogre::Light* light = manager->createLight();
        light->setType(type);
        light->setDiffuseColour(Ogre::ColourValue(0.8f, 0.8f, 0.8f));
        // Without specular light the brightness of the floor does not change with the direction it
        // is seen from.
        light->setSpecularColour(Ogre::ColourValue::Black);
        // Only the constant term is set, so the light does not fade with distance within its range
        // of 20 m.
        light->setAttenuation(20.0f, 1.0f, 0.0f, 0.0f);
        Ogre::SceneNode* node = root->createChildSceneNode(at);
        node->attachObject(light);
        // The last argument names the local axis to be turned: the light shines along -z of its
        // node.
        node->setDirection(direction.normalisedCopy(), Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
        ownLights.push_back(light);
        return light;
    }

    // Renders the scene from 5 m above the floor's middle and keeps the picture.
    bool render(const Ogre::Vector3& over = Ogre::Vector3::ZERO) {
        CWalkman walkman(project.get(), false);
        // A turn of 89 degrees about y takes +x to about (0.02, 0, -1), one degree short of
        // straight down.
        const Ogre::Quaternion down(Ogre::Degree(89.0f), Ogre::Vector3::UNIT_Y);
        if (!walkman.setCamera(over + Ogre::Vector3(0, 0, 5), down, AdditionalCameraParameters(), false))
            return false;
        const bool done =
            walkman.createRawPixelsScreenshot(pixels, Ogre::PF_BYTE_RGB, kSide, kSide, kFovY, 0x10, EWF_None, nullptr);
        // The walkman ends with this function, so the matrix is copied for brightnessAt.
        view = walkman.getWalkmanCamera()->getViewMatrix();
        return done;
    }
    // The mean brightness (0 to 255) of the picture around a point of the floor.
    double brightnessAt(const Ogre::Vector3& world) const {
        // In view space the camera looks along -z, so -p.z is the depth. Dividing by depth and by
        // the tangent of half the angle gives -1 to 1 across the picture, which 0.5 * v + 0.5
        // turns into 0 to 1; a point on the axis lands on 0.5 * 192 = 96. One tangent serves both
        // directions because the picture is square.
        const Ogre::Vector3 p = view * world;
        const float t = std::tan(kFovY / 2.0f);
        const int cx = int((p.x / -p.z / t * 0.5f + 0.5f) * kSide);
        // Rows count from the top, so y is turned over.
        const int cy = int((0.5f - p.y / -p.z / t * 0.5f) * kSide);
        double sum = 0.0;
        int count = 0;
        // The patch is 5 by 5 pixels. From 5 m the picture spans 2 * 5 * tan(0.5), about 5.46 m,
        // so the patch covers about 14 cm of floor.
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x) {
                if (x < 0 || y < 0 || x >= int(kSide) || y >= int(kSide))
                    continue;
                for (int c = 0; c < 3; ++c)
                    sum += pixels[(size_t(y) * kSide + x) * 3 + c] / 3.0;
                ++count;
            }
        // A patch wholly outside the picture gives -1 instead of a division by zero.
        return count ? sum / count : -1.0;
    }

    static constexpr unsigned kSide = 192;
    static constexpr float kFovY = 1.0f;
    std::unique_ptr<CProject> project;
    CSceneManager* manager = nullptr;
    Ogre::MeshPtr floorMesh, topMesh;
    Ogre::SceneNode* root = nullptr;
    Ogre::Entity* floor = nullptr;
    CObjPointer<CBuildingStorey> storey;
    CObjPointer<CFurniture> table;
    std::vector<Ogre::Light*> hidden, ownLights;
    std::vector<unsigned char> pixels;
    Ogre::Affine3 view;
};

// Rendering counted by the engine's own caster event, fired once for each texture drawn.
struct CasterCount : Ogre::SceneManager::Listener {
    void shadowTextureCasterPreViewProj(Ogre::Light*, Ogre::Camera*, size_t) override { ++count; }
    size_t count = 0;
};

TEST_F(ShadowScene, theSunThrowsTheTablesShadowOntoTheFloorAndKeepsItUntilTheTableMoves) {
    // Slanting towards -x: the shadow falls 0.8 / 0.7 m to the side of the table.
    Ogre::Light* sun = addLight(Ogre::Light::LT_DIRECTIONAL, Ogre::Vector3::ZERO, Ogre::Vector3(-1, 0, -0.7f));
    CasterCount casters;
    manager->addListener(&casters);
    ASSERT_TRUE(render());
    // The shift is 0.8 / 0.7 = 1.14 m, so the shadow covers x from -1.64 to -0.64 and y from -0.5
    // to 0.5. Seen from above, the table itself hides the floor only to about x = -0.6, so this
    // point shows floor in shadow.
    const double shadow = brightnessAt(Ogre::Vector3(-1.2f, 0, 0));
    const double lit = brightnessAt(Ogre::Vector3(1.6f, 0, 0));
    EXPECT_LT(shadow + 40.0, lit) << "shadow " << shadow << ", lit " << lit;
    EXPECT_NEAR(brightnessAt(Ogre::Vector3(-1.2f, 1.5f, 0)), lit, 3.0) << "beside the shadow the floor is lit";
    EXPECT_EQ(casters.count, 1u) << "the sun's one texture";
    EXPECT_EQ(manager->getLightShadowTexture(sun, 0), manager->getShadowTextures()[0]) << "the sun's slot is the first";
    // The texture was blurred: its viewport runs the blur, whose two targets were made.
    const Ogre::TexturePtr& sunTexture = manager->getShadowTextures()[0];
    Ogre::Viewport* shadowView = sunTexture->getBuffer()->getRenderTarget()->getViewport(0);
    ASSERT_TRUE(Ogre::CompositorManager::getSingleton().hasCompositorChain(shadowView));
    Ogre::CompositorInstance* blur =
        Ogre::CompositorManager::getSingleton().getCompositorChain(shadowView)->getCompositor("ShadowMap/VSM/GaussianBlur");
    ASSERT_NE(blur, nullptr);
    EXPECT_TRUE(blur->getEnabled());
    for (const char* target : {"casters", "across"}) {
        const Ogre::TexturePtr made = blur->getTextureInstance(target, 0);
        ASSERT_TRUE(made) << target;
        EXPECT_EQ(made->getWidth(), sunTexture->getWidth()) << target;
    }

    ASSERT_TRUE(render());
    EXPECT_EQ(casters.count, 1u) << "nothing moved, nothing is drawn again";
    EXPECT_NEAR(brightnessAt(Ogre::Vector3(-1.2f, 0, 0)), shadow, 2.0) << "the kept texture still shadows";

    // The shadow goes with the table to y from 1.5 to 2.5, with x unchanged, so (-1.2, 2) turns
    // dark and is still inside the picture, which reaches about 2.7 m from the middle.
    table->moveTo(Ogre::Vector3(0, 2, 0.8f), false);
    table->updateSceneNodePlacement();
    ASSERT_TRUE(render());
    EXPECT_EQ(casters.count, 2u) << "a moved caster has the texture drawn again";
    EXPECT_GT(brightnessAt(Ogre::Vector3(-1.2f, 0, 0)), lit - 3.0) << "the old shadow is gone";
    EXPECT_LT(brightnessAt(Ogre::Vector3(-1.2f, 2, 0)) + 40.0, lit) << "the new one is where the table went";
    // The listener lives on the stack and must leave the manager before it goes.
    manager->removeListener(&casters);
}

// A view that shows no shadows, such as the project's interactive one, draws no shadow texture and
// leaves the cached ones valid for the next view that shows them.
TEST_F(ShadowScene, aViewWithoutShadowsDrawsNoneAndKeepsTheCache) {
    addLight(Ogre::Light::LT_DIRECTIONAL, Ogre::Vector3::ZERO, Ogre::Vector3(-1, 0, -0.7f));
    CasterCount casters;
    manager->addListener(&casters);
    ASSERT_TRUE(render());
    ASSERT_EQ(casters.count, 1u);
    const double shadow = brightnessAt(Ogre::Vector3(-1.2f, 0, 0));

    Ogre::Camera* camera = nullptr;
    {
        CXOgreLockGuard lock;
        camera = manager->createCamera("withoutShadows");
        root->createChildSceneNode(Ogre::Vector3(0, 0, 5))->attachObject(camera);
        manager->setShadowsShown(false);
        // The need for textures is set by hand, so that only the switch for shown shadows can be
        // what stops the drawing.
        manager->setShadowTexturesNeeded(true);
        manager->prepareShadowTextures(camera, nullptr, nullptr);
        // Switched back on, or the render below would have no shadow to compare.
        manager->setShadowsShown(true);
    }
    EXPECT_EQ(casters.count, 1u) << "nothing drawn for a view without shadows";
    ASSERT_TRUE(render());
    EXPECT_EQ(casters.count, 1u) << "the cached texture is still valid";
    EXPECT_NEAR(brightnessAt(Ogre::Vector3(-1.2f, 0, 0)), shadow, 2.0);
    manager->removeListener(&casters);
    CXOgreLockGuard lock;
    manager->destroyCamera(camera);
}

TEST_F(ShadowScene, aLampShadowsTheFloorBehindTheTableFromTheSecondSlotOn) {
    addLight(Ogre::Light::LT_POINT, Ogre::Vector3(1.5f, 0, 2.0f), Ogre::Vector3::NEGATIVE_UNIT_Z);
    ASSERT_TRUE(render());
    // From the lamp over the table's edges the shadow reaches from x = -1.83 to -0.17.
    const double shadow = brightnessAt(Ogre::Vector3(-1.3f, 0, 0));
    // The lamp is 2 m up and the top 0.8 m, so the shadow is the table enlarged by 2 / 1.2 = 1.67:
    // it ends at y = 0.83, and y = 1.8 is lit.
    const double lit = brightnessAt(Ogre::Vector3(-1.3f, 1.8f, 0));
    EXPECT_LT(shadow + 25.0, lit) << "shadow " << shadow << ", lit " << lit;
    const auto& textures = manager->getShadowTextures();
    // Slot 0 is kept for the sun, and slots 1 and 2 take the lamp's two halves.
    ASSERT_GE(textures.size(), 3u);
    EXPECT_EQ(manager->getLightShadowTexture(ownLights[0], 0), textures[1]) << "without a sun the first slot stays empty";
    EXPECT_EQ(manager->getLightShadowTexture(ownLights[0], 1), textures[2]);
    // Both halves were folded from one cube map of half their size, rendered once.
    const Ogre::TexturePtr& cube = manager->getShadowCubeMap();
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->getTextureType(), Ogre::TEX_TYPE_CUBE_MAP);
    // For example, a texture 1024 wide gives a cube of 512, and the cap of 1024 takes hold above
    // 2048.
    EXPECT_EQ(cube->getWidth(), std::min<unsigned>(textures[1]->getWidth() / 2, 1024u));
    EXPECT_EQ(manager->getRenderedCubeFaceCount(), 6u);
    // For each half the fold fills the texture from the cube map before the blur works on it,
    // hence its place at the head of the chain.
    for (size_t slot : {1, 2}) {
        Ogre::Viewport* shadowView = textures[slot]->getBuffer()->getRenderTarget()->getViewport(0);
        Ogre::CompositorChain* chain = Ogre::CompositorManager::getSingleton().getCompositorChain(shadowView);
        Ogre::CompositorInstance* fold = chain->getCompositor("ShadowMap/PointLight/CubeMapToDPSM");
        ASSERT_NE(fold, nullptr) << slot;
        EXPECT_TRUE(fold->getEnabled()) << slot;
        EXPECT_EQ(chain->getCompositorPosition("ShadowMap/PointLight/CubeMapToDPSM"), 0u) << "the fold comes first";
        EXPECT_TRUE(chain->getCompositor("ShadowMap/VSM/GaussianBlur")->getEnabled()) << slot;
    }
    ASSERT_TRUE(render());
    EXPECT_EQ(manager->getRenderedCubeFaceCount(), 6u) << "nothing moved, no face is drawn again";
    // The cube map goes with the shadow textures.
    {
        CXOgreLockGuard lock;
        manager->destroyShadowTextures();
    }
    EXPECT_FALSE(manager->getShadowCubeMap());
    EXPECT_FALSE(manager->getShadowCubeMapCamera());
}

// A wide spot light folds the five faces in front of it; the shadow falls where the paraboloid
// caster alone puts it.
TEST_F(ShadowScene, aWideSpotLightFoldsItsCubeMapAndShadowsTheFloorBehindTheTable) {
    Ogre::Light* spot = addLight(Ogre::Light::LT_SPOTLIGHT, Ogre::Vector3(1.5f, 0, 2.0f), Ogre::Vector3(-0.3f, 0, -1));
    // The angles are full openings, so full light reaches 50 degrees from the axis and the cone
    // ends at 80. The three points measured lie about 38, 46 and 40 degrees off the axis, all
    // within the fully lit part.
    spot->setSpotlightRange(Ogre::Degree(100.0f), Ogre::Degree(160.0f));
    ASSERT_TRUE(render());
    const double shadow = brightnessAt(Ogre::Vector3(-1.3f, 0, 0));
    const double lit = brightnessAt(Ogre::Vector3(-1.3f, 1.8f, 0));
    EXPECT_LT(shadow + 25.0, lit) << "shadow " << shadow << ", lit " << lit;
    EXPECT_GT(brightnessAt(Ogre::Vector3(1.5f, 1.5f, 0)), shadow + 25.0) << "beside the table the floor is lit";
    EXPECT_EQ(manager->getRenderedCubeFaceCount(), 5u);
    const Ogre::TexturePtr& texture = manager->getLightShadowTexture(spot, 0);
    ASSERT_TRUE(texture);
    Ogre::CompositorChain* chain =
        Ogre::CompositorManager::getSingleton().getCompositorChain(texture->getBuffer()->getRenderTarget()->getViewport(0));
    ASSERT_NE(chain->getCompositor("ShadowMap/SpotLight/CubeMapToDPSM"), nullptr);
    EXPECT_TRUE(chain->getCompositor("ShadowMap/SpotLight/CubeMapToDPSM")->getEnabled());
}

// The shadow cameras as the set-up places them, in a manager of their own without a project.
class ShadowCameras : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        if (HasFatalFailure())
            return;
        manager = std::make_unique<CSceneManager>("shadowCameras");
        manager->setShadowTechnique(Ogre::SHADOWTYPE_TEXTURE_ADDITIVE_INTEGRATED);
        shadowCamera = manager->createCamera("shadowCam");
        manager->getRootSceneNode()->createChildSceneNode()->attachObject(shadowCamera);
        view = manager->createCamera("view");
        manager->getRootSceneNode()->createChildSceneNode()->attachObject(view);
    }
    void TearDown() override { manager.reset(); }
    Ogre::Light* light(Ogre::Light::LightTypes type) {
        Ogre::Light* l = manager->createLight();
        l->setType(type);
        l->setAttenuation(10.0f, 1.0f, 0.0f, 0.0f);
        Ogre::SceneNode* node = manager->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(1, 2, 3));
        node->attachObject(l);
        node->setDirection(Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
        // Brings the derived position and direction up to date before the light is handed to the
        // set-up.
        manager->getRootSceneNode()->_update(true, false);
        return l;
    }
    void place(Ogre::Light* l, size_t index = 0) {
        // view is the viewer's camera, no viewport is given, and index picks which half of a point
        // light is placed.
        setup.getShadowCamera(manager.get(), view, nullptr, l, shadowCamera, index);
    }
    std::unique_ptr<CSceneManager> manager;
    Ogre::Camera* shadowCamera = nullptr;
    Ogre::Camera* view = nullptr;
    CShadowCameraSetup setup;
};

TEST_F(ShadowCameras, spotLightsWiderThan120DegreesRenderAParaboloidMapWithACullingCamera) {
    Ogre::Light* spot = light(Ogre::Light::LT_SPOTLIGHT);
    spot->setSpotlightOuterAngle(Ogre::Degree(120.0f));
    place(spot);
    EXPECT_FALSE(shadowCamera->isCustomProjectionMatrixEnabled()) << "cos 60 degrees is 0.5 exactly: plain";
    EXPECT_EQ(shadowCamera->getCullingFrustum(), nullptr);
    // Both values carry a tenth of margin: 1.1 * 120 = 132 degrees, and 1.1 * 10 = 11 for the
    // light's range.
    EXPECT_NEAR(shadowCamera->getFOVy().valueDegrees(), 132.0f, 0.01f);
    EXPECT_NEAR(shadowCamera->getFarClipDistance(), 11.0f, 1e-4f);
    ASSERT_TRUE(manager->getShadowCasterMaterial(Ogre::Light::LT_SPOTLIGHT, false));
    EXPECT_EQ(manager->getShadowCasterMaterial(Ogre::Light::LT_SPOTLIGHT, false)->getName(),
              "ShadowMapCaster/SMSpotLightCasterMat");

    // Half of 121 degrees is 60.5, whose cosine of about 0.492 falls below 0.5, so the paraboloid
    // path begins here.
    spot->setSpotlightOuterAngle(Ogre::Degree(121.0f));
    place(spot);
    EXPECT_TRUE(shadowCamera->isCustomProjectionMatrixEnabled());
    // The culling camera is found by the shadow camera's name with "cull" added.
    ASSERT_TRUE(manager->hasCamera("shadowCamcull"));
    Ogre::Camera* culling = manager->getCamera("shadowCamcull");
    EXPECT_EQ(shadowCamera->getCullingFrustum(), culling);
    EXPECT_NEAR(culling->getFarClipDistance(), 11.0f, 1e-4f);
    EXPECT_TRUE(culling->getDerivedPosition().positionEquals(Ogre::Vector3(1, 2, 3), 1e-4f));

    // Back to a narrow cone, the culling camera goes; so it does with its shadow camera.
    spot->setSpotlightOuterAngle(Ogre::Degree(60.0f));
    // A new angle takes effect only when the camera is placed again.
    place(spot);
    EXPECT_FALSE(manager->hasCamera("shadowCamcull"));
    // The cone is widened once more so that a culling camera exists when the shadow camera is
    // destroyed.
    spot->setSpotlightOuterAngle(Ogre::Degree(170.0f));
    place(spot);
    ASSERT_TRUE(manager->hasCamera("shadowCamcull"));
    manager->destroyCamera(shadowCamera);
    EXPECT_FALSE(manager->hasCamera("shadowCamcull"));
}

TEST_F(ShadowCameras, pointLightsLookBothWaysAlongZAndTheSunCoversTheHalfUnitBoxOfAnEmptySite) {
    Ogre::Light* point = light(Ogre::Light::LT_POINT);
    place(point, 0);
    EXPECT_TRUE(shadowCamera->isCustomProjectionMatrixEnabled());
    EXPECT_TRUE(shadowCamera->getDerivedDirection().positionEquals(Ogre::Vector3::NEGATIVE_UNIT_Z, 1e-4f));
    place(point, 1);
    EXPECT_TRUE(shadowCamera->getDerivedDirection().positionEquals(Ogre::Vector3::UNIT_Z, 1e-4f));
    // Index 1 looks along +z from z = 3, so a step of 0.1 back ends at 2.9.
    EXPECT_TRUE(manager->getCamera("shadowCamcull")->getDerivedPosition().positionEquals(Ogre::Vector3(1, 2, 2.9f), 1e-4f))
        << "the culling camera steps back along the view";

    Ogre::Light* sun = light(Ogre::Light::LT_DIRECTIONAL);
    place(sun);
    // sqrt(3) is the diagonal of a box with sides of 1, and with the margin of a tenth v is about
    // 1.905. The camera stands v / 2 from the centre with its far plane at v, so the box lies
    // around the middle of its depth.
    const float v = 1.1f * std::sqrt(3.0f);
    EXPECT_EQ(shadowCamera->getProjectionType(), Ogre::PT_ORTHOGRAPHIC);
    // Placing the camera for the sun also removes the culling camera left by the point light.
    EXPECT_FALSE(manager->hasCamera("shadowCamcull"));
    EXPECT_NEAR(shadowCamera->getOrthoWindowHeight(), v, 1e-4f);
    EXPECT_NEAR(shadowCamera->getFarClipDistance(), v, 1e-4f);
    EXPECT_NEAR(shadowCamera->getNearClipDistance(), 0.01f * v, 1e-5f);
    EXPECT_TRUE(shadowCamera->getDerivedPosition().positionEquals(Ogre::Vector3(0, 0, v / 2), 1e-4f));

    // An infinite box stands for what can be measured of the scene.
    Ogre::Entity* box = manager->createEntity(Ogre::SceneManager::PT_CUBE);
    manager->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(10, 0, 0))->attachObject(box);
    // The node's position has to reach the cube's world box before the scene is measured.
    manager->getRootSceneNode()->_update(true, false);
    Ogre::AxisAlignedBox infinite;
    infinite.setInfinite();
    const Ogre::AxisAlignedBox measured = CShadowCameraSetup::usableBounds(infinite, manager.get());
    EXPECT_TRUE(measured.getCenter().positionEquals(Ogre::Vector3(10, 0, 0), 1e-3f));
    EXPECT_NEAR(measured.getSize().x, 100.0f, 2.0f) << "the engine's 100-unit cube";
}

// The faces of the cube map look along +x, -x, +y, -y, then -z and +z of the camera that renders
// it, keeping its up axis on the four sides.
TEST(ShadowCubeFaces, eachFaceTurnsTheCameraOntoItsAxis) {
    const Ogre::Vector3 looks[6] = {Ogre::Vector3::UNIT_X, Ogre::Vector3::NEGATIVE_UNIT_X, Ogre::Vector3::UNIT_Y,
                                    Ogre::Vector3::NEGATIVE_UNIT_Y, Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Vector3::UNIT_Z};
    for (size_t face = 0; face < 6; ++face) {
        const Ogre::Quaternion turn = CSceneManager::shadowCubeFaceRotation(face);
        EXPECT_TRUE((turn * Ogre::Vector3::NEGATIVE_UNIT_Z).positionEquals(looks[face], 1e-5f)) << face;
        // Faces 2 and 3 look along the up axis itself, so they cannot keep it as their up
        // direction.
        if (face < 2 || face > 3) {
            EXPECT_TRUE((turn * Ogre::Vector3::UNIT_Y).positionEquals(Ogre::Vector3::UNIT_Y, 1e-5f)) << face;
        }
    }
}

TEST(ShadowSamples, halfTheAntiAliasingSamplesRoundedUpToAnEvenCount) {
    // Half of 2 is 1, which is rounded up to 2; half of 8 is 4 and stays; no samples stay none.
    const int samples[][2] = {{0, 0}, {2, 2}, {4, 2}, {8, 4}, {16, 8}};
    for (const auto& row : samples)
        EXPECT_EQ(CSceneManager::shadowSamplesForFSAA(row[0]), row[1]) << row[0];
}

} // namespace
} // namespace quillotest
