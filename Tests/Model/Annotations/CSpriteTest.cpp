#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Products/EAABBFlags.h"
#include "Tests/Model/Annotations/RecordingContext.h"
#include "Tests/Model/Elements/ElementSceneFixture.h"
#include "Tests/Support/LightSettings.h"
#include "Tests/Support/View2DDoubles.h"

#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreLight.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace quillotest;

class CSpriteTest : public ElementScene {
protected:
    // A sprite in the storey whose material says the picture is `width` x `height` (in the
    // material's displayed units, a hundredth of a metre).
    CObjPointer<CSprite> makeSprite(float width, float height) {
        makeColourMaterial("SpriteTest/Picture", Ogre::ColourValue::White);
        CObjPointer<CSprite> sprite(new CSprite(storey.get(), true));
        storey->insertProduct(sprite.get(), nullptr);
        sprite->setMaterial("SpriteTest/Picture");
        sprite->setMaterialSize(0, Ogre::Vector2(width, height));
        return sprite;
    }

    // A camera ten metres in front of the sprite's origin, at eye level, looking along +y.
    Ogre::Camera* frontCamera() {
        Ogre::Camera* camera = sceneManager()->createCamera("SpriteTest/Camera");
        Ogre::SceneNode* node = sceneManager()->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, -10, 1));
        node->attachObject(camera);
        node->lookAt(Ogre::Vector3(0, 0, 1), Ogre::Node::TS_WORLD);
        return camera;
    }
};

TEST_F(CSpriteTest, sizesAndBoundsComeFromTheMaterialSize) {
    CObjPointer<CSprite> sprite = makeSprite(120.0f, 180.0f);
    EXPECT_TRUE(sprite->checkHasValidMaterial());
    EXPECT_NEAR(sprite->getWidth(), 1.2f, 1e-5f);
    EXPECT_NEAR(sprite->getDepth(), 1.2f, 1e-5f);
    EXPECT_NEAR(sprite->getHeight(), 1.8f, 1e-5f);
    const CXRect bound = sprite->getLocal2DBound(PLAN_VIEW);
    EXPECT_NEAR(bound.origin.x, -0.6f, 1e-5f);
    EXPECT_NEAR(bound.origin.y, -0.6f, 1e-5f);
    EXPECT_NEAR(bound.size.width, 1.2f, 1e-5f);
    EXPECT_NEAR(bound.size.height, 1.2f, 1e-5f);
    const Ogre::AxisAlignedBox box = sprite->getLocalAABB(EAABB_None);
    EXPECT_TRUE(box.getMinimum().positionEquals(Ogre::Vector3(-0.6f, -0.6f, 0.0f), 1e-5f));
    EXPECT_TRUE(box.getMaximum().positionEquals(Ogre::Vector3(0.6f, 0.6f, 1.8f), 1e-5f));
    EXPECT_TRUE(sprite->getMeasurementPointAt(2).positionEquals(Ogre::Vector3(0.6f, 0.6f, 0.0f), 1e-5f));
    EXPECT_TRUE(sprite->getMeasurementPointAt(4 + Ogre::AxisAlignedBox::NEAR_RIGHT_TOP)
                    .positionEquals(box.getCorner(Ogre::AxisAlignedBox::NEAR_RIGHT_TOP), 1e-5f));

    // The footprint stays square.
    EXPECT_TRUE(sprite->_setWidth(2.4f));
    EXPECT_NEAR(sprite->getScale().x, 2.0f, 1e-5f);
    EXPECT_NEAR(sprite->getScale().y, 2.0f, 1e-5f);
    EXPECT_NEAR(sprite->getScale().z, 1.0f, 1e-5f);
    EXPECT_TRUE(sprite->_setHeight(0.9f));
    EXPECT_NEAR(sprite->getScale().z, 0.5f, 1e-5f);
    sprite->setRealSize(CXSize(0.6f, 3.6f));
    EXPECT_NEAR(sprite->getWidth(), 0.6f, 1e-5f);
    EXPECT_NEAR(sprite->getHeight(), 3.6f, 1e-5f);

    sprite->setElevation(0.5f);
    EXPECT_NEAR(sprite->getLocation().z, 0.5f, 1e-5f);
}

TEST_F(CSpriteTest, aSpriteThatCastsNoShadowHasNoBoxForCallersSkippingExcludedProducts) {
    CObjPointer<CSprite> sprite = makeSprite(120.0f, 180.0f);
    sprite->setOptionFlags(sprite->getOptionFlags() | CProduct::OF_ExcludedFromWorldBoxes);
    EXPECT_TRUE(sprite->getLocalAABB(EAABB_SkipExcludedProducts).isNull());
    EXPECT_FALSE(sprite->getLocalAABB(EAABB_None).isNull());
}

TEST_F(CSpriteTest, aMaterialWithoutWidthGivesAUnitBillboardAndAUnitScale) {
    CObjPointer<CSprite> sprite = makeSprite(0.0f, 180.0f);
    sprite->updateRepresentation(MODEL_VIEW);
    Ogre::BillboardSet* set = sprite->getBillboardSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->getDefaultWidth(), 1.0f);
    EXPECT_EQ(set->getDefaultHeight(), 1.0f);
    EXPECT_TRUE(sprite->_setWidth(3.0f));
    EXPECT_EQ(sprite->getScale().x, 1.0f);
}

TEST_F(CSpriteTest, theBillboardStandsOnTheFloorFacingTheCameraAndLeadsBackToTheSprite) {
    CObjPointer<CSprite> sprite = makeSprite(120.0f, 180.0f);
    sprite->updateRepresentation(MODEL_VIEW);
    Ogre::BillboardSet* set = sprite->getBillboardSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->getName(), "B:" + sprite->getGUIDstring());
    EXPECT_TRUE(set->isAttached());
    EXPECT_TRUE(set->isVisible());
    EXPECT_EQ(set->getBillboardOrigin(), Ogre::BBO_BOTTOM_CENTER);
    EXPECT_EQ(set->getBillboardType(), Ogre::BBT_ORIENTED_COMMON);
    EXPECT_NEAR(set->getDefaultWidth(), 1.2f, 1e-5f);
    EXPECT_NEAR(set->getDefaultHeight(), 1.8f, 1e-5f);
    EXPECT_EQ(CSceneNodeOwner::getOwnerOfMovableObject(set), static_cast<CSceneNodeOwner*>(sprite.get()));

    sprite->destroyEntities();
    EXPECT_EQ(sprite->getBillboardSet(), nullptr);
}

TEST_F(CSpriteTest, aRayHitsTheBillboardWithinItsWidthAndHeight) {
    CObjPointer<CSprite> sprite = makeSprite(120.0f, 180.0f);
    sprite->updateRepresentation(MODEL_VIEW);
    ASSERT_NE(sprite->getBillboardSet(), nullptr);
    Ogre::Camera* camera = frontCamera();
    const Ogre::Vector3 eye(0, -10, 1);
    struct Case {
        Ogre::Vector3 target;
        bool hit;
    } cases[] = {
        {{0.0f, 0.0f, 1.0f}, true},  {{0.5f, 0.0f, 0.1f}, true},  {{-0.55f, 0.0f, 1.7f}, true},
        {{0.0f, 0.0f, 1.9f}, false}, {{0.7f, 0.0f, 1.0f}, false}, {{-0.7f, 0.0f, 1.0f}, false},
        {{0.0f, 0.0f, -0.1f}, false},
    };
    for (const Case& c : cases) {
        const Ogre::Ray ray(eye, (c.target - eye).normalisedCopy());
        float distance = -1.0f;
        Ogre::Vector3 point;
        EXPECT_EQ(sprite->intersectWithRay(ray, camera, distance, &point), c.hit) << c.target;
        if (c.hit) {
            EXPECT_NEAR(distance, c.target.distance(eye), 1e-3f) << c.target;
            EXPECT_TRUE(point.positionEquals(c.target, 1e-3f)) << c.target;
        }
    }
    float distance = 0.0f;
    EXPECT_FALSE(sprite->intersectWithRay(Ogre::Ray(eye, Ogre::Vector3::UNIT_Y), nullptr, distance, nullptr));
    sceneManager()->destroyCamera(camera);
}

TEST_F(CSpriteTest, withoutAMaterialThereIsNoBillboard) {
    CObjPointer<CSprite> sprite(new CSprite(storey.get(), true));
    storey->insertProduct(sprite.get(), nullptr);
    EXPECT_FALSE(sprite->checkHasValidMaterial());
    EXPECT_FALSE(sprite->createBillboardSet(sceneManager()));
    EXPECT_EQ(sprite->getBillboardSet(), nullptr);
    EXPECT_EQ(sprite->getLocal2DBound(PLAN_VIEW), CXRect(0.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(CSpriteTest, aCopyTakesTheMaterialAndTheLights) {
    CObjPointer<CSprite> sprite = makeSprite(120.0f, 180.0f);
    CObjPointer<CProduct> copy = sprite->clone();
    ASSERT_TRUE(copy->isKindOf(ECI_Sprite));
    EXPECT_NEAR(copy->getHeight(), 1.8f, 1e-5f);
    EXPECT_EQ(copy->asLightOwner(), static_cast<CLightOwner*>(static_cast<CSprite*>(copy.get())));
}

TEST_F(CSpriteTest, aCopysLightsAreItsOwnWithEverySettingAndShineFromItsPlace) {
    CObjPointer<CSprite> sprite = makeSprite(120.0f, 180.0f);
    CLight* light = sprite->createAddLight(CXSize(0.2f, 0.3f), true);
    ASSERT_NE(light, nullptr);
    giveEverySetting(*light);
    light->setPosition(Ogre::Vector3(0, 0, 1.5f));
    CObjPointer<CProduct> copy = sprite->clone();
    CLightOwner* copied = copy->asLightOwner();
    ASSERT_EQ(copied->getLightsCount(), 1u);
    CLight* own = copied->getLightAt(0);
    ASSERT_NE(own, light) << "editing the copy's light must leave the original's alone";
    EXPECT_NE(own->getGUIDstring(), light->getGUIDstring());
    expectSameSettings(*light, *own);
    own->setLuminosity(7.0f);
    EXPECT_FLOAT_EQ(light->getLuminosity(), 3.0f);

    // In the scene the light hangs under the sprite, off while it is switched off or hidden.
    light->setVisible(true);
    sprite->updateRepresentation(MODEL_VIEW);
    ASSERT_NE(light->getOgreLight(), nullptr);
    EXPECT_TRUE(light->getOgreLight()->isVisible());
    sprite->moveTo(Ogre::Vector3(4, 0, 0), false);
    sprite->updateSceneNodePlacement();
    EXPECT_NEAR(light->getOgreLight()->getDerivedPosition().x, 4.0f, 1e-4f);
    sprite->setVisible(false);
    EXPECT_FALSE(light->getOgreLight() && light->getOgreLight()->isVisible());
    sprite->destroyScene();
    EXPECT_EQ(light->getOgreLight(), nullptr);
}

TEST(CSpriteResize, everyHandleKeepsTheAspectRatio) {
    const CXRect rect(0.0f, 0.0f, 2.0f, 1.0f);
    const CProduct::ResizeLimits limits{0.5f, 4.0f, 0.5f, 4.0f};
    struct Case {
        int handle;
        CXPoint to;
        bool limited;
        CXRect result;
        int answer;
    } cases[] = {
        {1, {3.0f, 1.5f}, false, {0.0f, 0.0f, 3.0f, 1.5f}, 1},     // along the diagonal
        {1, {1.5f, 2.0f}, false, {0.0f, 0.0f, 2.0f, 1.0f}, 1},     // across it: no change
        {5, {3.0f, 0.5f}, false, {0.0f, -0.25f, 3.0f, 1.5f}, 5},   // the height grows about its middle
        {4, {1.0f, 2.0f}, false, {-1.0f, 0.0f, 4.0f, 2.0f}, 4},
        {1, {-2.0f, -1.0f}, false, {-2.0f, -1.0f, 2.0f, 1.0f}, 3}, // over the opposite corner
        {5, {-1.0f, 0.5f}, false, {-1.0f, 0.25f, 1.0f, 0.5f}, 7},  // over the opposite side
        {1, {100.0f, 100.0f}, true, {0.0f, 0.0f, 4.0f, 2.0f}, 1},
        {1, {-2.0f, -1.0f}, true, {0.0f, 0.0f, 1.0f, 0.5f}, 1},    // the height stops at its minimum
    };
    for (const Case& c : cases) {
        CXRect out;
        EXPECT_EQ(CSprite::resizeKeepingAspect(c.handle, rect, c.to, out, c.limited ? &limits : nullptr), c.answer)
            << c.handle << " to " << c.to.x << ", " << c.to.y;
        EXPECT_NEAR(out.origin.x, c.result.origin.x, 1e-5f) << c.handle;
        EXPECT_NEAR(out.origin.y, c.result.origin.y, 1e-5f) << c.handle;
        EXPECT_NEAR(out.size.width, c.result.size.width, 1e-5f) << c.handle;
        EXPECT_NEAR(out.size.height, c.result.size.height, 1e-5f) << c.handle;
    }
    CXRect out;
    EXPECT_EQ(CSprite::resizeKeepingAspect(8, rect, CXPoint(), out, nullptr), -1);
    EXPECT_EQ(CSprite::resizeKeepingAspect(1, CXRect(0, 0, 0, 1), CXPoint(), out, nullptr), -1);
}

TEST_F(CSpriteTest, aHandleDragScalesTheSpriteAndItsHeightWithIt) {
    CObjPointer<CSprite> sprite = makeSprite(120.0f, 180.0f);
    sprite->updateBoundBoxIfInvalid();
    CObjPointer<CViewContext> context = planContext();
    TestViewResourcer plan(project.get(), context.get());

    CProduct::PickingParameterStruct params;
    params.point = CXPoint(0.6f, 0.6f);
    params.radius = 0.05f;
    sprite->pickXYHandle(params);
    EXPECT_EQ(params.handle, 1);

    // The top right corner out along the diagonal by half the size.
    EXPECT_EQ(sprite->moveXYControlTo(1, CXPoint(1.2f, 1.2f), &plan), 1);
    EXPECT_NEAR(sprite->getWidth(), 1.8f, 1e-5f);
    EXPECT_NEAR(sprite->getDepth(), 1.8f, 1e-5f);
    EXPECT_NEAR(sprite->getHeight(), 2.7f, 1e-5f);
    EXPECT_TRUE(sprite->getLocation().positionEquals(Ogre::Vector3(0.3f, 0.3f, 0.0f), 1e-5f));
    // The opposite corner stayed.
    EXPECT_NEAR(sprite->getXYHandleLocation(3).x, -0.6f, 1e-5f);
    EXPECT_NEAR(sprite->getXYHandleLocation(3).y, -0.6f, 1e-5f);

    // Without keeping proportions the height stays.
    sprite->setOptionFlags(sprite->getOptionFlags() & ~uint64_t(CProduct::OF_KeepProportions));
    EXPECT_EQ(sprite->moveXYControlTo(5, CXPoint(2.1f, 0.3f), &plan), 5);
    EXPECT_NEAR(sprite->getWidth(), 2.7f, 1e-4f);
    EXPECT_NEAR(sprite->getHeight(), 2.7f, 1e-4f);
    EXPECT_NEAR(sprite->getLocation().x, 0.75f, 1e-4f);

    // A locked height locks every handle.
    sprite->setSizeLock(EAC_Height);
    EXPECT_EQ(sprite->moveXYControlTo(1, CXPoint(5.0f, 5.0f), &plan), -1);
    EXPECT_NEAR(sprite->getWidth(), 2.7f, 1e-4f);
    sprite->updateBoundBoxIfInvalid();
    params.point = sprite->getXYHandleLocation(1);
    sprite->pickXYHandle(params);
    EXPECT_EQ(params.handle, -1);
}

TEST_F(CSpriteTest, theSelectionIsTheSquareWithDotsShowingLocks) {
    CObjPointer<CSprite> sprite = makeSprite(120.0f, 180.0f);
    CObjPointer<CViewContext> context = planContext();
    TestViewResourcer plan(project.get(), context.get());
    struct Case {
        unsigned sizeLock;
        bool handles;
        long filled, hollow;
    } cases[] = {{EAC_None, true, 8, 0}, {EAC_Depth, true, 0, 8}, {EAC_None, false, 0, 0}};
    for (const Case& c : cases) {
        sprite->setSizeLock(c.sizeLock);
        RecordingContext recording;
        sprite->drawSelection(&recording, &plan, c.handles);
        const std::vector<std::string> kinds = recording.kinds();
        ASSERT_FALSE(kinds.empty());
        EXPECT_EQ(recording.m_calls[0].rect, sprite->getLocal2DBound(PLAN_VIEW));
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "strokeFillRect"), c.filled);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "strokeRect"), 1 + c.hollow);
    }
}

} // namespace
