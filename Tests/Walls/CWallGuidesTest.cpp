#include "Core/Walls/CWall.h"

#include "Core/View2D/CDistGuide.h"
#include "Core/View2D/CGuide.h"
#include "Tests/Walls/PanelDoubles.h"
#include "Tests/Walls/WallFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zelkcore;
using namespace quillotest;

// A panel on one side of its wall between two plan x values, bounded by upright cut lines there.
class SidePanel : public TestPanel {
public:
    SidePanel(CSpatialStructure* parent, float from, float to, int side)
        : TestPanel(parent, to - from, 0.05f), m_from(from), m_to(to), m_side(side) {
        moveTo(Ogre::Vector3(from, 0.0f, 0.0f), false);
    }
    bool isPanelOnHostSide(int side, const CProduct*) const override { return side == m_side; }
    bool getEndGuides(CGuide& first, CGuide& second, int, const CWall*) const override {
        first = CGuide(CXPoint(m_from, -1), CXPoint(m_from, 1));
        second = CGuide(CXPoint(m_to, -1), CXPoint(m_to, 1));
        return true;
    }
    float m_from, m_to;
    int m_side;
};

// Where a cut line crosses the wall's axis.
float crossingX(const CGuide& guide) {
    CXPoint at;
    EXPECT_TRUE(guide.getIntersectionWithGuide(CGuide(CXPoint(0, 0), CXPoint(1, 0)), at));
    return at.x;
}

// A wall from (0, 0) to (4, 0), 0.2 thick, whose end is joined to a wall running up (+y): at the
// end, side 0 is the inner side and ends at (3.9, 0.1), side 1 the outer one at (4.1, -0.1).
struct CornerWall {
    WallStorey f;
    CObjPointer<CWall> wall = f.add({0, 0}, {4, 0});
    CObjPointer<CWall> up = f.add({4, 0}, {4, 3});

    CornerWall() {
        CWallConnection& end = wall->getConnection(true);
        end.leftWall = end.rightWall = up.get();
        end.leftPoint = CXPoint(3.9f, 0.1f);
        end.rightPoint = CXPoint(4.1f, -0.1f);
        wall->updateWallPlan(true, false);
    }

    std::vector<float> cuts(int side) {
        std::vector<CGuide> guides;
        wall->getEndGuides(guides, side, 0.0f, 1.0f);
        std::vector<float> xs;
        for (const CGuide& guide : guides)
            xs.push_back(crossingX(guide));
        return xs;
    }
    void addPanel(float from, float to, int side) {
        CObjPointer<SidePanel> panel(new SidePanel(f.storey, from, to, side));
        f.storey->addProduct(panel.get());
        ASSERT_TRUE(wall->setPanelLinked(panel.get(), true));
    }
};

void expectCuts(const std::vector<float>& actual, const std::vector<float>& wanted) {
    ASSERT_EQ(actual.size(), wanted.size());
    for (size_t i = 0; i < wanted.size(); ++i)
        EXPECT_NEAR(actual[i], wanted[i], 1e-4f) << i;
}

TEST(CWallGuides, theEndGuidesOfAJoinedEndRunThroughTheCornersOfTheirSide) {
    CornerWall c;
    CGuide start, end;
    c.wall->getEndGuides(start, end, 2);
    EXPECT_NEAR(crossingX(start), 0.0f, 1e-5f);
    EXPECT_NEAR(crossingX(end), 4.0f, 1e-3f) << "the plain end face from corner to corner";
    c.wall->getEndGuides(start, end, 0);
    EXPECT_EQ(end.getSecondPoint(), CXPoint(3.9f, 0.1f)) << "mode 0 ends at side 0's corner";
    c.wall->getEndGuides(start, end, 1);
    EXPECT_EQ(end.getSecondPoint(), CXPoint(4.1f, -0.1f)) << "mode 1 ends at side 1's corner";
}

TEST(CWallGuides, aSideWithoutPanelsIsOnePieceBetweenTheEndGuides) {
    CornerWall c;
    EXPECT_EQ(c.cuts(0).size(), 2u);
    EXPECT_EQ(c.cuts(1).size(), 2u);
}

// The side line of side 0 runs along side 0's own points: a panel that reaches side 0's inner
// corner leaves no piece after it there, while on side 1 the outer corner lies farther on.
TEST(CWallGuides, aPanelReachingTheInnerCornerEndsTheCutsOfItsOwnSide) {
    CornerWall c;
    c.addPanel(3.0f, 3.9f, 0);
    const std::vector<float> side0 = c.cuts(0);
    ASSERT_EQ(side0.size(), 2u);
    EXPECT_NEAR(side0[1], 3.0f, 1e-4f);

    CornerWall d;
    d.addPanel(3.0f, 4.1f, 1);
    const std::vector<float> side1 = d.cuts(1);
    ASSERT_EQ(side1.size(), 2u);
    EXPECT_NEAR(side1[1], 3.0f, 1e-4f);
}

TEST(CWallGuides, panelsSplitTheSideAndOverlappingOnesMergeIntoOneGap) {
    CornerWall c;
    c.addPanel(2.5f, 3.0f, 0);
    c.addPanel(1.0f, 2.0f, 0);
    c.addPanel(1.5f, 2.2f, 0);
    c.addPanel(1.0f, 2.0f, 1); // on the other side
    const std::vector<float> xs = c.cuts(0);
    ASSERT_EQ(xs.size(), 6u);
    EXPECT_NEAR(xs[1], 1.0f, 1e-4f);
    EXPECT_NEAR(xs[2], 2.2f, 1e-4f);
    EXPECT_NEAR(xs[3], 2.5f, 1e-4f);
    EXPECT_NEAR(xs[4], 3.0f, 1e-4f);
}

TEST(CWallGuides, aPanelCoveringTheWholeSideLeavesNoPiece) {
    CornerWall c;
    c.addPanel(0.0f, 3.9f, 0);
    EXPECT_TRUE(c.cuts(0).empty());
    CornerWall d;
    d.addPanel(0.0f, 2.0f, 0);
    // The end guide is the mitre of the joint, from the inner to the outer corner.
    expectCuts(d.cuts(0), {2.0f, 4.0f});
}

TEST(CWallGuides, anAngleGuideIsOfferedOnlyWithinFiveDegreesOfAMultipleOfFifteen) {
    const struct {
        float degrees;
        bool offered;
        float guideDegrees;
    } cases[] = {{32.0f, true, 30.0f}, {37.6f, false, 0.0f}, {-4.0f, true, 0.0f}, {88.0f, true, 90.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        WallStorey f;
        const float a = c.degrees * float(M_PI) / 180.0f;
        auto wall = f.add({1, 1}, {1 + 2 * std::cos(a), 1 + 2 * std::sin(a)});
        CDistGuide best;
        wall->getNearestAngleGuide(best, 0.0f, {wall->getXYHandleLocation(2)}, 1.0);
        EXPECT_EQ(best.isSet(), c.offered);
        if (!c.offered)
            continue;
        const CXPoint d = best.getDirection();
        EXPECT_NEAR(std::atan2(d.y, d.x) * 180.0f / float(M_PI), c.guideDegrees, 1e-3f);
        EXPECT_EQ(best.getPoint(), CXPoint(1, 1)) << "through the fixed start";
        EXPECT_EQ(best.m_product.get(), wall.get());
    }
}

} // namespace
