// The meshes of walls, building slabs and the terrain, built headless from real elements.
#include "Core/Geometry/CMeshGenerator.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Elements/CPlanarTerrain.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Tests/Geometry/MeshBuilders.h"
#include "Tests/Geometry/MeshInspection.h"
#include "Tests/Support/OgreTestEnvironment.h"
#include "Tests/Walls/PanelDoubles.h"
#include "Tests/Walls/WallFixture.h"
#include "Tests/Walls/WallNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace quillotest;
using namespace zelkcore;

// The corners run clockwise: up the left side, along the top, down the right. The caller owns the
// contour; the getContourImpl overrides below give it up with release(), the kernel tests copy
// from it.
std::unique_ptr<CPolyContour> rectangle(float x0, float y0, float x1, float y1) {
    auto contour = std::make_unique<CPolyContour>();
    const CXPoint points[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    contour->add_contour(points, 4, 0);
    return contour;
}

// A solid kernel that answers what the test sets, counting the calls.
class StubKernel : public CGeometryLibraryManager {
public:
    // The answer is written into faces even when the stub is set to fail, so a failing test with a
    // filled answer would show whether the caller uses faces it was told to ignore.
    bool subtractionWalls(CProduct*, const DependentProducts& dependents, Faces& faces) override {
        ++calls;
        lastDependents = dependents.size();
        faces = answer;
        return succeed;
    }
    // Failure is the default: a test that wants the kernel's faces in the mesh has to switch this
    // on first.
    bool succeed = false;
    Faces answer;
    int calls = 0;
    size_t lastDependents = 0;
};

// A building slab whose contours are given: the storeys' contours it derives them from come later.
class GivenSlab : public CBuildingSlab {
public:
    // A foundation, unlike the storey slab that the contour test further down builds without any
    // outline.
    GivenSlab(CSpatialStructure* parent) : CBuildingSlab(parent, true, EBST_Foundation, 0.0f) {}
    // Stores the three derived contours as a side effect before returning the outline, all four
    // the same 4 by 3 m rectangle. Each is a separate object because every one is handed over to a
    // new owner.
    CPolyContour* getContourImpl() const override {
        setDerivedContours(rectangle(0, 0, 4, 3), rectangle(0, 0, 4, 3), rectangle(0, 0, 4, 3));
        return rectangle(0, 0, 4, 3).release();
    }
};

// A building standing on a 10 m square footprint around the origin.
class SquareBuilding : public CBuilding {
public:
    using CBuilding::CBuilding;
    // The terrain test probes just inside and just outside this edge, at 4.9 and 5.1, so its
    // points must move with these numbers.
    CPolyContour* getContourImpl() const override { return rectangle(-5, -5, 5, 5).release(); }
};

// Shared ground for the mesh tests: a wall storey to add elements to, and a helper that builds a
// wall's mesh and reads it back as plain vertex and index lists.
class ElementMeshes : public OgreHeadlessTest {
protected:
    // Subdivision is switched off, which is what lets a test demand exactly four vertices on an
    // end cap.
    void SetUp() override { fixture.globals.APSetTessellationFactor(0.0f); }
    // The mesh manager outlives a test while m_count starts again at 0 with each fixture object,
    // so a left-over "wall1" would meet the next test's "wall1".
    void TearDown() override { Ogre::MeshManager::getSingleton().removeAll(); }

    // The wall's display mesh, built into a fresh manual mesh.
    std::vector<SubMeshContents> wallMesh(CWall* wall, std::vector<std::string>* names = nullptr) {
        // Counting up first gives each call its own name, wall1, wall2 and so on, so one test can
        // build the same wall several times.
        Ogre::MeshPtr mesh = makeEmptyMesh("wall" + std::to_string(++m_count));
        // EXPECT and not ASSERT, because a fatal GoogleTest assertion returns without a value and
        // this helper has to return one.
        EXPECT_TRUE(CMeshGenerator::createWallMesh(mesh.get(), wall, CMeshGenerator::MT_Display));
        if (names)
            *names = subMeshNames(*mesh);
        // The result is a copy of the contents in sub-mesh order, so an index into it matches the
        // same index in names.
        return readSubMeshes(*mesh);
    }

    WallStorey fixture;

private:
    int m_count = 0;
};

// Runs the same checks on a storey wall and a free wall; the only difference in sub-meshes is "5",
// the underside, which the free wall has in addition.
TEST_F(ElementMeshes, aStraightWallHasItsSidesCapsAndTopWithEachSideTexturedByItsOwnSlot) {
    for (const EWallType type : {EWT_StoreyWall, EWT_FreeWall}) {
        SCOPED_TRACE(int(type));
        // Far apart, so that the walls never join.
        const float y = type == EWT_StoreyWall ? 0.0f : 10.0f;
        CObjPointer<CWall> wall = fixture.add({0, y}, {4, y});
        ASSERT_TRUE(wall->setWallType(type));
        // The plan is brought up to date after the type change, since both the mesh and the
        // expected height below depend on it.
        wall->updateWallPlan(true, false);
        for (unsigned k = 0; k < 5; ++k)
            wall->setMaterialNameAt(k, "slot" + std::to_string(k));
        // Only the tile width along the wall differs, 2 m against 1 m; both transforms repeat
        // every metre in height.
        CTextureTransform wide, metre;
        wide.m_tileSizeU = 2.0f;
        wide.m_tileSizeV = metre.m_tileSizeU = metre.m_tileSizeV = 1.0f;
        // Sides are counted by virtual index here, but transforms are stored by real index, so the
        // number has to be converted before the call.
        wall->setMaterialTransform(wall->getRealMaterialIndexFromVirtual(0), wide);
        wall->setMaterialTransform(wall->getRealMaterialIndexFromVirtual(1), metre);

        std::vector<std::string> names;
        const std::vector<SubMeshContents> subs = wallMesh(wall.get(), &names);
        // Comparing whole vectors fixes the order of the sub-meshes as well as their names.
        std::vector<std::string> expected = {"0", "2", "1", "03", "4"};
        if (type == EWT_FreeWall)
            expected.push_back("5");
        EXPECT_EQ(names, expected);

        // Starting from inverted extremes lets the first sub-mesh set both corners, after which
        // the box only grows.
        Ogre::Vector3 low(1e30f), high(-1e30f);
        for (const SubMeshContents& sub : subs) {
            EXPECT_TRUE(trianglesFaceTheirNormals(sub)) << sub.name;
            low.makeFloor(sub.low());
            high.makeCeil(sub.high());
        }
        // The free wall stands at y = 10, yet the same box around y = 0 is expected: vertices are
        // in the wall's own frame, with x along it from its start and 0.1 m of thickness on either
        // side.
        EXPECT_TRUE(low.positionEquals({0, -0.1f, 0}, 1e-5f)) << low;
        EXPECT_TRUE(high.positionEquals({4, 0.1f, wall->getPlan().startHeight}, 1e-5f)) << high;

        // A vertex count of 0 means the count is not checked; only the two end caps are held to
        // one plain quad.
        const struct {
            const char* name;
            Ogre::Vector3 normal;
            size_t vertices;
        } faces[] = {{"2", {-1, 0, 0}, 4}, {"03", {1, 0, 0}, 4}, {"0", {0, 1, 0}, 0},
                     {"1", {0, -1, 0}, 0}, {"4", {0, 0, 1}, 0},  {"5", {0, 0, -1}, 0}};
        for (const auto& face : faces) {
            const SubMeshContents* sub = findSubMesh(subs, face.name);
            // The storey wall has no "5", so a missing face is passed over here; the name
            // comparison above already reports one that ought to exist.
            if (!sub)
                continue;
            if (face.vertices) {
                EXPECT_EQ(sub->positions.size(), face.vertices) << face.name;
            }
            for (const Ogre::Vector3& n : sub->normals)
                EXPECT_TRUE(n.positionEquals(face.normal, 1e-5f)) << face.name << " " << n;
        }
        // Side 0's slot repeats its texture every 2 m, side 1's every metre.
        auto uSpan = [](const SubMeshContents* sub) {
            // Measures how many times the texture repeats along a side, as the distance between
            // the smallest and largest u.
            float a = 1e30f, b = -1e30f;
            for (const Ogre::Vector2& uv : sub->uvs)
                a = std::min(a, uv.x), b = std::max(b, uv.x);
            return b - a;
        };
        // The wall is 4 m long: 4 / 2 = 2 repeats on side 0 and 4 / 1 = 4 on side 1, so swapped
        // slots would fail both lines.
        EXPECT_NEAR(uSpan(findSubMesh(subs, "0")), 2.0f, 1e-4f);
        EXPECT_NEAR(uSpan(findSubMesh(subs, "1")), 4.0f, 1e-4f);
    }
}

// A free wall rising from 2.5 m to 3 m: its top follows the slope and its end faces are cut by it.
TEST_F(ElementMeshes, aSlopedFreeWallFollowsItsTopPlane) {
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    ASSERT_TRUE(wall->setWallType(EWT_FreeWall));
    // The flag is added to those already set, and before the heights, so that start and end can
    // take different values.
    wall->setOptionFlags(wall->getOptionFlags() | CWall::OF_HeightsUnlinked);
    ASSERT_TRUE(wall->setStartHeight(2.5f));
    ASSERT_TRUE(wall->setEndHeight(3.0f));
    wall->updateWallPlan(true, false);
    // Guards the rest of the test: with equal heights the rise would be 0 and a level top would
    // pass the slope check.
    ASSERT_NE(wall->getPlan().startHeight, wall->getPlan().endHeight);
    std::vector<std::string> names;
    const std::vector<SubMeshContents> subs = wallMesh(wall.get(), &names);
    EXPECT_EQ(names, (std::vector<std::string>{"0", "2", "1", "03", "4", "5"}));
    // Height gained per metre along the wall. With 2.5 and 3 in the plan it is 0.5 / 4 = 0.125, so
    // the top at x = 2 has to lie at 2.75.
    const float rise = (wall->getPlan().endHeight - wall->getPlan().startHeight) / 4.0f;
    const SubMeshContents* top = findSubMesh(subs, "4");
    ASSERT_NE(top, nullptr);
    for (const Ogre::Vector3& p : top->positions)
        EXPECT_NEAR(p.z, wall->getPlan().startHeight + rise * p.x, 1e-4f) << p;
    // A slope of 0.125 tilts the normal only slightly, to a z of about 0.99, so the limit tells a
    // top from a side without fixing the exact angle.
    EXPECT_GT(top->normals[0].z, 0.9f);
    // Each end face has to stay flat at its own x, look away from the wall and reach exactly the
    // height the plan has at that end.
    const struct {
        const char* name;
        float x, normalX, height;
    } ends[] = {{"2", 0.0f, -1.0f, wall->getPlan().startHeight}, {"03", 4.0f, 1.0f, wall->getPlan().endHeight}};
    for (const auto& end : ends) {
        const SubMeshContents* face = findSubMesh(subs, end.name);
        ASSERT_NE(face, nullptr) << end.name;
        EXPECT_TRUE(trianglesFaceTheirNormals(*face)) << end.name;
        EXPECT_NEAR(face->normals[0].x, end.normalX, 1e-4f) << end.name;
        // Lowest and highest x are both compared with the same value, which proves that the whole
        // face lies in one plane across the wall.
        EXPECT_NEAR(face->low().x, end.x, 1e-4f) << end.name;
        EXPECT_NEAR(face->high().x, end.x, 1e-4f) << end.name;
        EXPECT_NEAR(face->high().z, end.height, 2e-3f) << end.name;
    }
}

TEST_F(ElementMeshes, theWallsOfAnLJointMeetAtAMitre) {
    CObjPointer<CWall> a = fixture.add({0, 0}, {4, 0});
    CObjPointer<CWall> b = fixture.add({4, 0}, {4, 3});
    // The joint comes from rebuilding the walls together; the assertion that follows stops the
    // test if the two ends were not connected.
    rebuild(fixture);
    ASSERT_TRUE(a->getPlan().endConnected);
    const std::vector<SubMeshContents> subs = wallMesh(a.get());
    const SubMeshContents* left = findSubMesh(subs, "0");
    const SubMeshContents* right = findSubMesh(subs, "1");
    // A missing side ends the test here, because both pointers are followed below.
    ASSERT_TRUE(left && right);
    // The wall turns left: its inner (left) side stops short of the corner, its outer side reaches
    // round it.
    EXPECT_NEAR(left->high().x, 3.9f, 1e-4f);
    // With 0.1 m of wall on either side of the axis, the corner at x = 4 gives 4 - 0.1 = 3.9 on
    // the inside and 4 + 0.1 = 4.1 on the outside.
    EXPECT_NEAR(right->high().x, 4.1f, 1e-4f);
    EXPECT_EQ(findSubMesh(subs, "03"), nullptr) << "no end cap inside the joint";
    for (const SubMeshContents& sub : subs)
        if (sub.name != "0003" && sub.name != "003") {
            EXPECT_TRUE(trianglesFaceTheirNormals(sub)) << sub.name;
        }
    // The second wall, in its own frame, begins with the same mitre.
    const std::vector<SubMeshContents> second = wallMesh(b.get());
    // Wall b starts at the corner and heads for +y, so its left is again the inner side: it begins
    // 0.1 m after the corner, and the outer side 0.1 m before it.
    EXPECT_NEAR(findSubMesh(second, "0")->low().x, 0.1f, 1e-4f);
    EXPECT_NEAR(findSubMesh(second, "1")->low().x, -0.1f, 1e-4f);
}

TEST_F(ElementMeshes, aBuildingSlabHasItsTopEdgesAndBottom) {
    CSpatialStructure* building = fixture.storey->getParent();
    CObjPointer<GivenSlab> slab(new GivenSlab(building));
    for (unsigned k = 0; k < 4; ++k)
        slab->setMaterialNameAt(k, "slot" + std::to_string(k));
    auto path = std::make_shared<CXBezierPath>();
    // The material contour follows the same 4 by 3 m rectangle as the slab's outline.
    path->appendBezierPathWithRect(CXRect(0, 0, 4, 3));
    slab->setMaterialContour(path);
    Ogre::MeshPtr mesh = makeEmptyMesh("slab");
    // Calls the fast builder directly, so the result does not depend on how the general entry
    // point, used for the bare slab below, chooses its way.
    ASSERT_TRUE(CMeshGenerator::createBuildingSlabMeshFastImpl(mesh.get(), slab.get()));
    const std::vector<SubMeshContents> subs = readSubMeshes(*mesh);
    const SubMeshContents* top = findSubMesh(subs, "0");
    const SubMeshContents* bottom = findSubMesh(subs, "2");
    ASSERT_TRUE(top && bottom);
    // The slab stands on z = 0 and is 0.2 m thick; top and bottom each have to lie on their own
    // level and face away from the slab.
    EXPECT_FLOAT_EQ(top->low().z, 0.2f);
    EXPECT_EQ(top->normals[0], Ogre::Vector3(0, 0, 1));
    EXPECT_FLOAT_EQ(bottom->high().z, 0.0f);
    EXPECT_EQ(bottom->normals[0], Ogre::Vector3(0, 0, -1));
    ASSERT_NE(findSubMesh(subs, "1"), nullptr) << "the edge region";
    for (const SubMeshContents& sub : subs)
        EXPECT_TRUE(trianglesFaceTheirNormals(sub)) << sub.name;
    // The engine pads the box a little.
    EXPECT_TRUE(mesh->getBounds().getMinimum().positionEquals({0, 0, 0}, 0.1f));
    // The tolerance of 0.1 m leaves room for the padding yet is still half the slab's thickness,
    // so a flat box would fail.
    EXPECT_TRUE(mesh->getBounds().getMaximum().positionEquals({4, 3, 0.2f}, 0.1f));

    // Without a contour there is nothing to build.
    CObjPointer<CBuildingSlab> bare(new CBuildingSlab(building, true, EBST_Storey, 3.0f));
    Ogre::MeshPtr none = makeEmptyMesh("bare");
    // Building reports failure and must also leave the mesh without any half-made sub-mesh.
    EXPECT_FALSE(CMeshGenerator::createBuildingSlabMesh(none.get(), bare.get()));
    EXPECT_EQ(none->getNumSubMeshes(), 0u);
}

// A slab that has no material contour yet, as every slab before its first material edit, still
// has its edge: one run round the outline in slot 1, facing out.
TEST_F(ElementMeshes, aBuildingSlabWithoutAMaterialContourHasOneEdgeRoundItsOutline) {
    CSpatialStructure* building = fixture.storey->getParent();
    CObjPointer<GivenSlab> slab(new GivenSlab(building));
    // States the condition the test is about: if a new slab ever came with a material contour, the
    // run below would prove nothing.
    ASSERT_EQ(slab->getMaterialContour(), nullptr);
    Ogre::MeshPtr mesh = makeEmptyMesh("plainSlab");
    ASSERT_TRUE(CMeshGenerator::createBuildingSlabMeshFastImpl(mesh.get(), slab.get()));
    const std::vector<SubMeshContents> subs = readSubMeshes(*mesh);
    const SubMeshContents* edge = findSubMesh(subs, "1");
    ASSERT_NE(edge, nullptr) << "the edge";
    EXPECT_TRUE(edge->low().positionEquals({0, 0, 0}, 1e-4f));
    // The box of the edge alone spans the full outline and the full thickness, so no side of the
    // rectangle can be missing.
    EXPECT_TRUE(edge->high().positionEquals({4, 3, 0.2f}, 1e-4f));
    EXPECT_TRUE(trianglesFaceTheirNormals(*edge));
    // Every normal lies flat and points away from the middle.
    for (size_t i = 0; i < edge->positions.size(); ++i) {
        EXPECT_NEAR(edge->normals[i].z, 0.0f, 1e-4f);
        // Taken from the middle at the vertex's own height, so only the flat direction counts. At
        // corner (4, 0) it is (2, -1.5, 0), which gives 2 with the normal (1, 0, 0) and 1.5 with
        // (0, -1, 0): both faces meeting there pass.
        const Ogre::Vector3 out = edge->positions[i] - Ogre::Vector3(2, 1.5f, edge->positions[i].z);
        EXPECT_GT(edge->normals[i].dotProduct(out), 0.0f) << i;
    }
    EXPECT_NE(findSubMesh(subs, "0"), nullptr);
    EXPECT_NE(findSubMesh(subs, "2"), nullptr);
}

// Tells whether a triangle lies over or under the point when seen from above; heights are ignored.
// Only triangles that run counter-clockwise from above can count, which are those facing up, and a
// point on a border counts as covered.
bool covers(const std::vector<SubMeshContents>& subs, float x, float y) {
    for (const SubMeshContents& sub : subs)
        for (size_t t = 0; t + 2 < sub.indices.size(); t += 3) {
            const Ogre::Vector3 &a = sub.positions[sub.indices[t]], &b = sub.positions[sub.indices[t + 1]],
                                &c = sub.positions[sub.indices[t + 2]];
            auto side = [&](const Ogre::Vector3& p, const Ogre::Vector3& q) {
                // Positive when the point lies left of the line from p to q: from (0, 0) to (1,
                // 0), the point (0, 1) gives 1 and (0, -1) gives -1.
                return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
            };
            if (side(a, b) >= 0 && side(b, c) >= 0 && side(c, a) >= 0)
                return true;
        }
    return false;
}

TEST_F(ElementMeshes, theTerrainHasAHoleUnderEachBuilding) {
    CSite* site = fixture.project.getSite();
    ASSERT_NE(site, nullptr);
    CObjPointer<SquareBuilding> building(new SquareBuilding(site, true));
    // Building and terrain are both products of the site before the mesh is made; the footprint
    // reaches the terrain only through the site they share.
    site->addProduct(building.get());
    CObjPointer<CPlanarTerrain> terrain(new CPlanarTerrain(site, true));
    site->addProduct(terrain.get());
    Ogre::MeshPtr mesh = makeEmptyMesh("terrain");
    ASSERT_TRUE(CMeshGenerator::createPlanarTerrainMesh(mesh.get(), terrain.get()));
    const std::vector<SubMeshContents> subs = readSubMeshes(*mesh);
    ASSERT_FALSE(subs.empty());
    for (const SubMeshContents& sub : subs) {
        EXPECT_TRUE(sub.name == "0" || sub.name == "00") << sub.name;
        EXPECT_TRUE(trianglesFaceTheirNormals(sub)) << sub.name;
    }
    // The middle and a point just inside one corner must be open, which tells a square hole from a
    // round or shrunken one.
    EXPECT_FALSE(covers(subs, 0, 0));
    EXPECT_FALSE(covers(subs, 4.9f, -4.9f));
    EXPECT_TRUE(covers(subs, 5.1f, 0));
    // Far from the building the ground has to go on, so the terrain reaches well beyond the
    // footprint.
    EXPECT_TRUE(covers(subs, 300, 300));
}

// Adds a stub kernel and a 4 m wall in solid mode, so that a test can tell from the call count
// which way a mesh was built.
class WallKernel : public ElementMeshes {
protected:
    void SetUp() override {
        // This override hides the base version, so it has to be called for the subdivision to be
        // off here too.
        ElementMeshes::SetUp();
        auto stub = std::make_unique<StubKernel>();
        // The raw pointer is taken before the move, after which stub is empty. The globals own the
        // kernel from then on, and this pointer only borrows it.
        kernel = stub.get();
        fixture.globals.setGeometryLibraryManager(std::move(stub));
        fixture.project.setMeshGenerationMode(CBuildingElement::EMGM_Solid);
        wall = fixture.add({0, 0}, {4, 0});
    }
    // A wall panel hosted by the wall (as high as its storey, 3 m), from 1 m along and `bottom` up,
    // 1 m wide and 0.6 m high.
    void hostPanel(float bottom) {
        CObjPointer<TestPanel> panel(new TestPanel(fixture.storey, 1.0f, 0.6f, ECI_WallPanel));
        fixture.storey->addProduct(panel.get());
        panel->moveTo(Ogre::Vector3(1.0f, 0.0f, bottom), false);
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(wall->setPanelLinked(panel.get(), true));
    }

    StubKernel* kernel = nullptr;
    CObjPointer<CWall> wall;
};

TEST_F(WallKernel, aFailedKernelLeavesTheWallToTheFastPath) {
    hostPanel(2.7f); // reaches above the wall's top
    std::vector<std::string> names;
    wallMesh(wall.get(), &names);
    // One mesh asks the kernel once; after a failure the wall is built without a second attempt.
    EXPECT_EQ(kernel->calls, 1);
    EXPECT_EQ(kernel->lastDependents, 1u);
    // These are the names of a plain storey wall, so the fallback yields a complete wall and not a
    // partial one.
    EXPECT_EQ(names, (std::vector<std::string>{"0", "2", "1", "03", "4"}));
}

TEST_F(WallKernel, theKernelsFacesBecomeTheMeshAndNoFacesLeaveItEmpty) {
    hostPanel(2.7f);
    kernel->succeed = true;
    std::vector<std::string> names;
    wallMesh(wall.get(), &names);
    // Success with no faces is a valid result and must not be taken for a failure: wallMesh still
    // expects createWallMesh to return true, but the mesh has no sub-meshes.
    EXPECT_TRUE(names.empty()) << "a wall the kernel cut away has no faces";

    auto face = std::make_shared<CGeometryLibraryManager::FaceInfo>();
    // The contour is given in the plane's own coordinates, 4 m along the wall and 2.5 m up.
    face->contour = *rectangle(0, 0, 4, 2.5f);
    // The plane y = 0.1 facing +y: element (x, y, z) maps to plane (x, z, y - 0.1).
    Ogre::Matrix4 plane(1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, -0.1f, 0, 0, 0, 1);
    face->planeTransform = plane;
    face->materialKey = "0";
    face->materialSlot = 0;
    kernel->answer = {face};
    const std::vector<SubMeshContents> subs = wallMesh(wall.get(), &names);
    ASSERT_EQ(names, (std::vector<std::string>{"0"}));
    EXPECT_TRUE(subs[0].low().positionEquals({0, 0.1f, 0}, 1e-5f));
    // The transform is undone on the way to the mesh: the plane's corner (4, 2.5, 0) comes back as
    // (4, 0.1, 2.5) in the wall.
    EXPECT_TRUE(subs[0].high().positionEquals({4, 0.1f, 2.5f}, 1e-5f));
    for (const Ogre::Vector3& n : subs[0].normals)
        EXPECT_TRUE(n.positionEquals({0, -1, 0}, 1e-5f) || n.positionEquals({0, 1, 0}, 1e-5f));
}

TEST_F(WallKernel, aPanelWhollyInsideTheWallNeedsNoKernel) {
    // From 1 m to 1.6 m up and 1 m to 2 m along, the panel stays clear of every border of the 4 by
    // 3 m wall.
    hostPanel(1.0f);
    std::vector<std::string> names;
    wallMesh(wall.get(), &names);
    EXPECT_EQ(kernel->calls, 0);
    EXPECT_EQ(names.size(), 5u);
}

TEST_F(WallKernel, theTestedMeshNeverAsksTheKernel) {
    // The same panel makes the display mesh call the kernel, so the mesh type alone accounts for
    // the difference.
    hostPanel(2.7f);
    Ogre::MeshPtr mesh = makeEmptyMesh("tested");
    EXPECT_TRUE(CMeshGenerator::createWallMesh(mesh.get(), wall.get(), CMeshGenerator::MT_Tested));
    EXPECT_EQ(kernel->calls, 0);
    EXPECT_EQ(mesh->getNumSubMeshes(), 5u);
}

TEST_F(ElementMeshes, facesFromTheKernelAreGroupedByNameInNameOrder) {
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    CGeometryLibraryManager::Faces faces;
    for (const char* key : {"b", "a", "b"}) {
        auto face = std::make_shared<CGeometryLibraryManager::FaceInfo>();
        // faces.size() is read before the push, so it is the index of this face: the squares lie
        // side by side at x = 0, 1 and 2, and index 1, the one named "a", is the reversed one.
        face->contour = *rectangle(float(faces.size()), 0, float(faces.size()) + 1, 1);
        face->materialKey = key;
        face->reversed = faces.size() == 1;
        faces.push_back(face);
    }
    CMeshGenerator generator(wall.get(), CMeshGenerator::MT_Display);
    Ogre::MeshPtr mesh = makeEmptyMesh("faces");
    ASSERT_TRUE(generator.createMeshFromFaces(wall.get(), mesh.get(), faces, false, false));
    const std::vector<SubMeshContents> subs = readSubMeshes(*mesh);
    ASSERT_EQ(subMeshNames(*mesh), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(subs[0].normals[0], Ogre::Vector3(0, 0, -1)) << "a reversed face looks down";
    // The two "b" faces were not neighbours in the list, so grouping has to gather by name and not
    // merely join runs.
    EXPECT_EQ(subs[1].positions.size(), 2 * subs[0].positions.size()) << "both faces named b";
    for (const SubMeshContents& sub : subs)
        EXPECT_TRUE(trianglesFaceTheirNormals(sub)) << sub.name;
    // An empty list is refused at this level, whereas an empty answer from the kernel still counts
    // as a built wall in the test above.
    EXPECT_FALSE(generator.createMeshFromFaces(wall.get(), mesh.get(), {}, false, false));
}

} // namespace
