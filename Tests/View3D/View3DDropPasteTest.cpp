// Where the 3D view puts dropped and pasted products: in front of the camera when the pointer meets
// nothing, turned to the viewer on a level ray, and never moved by a number that is not one.
#include "Core/View3D/CView3DResourcer.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View3D/PickedElementInfo.h"
#include "Tests/Support/EngineSuite.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace quillotest {
namespace {

using namespace zelkcore;

// A product whose bounds reach infinity, as a damaged one's may.
class UnboundedProduct : public CProduct {
public:
    using CProduct::CProduct;
    Ogre::AxisAlignedBox getWorldAABB(unsigned) const override {
        Ogre::AxisAlignedBox box;
        box.setInfinite();
        return box;
    }
};

class View3DDropPlacing : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        if (HasFatalFailure())
            return;
        project = std::make_unique<CProject>(new UIController);
        storey = project->getCurrentBuildingStorey();
        ASSERT_NE(storey, nullptr);
        view = std::make_shared<CView3DResourcer>(nullptr);
        view->setupViewContextAndProject(project->getViewContext(MODEL_VIEW), project.get());
        ASSERT_NE(view->getViewCamera(), nullptr);
        Ogre::SceneNode* node = view->getViewCamera()->getParentSceneNode();
        ASSERT_NE(node, nullptr);
        node->setPosition(2.0f, -5.0f, 1.7f);
        node->lookAt(Ogre::Vector3(2.0f, 5.0f, 1.7f), Ogre::Node::TS_WORLD);
    }
    void TearDown() override {
        view.reset();
        project.reset();
    }
    CObjPointer<CProduct> add(CProduct* product) {
        CObjPointer<CProduct> held(product);
        storey->insertProduct(product, nullptr);
        return held;
    }

    std::unique_ptr<CProject> project;
    CBuildingStorey* storey = nullptr;
    std::shared_ptr<CView3DResourcer> view;
};

// Over nothing the products go to the first storey, max(1.65, r) / tan(fov / 2) in front of the
// camera on the floor; products without finite bounds go there by their origins.
TEST_F(View3DDropPlacing, overNothingProductsGoInFrontOfTheCamera) {
    const CObjPointer<CProduct> plain = add(new CFurniture(storey, true));
    const CObjPointer<CProduct> unbounded = add(new UnboundedProduct(storey, true));
    view->positionDraggedProducts({plain, unbounded}, PickedElementInfo());
    const float distance = 1.65f / std::tan(0.5f * view->getViewCamera()->getFOVy().valueRadians());
    for (const CObjPointer<CProduct>& product : {plain, unbounded}) {
        const Ogre::Vector3 at = product->getLocation();
        EXPECT_NEAR(at.x, 2.0f, 1e-3f);
        EXPECT_NEAR(at.y, -5.0f + distance, 1e-3f);
        EXPECT_NEAR(at.z, 0.0f, 1e-3f);
        EXPECT_EQ(product->getParent(), storey);
    }
}

// A level ray turns the product to face the viewer; one looking steeply down keeps its heading.
TEST_F(View3DDropPlacing, aLevelRayTurnsTheProductASteepOneKeepsItsHeading) {
    struct Case {
        const char* name;
        Ogre::Vector3 normal;
        float heading;
    } cases[] = {
        {"level", Ogre::Vector3(-1, 0, 0), -0.5f * float(M_PI)},
        {"steep", Ogre::Vector3(-0.3f, 0, 0.95f).normalisedCopy(), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CObjPointer<CProduct> product = add(new CFurniture(storey, true));
        PickedElementInfo place;
        place.m_point = Ogre::Vector3(1, 1, 0);
        place.m_normal = c.normal;
        place.m_spatialStructure = CObjPointer<CSpatialStructure>(storey);
        view->positionDraggedProducts({product}, place);
        EXPECT_NEAR(std::remainder(product->getPlacement().getPlanAngle().valueRadians() - c.heading, 2 * M_PI), 0.0,
                    1e-3);
        EXPECT_NEAR(product->getLocation().x, 1.0f, 1e-3f);
        EXPECT_NEAR(product->getLocation().y, 1.0f, 1e-3f);
    }
}

} // namespace
} // namespace quillotest
