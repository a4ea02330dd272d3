// Renders under the lighting schemes on the real driver: the per-light passes light a sphere from
// the lamp's side, and alpha rejection survives the conversion into programs.
#include <OgreEntity.h>
#include <OgreImage.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgrePass.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Products/AdditionalCameraParameters.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CRenderingParameters.h"
#include "Core/View3D/CSceneManager.h"
#include "Core/View3D/CWalkman.h"
#include "Tests/Support/EngineSuite.h"

using namespace zelkcore;

namespace {

// Draws small scenes into raw pixels and judges them by brightness at chosen places. A test hangs
// its entities and lamps on the fixture's node under the engine lock, lets the lock go, and then
// calls render with a drawing state that selects the scheme. Techniques are inspected after the
// picture, since drawing is what adds them to the material. Sample positions are pixel coordinates
// in a square image of this side, so changing the side moves them all.
constexpr unsigned kSide = 128;
// A black background; the forced-lighting bit picks the per-light scheme, all effects off the
// single-pass one.
constexpr uint32_t kPerLight = CRenderingParameters::kForcedLighting | 6;
constexpr uint32_t kSinglePass = CRenderingParameters::kAllEffectsOff | 6;

// Gives each test a project of its own and one node below the scene's root. Everything a test adds
// hangs on that node, so TearDown can clear the scene without knowing what was built.
class SchemeRenders : public quillotest::EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        project = std::make_unique<CProject>(nullptr);
        ASSERT_TRUE(project->getSceneManager());
        CXOgreLockGuard lock;
        node = project->getSceneManager()->getRootSceneNode()->createChildSceneNode();
    }
    void TearDown() override {
        {
            CXOgreLockGuard lock;
            // The node is null when SetUp failed before creating it, and then there is nothing to
            // clear.
            if (node) {
                // Destroying child nodes detaches the lamps and entities on them but does not
                // delete these, so they are destroyed separately. The node itself goes last.
                node->removeAndDestroyAllChildren();
                project->getSceneManager()->destroyAllEntities();
                project->getSceneManager()->destroyAllLights();
                project->getSceneManager()->destroySceneNode(node);
            }
        }
        // The inner block has ended, so the lock is already released when the project is
        // destroyed.
        project.reset();
    }
    // BGRA pixels seen from (0, -4, 0) towards the origin.
    std::vector<unsigned char> render(uint32_t drawingState) {
        CWalkman walkman(project.get(), false);
        // A quarter turn about Z takes +X to +Y, which points the view from y = -4 at the origin.
        EXPECT_TRUE(walkman.setCamera(Ogre::Vector3(0, -4, 0), Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z),
                                      AdditionalCameraParameters(), false));
        std::vector<unsigned char> pixels;
        // A function that returns a value cannot use gtest's fatal assertions, so a failed picture
        // is reported but execution goes on. Callers therefore assert the size of the result
        // before they index into it.
        EXPECT_TRUE(walkman.createRawPixelsScreenshot(pixels, Ogre::PF_BYTE_BGRA, kSide, kSide, 0.7853982f,
                                                      drawingState, EWF_NoEyeLight, nullptr));
        return pixels;
    }
    // Mean of red, green and blue over a square of pixels around (x, y).
    static float brightness(const std::vector<unsigned char>& pixels, unsigned x, unsigned y) {
        // Averages 7 * 7 = 49 pixels, so one odd pixel cannot decide a check. The result lies
        // between 0 and 255, and alpha is left out. Both x and y must be from 3 to 124: below that
        // the unsigned subtraction wraps round, above it the square leaves its row or the image.
        float sum = 0;
        for (unsigned j = y - 3; j <= y + 3; ++j)
            for (unsigned i = x - 3; i <= x + 3; ++i) {
                const unsigned char* p = &pixels[(size_t(j) * kSide + i) * 4];
                sum += float(p[0] + p[1] + p[2]) / 3.0f;
            }
        return sum / 49.0f;
    }

    std::unique_ptr<CProject> project;
    Ogre::SceneNode* node = nullptr;
};

} // namespace

TEST_F(SchemeRenders, aPointLampLightsTheSphereOnItsSideOnly) {
    Ogre::MaterialPtr grey = Ogre::MaterialManager::getSingleton().create("SchemeRenders/grey", CGlobals::getContentGroupName());
    Ogre::Pass* pass = grey->getTechnique(0)->getPass(0);
    pass->setLightingEnabled(true);
    // The ambient part is small and the specular part black, so a difference between the two sides
    // has to come from the lamp's diffuse light.
    pass->setAmbient(0.05f, 0.05f, 0.05f);
    pass->setDiffuse(0.8f, 0.8f, 0.8f, 1.0f);
    pass->setSpecular(0.0f, 0.0f, 0.0f, 1.0f);
    {
        CXOgreLockGuard lock;
        Ogre::Entity* sphere = project->getSceneManager()->createEntity(
            Ogre::MeshManager::getSingleton().load("sphere.mesh", CGlobals::getContentGroupName()));
        sphere->setMaterial(grey);
        node->attachObject(sphere);
        Ogre::Light* lamp = project->getSceneManager()->createLight();
        lamp->setType(Ogre::Light::LT_POINT);
        lamp->setDiffuseColour(Ogre::ColourValue::White);
        // A range of 50 with constant factor 1 and no linear or quadratic part: the light does not
        // weaken with distance, only with the angle of the surface.
        lamp->setAttenuation(50.0f, 1.0f, 0.0f, 0.0f);
        // Besides standing to the right, the lamp is moved one unit towards the camera, so part of
        // the side it lights is in view.
        node->createChildSceneNode(Ogre::Vector3(3.0f, -1.0f, 0.0f))->attachObject(lamp);
    }
    const std::vector<unsigned char> lit = render(kPerLight);
    ASSERT_EQ(lit.size(), size_t(kSide) * kSide * 4);
    // The sphere spans about the middle half of the image; the lamp stands on the +X side, which
    // the camera looking along +Y sees on its right.
    const float right = brightness(lit, 88, 64), left = brightness(lit, 40, 64);
    // Both samples lie 24 pixels from the centre column 64, so apart from the lamp's position they
    // should be equally bright.
    EXPECT_GT(right, left + 40.0f) << "right " << right << ", left " << left;
    // Technique 0 is the one set up above. The count is asserted because the next lines index
    // technique 1.
    ASSERT_EQ(grey->getNumTechniques(), 2u) << "a technique of the per-light scheme was built";
    EXPECT_EQ(grey->getTechnique(1)->getSchemeName(), "pp_lighting");
    // The scene has just a point lamp, yet the passes for the other kinds of light are built as
    // well.
    EXPECT_EQ(grey->getTechnique(1)->getNumPasses(), 4u) << "ambient, point, directional, spot; no texture, no decal";
}

TEST_F(SchemeRenders, anAlphaRejectedQuadKeepsItsHolesUnderEveryScheme) {
    // Opaque white with a transparent left half.
    std::vector<unsigned char> texels(16 * 16 * 4, 255);
    // Only alpha differs between the halves; the colour is white everywhere, so a scheme that lost
    // the rejection would draw the left half white. The pixel at x = 2, y = 1 has its alpha at (16
    // + 2) * 4 + 3 = 75.
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 8; ++x)
            texels[(y * 16 + x) * 4 + 3] = 0;
    // The image uses the vector's memory without taking it over, so texels must live until the
    // texture is loaded.
    Ogre::Image image(Ogre::PF_BYTE_RGBA, 16, 16, 1, texels.data(), false);
    {
        // Textures are made in the engine's context, which the engine lock makes current.
        CXOgreLockGuard lock;
        Ogre::TextureManager::getSingleton().loadImage("SchemeRenders/holes", CGlobals::getContentGroupName(), image);
    }

    Ogre::MaterialPtr holed =
        Ogre::MaterialManager::getSingleton().create("SchemeRenders/holed", CGlobals::getContentGroupName());
    Ogre::Pass* pass = holed->getTechnique(0)->getPass(0);
    pass->setLightingEnabled(false);
    pass->setCullingMode(Ogre::CULL_NONE);
    // A pixel is kept when its alpha is greater than 128: 255 passes and 0 is dropped.
    pass->setAlphaRejectSettings(Ogre::CMPF_GREATER, 128);
    pass->createTextureUnitState("SchemeRenders/holes");
    {
        CXOgreLockGuard lock;
        // The plane faces -Y, towards the camera, with Z as its up direction, so the transparent
        // half of the texture appears on the left of the picture.
        const Ogre::MeshPtr quad = Ogre::MeshManager::getSingleton().createPlane(
            "SchemeRenders/quad", CGlobals::getContentGroupName(), Ogre::Plane(Ogre::Vector3::NEGATIVE_UNIT_Y, 0.0f), 2,
            2, 1, 1, true, 1, 1, 1, Ogre::Vector3::UNIT_Z);
        Ogre::Entity* entity = project->getSceneManager()->createEntity(quad);
        entity->setMaterial(holed);
        node->attachObject(entity);
    }
    // Both states draw the same material one after the other, so the technique built for the first
    // scheme must not be taken for the second.
    for (uint32_t state : {kPerLight, kSinglePass}) {
        const std::vector<unsigned char> pixels = render(state);
        ASSERT_EQ(pixels.size(), size_t(kSide) * kSide * 4);
        // The samples lie 20 pixels either side of the centre column, well inside each half. The
        // black background is near 0 and unlit white near 255, so 30 and 200 leave room on both
        // sides.
        EXPECT_LT(brightness(pixels, 44, 64), 30.0f) << "the hole shows the background, state " << state;
        EXPECT_GT(brightness(pixels, 84, 64), 200.0f) << "the opaque half draws, state " << state;
    }
    EXPECT_GE(holed->getNumTechniques(), 3u) << "both schemes built their technique";
    {
        CXOgreLockGuard lock;
        // This takes the mesh out of the manager; the entity still holds its own reference until
        // TearDown destroys it.
        Ogre::MeshManager::getSingleton().remove("SchemeRenders/quad", CGlobals::getContentGroupName());
    }
}

TEST_F(SchemeRenders, theFirstPictureOfATexturedMaterialShowsItsTexture) {
    // A red texture on a white lit material: a picture without the decal pass shows it grey.
    std::vector<unsigned char> texels(16 * 16 * 4, 0);
    // Every pixel becomes (220, 0, 0, 255): red without any green or blue, and opaque.
    for (size_t i = 0; i < texels.size(); i += 4)
        texels[i] = 220, texels[i + 3] = 255;
    Ogre::Image image(Ogre::PF_BYTE_RGBA, 16, 16, 1, texels.data(), false);
    {
        CXOgreLockGuard lock;
        Ogre::TextureManager::getSingleton().loadImage("SchemeRenders/red", CGlobals::getContentGroupName(), image);
    }
    Ogre::MaterialPtr red =
        Ogre::MaterialManager::getSingleton().create("SchemeRenders/textured", CGlobals::getContentGroupName());
    Ogre::Pass* pass = red->getTechnique(0)->getPass(0);
    pass->setLightingEnabled(true);
    pass->setAmbient(0.6f, 0.6f, 0.6f);
    pass->setDiffuse(0.8f, 0.8f, 0.8f, 1.0f);
    pass->setSpecular(0.0f, 0.0f, 0.0f, 1.0f);
    pass->setCullingMode(Ogre::CULL_NONE);
    pass->createTextureUnitState("SchemeRenders/red");
    {
        CXOgreLockGuard lock;
        const Ogre::MeshPtr quad = Ogre::MeshManager::getSingleton().createPlane(
            "SchemeRenders/texturedQuad", CGlobals::getContentGroupName(),
            Ogre::Plane(Ogre::Vector3::NEGATIVE_UNIT_Y, 0.0f), 2, 2, 1, 1, true, 1, 1, 1, Ogre::Vector3::UNIT_Z);
        Ogre::Entity* entity = project->getSceneManager()->createEntity(quad);
        entity->setMaterial(red);
        node->attachObject(entity);
        Ogre::Light* lamp = project->getSceneManager()->createLight();
        lamp->setType(Ogre::Light::LT_POINT);
        lamp->setDiffuseColour(Ogre::ColourValue::White);
        lamp->setAttenuation(50.0f, 1.0f, 0.0f, 0.0f);
        // The lamp stands between the camera at y = -4 and the quad at y = 0, so it lights the
        // side that is seen.
        node->createChildSceneNode(Ogre::Vector3(0.0f, -2.0f, 0.0f))->attachObject(lamp);
    }
    // The single render is essential. A second picture could already show a texture that was
    // missing from the first.
    const std::vector<unsigned char> pixels = render(kPerLight);
    ASSERT_EQ(pixels.size(), size_t(kSide) * kSide * 4);
    // The middle pixel is number 64 * 128 + 64 = 8256, which starts at byte 33024.
    const unsigned char* centre = &pixels[(size_t(64) * kSide + 64) * 4];
    // The bytes are in BGRA order, so blue comes first and red third.
    const int blue = centre[0], green = centre[1], reddish = centre[2];
    // Grey has three equal channels, so the required lead of 60 fails when the texture is absent,
    // however bright the quad is.
    EXPECT_GT(reddish, green + 60) << "the first picture is drawn with the texture: " << reddish << "," << green << ","
                                   << blue;
    EXPECT_GT(reddish, blue + 60);
    ASSERT_GE(red->getNumTechniques(), 2u);
    EXPECT_EQ(red->getTechnique(1)->getSchemeName(), "pp_lighting");
    // One pass more than the untextured sphere gets; the texture is what adds it.
    EXPECT_EQ(red->getTechnique(1)->getNumPasses(), 5u) << "ambient, three per-light passes and the decal";
    {
        CXOgreLockGuard lock;
        Ogre::MeshManager::getSingleton().remove("SchemeRenders/texturedQuad", CGlobals::getContentGroupName());
    }
}
