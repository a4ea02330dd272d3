// Walls with their openings and panels cut out, the meshes of openings, wall panels, room slabs
// and roof sides, by the fast path and by the solid kernel, built headless from real elements.
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Geometry/CSgCoreGeometry.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Tests/Geometry/MeshBuilders.h"
#include "Tests/Geometry/MeshInspection.h"
#include "Tests/Support/OgreTestEnvironment.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "Tests/Walls/WallFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quillotest;
using namespace zelkcore;

// The real kernel, counting the calls and failing on demand.
class CountingKernel : public CGeometryLibraryManager {
public:
    // The count goes up before fail is looked at, so a forced failure still shows as one call.
    // With fail set, the && stops before the real kernel runs, and faces stays as the caller
    // passed it.
    bool subtractionWalls(CProduct* wall, const DependentProducts& dependents, Faces& faces) override {
        ++wallCalls;
        return !fail && CGeometryLibraryManager::subtractionWalls(wall, dependents, faces);
    }
    bool subtractionOpenings(CProduct* opening, const Segments& outline, const DependentProducts& dependents,
                             Faces& faces) override {
        ++openingCalls;
        return !fail && CGeometryLibraryManager::subtractionOpenings(opening, outline, dependents, faces);
    }
    bool subtractionRoomSlab(CProduct* slab, const Segments& outline, const DependentProducts& dependents,
                             Faces& faces) override {
        ++slabCalls;
        return !fail && CGeometryLibraryManager::subtractionRoomSlab(slab, outline, dependents, faces);
    }
    // The counters run on for the whole test. A test that loops over several builds notes the
    // value before each build and compares with that value plus one.
    int wallCalls = 0, openingCalls = 0, slabCalls = 0;
    bool fail = false;
};

// Whether a triangle of the sub-mesh covers the point of the plane through `axes` (0 x, 1 y, 2 z).
bool covers(const SubMeshContents& sub, int a, int b, float u, float v) {
    // Adding to t rather than subtracting from size() keeps an empty index list from wrapping
    // round the unsigned size, and an incomplete last triangle is left out.
    for (size_t t = 0; t + 2 < sub.indices.size(); t += 3) {
        const Ogre::Vector3 &p = sub.positions[sub.indices[t]], &q = sub.positions[sub.indices[t + 1]],
                            &r = sub.positions[sub.indices[t + 2]];
        // Twice the signed area of the triangle m, n and the point, positive when the point is
        // left of the line from m to n. For m = (0, 0), n = (4, 0) and the point (1, 1) it is 4 *
        // 1 - 0 * 1 = 4.
        auto side = [&](const Ogre::Vector3& m, const Ogre::Vector3& n) {
            return (n[a] - m[a]) * (v - m[b]) - (n[b] - m[b]) * (u - m[a]);
        };
        const float s0 = side(p, q), s1 = side(q, r), s2 = side(r, p);
        // Either sign is accepted as long as all three agree, so a surface counts the same from
        // the front and the back, as the two sides of a wall need. Zero agrees with both signs, so
        // a point on an edge or corner is covered.
        if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0))
            if (std::fabs(s0) + std::fabs(s1) + std::fabs(s2) > 1e-9f)
                return true;
    }
    return false;
}

class PanelMeshes : public OgreHeadlessTest {
protected:
    // Each test starts with a fresh counting kernel and one wall along x from 0 to 4, centred on y
    // = 0. As the wall starts at the origin, x along the wall and x in the storey are the same
    // number.
    void SetUp() override {
        fixture.globals.APSetTessellationFactor(0.0f);
        auto counting = std::make_unique<CountingKernel>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        // Ownership passes to the globals, so the pointer is good only while they keep this
        // manager.
        kernel = counting.get();
        fixture.globals.setGeometryLibraryManager(std::move(counting));
        wall = fixture.add({0, 0}, {4, 0});
    }
    // The mesh counter starts again in each test, so names such as mesh1 come back. The meshes of
    // the last test must have left the manager by then.
    void TearDown() override { Ogre::MeshManager::getSingleton().removeAll(); }

    // This sets what the project asks for, not what happens: a wall whose window lies inside its
    // face is built without a kernel call in solid mode too.
    void useKernel(bool on) {
        fixture.project.setMeshGenerationMode(on ? CBuildingElement::EMGM_Solid : CBuildingElement::EMGM_Fast);
    }
    // A window 1 m wide and 2 m high, its lower left corner at x along the wall and z up, as thick
    // as the wall and hosted by it.
    CObjPointer<COpening> hostWindow(float x, float z) {
        CObjPointer<COpening> window = addOpening(fixture.storey, Ogre::Vector3(x, 0.0f, z), 0.2f);
        // The link makes the wall the window's host. The check is an EXPECT because ASSERT macros
        // need a function returning void; the same holds in meshOf.
        EXPECT_TRUE(wall->setPanelLinked(window.get(), true));
        return window;
    }
    // Builds into a new, empty mesh and reads its sub-meshes back. A build returning false is
    // recorded as a failure but does not stop the test, so callers check that a sub-mesh exists
    // before they use it.
    template <class Build> std::vector<SubMeshContents> meshOf(const Build& build) {
        Ogre::MeshPtr mesh = makeEmptyMesh("mesh" + std::to_string(++m_count));
        EXPECT_TRUE(build(mesh.get()));
        return readSubMeshes(*mesh);
    }
    // Goes through the general entry point, which picks the path from the project's mode and the
    // wall's openings. A test that wants the fast path regardless calls createWallMeshFastImpl
    // itself.
    std::vector<SubMeshContents> wallMesh() {
        return meshOf([&](Ogre::Mesh* m) { return CMeshGenerator::createWallMesh(m, wall.get(), CMeshGenerator::MT_Display); });
    }

    WallStorey fixture;
    // Not owned; the globals hold the object. Tests use it to read the counters and to set fail.
    CountingKernel* kernel = nullptr;
    CObjPointer<CWall> wall;

private:
    int m_count = 0;
};

TEST_F(PanelMeshes, aWindowIsAHoleThroughBothSidesOfItsWallByBothPaths) {
    CObjPointer<COpening> window = hostWindow(1.0f, 0.5f);
    for (const bool solid : {false, true}) {
        SCOPED_TRACE(solid);
        useKernel(solid);
        const std::vector<SubMeshContents> subs = wallMesh();
        for (const char* name : {"0", "1"}) {
            const SubMeshContents* side = findSubMesh(subs, name);
            ASSERT_NE(side, nullptr) << name;
            EXPECT_TRUE(trianglesFaceTheirNormals(*side)) << name;
            EXPECT_GT(side->positions.size(), 4u) << name << ": the hole's corners";
            // The window spans x 1 to 2 and z 0.5 to 2.5. The three points are its centre, the
            // wall to the left of it, and the strip between its head at 2.5 and the wall's top at
            // 3.
            EXPECT_FALSE(covers(*side, 0, 2, 1.5f, 1.5f)) << name;
            EXPECT_TRUE(covers(*side, 0, 2, 0.5f, 1.5f)) << name;
            EXPECT_TRUE(covers(*side, 0, 2, 1.5f, 2.7f)) << name;
            // The hole's corners lie where the window is.
            int corners = 0;
            for (const Ogre::Vector3& p : side->positions)
                corners += (std::fabs(p.x - 1) < 1e-4f || std::fabs(p.x - 2) < 1e-4f) &&
                           (std::fabs(p.z - 0.5f) < 1e-4f || std::fabs(p.z - 2.5f) < 1e-4f);
            // Every vertex at a corner is counted, so two vertices on the same corner add two. The
            // number is a lower bound, not a count of distinct corners.
            EXPECT_GE(corners, 2) << name;
        }
    }
    // Inside the wall's face the fast path is enough.
    EXPECT_EQ(kernel->wallCalls, 0);
}

TEST_F(PanelMeshes, aWindowAboveTheTopNotchesTheWallByTheKernelOrTheFastPath) {
    hostWindow(1.0f, 1.5f); // up to 3.5 m on a 3 m wall
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail);
        useKernel(true);
        kernel->fail = fail;
        const int before = kernel->wallCalls;
        const std::vector<SubMeshContents> subs = wallMesh();
        // The kernel is asked once in both passes. In the second it reports failure, and the
        // checks below then hold for the mesh of the fast path.
        EXPECT_EQ(kernel->wallCalls, before + 1);
        const SubMeshContents* side = findSubMesh(subs, "0");
        ASSERT_NE(side, nullptr);
        // The notch spans x 1 to 2 from z = 1.5 upwards. The points lie in it, under its sill and
        // beside it.
        EXPECT_FALSE(covers(*side, 0, 2, 1.5f, 2.0f));
        EXPECT_TRUE(covers(*side, 0, 2, 1.5f, 1.0f));
        EXPECT_TRUE(covers(*side, 0, 2, 3.0f, 2.0f));
        // The top stays at the wall's own 3 m beside the notch; the window's 3.5 m must not raise
        // it.
        EXPECT_NEAR(side->high().z, 3.0f, 1e-4f);
        // The kernel names its cut faces by the wall's slot; the fast path builds no reveal.
        for (const SubMeshContents& sub : subs)
            EXPECT_TRUE(trianglesFaceTheirNormals(sub)) << sub.name;
    }
}

TEST_F(PanelMeshes, movingAWindowRebuildsItsWallWithTheHoleMoved) {
    CObjPointer<COpening> window = hostWindow(1.0f, 0.5f);
    // The flag is cleared first so that finding it set afterwards can only come from the move.
    wall->clearStateFlags(CProduct::SF_3DRepresentationInvalid);
    window->moveBy(Ogre::Vector3(1.5f, 0.0f, 0.0f));
    EXPECT_TRUE(wall->hasStateFlags(CProduct::SF_3DRepresentationInvalid));
    const std::vector<SubMeshContents> subs = wallMesh();
    const SubMeshContents* side = findSubMesh(subs, "0");
    ASSERT_NE(side, nullptr);
    // The move by 1.5 takes the window from x 1 to 2 to x 2.5 to 3.5. The old centre at 1.5 must
    // be wall again and the new centre at 3.0 open.
    EXPECT_TRUE(covers(*side, 0, 2, 1.5f, 1.5f));
    EXPECT_FALSE(covers(*side, 0, 2, 3.0f, 1.5f));
}

TEST_F(PanelMeshes, anOpeningsRevealIsItsFrontAndBackPartByBothPathsClippedByItsWall) {
    CObjPointer<COpening> window = hostWindow(1.0f, 1.5f); // reaches past the wall's top
    for (const bool solid : {false, true}) {
        SCOPED_TRACE(solid);
        useKernel(solid);
        std::vector<std::string> names;
        const std::vector<SubMeshContents> subs =
            meshOf([&](Ogre::Mesh* m) { return CMeshGenerator::createOpeningMesh(m, window.get()); });
        for (const SubMeshContents& sub : subs)
            names.push_back(sub.name);
        EXPECT_EQ(names, (std::vector<std::string>{"0", "1"}));
        // The bounds start inside out, so the first sub-mesh replaces them; after that they grow
        // over both parts, component by component.
        Ogre::Vector3 low(1e30f), high(-1e30f);
        for (const SubMeshContents& sub : subs) {
            EXPECT_TRUE(trianglesFaceTheirNormals(sub)) << sub.name;
            low.makeFloor(sub.low());
            high.makeCeil(sub.high());
        }
        // The mesh is in the window's own coordinates, with y = 0 in the middle of its 0.2 m
        // thickness and z = 0 at its lower edge. The wall's top at 3 m is therefore at z = 3 - 1.5
        // = 1.5, while the whole outline reaches 2.
        EXPECT_NEAR(low.y, -0.1f, 1e-4f);
        EXPECT_NEAR(high.y, 0.1f, 1e-4f);
        // The fast reveal runs round the whole outline; the kernel's stops at the wall's top.
        EXPECT_NEAR(high.z, solid ? 1.5f : 2.0f, 1e-3f);
        // The reveal is seen from inside the hole: at the left jamb it faces +x.
        for (const SubMeshContents& sub : subs)
            for (size_t v = 0; v < sub.positions.size(); ++v)
                if (std::fabs(sub.positions[v].x) < 1e-4f && sub.positions[v].z > 0.1f && sub.positions[v].z < 0.9f) {
                    // The range of z above leaves out the vertices at the sill, where a normal may
                    // point up instead of along x.
                    EXPECT_GT(sub.normals[v].x, 0.9f) << sub.name;
                }
        // Slot 0 is the -y part, slot 1 the +y part.
        EXPECT_LT(findSubMesh(subs, "0")->high().y, 1e-4f);
        EXPECT_GT(findSubMesh(subs, "1")->low().y, -1e-4f);
    }
    // Two builds but one call: the pass in fast mode does not ask the kernel.
    EXPECT_EQ(kernel->openingCalls, 1);
}

TEST_F(PanelMeshes, aFailedOpeningCutFallsBackToTheFastReveal) {
    CObjPointer<COpening> window = hostWindow(1.0f, 1.5f);
    useKernel(true);
    kernel->fail = true;
    const std::vector<SubMeshContents> subs =
        meshOf([&](Ogre::Mesh* m) { return CMeshGenerator::createOpeningMesh(m, window.get()); });
    EXPECT_EQ(kernel->openingCalls, 1);
    ASSERT_EQ(subs.size(), 2u);
    // A height of 2 is the whole outline, unclipped by the wall. A successful kernel cut would end
    // at 1.5, so this tells the two results apart.
    EXPECT_NEAR(std::max(subs[0].high().z, subs[1].high().z), 2.0f, 1e-3f);
}

TEST_F(PanelMeshes, aWallPanelIsItsFaceAndEdgesOutOfItsHost) {
    // The panel stands at y = -0.1, on the -y face of the 0.2 m thick wall, and is 0.05 m thick.
    // It is not linked to the wall here.
    CObjPointer<CWallPanel> panel = CWallPanel::createEmptyWallPanel(fixture.storey, 1.0f, Ogre::Vector3(1, -0.1f, 1), 0.05f);
    ASSERT_TRUE(panel);
    setElevationRect(*panel, 1.0f, 0.5f);
    fixture.storey->addProduct(panel.get());
    const std::vector<SubMeshContents> subs =
        meshOf([&](Ogre::Mesh* m) { return CMeshGenerator::createWallPanelMesh(m, panel.get()); });
    const SubMeshContents* face = findSubMesh(subs, "0");
    const SubMeshContents* edge = findSubMesh(subs, "1");
    ASSERT_TRUE(face && edge);
    // In the panel's own coordinates the host's surface is y = 0 and the panel grows towards -y.
    // The face is flat at the full thickness, and the edges run from there back to 0.
    EXPECT_NEAR(face->low().y, -0.05f, 1e-4f);
    EXPECT_NEAR(face->high().y, -0.05f, 1e-4f);
    for (const Ogre::Vector3& n : face->normals)
        EXPECT_TRUE(n.positionEquals({0, -1, 0}, 1e-4f)) << n;
    EXPECT_NEAR(edge->low().y, -0.05f, 1e-4f);
    EXPECT_NEAR(edge->high().y, 0.0f, 1e-4f);
    EXPECT_TRUE(face->high().positionEquals({1, -0.05f, 0.5f}, 1e-4f)) << face->high();
}

CObjPointer<CRoomSlab> addFloor(CSpatialStructure* storey, const CXRect& rect, float thickness) {
    auto shape = std::make_shared<CXBezierPath>();
    // The shape starts at the origin and the rectangle's origin becomes the slab's position. Mesh
    // coordinates thus run from 0 to the size, whatever the place in the storey: a floor at (0,
    // -2) of 4 by 4 still has its far corner at (4, 4).
    shape->appendBezierPathWithRect(CXRect(0, 0, rect.size.width, rect.size.height));
    CObjPointer<CRoomSlab> slab =
        CRoomSlab::createSlabFromShape(storey, ERST_Floor, Ogre::Vector3(rect.origin.x, rect.origin.y, 0), shape);
    slab->setThickness(thickness);
    storey->addProduct(slab.get());
    return slab;
}

TEST_F(PanelMeshes, aFloorLooksUpFromItsThicknessAndAFlatOneIsItsFaceAlone) {
    // A flat floor's face lies just over the ground, not in its plane.
    const struct {
        // The first case has a face and a band of sides. A thickness of 0.00005 is treated like
        // zero: the sides go and the face lies at 0.003.
        float thickness;
        size_t subMeshes;
        float top;
    } cases[] = {{0.2f, 2, 0.2f}, {0.00005f, 1, 0.003f}, {0.0f, 1, 0.003f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thickness);
        CObjPointer<CRoomSlab> slab = addFloor(fixture.storey, CXRect(0, -2, 4, 4), c.thickness);
        const std::vector<SubMeshContents> subs =
            meshOf([&](Ogre::Mesh* m) { return CMeshGenerator::createRoomSlabMesh(m, slab.get()); });
        ASSERT_EQ(subs.size(), c.subMeshes);
        const SubMeshContents* face = findSubMesh(subs, "0");
        ASSERT_NE(face, nullptr);
        EXPECT_NEAR(face->low().z, c.top, 1e-5f);
        EXPECT_NEAR(face->high().z, c.top, 1e-5f);
        EXPECT_TRUE(face->high().positionEquals({4, 4, c.top}, 1e-4f)) << face->high();
        for (const SubMeshContents& sub : subs)
            EXPECT_TRUE(trianglesFaceTheirNormals(sub)) << sub.name;
        EXPECT_GT(face->normals[0].z, 0.99f);
        // All cases use the same rectangle, so each slab leaves the storey before the next one is
        // added in its place.
        fixture.storey->removeProduct(slab.get());
    }
}

TEST_F(PanelMeshes, aSunkenFloorMetByADoorIsCutByTheKernelElseBuiltFast) {
    // The negative thickness puts the face 0.2 m under the storey's zero level. The wall at y = 0
    // crosses the middle of the floor, which spans y -2 to 2.
    CObjPointer<CRoomSlab> slab = addFloor(fixture.storey, CXRect(0, -2, 4, 4), -0.2f);
    hostWindow(1.0f, -0.5f); // a door reaching under the floor, through its wall
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail);
        useKernel(true);
        kernel->fail = fail;
        const int before = kernel->slabCalls;
        const std::vector<SubMeshContents> subs =
            meshOf([&](Ogre::Mesh* m) { return CMeshGenerator::createRoomSlabMesh(m, slab.get()); });
        EXPECT_EQ(kernel->slabCalls, before + 1);
        const SubMeshContents* face = findSubMesh(subs, "0");
        ASSERT_NE(face, nullptr);
        EXPECT_NEAR(face->high().z, -0.2f, 1e-4f);
        // The point is in the slab's coordinates, where y = 0 is the edge at y = -2 in the storey.
        // It lies on the border of the face, which covers counts as inside.
        EXPECT_TRUE(covers(*face, 0, 1, 2.0f, 0.0f));
        const SubMeshContents* side = findSubMesh(subs, "1");
        ASSERT_NE(side, nullptr);
        // The door cuts the sides where it crosses the slab's edges (y = -2 and y = 2 are far from
        // it, so only the cut faces differ); the fast path builds the plain band.
        for (const SubMeshContents& sub : subs)
            EXPECT_TRUE(trianglesFaceTheirNormals(sub)) << sub.name;
    }
}

TEST_F(PanelMeshes, aRoofSideBuildsEachSegmentsFacesInItsSlots) {
    CObjPointer<CRoofSide> side(new CRoofSide(fixture.storey, true));
    CRoofSideAttributes slope, hole;
    hole.type = EST_Hole;
    side->setAttributes({slope, hole});
    CRoofSide::Faces faces(3);
    const CXPoint rect[4] = {{0, 0}, {0, 2}, {4, 2}, {4, 0}};
    for (CRoofFace& face : faces)
        face.contour.add_contour(rect, 4, 0);
    faces[0].kind = 2; // outer, up
    faces[1].kind = 3; // inner, down
    faces[1].transform.makeTrans(0, 0, -0.15f);
    faces[2].kind = 6; // fascia
    // The matrix takes (x, y, z) to (x, z, -y). The contour's corner (4, 2) lands at (4, 0, -2),
    // so the fascia hangs down from z = 0 in the plane y = 0 and its normal points to +y.
    faces[2].transform = Ogre::Matrix4(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1);
    side->setFaces(faces);
    fixture.storey->addProduct(side.get());
    std::vector<std::string> names;
    const std::vector<SubMeshContents> subs =
        meshOf([&](Ogre::Mesh* m) { return CMeshGenerator::createRoofSideMesh(m, side.get(), CMeshGenerator::MT_Display); });
    for (const SubMeshContents& sub : subs)
        names.push_back(sub.name);
    // The whole list is compared in order, so an additional sub-mesh, for instance for the hole
    // segment, would fail here.
    EXPECT_EQ(names, (std::vector<std::string>{"0", "1", "2;2"}));
    EXPECT_GT(findSubMesh(subs, "0")->normals[0].z, 0.99f);
    EXPECT_LT(findSubMesh(subs, "1")->normals[0].z, -0.99f);
    EXPECT_NEAR(findSubMesh(subs, "1")->low().z, -0.15f, 1e-5f);

    CObjPointer<CRoofSide> bare(new CRoofSide(fixture.storey, true));
    fixture.storey->addProduct(bare.get());
    Ogre::MeshPtr none = makeEmptyMesh("bare side");
    // A side without attributes and faces yields no mesh, and the call says so by returning false.
    // It is made directly because meshOf expects success.
    EXPECT_FALSE(CMeshGenerator::createRoofSideMesh(none.get(), bare.get(), CMeshGenerator::MT_Display));
}

// A roof window hosted by a side cuts its outline out of the slope's outer and inner surfaces.
TEST_F(PanelMeshes, aRoofWindowCutsItsOutlineOutOfTheSlope) {
    CObjPointer<CRoofSide> side(new CRoofSide(fixture.storey, true));
    side->setAttributes({CRoofSideAttributes()});
    CRoofSide::Faces faces(2);
    const CXPoint rect[4] = {{0, 0}, {0, 2}, {4, 2}, {4, 0}};
    for (CRoofFace& face : faces)
        face.contour.add_contour(rect, 4, 0);
    faces[0].kind = 2;
    faces[1].kind = 3;
    faces[1].transform.makeTrans(0, 0, -0.15f);
    side->setFaces(faces);
    fixture.storey->addProduct(side.get());
    // Its outline (x along its width, up its height) lies flat on the face, 1 by 1 from (1, 0.5).
    CObjPointer<COpening> window = addOpening(fixture.storey, Ogre::Vector3(1.0f, 0.5f, -0.075f), 0.15f);
    setElevationRect(*window, 1.0f, 1.0f);
    // Turning by -90 degrees about x takes the height axis z to +y and the thickness axis y to -z.
    // The outline then covers x 1 to 2 and y 0.5 to 1.5, and the thickness of 0.15 round z =
    // -0.075 reaches exactly from the outer face at 0 to the inner one at -0.15.
    window->orientTo(Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_X));
    ASSERT_TRUE(side->setPanelLinked(window.get(), true));
    const std::vector<SubMeshContents> subs =
        meshOf([&](Ogre::Mesh* m) { return CMeshGenerator::createRoofSideMesh(m, side.get(), CMeshGenerator::MT_Display); });
    for (const char* name : {"0", "1"}) {
        const SubMeshContents* surface = findSubMesh(subs, name);
        ASSERT_NE(surface, nullptr) << name;
        EXPECT_FALSE(covers(*surface, 0, 1, 1.5f, 1.0f)) << name << ": the window's hole";
        EXPECT_TRUE(covers(*surface, 0, 1, 3.0f, 1.0f)) << name;
    }
}

TEST_F(PanelMeshes, aSlabOpeningIsLinedDownThroughTheSlabAboveItsStorey) {
    CObjPointer<CSlabOpening> opening = addSlabOpening(fixture.storey, Ogre::Vector3(1, 1, 0), 2, 1);
    // The depth is taken from the opening instead of being written down here. Its sign is dropped
    // because the mesh is expected to run from 0 up to it.
    const float depth = std::fabs(opening->getSignedThicknessFromTopSlab());
    const std::vector<SubMeshContents> subs =
        meshOf([&](Ogre::Mesh* m) { return CMeshGenerator::createSlabOpeningMesh(m, opening.get()); });
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(subs[0].name, "0");
    EXPECT_TRUE(subs[0].low().positionEquals({0, 0, 0}, 1e-4f)) << subs[0].low();
    EXPECT_TRUE(subs[0].high().positionEquals({2, 1, depth}, 1e-4f)) << subs[0].high();
    EXPECT_TRUE(trianglesFaceTheirNormals(subs[0]));
}

TEST_F(PanelMeshes, aLoftWallIsMeshedUpToTheRoofSideAboveIt) {
    ASSERT_TRUE(wall->setWallType(EWT_LoftWall));
    wall->updateWallPlan(true, false);
    // An inner roof face over the wall rising from 1 m at its start to 3 m at its end.
    CRoofFace face;
    face.kind = 3;
    // The length of the slope's direction (1, 0, 0.5), a rise of half a metre per metre. Dividing
    // by it makes u a unit vector, and multiplying by it turns a distance along x into one along
    // the slope.
    const float stretch = std::sqrt(1.25f);
    const Ogre::Vector3 u(1 / stretch, 0, 0.5f / stretch), v(0, 1, 0), n = u.crossProduct(v);
    // The columns are u, v, n and the origin (-1, -1, 0.5), which gives a height of 1 + 0.5 * x.
    // The roof is at 1 over the wall's start at x = 0 and at 3 over its end at x = 4.
    face.transform = Ogre::Matrix4(u.x, v.x, n.x, -1, u.y, v.y, n.y, -1, u.z, v.z, n.z, 0.5f, 0, 0, 0, 1);
    // Seven metres along x from -1 reach x = 6, and y runs from -1 to 1, so the face overhangs the
    // wall on every side.
    const CXPoint rect[4] = {{0, 0}, {7 * stretch, 0}, {7 * stretch, 2}, {0, 2}};
    face.contour.add_contour(rect, 4, 0);
    CObjPointer<CRoofSide> side(new CRoofSide(fixture.storey, true));
    side->setAttributes({CRoofSideAttributes()});
    side->setFaces({face});
    fixture.storey->addProduct(side.get());
    // The plan was updated before the roof side existed, so the wall's model is marked as out of
    // date once the side is in the storey.
    wall->invalidateModel();
    {
        std::vector<std::string> names;
        const std::vector<SubMeshContents> subs = meshOf(
            [&](Ogre::Mesh* m) { return CMeshGenerator::createWallMeshFastImpl(m, wall.get(), CMeshGenerator::MT_Display); });
        for (const SubMeshContents& sub : subs)
            names.push_back(sub.name);
        EXPECT_EQ(names, (std::vector<std::string>{"0", "2", "1", "03", "4"}));
        const SubMeshContents* left = findSubMesh(subs, "0");
        ASSERT_NE(left, nullptr);
        EXPECT_NEAR(left->high().z, 3.0f, 1e-4f);
        // At x = 0.5 the roof is at 1.25, below the point at 1.5. At x = 3.5 it is at 2.75, above
        // the point at 2.5.
        EXPECT_FALSE(covers(*left, 0, 2, 0.5f, 1.5f)) << "above the roof at the start";
        EXPECT_TRUE(covers(*left, 0, 2, 3.5f, 2.5f));
        const SubMeshContents* top = findSubMesh(subs, "4");
        ASSERT_NE(top, nullptr);
        for (const Ogre::Vector3& p : top->positions)
            EXPECT_NEAR(p.z, 1.0f + 0.5f * p.x, 1e-3f) << p;
        for (const SubMeshContents& sub : subs)
            EXPECT_TRUE(trianglesFaceTheirNormals(sub)) << sub.name;
    }
}

TEST_F(PanelMeshes, movingAWindowOutOfOneWallIntoAnotherInvalidatesBoth) {
    CObjPointer<CWall> other = fixture.add({0, 3}, {4, 3});
    CObjPointer<COpening> window = hostWindow(1.0f, 0.5f);
    useKernel(true);
    // Cleared after the window has been hosted, so a flag found on a wall below comes from the
    // move.
    for (CWall* w : {wall.get(), other.get()})
        w->clearStateFlags(CProduct::SF_3DRepresentationInvalid);
    // Into the other wall without unlinking it: the walls it left and entered are found by their
    // bodies, not by the links.
    window->moveTo(Ogre::Vector3(1.0f, 3.0f, 0.5f), false);
    // This wall was not linked to the window at any time. The other one is still linked but no
    // longer contains it.
    EXPECT_TRUE(other->hasStateFlags(CProduct::SF_3DRepresentationInvalid));
    EXPECT_TRUE(wall->hasStateFlags(CProduct::SF_3DRepresentationInvalid));
    EXPECT_TRUE(window->hasStateFlags(CProduct::SF_3DRepresentationInvalid));
}

} // namespace
