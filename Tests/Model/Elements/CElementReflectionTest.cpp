#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Elements/FaceReflectiveMaterial.h"
#include "Core/View3D/CSceneManager.h"
#include "Tests/Model/Elements/ElementSceneFixture.h"

#include <Ogre.h>
#include <gtest/gtest.h>

namespace {

using namespace quillotest;
using namespace zelkcore;

TEST(CElementReflectionNames, thePlaneDigitBeforeTheSuffixGivesTheFace) {
    const struct {
        const char* name;
        int planeType;
    } cases[] = {
        {"Marble/abc_3/_reflection", 3}, {"Marble/0/_reflection", 0}, {"Marble/abc_9/_reflection", -1},
        {"M/6/_reflection", 6},          {"/_reflection", -1},        {"x/_reflection", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CElement::getReflectionPlaneTypeFromMaterialName(c.name), c.planeType) << c.name;
}

TEST(CElementReflectionPlanes, facesAreTheBoxSidesWithOutwardNormals) {
    const Ogre::AxisAlignedBox box(0, 0, 0, 1, 2, 3);
    EXPECT_EQ(CElement::getPlane(box, 1).normal, Ogre::Vector3::NEGATIVE_UNIT_Y);
    EXPECT_FLOAT_EQ(CElement::getPlane(box, 6).getDistance(Ogre::Vector3(0, 0, 4)), 1.0f);
    EXPECT_FLOAT_EQ(CElement::getPlane(box, 4).getDistance(Ogre::Vector3(0, 0, 0)), -1.0f);
    EXPECT_EQ(CElement::getPlane(Ogre::AxisAlignedBox(), 6).normal, Ogre::Vector3::ZERO);
    EXPECT_EQ(CElement::getPlane(box, 7).normal, Ogre::Vector3::ZERO);
}

class ReflectionScene : public ElementScene {
protected:
    void SetUp() override {
        ElementScene::SetUp();
        CSettings::getSingleton()->APSetReflectionTextureSize(128);
        CXOgreLock::lock();
        if (!Ogre::TextureManager::getSingleton().resourceExists("Reflection.png", "General")) {
            Ogre::Image white;
            white.create(Ogre::PF_BYTE_RGB, 1, 1);
            white.setColourAt(Ogre::ColourValue::White, 0, 0, 0);
            Ogre::TextureManager::getSingleton().loadImage("Reflection.png", "General", white);
        }
        CXOgreLock::unlock();
        makeColourMaterial("Chrome", Ogre::ColourValue(0.5f, 0.5f, 0.5f));
        makeColourMaterial("Red", Ogre::ColourValue::Red);
    }
};

// A mirror-like material put on an element becomes a copy of the element's own for the face of
// its bounds turned most towards the viewer at the hit: seen from above the top, from the left the
// left side. Other materials keep their names.
TEST_F(ReflectionScene, aMirrorPutOnAnElementMirrorsOnTheFaceTurnedToTheViewer) {
    CObjPointer<ElementAs> mirror(new ElementAs(storey.get(), ECI_Furniture));
    giveModelItems(*mirror, {mesh("floor.mesh", {""}, 10.0f)});
    storey->insertProduct(mirror.get(), nullptr);
    const std::string guid = mirror->getGUIDstring();
    EXPECT_EQ(faceReflectiveMaterialName(*mirror, "Chrome/0/_reflection", Ogre::Vector3(0.2f, 0, 5)),
              "Chrome/" + guid + "_6/_reflection");
    EXPECT_EQ(faceReflectiveMaterialName(*mirror, "Chrome/0/_reflection", Ogre::Vector3(-3, 0.5f, 0.1f)),
              "Chrome/" + guid + "_3/_reflection");
    EXPECT_EQ(faceReflectiveMaterialName(*mirror, "Red", Ogre::Vector3::UNIT_Z), "Red");
    EXPECT_EQ(faceReflectiveMaterialName(*mirror, "Chrome/0/_reflection", Ogre::Vector3::ZERO), "Chrome/0/_reflection");
    storey->removeProduct(mirror.get());
}

TEST_F(ReflectionScene, aReflectiveTopFaceRendersTheMirroredSceneIntoItsReflectionTexture) {
    CObjPointer<ElementAs> mirror(new ElementAs(storey.get(), ECI_Furniture));
    giveModelItems(*mirror, {mesh("floor.mesh", {""}, 10.0f)});
    mirror->addMaterialName("Chrome/6/_reflection");
    mirror->moveTo(Ogre::Vector3(-4, -4, 0), false);
    storey->insertProduct(mirror.get(), nullptr);
    ASSERT_EQ(mirror->getReflections().size(), 1u);
    const Ogre::MaterialPtr copy = mirror->getReflections()[0].m_material;
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getName(), "Chrome/" + mirror->getGUIDstring() + "_6/_reflection");
    EXPECT_EQ(mirror->getEntity(0)->getSubEntity(0)->getMaterialName(), copy->getName());

    CObjPointer<ElementAs> box(new ElementAs(storey.get(), ECI_Furniture));
    giveModelItems(*box, {mesh("red.mesh", {""}, 3.0f)});
    box->addMaterialName("Red");
    // Above and behind the viewer: only its mirror image can show it.
    box->moveTo(Ogre::Vector3(-1.5f, -1.5f, 8), false);
    storey->insertProduct(box.get(), nullptr);

    CXOgreLock::lock();
    Ogre::Camera* camera = sceneManager()->createCamera("Viewer");
    camera->setNearClipDistance(0.1f);
    camera->setFarClipDistance(100.0f);
    camera->setAspectRatio(1.0f);
    Ogre::SceneNode* eye = sceneManager()->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 0.01f, 6));
    eye->attachObject(camera);
    eye->lookAt(Ogre::Vector3(0, 0, 0), Ogre::Node::TS_WORLD);
    eye->_update(true, false);

    EXPECT_TRUE(mirror->hasVisibleReflectionsForCamera(camera));
    EXPECT_EQ(mirror->updateReflections(camera, nullptr, 0), 1u);
    EXPECT_TRUE(mirror->getEntity(0)->getVisible()) << "the mirror is shown again after its render";

    auto* manager = static_cast<CSceneManager*>(sceneManager());
    Ogre::TexturePtr texture = manager->getSharedReflectionTexture(0);
    ASSERT_TRUE(texture);
    Ogre::Image image;
    texture->convertToImage(image);
    unsigned red = 0, other = 0;
    for (uint32_t y = 0; y < image.getHeight(); ++y)
        for (uint32_t x = 0; x < image.getWidth(); ++x) {
            const Ogre::ColourValue c = image.getColourAt(x, y, 0);
            (c.r > 0.8f && c.g < 0.2f && c.b < 0.2f ? red : other)++;
        }
    EXPECT_GT(red, 0u) << "the red triangle above the mirror is seen in it; centre "
                       << image.getColourAt(image.getWidth() / 2, image.getHeight() / 2, 0);
    EXPECT_GT(other, 0u);
    const Ogre::TextureUnitState* unit = copy->getBestTechnique()->getPass(0)->getTextureUnitState("Reflection");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getTextureName(), texture->getName());

    // A camera under the mirror's plane renders nothing, and the texture goes back to the plain one.
    eye->setPosition(0, 0.01f, -6);
    eye->lookAt(Ogre::Vector3(0, 0, 0), Ogre::Node::TS_WORLD);
    eye->_update(true, false);
    EXPECT_EQ(mirror->updateReflections(camera, nullptr, 0), 0u);
    mirror->resetReflections();
    EXPECT_EQ(unit->getTextureName(), "Reflection.png");

    // The project renders each visible mirror into the next texture of the pool.
    eye->setPosition(0, 0.01f, 6);
    eye->lookAt(Ogre::Vector3(0, 0, 0), Ogre::Node::TS_WORLD);
    eye->_update(true, false);
    EXPECT_EQ(project->updateElementReflections(camera, nullptr), 1u);
    EXPECT_TRUE(manager->areReflectionsUpdated());
    // Not while reflections are off in the scene.
    manager->setReflectionsDisabled(true);
    EXPECT_EQ(project->updateElementReflections(camera, nullptr), 0u);
    manager->setReflectionsDisabled(false);
    // The project forgets every element's reflections at once.
    project->resetReflections();
    EXPECT_EQ(unit->getTextureName(), "Reflection.png");

    // Beyond the shared pool nothing renders.
    EXPECT_EQ(mirror->updateReflections(camera, nullptr, CSceneManager::getSharedReflectionTexturesCount()), 0u);
    sceneManager()->destroyCamera(camera);
    CXOgreLock::unlock();

    storey->removeProduct(mirror.get());
    EXPECT_TRUE(mirror->getReflections().empty());
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists("Chrome/" + mirror->getGUIDstring() +
                                                                      "_6/_reflection", "General"));
}

// An element whose body comes from elsewhere than a model representation, as generated meshes
// do: a tall thin post.
class Post : public ElementAs {
public:
    explicit Post(CSpatialStructure* parent) : ElementAs(parent, ECI_Furniture) {}
    Ogre::AxisAlignedBox getLocalAABB(unsigned) const override { return {{-0.1f, -0.1f, 0}, {0.1f, 0.1f, 10}}; }
};

TEST_F(ReflectionScene, withoutAModelRepresentationTheFaceTurnedMostTowardsTheViewerReflects) {
    CObjPointer<Post> post(new Post(storey.get()));
    storey->insertProduct(post.get(), nullptr);
    const Ogre::MaterialPtr copy = CElement::createUniqueMaterialWithReflection(
        Ogre::MaterialManager::getSingleton().getByName("Chrome", "General"), post->getGUIDstring(), 0);
    ASSERT_TRUE(copy);
    post->addReflection(copy, 0);

    CXOgreLock::lock();
    Ogre::Camera* camera = sceneManager()->createCamera("Looking down");
    camera->setNearClipDistance(0.1f);
    camera->setFarClipDistance(100.0f);
    camera->setAspectRatio(1.0f);
    Ogre::SceneNode* eye = sceneManager()->getRootSceneNode()->createChildSceneNode();
    eye->attachObject(camera);
    eye->setDirection(Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Node::TS_WORLD);
    // Looking down at the top face from above it: the top reflects.
    eye->setPosition(0.05f, 0, 12);
    eye->_update(true, false);
    EXPECT_EQ(post->updateReflections(camera, nullptr, 0), 1u);
    // Beside the post and below its top, still looking down: the top is the face turned towards
    // the viewer, whom it cannot show anything, though the side facing the eye could.
    eye->setPosition(5, 0, 5);
    eye->_update(true, false);
    EXPECT_EQ(post->updateReflections(camera, nullptr, 0), 0u);
    sceneManager()->destroyCamera(camera);
    sceneManager()->destroySceneNode(eye);
    CXOgreLock::unlock();
    storey->removeProduct(post.get());
}

} // namespace
