// The plane of a wall side, an opening, a roof face or the elevation's drawing plane, and the
// questions asked against it.
#include "Core/Elevation/CBasePlaneIntersectionHelper.h"

#include "Core/Rooms/CRoofSide.h"
#include "Tests/Elevation/ElevationFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zelkcore;
using namespace quillotest;

// Checks which plane the helper derives from a wall, opening, panel, roof face, draw matrix or
// given plane, and what it then answers about products near that plane. Planes follow Ogre's form,
// normal · p + d = 0, so a plane at y = 0.1 facing +y has d = -0.1. Each test builds its own
// fixture, so no state passes between tests, and side 1 of a wall along x serves as the reference
// plane in several of them. The ASSERT in expectPlane leaves only that function, so the calling
// test carries on after an invalid helper.
void expectPlane(const CBasePlaneIntersectionHelper& helper, const Ogre::Vector3& normal, float d) {
    ASSERT_TRUE(helper.isValid());
    EXPECT_NEAR(helper.getPlane().normal.x, normal.x, 1e-6f);
    EXPECT_NEAR(helper.getPlane().normal.y, normal.y, 1e-6f);
    EXPECT_NEAR(helper.getPlane().normal.z, normal.z, 1e-6f);
    EXPECT_NEAR(helper.getPlane().d, d, 1e-6f);
}

TEST(CBasePlaneIntersectionHelper, wallSidesLieAtHalfTheThicknessAndPanelsIgnoreTheSide) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add(CXPoint(0, 0), CXPoint(4, 0), 0.2f);
    // The 0.2 wall reaches from y = -0.1 to 0.1. Both sides give d = -0.1, because the normal
    // turns round together with the position.
    expectPlane(CBasePlaneIntersectionHelper(wall.get(), 0, -1, 0.01f), Ogre::Vector3::UNIT_Y, -0.1f);
    expectPlane(CBasePlaneIntersectionHelper(wall.get(), 1, -1, 0.01f), Ogre::Vector3::NEGATIVE_UNIT_Y, -0.1f);
    // These are the values just outside the valid sides 0 and 1. The wall refuses them, while the
    // opening and the panel yield the same plane for both.
    for (int side : {-1, 2}) {
        EXPECT_FALSE(CBasePlaneIntersectionHelper(wall.get(), side, -1, 0.01f).isValid()) << side;
        CObjPointer<COpening> opening = addOpening(fixture.storey, Ogre::Vector3(1, 0, 0));
        // The opening stands at y = 0, hence d = 0; the segment number 7 has no influence on it.
        expectPlane(CBasePlaneIntersectionHelper(opening.get(), side, 7, 0.01f), Ogre::Vector3::NEGATIVE_UNIT_Y, 0.0f);
        CObjPointer<CWallPanel> panel = CWallPanel::createEmptyWallPanel(fixture.storey, 1.0f, Ogre::Vector3::ZERO, 0.02f);
        expectPlane(CBasePlaneIntersectionHelper(panel.get(), side, -1, 0.01f), Ogre::Vector3::NEGATIVE_UNIT_Y, 0.0f);
    }
    // The storey is no host.
    EXPECT_FALSE(CBasePlaneIntersectionHelper(fixture.storey, 0, -1, 0.01f).isValid());
}

TEST(CBasePlaneIntersectionHelper, roofFacesLookAlongTheirMinusZOnSide0AndPlusZOnSide1) {
    WallStorey fixture;
    CObjPointer<CRoofSide> roof(new CRoofSide(fixture.storey, true));
    roof->setAttributes(CRoofSide::Attributes(1));
    CRoofFace outer;
    outer.segment = 0;
    outer.kind = 2;
    outer.transform.makeTrans(0, 0, 3);
    // The copy keeps segment and transform, so the two faces differ in kind alone.
    CRoofFace inner = outer;
    inner.kind = 3;
    roof->setFaces({outer, inner});
    // Both planes lie at z = 3: facing down, -3 + d = 0 gives d = 3, and facing up, 3 + d = 0
    // gives d = -3.
    expectPlane(CBasePlaneIntersectionHelper(roof.get(), 0, 0, 0.01f), Ogre::Vector3::NEGATIVE_UNIT_Z, 3.0f);
    expectPlane(CBasePlaneIntersectionHelper(roof.get(), 1, 0, 0.01f), Ogre::Vector3::UNIT_Z, -3.0f);
    EXPECT_FALSE(CBasePlaneIntersectionHelper(roof.get(), 0, 1, 0.01f).isValid()) << "no such segment";
    // Unlike openings and panels, a roof gets no plane for a side other than 0 or 1.
    EXPECT_FALSE(CBasePlaneIntersectionHelper(roof.get(), -1, 0, 0.01f).isValid());
    EXPECT_FALSE(CBasePlaneIntersectionHelper(roof.get(), 2, 0, 0.01f).isValid());
}

TEST(CBasePlaneIntersectionHelper, boxesTouchingWithinTheToleranceIntersectAndSlicesHoldWhatLiesBetween) {
    WallStorey fixture;
    CObjPointer<CWall> host = fixture.add(CXPoint(0, 0), CXPoint(6, 0), 0.2f);
    // Side 1 is y = -0.1, looking towards -y.
    const CBasePlaneIntersectionHelper side1(host.get(), 1, -1, 0.01f);
    struct Case {
        float y;         // the centre line of a parallel 0.2 wall
        bool crosses;
        bool inSlice;    // slice depth 1 towards -y
    };
    // A 0.2 wall reaches 0.1 to either side of its centre line, and the slice runs from y = -0.1
    // to -1.1. At -0.205 the near face is at -0.105, within the 0.01 tolerance of the plane; at
    // -0.23 it is at -0.13 and too far. At -1.195 the near face is at -1.095, just inside the far
    // plane.
    const Case cases[] = {
        {-0.205f, true, true},   // its face 0.005 short of the plane
        {-0.23f, false, true},   // 0.03 in front: inside the slice only
        {-0.6f, false, true},    // wholly between the two planes
        {-1.195f, false, true},  // touching the slice's far plane
        {-3.0f, false, false},   // deeper than the slice
        {0.5f, false, false},    // behind the host
    };
    for (const Case& c : cases) {
        CObjPointer<CWall> other = fixture.add(CXPoint(1, c.y), CXPoint(3, c.y), 0.2f);
        EXPECT_EQ(side1.doesProductIntersectWithPlane(other.get()), c.crosses) << c.y;
        EXPECT_EQ(side1.doesProductIntersectWithSlice(other.get(), 1.0f), c.inSlice) << c.y;
        // Taking the wall out again keeps the walls of different cases from standing in the storey
        // together.
        fixture.storey->removeProduct(other.get());
    }
    EXPECT_TRUE(side1.isPlaneVertical());
    // The plane looks along -y, yet the wall's +y axis counts as matching; the x axis, which lies
    // in the plane, does not.
    EXPECT_TRUE(side1.doesProductHasPlaneOrientation(host.get(), Ogre::Vector3::UNIT_Y));
    EXPECT_FALSE(side1.doesProductHasPlaneOrientation(host.get(), Ogre::Vector3::UNIT_X));
    EXPECT_TRUE(side1.doesProductPointBelongToMainProductPlane(host.get(), Ogre::Vector3(3, -0.1f, 2), 0.001f));
    // The point is 0.002 off the plane. That is within the helper's own 0.01 but beyond the 0.001
    // passed here, so the argument decides.
    EXPECT_FALSE(side1.doesProductPointBelongToMainProductPlane(host.get(), Ogre::Vector3(3, -0.102f, 2), 0.001f));
}

TEST(CBasePlaneIntersectionHelper, facesSeenEdgeOnAreNotVisible) {
    WallStorey fixture;
    CObjPointer<CWall> host = fixture.add(CXPoint(0, 0), CXPoint(6, 0), 0.2f);
    const CBasePlaneIntersectionHelper side1(host.get(), 1, -1, 0.01f);
    // A face normal turned from the plane so that its cosine to the plane normal is `cosine`.
    const auto visible = [&](float cosine) {
        // The plane normal is (0, -1, 0), so its dot product with (sin, -cos, 0) is the cosine
        // asked for: 1 gives the plane normal itself, -1 the opposite direction.
        const float angle = std::acos(cosine);
        const Ogre::Vector3 normal(std::sin(angle), -std::cos(angle), 0.0f);
        return side1.doesProductFaceHasVisibleOrientation(host.get(), Ogre::Matrix4::IDENTITY, normal);
    };
    EXPECT_TRUE(visible(1.0f));
    // The limit lies between this value and the next, close to 0.00873, the cosine of 89.5
    // degrees.
    EXPECT_TRUE(visible(0.0088f));
    EXPECT_FALSE(visible(0.0087f));
    EXPECT_FALSE(visible(-1.0f));
    EXPECT_TRUE(side1.doesProductFaceHasPlaneDirection(host.get(), Ogre::Matrix4::IDENTITY, Ogre::Vector3::NEGATIVE_UNIT_Y));
    // Direction is judged far more strictly than visibility: a tilt of about 0.6 degrees is
    // already refused.
    EXPECT_FALSE(side1.doesProductFaceHasPlaneDirection(host.get(), Ogre::Matrix4::IDENTITY,
                                                        Ogre::Vector3(0.01f, -1.0f, 0.0f)));
}

TEST(CBasePlaneIntersectionHelper, theDrawingPlaneFollowsTheDrawMatrixAndTheSide) {
    ThreeWallsInElevation fixture;
    // The side has to be shown before the draw matrix is read from the context.
    fixture.show(1);
    const CBasePlaneIntersectionHelper drawn(fixture.middle.get(), fixture.context->getDrawMatrix(), 1, 0.01f);
    const CBasePlaneIntersectionHelper side(fixture.middle.get(), 1, -1, 0.01f);
    ASSERT_TRUE(drawn.isValid());
    // The plane taken from the draw matrix has to agree with the one derived from the wall's side
    // number.
    EXPECT_TRUE(CBasePlaneIntersectionHelper::arePlanesEqual(drawn.getPlane(), side.getPlane()));
    // The first helper is asked again after this switch and still has to answer for side 1.
    fixture.show(0);
    const CBasePlaneIntersectionHelper back(fixture.middle.get(), fixture.context->getDrawMatrix(), 0, 0.01f);
    EXPECT_TRUE(CBasePlaneIntersectionHelper::arePlanesEqual(
        back.getPlane(), CBasePlaneIntersectionHelper(fixture.middle.get(), 0, -1, 0.01f).getPlane()));
    // The window shows its -y face to side 1, its +y face to side 0.
    EXPECT_EQ(drawn.getPanelSideIndex(fixture.window.get()), 1);
    EXPECT_EQ(back.getPanelSideIndex(fixture.window.get()), 0);
    // A valid helper also answers -1 when the product is a wall.
    EXPECT_EQ(drawn.getPanelSideIndex(fixture.middle.get()), -1);
}

TEST(CBasePlaneIntersectionHelper, anInvalidHelperAnswersFalseEverywhere) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add(CXPoint(0, 0), CXPoint(4, 0), 0.2f);
    CObjPointer<COpening> opening = addOpening(fixture.storey, Ogre::Vector3(1, 0, 0));
    // The second row is zero, so the matrix flattens y and has no inverse.
    const Ogre::Matrix4 flat(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // One helper for each way to become invalid: a side out of range, a singular draw matrix, no
    // host product, and a plane whose normal is not a number.
    const CBasePlaneIntersectionHelper helpers[] = {
        CBasePlaneIntersectionHelper(wall.get(), -1, -1, 0.01f),
        CBasePlaneIntersectionHelper(wall.get(), flat, 1, 0.01f),
        CBasePlaneIntersectionHelper(nullptr, Ogre::Plane(Ogre::Vector3::UNIT_Y, 0.0f), 0.01f),
        CBasePlaneIntersectionHelper(wall.get(), Ogre::Plane(Ogre::Vector3(NAN, 0, 0), 0.0f), 0.01f),
    };
    for (const CBasePlaneIntersectionHelper& helper : helpers) {
        EXPECT_FALSE(helper.isValid());
        EXPECT_FALSE(helper.doesProductIntersectWithPlane(wall.get()));
        EXPECT_FALSE(helper.doesProductHasPlaneOrientation(wall.get(), Ogre::Vector3::UNIT_Y));
        EXPECT_FALSE(helper.doesProductFaceHasVisibleOrientation(wall.get(), Ogre::Matrix4::IDENTITY, Ogre::Vector3::UNIT_Y));
        // The origin lies on the wall's centre line, 0.1 from either side, so a tolerance of 1
        // would accept it on a valid side plane; the false comes from the helper being invalid.
        EXPECT_FALSE(helper.doesProductPointBelongToMainProductPlane(wall.get(), Ogre::Vector3::ZERO, 1.0f));
        EXPECT_FALSE(helper.doesProductIntersectWithSlice(wall.get(), 1.0f));
        EXPECT_FALSE(helper.doesAuxProductBelongToMainProductPlane(wall.get(), 7));
        EXPECT_FALSE(helper.isPlaneVertical());
        EXPECT_EQ(helper.getPanelSideIndex(opening.get()), -1);
    }
}

} // namespace
