// Loft walls reaching up to roof sides built in the test.
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Geometry/CSgCoreGeometry.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Walls/CWall3DModeller.h"
#include "Tests/Walls/WallFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace quillotest;
using namespace zelkcore;

// An inner roof face (seen from below) over the plan rectangle, in the plane z = a + b x.
CRoofFace innerFace(float x0, float y0, float x1, float y1, float a, float b) {
    CRoofFace face;
    face.kind = 3;
    // Length along the slope for each unit of x: with b = 0.5 it is sqrt(1.25), about 1.118.
    const float stretch = std::sqrt(1 + b * b);
    const Ogre::Vector3 u(1 / stretch, 0, b / stretch), v(0, 1, 0), n = u.crossProduct(v);
    // The columns are the face's axes and its origin, so local (0, 0) lands on (x0, y0, a + b x0).
    // With x0 = -1, a = 1 and b = 0.5 the origin is at z = 0.5, and the far edge at x = 6 comes
    // out at z = 4.
    face.transform = Ogre::Matrix4(u.x, v.x, n.x, x0, u.y, v.y, n.y, y0, u.z, v.z, n.z, a + b * x0, 0, 0, 0, 1);
    const float length = (x1 - x0) * stretch;
    const CXPoint rect[4] = {{0, 0}, {length, 0}, {length, y1 - y0}, {0, y1 - y0}};
    face.contour.add_contour(rect, 4, 0);
    return face;
}

// A storey with one loft wall, 4 long and running along x from the origin. The wall's initializer
// can call add because the WallStorey base is constructed before the members.
struct LoftWall : WallStorey {
    CObjPointer<CWall> wall = add({0, 0}, {4, 0});

    LoftWall() {
        // EXPECT rather than ASSERT, since a fatal assertion returns from its function and cannot
        // be used in a constructor.
        EXPECT_TRUE(wall->setWallType(EWT_LoftWall));
        wall->updateWallPlan(true, false);
    }
    // Adds a roof side to the storey and gives it its faces last, when it already belongs to the
    // storey whose walls it shapes. Tests that change the roof later keep the returned pointer;
    // others drop it and leave the side to the storey.
    CObjPointer<CRoofSide> roof(std::vector<CRoofFace> faces) {
        CObjPointer<CRoofSide> side(new CRoofSide(storey, true));
        side->setAttributes({CRoofSideAttributes()});
        storey->addProduct(side.get());
        side->setFaces(std::move(faces));
        return side;
    }
    // Returns the first contour of the wall's side, as points with x along the wall and y as the
    // height.
    std::vector<CXPoint> side(int index) {
        CPolyContour contour;
        wall->getSideContour(contour, index, false, nullptr);
        std::vector<CXPoint> points;
        contour.getContourTypeAndPoints(0, points);
        return points;
    }
};

void expectOutline(const std::vector<CXPoint>& points, const std::vector<CXPoint>& expected) {
    // A fatal assertion leaves only this helper, not the calling test, but it keeps the loop from
    // indexing past the shorter list. Points are compared in order, so an outline starting at
    // another corner fails.
    ASSERT_EQ(points.size(), expected.size());
    for (size_t k = 0; k < points.size(); ++k) {
        EXPECT_NEAR(points[k].x, expected[k].x, 1e-3f) << k;
        EXPECT_NEAR(points[k].y, expected[k].y, 1e-3f) << k;
    }
}

TEST(LoftWallModeller, aSingleSlopeBoundsBothSidesWithAStraightSlopedTop) {
    LoftWall fixture;
    fixture.roof({innerFace(-1, -1, 6, 1, 1.0f, 0.5f)});
    const CWall3DModeller* modeller = fixture.wall->getWall3DModeller();
    ASSERT_NE(modeller, nullptr);
    EXPECT_TRUE(modeller->isStripHit(0) && modeller->isStripHit(1));
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        // The top follows z = 1 + 0.5x: 1 at the wall's start and 1 + 0.5 * 4 = 3 at its end.
        expectOutline(fixture.side(side), {{0, 0}, {0, 1}, {4, 3}, {4, 0}});
    }
}

TEST(LoftWallModeller, aRidgeAboveTheWallRaisesItsTopToTheRidgeAndDownAgain) {
    LoftWall fixture;
    CObjPointer<CRoofSide> side = fixture.roof({innerFace(-1, -1, 6, 1, 1.0f, 0.5f)});
    // Reads the outline under the single slope first, so an outline kept from then would fail the
    // checks below.
    fixture.side(0);
    // New faces reshape the wall under them.
    side->setFaces({innerFace(-1, -1, 2, 1, 1.0f, 0.5f), innerFace(2, -1, 6, 1, 3.0f, -0.5f)});
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        // The slopes 1 + 0.5x and 3 - 0.5x meet at x = 2 with z = 2, and the second falls to 1 at
        // x = 4.
        expectOutline(fixture.side(side), {{0, 0}, {0, 1}, {2, 2}, {4, 1}, {4, 0}});
    }
}

TEST(LoftWallModeller, aRoofBelowTheBaseCutsTheTopAtTheFloor) {
    LoftWall fixture;
    fixture.roof({innerFace(-1, -1, 6, 1, 1.0f, -0.5f)}); // reaches z = 0 at x = 2
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        // Past x = 2 the plane would go below zero, to -1 at x = 4, so the top stays at 0 there.
        // The top and bottom corners of that end then coincide, and the outline keeps both.
        expectOutline(fixture.side(side), {{0, 0}, {0, 1}, {2, 0}, {4, 0}, {4, 0}});
    }
}

TEST(LoftWallModeller, withoutARoofTheWallIsPlainAndItsEndsAndLidFollowItsPlan) {
    LoftWall fixture;
    const float h = fixture.wall->getPlan().startHeight;
    const CWall3DModeller* modeller = fixture.wall->getWall3DModeller();
    ASSERT_NE(modeller, nullptr);
    // A loft wall has a modeller even without a roof; only the strip hits tell whether a roof
    // bounds a side.
    EXPECT_FALSE(modeller->isStripHit(0) || modeller->isStripHit(1));
    expectOutline(fixture.side(0), {{0, 0}, {0, h}, {4, h}, {4, 0}});
    std::vector<CXPoint> contour;
    Ogre::Matrix4 transform;
    float offset = 0;
    // An unconnected wall closes each end with one face; the others do not exist.
    EXPECT_TRUE(modeller->getContourPoints000(contour, transform, offset));
    // The end face is as wide as the wall is thick, 0.2, and its outline starts at the far bottom
    // corner instead of at the origin.
    expectOutline(contour, {{0.2f, 0}, {0.2f, h}, {0, h}, {0, 0}});
    EXPECT_TRUE(modeller->getContourPoints001(contour, transform, offset));
    EXPECT_FALSE(modeller->getContourPoints00(contour, transform, offset));
    EXPECT_FALSE(modeller->getContourPoints01(contour, transform, offset));
    EXPECT_FALSE(modeller->getContourPoints00002(contour, transform, offset));
    std::vector<Ogre::Vector3> lid;
    ASSERT_TRUE(modeller->getLidVertexesStrip(lid));
    ASSERT_EQ(lid.size(), 4u);
    // The points alternate between the wall's two sides, first at the start and then at the end,
    // which is the order a triangle strip needs: 0, 1, 2 and then 1, 2, 3.
    EXPECT_TRUE(lid[0].positionEquals({0, 0.1f, h}, 1e-4f)) << lid[0];
    EXPECT_TRUE(lid[1].positionEquals({0, -0.1f, h}, 1e-4f)) << lid[1];
    EXPECT_TRUE(lid[2].positionEquals({4, 0.1f, h}, 1e-4f)) << lid[2];
    EXPECT_TRUE(lid[3].positionEquals({4, -0.1f, h}, 1e-4f)) << lid[3];
    // Other walls have no modeller.
    CObjPointer<CWall> plain = fixture.add({0, 5}, {4, 5});
    EXPECT_EQ(plain->getWall3DModeller(), nullptr);
}

TEST(LoftWallModeller, aLoftWallUnderASlopeIsOneClosedSolidOfItsCutOutline) {
    LoftWall fixture;
    fixture.roof({innerFace(-1, -1, 6, 1, 1.0f, 0.5f)});
    CSgCoreGeometry geometry;
    ASSERT_TRUE(geometry.makeSgWallEquivalent(fixture.wall.get()));
    ASSERT_EQ(geometry.getMainSolids().size(), 1u);
    const solidkernel::Solid& solid = *geometry.getMainSolids()[0]->solid;
    EXPECT_TRUE(solidkernel::isValid(solid));
    // Thickness times length times the mean height of the sloped side: 0.2 * 4 * 2 = 1.6.
    EXPECT_NEAR(solidkernel::volume(solid), 0.2 * 4 * (1 + 3) / 2.0, 1e-4);
    EXPECT_NEAR(solidkernel::bounds(solid).max.z, 3.0, 1e-4);
    std::map<std::string, int> keys;
    for (const auto& face : geometry.getMainFaces()[0])
        ++keys[face->materialKey];
    // Looking up an absent key in the map yields 0, so a missing face fails the comparison with 1
    // just as a face split in two does.
    for (const char* key : {"0", "1", "2", "03", "4"})
        EXPECT_EQ(keys[key], 1) << key;
}

} // namespace
