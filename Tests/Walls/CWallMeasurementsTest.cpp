#include "Core/Walls/CWall.h"

#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Walls/CalculateArcWall.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Tests/Support/View2DDoubles.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "Tests/Walls/WallNetwork.h"

#include <gtest/gtest.h>

namespace {

using namespace zelkcore;
using namespace quillotest;

struct MeasuredStorey : WallStorey {
    TestViewResourcer view{&project, project.getViewContext(PLAN_VIEW)};
};

// The two wall points a dimension is bound to.
std::pair<int, int> bindings(const CObjPointer<CProduct>& product) {
    auto* dimension = static_cast<CMeasurement*>(product.get());
    return {dimension->getLimit(0)->getBindingIndex(), dimension->getLimit(1)->getBindingIndex()};
}

TEST(CWallMeasurements, measurementPointsAreTheSidePointsAtTheFloor) {
    MeasuredStorey f;
    auto wall = f.add({1, 1}, {5, 1});
    const CWall::Plan& plan = wall->getPlan();
    for (int i = 0; i < 4; ++i) {
        const Ogre::Vector3 p = wall->getMeasurementPointAt(i);
        EXPECT_FLOAT_EQ(p.x, plan.point(4 + i).x) << i;
        EXPECT_FLOAT_EQ(p.y, plan.point(4 + i).y) << i;
        EXPECT_FLOAT_EQ(p.z, 0.0f) << i;
    }
    EXPECT_EQ(wall->getMeasurementPointAt(-1), Ogre::Vector3::ZERO);
    EXPECT_EQ(wall->getMeasurementPointAt(wall->getMeasurementPointsCount() + 3), Ogre::Vector3::ZERO);
    EXPECT_EQ(wall->getFirstBindingIndex(PLAN_VIEW), 0);
    EXPECT_EQ(wall->getLastBindingIndex(PLAN_VIEW), 3);
}

TEST(CWallMeasurements, aFreeWallIsMeasuredOnceAndAMitredWallOnBothSides) {
    MeasuredStorey f;
    auto free = f.add({0, 5}, {4, 5});
    std::vector<CObjPointer<CProduct>> out;
    ASSERT_EQ(free->addAutoMeasurements(&f.view, out), 1);
    EXPECT_EQ(bindings(out[0]), std::make_pair(1, 2));
    EXPECT_NEAR(static_cast<CMeasurement*>(out[0].get())->getSizeValue(), 4.0f, 1e-4f);

    // An L joint cuts both walls' ends at an angle: each side gets its own length.
    auto a = f.add({0, 0}, {4, 0});
    auto b = f.add({4, 0}, {4, 3});
    rebuild(f);
    out.clear();
    ASSERT_EQ(a->addAutoMeasurements(&f.view, out), 2);
    EXPECT_EQ(bindings(out[0]), std::make_pair(1, 2));
    EXPECT_EQ(bindings(out[1]), std::make_pair(3, 0));
    const float side0 = static_cast<CMeasurement*>(out[0].get())->getSizeValue();
    const float side1 = static_cast<CMeasurement*>(out[1].get())->getSizeValue();
    EXPECT_NEAR(std::fabs(side0 - side1), 0.2f, 1e-3f);
    EXPECT_NEAR(std::max(side0, side1), 4.1f, 1e-3f);
    EXPECT_EQ(a->addAutoMeasurements(nullptr, out), 0);
}

TEST(CWallMeasurements, anArcWallGetsOneDimensionPerSideOfTheWholeArc) {
    MeasuredStorey f;
    const CXPoint s(0, 0), e(6, 0);
    const CalculateArcWall arc({s, e, CalculateArcWall::findArcWallHeightPt(s, e, 1.2f)}, 0.03f, 0.2f, 0.017453292f, 4);
    for (size_t i = 0; i + 1 < arc.m_points.size(); ++i) {
        auto wall = f.add(arc.m_points[i], arc.m_points[i + 1]);
        wall->setCreationTool(2);
        wall->setArcParameters(arc.m_radius, 0.03f);
    }
    rebuild(f);
    std::vector<CObjPointer<CProduct>> segments, out;
    CalculateArcWall::AcrWallBasePoints base;
    ASSERT_TRUE(CalculateArcWall::findArcWalls(f.walls()[1], segments, true, &base));
    auto* first = static_cast<CWall*>(segments.front().get());
    ASSERT_EQ(first->addAutoMeasurementsForArcWall(&f.view, segments, base.getLocalHeight(), out), 2);
    auto* side0 = static_cast<CMeasurement*>(out[0].get());
    EXPECT_EQ(side0->getLimit(0)->getProduct(), first);
    EXPECT_EQ(side0->getLimit(1)->getProduct(), segments.back().get());
    EXPECT_EQ(first->addAutoMeasurementsForArcWall(&f.view, {}, 1.0f, out), 0);
}

// A 6 m wall with two 1 m openings, at 1 and at 3.5, whose side 0 faces outside: the chain runs
// along side 0 from the wall's start through each opening's near and far corner to the wall's end,
// then the side itself is measured; the ends are cut square, so side 1 is not.
TEST(CWallMeasurements, aWallWithTwoOpeningsChainsThroughTheirCorners) {
    MeasuredStorey f;
    auto wall = f.add({0, 0}, {6, 0});
    CObjPointer<COpening> first = addOpening(f.storey, Ogre::Vector3(1.0f, 0.0f, 0.0f), 0.2f);
    CObjPointer<COpening> second = addOpening(f.storey, Ogre::Vector3(3.5f, 0.0f, 0.0f), 0.2f);
    ASSERT_TRUE(wall->setPanelLinked(first.get(), true));
    ASSERT_TRUE(wall->setPanelLinked(second.get(), true));
    wall->setRoomHintForWallSide(0, 0);
    wall->setRoomHintForWallSide(1, 2);

    std::vector<CObjPointer<CProduct>> out;
    ASSERT_EQ(wall->addAutoMeasurements(&f.view, out), 6);
    struct End {
        const CProduct* product;
        int index;
    };
    const std::vector<std::pair<End, End>> wanted{
        {{wall.get(), 1}, {first.get(), 1}},  {{first.get(), 1}, {first.get(), 2}},
        {{first.get(), 2}, {second.get(), 1}}, {{second.get(), 1}, {second.get(), 2}},
        {{second.get(), 2}, {wall.get(), 2}}, {{wall.get(), 1}, {wall.get(), 2}},
    };
    const float lengths[] = {1.0f, 1.0f, 1.5f, 1.0f, 1.5f, 6.0f};
    for (size_t i = 0; i < wanted.size(); ++i) {
        auto* dimension = static_cast<CMeasurement*>(out[i].get());
        EXPECT_EQ(dimension->getLimit(0)->getProduct().get(), wanted[i].first.product) << i;
        EXPECT_EQ(dimension->getLimit(0)->getBindingIndex(), wanted[i].first.index) << i;
        EXPECT_EQ(dimension->getLimit(1)->getProduct().get(), wanted[i].second.product) << i;
        EXPECT_EQ(dimension->getLimit(1)->getBindingIndex(), wanted[i].second.index) << i;
        EXPECT_NEAR(dimension->getSizeValue(), lengths[i], 1e-4f) << i;
    }
    EXPECT_NEAR(static_cast<CMeasurement*>(out[1].get())->getLimit(0)->getPoint().y, 0.1f, 1e-4f)
        << "on the face of side 0";
}

// While one end is dragged alone the wall shows its side 0; dragging it with its neighbour also
// shows its side 1 and the neighbour's side that faces it.
TEST(CWallMeasurements, aDraggedWallShowsLiveDimensionsOfItsSidesAndItsNeighbours) {
    MeasuredStorey f;
    auto a = f.add({0, 0}, {4, 0});
    auto b = f.add({4, 0}, {4, 3});
    rebuild(f);
    ASSERT_EQ(a->getConnection(true).leftWall, b);

    a->beginOper(EOper_Handle, nullptr);
    a->addOperMeasurements(&f.view, 2);
    ASSERT_EQ(f.view.getOperMeasurements().size(), 1u);
    const CMeasurement* side0 = f.view.getOperMeasurements()[0].get();
    EXPECT_EQ(side0->getLimit(0)->getProduct().get(), a.get());
    EXPECT_EQ(side0->getLimit(0)->getBindingIndex(), 1);
    EXPECT_EQ(side0->getLimit(1)->getBindingIndex(), 2);
    EXPECT_NEAR(side0->getDistToLine(), f.view.getOperationMeasurementDist() + 0.1f, 1e-6f);
    a->endOper(nullptr);
    f.view.removeAllMeasurementsAndGuides();
    EXPECT_TRUE(f.view.getOperMeasurements().empty());

    a->beginOper(EOper_HandleWithJoined, nullptr);
    f.view.removeAllOperMeasurements();
    a->addOperMeasurements(&f.view, 2);
    // b meets a's end with its start and is its neighbour on both sides there: as the left
    // neighbour it shows its side 0, as the right one its side 1.
    ASSERT_EQ(f.view.getOperMeasurements().size(), 4u);
    const auto ends = [&](size_t i) {
        const CMeasurement* m = f.view.getOperMeasurements()[i].get();
        return std::make_tuple(m->getLimit(0)->getProduct().get(), m->getLimit(0)->getBindingIndex(),
                               m->getLimit(1)->getBindingIndex());
    };
    EXPECT_EQ(ends(0), std::make_tuple(static_cast<CProduct*>(b.get()), 1, 2));
    EXPECT_EQ(ends(1), std::make_tuple(static_cast<CProduct*>(b.get()), 3, 0));
    EXPECT_EQ(ends(2), std::make_tuple(static_cast<CProduct*>(a.get()), 1, 2));
    EXPECT_EQ(ends(3), std::make_tuple(static_cast<CProduct*>(a.get()), 3, 0));
    a->endOper(nullptr);
    f.view.removeAllOperMeasurements();
    a->addOperMeasurements(&f.view, 2);
    EXPECT_TRUE(f.view.getOperMeasurements().empty()) << "outside an operation nothing shows";
    a->addOperMeasurements(nullptr, 2);
}

// The elevation view of a 4 m wall shows the side's height at its lower left and its
// width along its top, at twice the distance once the wall hosts a panel.
TEST(CWallMeasurements, theElevationViewMeasuresTheShownSidesWidthAndHeight) {
    MeasuredStorey f;
    auto wall = f.add({0, 0}, {4, 0});
    CObjPointer<CViewContext> context(new CViewContext(ELEVATION_VIEW, 0.01f));
    // Draw space: x along the wall, y up.
    context->setDrawMatrix(Ogre::Matrix4(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1));
    context->setCurrentSide(1);
    context->setInspectedProduct(wall.get());
    CView2DPanelHostResourcer view(&f.project, context.get());

    std::vector<CObjPointer<CProduct>> out;
    ASSERT_EQ(wall->addAutoMeasurementsInEV(&view, out), 2);
    auto* height = static_cast<CMeasurement*>(out[0].get());
    auto* width = static_cast<CMeasurement*>(out[1].get());
    const Ogre::Vector3 normal = height->getViewBinding().m_viewPlane.normal;
    EXPECT_NEAR(height->getMeasuredDistanceForPlane(normal), wall->getControlVertex(0).z, 1e-4f);
    EXPECT_NEAR(width->getMeasuredDistanceForPlane(normal), 4.0f, 1e-4f);
    EXPECT_FALSE(height->getLimit(0)->getProduct()) << "the ends are free points";
    EXPECT_EQ(height->getViewBinding().m_viewType, ELEVATION_VIEW);
    const float alone = height->getDistToLine();

    CObjPointer<COpening> opening = addOpening(f.storey, Ogre::Vector3(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(wall->setPanelLinked(opening.get(), true));
    out.clear();
    ASSERT_EQ(wall->addAutoMeasurementsInEV(&view, out), 2);
    EXPECT_GT(static_cast<CMeasurement*>(out[0].get())->getDistToLine(), alone);

    // Another host shown, or no side: nothing.
    context->setCurrentSide(-1);
    EXPECT_EQ(wall->addAutoMeasurementsInEV(&view, out), 0);
    context->setCurrentSide(0);
    context->setInspectedProduct(f.storey);
    EXPECT_EQ(wall->addAutoMeasurementsInEV(&view, out), 0);
    EXPECT_EQ(wall->addAutoMeasurementsInEV(nullptr, out), 0);
    context->setInspectedProduct(nullptr);
}

} // namespace
