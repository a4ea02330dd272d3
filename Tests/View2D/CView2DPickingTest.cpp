#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Tests/View2D/PlanViewFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace zelkcore;
using namespace quillotest;

// Two walls apart and a text, drawn once so that their bounds are known.
struct PickingPlan : PlanView {
    PickingPlan() {
        first = add(CXPoint(0, 0), CXPoint(4, 0));
        second = add(CXPoint(0, 2), CXPoint(4, 2));
        text = CText::createEmptyText(storey, CXPoint(2, 4), 0.01f);
        text->getText()->setTextContainerSize(CXSize(28.3464567f, 14.1732284f));
        storey->addProduct(text.get());
        for (const CObjPointer<CWall>& wall : walls()) {
            wall->createRepresentation(PLAN_VIEW, 0.01f);
            wall->updatePlanViewRepresentation();
        }
        open();
        update();
    }
    float tolerance() const { return CInputHandlerView2DBase::getPickPrecision(view.get(), EPD_Mouse); }
    CObjPointer<CWall> first, second;
    CObjPointer<CText> text;
};

TEST(CView2DPicking, aSelectedProductsHandleComesBeforeTheProductsUnderIt) {
    PickingPlan plan;
    plan.project.getSelection()->selectProduct(plan.first);
    CObjPointer<CProduct> product;
    int handle = -1;
    // The wall's end dot.
    plan.view->pickXYProductAndHandleInCurrentSpatialStructure(CXPoint(4, 0), plan.tolerance(), product, handle);
    EXPECT_EQ(product.get(), plan.first.get());
    EXPECT_GE(handle, 0);

    // Away from the selected wall's dots: the other wall, without a handle.
    product = nullptr;
    plan.view->pickXYProductAndHandleInCurrentSpatialStructure(CXPoint(2, 2), plan.tolerance(), product, handle);
    EXPECT_EQ(product.get(), plan.second.get());
    EXPECT_LT(handle, 0);

    // Nothing there.
    product = nullptr;
    plan.view->pickXYProductAndHandleInCurrentSpatialStructure(CXPoint(2, 1), plan.tolerance(), product, handle);
    EXPECT_FALSE(product);
}

TEST(CView2DPicking, twoSelectedProductsThatAreNotAllWallsOfferNoHandle) {
    PickingPlan plan;
    plan.project.getSelection()->selectProduct(plan.first);
    plan.project.getSelection()->selectProduct(plan.text);
    CObjPointer<CProduct> product;
    EXPECT_LT(plan.view->pickXYSelectedProductHandle(CXPoint(4, 0), plan.tolerance(), product, false, false), 0);
    EXPECT_FALSE(product);

    // Two walls do; a hit on one of several walls is its middle handle.
    plan.project.getSelection()->deselectProduct(plan.text);
    plan.project.getSelection()->selectProduct(plan.second);
    EXPECT_EQ(plan.view->pickXYSelectedProductHandle(CXPoint(4, 2), plan.tolerance(), product, false, false), 1);
    EXPECT_EQ(product.get(), plan.second.get());
}

TEST(CView2DPicking, theMiddleDotOfAWallWhoseJoinedWallsAreAllSelectedIsTakenOnlyWhenForced) {
    PickingPlan plan;
    plan.project.getSelection()->selectProduct(plan.first);
    ASSERT_TRUE(plan.project.getSelection()->areSelectedAllReachableWalls());
    // Look for the middle dot along the wall.
    CXPoint middle;
    bool found = false;
    for (float x = 0.5f; x < 3.6f && !found; x += 0.05f) {
        CObjPointer<CProduct> product;
        if (plan.view->pickXYSelectedProductHandle(CXPoint(x, 0), plan.tolerance(), product, true, false) == 1) {
            middle = CXPoint(x, 0);
            found = true;
        }
    }
    ASSERT_TRUE(found);
    CObjPointer<CProduct> product;
    EXPECT_NE(plan.view->pickXYSelectedProductHandle(middle, plan.tolerance(), product, false, false), 1);
    EXPECT_FALSE(product);
}

} // namespace

namespace {

// Over a selected outline the pointer takes the point under it before the dot in the middle of a
// side next to it, which would insert a new point instead.
TEST(CView2DPicking, anOutlinesPointComesBeforeTheMiddleDotOfASide) {
    PlanView plan;
    CObjPointer<CPathBasedBlock> block =
        CPathBasedBlock::createEmptyBlock(plan.storey, 1.0f, Ogre::Vector3(2.0f, 1.0f, 0.0f), false);
    ASSERT_TRUE(block);
    plan.storey->insertProduct(block.get(), nullptr);
    auto path = std::make_shared<CXBezierPath>();
    path->moveToPoint(CXPoint(2, 1));
    for (const CXPoint& point : {CXPoint(6, 1), CXPoint(6, 4), CXPoint(2, 4)})
        path->lineToPoint(point);
    path->closePath();
    block->rebuildShapeFromGShape(path);
    block->updateBoundBoxIfInvalid();
    plan.open();
    plan.project.getSelection()->setSelectedProductAsContourProductSelection(block);

    struct Case {
        CXPoint point;
        int handle;
    } cases[] = {
        {{6, 1.6f}, CProduct::H_FirstContourVertex + 1}, // nearer the corner than the middle of the side
        {{6, 2.3f}, CProduct::H_FirstContourVertex + 2}, // only the middle of the right side is near
        {{4, 2.5f}, -1},
    };
    for (const Case& c : cases) {
        CObjPointer<CProduct> product;
        EXPECT_EQ(plan.view->pickXYSelectedProductHandle(c.point, 1.0f, product, false, false), c.handle)
            << c.point.x << ", " << c.point.y;
    }
}

} // namespace
