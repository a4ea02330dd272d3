#include "Core/Walls/CWall.h"

#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Walls/CalculateArcWall.h"
#include "Tests/Support/View2DDoubles.h"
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

} // namespace
