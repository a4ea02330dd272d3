/*
 * Checks what panels and walls do in a 2D plan view: which strokes a selection draws, which
 * contour handle lies under a point, and from which points a drag counts its steps. Each test
 * pairs a plan context with a view resourcer made for the same project and passes that view to the
 * call. Passing none makes picking and snapping fail.
 */
#include "Core/Walls/CPanel.h"

#include "Core/Foundation/Graphics/CXColor.h"
#include "Tests/Model/Annotations/RecordingContext.h"
#include "Tests/Support/View2DDoubles.h"
#include "Tests/Walls/PanelDoubles.h"
#include "Tests/Walls/WallFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace zelkcore;
using namespace quillotest;

TEST(CPanelView, theSelectionIsTheOutlineWithEightDotsHollowWhileLocked) {
    ProjectWithStorey f;
    auto panel = f.add<TestPanel>(2.0f, 1.0f, ECI_SlabOpening);
    CObjPointer<CViewContext> context = planContext();
    TestViewResourcer view(f.project.get(), context.get());
    const struct {
        bool locked;
        const char* dot;
    } cases[] = {{false, "strokeFillRect"}, {true, "strokeRect"}};
    for (const auto& c : cases) {
        panel->setLocked(c.locked);
        RecordingContext recording;
        panel->drawSelection(&recording, &view, true);
        // The whole sequence is compared, so the outline has to come first, followed by exactly
        // eight dots of the right kind.
        std::vector<std::string> wanted{"strokeShape"};
        wanted.insert(wanted.end(), 8, c.dot);
        EXPECT_EQ(recording.kinds(), wanted);
        // The recorder's depth counter must be back at 0 once drawing has ended.
        EXPECT_EQ(recording.m_depth, 0);
    }
}

TEST(CPanelView, theNearestContourHandleIsThatOfTheSegmentUnderThePoint) {
    ProjectWithStorey f;
    auto panel = f.add<TestPanel>(2.0f, 1.0f, ECI_SlabOpening);
    panel->moveTo(Ogre::Vector3(10.0f, 0.0f, 0.0f), false);
    CObjPointer<CViewContext> context = planContext();
    TestViewResourcer view(f.project.get(), context.get());
    // The rectangle's second segment runs up the right side, x = 12 in the plan.
    EXPECT_EQ(panel->pickXYContourNearestHandle(CXPoint(12.0f, 0.5f), 0.05f, &view), 2 + 9);
    // The centre is 0.5 from the nearest side, ten times the tolerance of 0.05.
    EXPECT_EQ(panel->pickXYContourNearestHandle(CXPoint(11.0f, 0.5f), 0.05f, &view), 8) << "near no segment";
    EXPECT_EQ(panel->pickXYContourNearestHandle(CXPoint(12.0f, 0.5f), 0.05f, nullptr), -1);
}

TEST(CPanelView, aDraggedWallEndCountsItsPlanStepsFromTheOtherEnd) {
    WallStorey f;
    auto wall = f.add({1, 1}, {5, 1});
    CObjPointer<CViewContext> context = planContext();
    TestViewResourcer view(&f.project, context.get());
    // The stray point shows that the wall replaces the list's content instead of adding to it.
    std::vector<CXPoint> points{{9, 9}};
    ASSERT_TRUE(wall->collectStartPointsForSnapingToBaseMetric(2, &view, points));
    EXPECT_EQ(points, std::vector<CXPoint>{CXPoint(1, 1)});
    ASSERT_TRUE(wall->collectStartPointsForSnapingToBaseMetric(0, &view, points));
    EXPECT_EQ(points, std::vector<CXPoint>{CXPoint(5, 1)});
    // Handle 1 is neither end of the wall, so there is no other end to count from. A refused call
    // also empties the list, which still held (5, 1).
    EXPECT_FALSE(wall->collectStartPointsForSnapingToBaseMetric(1, &view, points));
    EXPECT_FALSE(wall->collectStartPointsForSnapingToBaseMetric(2, nullptr, points));
    EXPECT_TRUE(points.empty());
}

} // namespace
