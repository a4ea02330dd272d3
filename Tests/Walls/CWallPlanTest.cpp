#include "Core/Walls/CWall.h"

#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Tests/Walls/PlanBitmap.h"
#include "Tests/Walls/WallNetwork.h"

#include <gtest/gtest.h>

namespace {

using namespace zelkcore;
using namespace quillotest;

// An L and a T: the walls are filled inside and outlined along their plan points, with no line
// across a joint.
TEST(CWallPlan, aSmallNetworkIsFilledInsideAndOutlinedOnItsPlanPoints) {
    WallStorey fixture;
    fixture.add({0, 0}, {4, 0});
    fixture.add({4, 0}, {4, 3});
    fixture.add({2, 3}, {2, 0.1f});
    // The walls have their plan representations before the joints are made: the side outlines
    // follow the joints.
    for (const CObjPointer<CWall>& wall : fixture.walls())
        wall->createRepresentation(PLAN_VIEW, 0.01f);
    rebuild(fixture);
    PlanBitmap plan(fixture, 220, 180);
    plan.draw(fixture.walls());

    for (CXPoint inside : {CXPoint(1, 0), CXPoint(3, 0), CXPoint(4, 1.5f), CXPoint(2, 1.5f), CXPoint(2, 0)})
        EXPECT_TRUE(plan.isFill(inside.x, inside.y)) << inside.x << " " << inside.y;
    // Side lines, the outer corner of the L and the free ends' caps.
    for (CXPoint line : {CXPoint(1, 0.099f), CXPoint(1, -0.101f), CXPoint(4.099f, 1.5f), CXPoint(4.05f, -0.101f),
                         CXPoint(-0.001f, 0), CXPoint(2, 2.999f), CXPoint(1.899f, 1.5f)})
        EXPECT_TRUE(plan.isOutline(line.x, line.y)) << line.x << " " << line.y;
    // Where the stem meets the through wall's face and inside the L's corner there is no line.
    EXPECT_TRUE(plan.isFill(2.0f, 0.099f));
    EXPECT_TRUE(plan.isFill(3.95f, 0.05f));
    for (CXPoint outside : {CXPoint(1, 0.5f), CXPoint(3, 1.5f), CXPoint(4.5f, 1), CXPoint(-0.3f, 0)})
        EXPECT_TRUE(plan.isClear(outside.x, outside.y)) << outside.x << " " << outside.y;
}

TEST(CWallPlan, picksAtTheOutlineAndInsideButNotJustOutside) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    PlanBitmap plan(fixture, 8, 8);
    plan.draw({wall});
    struct Case {
        CXPoint point;
        bool picked;
    };
    // The outline is picked within the tolerance beyond half the view's line width (0.035 at 1:100).
    const Case cases[] = {{{1, 0.1f}, true},     {{1, 0.125f}, true},  {{1, 0}, true},
                          {{4.03f, 0}, true},    {{1, 0.145f}, false}, {{4.05f, 0}, false},
                          {{1, -0.145f}, false}, {{-0.2f, 0}, false}};
    for (const Case& c : cases) {
        CObjPointer<CProduct> picked;
        EXPECT_EQ(wall->pickXYProduct(c.point, 0.02f, picked, &plan.view, nullptr, false), c.picked)
            << c.point.x << " " << c.point.y;
        EXPECT_EQ(picked == wall, c.picked);
    }
    CObjPointer<CProduct> picked;
    wall->setLocked(true);
    EXPECT_FALSE(wall->pickXYProduct({1, 0}, 0.02f, picked, &plan.view, nullptr, false));
    EXPECT_TRUE(wall->pickXYProduct({1, 0}, 0.02f, picked, &plan.view, nullptr, true));
    wall->setLocked(false);

    struct HandleCase {
        CXPoint point;
        int handle;
    };
    const HandleCase handles[] = {{{0.01f, 0}, 0}, {{3.97f, 0.02f}, 2}, {{2, 0.05f}, 1}, {{2, 0.2f}, -1}};
    for (const HandleCase& c : handles) {
        CProduct::PickingParameterStruct params;
        params.point = c.point;
        params.radius = 0.05f;
        wall->pickXYHandle(params);
        EXPECT_EQ(params.handle, c.handle) << c.point.x;
    }
}

// A hatched wall is hatched inside its fill shape only, in the hatch colour.
TEST(CWallPlan, aHatchedWallIsHatchedWithinItsOutline) {
    ScopedHatchPatterns patterns({horizontalLines("LINES", 0.1f, 0.05f)});
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0}, 1.0f);
    PlanBitmap plan(fixture, 220, 80);
    CRepresentation* representation = wall->createRepresentation(PLAN_VIEW, 0.01f);
    CDrawingInfo* info = representation->getDrawingInfo(0);
    info->m_flags = CDrawingInfo::kHatch;
    info->m_hatchPattern = "LINES";
    info->m_hatchColor = CXColor(0, 1, 0, 1);
    plan.view.setUpdateRect(CXRect(-1, -1, 6, 3));
    plan.draw({wall});
    int inside = 0, outside = 0;
    for (float x = -0.4f; x < 4.4f; x += 0.025f) {
        for (float y = -0.45f; y < 0.95f; y += 0.025f) {
            const uint32_t p = plan.at(x, y);
            const bool green = (p >> 24) > 0 && ((p >> 8) & 0xFF) > ((p >> 16) & 0xFF);
            // One pixel around the body counts as its edge.
            const bool beyond = x < -0.03f || x > 4.03f || y < -0.53f || y > 0.53f;
            if (green)
                ++(beyond ? outside : inside);
            if (beyond) {
                EXPECT_EQ(p, 0u) << x << " " << y;
            }
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

// A joint that names the wall on one side only is marked with a red spot near that end.
TEST(CWallPlan, aOneSidedJointDrawsAWarningSpotNearItsEnd) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    CObjPointer<CWall> other = fixture.add({0, 0}, {0, 3});
    PlanBitmap plan(fixture, 220, 60);
    plan.draw({wall});
    EXPECT_TRUE(wall->isConnectionValid(false));
    plan.viewContext->setZoom(1.0f);
    wall->drawWarningSpots(&plan.context, &plan.view);
    EXPECT_TRUE(plan.isFill(1, 0)) << "no spot while both ends are valid";

    CWallConnection oneSided;
    oneSided.leftWall = oneSided.rightWall = other;
    wall->changeConnection(false, oneSided, false);
    EXPECT_FALSE(wall->isConnectionValid(false));
    EXPECT_TRUE(wall->isConnectionValid(true));
    cacheViewBounds(*wall, plan.view);
    const uint32_t before = plan.at(0.3f, 0);
    wall->drawWarningSpots(&plan.context, &plan.view);
    const uint32_t spot = plan.at(0.33f, 0);
    EXPECT_NE(spot, before);
    EXPECT_GT((spot >> 16) & 0xFF, (spot >> 8) & 0xFF) << "reddish";
    EXPECT_EQ(plan.at(3.67f, 0), plan.at(2, 0)) << "the valid end has none";
}

// A length edit's arrow stands at the end the edit moves; a selected or operated wall's view bound
// holds the arrow even where it reaches beyond a short wall.
TEST(CWallPlan, theResizeArrowStandsAtTheMovedEndAndTheViewBoundOfASelectedWallHoldsIt) {
    const struct {
        int type;
        bool atStart, atEnd;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        WallStorey fixture;
        CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
        wall->setLengthResizeType(EResizeType(c.type));
        PlanBitmap plan(fixture, 220, 60);
        wall->drawResizeOperationElement(&plan.context, &plan.view);
        const CXSize arrow = plan.view.getOperationArrowSize();
        ASSERT_GT(arrow.width, 0.2f);
        EXPECT_EQ(plan.alpha(plan.at(0.6f * arrow.width, 0.0f)) > 0, c.atStart);
        EXPECT_EQ(plan.alpha(plan.at(4.0f - 0.6f * arrow.width, 0.0f)) > 0, c.atEnd);
        EXPECT_EQ(plan.alpha(plan.at(2.0f, 0.0f)), 0u);

        // A wall shorter than the arrow is long.
        CObjPointer<CWall> stub = fixture.add({10, 0}, {10.1f, 0});
        stub->setLengthResizeType(EResizeType(c.type));
        // A new product counts as changed until its first update pass.
        stub->clearStateFlags(CProduct::SF_Selected | CProduct::SF_ChangedForUpdate);
        const CXRect resting = stub->get2DViewBoundImpl(&plan.view);
        for (const uint32_t mark : {uint32_t(CProduct::SF_Selected), uint32_t(CProduct::SF_ChangedForUpdate)}) {
            stub->setStateFlags(mark);
            const CXRect marked = stub->get2DViewBoundImpl(&plan.view);
            stub->clearStateFlags(mark);
            if (!c.atStart && !c.atEnd) {
                EXPECT_EQ(marked, resting);
                continue;
            }
            EXPECT_GT(marked.size.width, resting.size.width);
            if (c.atStart) {
                EXPECT_GE(marked.getMaxX(), 10.0f + arrow.width);
            } else {
                EXPECT_LE(marked.origin.x, 10.1f - arrow.width);
            }
        }
    }
}

TEST(CWallPlan, aToolsNewWallTakesTheProjectsDefaults) {
    WallStorey fixture;
    PlanBitmap plan(fixture, 8, 8);
    CObjPointer<CWall> wall = CWall::createWallForResourcer(fixture.storey, Ogre::Vector3(1, 1, 0), 2.5f, &plan.view);
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->getThickness(), fixture.project.getDefaultWallThickness());
    EXPECT_EQ(wall->getLength(), 0.0f);
    EXPECT_NE(wall->getRepresentations().getFirstRepresentation(PLAN_VIEW), nullptr);
    EXPECT_FALSE(CWall::createWallForResourcer(fixture.storey, Ogre::Vector3::ZERO, 2.5f, nullptr));
    EXPECT_FALSE(CWall::createWallForResourcer(nullptr, Ogre::Vector3::ZERO, 2.5f, &plan.view));
}

} // namespace
