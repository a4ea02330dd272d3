// The faces walls and building slabs are made of before the booleans: each face where the
// element's plan puts it, facing out, and all of them closing into the element's solid.
#include "Core/Geometry/CSgCoreGeometry.h"

#include "Core/Foundation/Geometry/gpc_ext.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Tests/Geometry/GeometryFixtures.h"
#include "Tests/Walls/WallNetwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

using namespace zelkcore;
using namespace quillotest;
using FaceInfo = CGeometryLibraryManager::FaceInfo;
using V = Ogre::Vector3;

double areaOf(const CPolyContour& contour) { return std::fabs(gpc_ext::get_area(&contour.getPolygon())); }

// The face's front normal in the product's space.
V frontOf(const FaceInfo& face)
{
    const V n = face.planeTransform.inverse().linear() * V(0, 0, face.reversed ? -1.0f : 1.0f);
    return n.normalisedCopy();
}

// The face's outline in the product's space.
std::vector<V> cornersOf(const FaceInfo& face)
{
    std::vector<CXPoint> points;
    face.contour.getContourTypeAndPoints(0, points);
    const Ogre::Matrix4 back = face.planeTransform.inverse();
    std::vector<V> corners;
    for (const CXPoint& p : points)
        corners.push_back(back * V(p.x, p.y, 0));
    return corners;
}

std::map<std::string, std::shared_ptr<FaceInfo>> byKey(const CSgCoreGeometry::Faces& faces)
{
    std::map<std::string, std::shared_ptr<FaceInfo>> keyed;
    for (const auto& face : faces)
        keyed[face->materialKey] = face;
    return keyed;
}

double lidArea(const CWall& wall)
{
    CPolyContour lid;
    wall.getLidContour(lid);
    return areaOf(lid);
}

TEST(WallFaces, aFreeStraightWallIsItsSidesEndsTopAndBottom)
{
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({1, 2}, {5, 2});
    const float h = wall->getStartHeight(); // the storey's
    CSgCoreGeometry geometry;
    ASSERT_TRUE(geometry.collectWallFaceInfo(wall.get(), true));
    ASSERT_EQ(geometry.getMainFaces().size(), 1u);
    const auto faces = byKey(geometry.getMainFaces()[0]);
    ASSERT_EQ(geometry.getMainFaces()[0].size(), 6u);

    // In the wall's own space: x from 0 to 4, y from -0.1 to 0.1, z from 0 to h.
    struct Expected {
        const char* key;
        V outward;
        double area;
        int axis;     // the coordinate every corner shares
        float value;
    };
    const Expected expected[] = {
        {"0", V::UNIT_Y, 4.0 * h, 1, 0.1f},      {"1", V::NEGATIVE_UNIT_Y, 4.0 * h, 1, -0.1f},
        {"2", V::NEGATIVE_UNIT_X, 0.2 * h, 0, 0.0f}, {"03", V::UNIT_X, 0.2 * h, 0, 4.0f},
        {"4", V::UNIT_Z, 0.8, 2, h},              {"skipped", V::NEGATIVE_UNIT_Z, 0.8, 2, 0.0f},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.key);
        ASSERT_EQ(faces.count(e.key), 1u);
        const FaceInfo& face = *faces.at(e.key);
        EXPECT_LT(frontOf(face).distance(e.outward), 1e-5f);
        EXPECT_NEAR(areaOf(face.contour), e.area, 1e-4);
        const std::vector<V> corners = cornersOf(face);
        ASSERT_EQ(corners.size(), 4u);
        for (const V& c : corners) {
            EXPECT_NEAR(c[e.axis], e.value, 1e-5f);
            EXPECT_GE(c.x, -1e-5f);
            EXPECT_LE(c.x, 4.0f + 1e-5f);
            EXPECT_LE(std::fabs(c.y), 0.1f + 1e-5f);
            EXPECT_GE(c.z, -1e-5f);
            EXPECT_LE(c.z, h + 1e-5f);
        }
    }
    EXPECT_EQ(faces.at("0")->materialSlot, 0);
    EXPECT_EQ(faces.at("1")->materialSlot, 1);
}

TEST(WallFaces, aWallThroughThePipelineIsOneClosedSolidOfItsVolume)
{
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({1, 2}, {1 + 4 * std::cos(0.5f), 2 + 4 * std::sin(0.5f)});
    const float h = wall->getStartHeight();
    CSgCoreGeometry geometry;
    ASSERT_TRUE(geometry.makeSgWallEquivalent(wall.get()));
    ASSERT_EQ(geometry.getMainSolids().size(), 1u);
    const auto& solid = *geometry.getMainSolids()[0]->solid;
    EXPECT_TRUE(solidkernel::isValid(solid));
    EXPECT_NEAR(solidkernel::volume(solid), 4.0 * 0.2 * h, 1e-4);
    // The bottom only closes the solid.
    for (const auto& face : geometry.getMainFaces()[0])
        EXPECT_NE(face->materialKey, "skipped");

    // Without dependents the whole pipeline answers the wall's own faces.
    CSgCoreGeometry::Faces faces;
    ASSERT_TRUE(geometry.subtractionShapeProducts(wall.get(), {}, faces, -1));
    EXPECT_EQ(faces.size(), 6u);
    const auto keyed = byKey(faces);
    for (const char* key : {"0", "1", "4", "03"})
        EXPECT_EQ(keyed.count(key), 1u) << key;
    ASSERT_EQ(keyed.count("0"), 1u);
    EXPECT_NEAR(areaOf(keyed.at("0")->contour), 4.0 * h, 1e-3);
}

TEST(WallFaces, aWindowAsThickAsTheWallLeavesHolesInItsSides)
{
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({1, 2}, {1 + 4 * std::cos(0.5f), 2 + 4 * std::sin(0.5f)});
    const float h = wall->getStartHeight();
    const Ogre::Matrix4 toWorld = CProduct::get3DTransform(wall.get(), nullptr);
    auto window = quillotest::makeProduct(ECI_Opening, toWorld * V(1, 0, 1), Ogre::Radian(0.5f).valueDegrees());
    CSgCoreGeometry geometry;
    ASSERT_TRUE(geometry.makeSgWallEquivalent(wall.get()));
    geometry.secondaryFacesOf(window.get()) = quillotest::boxSgFaces(V(0, -0.1f, 0), V(1, 0.1f, 1));
    ASSERT_TRUE(geometry.runBooleanRecipe(geometry.makeBooleanRecipe({{CObjPointer<CProduct>(window.get()), -1}})));
    ASSERT_EQ(geometry.getMainSolids().size(), 1u);
    EXPECT_TRUE(solidkernel::isValid(*geometry.getMainSolids()[0]->solid));
    EXPECT_NEAR(solidkernel::volume(*geometry.getMainSolids()[0]->solid), 0.2 * (4.0 * h - 1.0), 1e-4);
    CSgCoreGeometry::Faces faces;
    geometry.collectMainProductFaces(faces);
    const auto keyed = byKey(faces);
    for (const char* key : {"0", "1"}) {
        ASSERT_EQ(keyed.count(key), 1u) << key;
        EXPECT_EQ(keyed.at(key)->contour.getContourCount(), 2) << key;
        EXPECT_NEAR(areaOf(keyed.at(key)->contour), 4.0 * h - 1.0, 1e-3) << key;
    }
}

TEST(WallFaces, aSlopedFreeWallClosesUnderItsTopPlane)
{
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    ASSERT_TRUE(wall->setWallType(EWT_FreeWall));
    wall->setOptionFlags(wall->getOptionFlags() | CWall::OF_HeightsUnlinked);
    ASSERT_TRUE(wall->setStartHeight(2.5f));
    ASSERT_TRUE(wall->setEndHeight(3.5f));
    CSgCoreGeometry geometry;
    ASSERT_TRUE(geometry.makeSgWallEquivalent(wall.get()));
    ASSERT_EQ(geometry.getMainSolids().size(), 1u);
    const auto& solid = *geometry.getMainSolids()[0]->solid;
    EXPECT_TRUE(solidkernel::isValid(solid));
    EXPECT_NEAR(solidkernel::volume(solid), 4.0 * 0.2 * 3.0, 1e-4);
}

// Every wall of a joined network, whatever its joints, closes into a solid over its plan outline.
TEST(WallFaces, jointWallsCloseOverTheirPlanOutlines)
{
    struct Network {
        const char* name;
        std::vector<std::pair<CXPoint, CXPoint>> walls;
    };
    const Network networks[] = {
        {"L", {{{0, 0}, {4, 0}}, {{4, 0}, {4, 3}}}},
        {"oblique L", {{{0, 0}, {4, 0}}, {{4, 0}, {2, 3}}}},
        {"T", {{{0, 0}, {4, 0}}, {{2, 3}, {2, 0.1f}}}},
        {"oblique T", {{{0, 0}, {4, 0}}, {{3.5f, 2.5f}, {2, 0.1f}}}},
    };
    for (const Network& n : networks) {
        SCOPED_TRACE(n.name);
        WallStorey fixture;
        for (const auto& [from, to] : n.walls)
            fixture.add(from, to);
        rebuild(fixture);
        bool anyJoint = false;
        for (const CObjPointer<CWall>& wall : fixture.walls()) {
            anyJoint = anyJoint || wall->getPlan().startConnected || wall->getPlan().endConnected;
            CSgCoreGeometry geometry;
            ASSERT_TRUE(geometry.makeSgWallEquivalent(wall.get()));
            ASSERT_EQ(geometry.getMainSolids().size(), 1u);
            const auto& solid = *geometry.getMainSolids()[0]->solid;
            EXPECT_TRUE(solidkernel::isValid(solid));
            EXPECT_NEAR(solidkernel::volume(solid), lidArea(*wall) * wall->getStartHeight(), 1e-4);
        }
        EXPECT_TRUE(anyJoint);
    }
}

TEST(WallFaces, theEndOfAnLJointIsItsMitre)
{
    WallStorey fixture;
    CObjPointer<CWall> a = fixture.add({0, 0}, {4, 0});
    fixture.add({4, 0}, {4, 3});
    rebuild(fixture);
    const float h = a->getStartHeight();
    ASSERT_TRUE(a->getPlan().endConnected);
    CSgCoreGeometry geometry;
    ASSERT_TRUE(geometry.collectWallFaceInfo(a.get(), true));
    const auto faces = byKey(geometry.getMainFaces()[0]);
    // The free start keeps its end face; the joined end is the mitre from the inner to the outer
    // corner.
    EXPECT_EQ(faces.count("2"), 1u);
    EXPECT_EQ(faces.count("03"), 0u);
    ASSERT_EQ(faces.count("0003"), 1u);
    EXPECT_NEAR(areaOf(faces.at("0003")->contour), std::sqrt(0.08) * h, 1e-3);
    const V outward = frontOf(*faces.at("0003"));
    EXPECT_LT(outward.distance(V(1, 1, 0).normalisedCopy()), 1e-4f); // towards the neighbour
    // The side faces end at the corners: the inner side is 0.1 shorter, the outer one longer.
    EXPECT_NEAR(areaOf(faces.at("0")->contour), 3.9 * h, 1e-3);
    EXPECT_NEAR(areaOf(faces.at("1")->contour), 4.1 * h, 1e-3);
}

TEST(WallFaces, aDependentWallIsOneBodyCollectedOncePerCall)
{
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    CSgCoreGeometry geometry;
    ASSERT_TRUE(geometry.collectWallFaceInfo(wall.get(), false));
    ASSERT_TRUE(geometry.collectWallFaceInfo(wall.get(), false));
    const auto& faces = geometry.secondaryFacesOf(wall.get());
    ASSERT_EQ(faces.size(), 6u);
    for (const auto& face : faces)
        EXPECT_EQ(face->body, 0);
    EXPECT_TRUE(geometry.getMainFaces().empty());

    // As a dependent of an opening standing 1 m along it, the wall is one solid in the opening's
    // space.
    const Ogre::Matrix4 toWorld = CProduct::get3DTransform(wall.get(), nullptr);
    auto opening = quillotest::makeProduct(ECI_Opening, toWorld * V(1, 0, 0));
    geometry.createMainProductPair(opening.get(), {});
    std::vector<solidkernel::SolidPtr> solids;
    ASSERT_TRUE(geometry.makeSgSecondaryProductsEquivalent({{CObjPointer<CProduct>(wall.get()), -1}}, solids));
    ASSERT_EQ(solids.size(), 1u);
    const float h = wall->getStartHeight();
    EXPECT_NEAR(solidkernel::volume(*solids[0]), 4.0 * 0.2 * h, 1e-4);
    const solidkernel::Box box = solidkernel::bounds(*solids[0]);
    EXPECT_NEAR(box.min.x, -1.0, 1e-5);
    EXPECT_NEAR(box.max.x, 3.0, 1e-5);
    EXPECT_NEAR(box.min.y, -0.1, 1e-5);
    EXPECT_NEAR(box.max.z, h, 1e-5);
}

TEST(WallFaces, noWallNoFaces)
{
    CSgCoreGeometry geometry;
    FaceInfo face;
    EXPECT_FALSE(geometry.collectWallFaceInfo(nullptr, true));
    EXPECT_FALSE(CSgCoreGeometry::collectWallFaceInfo(nullptr, "0", face));
    EXPECT_FALSE(geometry.makeSgWallEquivalent(nullptr));
    // A wall just started has no length: its end faces meet and enclose nothing.
    GlobalsWithRoots globals;
    CObjPointer<CWall> started = CWall::createEmptyWall(nullptr, V::ZERO, 2.5f, 0.2f);
    EXPECT_FALSE(geometry.makeSgWallEquivalent(started.get()));
    EXPECT_TRUE(geometry.getMainSolids().empty());
}

// The outline as the mesh generator walks it: one segment per edge, closing on its first point.
CGeometryLibraryManager::Segments outlineOf(const std::vector<CXPoint>& points)
{
    CGeometryLibraryManager::Segments segments;
    for (std::size_t i = 0; i < points.size(); ++i) {
        auto segment = std::make_shared<CGeometryLibraryManager::SegmentInfo>();
        segment->firstPoint = points[i];
        segment->secondPoint = points[(i + 1) % points.size()];
        segment->sideIndex = int32_t(i);
        segments.push_back(segment);
    }
    return segments;
}

TEST(BuildingSlabFaces, anOutlineEitherWayRoundClosesIntoTheSlab)
{
    GlobalsWithRoots globals;
    CObjPointer<CBuildingSlab> slab(new CBuildingSlab(nullptr, true, EBST_Storey, 0.0f));
    ASSERT_TRUE(slab->setThickness(0.25f));
    struct Case {
        const char* name;
        std::vector<CXPoint> outline;
        double area;
    };
    const Case cases[] = {
        {"clockwise rectangle", {{0, 0}, {0, 4}, {5, 4}, {5, 0}}, 20.0},
        {"counter-clockwise rectangle", {{0, 0}, {5, 0}, {5, 4}, {0, 4}}, 20.0},
        {"L", {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 5}, {0, 5}}, 18.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSgCoreGeometry geometry;
        geometry.collectMainProductContourSegments(slab.get(), outlineOf(c.outline));
        ASSERT_TRUE(geometry.makeSgBuildingSlabEquivalent(slab.get()));
        ASSERT_EQ(geometry.getMainSolids().size(), 1u);
        const auto& solid = *geometry.getMainSolids()[0]->solid;
        EXPECT_TRUE(solidkernel::isValid(solid));
        EXPECT_NEAR(solidkernel::volume(solid), c.area * 0.25, 1e-4);
        const solidkernel::Box box = solidkernel::bounds(solid);
        EXPECT_NEAR(box.min.z, 0.0, 1e-6);
        EXPECT_NEAR(box.max.z, 0.25, 1e-6);
        // The side faces stay with their edges' slots; the caps only close the solid.
        ASSERT_EQ(geometry.getMainFaces().size(), 1u);
        EXPECT_EQ(geometry.getMainFaces()[0].size(), c.outline.size());
        for (const auto& face : geometry.getMainFaces()[0])
            EXPECT_EQ(face->materialKey, std::to_string(face->materialSlot));
    }
}

TEST(BuildingSlabFaces, thePipelineDrawsTheSidesAndLeavesTheCapsToTheOutlines)
{
    GlobalsWithRoots globals;
    CObjPointer<CBuildingSlab> slab(new CBuildingSlab(nullptr, true, EBST_Storey, 0.0f));
    CSgCoreGeometry geometry;
    CSgCoreGeometry::Faces faces;
    ASSERT_TRUE(geometry.subtractionContourProducts(slab.get(), outlineOf({{0, 0}, {0, 4}, {5, 4}, {5, 0}}), {}, faces));
    ASSERT_EQ(faces.size(), 4u);
    for (const auto& face : faces) {
        EXPECT_NEAR(std::fabs(frontOf(*face).z), 0.0f, 1e-5f);
        EXPECT_NE(face->materialKey, "skipped");
    }
    // An outline of two edges or none makes no slab.
    EXPECT_FALSE(geometry.subtractionContourProducts(slab.get(), outlineOf({{0, 0}, {5, 0}}), {}, faces));
    EXPECT_FALSE(geometry.subtractionContourProducts(slab.get(), {}, {}, faces));
}

} // namespace
