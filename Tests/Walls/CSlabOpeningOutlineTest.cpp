// An opening's outline from its filling's mesh: the hull, the vertex reading and the whole update.
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/CSlabOpening.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Walls/OpeningFixtures.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSubMesh.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quillotest {
namespace {

// Takes the points by value, so that whatever the extraction does to its list does not reach the
// caller's. The result list starts empty, and the success flag is handed out only where a test
// asks for it.
std::vector<CXPoint> hullOf(std::vector<CXPoint> points, bool* found = nullptr) {
    std::vector<CXPoint> hull;
    const bool made = CSlabOpening::extractContourFromPointsAMC(points, hull);
    if (found)
        *found = made;
    return hull;
}

TEST(CSlabOpeningHull, threePointsComeBackAsTheyAreUnlessTheyLieOnALine) {
    bool found = false;
    const std::vector<CXPoint> triangle{{0, 0}, {2, 1}, {0, 3}};
    EXPECT_EQ(hullOf(triangle, &found), triangle);
    EXPECT_TRUE(found);

    // None of these sets encloses an area. The last one has only two finite points among its four,
    // too few for an outline. Each must report failure and leave the hull empty, so that a caller
    // cannot take a degenerate outline for a real one.
    struct Case {
        const char* what;
        std::vector<CXPoint> points;
    };
    for (const Case& c : {Case{"two points", {{0, 0}, {1, 1}}}, Case{"three on a line", {{0, 0}, {1, 1}, {3, 3}}},
                          Case{"three, two equal", {{0, 0}, {1, 2}, {0, 0}}},
                          Case{"many on a line", {{0, 0}, {4, 2}, {1, 0.5f}, {2, 1}, {3, 1.5f}}},
                          Case{"not numbers", {{0, 0}, {NAN, 1}, {1, NAN}, {1, 1}}}}) {
        EXPECT_TRUE(hullOf(c.points, &found).empty()) << c.what;
        EXPECT_FALSE(found) << c.what;
    }
}

TEST(CSlabOpeningHull, theHullRunsCounterClockwiseFromTheSmallestPoint) {
    // An L: its inner corner is no hull point.
    const std::vector<CXPoint> hull = hullOf({{1, 1}, {0, 2}, {2, 0}, {0, 0}, {2, 1}, {1, 2}, {0.5f, 0.5f}});
    // The inner corner (1, 1) lies inside the edge from (2, 1) to (1, 2), where x + y = 3, and so
    // drops out along with (0.5, 0.5).
    const std::vector<CXPoint> wanted{{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 2}};
    EXPECT_EQ(hull, wanted);
    // Points on the edges of the four extreme points' quadrilateral go, the corners stay.
    const std::vector<CXPoint> square = hullOf({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}, {2, 1}, {1, 1}});
    // (1, 0) and (2, 1) lie on edges and (1, 1) inside. Keeping points on an edge would add
    // vertices that do not change the shape.
    EXPECT_EQ(square, (std::vector<CXPoint>{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
}

TEST(CSlabOpeningHull, pointsAreShiftedToTheirLowerLeftOrTheirCentre) {
    std::vector<CXPoint> points{{1, 2}, {3, 6}};
    // The return value is the shift taken off the points; adding it back restores them.
    EXPECT_EQ(CSlabOpening::normalizePoints(points, false), CXPoint(1, 2));
    EXPECT_EQ(points, (std::vector<CXPoint>{{0, 0}, {2, 4}}));
    // This call starts from the points already shifted to (0, 0) and (2, 4). Their centre is again
    // (1, 2), so the equal result is no leftover of the first call.
    EXPECT_EQ(CSlabOpening::normalizePoints(points, true), CXPoint(1, 2));
    EXPECT_EQ(points, (std::vector<CXPoint>{{-1, -2}, {1, 2}}));
}

// Vertex data in system memory: four vertices of 20 bytes with the position after a 4-byte tag.
class VertexBuffers : public ::testing::Test {
protected:
    // Each vertex is five floats: a tag of -1, the position (i, 10 + i, 20 + i) and a trailing 0.
    // As the three coordinates lie in separate ranges, reading the wrong offset or the wrong axis
    // shows up in the values at once.
    void SetUp() override {
        m_vertices = m_manager.createVertexBuffer(20, 4, Ogre::HardwareBuffer::HBU_STATIC);
        std::vector<float> data;
        for (int i = 0; i < 4; ++i)
            data.insert(data.end(), {-1.0f, float(i), 10.0f + i, 20.0f + i, 0.0f});
        m_vertices->writeData(0, data.size() * sizeof(float), data.data());
        // The position starts at byte 4, after the tag, and takes 12 of the vertex's 20 bytes.
        m_data.vertexDeclaration->addElement(0, 4, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
        m_data.vertexBufferBinding->setBinding(0, m_vertices);
    }
    // The binding and the fixture both hold the buffer, so both let go of it here, while the
    // manager that made it is still alive.
    void TearDown() override {
        m_data.vertexBufferBinding->unsetAllBindings();
        m_vertices.reset();
    }
    // The buffer holds exactly the given values, but start and count are stored unchecked, so a
    // test can claim a range the buffer does not have.
    std::unique_ptr<Ogre::IndexData> indices(const std::vector<uint16_t>& values, size_t start, size_t count) {
        auto index = std::make_unique<Ogre::IndexData>();
        index->indexBuffer = m_manager.createIndexBuffer(Ogre::HardwareIndexBuffer::IT_16BIT, values.size(),
                                                         Ogre::HardwareBuffer::HBU_STATIC);
        index->indexBuffer->writeData(0, values.size() * sizeof(uint16_t), values.data());
        index->indexStart = start;
        index->indexCount = count;
        return index;
    }

    // Has to be declared before the vertex data, which gets its declaration and binding from this
    // manager. Members are destroyed in reverse order, so the manager goes last.
    Ogre::DefaultHardwareBufferManagerBase m_manager;
    Ogre::HardwareVertexBufferSharedPtr m_vertices;
    Ogre::VertexData m_data{&m_manager};
};

TEST_F(VertexBuffers, everyVertexFromTheStartIsReadThroughTheMatrix) {
    // Starting at vertex 1 shows that the start is honoured: vertex 0 must not appear.
    m_data.vertexStart = 1;
    m_data.vertexCount = 3;
    std::vector<CXPoint> points;
    CSlabOpening::collectPointsFromVertexData(points, &m_data, true, nullptr);
    // With the flag true the points are taken in elevation, x and z, so vertex 1 gives (1, 21). A
    // null matrix leaves them unmoved.
    EXPECT_EQ(points, (std::vector<CXPoint>{{1, 21}, {2, 22}, {3, 23}}));
    points.clear();
    Ogre::Matrix4 shift = Ogre::Matrix4::IDENTITY;
    shift.setTrans(Ogre::Vector3(0.0f, 100.0f, 0.0f));
    // With the flag false the points are x and y in plan. Vertex 1 has y = 11, and the matrix adds
    // 100, which gives 111.
    CSlabOpening::collectPointsFromVertexData(points, &m_data, false, &shift);
    EXPECT_EQ(points.front(), CXPoint(1, 111));
}

// A damaged mesh claims more vertices and indices than its buffers hold and names vertices that
// do not exist: only what lies inside the buffers is read.
TEST_F(VertexBuffers, countsAndIndicesBeyondTheBuffersReadNothingOutside) {
    struct Case {
        const char* what;
        size_t vertexStart, vertexCount;
        std::vector<uint16_t> indexValues;
        size_t indexStart, indexCount;
        // The x of a vertex equals its number, so this list names the vertices expected to be
        // read, in order.
        std::vector<float> xs;
    };
    // An index counts from the vertex start and must lie below the vertex count; their sum must
    // also lie inside the buffer of four. With start 1, index 2 reads vertex 3, while index 3 is
    // refused by a count of 3. With start 2 and a claimed count of 50, index 5 passes the count
    // but would be vertex 7, so only index 1, vertex 3, is read.
    const std::vector<Case> cases{
        {"vertex count beyond the buffer", 1, 100, {}, 0, 0, {1, 2, 3}},
        {"vertex start beyond the buffer", 7, 2, {}, 0, 0, {}},
        {"indices from their start", 1, 3, {0, 1, 2, 0}, 1, 2, {2, 3}},
        {"indices at or beyond the vertex count", 1, 3, {3, 500, 65535, 2}, 0, 4, {3}},
        {"index count beyond the buffer", 0, 4, {3, 0}, 0, 1000, {3, 0}},
        {"an index inside the count but beyond the buffer", 2, 50, {1, 5, 40}, 0, 3, {3}},
        {"index start beyond the buffer", 0, 4, {1, 2}, 9, 2, {}},
    };
    for (const Case& c : cases) {
        m_data.vertexStart = c.vertexStart;
        m_data.vertexCount = c.vertexCount;
        std::unique_ptr<Ogre::IndexData> index;
        // Cases without index values pass a null index, and then the vertices are read straight
        // through from their start.
        if (!c.indexValues.empty())
            index = indices(c.indexValues, c.indexStart, c.indexCount);
        std::vector<CXPoint> points;
        CSlabOpening::collectPointsFromVertexData(points, &m_data, true, nullptr, index.get());
        std::vector<float> xs;
        for (const CXPoint& p : points)
            xs.push_back(p.x);
        EXPECT_EQ(xs, c.xs) << c.what;
    }
}

TEST_F(VertexBuffers, aPositionThatDoesNotFitTheVertexIsNotRead) {
    Ogre::VertexData data(&m_manager);
    // A position at byte 12 would end at byte 24 of a 20-byte vertex. For the last vertex that
    // means 3 * 20 + 24 = 84 bytes from a buffer of 80, so the element as a whole is refused.
    data.vertexDeclaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    data.vertexBufferBinding->setBinding(0, m_vertices);
    data.vertexCount = 4;
    std::vector<CXPoint> points;
    CSlabOpening::collectPointsFromVertexData(points, &data, true, nullptr);
    EXPECT_TRUE(points.empty());
    data.vertexBufferBinding->unsetAllBindings();
}

// Runs the outline update on real engine meshes. A test builds a mesh from points, gives it to a
// window as its model, has the opening derive its shape from that filling and compares the path's
// points.
class OpeningOutline : public EngineSuite {
protected:
    // A manual mesh whose only sub-mesh holds the points as its own vertices.
    Ogre::MeshPtr meshOf(const std::vector<Ogre::Vector3>& points) {
        // The engine's buffers are made in its GL context, which the lock makes current.
        CXOgreLock::lock();
        // The mesh manager does not accept a name twice. The counter is static, so names stay
        // unique across the tests of a run, not just within one fixture.
        static int made = 0;
        Ogre::MeshPtr mesh =
            Ogre::MeshManager::getSingleton().createManual("outline" + std::to_string(++made), "General");
        m_meshes.push_back(mesh);
        Ogre::SubMesh* sub = mesh->createSubMesh("0");
        // Without this the sub-mesh would count as using the mesh's shared vertices, and there are
        // none.
        sub->useSharedVertices = false;
        // The sub-mesh takes ownership of the vertex data and deletes it when it is destroyed.
        sub->vertexData = new Ogre::VertexData;
        sub->vertexData->vertexCount = points.size();
        sub->vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
        // Three floats make 12 bytes per vertex. The last argument asks for a shadow copy in
        // system memory, so the vertices of the static buffer can be read back.
        auto buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
            12, points.size(), Ogre::HardwareBuffer::HBU_STATIC, true);
        // The vectors are copied as raw bytes, which relies on each being three packed floats.
        buffer->writeData(0, points.size() * 12, points.data());
        sub->vertexData->vertexBufferBinding->setBinding(0, buffer);
        mesh->load();
        CXOgreLock::unlock();
        return mesh;
    }
    // An opening with one window whose model is the mesh, moved by 1 along x inside the window.
    CObjPointer<COpening> openingWith(CBuildingStorey* storey, const Ogre::MeshPtr& mesh) {
        CObjPointer<COpening> opening = addOpeningWithFilling(storey, ECI_Window, Ogre::Vector3::ZERO);
        COpenFilling* window = opening->getFillings().at(0).get();
        CRepresentation* model = window->createRepresentation(MODEL_VIEW, 1.0f);
        // The window's default model has to go first, or its own geometry would take part in the
        // outline.
        model->clearAllItems(true);
        CObjPointer<CRepresentItem3D> item(new CRepresentItem3D);
        item->set3DMesh(mesh);
        // The shift of 1 must not show in the results: the expected outlines still start at 0 in
        // the elevation and are centred on 0 in the plan.
        item->setPlacement(Ogre::Vector3(1, 0, 0), Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE);
        model->insertItemAt(CObjPointer<CRepresentItem>(item.get()), 0);
        return opening;
    }
    static std::vector<CXPoint> pointsOf(const CXBezierPath& path) {
        std::vector<CXPoint> points;
        path.collectPoints(points);
        return points;
    }
    static void expectPoints(const CXBezierPath& path, const std::vector<CXPoint>& wanted, const char* what) {
        const std::vector<CXPoint> points = pointsOf(path);
        // A differing count ends this helper before the loop, which indexes the wanted points by
        // the actual count. The calling test itself goes on.
        ASSERT_EQ(points.size(), wanted.size()) << what;
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, wanted[i].x, 1e-6f) << what << " " << i;
            EXPECT_NEAR(points[i].y, wanted[i].y, 1e-6f) << what << " " << i;
        }
    }

    // The manager holds its own reference to each mesh, so clearing the list alone would leave the
    // meshes registered.
    void TearDown() override {
        for (Ogre::MeshPtr& mesh : m_meshes)
            Ogre::MeshManager::getSingleton().remove(mesh);
        m_meshes.clear();
    }

    std::vector<Ogre::MeshPtr> m_meshes;
};

TEST_F(OpeningOutline, aRectangularFillingGivesItsBoxAndAnLShapedOneItsHull) {
    auto project = std::make_unique<CProject>(nullptr, CProject::SKY_Wanted);
    CBuildingStorey* storey = project->getCurrentBuildingStorey();
    // A box 1 wide, 0.1 deep and 2 high.
    std::vector<Ogre::Vector3> box;
    for (float x : {0.0f, 1.0f})
        for (float y : {0.0f, 0.1f})
            for (float z : {0.0f, 2.0f})
                box.emplace_back(x, y, z);
    CObjPointer<COpening> rectangular = openingWith(storey, meshOf(box));
    // The last argument selects the view: true derives the elevation outline from x and z, false
    // the plan outline from x and y.
    rectangular->updateRepresentFromFilling(rectangular->getFillings()[0], false, true);
    expectPoints(*rectangular->getShape(ELEVATION_VIEW), {{0, 0}, {1, 0}, {1, 2}, {0, 2}},
                 "in wall space from the lower left");
    rectangular->updateRepresentFromFilling(rectangular->getFillings()[0], false, false);
    // The box is 1 by 0.1 in plan, so about its centre it reaches 0.5 and 0.05 to either side.
    expectPoints(*rectangular->getShape(PLAN_VIEW), {{-0.5f, -0.05f}, {0.5f, -0.05f}, {0.5f, 0.05f}, {-0.5f, 0.05f}},
                 "in the plan about the centre");

    // An L in elevation: 2 wide at the bottom, 1 wide at the top.
    std::vector<Ogre::Vector3> l;
    // Each of the six corners appears at two depths. Depth drops out in the elevation, so the hull
    // gets each point twice and must still list it once.
    for (const CXPoint& p : {CXPoint(0, 0), CXPoint(2, 0), CXPoint(2, 1), CXPoint(1, 1), CXPoint(1, 2), CXPoint(0, 2)})
        for (float y : {0.0f, 0.1f})
            l.emplace_back(p.x, y, p.y);
    CObjPointer<COpening> shaped = openingWith(storey, meshOf(l));
    shaped->updateRepresentFromFilling(shaped->getFillings()[0], false, true);
    expectPoints(*shaped->getShape(ELEVATION_VIEW), {{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 2}}, "the L's hull");
    // The openings are released before the project whose storey they stand in.
    rectangular.reset();
    shaped.reset();
    project.reset();
}

// A second filling added with its outline grows the outline already there by its own hull.
TEST_F(OpeningOutline, aSecondFillingAddedWithItsOutlineMergesWithTheOutline) {
    auto project = std::make_unique<CProject>(nullptr, CProject::SKY_Wanted);
    CBuildingStorey* storey = project->getCurrentBuildingStorey();
    std::vector<Ogre::Vector3> box;
    // The depth stays 0, since the elevation ignores it and four corners are enough.
    for (float x : {0.0f, 1.0f})
        for (float z : {0.0f, 2.0f})
            box.emplace_back(x, 0.0f, z);
    CObjPointer<COpening> opening = openingWith(storey, meshOf(box));
    // A low wide filling: 2 wide and 1 high.
    CObjPointer<CProduct> made = storey->createNewProduct(ECI_Window, true);
    // The product comes back as its base type, and the kind has to be confirmed before the cast
    // below, which checks nothing itself.
    ASSERT_TRUE(made && made->isKindOf(ECI_OpenFilling));
    CObjPointer<COpenFilling> second(static_cast<COpenFilling*>(made.get()));
    CRepresentation* model = second->createRepresentation(MODEL_VIEW, 1.0f);
    model->clearAllItems(true);
    CObjPointer<CRepresentItem3D> item(new CRepresentItem3D);
    item->set3DMesh(meshOf({{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {0, 0, 1}}));
    model->insertItemAt(CObjPointer<CRepresentItem>(item.get()), 0);

    // The flag asks for the outline to be updated along with the filling.
    opening->addFilling(second, true);
    ASSERT_EQ(opening->getFillings().size(), 2u);
    // The rectangles are 1 by 2 and 2 by 1 and share the lower left corner. In their common hull
    // (1, 0) and (0, 1) fall on edges and vanish, while a slanted edge joins (2, 1) to (1, 2).
    expectPoints(*opening->getShape(ELEVATION_VIEW), {{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 2}}, "the two hulls as one");
    second.reset();
    opening.reset();
    project.reset();
}

TEST_F(OpeningOutline, aFlatFillingLeavesTheOutlineAsItWas) {
    auto project = std::make_unique<CProject>(nullptr, CProject::SKY_Wanted);
    // Every vertex on one vertical line of the elevation.
    CObjPointer<COpening> opening =
        openingWith(project->getCurrentBuildingStorey(), meshOf({{0, 0, 0}, {0, 0.1f, 1}, {0, 0.2f, 2}, {0, 0, 3}}));
    // The outline is copied as points beforehand, because the update works on the opening's own
    // shape.
    const std::vector<CXPoint> before = pointsOf(*opening->getShape(ELEVATION_VIEW));
    // The vertices differ in depth, but in the elevation all have x = 0. Such points have no hull,
    // and the update must then keep the old outline rather than store an empty one.
    opening->updateRepresentFromFilling(opening->getFillings()[0], false, true);
    EXPECT_EQ(pointsOf(*opening->getShape(ELEVATION_VIEW)), before);
    opening.reset();
    project.reset();
}

} // namespace
} // namespace quillotest
