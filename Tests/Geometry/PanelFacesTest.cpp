// The faces openings, wall panels, room slabs and roof sides are made of before the booleans, and
// the cuts they make of their hosts.
#include "Core/Geometry/CSgCoreGeometry.h"

#include "Core/Foundation/Geometry/gpc_ext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/CSlabOpening.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "Tests/Walls/WallFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zelkcore;
using namespace quillotest;
using V = Ogre::Vector3;

CGeometryLibraryManager::DependentProducts dependentsOf(std::initializer_list<std::pair<CProduct*, int32_t>> products)
{
    CGeometryLibraryManager::DependentProducts dependents;
    for (const auto& [product, segment] : products)
        dependents.push_back({CObjPointer<CProduct>(product), segment});
    return dependents;
}

double totalVolume(const CSgCoreGeometry& geometry)
{
    double volume = 0;
    for (const auto& solid : geometry.getMainSolids())
        volume += solidkernel::volume(*solid->solid);
    return volume;
}

struct HostedWindow : WallStorey {
    CObjPointer<CWall> wall = add({0, 0}, {4, 0});
    float height = wall->getPlan().startHeight;

    CObjPointer<COpening> window(float x, float z, float thickness = 0.2f)
    {
        CObjPointer<COpening> opening = addOpening(storey, Ogre::Vector3(x, 0.0f, z), thickness);
        EXPECT_TRUE(wall->setPanelLinked(opening.get(), true));
        return opening;
    }
};

TEST(OpeningFaces, aHostedWindowCutsItsWallAndLeavesItsRevealToItself)
{
    HostedWindow fixture;
    CObjPointer<COpening> window = fixture.window(1.0f, 0.5f);
    CSgCoreGeometry geometry;
    CSgCoreGeometry::Faces faces;
    ASSERT_TRUE(geometry.subtractionShapeProducts(fixture.wall.get(), dependentsOf({{window.get(), -1}}), faces, -1));
    double sides = 0;
    for (const auto& face : faces) {
        if (face->materialKey == "0" || face->materialKey == "1") {
            EXPECT_EQ(face->contour.getContourCount(), 2) << face->materialKey << ": outline and hole";
            sides += std::fabs(gpc_ext::get_area(&face->contour.getPolygon()));
        }
        // The reveal faces lie on the window's sides: they are the window's to draw.
        if (face->materialKey == "2") {
            const CXSize size = face->contour.getBounds().size;
            EXPECT_GE(std::max(size.width, size.height), fixture.height - 1e-3f) << "only the wall's end and bottom";
        }
    }
    EXPECT_NEAR(sides, 2 * (4.0 * fixture.height - 2.0), 1e-3);
}

TEST(OpeningFaces, aWindowsRevealIsTwoBodiesSplitWhereItsFillingsStand)
{
    HostedWindow fixture;
    CObjPointer<COpening> window = fixture.window(1.0f, 0.5f);
    window->setThicknessSplitRatio(0.25f);
    CSgCoreGeometry geometry;
    std::vector<CXPoint> corners = {{0, 0}, {0, 2}, {1, 2}, {1, 0}};
    CGeometryLibraryManager::Segments outline;
    for (size_t k = 0; k < corners.size(); ++k) {
        auto segment = std::make_shared<CGeometryLibraryManager::SegmentInfo>();
        segment->firstPoint = corners[k];
        segment->secondPoint = corners[(k + 1) % corners.size()];
        outline.push_back(segment);
    }
    geometry.collectMainProductContourSegments(window.get(), outline);
    ASSERT_TRUE(geometry.makeSgMainOpeningEquivalent(window.get()));
    ASSERT_EQ(geometry.getMainSolids().size(), 2u);
    // Body 0 from the split to the +y face is a quarter deep, body 1 three quarters.
    const double volumes[2] = {0.2 * 0.25 * 2.0, 0.2 * 0.75 * 2.0};
    for (const auto& solid : geometry.getMainSolids()) {
        EXPECT_TRUE(solidkernel::isValid(*solid->solid));
        EXPECT_NEAR(solidkernel::volume(*solid->solid), volumes[solid->body], 1e-4) << solid->body;
    }
    // The caps close the bodies but are never drawn; each side carries its region's slot pair.
    for (size_t body = 0; body < 2; ++body)
        for (const auto& face : geometry.getMainFaces()[body]) {
            EXPECT_NE(face->materialKey, "skipped");
            EXPECT_EQ(face->materialSlot, body == 0 ? 1 : 0);
        }
}

TEST(OpeningFaces, aNicheCutsItsDepthOutOfItsWallAndAPanelNothing)
{
    HostedWindow fixture;
    const float full = 4.0f * 0.2f * fixture.height;
    const struct {
        float thickness;
        double removed;
    } cases[] = {{0.0f, 0.0}, {-0.05f, 0.05 * 0.5}, {0.05f, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thickness);
        CObjPointer<CWallPanel> panel =
            CWallPanel::createEmptyWallPanel(fixture.storey, 1.0f, Ogre::Vector3(2, -0.1f, 1), c.thickness);
        ASSERT_TRUE(panel);
        setElevationRect(*panel, 1.0f, 0.5f);
        fixture.storey->addProduct(panel.get());
        // On the wall's -y face, the panel's local -y out of the wall.
        panel->moveTo(Ogre::Vector3(2, -0.1f, 1), false);
        CSgCoreGeometry geometry;
        ASSERT_TRUE(geometry.makeSgWallEquivalent(fixture.wall.get()));
        ASSERT_TRUE(geometry.runBooleanRecipe(geometry.makeBooleanRecipe(dependentsOf({{panel.get(), -1}}))));
        EXPECT_NEAR(totalVolume(geometry), full - c.removed, 1e-4);
        fixture.storey->removeProduct(panel.get());
    }
}

// A roof side of three stacked gable segments, each a box 1 m high in the side's space.
CObjPointer<CRoofSide> threeSegmentSide(CSpatialStructure* parent)
{
    CObjPointer<CRoofSide> side(new CRoofSide(parent, true));
    CRoofSideAttributes gable;
    gable.type = EST_Gable;
    side->setAttributes({gable, gable, gable});
    CRoofSide::Faces faces;
    for (uint32_t s = 0; s < 3; ++s) {
        const float z0 = float(s), z1 = float(s + 1);
        // Six faces of the box [0, 4] x [-0.2, 0] x [z0, z1], each outward along +z of its plane.
        struct Plane {
            V origin, u, v;
            float w, h;
            uint32_t kind;
        } planes[] = {{V(0, 0, z0), V(1, 0, 0), V(0, 0, 1), 4, 1, 4},     {V(4, -0.2f, z0), V(-1, 0, 0), V(0, 0, 1), 4, 1, 5},
                      {V(0, -0.2f, z0), V(0, 1, 0), V(0, 0, 1), 0.2f, 1, 1}, {V(4, 0, z0), V(0, -1, 0), V(0, 0, 1), 0.2f, 1, 1},
                      {V(0, -0.2f, z1), V(1, 0, 0), V(0, 1, 0), 4, 0.2f, 1}, {V(0, 0, z0), V(1, 0, 0), V(0, -1, 0), 4, 0.2f, 1}};
        for (const Plane& p : planes) {
            CRoofFace face;
            face.segment = s;
            face.kind = p.kind;
            const V n = p.u.crossProduct(p.v);
            // Inner faces (kind 5) face -z of their plane, the others +z.
            const V u = p.kind == 5 ? -p.u : p.u;
            const V w = p.kind == 5 ? -n : n;
            const V origin = p.kind == 5 ? p.origin + p.u * p.w : p.origin;
            face.transform = Ogre::Matrix4(u.x, p.v.x, w.x, origin.x, u.y, p.v.y, w.y, origin.y, u.z, p.v.z, w.z, origin.z,
                                           0, 0, 0, 1);
            const CXPoint rect[4] = {{0, 0}, {0, p.h}, {p.w, p.h}, {p.w, 0}};
            face.contour.add_contour(rect, 4, 0);
            faces.push_back(face);
        }
    }
    side->setFaces(faces);
    return side;
}

TEST(RoofSideFaces, eachSegmentIsItsOwnBodyBuiltOnceFromItsOwnFaces)
{
    HostedWindow fixture;
    CObjPointer<CRoofSide> side = threeSegmentSide(fixture.storey);
    fixture.storey->addProduct(side.get());
    CSgCoreGeometry geometry;
    ASSERT_TRUE(geometry.makeSgWallEquivalent(fixture.wall.get()));
    std::vector<solidkernel::SolidPtr> solids;
    ASSERT_TRUE(geometry.makeSgSecondaryProductsEquivalent(
        dependentsOf({{side.get(), 0}, {side.get(), 1}, {side.get(), 2}, {side.get(), 1}}), solids));
    // One solid per listed segment: the segments collected before are not walked again.
    ASSERT_EQ(solids.size(), 4u);
    for (const auto& solid : solids)
        EXPECT_NEAR(solidkernel::volume(*solid), 4 * 0.2 * 1.0, 1e-4);
    const CSgCoreGeometry::SgFaces& faces = geometry.secondaryFacesOf(side.get());
    ASSERT_EQ(faces.size(), 18u) << "each segment's six faces, once";
    for (size_t k = 0; k < faces.size(); ++k)
        EXPECT_EQ(faces[k]->body, int32_t(k / 6));
}

TEST(RoofSideFaces, aSegmentsMainFacesTakeTheirSlotsAndKeysByKind)
{
    HostedWindow fixture;
    CObjPointer<CRoofSide> side = threeSegmentSide(fixture.storey);
    CSgCoreGeometry geometry;
    ASSERT_TRUE(geometry.makeSgRoofSideSegmentEquivalent(side.get(), 2));
    ASSERT_EQ(geometry.getMainSolids().size(), 1u);
    EXPECT_NEAR(solidkernel::volume(*geometry.getMainSolids()[0]->solid), 0.8, 1e-4);
    std::map<std::string, int> keys;
    for (const auto& face : geometry.getMainFaces()[0])
        ++keys[face->materialKey];
    EXPECT_EQ(keys["10"], 1) << "outer gable face: slot 5 x 2 + 0";
    EXPECT_EQ(keys["11"], 1) << "inner gable face";
    EXPECT_EQ(keys.size(), 6u) << "cut faces are keyed by slot and face index";
    EXPECT_FALSE(geometry.makeSgRoofSideSegmentEquivalent(side.get(), 3));
}

// A floor slab of the rectangle, its thickness given.
CObjPointer<CRoomSlab> floorSlab(CSpatialStructure* parent, const CXRect& rect, float thickness)
{
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(CXRect(0, 0, rect.size.width, rect.size.height));
    CObjPointer<CRoomSlab> slab =
        CRoomSlab::createSlabFromShape(parent, ERST_Floor, Ogre::Vector3(rect.origin.x, rect.origin.y, 0), shape);
    EXPECT_TRUE(slab);
    slab->setThickness(thickness);
    parent->addProduct(slab.get());
    return slab;
}

TEST(RoomSlabFaces, aSunkenFloorIsCutByTheOpeningsItMeetsAndKeepsItsWalkingFace)
{
    HostedWindow fixture;
    CObjPointer<CRoomSlab> slab = floorSlab(fixture.storey, CXRect(0, -2, 4, 4), -0.2f);
    CObjPointer<COpening> door = fixture.window(1.0f, -0.5f); // reaches 0.5 m under the floor
    CSgCoreGeometry geometry;
    CGeometryLibraryManager::Segments outline;
    const CXPoint corners[4] = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
    for (int k = 0; k < 4; ++k) {
        auto segment = std::make_shared<CGeometryLibraryManager::SegmentInfo>();
        segment->firstPoint = corners[k];
        segment->secondPoint = corners[(k + 1) % 4];
        outline.push_back(segment);
    }
    CSgCoreGeometry::Faces faces;
    ASSERT_TRUE(geometry.subtractionContourProducts(slab.get(), outline, dependentsOf({{door.get(), -1}}), faces));
    int walking = 0;
    for (const auto& face : faces)
        if (face->materialKey == "0") {
            ++walking;
            EXPECT_NEAR(std::fabs(gpc_ext::get_area(&face->contour.getPolygon())), 16.0, 1e-3);
        }
    EXPECT_EQ(walking, 1);
    // The door, 3 mm deeper than its wall to leave no sliver, takes its prism out of the slab.
    geometry.collectMainProductContourSegments(slab.get(), outline);
    ASSERT_TRUE(geometry.makeSgRoomSlabEquivalent(slab.get()));
    ASSERT_TRUE(geometry.runBooleanRecipe(geometry.makeBooleanRecipe(dependentsOf({{door.get(), -1}}))));
    EXPECT_NEAR(totalVolume(geometry), 4 * 4 * 0.2 - 1 * 0.203 * 0.2, 1e-4);

    // Without thickness there is one face and no boolean at all.
    slab->setThickness(0.0f);
    ASSERT_TRUE(geometry.subtractionContourProducts(slab.get(), outline, dependentsOf({{door.get(), -1}}), faces));
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0]->materialKey, "0");
}

} // namespace

namespace {

TEST(SlabOpeningFaces, aSlabOpeningIsAPrismThroughTheSlabAboveItsStorey)
{
    HostedWindow fixture;
    CObjPointer<CSlabOpening> opening = addSlabOpening(fixture.storey, Ogre::Vector3(1, 1, 0), 2, 1);
    ASSERT_TRUE(opening);
    const float depth = std::fabs(opening->getSignedThicknessFromTopSlab());
    ASSERT_GT(depth, 0.0f);

    // As a cutter: one closed prism of the outline and the depth.
    CSgCoreGeometry geometry;
    ASSERT_TRUE(geometry.makeSgWallEquivalent(fixture.wall.get()));
    std::vector<solidkernel::SolidPtr> solids;
    ASSERT_TRUE(geometry.makeSgSecondaryProductsEquivalent(dependentsOf({{opening.get(), -1}}), solids));
    ASSERT_EQ(solids.size(), 1u);
    EXPECT_NEAR(solidkernel::volume(*solids[0]), 2.0 * depth, 1e-4);

    // As the element: its sides, slot by edge region, closed by caps that are never drawn.
    CGeometryLibraryManager::Segments outline;
    const CXPoint corners[4] = {{0, 0}, {0, 1}, {2, 1}, {2, 0}};
    for (int k = 0; k < 4; ++k) {
        auto segment = std::make_shared<CGeometryLibraryManager::SegmentInfo>();
        segment->firstPoint = corners[k];
        segment->secondPoint = corners[(k + 1) % 4];
        outline.push_back(segment);
    }
    geometry.collectMainProductContourSegments(opening.get(), outline);
    ASSERT_TRUE(geometry.makeSgMainSlabOpeningEquivalent(opening.get()));
    ASSERT_EQ(geometry.getMainSolids().size(), 1u);
    EXPECT_NEAR(solidkernel::volume(*geometry.getMainSolids()[0]->solid), 2.0 * depth, 1e-4);
    EXPECT_EQ(geometry.getMainFaces()[0].size(), 4u);
}

} // namespace
