/*
 * Checks the geometry of a wall panel: its outline and materials, its depth against a host wall,
 * flipping between faces, its measurement points and its contour in the wall's space. The
 * elevation outline is the source of width and height, and the plan footprint is derived from it
 * together with the thickness. The sign of the thickness chooses the direction: positive stands
 * out of the wall, negative cuts a niche into it. Side 1 is the wall's right face and side 0 its
 * left, and a panel answers questions about a side only when it lies on that side.
 */
#include "Core/Walls/CWallPanel.h"

#include "Core/View2D/CGuide.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "Tests/Walls/WallFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace zelkcore;
using namespace quillotest;

// Gives the panel a rectangle 1 wide and 0.5 high before adding it to the storey. It has no host
// afterwards; tests that need one insert it into the wall themselves.
CObjPointer<CWallPanel> addWallPanel(WallStorey& f, const Ogre::Vector3& position, float thickness) {
    CObjPointer<CWallPanel> panel = CWallPanel::createEmptyWallPanel(f.storey, 1.0f, position, thickness);
    setElevationRect(*panel, 1.0f, 0.5f);
    f.storey->addProduct(panel.get());
    return panel;
}

TEST(CWallPanel, aNewPanelHasTheStartOfAnOutlineAndTwoMaterials) {
    WallStorey f;
    CObjPointer<CWallPanel> panel = CWallPanel::createEmptyWallPanel(f.storey, 1.0f, Ogre::Vector3(1, 2, 0), 0.02f);
    ASSERT_TRUE(panel);
    // A new panel has only three outline elements, while a finished rectangle has five, so callers
    // must complete the outline before relying on its size.
    EXPECT_EQ(panel->getShape(ELEVATION_VIEW)->getElementCount(), 3);
    EXPECT_EQ(panel->getMaterialNamesCount(), 2u);
    EXPECT_FLOAT_EQ(panel->getThickness(), 0.02f);
    EXPECT_EQ(panel->getLocation(), Ogre::Vector3(1, 2, 0));
}

TEST(CWallPanel, aPanelOnAWallFaceStandsOutAndANicheReachesNoDeeperThanTheWall) {
    WallStorey f;
    auto wall = f.add({0, 0}, {4, 0}, 0.2f);
    auto panel = addWallPanel(f, Ogre::Vector3(1.0f, -0.1f, 0.3f), 0.01f);
    ASSERT_TRUE(f.commands()->insertPanelIntoHost(panel.get(), wall.get()));
    EXPECT_TRUE(wall->isPanelLinked(panel.get()));
    EXPECT_TRUE(panel->isPanelOnHostSide(1, wall.get())) << "along the wall, on its right face";
    EXPECT_FALSE(panel->isPanelOnHostSide(0, wall.get()));
    CGuide start, end;
    EXPECT_FALSE(panel->getEndGuides(start, end, 0, wall.get())) << "not on that side";
    ASSERT_TRUE(panel->getEndGuides(start, end, 1, wall.get()));
    // The guides run across the wall through the panel's ends. Projecting any point on them
    // therefore gives the x of that end, and (5, 3) is chosen only because it lies on neither.
    EXPECT_NEAR(start.getPointOrthoProjection(CXPoint(5, 3)).x, 1.0f, 1e-5f);
    EXPECT_NEAR(end.getPointOrthoProjection(CXPoint(5, 3)).x, 2.0f, 1e-5f);
    // A thin panel is drawn 0.05 deep in the plan, out of the wall (local -y).
    CXRect plan = panel->getShape(PLAN_VIEW)->getBounds();
    EXPECT_FLOAT_EQ(plan.origin.y, -0.05f);
    EXPECT_FLOAT_EQ(plan.size.height, 0.05f);
    EXPECT_FLOAT_EQ(plan.size.width, 1.0f);

    // The negative thickness makes this a niche. It is drawn from y = 0 to 0.05, on the other side
    // of the base line from the panel above.
    auto niche = addWallPanel(f, Ogre::Vector3(2.5f, -0.1f, 0.3f), -0.01f);
    plan = niche->getShape(PLAN_VIEW)->getBounds();
    EXPECT_FLOAT_EQ(plan.origin.y, 0.0f) << "a niche is drawn into the wall";
    EXPECT_FLOAT_EQ(plan.size.height, 0.05f);
    EXPECT_TRUE(niche->setThickness(-0.5f));
    EXPECT_FLOAT_EQ(niche->getThickness(), -0.5f) << "without a host nothing limits it";
    ASSERT_TRUE(f.commands()->insertPanelIntoHost(niche.get(), wall.get()));
    // The same call still returns true with a host, but the value is cut to the wall's thickness:
    // -0.5 becomes -0.2. Callers must read the thickness back and not trust the one they passed.
    EXPECT_TRUE(niche->setThickness(-0.5f));
    EXPECT_FLOAT_EQ(niche->getThickness(), -0.2f);
}

TEST(CWallPanel, flippingSidesTwiceBringsThePanelBackToItsFace) {
    WallStorey f;
    auto wall = f.add({0, 0}, {4, 0}, 0.2f);
    auto panel = addWallPanel(f, Ogre::Vector3(1.0f, -0.1f, 0.0f), 0.02f);
    ASSERT_TRUE(f.commands()->insertPanelIntoHost(panel.get(), wall.get()));
    const Ogre::Quaternion start = panel->getDirection();
    ASSERT_TRUE(panel->flipSides());
    // The panel still covers x from 1 to 2, but it now faces the other way, so its origin moves to
    // what was its far end, from x = 1 to x = 2.
    EXPECT_NEAR(panel->getLocation().x, 2.0f, 1e-5f);
    EXPECT_NEAR(panel->getLocation().y, 0.1f, 1e-5f) << "on the other face";
    EXPECT_TRUE(panel->isPanelOnHostSide(0, wall.get()));
    ASSERT_TRUE(panel->flipSides());
    EXPECT_NEAR(panel->getLocation().x, 1.0f, 1e-5f);
    EXPECT_NEAR(panel->getLocation().y, -0.1f, 1e-5f);
    // A quaternion and its negative stand for the same rotation, so the dot product may be 1 or -1
    // and only its size is compared.
    EXPECT_NEAR(std::fabs(panel->getDirection().Dot(start)), 1.0f, 1e-5f) << "the same rotation";
}

TEST(CWallPanel, sizesComeFromTheOutlineAndItsMeasurementPointsFromItsCorners) {
    WallStorey f;
    auto panel = addWallPanel(f, Ogre::Vector3::ZERO, 0.02f);
    EXPECT_FLOAT_EQ(panel->getWidth(), 1.0f);
    EXPECT_FLOAT_EQ(panel->getHeight(), 0.5f);
    ASSERT_TRUE(panel->_setWidth(2.0f));
    ASSERT_TRUE(panel->_setHeight(1.5f));
    EXPECT_FLOAT_EQ(panel->getWidth(), 2.0f);
    EXPECT_FLOAT_EQ(panel->getHeight(), 1.5f);
    // The plan shape is refreshed from the changed outline before its width is read.
    panel->updateDependentProperties();
    EXPECT_FLOAT_EQ(panel->getShape(PLAN_VIEW)->getBounds().size.width, 2.0f) << "the footprint follows";

    // A rectangle of five elements: eight corners and four outline points.
    EXPECT_EQ(panel->getMeasurementPointsCount(), 12);
    // Corner 6 lies at the full width and height on the outer face: x = 2, z = 1.5, and y = -0.02
    // because the thickness goes toward local -y.
    EXPECT_EQ(panel->getMeasurementPointAt(6), Ogre::Vector3(2.0f, -0.02f, 1.5f));
    EXPECT_EQ(panel->getMeasurementPointAt(12), Ogre::Vector3::ZERO) << "beyond the count";
    // Indexes 0 to 3 map to corners. From 10 on they map to the outline points that follow the
    // eight corners, so 10 gives 8 and 13 gives 11; 14 would give 12, which is past the last
    // point, and yields -1. Side 1 has no mapping for index 0.
    const struct {
        unsigned evIndex, side;
        int point;
    } cases[] = {{0, 0, 4}, {1, 0, 7}, {2, 0, 3}, {3, 0, 0}, {5, 0, -1}, {10, 0, 8}, {13, 0, 11}, {14, 0, -1}, {0, 1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(panel->translateEVIndexToMeasurementIndex(c.evIndex, c.side), c.point) << c.evIndex << "/" << c.side;

    panel->setThickness(0.0f);
    EXPECT_EQ(panel->getVirtualMaterialNamesCount(), 1u) << "a flat panel shows one material";
}

TEST(CWallPanel, itsOutlineInTheWallsSpaceIsGivenOnlyForItsOwnSide) {
    WallStorey f;
    auto wall = f.add({0, 0}, {4, 0}, 0.2f);
    // Along the wall on its right face (side 1), and turned against it on its left face (side 0).
    auto right = addWallPanel(f, Ogre::Vector3(1.0f, -0.1f, 0.5f), 0.02f);
    auto left = addWallPanel(f, Ogre::Vector3(3.0f, 0.1f, 0.5f), 0.02f);
    // The half turn makes the base run from x = 3 back to x = 2, which puts the panel on the left
    // face. Its contour therefore starts at the larger x.
    left->orientTo(Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Z));
    using Points = std::vector<CXPoint>;
    // Points are compared in order, so the starting corner and the direction count as well as the
    // shape. With the base, the contour drops to height 0 at the panel's start and gains a point
    // at both ends, six in place of four.
    const struct {
        const char* what;
        CWallPanel* panel;
        int side;
        bool swapAxes, withBase;
        Points wanted;
    } cases[] = {
        {"right face, seen from its side", right.get(), 1, false, false, {{1, 1}, {2, 1}, {2, 0.5f}, {1, 0.5f}}},
        {"swapped axes", right.get(), 1, true, false, {{1, 1}, {1, 2}, {0.5f, 2}, {0.5f, 1}}},
        {"closed down to the base", right.get(), 1, false, true,
         {{1, 0}, {1, 1}, {2, 1}, {2, 0.5f}, {1, 0.5f}, {1, 0}}},
        {"left face", left.get(), 0, false, false, {{3, 1}, {2, 1}, {2, 0.5f}, {3, 0.5f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Points points;
        ASSERT_TRUE(c.panel->getPanelContourInWallSpace(points, wall.get(), c.side, c.swapAxes, c.withBase));
        ASSERT_EQ(points.size(), c.wanted.size());
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, c.wanted[i].x, 1e-4f) << i;
            EXPECT_NEAR(points[i].y, c.wanted[i].y, 1e-4f) << i;
        }
    }
    Points points;
    EXPECT_FALSE(right->getPanelContourInWallSpace(points, wall.get(), 0, false, false)) << "not on side 0";
    EXPECT_FALSE(left->getPanelContourInWallSpace(points, wall.get(), 1, false, false));
    EXPECT_FALSE(right->getPanelContourInWallSpace(points, nullptr, 1, false, false));
    // None of the three refused calls, wrong side or null wall, may leave points behind in the
    // caller's list.
    EXPECT_TRUE(points.empty());
}

} // namespace
