/*
 * Checks how a wall panel behaves in the plan view: picking and dragging its two base ends,
 * drawing its selection, laying live dimensions to the wall during a move, and its first fill.
 * Most tests build the same small scene, call the panel directly or through the storey's commands,
 * and read back locations, recorded shapes or pixels. The live dimensions depend on shared state:
 * the project's selection and the operation begun on the panel must both be in place before the
 * view is given any measurement. The panel lies on the wall's face by position alone; it is not
 * inserted into the wall as its host.
 */
#include "Core/Walls/CWallPanel.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Tests/Model/Annotations/RecordingContext.h"
#include "Tests/Support/View2DDoubles.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "Tests/Walls/PanelDoubles.h"
#include "Tests/Walls/PlanBitmap.h"
#include "Tests/Walls/WallFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace zelkcore;
using namespace quillotest;

// A panel 1 wide and 0.5 high on the right face of a 4 m wall along x, from x = 1.
struct PanelOnWall {
    // The storey comes first because the wall is created from it during member initialisation, and
    // it is destroyed last, after the pointers to the wall and panel are released.
    WallStorey f;
    CObjPointer<CWall> wall = f.add({0, 0}, {4, 0}, 0.2f);
    CObjPointer<CWallPanel> panel;

    PanelOnWall() {
        // The wall is 0.2 thick around y = 0, so its right face is at y = -0.1. With a width of 1
        // the panel's base runs from (1, -0.1) to (2, -0.1), and the numbers expected below derive
        // from that.
        panel = CWallPanel::createEmptyWallPanel(f.storey, 1.0f, Ogre::Vector3(1.0f, -0.1f, 0.3f), 0.02f);
        setElevationRect(*panel, 1.0f, 0.5f);
        f.storey->addProduct(panel.get());
    }
};

// Builds a fresh request for each pick, so a handle found earlier cannot carry over. The radius of
// 0.05 accepts (1.98, -0.11), about 0.022 from the end handle, and rejects the middle of the base,
// 0.5 from either end.
CProduct::PickingParameterStruct pickAt(const CXPoint& point) {
    CProduct::PickingParameterStruct params;
    params.point = point;
    params.radius = 0.05f;
    params.pickingMode = CProduct::PM_RectHandles;
    return params;
}

TEST(CWallPanelPlan, theBaseEndsAreTheHandlesAndOnlyAnEditablePanelOffersThem) {
    PanelOnWall s;
    const CXPoint start = s.panel->getXYHandleLocation(0), end = s.panel->getXYHandleLocation(1);
    EXPECT_NEAR(start.x, 1.0f, 1e-5f);
    EXPECT_NEAR(start.y, -0.1f, 1e-5f);
    EXPECT_NEAR(end.x, 2.0f, 1e-5f);
    EXPECT_NEAR(end.y, -0.1f, 1e-5f);
    // There are two handles, so index 2 gives a point with x = 0 instead of either base end.
    EXPECT_EQ(s.panel->getXYHandleLocation(2).x, 0.0f);

    // Each of the last three rows picks exactly on the start handle with one obstacle set, so a
    // result of -1 can only come from that obstacle and not from the distance.
    const struct {
        const char* what;
        bool locked, hidden, widthLocked;
        CXPoint point;
        int handle;
    } cases[] = {
        {"start", false, false, false, CXPoint(1.02f, -0.1f), 0},
        {"end", false, false, false, CXPoint(1.98f, -0.11f), 1},
        {"middle", false, false, false, CXPoint(1.5f, -0.1f), -1},
        {"far away", false, false, false, CXPoint(5.0f, 5.0f), -1},
        {"locked", true, false, false, CXPoint(1.0f, -0.1f), -1},
        {"hidden", false, true, false, CXPoint(1.0f, -0.1f), -1},
        {"width locked", false, false, true, CXPoint(1.0f, -0.1f), -1},
    };
    for (const auto& c : cases) {
        // All three states are written in every round. Otherwise the lock of one row would still
        // hold in the next and hide what that row tests.
        s.panel->setLocked(c.locked);
        s.panel->setVisible(!c.hidden);
        s.panel->setSizeLock(c.widthLocked ? unsigned(EAC_Width) : 0u);
        CProduct::PickingParameterStruct params = pickAt(c.point);
        s.panel->pickXYHandle(params);
        EXPECT_EQ(params.handle, c.handle) << c.what;
    }
}

TEST(CWallPanelPlan, draggingAnEndTurnsAndStretchesThePanel) {
    PanelOnWall s;
    ASSERT_TRUE(s.f.commands()->moveHandle(s.panel.get(), CXPoint(1.0f, 1.9f), 1, false));
    // From (1, -0.1) to (1, 1.9): a quarter turn, twice as long; the outline takes the stretch.
    EXPECT_NEAR(s.panel->getRoll(), float(M_PI) / 2, 1e-4f);
    // The new base is 1.9 + 0.1 = 2 long. The width doubles while the scale stays 1, so code that
    // reads the size from the scale alone would miss the stretch.
    EXPECT_NEAR(s.panel->getWidth(), 2.0f, 1e-4f);
    EXPECT_NEAR(s.panel->getScale().x, 1.0f, 1e-6f);
    EXPECT_NEAR(s.panel->getHeight(), 0.5f, 1e-5f) << "proportions are not kept";
    EXPECT_NEAR(s.panel->getXYHandleLocation(0).x, 1.0f, 1e-4f);
    EXPECT_NEAR(s.panel->getXYHandleLocation(1).y, 1.9f, 1e-4f);

    s.panel->setLocked(true);
    // The refusal is checked twice, by the result and by the width, which must still be 2 from the
    // first drag.
    EXPECT_FALSE(s.f.commands()->moveHandle(s.panel.get(), CXPoint(3.0f, 3.0f), 1, false)) << "a locked panel stays";
    EXPECT_NEAR(s.panel->getWidth(), 2.0f, 1e-4f);
}

TEST(CWallPanelPlan, anEndDroppedOnTheOtherKeepsTheScaleFinite) {
    PanelOnWall s;
    // Handle 3 is taken as handle 1, which is also the value returned. It is dropped exactly on
    // handle 0, so the new base has no length; dividing by it or taking a direction from it would
    // give values that are not finite. The panel keeps its width of 1 instead.
    EXPECT_EQ(s.panel->moveXYControlTo(3, CXPoint(1.0f, -0.1f), nullptr), 1) << "handles are taken modulo 2";
    EXPECT_TRUE(std::isfinite(s.panel->getWidth()));
    EXPECT_NEAR(s.panel->getWidth(), 1.0f, 1e-5f);
    EXPECT_TRUE(std::isfinite(s.panel->getLocation().x));
}

TEST(CWallPanelPlan, theSelectionIsTheFootprintWithTwoDiamondsAtTheBaseEnds) {
    PanelOnWall s;
    CObjPointer<CViewContext> context = planContext();
    TestViewResourcer view(&s.f.project, context.get());
    const struct {
        bool handles;
        size_t shapes;
    } cases[] = {{true, 3}, {false, 1}};
    // With handles there are three shapes, the footprint and two diamonds; without them only the
    // footprint is left. The footprint has to come first, and the recorder's depth has to be back
    // at 0 when drawing ends.
    for (const auto& c : cases) {
        RecordingContext recording;
        s.panel->drawSelection(&recording, &view, c.handles);
        const std::vector<std::string> kinds = recording.kinds();
        ASSERT_FALSE(kinds.empty());
        EXPECT_EQ(kinds.front(), "strokeShape") << "the footprint";
        EXPECT_EQ(kinds.size(), c.shapes);
        EXPECT_EQ(recording.m_depth, 0);
    }
    // Into a bitmap: the diamonds cover the base ends, the outline runs between them along the
    // footprint (1 to 2 by -0.15 to -0.1), nothing is drawn away from the panel.
    PlanBitmap bitmap(s.f, 200, 100);
    s.panel->drawSelection(&bitmap.context, &bitmap.view, true);
    EXPECT_FALSE(bitmap.isClear(1.0f, -0.1f));
    EXPECT_FALSE(bitmap.isClear(2.0f, -0.1f));
    EXPECT_FALSE(bitmap.isClear(1.5f, -0.1f)) << "the footprint's outline";
    EXPECT_TRUE(bitmap.isClear(3.0f, 1.0f));
}

// Compares one end of a dimension with what it is bound to. An end on the panel has the product
// and a measurement point index; a free end has a null product and index -1. The ASSERT leaves
// only this helper, so the calling test goes on after a null end.
void expectEnd(const CMeasurementLimit* end, const CProduct* product, int index, float x, float y) {
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->getProduct().get(), product);
    EXPECT_EQ(end->getBindingIndex(), index);
    EXPECT_NEAR(end->getPoint().x, x, 1e-4f);
    EXPECT_NEAR(end->getPoint().y, y, 1e-4f);
}

TEST(CWallPanelPlan, aPanelMovedAloneShowsTheDistancesToTheWallsEndsOnce) {
    PanelOnWall s;
    CObjPointer<CViewContext> context = planContext();
    TestViewResourcer view(&s.f.project, context.get());
    // The panel must be the only selected product and a plan move must have begun on it before
    // measurements are asked for; the next test shows that without either nothing is laid.
    s.f.project.getSelection()->selectProduct(s.panel.get());
    TestOperation operation(&s.f.project);
    s.panel->beginOper(EOper_PlanMove, &operation);

    s.panel->addOperMeasurements(&view, -1);
    const std::vector<CObjPointer<CMeasurement>> shown = view.getOperMeasurements();
    ASSERT_EQ(shown.size(), 2u);
    // From the wall's end to the panel's far end, and from the panel's start to the wall's start,
    // both along the face the panel lies on; the wall's ends are free points.
    expectEnd(shown[0]->getLimit(0), nullptr, -1, 4.0f, -0.1f);
    // Point 0 is the panel's start and point 3 its far end along the base, so the gaps measured
    // are 4 - 2 = 2 on one side and 1 - 0 = 1 on the other.
    expectEnd(shown[0]->getLimit(1), s.panel.get(), 3, 2.0f, -0.1f);
    expectEnd(shown[1]->getLimit(0), s.panel.get(), 0, 1.0f, -0.1f);
    expectEnd(shown[1]->getLimit(1), nullptr, -1, 0.0f, -0.1f);
    EXPECT_NEAR(shown[0]->getDistToLine(), view.getOperationMeasurementDist(), 1e-6f);

    // The next step of the move lays the same two dimensions again.
    s.panel->moveTo(Ogre::Vector3(2.0f, -0.1f, 0.3f), false);
    s.panel->addOperMeasurements(&view, -1);
    ASSERT_EQ(view.getOperMeasurements().size(), 2u);
    // The pointers are compared, not the values: the existing dimensions are updated in place,
    // which is why the list taken before the move shows the new ends at x = 3 and x = 2.
    EXPECT_EQ(view.getOperMeasurements()[0], shown[0]);
    EXPECT_EQ(view.getOperMeasurements()[1], shown[1]);
    expectEnd(shown[0]->getLimit(1), s.panel.get(), 3, 3.0f, -0.1f);
    expectEnd(shown[1]->getLimit(0), s.panel.get(), 0, 2.0f, -0.1f);

    // Away from every wall the dimensions go.
    s.panel->updateOperMeasureWithPanelHost(nullptr, &view);
    EXPECT_TRUE(view.getOperMeasurements().empty());
    s.panel->endOper(&operation);
}

TEST(CWallPanelPlan, liveDimensionsNeedAPlanMoveOfThePanelAlone) {
    PanelOnWall s;
    CObjPointer<CViewContext> context = planContext();
    TestViewResourcer view(&s.f.project, context.get());
    TestOperation operation(&s.f.project);
    s.f.project.getSelection()->selectProduct(s.panel.get());
    // The panel is already selected alone here, so the empty result comes from the missing
    // operation.
    s.panel->addOperMeasurements(&view, -1);
    EXPECT_TRUE(view.getOperMeasurements().empty()) << "no operation";

    s.panel->beginOper(EOper_PlanMove, &operation);
    // Selecting the wall adds it to the selection and does not replace the panel. The operation is
    // now running, which leaves the second product as the reason for the empty result.
    s.f.project.getSelection()->selectProduct(s.wall.get());
    s.panel->addOperMeasurements(&view, -1);
    EXPECT_TRUE(view.getOperMeasurements().empty()) << "two products selected";
    s.panel->endOper(&operation);
}

TEST(CWallPanelPlan, theMetricPointsAreTheWallsStartAndThePanelsOriginOnItsFace) {
    PanelOnWall s;
    CXPoint wallPoint, panelPoint;
    ASSERT_TRUE(s.panel->getMetricPointsForWall(s.wall.get(), wallPoint, panelPoint));
    EXPECT_NEAR(wallPoint.x, 0.0f, 1e-5f);
    EXPECT_NEAR(wallPoint.y, -0.1f, 1e-5f);
    EXPECT_NEAR(panelPoint.x, 1.0f, 1e-5f);
    EXPECT_NEAR(panelPoint.y, -0.1f, 1e-5f);

    // Turned against the wall it lies on the left face and counts from the wall's end there.
    s.panel->setPlacementData(
        CPlacement(Ogre::Vector3(3.0f, 0.1f, 0.3f), Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Z),
                   Ogre::Vector3::UNIT_SCALE));
    // The half turn makes the base run from x = 3 back to x = 2 on the face at y = 0.1. The start
    // of the panel is then nearest to the wall's end at x = 4, so the metric distance is 4 - 3 =
    // 1.
    int wallIndexes[2], panelIndexes[2];
    ASSERT_TRUE(s.panel->getOperMeasurePointsWithWall(s.wall.get(), wallIndexes, panelIndexes));
    EXPECT_EQ(wallIndexes[0], 1);
    EXPECT_EQ(wallIndexes[1], 2);
    ASSERT_TRUE(s.panel->getMetricPointsForWall(s.wall.get(), wallPoint, panelPoint));
    EXPECT_NEAR(wallPoint.x, 4.0f, 1e-5f);
    EXPECT_NEAR(wallPoint.y, 0.1f, 1e-5f);
    EXPECT_NEAR(panelPoint.x, 3.0f, 1e-5f);

    EXPECT_FALSE(s.panel->getMetricPointsForWall(nullptr, wallPoint, panelPoint));
    // wallPoint still held x = 4 from the call before, so 0 shows that a failed call resets the
    // output and does not leave the old point in it.
    EXPECT_EQ(wallPoint.x, 0.0f);
}

TEST(CWallPanelPlan, aNewPlanRepresentationIsFilledWhite) {
    PanelOnWall s;
    s.panel->redefineInitialDrawSettings(PLAN_VIEW);
    const CDrawingInfo* info = s.panel->getRepresentations().getFirstRepresentation(PLAN_VIEW)->getDrawingInfo(0);
    ASSERT_TRUE(info);
    // The flag is tested as a bit because other drawing flags may be set beside the fill. Without
    // it the white colour alone would not show that the panel is filled.
    EXPECT_TRUE(info->m_flags & CDrawingInfo::kFill);
    EXPECT_EQ(info->m_fillColor, CXColor::whiteColor());
}

} // namespace
