#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Materials/CMaterialContourAction.h"
#include "Core/Materials/CMaterialContourMapper.h"
#include "Core/Materials/CMaterialContourSubsets.h"
#include "Tests/Materials/ContourElementDouble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace zelkcore;
using quillotest::runsPath;

MaterialContourSubset run(const std::vector<CXPoint>& points, const std::string& name = "plaster", int loop = 0) {
    MaterialContourSubset subset;
    subset.m_materialNames = {name};
    subset.m_textureTransforms = {CTextureTransform::getDefault()};
    subset.m_loopIndex = loop;
    subset.m_points = points;
    return subset;
}

std::vector<std::string> namesOf(const std::vector<MaterialContourSubset>& runs) {
    std::vector<std::string> names;
    for (const MaterialContourSubset& r : runs)
        names.push_back(r.m_materialNames.front());
    return names;
}

struct DropCase {
    const char* title;
    std::vector<MaterialContourSubset> runs;
    CXPoint point;
    bool wholeLoop;
    bool changed;
    std::vector<std::string> names;
    std::vector<size_t> pointCounts;
};

TEST(CMaterialContourAction, aDropColoursTheStraightStretchItHitsAndKeepsWhatFollows) {
    const std::vector<CXPoint> u = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const DropCase cases[] = {
        {"the material already there", {run(u, "brick")}, {0.5f, 1}, false, false, {}, {}},
        {"a point on no run", {run(u)}, {0.5f, 0.5f}, false, false, {}, {}},
        {"three collinear segments", {run({{0, 0}, {1, 0}, {2, 0}, {3, 0}})}, {1.5f, 0}, false, true, {"brick"}, {4}},
        {"the middle of a U keeps its third side", {run(u)}, {0.5f, 1}, false, true,
         {"plaster", "brick", "plaster"}, {2, 2, 2}},
        {"the first side of a U", {run(u)}, {0, 0.5f}, false, true, {"brick", "plaster"}, {2, 3}},
        {"the last side of a U", {run(u)}, {1, 0.5f}, false, true, {"plaster", "brick"}, {3, 2}},
        {"a whole loop, the other one kept",
         {run({{0, 0}, {0, 1}}), run({{0, 1}, {1, 1}}, "wood"), run({{5, 5}, {6, 5}}, "plaster", 1)},
         {0, 0.5f}, true, true, {"brick", "plaster"}, {3, 2}},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.title);
        CMaterialContourAction action(c.runs);
        EXPECT_EQ(action.applyMaterial(c.point, 0, "brick", nullptr, c.wholeLoop), c.changed);
        EXPECT_EQ(namesOf(action.getResult()), c.names);
        std::vector<size_t> counts;
        for (const MaterialContourSubset& r : action.getResult())
            counts.push_back(r.m_points.size());
        EXPECT_EQ(counts, c.pointCounts);
    }
}

TEST(CMaterialContourAction, picksTheFirstSegmentWithinAMillimetre) {
    CMaterialContourAction action({run({{0, 0}, {1, 0}, {1, 1}}), run({{1, 1}, {0, 1}})});
    int r = -1, s = -1;
    ASSERT_TRUE(action.pickInSubsets({1.0009f, 0.5f}, r, s));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(s, 1);
    ASSERT_TRUE(action.pickInSubsets({1, 1}, r, s)) << "a shared corner goes to the first run";
    EXPECT_EQ(r, 0);
    EXPECT_FALSE(action.pickInSubsets({1.0011f, 0.5f}, r, s));
}

TEST(CMaterialContourAction, pickedRunsTakeTheMaterialAndReportWhereTheyEndedUp) {
    // An opening's runs: two slots each.
    auto pair = [](const std::vector<CXPoint>& points) {
        MaterialContourSubset subset = run(points);
        subset.m_materialNames = {"plaster", "plaster"};
        subset.m_textureTransforms.assign(2, CTextureTransform::getDefault());
        return subset;
    };
    CMaterialContourAction action({pair({{0, 0}, {0, 1}}), pair({{0, 1}, {1, 1}, {1, 0}}), pair({{1, 0}, {0, 0}})});
    const CTextureTransform tile{0.5f, 0.5f, 0, 0, 0};
    std::set<int> indexes;
    ASSERT_TRUE(action.applyMaterial({{1, 1}, {7, 0}}, "wood", &tile, indexes));
    ASSERT_EQ(action.getResult().size(), 3u);
    EXPECT_EQ(action.getResult()[1].m_materialNames, (std::vector<std::string>{"plaster", "wood"}));
    EXPECT_EQ(indexes, (std::set<int>{3})) << "run 1, slot 1 of two";

    std::set<int> none;
    CMaterialContourAction same(action.getResult());
    EXPECT_FALSE(same.applyMaterial({{1, 1}}, "wood", &tile, none)) << "nothing changes";
    EXPECT_TRUE(same.getResult().empty());
    EXPECT_TRUE(none.empty());
}

TEST(CMaterialContourMapper, carriesMaterialsOverToAChangedOutline) {
    const auto square = runsPath({{{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}}});
    const auto wider = runsPath({{{0, 0}, {0, 2}, {3, 2}, {3, 0}, {0, 0}}});

    // One old run gives its materials to every new run, whatever the shape.
    const CMaterialContourMapper single({run({{0, 0}, {9, 9}}, "brick")}, wider.get(), false);
    ASSERT_EQ(single.getResult().size(), 1u);
    EXPECT_EQ(single.getResult()[0].m_materialNames.front(), "brick");
    EXPECT_EQ(single.getResult()[0].m_points.size(), 5u);

    // The brick side of the square stays brick on the wider outline; the others stay plaster.
    const std::vector<MaterialContourSubset> old = {run({{0, 0}, {0, 2}}, "brick"),
                                                    run({{0, 2}, {2, 2}, {2, 0}, {0, 0}})};
    for (const bool fit : {false, true}) {
        const CMaterialContourMapper mapped(old, wider.get(), fit);
        EXPECT_EQ(namesOf(mapped.getResult()), (std::vector<std::string>{"brick", "plaster"})) << fit;
    }

    // A side lying on an old one against its direction loses to a same-direction one nearby.
    const std::vector<MaterialContourSubset> opposite = {run({{1, 0}, {0, 0}}, "reversed"),
                                                         run({{0, 0.5f}, {1, 0.5f}}, "aligned")};
    const CMaterialContourMapper direction(opposite, runsPath({{{0, 0}, {1, 0}}}).get(), false);
    EXPECT_EQ(namesOf(direction.getResult()), (std::vector<std::string>{"aligned"}));

    // Old runs without height give no scale to fit by: they are mapped as they are.
    const std::vector<MaterialContourSubset> flat = {run({{0, 0}, {1, 0}}, "a"), run({{1, 0}, {2, 0}}, "b")};
    const CMaterialContourMapper unfitted(flat, runsPath({{{0, 0}, {1, 0}, {2, 0}}}).get(), true);
    EXPECT_EQ(namesOf(unfitted.getResult()), (std::vector<std::string>{"a", "b"}));

    EXPECT_TRUE(CMaterialContourMapper({}, square.get(), false).getResult().empty());
    EXPECT_TRUE(CMaterialContourMapper(old, nullptr, false).getResult().empty());
}

TEST(CMaterialContourSubsets, aDamagedContourGivesNoRuns) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(CMaterialContourSubsets(runsPath({{{0, 0}, {nan, 1}}}).get()).empty());
    EXPECT_TRUE(CMaterialContourSubsets(runsPath({{{0, 0}, {1, 0}}, {{1, 0}}}).get()).empty());
    std::vector<std::vector<CXPoint>> many;
    for (size_t i = 0; i <= CMaterialContourSubsets::kMaxRuns; ++i)
        many.push_back({{float(i), 0}, {float(i) + 1, 0}});
    EXPECT_TRUE(CMaterialContourSubsets(runsPath(many).get()).empty());
    many.pop_back();
    EXPECT_EQ(CMaterialContourSubsets(runsPath(many).get()).size(), CMaterialContourSubsets::kMaxRuns);

    quillotest::ContourElement slab(ECI_RoomSlab, 1, 0);
    slab.addSlots({"top", "plaster"});
    slab.setMaterialContour(runsPath({{{0, 0}, {nan, 1}}}));
    EXPECT_TRUE(CMaterialContourSubsets(&slab).empty());
    EXPECT_EQ(slab.getMaterialNamesCount(), 2u) << "the slots stay";
}

} // namespace
