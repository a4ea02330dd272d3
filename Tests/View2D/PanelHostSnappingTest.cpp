#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Products/EOper.h"
#include "Core/View2D/CPanelHostNearGuidesCollector.h"
#include "Core/View2D/CPanelHostSnapPointCollector.h"
#include "Tests/Elevation/ElevationFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quillotest {
namespace {

// The middle wall's side shown, the window selected.
struct WindowInElevation : ThreeWallsInElevation {
    WindowInElevation() {
        show(1);
        project.getSelection()->selectProduct(CObjPointer<CProduct>(window.get()));
        EXPECT_TRUE(window->get2DBoundInEV(bound, view.get()));
    }
    COperationData* operation() { return project.getUIController()->getOperationData(); }
    CXRect bound;
};

// Only the selected products of the running operation give points, the window its four corners
// where the pending move takes them, and the bounds move with them.
TEST(CPanelHostSnapPointCollector, theMovedWindowsCornersAfterThePendingMove) {
    WindowInElevation f;
    ASSERT_GT(f.bound.size.width, 0.5f);
    const CXPoint move(0.25f, -0.5f);
    {
        CPanelHostSnapPointCollector idle(f.view.get(), move);
        EXPECT_TRUE(idle.m_snapPoints.empty()) << "no operation runs";
        EXPECT_EQ(idle.m_bounds, CXRect(0.25f, -0.5f, 0, 0));
    }
    ASSERT_NE(f.operation(), nullptr);
    f.operation()->beginOperateWithProduct(CObjPointer<CProduct>(f.middle.get()));
    {
        CPanelHostSnapPointCollector other(f.view.get(), move);
        EXPECT_TRUE(other.m_snapPoints.empty()) << "the selected window is not the operated product";
    }
    f.operation()->beginOperateWithProduct(CObjPointer<CProduct>(f.window.get()));
    CPanelHostSnapPointCollector collector(f.view.get(), move);
    const CXRect& b = f.bound;
    const std::vector<CXPoint> expected{b.origin + move, CXPoint(b.getMaxX(), b.origin.y) + move,
                                        CXPoint(b.getMaxX(), b.getMaxY()) + move, CXPoint(b.origin.x, b.getMaxY()) + move};
    ASSERT_EQ(collector.m_snapPoints.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(collector.m_snapPoints[i].x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(collector.m_snapPoints[i].y, expected[i].y, 1e-4f) << i;
    }
    EXPECT_NEAR(collector.m_bounds.origin.x, b.origin.x + move.x, 1e-4f);
    EXPECT_NEAR(collector.m_bounds.size.width, b.size.width, 1e-4f);
    f.operation()->endOperation();
}

// A point just inside the window's left edge finds that edge, of the window; the host's contours
// offer lines of no product; an operated window offers none of its own.
TEST(CPanelHostNearGuidesCollector, theWindowsEdgesAndTheHostsContours) {
    WindowInElevation f;
    const float tolerance = 0.05f;
    const std::vector<CXPoint> points{CXPoint(f.bound.origin.x + 0.01f, f.bound.origin.y + 0.5f * f.bound.size.height)};
    std::vector<CDistGuide> guides;
    { CPanelHostNearGuidesCollector collector(points, tolerance, guides, f.view.get()); }
    ASSERT_FALSE(guides.empty());
    EXPECT_EQ(guides.front().m_product.get(), f.window.get()) << "the nearest line is the window's edge";
    EXPECT_NEAR(guides.front().m_distance, 0.01, 1e-3);

    // The bottom of the host face, where the wall stands on the storey.
    const CXPoint onGround(f.bound.origin.x + 0.5f * f.bound.size.width, 0.01f);
    const std::vector<CXPoint> low{onGround};
    guides.clear();
    { CPanelHostNearGuidesCollector collector(low, tolerance, guides, f.view.get()); }
    EXPECT_TRUE(std::any_of(guides.begin(), guides.end(), [](const CDistGuide& g) { return !g.m_product; }))
        << "a line of the host's contour";

    f.operation()->beginOperateWithProduct(CObjPointer<CProduct>(f.window.get()));
    f.window->beginOper(EOper_PlanMove, f.operation());
    guides.clear();
    { CPanelHostNearGuidesCollector collector(points, tolerance, guides, f.view.get()); }
    EXPECT_TRUE(std::none_of(guides.begin(), guides.end(),
                             [&](const CDistGuide& g) { return g.m_product.get() == f.window.get(); }))
        << "a window being moved offers no lines to itself";
    f.window->endOper(f.operation());
    f.operation()->endOperation();
}

} // namespace
} // namespace quillotest
