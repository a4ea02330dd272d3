/*
 * Drives an opening the way the plan and elevation views do: picking and dragging its end handles,
 * drawing it and its selection, flipping it, and showing dimensions while it is moved. Input goes
 * in as points in the view, and the results are read as placement and size, as calls noted by a
 * recording context, or as pixels in a small bitmap. Handles, outline and dimension ends all
 * derive from the opening's placement, width and thickness, so a change to one of these shows up
 * in several tests. The dimensions are held by the view and reused between calls while an
 * operation runs.
 */
#include "Core/Walls/COpening.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/EAxesCombination.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Tests/Model/Annotations/RecordingContext.h"
#include "Tests/Support/View2DDoubles.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "Tests/Walls/PanelDoubles.h"
#include "Tests/Walls/PlanBitmap.h"
#include "Tests/Walls/WallFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;
using namespace quillotest;

// Both coordinates may differ by 1e-4, as the points have been through float rotations and
// scalings.
void expectPoint(const CXPoint& p, float x, float y) {
    EXPECT_NEAR(p.x, x, 1e-4f);
    EXPECT_NEAR(p.y, y, 1e-4f);
}

// A 1 by 2 opening at x 1 in a 4 m wall along x.
struct OpeningInWall {
    // Uses EXPECT_TRUE because the ASSERT macros of GoogleTest return from the function, which a
    // constructor does not allow.
    OpeningInWall() {
        wall = f.add({0, 0}, {4, 0});
        opening = addOpening(f.storey, Ogre::Vector3(1.0f, 0.0f, 0.0f));
        EXPECT_TRUE(f.commands()->insertPanelIntoHost(opening.get(), wall.get()));
        // Asks for the bound once, so that it has been worked out before a test picks.
        opening->get2DBound();
    }
    // Gives the index of the end handle within 5 cm of the point, or -1 when none is hit. The
    // result arrives in the parameter struct, which is made anew for each call so that no earlier
    // hit is left in it.
    int pick(const CXPoint& point) {
        CProduct::PickingParameterStruct params;
        params.point = point;
        params.radius = 0.05f;
        params.rotatingDotLineLength = 0.5f;
        params.pickingMode = CProduct::PM_RectHandles;
        opening->pickXYHandle(params);
        return params.handle;
    }

    WallStorey f;
    CObjPointer<CWall> wall;
    CObjPointer<COpening> opening;
};

// Handle 0 is the opening's origin and handle 1 the other end of its width. The conditions that
// switch picking off are then tried one at a time.
TEST(COpeningView, theTwoPlanHandlesAreTheEndsOfTheOutlineOnTheWallsAxis) {
    OpeningInWall o;
    expectPoint(o.opening->getXYHandleLocation(0), 1.0f, 0.0f);
    expectPoint(o.opening->getXYHandleLocation(1), 2.0f, 0.0f);
    // There is no third handle, and asking for one gives the zero point.
    expectPoint(o.opening->getXYHandleLocation(2), 0.0f, 0.0f);

    // About 0.022 from the end at x 1, inside the radius of 0.05.
    EXPECT_EQ(o.pick(CXPoint(1.01f, 0.02f)), 0);
    EXPECT_EQ(o.pick(CXPoint(1.98f, -0.02f)), 1);
    EXPECT_EQ(o.pick(CXPoint(1.5f, 0.0f)), -1) << "between the ends";
    EXPECT_EQ(o.pick(CXPoint(3.0f, 0.0f)), -1) << "outside the opening";

    o.opening->setLocked(true);
    EXPECT_EQ(o.pick(CXPoint(1.0f, 0.0f)), -1) << "locked";
    // Each condition is lifted before the next is set, so a -1 has a single cause. The last pick,
    // with all of them lifted, finds handle 0 again.
    o.opening->setLocked(false);
    o.opening->setVisible(false);
    EXPECT_EQ(o.pick(CXPoint(1.0f, 0.0f)), -1) << "hidden";
    o.opening->setVisible(true);
    o.opening->setSizeLock(EAC_Width);
    EXPECT_EQ(o.pick(CXPoint(1.0f, 0.0f)), -1) << "the width is locked";
    o.opening->setSizeLock(EAC_None);
    EXPECT_EQ(o.pick(CXPoint(1.0f, 0.0f)), 0);

    // Tilted as in a sloped roof side.
    o.opening->orientTo(Ogre::Quaternion(Ogre::Degree(30), Ogre::Vector3::UNIT_X));
    EXPECT_EQ(o.pick(CXPoint(1.0f, 0.0f)), -1) << "not upright";
}

// The moves build on each other: the width goes 1, 2, 1, 1.5 while end 0 stays at (1, 0). The
// first move stretches along the axis, the second turns, and the third brings in the kept
// proportions.
TEST(COpeningView, movingAnEndResizesAndTurnsTheOpeningAndKeepsItsGluedProductsInPlace) {
    WallStorey f;
    auto opening = addOpeningWithFilling(f.storey, ECI_Window, Ogre::Vector3(1.0f, 0.0f, 0.0f));
    CObjPointer<CFurniture> curtain(new CFurniture(f.storey, true));
    f.storey->addProduct(curtain.get());
    curtain->moveTo(Ogre::Vector3(1.5f, 0.3f, 1.0f), false);
    ASSERT_TRUE(opening->glueObjectToElement(curtain.get(), EGBT_Front));
    // The flag is widened before it is inverted, so the mask also keeps the upper bits of the
    // 64-bit options.
    opening->setOptionFlags(opening->getOptionFlags() & ~uint64_t(CProduct::OF_KeepProportions));

    // The result is the index of the moved handle. The width becomes 3 - 1 = 2.
    EXPECT_EQ(opening->moveXYControlTo(1, CXPoint(3.0f, 0.0f), nullptr), 1);
    EXPECT_NEAR(opening->getWidth(), 2.0f, 1e-4f);
    EXPECT_NEAR(opening->getShape(ELEVATION_VIEW)->getBounds().size.width, 2.0f, 1e-4f) << "the outline is stretched";
    // The new width is put into the outline and not into the scale, which would otherwise stretch
    // the opening twice.
    EXPECT_NEAR(opening->getScale().x, 1.0f, 1e-6f);
    EXPECT_NEAR(opening->getHeight(), 2.0f, 1e-4f) << "the height stays without kept proportions";
    expectPoint(opening->getXYHandleLocation(0), 1.0f, 0.0f);
    EXPECT_TRUE(curtain->getLocation().positionEquals(Ogre::Vector3(1.5f, 0.3f, 1.0f), 1e-4f));
    Ogre::Vector3 centre;
    ASSERT_TRUE(opening->getFillingCentralPos(centre));
    EXPECT_NEAR(centre.x, 2.0f, 1e-4f) << "the filling stands in the middle of the new width";

    // End 1 dragged up the plan: the opening turns a quarter and takes its glued product along.
    EXPECT_EQ(opening->moveXYControlTo(1, CXPoint(1.0f, 1.0f), nullptr), 1);
    // From (1, 0) to (1, 1) the direction is straight up the plan, a quarter turn, and the length
    // is 1.
    EXPECT_NEAR(opening->getRoll(), float(M_PI) / 2.0f, 1e-4f);
    EXPECT_NEAR(opening->getWidth(), 1.0f, 1e-4f);
    // The curtain's offset from the opening's origin was (0.5, 0.3). A quarter turn makes it
    // (-0.3, 0.5), which from (1, 0) gives (0.7, 0.5). The offset is turned but not shrunk with
    // the width.
    EXPECT_TRUE(curtain->getLocation().positionEquals(Ogre::Vector3(0.7f, 0.5f, 1.0f), 1e-4f))
        << curtain->getLocation();

    // With kept proportions the height follows the width.
    opening->setOptionFlags(opening->getOptionFlags() | CProduct::OF_KeepProportions);
    // The width grows by 1.5 / 1, so the height becomes 2 * 1.5 = 3.
    EXPECT_EQ(opening->moveXYControlTo(1, CXPoint(1.0f, 1.5f), nullptr), 1);
    EXPECT_NEAR(opening->getWidth(), 1.5f, 1e-4f);
    EXPECT_NEAR(opening->getHeight(), 3.0f, 1e-4f);

    const Ogre::Vector3 before = opening->getLocation();
    // An index that is no handle is returned as -1 and moves nothing.
    EXPECT_EQ(opening->moveXYControlTo(-1, CXPoint(5.0f, 5.0f), nullptr), -1);
    EXPECT_TRUE(opening->getLocation().positionEquals(before));
}

// Stretching divides the new width by the old one, and an old width of 0 would give infinity,
// which would then spread into scale, outline and fillings.
TEST(COpeningView, movingAnEndOfAZeroWidthOpeningLeavesItsSizeFinite) {
    WallStorey f;
    auto opening = addOpening(f.storey, Ogre::Vector3(1.0f, 0.0f, 0.0f));
    setElevationRect(*opening, 0.0f, 2.0f);
    ASSERT_FLOAT_EQ(opening->getWidth(), 0.0f);
    EXPECT_EQ(opening->moveXYControlTo(1, CXPoint(2.0f, 0.0f), nullptr), 1);
    EXPECT_TRUE(std::isfinite(opening->getScale().x));
    EXPECT_TRUE(std::isfinite(opening->getWidth()));
    // The height must come through untouched, since it takes no part in the division.
    EXPECT_FLOAT_EQ(opening->getHeight(), 2.0f);
    expectPoint(opening->getXYHandleLocation(0), 1.0f, 0.0f);
    // Both ends on one point: the direction the opening had is kept.
    EXPECT_EQ(opening->moveXYControlTo(0, CXPoint(1.0f, 0.0f), nullptr), 0);
    EXPECT_NEAR(opening->getRoll(), 0.0f, 1e-6f);
    EXPECT_TRUE(opening->getLocation().positionEquals(Ogre::Vector3(1.0f, 0.0f, 0.0f), 1e-5f));
}

// The bitmap shows where something is painted, while the recording shows how much is drawn.
// Together they tell that the footprint and the window both appear.
TEST(COpeningView, thePlanShowsTheFootprintAndTheFillingsInTheOpeningsBox) {
    WallStorey f;
    auto opening = addOpeningWithFilling(f.storey, ECI_Window, Ogre::Vector3(1.0f, 1.0f, 0.0f));
    ASSERT_TRUE(opening->setThickness(0.5f));
    // Gives the footprint its initial fill and stroke before it is drawn.
    opening->redefineInitialDrawSettings(PLAN_VIEW);
    PlanBitmap plan(f, 128, 128);
    cacheViewBounds(*opening, plan.view);
    opening->draw(&plan.context, &plan.view);
    // At y 1 and 0.5 thick, the footprint reaches 0.25 to either side. The two points after this
    // one lie above it and to its left.
    EXPECT_FALSE(plan.isClear(1.5f, 1.0f)) << "inside the footprint, 1 to 2 by 0.75 to 1.25";
    EXPECT_TRUE(plan.isClear(1.5f, 1.6f));
    EXPECT_TRUE(plan.isClear(0.5f, 1.0f));

    RecordingContext recording;
    opening->draw(&recording, &plan.view);
    const std::vector<std::string> kinds = recording.kinds();
    // A lower limit, since a window may take more than one drawing call.
    EXPECT_GE(kinds.size(), 2u) << "the footprint and at least its window";
    // Back at 0: the nesting opened while drawing has been closed again.
    EXPECT_EQ(recording.m_depth, 0);
}

// Handles are counted by their strokeFillShape calls, which keeps them apart from the stroked
// footprint. A hosted opening cannot turn on its own, so it has two of them, and a free one has
// three.
TEST(COpeningView, theSelectionIsTheFootprintWithTwoDiamondHandlesAtTheEnds) {
    OpeningInWall o;
    // The handle shapes are shared by the views and have to exist before a selection is drawn.
    CView2DBaseResourcer::createDiamondShapes();
    CObjPointer<CViewContext> context = planContext();
    TestViewResourcer view(&o.f.project, context.get());
    const auto count = [](const RecordingContext& r, const char* kind) {
        const std::vector<std::string> kinds = r.kinds();
        return std::count(kinds.begin(), kinds.end(), std::string(kind));
    };
    RecordingContext recording;
    o.opening->drawSelection(&recording, &view, true);
    ASSERT_FALSE(recording.kinds().empty());
    EXPECT_EQ(recording.kinds().front(), "strokeShape") << "the footprint first";
    EXPECT_EQ(count(recording, "strokeFillShape"), 2) << "two diamonds and no rotate handle in a wall";
    EXPECT_EQ(recording.m_depth, 0);

    // Into a bitmap the footprint's outline shows between the diamonds (1 to 2 by -0.15 to 0.15).
    PlanBitmap bitmap(o.f, 200, 100);
    o.opening->drawSelection(&bitmap.context, &bitmap.view, true);
    // The point lies right on the edge of the footprint, as the inside of a selection need not be
    // painted.
    EXPECT_FALSE(bitmap.isClear(1.5f, 0.15f)) << "the footprint's outline";
    EXPECT_TRUE(bitmap.isClear(1.5f, 1.0f));

    RecordingContext noHandles;
    // With the last argument false the selection is drawn without handles.
    o.opening->drawSelection(&noHandles, &view, false);
    EXPECT_EQ(count(noHandles, "strokeFillShape"), 0);

    // A free opening turns on its own: its rotate handle is drawn too.
    auto free = addOpening(o.f.storey, Ogre::Vector3(6.0f, 0.0f, 0.0f));
    RecordingContext freeRecording;
    free->drawSelection(&freeRecording, &view, true);
    EXPECT_EQ(count(freeRecording, "strokeFillShape"), 3);
}

// A point at x goes to 2 * 3 - x, so the origin moves from 1 to 5 and the far end from 2 to 4. The
// opening then runs towards -x, which is why start is the larger of the two.
TEST(COpeningView, flippingInTheElevationMirrorsTheOpeningAboutThePoint) {
    WallStorey f;
    auto wall = f.add({0, 0}, {6, 0});
    auto opening = addOpening(f.storey, Ogre::Vector3(1.0f, 0.0f, 0.5f));
    CViewContext* context = f.project.getViewContext(ELEVATION_VIEW);
    context->setInspectedProduct(wall.get());
    context->setCurrentSide(1);
    // The drawing's y is the model's height, so the opening's corner (1, 0, 0.5) is seen at (1,
    // 0.5).
    context->setDrawMatrix(Ogre::Matrix4(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1));
    CView2DPanelHostResourcer view(&f.project, context);
    // The view must have found the wall as its host, or the checks below would say nothing about
    // mirroring in an elevation.
    ASSERT_NE(view.getCurrentPanelHost(), nullptr);

    opening->flipAroundPt(CXPoint(3.0f, 0.0f), &view);
    const Ogre::Vector3 start = opening->getPlacement().LVtoGV(Ogre::Vector3::ZERO);
    const Ogre::Vector3 end = opening->getPlacement().LVtoGV(Ogre::Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(start.x, 5.0f, 1e-4f) << "from 1-2 to 4-5";
    EXPECT_NEAR(end.x, 4.0f, 1e-4f);
    EXPECT_NEAR(start.z, 0.5f, 1e-4f) << "the height stays";
    EXPECT_NEAR(start.y, 0.0f, 1e-4f);

    opening->flipAroundPt(CXPoint(3.0f, 0.0f), &view);
    EXPECT_TRUE(opening->getLocation().positionEquals(Ogre::Vector3(1.0f, 0.0f, 0.5f), 1e-4f)) << "twice is back";

    const Ogre::Vector3 before = opening->getLocation();
    opening->flipAroundPt(CXPoint(3.0f, 0.0f), nullptr);
    EXPECT_TRUE(opening->getLocation().positionEquals(before)) << "no view, no change";
}

// The outline is wanted in the wall's own coordinates, length by height. The opening spans 1 to 2
// along the wall and 0.5 to 2.5 in height, so x and y cannot be mixed up unnoticed.
TEST(COpeningView, theOutlineInAWallsSpaceFollowsTheSideAndClosesDownToTheBase) {
    WallStorey f;
    auto wall = f.add({0, 0}, {4, 0});
    auto opening = addOpening(f.storey, Ogre::Vector3(1.0f, 0.0f, 0.5f));
    using Points = std::vector<CXPoint>;
    // Starts at the lower corner nearest the wall's start and goes round by the sill. Side 1 lists
    // the same corners backwards, and swapped axes turn (1, 0.5) into (0.5, 1).
    const Points inOrder{{1, 0.5f}, {2, 0.5f}, {2, 2.5f}, {1, 2.5f}};
    const struct {
        int side;
        bool swapAxes, closeAtBase;
        Points wanted;
    } cases[] = {
        {0, false, false, inOrder},
        {1, false, false, Points(inOrder.rbegin(), inOrder.rend())},
        {0, true, false, {{0.5f, 1}, {0.5f, 2}, {2.5f, 2}, {2.5f, 1}}},
        {0, false, true, {{1, 0}, {1, 0.5f}, {2, 0.5f}, {2, 2.5f}, {1, 2.5f}, {1, 0}}},
    };
    for (const auto& c : cases) {
        Points points;
        ASSERT_TRUE(opening->getPanelContourInWallSpace(points, wall.get(), c.side, c.swapAxes, c.closeAtBase));
        // Stops the test when the counts differ, because the loop below indexes the wanted points
        // by the size of the result.
        ASSERT_EQ(points.size(), c.wanted.size()) << "side " << c.side;
        for (size_t i = 0; i < points.size(); ++i)
            expectPoint(points[i], c.wanted[i].x, c.wanted[i].y);
    }
    Points points;
    EXPECT_FALSE(opening->getPanelContourInWallSpace(points, nullptr, 0, false, false));

    const Ogre::AxisAlignedBox box = opening->getPanelLocalAABB();
    // The box is in the opening's own space, so it starts at x 0 and not at 1, and its depth is
    // halved about the axis.
    EXPECT_TRUE(box.getMinimum().positionEquals(Ogre::Vector3(0.0f, -0.15f, 0.0f), 1e-5f));
    EXPECT_TRUE(box.getMaximum().positionEquals(Ogre::Vector3(1.0f, 0.15f, 2.0f), 1e-5f));
}

// Checks one end of a dimension: the product and point index it is bound to, and where it lies. A
// null product with index -1 stands for a free end. The ASSERT leaves this helper only, so the
// calling test goes on.
void expectEnd(const CMeasurementLimit* end, const CProduct* product, int index, float x, float y) {
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->getProduct().get(), product);
    EXPECT_EQ(end->getBindingIndex(), index);
    EXPECT_NEAR(end->getPoint().x, x, 1e-4f);
    EXPECT_NEAR(end->getPoint().y, y, 1e-4f);
}

// Two dimensions are shown, from the wall's start to the opening and from the opening to the
// wall's end. They are followed through a move, a change of thickness and the loss of the wall.
TEST(COpeningView, anOpeningMovedAloneShowsTheDistancesToTheWallsEndsOnce) {
    OpeningInWall o;
    CObjPointer<CViewContext> context = planContext();
    TestViewResourcer view(&o.f.project, context.get());
    ASSERT_TRUE(o.opening->setThickness(0.2f));
    // The opening is the whole selection, which is the case these dimensions are meant for.
    o.f.project.getSelection()->selectProduct(o.opening.get());
    TestOperation operation(&o.f.project);
    o.opening->beginOper(EOper_PlanMove, &operation);

    o.opening->addOperMeasurements(&view, -1);
    // A copy of the list whose pointers keep the dimensions alive, so that the later comparison is
    // between objects that still exist.
    const std::vector<CObjPointer<CMeasurement>> shown = view.getOperMeasurements();
    ASSERT_EQ(shown.size(), 2u);
    // As thick as its wall: bound to the wall's ends on its shorter side (the left, y = 0.1).
    expectEnd(shown[0]->getLimit(0), o.wall.get(), 1, 0.0f, 0.1f);
    expectEnd(shown[0]->getLimit(1), o.opening.get(), 1, 1.0f, 0.1f);
    expectEnd(shown[1]->getLimit(0), o.opening.get(), 2, 2.0f, 0.1f);
    expectEnd(shown[1]->getLimit(1), o.wall.get(), 2, 4.0f, 0.1f);
    // The line stands off by the half thickness of 0.1 plus the view's own distance, so it clears
    // the wall's face.
    EXPECT_NEAR(shown[0]->getDistToLine(), 0.1f + view.getOperationMeasurementDist(), 1e-6f);

    o.opening->moveTo(Ogre::Vector3(2.5f, 0.0f, 0.0f), false);
    o.opening->addOperMeasurements(&view, -1);
    ASSERT_EQ(view.getOperMeasurements().size(), 2u);
    EXPECT_EQ(view.getOperMeasurements()[0], shown[0]) << "reused, not made again";
    EXPECT_EQ(view.getOperMeasurements()[1], shown[1]);
    // The same dimension object now ends at the opening's new start, x 2.5, with its binding
    // unchanged.
    expectEnd(shown[0]->getLimit(1), o.opening.get(), 1, 2.5f, 0.1f);

    // Thicker than the wall: measured along its own face from free points level with the wall's ends.
    ASSERT_TRUE(o.opening->setThickness(0.4f));
    o.opening->addOperMeasurements(&view, -1);
    // The opening's face is at 0.4 / 2 = 0.2, where the wall has no corner to bind to. The ends
    // therefore become free points at x 0 and 4.
    expectEnd(shown[0]->getLimit(0), nullptr, -1, 0.0f, 0.2f);
    expectEnd(shown[1]->getLimit(1), nullptr, -1, 4.0f, 0.2f);

    o.opening->updateOperMeasureWithPanelHost(nullptr, &view);
    EXPECT_TRUE(view.getOperMeasurements().empty()) << "no wall, no dimensions";
    o.opening->endOper(&operation);
}

// Follows the choice of corner for both directions of the opening. Unturned, its corners 1 and 2
// lie at y 0.1; after a half turn these are on the other face, and corners 3 and 0 take their
// place.
TEST(COpeningView, theMetricPointsPairTheWallsStartWithTheOpeningsCorner) {
    OpeningInWall o;
    ASSERT_TRUE(o.opening->setThickness(0.2f));
    CXPoint wallPoint, openingPoint;
    ASSERT_TRUE(o.opening->getMetricPointsForWall(o.wall.get(), wallPoint, openingPoint));
    expectPoint(wallPoint, 0.0f, 0.1f);
    expectPoint(openingPoint, 1.0f, 0.1f);

    // Turned against the wall the opening's other face is on the wall's shorter side.
    o.opening->setPlacementData(CPlacement(Ogre::Vector3(3.0f, 0.0f, 0.0f),
                                           Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Z),
                                           Ogre::Vector3::UNIT_SCALE));
    CMeasurementLimit ends[2];
    int indexes[2];
    ASSERT_TRUE(o.opening->getOperMeasurePointsWithWall(o.wall.get(), ends, indexes));
    // Corner 0 is at local (0, -0.1), which the half turn about (3, 0) brings to (3, 0.1). Corner
    // 3 comes to (2, 0.1) and, being nearer the wall's start, is named first.
    EXPECT_EQ(indexes[0], 3);
    EXPECT_EQ(indexes[1], 0);
    EXPECT_EQ(ends[0].getBindingIndex(), 1);
    ASSERT_TRUE(o.opening->getMetricPointsForWall(o.wall.get(), wallPoint, openingPoint));
    // The point paired with the opening's origin is now the wall's far end at 4, as the origin has
    // become the end of the opening towards it.
    expectPoint(wallPoint, 4.0f, 0.1f);
    expectPoint(openingPoint, 3.0f, 0.1f);

    EXPECT_FALSE(o.opening->getMetricPointsForWall(nullptr, wallPoint, openingPoint));
    // On failure the point is reset to zero and does not keep the earlier (4, 0.1).
    expectPoint(wallPoint, 0.0f, 0.0f);
}

// A white fill lets the opening cover what is drawn beneath it. Both views are checked, as their
// settings are made by separate calls.
TEST(COpeningView, theInitialPlanAndElevationDrawingsAreFilledWhite) {
    WallStorey f;
    auto opening = addOpening(f.storey, Ogre::Vector3::ZERO);
    for (const IfcGeometricProjectionEnum view : {PLAN_VIEW, ELEVATION_VIEW}) {
        opening->redefineInitialDrawSettings(view);
        const CRepresentation* representation = opening->getRepresentations().getFirstRepresentation(view);
        ASSERT_NE(representation, nullptr);
        // Makes sure that there is a first drawing info before it is read.
        ASSERT_GE(representation->getDrawingInfosCount(), 1u);
        const CDrawingInfo* info = representation->getDrawingInfo(0);
        EXPECT_TRUE(info->m_flags & CDrawingInfo::kFill);
        EXPECT_EQ(info->m_fillColor, CXColor::whiteColor());
    }
}

} // namespace
