#include "Core/Geometry/CMeshUtils.h"

#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Geometry/IndexDataVariant.h"
#include "Core/Geometry/TrianglesEnumerator.h"
#include "Core/Geometry/VertexDataVariantList.h"
#include "Tests/Geometry/MeshBuilders.h"
#include "Tests/Geometry/StoredMeshes.h"
#include "Tests/Support/OgreTestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

namespace {

using namespace quillotest;
using namespace zelkcore;
using Ogre::RenderOperation;

using Triangle = std::array<uint32_t, 3>;

class MeshUtils : public StoredMeshesTest {};

// The triangles that are not degenerate, each rotated so that its smallest index comes first
// (which keeps its winding), sorted.
std::vector<Triangle> orientedTriangles(const Ogre::IndexData& data, RenderOperation::OperationType type,
                                        bool flip = false) {
    TrianglesEnumerator walk(IndexDataVariant::create(&data, Ogre::HardwareBuffer::HBL_READ_ONLY), type);
    std::vector<Triangle> out;
    Triangle t;
    while (walk.getNextTriangle(t[0], t[1], t[2])) {
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2])
            continue;
        if (flip)
            std::swap(t[1], t[2]);
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        out.push_back(t);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(MeshUtils, reversingIndexDataFlipsEveryTriangleOfListsStripsAndFans) {
    struct Case {
        RenderOperation::OperationType type;
        uint32_t count;
    };
    const std::vector<Case> cases = {
        {RenderOperation::OT_TRIANGLE_LIST, 6}, {RenderOperation::OT_TRIANGLE_LIST, 7},
        {RenderOperation::OT_TRIANGLE_STRIP, 3}, {RenderOperation::OT_TRIANGLE_STRIP, 4},
        {RenderOperation::OT_TRIANGLE_STRIP, 5}, {RenderOperation::OT_TRIANGLE_STRIP, 8},
        {RenderOperation::OT_TRIANGLE_FAN, 4},   {RenderOperation::OT_TRIANGLE_FAN, 5},
    };
    for (const Case& c : cases) {
        for (bool wide : {false, true}) {
            // Two leading indices outside the data check that its start is honoured.
            std::vector<uint32_t> indices = {90, 91};
            const std::vector<uint32_t> own = iota(c.count, 10);
            indices.insert(indices.end(), own.begin(), own.end());
            const auto data = makeIndexData(indices, wide, 2);
            const std::vector<Triangle> before = orientedTriangles(*data, c.type, true);
            CMeshUtils::reverseIndexData(data.get(), c.type);
            EXPECT_EQ(orientedTriangles(*data, c.type), before) << c.type << " of " << c.count << (wide ? " wide" : "");
        }
    }
    const auto lines = makeIndexData({0, 1, 2, 3}, false);
    CMeshUtils::reverseIndexData(lines.get(), RenderOperation::OT_LINE_LIST);
    EXPECT_EQ(IndexDataVariant::create(lines.get(), Ogre::HardwareBuffer::HBL_READ_ONLY)->at(0), 0u);
}

// Whether every triangle of the sub-mesh turns to the side its vertex normals point to.
bool facesAlongNormals(const Ogre::Mesh& mesh, const Ogre::SubMesh& sub) {
    const Ogre::VertexData* vertices = sub.useSharedVertices ? mesh.sharedVertexData : sub.vertexData;
    VertexDataVariantList readers;
    auto positions = VertexDataVariantList::create(readers, vertices, Ogre::VES_POSITION);
    auto normals = VertexDataVariantList::create(readers, vertices, Ogre::VES_NORMAL);
    auto point = [&](uint32_t i) { return Ogre::Vector3(positions->get(i, 0), positions->get(i, 1), positions->get(i, 2)); };
    TrianglesEnumerator walk(IndexDataVariant::create(sub.indexData, Ogre::HardwareBuffer::HBL_READ_ONLY),
                             sub.operationType);
    uint32_t a, b, c;
    int faces = 0;
    while (walk.getNextTriangle(a, b, c)) {
        const Ogre::Vector3 face = (point(b) - point(a)).crossProduct(point(c) - point(a));
        if (face.squaredLength() < 1e-12f)
            continue;
        const Ogre::Vector3 normal(normals->get(a, 0), normals->get(a, 1), normals->get(a, 2));
        if (face.dotProduct(normal) <= 0.0f)
            return false;
        ++faces;
    }
    return faces > 0;
}

TEST_F(MeshUtils, aMirroredStripMeshOfEvenOrOddCountStillFacesOutwards) {
    Ogre::Matrix4 mirror = Ogre::Matrix4::IDENTITY;
    mirror[0][0] = -1.0f;
    for (uint32_t count : {4u, 5u, 6u, 7u}) {
        for (bool shared : {false, true}) {
            Ogre::MeshPtr mesh = makeEmptyMesh("strip");
            const Ogre::Vector3 down(0, 0, -1); // the zig-zag's first triangle faces -z
            if (shared)
                mesh->sharedVertexData = makeVertexData(zigZag(count), down);
            addSubMesh(*mesh, RenderOperation::OT_TRIANGLE_STRIP, iota(count), "M",
                       shared ? std::vector<Ogre::Vector3>{} : zigZag(count), false, down);
            ASSERT_TRUE(facesAlongNormals(*mesh, *mesh->getSubMesh(0)));
            EXPECT_TRUE(CMeshUtils::applyMatrixToMesh(mirror, mesh.get()));
            EXPECT_TRUE(facesAlongNormals(*mesh, *mesh->getSubMesh(0)))
                << count << " indices, " << (shared ? "shared" : "own") << " vertices";
            EXPECT_FLOAT_EQ(mesh->getBounds().getMinimum().x, -float((count - 1) / 2));
            Ogre::MeshManager::getSingleton().remove(mesh);
        }
    }
}

TEST_F(MeshUtils, theIdentityLeavesAMeshAloneAndAMoveMovesItsBounds) {
    Ogre::MeshPtr mesh = makeEmptyMesh("list");
    addSubMesh(*mesh, RenderOperation::OT_TRIANGLE_LIST, {0, 1, 2}, "M", zigZag(3));
    mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 0), false);
    EXPECT_FALSE(CMeshUtils::applyMatrixToMesh(Ogre::Matrix4::IDENTITY, mesh.get()));
    EXPECT_FALSE(CMeshUtils::applyMatrixToMesh(Ogre::Matrix4::IDENTITY, nullptr));
    EXPECT_TRUE(CMeshUtils::applyMatrixToMesh(Ogre::Affine3(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, Ogre::Vector3(2, 2, 2)), mesh.get()));
    EXPECT_EQ(mesh->getBounds(), Ogre::AxisAlignedBox(0, 0, 0, 2, 2, 0));
}

TEST_F(MeshUtils, theBoundCountsOnlyIndexedVerticesThatExist) {
    Ogre::MeshPtr mesh = makeEmptyMesh("bound");
    std::vector<Ogre::Vector3> points = zigZag(3);
    points.emplace_back(100, 100, 100); // never indexed
    mesh->sharedVertexData = makeVertexData(points);
    addSubMesh(*mesh, RenderOperation::OT_TRIANGLE_LIST, {0, 1, 2, 0, 1, 4000}, "M");
    addSubMesh(*mesh, RenderOperation::OT_TRIANGLE_LIST, {0, 1, 2}, "M", {{5, 5, 5}, {5, 6, 5}, {6, 5, 5}});
    mesh->getSubMesh(1)->indexData->indexStart = 1;
    mesh->getSubMesh(1)->indexData->indexCount = 2;

    const Ogre::AxisAlignedBox box = CMeshUtils::calculateMesh3DBound(Ogre::Affine3(Ogre::Vector3(0, 0, 1), Ogre::Quaternion::IDENTITY), mesh.get());
    EXPECT_EQ(box, Ogre::AxisAlignedBox(0, 0, 1, 6, 6, 6)) << "vertex 0 of the second sub-mesh is before its start";
    EXPECT_TRUE(CMeshUtils::calculateMesh3DBound(Ogre::Matrix4::IDENTITY, nullptr).isNull());
}

TEST_F(MeshUtils, thinBoxesAreWidenedAboutTheirCentre) {
    Ogre::AxisAlignedBox box(0, 0, 0, 2, 0, 1);
    CMeshUtils::fixBoundBoxSizesToMinIfLess(box, 0.1f);
    EXPECT_TRUE(box.getMinimum().positionEquals(Ogre::Vector3(0, -0.05f, 0)));
    EXPECT_TRUE(box.getMaximum().positionEquals(Ogre::Vector3(2, 0.05f, 1)));
    Ogre::AxisAlignedBox null;
    CMeshUtils::fixBoundBoxSizesToMinIfLess(null, 0.1f);
    EXPECT_TRUE(null.isNull());
    Ogre::AxisAlignedBox infinite(Ogre::AxisAlignedBox::EXTENT_INFINITE);
    CMeshUtils::fixBoundBoxSizesToMinIfLess(infinite, 0.1f);
    EXPECT_TRUE(infinite.isInfinite());
}

TEST_F(MeshUtils, storedMeshesAreGzipEngineFilesThatReadBack) {
    Ogre::MeshPtr mesh = makeBoxMesh("stored", 1.0f);
    const std::string path = (folder().path() / "box.mesh").string();
    CMeshUtils::storeMeshToPath(mesh.get(), path);
    std::ifstream in(path, std::ios::binary);
    const int first = in.get();
    const int second = in.get();
    EXPECT_EQ(first, 0x1f);
    EXPECT_EQ(second, 0x8b);
    Ogre::MeshPtr back = loadStoredMesh(path, "read back");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getNumSubMeshes(), mesh->getNumSubMeshes());
    EXPECT_EQ(back->getSubMesh(0)->indexData->indexCount, 6u);
    EXPECT_EQ(back->getBounds(), mesh->getBounds());

    // Storing keeps no descriptor open: a long session stores thousands of meshes.
    const auto openDescriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
    };
    const auto before = openDescriptors();
    for (int i = 0; i < 20; ++i)
        CMeshUtils::storeMeshToPath(mesh.get(), path);
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(MeshUtils, aStoreThatFailsBeforeTheRenameLeavesTheOldFileAndNoTemporaryFile) {
    const std::string path = (folder().path() / "old.mesh").string();
    std::ofstream(path) << "the old mesh";
    // The serializer refuses a mesh without bounds once the file is open.
    Ogre::MeshPtr unbounded = makeEmptyMesh("unbounded");
    addSubMesh(*unbounded, RenderOperation::OT_TRIANGLE_LIST, {0, 1, 2}, "M", zigZag(3));
    EXPECT_THROW(CMeshUtils::storeMeshToPath(unbounded.get(), path), Ogre::Exception);
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "the old mesh");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder().path()), {}), 1) << "no temporary file";
}

TEST_F(MeshUtils, meshesStoredAmongTheUsersMeshesReuseIdenticalFilesAndStayInTheirFolder) {
    Ogre::MeshPtr mesh = makeBoxMesh("library", 1.25f);
    std::string name = "libraryBox";
    bool reused = true;
    ASSERT_TRUE(CMeshUtils::storeMeshToLibrary(mesh.get(), name, &reused, ".mesh"));
    EXPECT_FALSE(reused);
    EXPECT_EQ(name, "libraryBox.mesh");
    const std::string first = CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, name);
    EXPECT_TRUE(std::filesystem::exists(first));

    std::string again = "libraryBoxAgain";
    ASSERT_TRUE(CMeshUtils::storeMeshToLibrary(mesh.get(), again, &reused, ".mesh"));
    EXPECT_TRUE(reused);
    EXPECT_EQ(again, "libraryBox.mesh");
    EXPECT_FALSE(std::filesystem::exists(
        CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, "libraryBoxAgain.mesh")));

    for (std::string bad : {"../escaped", "sub/box", "..", ""}) {
        const std::string asked = bad;
        EXPECT_FALSE(CMeshUtils::storeMeshToLibrary(mesh.get(), bad, &reused)) << asked;
        EXPECT_EQ(bad, asked);
    }
    EXPECT_FALSE(std::filesystem::exists(
        CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, ".") + "/../escaped"));
    std::string none = "none";
    EXPECT_FALSE(CMeshUtils::storeMeshToLibrary(nullptr, none, &reused));
}

TEST_F(MeshUtils, aFailedLibraryStoreLeavesNoFile) {
    Ogre::MeshPtr unbounded = makeEmptyMesh("unbounded");
    addSubMesh(*unbounded, RenderOperation::OT_TRIANGLE_LIST, {0, 1, 2}, "M", zigZag(3));
    std::string name = "failedStore";
    EXPECT_THROW(CMeshUtils::storeMeshToLibrary(unbounded.get(), name, nullptr, ".mesh"), Ogre::Exception);
    const std::string folderPath = CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, ".");
    for (const auto& entry : std::filesystem::directory_iterator(folderPath))
        EXPECT_EQ(entry.path().filename().string().find("failedStore"), std::string::npos) << entry.path();
}

} // namespace
