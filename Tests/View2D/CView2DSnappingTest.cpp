#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Geometry/CAxis2Placement.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/Rooms/CColumn.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofDormer.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/View2D/CPlanViewNearGuidesCollector.h"
#include "Core/View2D/CPlanViewSnapPointsCollector.h"
#include "Core/View2D/CRoomBandNearGuidesCollector.h"
#include "Tests/View2D/PlanViewFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace zelkcore;
using namespace quillotest;

CDistGuide line(CXPoint a, CXPoint b) { return CDistGuide(CGuide(a, b)); }

// A plan view opened on its storey with the guides a test gives.
struct SnapView : PlanView {
    SnapView() {
        open();
        view->setSnapSens(0.1f);
    }
};

TEST(CView2DSnapping, guideSnapTakesTheNearestCatchAndCornersWithinTheTolerance) {
    const struct {
        const char* name;
        std::vector<CDistGuide> guides;
        CXPoint point;
        bool caught;
        CXPoint delta;
        bool second;
    } cases[] = {
        {"one guide", {line({0, 1}, {1, 1})}, {0.3f, 0.95f}, true, {0, 0.05f}, false},
        {"beyond the tolerance", {line({0, 1}, {1, 1})}, {0.3f, 0.8f}, false, {0, 0}, false},
        {"a corner inside", {line({0, 1}, {1, 1}), line({2, 0}, {2, 1})}, {1.95f, 0.96f}, true, {0.05f, 0.04f}, true},
        // Both lines catch, but their corner lies farther than the tolerance from the point.
        {"a corner beyond", {line({0, 1}, {1, 1}), line({2.145f, 0}, {2.145f, 1})}, {2.06f, 0.93f}, true, {0, 0.07f},
         false},
        // Two parallel lines close together: the nearer wins and no corner is looked for.
        {"parallel near lines", {line({0, 1}, {1, 1}), line({0, 1.02f}, {1, 1.02f})}, {0.5f, 1.015f}, true,
         {0, 0.005f}, false},
    };
    SnapView plan;
    for (const auto& c : cases) {
        plan.view->setGuides(c.guides);
        CXPoint delta(9, 9);
        CDistGuide first, second;
        EXPECT_EQ(plan.view->snapPointsToGuides({c.point}, 0.1f, delta, &first, &second), c.caught) << c.name;
        EXPECT_NEAR(delta.x, c.delta.x, 1e-5) << c.name;
        EXPECT_NEAR(delta.y, c.delta.y, 1e-5) << c.name;
        EXPECT_EQ(second.isSet(), c.second) << c.name;
        EXPECT_EQ(first.isSet(), c.caught) << c.name;
    }
}

TEST(CView2DSnapping, gridSnapKeepsTheFirstOfEqualLinesAndOnlyCountedLines) {
    SnapView plan;
    plan.view->setGridDescription({1.0f, 1, 0});
    const struct {
        const char* name;
        CView2DBaseResourcer::GridDescription grid;
        float coordinate;
        float tolerance;
        bool caught;
        float offset;
    } cases[] = {
        {"exactly between two lines keeps the first", {1.0f, 1, 0}, 2.5f, 0.5f, true, -0.5f},
        {"nearest line", {1.0f, 1, 0}, 2.2f, 0.5f, true, -0.2f},
        {"outside the tolerance", {1.0f, 1, 0}, 2.5f, 0.3f, false, 0.0f},
        {"only multiples of the counts", {1.0f, 2, 0}, 2.9f, 1.0f, true, -0.9f},
        {"either count", {1.0f, 2, 3}, 2.9f, 1.0f, true, 0.1f},
        {"no grid", {0.0f, 1, 1}, 2.9f, 1.0f, false, 0.0f},
        {"negative coordinates", {0.5f, 1, 0}, -1.1f, 0.2f, true, 0.1f},
    };
    for (const auto& c : cases) {
        plan.view->setGridDescription(c.grid);
        float offset = 0.0f;
        EXPECT_EQ(plan.view->snapPointToGrid(CXPoint(c.coordinate, 7.0f), true, c.tolerance, offset), c.caught) << c.name;
        if (c.caught) {
            EXPECT_NEAR(offset, c.offset, 1e-5) << c.name;
        }
        CXPoint point(7.0f, c.coordinate);
        EXPECT_EQ(plan.view->snapPointToGridInplace(point, false, c.tolerance), c.caught) << c.name;
        EXPECT_FLOAT_EQ(point.x, 7.0f) << c.name << ": the other axis stays";
    }
}

TEST(CView2DSnapping, baseMetricRoundsHalvesUpAndLeavesDegeneratePoints) {
    SnapView plan;
    plan.project.setDefaultMetricIndex(METERS, false);
    const double increment = CMetrics::getNiceLookingMetricIncrement(
        METERS, plan.project.getFormattingPrecision(), plan.view->getOnePointLineWidth());
    ASSERT_GT(increment, 0.0);
    const float inc = float(increment);
    const struct {
        const char* name;
        CXPoint base, point, wanted;
    } cases[] = {
        {"a half rounds up", {0, 0}, {2.5f * inc, 0}, {3 * inc, 0}},
        {"below a half rounds down", {0, 0}, {2.4f * inc, 0}, {2 * inc, 0}},
        {"along the ray", {1, 1}, {1 + 0.6f * 4.2f * inc, 1 + 0.8f * 4.2f * inc}, {1 + 0.6f * 4 * inc, 1 + 0.8f * 4 * inc}},
        {"the point at the base", {1, 1}, {1, 1}, {1, 1}},
        {"not a number", {0, 0}, {std::nanf(""), 1}, {std::nanf(""), 1}},
    };
    for (const auto& c : cases) {
        const CXPoint got = plan.view->getNearestPointSnapedToBaseMetric(c.base, c.point);
        if (std::isnan(c.wanted.x)) {
            EXPECT_TRUE(std::isnan(got.x)) << c.name;
            continue;
        }
        EXPECT_NEAR(got.x, c.wanted.x, 1e-4) << c.name;
        EXPECT_NEAR(got.y, c.wanted.y, 1e-4) << c.name;
    }
    // A unit system without lengths has no increment: the point stays.
    plan.project.setDefaultMetricIndex(EMetric(LAST_LENGTH_METRIC + 1), false);
    if (plan.project.getDefaultMetricIndex() > LAST_LENGTH_METRIC) {
        const CXPoint got = plan.view->getNearestPointSnapedToBaseMetric({0, 0}, {0.123f, 0});
        EXPECT_FLOAT_EQ(got.x, 0.123f);
    }
}

TEST(CView2DSnapping, rectangleToolCornersMeasureInsideTheWallsForRooms) {
    SnapView plan;
    plan.project.setDefaultMetricIndex(METERS, false);
    const float inc = float(CMetrics::getNiceLookingMetricIncrement(METERS, plan.project.getFormattingPrecision(),
                                                                    plan.view->getOnePointLineWidth()));
    const float half = 0.5f * plan.project.getDefaultWallThickness();
    const CXPoint anchor(0, 0);
    const CXPoint raw(10.3f * inc, 6.2f * inc);
    // A block's rectangle: both sides snap from the anchor.
    plan.view->setCurrent2DTool(E2DTool(30), false); // a block by rectangle
    CXPoint point = raw;
    plan.view->snapRectToolPointToBaseMetric(point, &anchor, 0.0f);
    EXPECT_NEAR(point.x, 10 * inc, 1e-4);
    EXPECT_NEAR(point.y, 6 * inc, 1e-4);
    // The room tool: the inner sides, half the wall thickness in from each corner, are round.
    plan.view->setCurrent2DTool(E2DT_CreateRoom, false);
    point = raw;
    plan.view->snapRectToolPointToBaseMetric(point, &anchor, 0.0f);
    const float innerX = point.x - 2 * half, innerY = point.y - 2 * half;
    EXPECT_NEAR(std::remainder(innerX, inc), 0.0f, 1e-4) << innerX;
    EXPECT_NEAR(std::remainder(innerY, inc), 0.0f, 1e-4) << innerY;
    // Without an anchor only the guides move the corner.
    point = raw;
    plan.view->snapRectToolPointToBaseMetric(point, nullptr, 0.0f);
    EXPECT_EQ(point, raw);
}

TEST(CView2DSnapping, gridDescriptionStepIsTheFirstSubdivisionOfAtLeastFivePoints) {
    for (EMetric metric : {MILLIMETERS, CENTIMETERS, METERS, FEET_INCHES_FRACTIONAL, FEET_INCHES_DECIMAL,
                           INCHES_FRACTIONAL, INCHES_DECIMAL, YARDS}) {
        for (float zoom : {0.1f, 1.0f, 3.0f, 25.0f}) {
            PlanView plan;
            plan.context->setZoom(zoom);
            plan.open();
            const double pt = plan.view->getUnitsPerPoint();
            const auto grid = plan.view->calculateGridDescription(metric);
            ASSERT_GT(grid.step, 0.0f) << int(metric) << " " << zoom;
            EXPECT_GE(grid.step / pt, 5.0 - 1e-3) << int(metric) << " " << zoom;
            ASSERT_GT(grid.multiple1, 1);
            EXPECT_EQ(grid.multiple2 % grid.multiple1, 0) << "the larger count is a multiple of the smaller";
            // One subdivision finer would be under 5 points.
            EXPECT_LT(grid.step / pt / 5.0, double(grid.multiple1 * 5)) << int(metric) << " " << zoom;
        }
    }
    PlanView plan;
    plan.open();
    const auto metres = plan.view->calculateGridDescription(METERS);
    EXPECT_NEAR(metres.step, 0.5f, 1e-5) << "at 1:100 half a metre is 14 points, a tenth under 5";
}

TEST(CView2DSnapping, gridDescriptionEndsWithoutAPointSize) {
    // A document's scale or zoom that leaves one point no finite size used to keep the search
    // going for ever; it now gives no grid.
    for (float zoom : {std::numeric_limits<float>::infinity(), std::nanf("")}) {
        PlanView plan;
        plan.context->setZoom(zoom);
        plan.open();
        const auto grid = plan.view->calculateGridDescription(METERS);
        EXPECT_TRUE(grid.step == 0.0f || (grid.step > 0.0f && std::isfinite(grid.step))) << zoom;
    }
    PlanView plan;
    plan.open();
    const auto grid = plan.view->calculateGridDescription(EMetric(99));
    EXPECT_GT(grid.step, 0.0f) << "a unit outside the table measures in millimetres";
}

TEST(CView2DSnapping, wallSidesAndEndsGiveGuidesAndTheRoomBandSkipsItsWalls) {
    SnapView plan;
    CObjPointer<CWall> wall = plan.add({0, 0}, {4, 0}, 0.2f);
    plan.update();
    plan.view->setVisibleRect(CXRect(-10, -10, 20, 20));
    // Near the side at y = 0.1 and the end at x = 4.
    const std::vector<CXPoint> points{{3.95f, 0.15f}};
    std::vector<CDistGuide> found;
    { CPlanViewNearGuidesCollector collector(points, 0.1f, found, plan.view.get()); }
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].m_type, CDistGuide::EGT_WallOutline);
    EXPECT_EQ(found[0].m_product.get(), wall.get());
    bool end = false;
    for (const CDistGuide& g : found)
        end = end || std::fabs(g.b()) < 1e-9;
    EXPECT_TRUE(end) << "the end line at x = 4 is near";
    std::vector<CDistGuide> band;
    { CRoomBandNearGuidesCollector collector(points, 0.1f, band, plan.view.get(), {wall}); }
    EXPECT_TRUE(band.empty()) << "the walls given are left out";
    { CRoomBandNearGuidesCollector collector(points, 0.1f, band, plan.view.get(), {}); }
    EXPECT_FALSE(band.empty());
    for (const CDistGuide& g : band)
        EXPECT_NE(std::fabs(g.b()) < 1e-9, true) << "no end lines in the room band";
}

TEST(CView2DSnapping, snapPointsOfAWallAndSelectionStatus) {
    SnapView plan;
    CObjPointer<CWall> wall = plan.add({0, 0}, {4, 0}, 0.2f);
    plan.update();
    CSelection* selection = plan.view->selection();
    ASSERT_NE(selection, nullptr);
    selection->selectProduct(wall.get());
    {
        std::vector<CDistGuide> found;
        const std::vector<CXPoint> points{{0, 0}};
        CPlanViewNearGuidesCollector collector(points, 0.1f, found, plan.view.get());
        EXPECT_EQ(collector.getSelectionStatus(), CPlanViewNearGuidesCollector::ESS_Walls);
        EXPECT_EQ(collector.getSelectionFlags(), 1) << "upright, no panels";
        EXPECT_FALSE(collector.isFurnitureAlignment());
    }
    // Moved by (1, 2): the four corners and, the snap distance being thinner than the wall, the
    // two ends.
    CPlanViewSnapPointsCollector points(selection, plan.storey, CXPoint(1, 2), 0.1f);
    ASSERT_EQ(points.m_snapPoints.size(), 6u);
    EXPECT_NEAR(points.m_snapPoints[4].x, 1.0f, 1e-5);
    EXPECT_NEAR(points.m_snapPoints[4].y, 2.0f, 1e-5);
    EXPECT_NEAR(points.m_snapPoints[5].x, 5.0f, 1e-5);
    EXPECT_TRUE(points.m_horizontalGuidePoints.empty());
    CPlanViewSnapPointsCollector thick(selection, plan.storey, CXPoint(0, 0), 0.5f);
    EXPECT_EQ(thick.m_snapPoints.size(), 4u);
    selection->deselectAll();
    CXPoint delta(1, 1);
    EXPECT_FALSE(plan.view->snapSelections(delta, 0.1f, nullptr, nullptr));
    EXPECT_EQ(delta, CXPoint(1, 1)) << "an empty selection leaves the delta";
}

TEST(CView2DSnapping, guidesAreDroppedOnlyWhileSnappingIsOn) {
    SnapView plan;
    plan.view->setGuides({line({0, 1}, {1, 1})});
    plan.view->setSnapSens(0.0f);
    // Snapping switched off through the view's flag: the list stays.
    plan.view->updateSnapSensitivity();
    if (!plan.view->isSnapEnabled()) {
        plan.view->removeAllMeasurementsAndGuides();
        EXPECT_EQ(plan.view->getGuides().size(), 1u);
    }
    plan.view->removeAllGuides();
    EXPECT_TRUE(plan.view->getGuides().empty());
}

} // namespace

namespace {

// A column whose plan footprint is the unit square, as a drawn column's bounds are.
class SquareColumn : public CColumn {
public:
    using CColumn::CColumn;
    CXRect getLocal2DBound(IfcGeometricProjectionEnum) const override { return CXRect(0, 0, 1, 1); }
};

// A storey with a column at (3, 3), a custom 10 x 6 roof centred on the origin with one side whose
// base line runs from (1, 2) up by 4 in the roof's plan and whose gable stands on it, and a dormer
// 1.5 wide at (2, -1) in the roof, turned by 0.5.
struct RoofPlan : SnapView {
    RoofPlan() {
        column = CObjPointer<CColumn>(new SquareColumn(storey, true));
        column->moveTo(Ogre::Vector3(3, 3, 0), false);
        storey->addProduct(column.get());
        roof = CRoof::createCustomRoof(storey, Ogre::Vector3(0, 0, 0));
        auto contour = std::make_shared<CXBezierPath>();
        contour->appendBezierPathWithRect(CXRect(-5, -3, 10, 6));
        roof->setCustomContour(contour);
        storey->addProduct(roof.get());
        dimension = CMeasurement::createEmptyMeasurement(storey, CXPoint(-8, -8), 0.01f, PLAN_VIEW);
        storey->addProduct(dimension.get());
        update();
        // The sides the roof builder made give way to the test's own; no rebuild follows.
        while (!roof->getProducts().empty())
            roof->removeProduct(roof->getProducts().back().get());
        side = CRoofSide::create(roof.get(), true);
        roof->addProduct(side.get());
        CRoofSide::BaseInfo base;
        base.basePoint = Ogre::Vector3(1, 2, 0);
        base.baseDirection = Ogre::Vector2(0, 1);
        base.baseLength = 4;
        side->setBaseInfo(base);
        // The gable's plane stands upright on the base line: its x along the line, its y up.
        CRoofFace gable;
        gable.kind = 4;
        gable.transform = Ogre::Matrix4(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1);
        const CXPoint corners[4] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
        gable.contour.add_contour(corners, 4, 0);
        side->setFaces({gable});
        dormer = CRoofDormer::createRoofDormer(roof.get(), Ogre::Vector3(2, -1, 0), 0.5f, 1.5f, 0.0f, 0.0f);
        roof->addProduct(dormer.get());
        roof->clearNeedsRebuild();
        // Added after the update pass: their bounds are cached as that pass would.
        cacheViewBounds(*side, *view);
        cacheViewBounds(*dormer, *view);
    }
    // The guides near one point with `selected` alone selected (nothing for null).
    std::vector<CDistGuide> guidesNear(CXPoint point, CProduct* selected) {
        CSelection* selection = view->selection();
        selection->deselectAll();
        if (selected)
            selection->selectProduct(selected);
        const std::vector<CXPoint> points{point};
        std::vector<CDistGuide> found;
        { CPlanViewNearGuidesCollector collector(points, 0.1f, found, view.get()); }
        selection->deselectAll();
        return found;
    }
    // The snap points of `selected` moved by (1, 2).
    std::vector<CXPoint> snapPointsOf(CProduct* selected) {
        CSelection* selection = view->selection();
        selection->deselectAll();
        selection->selectProduct(selected);
        CPlanViewSnapPointsCollector collector(selection, storey, CXPoint(1, 2), 0.1f);
        selection->deselectAll();
        return collector.m_snapPoints;
    }

    CObjPointer<CColumn> column;
    CObjPointer<CRoof> roof;
    CObjPointer<CRoofSide> side;
    CObjPointer<CRoofDormer> dormer;
    CObjPointer<CMeasurement> dimension;
};

bool through(const CDistGuide& guide, CXPoint p) { return std::fabs(guide.a() * p.x + guide.b() * p.y + guide.c()) < 1e-4; }

// Whether one of the guides comes from the product and runs through both points.
bool offers(const std::vector<CDistGuide>& guides, const CProduct* product, CXPoint p, CXPoint q) {
    for (const CDistGuide& g : guides)
        if (g.m_product.get() == product && through(g, p) && through(g, q))
            return true;
    return false;
}

TEST(CView2DSnapping, columnsRoofsGablesAndDormersOfferTheirLinesAsTheSelectionAllows) {
    RoofPlan plan;
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    // The dormer stands at (2, -1); its axis runs along (-sin, cos), its width along (cos, sin).
    const CXPoint at(2, -1), along(-s, c), across(c, s);
    const CXPoint onAxis(at.x + 0.8f * along.x + 0.03f, at.y + 0.8f * along.y);
    const CXPoint onWidth(at.x + 0.5f * across.x, at.y + 0.5f * across.y + 0.03f);
    const struct {
        const char* name;
        CXPoint point;
        CProduct* selected;
        const CProduct* from;
        CXPoint p, q;
        bool offered;
    } cases[] = {
        {"a column's centre line", {3.53f, 3.2f}, nullptr, plan.column.get(), {3.5f, 3}, {3.5f, 4}, true},
        {"a column's edge", {3.97f, 3.2f}, nullptr, plan.column.get(), {4, 3}, {4, 4}, true},
        {"a column under operation offers nothing", {3.53f, 3.2f}, nullptr, plan.column.get(), {}, {}, false},
        {"a custom roof's contour edge", {5.04f, 1}, nullptr, plan.roof.get(), {5, -3}, {5, 3}, true},
        {"no roof lines while only openings move", {5.04f, 1}, nullptr, plan.roof.get(), {}, {}, false},
        {"a gable's foot while a dimension moves", {1.03f, 4}, plan.dimension.get(), plan.side.get(), {1, 2}, {1, 6}, true},
        {"no gable foot with nothing selected", {1.03f, 4}, nullptr, plan.side.get(), {}, {}, false},
        {"a dormer's axis while a dimension moves", onAxis, plan.dimension.get(), plan.dormer.get(), at,
         {at.x + along.x, at.y + along.y}, true},
        {"a dormer's width line while a dimension moves", onWidth, plan.dimension.get(), plan.dormer.get(), at,
         {at.x + across.x, at.y + across.y}, true},
        {"no dormer lines with nothing selected", onAxis, nullptr, plan.dormer.get(), {}, {}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string name = k.name;
        if (name.find("under operation") != std::string::npos)
            plan.column->beginOper(EOper_PlanMove, nullptr);
        std::vector<CDistGuide> found;
        if (name.find("only openings") != std::string::npos) {
            CObjPointer<CSlabOpening> made = CSlabOpening::createOpeningWithFilling(
                plan.storey, ECI_Window, "missing.mesh", CPlacement(), "window.svg", 1.0f, true);
            plan.storey->addProduct(made.get());
            plan.update();
            found = plan.guidesNear(k.point, made.get());
            plan.storey->removeProduct(made.get());
        } else {
            found = plan.guidesNear(k.point, k.selected);
        }
        if (plan.column->getCurrentOper() != EOper_None)
            plan.column->endOper(nullptr);
        if (k.offered) {
            EXPECT_TRUE(offers(found, k.from, k.p, k.q));
        } else {
            for (const CDistGuide& g : found)
                EXPECT_NE(g.m_product.get(), k.from);
        }
    }
}

TEST(CView2DSnapping, snapPointsOfColumnsRoofSidesAndDormersAfterThePendingMove) {
    RoofPlan plan;
    // The corners of the column's square and its centre.
    const std::vector<CXPoint> column = plan.snapPointsOf(plan.column.get());
    const std::vector<CXPoint> square{{4, 5}, {5, 5}, {5, 6}, {4, 6}, {4.5f, 5.5f}};
    ASSERT_EQ(column.size(), square.size());
    for (size_t i = 0; i < square.size(); ++i)
        EXPECT_NEAR(distance(column[i], square[i]), 0.0f, 1e-5f) << i;
    // The side's place, its base line's start and end, in the storey: selected on its own or
    // carried by its roof, whose dormer then adds where it stands and its own sides' points.
    const std::vector<CXPoint> line{{2, 4}, {2, 4}, {2, 8}};
    const std::vector<CXPoint> side = plan.snapPointsOf(plan.side.get());
    ASSERT_EQ(side.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(distance(side[i], line[i]), 0.0f, 1e-5f) << i;
    const std::vector<CXPoint> roof = plan.snapPointsOf(plan.roof.get());
    const size_t dormerSides = plan.dormer->getProducts().size();
    ASSERT_EQ(roof.size(), 3u + 1u + 3u * dormerSides);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(distance(roof[i], line[i]), 0.0f, 1e-5f) << i;
    EXPECT_NEAR(distance(roof[3], CXPoint(3, 1)), 0.0f, 1e-5f) << "where the dormer stands";
    // A dormer side's points are carried through the dormer and the roof; selected, the side
    // stands for its dormer.
    const Ogre::Matrix3 toStorey = CProduct::get2DTransform(plan.dormer.get(), plan.storey);
    for (size_t k = 0; k < dormerSides; ++k) {
        const auto* part = static_cast<const CRoofSide*>(plan.dormer->getProducts()[k].get());
        CXPoint start(part->getBasePoint().x, part->getBasePoint().y);
        CAxis2Placement::transform2D(toStorey, &start, 1);
        EXPECT_NEAR(distance(roof[4 + 3 * k + 1], CXPoint(start.x + 1, start.y + 2)), 0.0f, 1e-4f) << k;
    }
    const std::vector<CXPoint> part = plan.snapPointsOf(plan.dormer->getProducts()[0].get());
    const std::vector<CXPoint> whole = plan.snapPointsOf(plan.dormer.get());
    ASSERT_EQ(part.size(), whole.size());
    EXPECT_EQ(whole.size(), 1u + 3u * dormerSides);
    for (size_t i = 0; i < part.size(); ++i)
        EXPECT_NEAR(distance(part[i], whole[i]), 0.0f, 1e-5f) << i;
}

} // namespace

namespace {

// Dragging the end of a wall whose other end stands on another wall but is joined to nothing:
// the lines at 15-degree steps are counted from the wall it stands on, as from a joined one.
TEST(CView2DSnapping, aDraggedWallEndTurnsInStepsFromTheWallItsFreeFixedEndStandsOn) {
    SnapView plan;
    const float degree = 0.017453292519943295f, r = 10 * degree;
    CObjPointer<CWall> under = plan.add({0, 0}, {4 * std::cos(r), 4 * std::sin(r)}, 0.2f);
    const CXPoint start(2 * std::cos(r), 2 * std::sin(r));
    const CXPoint end(start.x + 3 * std::cos(100.5f * degree), start.y + 3 * std::sin(100.5f * degree));
    CObjPointer<CWall> wall = plan.add(start, end, 0.2f);
    // Drawn as the update pass would draw them, without its joints.
    for (CWall* each : {under.get(), wall.get()}) {
        each->createRepresentation(PLAN_VIEW, 0.01f);
        each->updatePlanViewRepresentation();
        each->updateBoundBoxIfInvalid();
        cacheViewBounds(*each, *plan.view);
    }
    ASSERT_FALSE(wall->getConnection(false).hasNeighbour());
    wall->beginOper(EOper_Handle, nullptr);
    wall->moveXYControlTo(2, end, false);
    const std::vector<CXPoint> points{end};
    std::vector<CDistGuide> found;
    { CPlanViewNearGuidesCollector collector(points, 0.1f, found, plan.view.get()); }
    wall->endOper(nullptr);
    const CXPoint ahead(start.x + std::cos(100 * degree), start.y + std::sin(100 * degree));
    bool stepped = false;
    for (const CDistGuide& g : found)
        stepped = stepped || (through(g, start) && through(g, ahead));
    EXPECT_TRUE(stepped) << "the line at 90 degrees from the wall under the fixed end";
}

} // namespace
