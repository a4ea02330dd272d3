// A mirrored piece of furniture is drawn with its faces outward: seen in the light of a lamp in
// front of it, it is as bright as the unmirrored piece, where inward faces would show the dark
// inside of its back.
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/AdditionalCameraParameters.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View3D/CRenderingParameters.h"
#include "Core/View3D/CSceneManager.h"
#include "Core/View3D/CWalkman.h"
#include "Tests/Library/LibraryMeshFiles.h"
#include "Tests/Library/MeshOutlineFixtures.h"
#include "Tests/Support/EngineSuite.h"

#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgrePass.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr unsigned kSide = 128;

class MirroredFurniture : public EngineSuite {
protected:
    void TearDown() override {
        CXOgreLockGuard lock;
        Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
        for (const char* name : {"mirroredBox.mesh", "mirroredBox.mesh.flipX", "mirroredBox.mesh.source"})
            if (Ogre::MeshPtr mesh = meshes.getByName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME))
                meshes.remove(mesh);
        Ogre::MaterialManager::getSingleton().remove("MirroredFurniture/grey", CGlobals::getContentGroupName());
    }

    // The mean brightness of the picture's middle with a box of 1 x 1 x 1 on the origin, turned
    // so that its faces differ, seen from 4 m in front with a lamp between camera and box.
    double brightnessOfTheBox(bool mirrored) {
        CProject project(nullptr);
        CObjPointer<CBuildingStorey> storey(new CBuildingStorey(project.getSite(), true, 0.0f));
        project.getSite()->insertProduct(storey.get(), nullptr);
        CObjPointer<CFurniture> box = CFurniture::create(storey.get(), "mirroredBox.mesh", "shared_square.svg", 1.0f, false);
        if (!box) {
            ADD_FAILURE() << "no furniture";
            return -1.0;
        }
        box->setPlacementData(CPlacement(Ogre::Vector3(0, 0, 0), Ogre::Quaternion(Ogre::Degree(30), Ogre::Vector3::UNIT_Z),
                                         Ogre::Vector3::UNIT_SCALE));
        box->setMaterialNameAt(0, "MirroredFurniture/grey");
        if (mirrored)
            box->flipX();
        storey->insertProduct(box.get(), nullptr);
        project.update(false, true, {});
        Ogre::SceneNode* lampNode = nullptr;
        {
            CXOgreLockGuard lock;
            Ogre::Light* lamp = project.getSceneManager()->createLight("MirroredFurniture/lamp");
            lamp->setType(Ogre::Light::LT_POINT);
            lamp->setDiffuseColour(Ogre::ColourValue::White);
            lamp->setAttenuation(50.0f, 1.0f, 0.0f, 0.0f);
            lamp->setCastShadows(false);
            lampNode = project.getSceneManager()->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, -3, 0.5f));
            lampNode->attachObject(lamp);
        }
        CWalkman walkman(&project, false);
        EXPECT_TRUE(walkman.setCamera(Ogre::Vector3(0, -4, 0.5f), Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z),
                                      AdditionalCameraParameters(), false));
        std::vector<unsigned char> pixels;
        const bool rendered = walkman.createRawPixelsScreenshot(pixels, Ogre::PF_BYTE_RGB, kSide, kSide, 0.7853982f,
                                                                CRenderingParameters::kForcedLighting | 6,
                                                                EWF_NoEyeLight, nullptr);
        {
            CXOgreLockGuard lock;
            lampNode->detachAllObjects();
            project.getSceneManager()->destroyLight("MirroredFurniture/lamp");
            project.getSceneManager()->destroySceneNode(lampNode);
        }
        storey->removeProduct(box.get());
        if (!rendered) {
            ADD_FAILURE() << "no render";
            return -1.0;
        }
        double sum = 0.0;
        unsigned count = 0;
        for (unsigned y = kSide * 7 / 16; y < kSide * 9 / 16; ++y)
            for (unsigned x = kSide * 7 / 16; x < kSide * 9 / 16; ++x, ++count)
                for (unsigned c = 0; c < 3; ++c)
                    sum += pixels[(size_t(y) * kSide + x) * 3 + c] / 3.0;
        return sum / count;
    }
};

TEST_F(MirroredFurniture, aMirroredBoxIsAsBrightAsTheUnmirroredOneInTheLightInFrontOfIt) {
    writeMeshFile("mirroredBox.mesh", boxData({-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 1.0f}), false);
    Ogre::MaterialPtr grey =
        Ogre::MaterialManager::getSingleton().create("MirroredFurniture/grey", CGlobals::getContentGroupName());
    Ogre::Pass* pass = grey->getTechnique(0)->getPass(0);
    pass->setLightingEnabled(true);
    pass->setAmbient(0.05f, 0.05f, 0.05f);
    pass->setDiffuse(0.8f, 0.8f, 0.8f, 1.0f);
    pass->setSpecular(0.0f, 0.0f, 0.0f, 1.0f);

    const double plain = brightnessOfTheBox(false);
    const double mirrored = brightnessOfTheBox(true);
    EXPECT_GT(plain, 60.0) << "the lit front of the box";
    EXPECT_NEAR(mirrored, plain, 10.0);
}

} // namespace
} // namespace quillotest
