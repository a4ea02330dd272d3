#include "Core/Walls/CWallMoveController.h"

#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallShorterSideVisitor.h"
#include "Tests/Support/View2DDoubles.h"
#include "Tests/Walls/WallNetwork.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zelkcore;
using namespace quillotest;

void expectPoint(const CXPoint& actual, float x, float y) {
    EXPECT_NEAR(actual.x, x, 1e-4f);
    EXPECT_NEAR(actual.y, y, 1e-4f);
}

struct DrawingStorey : WallStorey {
    TestViewResourcer view{&project, project.getViewContext(PLAN_VIEW)};
};

TEST(CWallMoveController, aWallDrawnInFrontOfAFreeEndContinuesItInLine) {
    struct Case {
        const char* name;
        float thickness;
        float pointerY;
        bool snap;
        float startY;
    };
    // The previous wall is 0.2 thick; a thinner wall lies flush with the face's first edge, on its
    // middle or flush with its second edge when snapped.
    const Case cases[] = {
        {"as thick", 0.2f, 0.05f, false, 0.0f},
        {"thinner, snapped to the first edge", 0.1f, 0.08f, true, 0.05f},
        {"thinner, snapped to the middle", 0.1f, 0.0f, true, 0.0f},
        {"thinner, snapped to the second edge", 0.1f, -0.09f, true, -0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingStorey f;
        auto previous = f.add({0, 0}, {4, 0});
        auto wall = f.add({9, 9}, {9, 9}, c.thickness);
        CWallMoveController controller(&f.view, CXPoint(4, 0), 0.0f);
        CXPoint point(7, c.pointerY);
        EXPECT_EQ(controller.moveXYControlAroundPreviousWall(2, wall.get(), previous.get(), 2, &f.view, c.snap, point),
                  2);
        expectPoint(wall->getXYHandleLocation(0), 4, c.startY);
        expectPoint(wall->getXYHandleLocation(2), 7, c.startY);
        EXPECT_NEAR(wall->getRoll(), previous->getRoll(), 1e-5f);
    }
}

TEST(CWallMoveController, aWallDrawnBesideTheEndFaceStartsFlushAtItsCorner) {
    DrawingStorey f;
    auto previous = f.add({0, 0}, {4, 0});
    auto wall = f.add({9, 9}, {9, 9});
    CWallMoveController controller(&f.view, CXPoint(4, 0), 0.0f);
    CXPoint point(4.1f, 3);
    controller.moveXYControlAroundPreviousWall(2, wall.get(), previous.get(), 2, &f.view, false, point);
    // Its left side, not its axis, runs through the corner of the face on the pointer's side: the
    // new wall stands just beyond the end face.
    const CGuide side = wall->getSideGuide(0);
    EXPECT_NEAR(std::fabs(side.signedDistance(CXPoint(4, 0.1f))), 0.0f, 1e-4f);
    EXPECT_NEAR(distance(wall->getXYHandleLocation(0), CXPoint(4, 0.1f)), 0.1f, 1e-4f);
}

TEST(CWallMoveController, withoutGuidesTheFirstWallRunsFreelyFromTheStartPoint) {
    DrawingStorey f;
    // As the wall tool does: the guides at the start are looked for before its wall exists.
    CWallMoveController controller(&f.view, CXPoint(1, 1), 0.0f);
    auto wall = f.add({1, 1}, {1, 1});
    EXPECT_FALSE(controller.m_useGuide1 || controller.m_useGuide2);
    CXPoint point(4, 5);
    EXPECT_EQ(controller.moveXYControlAroundStartPoint(2, CXPoint(1, 1), wall.get(), &f.view, true, point), 2);
    expectPoint(wall->getXYHandleLocation(0), 1, 1);
    expectPoint(wall->getXYHandleLocation(2), 4, 5);
    // Nothing to lay out without a wall or a view.
    EXPECT_EQ(controller.moveXYControlAroundStartPoint(2, CXPoint(1, 1), nullptr, &f.view, true, point), 2);
    EXPECT_EQ(controller.moveXYControlAroundPreviousWall(0, wall.get(), nullptr, 2, &f.view, true, point), 0);
}

TEST(CWallMoveController, aWallStartedOnASideStandsSquareOnItNearItsPerpendicular) {
    DrawingStorey f;
    auto side = f.add({0, 0}, {4, 0}, 0.2f);
    rebuild(f);
    f.view.setVisibleRect(CXRect(-10, -10, 20, 20));
    f.view.setSnapSens(0.05f);
    // The press lies on the side line y = 0.1: that side is the guide through the start.
    CWallMoveController controller(&f.view, CXPoint(2, 0.1f), 0.0f);
    ASSERT_TRUE(controller.m_useGuide1);
    EXPECT_EQ(controller.m_startGuide1.m_product.get(), side.get());
    auto wall = f.add({2, 0.1f}, {2, 0.1f});
    // Within the snap distance of the perpendicular: square on the side, centred on the press.
    CXPoint point(2.03f, 3);
    controller.moveXYControlAroundStartPoint(2, CXPoint(2, 0.1f), wall.get(), &f.view, false, point);
    expectPoint(wall->getXYHandleLocation(0), 2, 0.1f);
    expectPoint(wall->getXYHandleLocation(2), 2, 3);
    // Elsewhere the wall is shifted sideways by half its thickness, its side on the press.
    point = CXPoint(3, 3);
    controller.moveXYControlAroundStartPoint(2, CXPoint(2, 0.1f), wall.get(), &f.view, false, point);
    EXPECT_NEAR(distance(wall->getXYHandleLocation(0), CXPoint(2, 0.1f)), wall->getThickness() / 2, 1e-4);
}

TEST(CWallShorterSideVisitor, findsTheNearestFreeEndWithinTheDistance) {
    DrawingStorey f;
    auto a = f.add({0, 0}, {4, 0});
    auto b = f.add({4, 0}, {4, 3});
    auto c = f.add({10, 0}, {14, 0});
    rebuild(f);
    struct Case {
        const char* name;
        CXPoint point;
        const CWall* wall;
        int handle;
    };
    const Case cases[] = {
        {"in front of a free start", {-0.1f, 0.05f}, a.get(), 0},
        {"in front of a free end", {14.15f, -0.1f}, c.get(), 2},
        {"at a joined end", {4.1f, 0}, nullptr, -1},
        {"beyond the face's line", {14.1f, 0.9f}, nullptr, -1},
        {"too far", {15, 0}, nullptr, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CWallShorterSideVisitor visitor(k.point, 0.3f);
        f.storey->visitHierarchy(&visitor, CVisitor::kSkipAuxiliaryProducts, -1);
        EXPECT_EQ(visitor.m_pWall, k.wall);
        EXPECT_EQ(visitor.m_handle, k.handle);
    }
}

} // namespace
