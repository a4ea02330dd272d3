#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Structure/CSite.h"
#include "Tests/Model/Annotations/RecordingContext.h"
#include "Tests/View2D/PlanViewFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace zelkcore;
using namespace quillotest;

CXPoint visibleCentre(const PlanView& plan) {
    const CXRect visible = plan.view->getVisibleRect();
    return CXPoint(visible.origin.x + visible.size.width / 2, visible.origin.y + visible.size.height / 2);
}

// A wall under a plan move leaves the content layer and is drawn whole in the overlay, not only
// its selection outline.
TEST(CBuildingStoreyPlan, aWallBeingMovedIsDrawnInTheOverlayPass) {
    PlanView plan;
    plan.open();
    const CXPoint c = visibleCentre(plan);
    CObjPointer<CWall> wall = plan.add(CXPoint(c.x - 2, c.y), CXPoint(c.x + 2, c.y), 0.4f);
    wall->createRepresentation(PLAN_VIEW, 0.01f);
    wall->updatePlanViewRepresentation();
    plan.update();
    plan.view->invalidateRect(plan.view->getVisibleRect(), false, EDCT_All);
    plan.waitForContent();
    plan.view->displayLayers();
    ASSERT_EQ(visibleCentre(plan), c);
    const std::shared_ptr<IDrawLayer>& content = plan.view->getDrawingLayer();
    const uint32_t ground = content->pixelAt(c.x, c.y + 1);
    ASSERT_NE(content->pixelAt(c.x, c.y), ground) << "the wall in the content before it moves";

    plan.project.getSelection()->selectProduct(wall.get());
    wall->beginOper(EOper_PlanMove, nullptr);
    const std::shared_ptr<IDrawLayer> overlay = plan.view->getOperatedLayer(true);
    ASSERT_TRUE(overlay);
    plan.view->invalidateRect(plan.view->getVisibleRect(), false, EDCT_All);
    plan.waitForContent();
    plan.view->displayLayers();
    EXPECT_EQ(plan.view->getDrawingLayer()->pixelAt(c.x, c.y), ground) << "the content leaves it out";
    EXPECT_GT(overlay->pixelAt(c.x, c.y) >> 24, 0u) << "the moved wall's centre";
    EXPECT_EQ(overlay->pixelAt(c.x, c.y + 1) >> 24, 0u) << "nothing beside it";
    wall->endOper(nullptr);
}

// The site's compass stands outside every building; the storey's plan shows it over its own.
TEST(CBuildingStoreyPlan, theSitesCompassIsDrawnWithTheStoreysPlan) {
    PlanView plan;
    std::vector<CGlobals::ResourceRoot> roots = plan.globals.getResourceRoots();
    roots[0].first = QUILLO_TEST_RESOURCES_DIR;
    plan.globals.setRoots(roots);
    // The project made its compass before its shape could be found.
    CSite* site = plan.project.getSite();
    while (CCompass* old = site->getCompass())
        site->removeProduct(old);
    plan.open();
    CCompass* compass = site->createNewCompass(plan.context.get());
    ASSERT_TRUE(compass);
    plan.update();
    cacheViewBounds(*compass, *plan.view);
    const auto strokes = [&] {
        RecordingContext recording;
        plan.view->drawScene(&recording, plan.view->getVisibleRect(), EDCT_Content);
        int count = 0;
        for (const RecordingContext::Call& call : recording.m_calls)
            count += call.what == "strokeShape" && call.colour == CXColor::blackColor();
        return count;
    };
    const int shown = strokes();
    compass->setVisible(false);
    EXPECT_EQ(shown, strokes() + 1) << "the compass's outline";
}

} // namespace
