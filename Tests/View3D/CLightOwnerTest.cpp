/*
 * Checks lamps and their lights in a real scene, partly by rendering a floor and measuring how
 * bright its middle is. The shared fixture builds a project with one storey and a grey floor, and
 * can add a lamp 20 m away whose light hangs back over the floor's middle. Tests insert the lamp,
 * update the project, and then compare brightness or ask the engine light for its position and
 * visibility. Others cover library lamps, imported lights, bounding boxes, the shadow cache and
 * copied lights. Ogre resources are created under the Ogre lock and removed by name after each
 * test, because the managers outlive the fixture.
 */
#include "Core/View3D/CLightOwner.h"

#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Commands/Command/CCommands.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/EAABBFlags.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CSceneManager.h"
#include "Core/View3D/CWalkman.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/LightSettings.h"
#include "Tests/Support/ShippedLibraryItems.h"

#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgrePass.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

// A grey lit floor of 10 x 10 m at height 0, seen from above, and a lamp furniture whose shade
// stands out of the picture, its light half a metre over the middle of the floor.
class LampScene : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        // A fatal assertion only leaves the function it stands in, so a failure in the base set-up
        // has to be asked for here before the scene is built on it.
        if (HasFatalFailure())
            return;
        project = std::make_unique<CProject>(nullptr);
        storey = new CBuildingStorey(project->getSite(), true, 0.0f);
        project->getSite()->insertProduct(storey.get(), nullptr);
        // Held to the end of SetUp, so it covers all the direct Ogre calls below.
        CXOgreLockGuard lock;
        Ogre::MaterialPtr grey = Ogre::MaterialManager::getSingleton().create("lampSceneFloor", "Content");
        Ogre::Pass* pass = grey->getTechnique(0)->getPass(0);
        pass->setLightingEnabled(true);
        pass->setDiffuse(Ogre::ColourValue(0.3f, 0.3f, 0.3f));
        pass->setAmbient(Ogre::ColourValue(0.3f, 0.3f, 0.3f));
        // Without a specular part the brightness depends only on ambient and diffuse light, not on
        // a highlight seen from the camera.
        pass->setSpecular(Ogre::ColourValue::Black);
        // Lit per vertex without shaders: a fine grid shows a lamp's pool of light.
        floorMesh = Ogre::MeshManager::getSingleton().createPlane(
            "lampSceneFloor", "Content", Ogre::Plane(Ogre::Vector3::UNIT_Z, 0.0f), 10, 10, 60, 60, true, 1, 1, 1,
            Ogre::Vector3::UNIT_Y);
        // The shade is a single quad of 10 cm, and the lamp standing 20 m off keeps it away from
        // the measured patch.
        shadeMesh = Ogre::MeshManager::getSingleton().createPlane(
            "lampSceneShade", "Content", Ogre::Plane(Ogre::Vector3::UNIT_Z, 0.0f), 0.1f, 0.1f, 1, 1, true, 1, 1, 1,
            Ogre::Vector3::UNIT_Y);
        Ogre::Entity* floor = project->getSceneManager()->createEntity(floorMesh);
        floor->setMaterialName("lampSceneFloor", "Content");
        floorNode = project->getSceneManager()->getRootSceneNode()->createChildSceneNode();
        floorNode->attachObject(floor);
    }
    // Order matters: the lamp leaves first, then the floor while the project still has its scene
    // manager, then the storey and the project. Only after that are the meshes and the material
    // dropped, when nothing in the scene uses them.
    void TearDown() override {
        lamp.reset();
        {
            CXOgreLockGuard lock;
            // The node is still null when SetUp stopped early, and then there is no project to ask
            // for a scene manager either.
            if (floorNode) {
                // The floor entity is the one object attached to this node, so index 0 finds it;
                // it must be fetched before the node is destroyed.
                project->getSceneManager()->destroyEntity(static_cast<Ogre::Entity*>(floorNode->getAttachedObject(0)));
                project->getSceneManager()->destroySceneNode(floorNode);
            }
        }
        storey.reset();
        project.reset();
        CXOgreLockGuard lock;
        floorMesh.reset();
        shadeMesh.reset();
        // The names must be freed, since the next test's SetUp creates resources with the same
        // names in the same group and Ogre refuses duplicates.
        Ogre::MeshManager::getSingleton().remove("lampSceneFloor", "Content");
        Ogre::MeshManager::getSingleton().remove("lampSceneShade", "Content");
        Ogre::MaterialManager::getSingleton().remove("lampSceneFloor", "Content");
    }

    // A lamp standing 20 m away from the floor's middle, its light reaching back over it.
    void makeLamp() {
        // A failed assertion below returns only from this helper, leaving the light pointer null
        // for the test to run into.
        lamp = CFurniture::createImpl(storey.get(), "lampSceneShade", shadeMesh, CPlacement(), "shared_square.svg", 1.0f, false);
        ASSERT_TRUE(lamp);
        lamp->setPlacementData(CPlacement(Ogre::Vector3(20, 0, 0), Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
        light = lamp->createAddLight(CXSize(0.1f, 0.1f), false);
        ASSERT_NE(light, nullptr);
        // The position is in the lamp's own space: x = -20 from a lamp standing at x = 20 puts the
        // light at (0, 0, 0.5) in the scene.
        light->setPosition(Ogre::Vector3(-20, 0, 0.5f));
        light->setLuminosity(2.0f);
    }

    // The mean brightness of the middle of the picture, 0 to 255.
    double brightnessOfTheMiddle() {
        // A new walkman for each picture keeps camera and render state from carrying over between
        // measurements.
        CWalkman walkman(project.get(), false);
        // Four metres over the floor, looking down at its middle.
        const Ogre::Quaternion down(Ogre::Degree(89.0f), Ogre::Vector3::UNIT_Y);
        EXPECT_TRUE(walkman.setCamera(Ogre::Vector3(0, 0, 4), down, AdditionalCameraParameters(), false));
        std::vector<unsigned char> pixels;
        constexpr unsigned kSide = 128;
        // Lighting forced on, without shadows.
        if (!walkman.createRawPixelsScreenshot(pixels, Ogre::PF_BYTE_RGB, kSide, kSide, 1.0f, 0x20, EWF_None, nullptr)) {
            // The function returns a value, so it cannot use a fatal assertion. It records the
            // failure and returns -1, which no real mean between 0 and 255 can equal.
            ADD_FAILURE() << "no render";
            return -1.0;
        }
        double sum = 0.0;
        unsigned count = 0;
        // The middle quarter in each direction is averaged: with a side of 128 that is rows and
        // columns 48 to 79, or 32 * 32 = 1024 pixels. Dividing each channel by 3 turns the sum
        // into one grey value per pixel.
        for (unsigned y = kSide * 3 / 8; y < kSide * 5 / 8; ++y)
            for (unsigned x = kSide * 3 / 8; x < kSide * 5 / 8; ++x, ++count)
                for (unsigned c = 0; c < 3; ++c)
                    sum += pixels[(size_t(y) * kSide + x) * 3 + c] / 3.0;
        return sum / count;
    }

    // Declared first and therefore destroyed last, after the storey and the lamp that live in it.
    std::unique_ptr<CProject> project;
    CObjPointer<CBuildingStorey> storey;
    CObjPointer<CFurniture> lamp;
    // Not owned here: the lamp holds the light, so this pointer is valid only while the lamp keeps
    // it.
    CLight* light = nullptr;
    Ogre::MeshPtr floorMesh, shadeMesh;
    Ogre::SceneNode* floorNode = nullptr;
};

TEST_F(LampScene, anInsertedLampLightsTheFloorAndGoesDarkWhenHidden) {
    // Measured before any lamp exists, so the ambient light of the floor is the base for every
    // later comparison.
    const double unlit = brightnessOfTheMiddle();
    makeLamp();
    storey->insertProduct(lamp.get(), nullptr);
    project->update(false, true, {});
    ASSERT_NE(light->getOgreLight(), nullptr) << "the lamp's light joins the scene with the lamp";
    EXPECT_TRUE(light->getOgreLight()->isVisible());
    EXPECT_TRUE(light->getOgreLight()->getDerivedPosition().positionEquals(Ogre::Vector3(0, 0, 0.5f), 1e-4f));
    const double lit = brightnessOfTheMiddle();
    EXPECT_GT(lit, unlit + 20.0) << "unlit " << unlit;

    lamp->setVisible(false);
    project->update(false, true, {});
    // Either outcome is accepted while hidden: no engine light at all, or one that is switched
    // off. The null test comes first so that the second call is never made on nothing.
    EXPECT_FALSE(light->getOgreLight() && light->getOgreLight()->isVisible());
    // The small tolerance asks for a return to the first picture, whereas a lit floor must differ
    // from it by more than 20.
    EXPECT_NEAR(brightnessOfTheMiddle(), unlit, 3.0) << "a hidden lamp gives no light";

    lamp->setVisible(true);
    project->update(false, true, {});
    ASSERT_NE(light->getOgreLight(), nullptr);
    EXPECT_TRUE(light->getOgreLight()->isVisible());
    EXPECT_GT(brightnessOfTheMiddle(), unlit + 20.0);

    // Moved, the light goes along; taken out of the scene, it leaves nothing shining behind.
    lamp->moveTo(Ogre::Vector3(21, 0, 0), false);
    // The engine light hangs from the lamp's scene node, so its derived position is read after the
    // node has been updated: 21 - 20 = 1.
    lamp->updateSceneNodePlacement();
    EXPECT_TRUE(light->getOgreLight()->getDerivedPosition().positionEquals(Ogre::Vector3(1, 0, 0.5f), 1e-4f));
    // The name is copied before the scene is destroyed, because the engine light cannot be asked
    // for it afterwards.
    const std::string name = light->getOgreLight()->getName();
    lamp->destroyScene();
    EXPECT_EQ(light->getOgreLight(), nullptr);
    EXPECT_FALSE(project->getSceneManager()->hasLight(name));
}

TEST_F(LampScene, aLampWithoutAMeshToDrawStillLightsTheFloor) {
    const double unlit = brightnessOfTheMiddle();
    // An empty mesh name and a null mesh leave the lamp with no entity, so the light cannot rely
    // on one to enter the scene.
    lamp = CFurniture::createImpl(storey.get(), std::string(), Ogre::MeshPtr(), CPlacement(), "shared_square.svg", 1.0f,
                                  false);
    ASSERT_TRUE(lamp);
    lamp->setPlacementData(CPlacement(Ogre::Vector3(20, 0, 0), Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
    light = lamp->createAddLight(CXSize(0.1f, 0.1f), false);
    ASSERT_NE(light, nullptr);
    light->setPosition(Ogre::Vector3(-20, 0, 0.5f));
    light->setLuminosity(2.0f);
    storey->insertProduct(lamp.get(), nullptr);
    project->update(false, true, {});
    ASSERT_EQ(lamp->getEntity(0), nullptr) << "nothing to draw";
    ASSERT_NE(light->getOgreLight(), nullptr) << "the light joins the scene with its owner";
    EXPECT_TRUE(light->getOgreLight()->getDerivedPosition().positionEquals(Ogre::Vector3(0, 0, 0.5f), 1e-4f));
    EXPECT_GT(brightnessOfTheMiddle(), unlit + 20.0) << "unlit " << unlit;
}

// Each lamp of the shipped library, dropped onto the middle of the dark floor, lights the floor
// round its foot: with its lights switched off the same picture is darker.
TEST_F(LampScene, everyShippedLampLightsTheFloorItStandsOn) {
    const std::vector<CBaseOrganizer::BasicItemInfo> lamps = libraryItems("Furnishing/Lighting");
    // Without this lower bound an empty library list would let the loop, and so the test, pass
    // without checking anything.
    ASSERT_GE(lamps.size(), 3u);
    for (const CBaseOrganizer::BasicItemInfo& item : lamps) {
        // Adds the lamp's name to any failure message in this round of the loop.
        SCOPED_TRACE(item.m_name);
        CObjPointer<CProduct> shipped = libraryProduct(storey.get(), "Furnishing/Lighting", item.m_name);
        ASSERT_TRUE(shipped);
        CLightOwner* lights = shipped->asLightOwner();
        ASSERT_TRUE(lights && lights->getLightsCount() > 0) << "a lamp without light";
        storey->insertProduct(shipped.get(), nullptr);
        project->update(false, true, {});
        ASSERT_NE(lights->getLightAt(0)->getOgreLight(), nullptr) << "the light joins the scene with the lamp";
        const double lit = brightnessOfTheMiddle();
        // Switching off the lights and leaving the lamp in place keeps its body, and whatever
        // floor it covers, in both pictures.
        for (size_t i = 0; i < lights->getLightsCount(); ++i)
            lights->setLightVisibility(i, false, true);
        const double dark = brightnessOfTheMiddle();
        // Only the lamp's light differs between the two pictures.
        EXPECT_GT(lit, dark + 4.0) << "dark " << dark;
        // Each lamp is taken out again before the next, or its body and lights would add to the
        // following measurement.
        storey->removeProduct(shipped.get());
        shipped->destroyScene();
    }
}

TEST_F(LampScene, theBoxWithLightsHoldsTheLightWhereItHangsInTheItemsPlacement) {
    makeLamp();
    CRepresentation* model = lamp->getRepresentations().getFirstRepresentation(MODEL_VIEW);
    ASSERT_NE(model, nullptr);
    // The cast yields null for any other kind of item, and only a 3D item has the placement that
    // is changed next.
    auto* item = dynamic_cast<CRepresentItem3D*>(model->getItems().front().get());
    ASSERT_NE(item, nullptr);
    // The placement scales as well as shifts, so a light that ignored either part would end up
    // somewhere else.
    item->setPlacement(Ogre::Vector3(0, 0, 1), Ogre::Quaternion::IDENTITY, Ogre::Vector3(2, 2, 2));
    storey->insertProduct(lamp.get(), nullptr);
    project->update(false, true, {});
    ASSERT_NE(light->getOgreLight(), nullptr);
    const Ogre::Vector3 hanging = light->getOgreLight()->getDerivedPosition() - Ogre::Vector3(20, 0, 0);
    // The item's placement applies to the light's own position: (-20, 0, 0.5) * 2 + (0, 0, 1) =
    // (-40, 0, 2). The lamp's place at x = 20 was subtracted above to compare in the lamp's space.
    EXPECT_TRUE(hanging.positionEquals(Ogre::Vector3(-40, 0, 2), 1e-4f)) << hanging;
    const Ogre::AxisAlignedBox box = lamp->getLocalAABB(EAABB_WithLights);
    EXPECT_NEAR(box.getMinimum().x, -40.0f, 1e-4f) << "the light's place in the lamp's space";
    EXPECT_TRUE(box.contains(hanging));
}

// An imported file's lights go to the piece of furniture with the nearest box corner, in its own
// space through the file's root transform, with the file's colour; a light whose values are no
// numbers is skipped.
TEST_F(LampScene, anImportsLightGoesToTheNearestFurnitureInItsOwnSpace) {
    // Removing the lights ends the life of the one makeLamp stored, so the member pointer must not
    // be used in the rest of this test.
    makeLamp();
    lamp->removeAllLights();
    storey->insertProduct(lamp.get(), nullptr);
    CObjPointer<CFurniture> far =
        CFurniture::createImpl(storey.get(), "lampSceneShade", shadeMesh, CPlacement(), "shared_square.svg", 1.0f, false);
    far->setPlacementData(CPlacement(Ogre::Vector3(-20, 0, 0), Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
    storey->insertProduct(far.get(), nullptr);
    project->update(false, true, {});

    CBaseImporterExtras extras;
    // The file is in centimetres; its root scales it down. The bulb stands half a metre above the
    // lamp (at x = 20 in the storey) in the lamp's own space.
    extras.transform.setScale(Ogre::Vector3(100, 100, 100));
    CBaseImporter::CommonLightInfo bulb;
    bulb.transform.setTrans(Ogre::Vector3(0, 0, 50));
    bulb.diffuseColour = Ogre::ColourValue(1.0f, 0.5f, 0.25f, 1.0f);
    // An infinite luminosity stands for damaged data; the other values are copied from the good
    // bulb, so this one alone causes the skip.
    CBaseImporter::CommonLightInfo damaged = bulb;
    damaged.luminosity = std::numeric_limits<float>::infinity();
    CBaseImporter::CommonLightInfo sun = bulb;
    sun.type = 1;
    // The damaged light sits in the middle, which shows that skipping it does not stop the loop:
    // the sun still arrives, at index 1.
    extras.lights = {bulb, damaged, sun};
    project->getCommands(false)->addCameraAndLightLists(lamp.get(), &extras);

    ASSERT_EQ(lamp->getLightsCount(), 2u) << "the bulb and the sun, the damaged one skipped";
    EXPECT_EQ(far->getLightsCount(), 0u);
    const CLight* added = lamp->getLightAt(0);
    // The root's scale of 100 is undone on the way into the lamp's space: 50 / 100 = 0.5.
    EXPECT_TRUE(added->getPosition().positionEquals(Ogre::Vector3(0, 0, 0.5f), 1e-4f)) << added->getPosition();
    // The three channels of the bulb differ, so a default white or swapped channels would not give
    // 0.5 for green.
    EXPECT_FLOAT_EQ(added->getDiffuseColour().getGreen(), 0.5f);
    // The bulb glows where it stands; the sun, a direction, draws no glow.
    EXPECT_EQ(added->getBBSMatName(), CLight::kDefaultFlareMaterial);
    EXPECT_EQ(lamp->getLightAt(1)->getType(), CLight::ELT_Directional);
    EXPECT_EQ(lamp->getLightAt(1)->getBBSMatName(), "");
    // The fixture's clean-up knows only its own lamp, so the second piece is taken out of the
    // storey here.
    storey->removeProduct(far.get());
}

TEST_F(LampScene, aLightSwitchedOffStaysDarkWhenItsLampIsShownAgain) {
    makeLamp();
    // Set before the lamp joins the scene, so the setting has to be kept and applied when the
    // engine light is made.
    light->setVisible(false);
    storey->insertProduct(lamp.get(), nullptr);
    ASSERT_NE(light->getOgreLight(), nullptr);
    EXPECT_FALSE(light->getOgreLight()->isVisible());
    // A light shines only when its own switch and its owner's visibility both allow it.
    lamp->updateLightsVisibility(true);
    EXPECT_FALSE(light->getOgreLight()->isVisible()) << "the owner's visibility never switches a light on";
    EXPECT_FALSE(light->isVisible());
}

TEST_F(LampScene, underShadowMapsAMovedLampDrawsItsShadowsAgainAndARemovedOneLeavesTheCache) {
    makeLamp();
    storey->insertProduct(lamp.get(), nullptr);
    ASSERT_NE(light->getOgreLight(), nullptr);
    CSceneManager* manager = project->getSceneManager();
    const uint32_t flags = manager->getStateFlags();
    manager->setStateFlags(flags | CSceneManager::kTextureShadows);
    // Empties the list of moved objects, so that a later entry can only come from the move below.
    manager->clearMovedObjects();
    // Looks up the engine light at each call, so it is of use only while that light exists.
    auto reported = [&] {
        const auto& moved = manager->getMovedObjects();
        return std::find(moved.begin(), moved.end(), light->getOgreLight()) != moved.end();
    };
    lamp->moveTo(Ogre::Vector3(22, 0, 0), false);
    lamp->updateSceneNodePlacement();
    EXPECT_TRUE(reported()) << "its shadow maps are out of date";
    // Kept as an address for the comparison below and never dereferenced, since the engine light
    // is gone after destroyEntities.
    Ogre::Light* engine = light->getOgreLight();
    lamp->destroyEntities();
    EXPECT_EQ(std::find(manager->getMovedObjects().begin(), manager->getMovedObjects().end(), engine),
              manager->getMovedObjects().end())
        << "the cache keeps no light that is gone";
    // The flags from before the test go back, so the scene is torn down in the state it was set up
    // in.
    manager->setStateFlags(flags);
}

TEST_F(LampScene, copiesOfLightsAreIndependentWithEverySettingAndAGlowWhenAsked) {
    makeLamp();
    // Changes the settings first, because copies that merely held defaults could otherwise look
    // equal.
    giveEverySetting(*light);
    std::vector<CObjPointer<CLight>> copies;
    lamp->copyLights(copies);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0].get(), light);
    // A copy gets its own identity along with its own object; two lights with one GUID could not
    // be told apart.
    EXPECT_NE(copies[0]->getGUIDstring(), light->getGUIDstring());
    expectSameSettings(*light, *copies[0]);

    // The second argument asks for the glow. Both lights have the same size, so only this flag can
    // explain the difference checked after insertion.
    CLight* glowing = lamp->createAddLight(CXSize(0.2f, 0.2f), true);
    CLight* plain = lamp->createAddLight(CXSize(0.2f, 0.2f), false);
    ASSERT_TRUE(glowing && plain);
    storey->insertProduct(lamp.get(), nullptr);
    EXPECT_NE(glowing->getBillboardSet(), nullptr) << "a light made with a glow draws one";
    EXPECT_EQ(plain->getBillboardSet(), nullptr);
}

} // namespace
} // namespace quillotest
