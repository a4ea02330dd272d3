/*
 * Draws storey plans and checks what ends up in them, in two ways: pixels read from the view's
 * real layers, and calls noted by a RecordingContext. The pixel test has to invalidate, wait for
 * the content and display the layers before it reads anything. The recording tests pick out
 * strokes by colour, black for the compass and silver for neighbouring storeys. PlanView supplies
 * the project, the storey and the view, and geometry is placed around the visible centre so that
 * it falls inside the drawn area.
 */
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Walls/CSlabOpening.h"
#include "Tests/Model/Annotations/RecordingContext.h"
#include "Tests/View2D/PlanViewFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace zelkcore;
using namespace quillotest;

// Read after opening the plan, since the tests place their walls relative to the rectangle the
// view then shows.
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
    // The wall is given its plan representation before the update, so that the view has something
    // to draw for it.
    wall->createRepresentation(PLAN_VIEW, 0.01f);
    wall->updatePlanViewRepresentation();
    plan.update();
    plan.view->invalidateRect(plan.view->getVisibleRect(), false, EDCT_All);
    plan.waitForContent();
    plan.view->displayLayers();
    // If the view had scrolled or zoomed meanwhile, the pixels read below would belong to other
    // places.
    ASSERT_EQ(visibleCentre(plan), c);
    const std::shared_ptr<IDrawLayer>& content = plan.view->getDrawingLayer();
    // The wall is 0.4 thick, so a point one unit beside its axis shows the plain background to
    // compare with.
    const uint32_t ground = content->pixelAt(c.x, c.y + 1);
    ASSERT_NE(content->pixelAt(c.x, c.y), ground) << "the wall in the content before it moves";

    plan.project.getSelection()->selectProduct(wall.get());
    // While this operation runs the wall belongs to the overlay. It is ended at the bottom of the
    // test, so the wall does not stay in the moving state.
    wall->beginOper(EOper_PlanMove, nullptr);
    const std::shared_ptr<IDrawLayer> overlay = plan.view->getOperatedLayer(true);
    ASSERT_TRUE(overlay);
    // The content was drawn with the wall in it, so it has to be drawn again before the wall can
    // disappear from it.
    plan.view->invalidateRect(plan.view->getVisibleRect(), false, EDCT_All);
    plan.waitForContent();
    plan.view->displayLayers();
    EXPECT_EQ(plan.view->getDrawingLayer()->pixelAt(c.x, c.y), ground) << "the content leaves it out";
    // The top byte is the pixel's opacity: zero means that nothing was drawn there in the overlay.
    EXPECT_GT(overlay->pixelAt(c.x, c.y) >> 24, 0u) << "the moved wall's centre";
    EXPECT_EQ(overlay->pixelAt(c.x, c.y + 1) >> 24, 0u) << "nothing beside it";
    wall->endOper(nullptr);
}

// The site's compass stands outside every building; the storey's plan shows it over its own.
TEST(CBuildingStoreyPlan, theSitesCompassIsDrawnWithTheStoreysPlan) {
    PlanView plan;
    // The first root is pointed at the test resources, so that a compass created from here on can
    // find its shape.
    std::vector<CGlobals::ResourceRoot> roots = plan.globals.getResourceRoots();
    roots[0].first = QUILLO_TEST_RESOURCES_DIR;
    plan.globals.setRoots(roots);
    // The project made its compass before its shape could be found.
    CSite* site = plan.project.getSite();
    // Repeats until the site reports no compass, so that the one created below is the only one and
    // not the one left without a shape.
    while (CCompass* old = site->getCompass())
        site->removeProduct(old);
    plan.open();
    CCompass* compass = site->createNewCompass(plan.context.get());
    ASSERT_TRUE(compass);
    plan.update();
    cacheViewBounds(*compass, *plan.view);
    // Draws the content pass into a fresh recording and counts the black outlines, so that
    // successive counts do not add up.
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
    // Other things may be stroked in black too. Comparing the count with and without the compass
    // cancels them out and leaves its single outline.
    EXPECT_EQ(shown, strokes() + 1) << "the compass's outline";
}

// The silver outlines a plan pass draws for the storeys below and above.
std::vector<CXRect> neighbourOutlines(PlanView& plan) {
    RecordingContext recording;
    plan.view->drawScene(&recording, plan.view->getVisibleRect(), EDCT_Content);
    std::vector<CXRect> outlines;
    // Silver is what marks a neighbour's outline; its bounding rectangle lets a test tell which
    // product it came from.
    for (const RecordingContext::Call& call : recording.m_calls)
        if (call.what == "strokeShape" && call.colour == CXColor::silverColor())
            outlines.push_back(call.rect);
    return outlines;
}

// The storey below shows under a storey's plan as far as the project says, the storey above only
// when asked, and the slab openings of the storey below always; nothing of a neighbour reaches
// the overlay, and a sub-scene draws them for the storeys it holds.
TEST(CBuildingStoreyPlan, theStoreysBelowAndAboveShowAsOneSilverOutlineAsTheProjectSays) {
    PlanView plan;
    plan.open();
    const CXPoint c = visibleCentre(plan);
    CBuildingStorey* ground = plan.storey;
    plan.add(CXPoint(c.x - 2, c.y), CXPoint(c.x + 2, c.y), 0.2f);
    CBuildingStorey* upper = ground->getMyBuilding()->createNewStorey(ground->getHeight() + 0.3f);
    ASSERT_EQ(upper->getBuildingStoreyBelowThis(), ground);
    // Making the upper storey current turns the ground storey, with its wall, into the neighbour
    // below.
    plan.project.setCurrentSpatialStructure(upper);
    plan.update();

    // Makes sure that there is a plan to show, so that a missing outline below would point to the
    // drawing and not to an empty storey.
    ASSERT_FALSE(ground->getLevelPlan(true)->isEmpty());
    std::vector<CXRect> outlines = neighbourOutlines(plan);
    ASSERT_EQ(outlines.size(), 1u) << "the ground storey's walls under the upper plan";
    // The wall is 4 long and centred on the visible centre, so the outline has that width and lies
    // around that height.
    EXPECT_NEAR(outlines[0].size.width, 4.0f, 0.25f);
    EXPECT_NEAR(outlines[0].origin.y + outlines[0].size.height / 2, c.y, 0.15f);

    // With the setting off and no opening yet, nothing silver is left, so the outline found next
    // can only be the opening's.
    plan.project.setShowBottomStoreyIn2D(false);
    EXPECT_TRUE(neighbourOutlines(plan).empty());
    CObjPointer<CSlabOpening> hole = CSlabOpening::createEmptySlabOpening(ground, Ogre::Vector3(0, 0, 0));
    auto square = std::make_shared<CXBezierPath>();
    // One unit square and clear of the wall, so a width of 1 tells the opening from the wall's 4.
    square->appendBezierPathWithRect(CXRect(c.x - 0.5f, c.y + 1, 1, 1));
    hole->rebuildShapeFromGShape(square);
    ground->addProduct(hole.get());
    outlines = neighbourOutlines(plan);
    ASSERT_EQ(outlines.size(), 1u) << "the opening below shows whatever the setting";
    EXPECT_NEAR(outlines[0].size.width, 1.0f, 0.01f);

    RecordingContext overlay;
    plan.view->drawScene(&overlay, plan.view->getVisibleRect(), EDCT_Operated);
    for (const RecordingContext::Call& call : overlay.m_calls)
        EXPECT_NE(call.colour, CXColor::silverColor()) << call.what;

    // The roles change: the ground storey is shown now and the upper one is its neighbour above.
    plan.project.setCurrentSpatialStructure(ground);
    plan.update();
    EXPECT_TRUE(neighbourOutlines(plan).empty()) << "the storey above only when asked";
    plan.add(CXPoint(c.x, c.y - 3), CXPoint(c.x, c.y + 3), 0.2f);  // on the ground storey
    CObjPointer<CWall> above = CWall::createEmptyWall(upper, Ogre::Vector3(c.x - 1, c.y - 1, 0.0f), 2.5f, 0.2f);
    upper->addProduct(above.get());
    // Moves one end of the new wall so that it runs from c.y - 1 to c.y + 2, a length of 3. The
    // wall just added to the ground storey is 6 long, so the outline's height shows which of them
    // was drawn.
    above->moveXYControlTo(2, CXPoint(c.x - 1, c.y + 2), false);
    plan.project.setShowTopStoreyIn2D(true);
    plan.update();
    outlines = neighbourOutlines(plan);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_NEAR(outlines[0].size.height, 3.0f, 0.25f) << "the upper storey's wall";
}

// A render without a window draws only its products: storeys among them give the storeys below
// and above, other products themselves.
class SubSceneView : public TestViewResourcer {
public:
    using TestViewResourcer::TestViewResourcer;
    // The view asks for its sub-scene through this override, so a test chooses what is drawn by
    // filling m_products beforehand.
    const std::vector<CObjPointer<CProduct>>& getSubSceneDrawingProducts() const override { return m_products; }
    std::vector<CObjPointer<CProduct>> m_products;
};

TEST(CBuildingStoreyPlan, aSubSceneDrawsTheNeighboursOfItsStoreysAndItsOtherProductsOnly) {
    PlanView plan;
    plan.open();
    const CXPoint c = visibleCentre(plan);
    CObjPointer<CWall> below = plan.add(CXPoint(c.x - 2, c.y), CXPoint(c.x + 2, c.y), 0.2f);
    CBuildingStorey* upper = plan.storey->getMyBuilding()->createNewStorey(plan.storey->getHeight() + 0.3f);
    CObjPointer<CWall> above = CWall::createEmptyWall(upper, Ogre::Vector3(c.x, c.y - 1, 0.0f), 2.5f, 0.2f);
    upper->addProduct(above.get());
    above->moveXYControlTo(2, CXPoint(c.x, c.y + 2), false);
    plan.project.setCurrentSpatialStructure(upper);
    above->createRepresentation(PLAN_VIEW, 0.01f);
    above->updatePlanViewRepresentation();
    SubSceneView view(&plan.project, plan.context.get());
    // Both views are passed, because the sub-scene is drawn by a second view beside the plan's
    // own.
    plan.project.update(false, false, {plan.view.get(), &view});
    // Replaces the view's products, draws them into a new recording and returns a copy of its
    // calls, so that the results of several draws can be compared.
    const auto draw = [&](std::vector<CObjPointer<CProduct>> products) {
        view.m_products = std::move(products);
        RecordingContext recording;
        EXPECT_TRUE(view.drawSubScene(&recording, plan.view->getVisibleRect()));
        return recording.m_calls;
    };
    const auto silver = [](const std::vector<RecordingContext::Call>& calls) {
        return std::count_if(calls.begin(), calls.end(), [](const RecordingContext::Call& call) {
            return call.what == "strokeShape" && call.colour == CXColor::silverColor();
        });
    };
    // The upper storey alone brings in the storey below it. Its own wall is not in the list and
    // must not be drawn.
    const auto onlyStorey = draw({CObjPointer<CProduct>(upper)});
    EXPECT_EQ(silver(onlyStorey), 1) << "the storey below";
    // Listing the wall as well must add drawing calls but no silver outline, since it is drawn as
    // a product and not as a neighbour.
    const auto withWall = draw({CObjPointer<CProduct>(upper), CObjPointer<CProduct>(above.get())});
    EXPECT_EQ(silver(withWall), 1);
    EXPECT_GT(withWall.size(), onlyStorey.size()) << "the wall draws itself, the storey's own content does not";
    EXPECT_EQ(silver(draw({})), 0);
    // A bitmap of zero size cannot be drawn on, and the call has to report that through its
    // result.
    CX2DContextNative invalid(CXSize(0, 0), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    EXPECT_FALSE(view.drawSubSceneToContext(&invalid, plan.view->getVisibleRect()));
}

} // namespace
