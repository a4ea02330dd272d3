#include "Core/Geometry/CMeshOptimizer.h"

#include "Core/Geometry/IndexDataVariant.h"
#include "Core/Geometry/LinesEnumerator.h"
#include "Core/Geometry/TrianglesEnumerator.h"
#include "Core/Geometry/VertexDataVariantList.h"
#include "Tests/Geometry/MeshBuilders.h"
#include "Tests/Support/OgreTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using namespace quillotest;
using namespace zelkcore;
using Ogre::RenderOperation;

class MeshOptimizer : public OgreHeadlessTest {
protected:
    void TearDown() override { Ogre::MeshManager::getSingleton().removeAll(); }
};

// The positions of every triangle of a sub-mesh, as the enumerator walks them.
std::vector<Ogre::Vector3> trianglePositions(const Ogre::Mesh& mesh, const Ogre::SubMesh& sub) {
    const Ogre::VertexData* vertices = sub.useSharedVertices ? mesh.sharedVertexData : sub.vertexData;
    VertexDataVariantList readers;
    auto positions = VertexDataVariantList::create(readers, vertices, Ogre::VES_POSITION);
    TrianglesEnumerator walk(IndexDataVariant::create(sub.indexData, Ogre::HardwareBuffer::HBL_READ_ONLY),
                             sub.operationType);
    std::vector<Ogre::Vector3> out;
    uint32_t corner[3];
    while (walk.getNextTriangle(corner[0], corner[1], corner[2]))
        for (uint32_t index : corner)
            out.emplace_back(positions->get(index, 0), positions->get(index, 1), positions->get(index, 2));
    return out;
}

TEST_F(MeshOptimizer, groupsByMaterialAndPrimitiveClassIntoLists) {
    Ogre::MeshPtr mesh = makeEmptyMesh("source");
    mesh->sharedVertexData = makeVertexData(zigZag(6));
    addSubMesh(*mesh, RenderOperation::OT_TRIANGLE_LIST, {0, 1, 2}, "A");
    addSubMesh(*mesh, RenderOperation::OT_LINE_STRIP, {0, 1, 2}, "A");
    addSubMesh(*mesh, RenderOperation::OT_TRIANGLE_STRIP, {2, 3, 4, 5}, "B");
    addSubMesh(*mesh, RenderOperation::OT_TRIANGLE_FAN, {0, 2, 4, 5}, "A", zigZag(6));
    addSubMesh(*mesh, RenderOperation::OT_POINT_LIST, {0, 1}, "A");

    COgreMeshOptimizer optimizer(mesh.get());
    Ogre::MeshPtr result = optimizer.createOgreMesh("optimized");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->getNumSubMeshes(), 3u) << "A triangles, A lines, B triangles; points are dropped";
    const Ogre::SubMesh* aTriangles = result->getSubMesh(0);
    EXPECT_EQ(aTriangles->getMaterialName(), "A");
    EXPECT_EQ(aTriangles->operationType, RenderOperation::OT_TRIANGLE_LIST);
    EXPECT_EQ(aTriangles->indexData->indexCount, 3u + 6u) << "the fan joins the list";
    EXPECT_FALSE(aTriangles->useSharedVertices);
    EXPECT_EQ(aTriangles->vertexData->vertexCount, 3u + 4u) << "only the used vertices, each once";
    EXPECT_EQ(aTriangles->vertexData->vertexDeclaration->getVertexSize(0), 32u);
    EXPECT_EQ(result->getSubMesh(1)->operationType, RenderOperation::OT_LINE_LIST);
    EXPECT_EQ(result->getSubMesh(1)->indexData->indexCount, 4u);
    EXPECT_EQ(result->getSubMesh(2)->getMaterialName(), "B");
    EXPECT_EQ(result->getSubMesh(2)->indexData->indexBuffer->getType(), Ogre::HardwareIndexBuffer::IT_16BIT);

    // The strip, written out as a list, gives the same triangles in the same winding.
    EXPECT_EQ(trianglePositions(*result, *result->getSubMesh(2)), trianglePositions(*mesh, *mesh->getSubMesh(2)));
    std::vector<Ogre::Vector3> expectedA = trianglePositions(*mesh, *mesh->getSubMesh(0));
    const std::vector<Ogre::Vector3> fan = trianglePositions(*mesh, *mesh->getSubMesh(3));
    expectedA.insert(expectedA.end(), fan.begin(), fan.end());
    EXPECT_EQ(trianglePositions(*result, *aTriangles), expectedA);
}

TEST_F(MeshOptimizer, givenNamesReplaceTheMaterialsInOrderAndBadIndicesDropTheirTriangle) {
    Ogre::MeshPtr mesh = makeEmptyMesh("source");
    addSubMesh(*mesh, RenderOperation::OT_TRIANGLE_LIST, {0, 1, 2, 0, 1, 9}, "X", zigZag(3));
    addSubMesh(*mesh, RenderOperation::OT_TRIANGLE_LIST, {0, 1, 2}, "Y", zigZag(3));
    const std::vector<std::string> names = {"Y"};
    ensureMaterial("Y");
    COgreMeshOptimizer optimizer(mesh.get(), &names);
    Ogre::MeshPtr result = optimizer.createOgreMesh("optimized");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->getNumSubMeshes(), 1u) << "both sub-meshes are now Y";
    EXPECT_EQ(result->getSubMesh(0)->indexData->indexCount, 6u) << "the triangle naming vertex 9 is dropped";
    EXPECT_EQ(result->getSubMesh(0)->vertexData->vertexCount, 6u) << "equal positions of two sources stay two";
}

TEST_F(MeshOptimizer, usesSixteenBitIndicesUpTo65535VerticesAndBoundsTheMesh) {
    for (const uint32_t distinct : {65535u, 65536u}) {
        std::vector<Ogre::Vector3> points;
        for (uint32_t i = 0; i < distinct; ++i)
            points.emplace_back(float(i % 256), float(i / 256), float(i % 3));
        std::vector<uint32_t> indices = iota(distinct);
        while (indices.size() % 3 != 0)
            indices.push_back(0);
        Ogre::MeshPtr mesh = makeEmptyMesh("big");
        addSubMesh(*mesh, RenderOperation::OT_TRIANGLE_LIST, indices, "M", points, true);
        COgreMeshOptimizer optimizer(mesh.get());
        Ogre::MeshPtr result = optimizer.createOgreMesh("optimized");
        ASSERT_TRUE(result);
        const Ogre::SubMesh* sub = result->getSubMesh(0);
        EXPECT_EQ(sub->vertexData->vertexCount, distinct);
        EXPECT_EQ(sub->indexData->indexBuffer->getType(), distinct > 65535 ? Ogre::HardwareIndexBuffer::IT_32BIT
                                                                           : Ogre::HardwareIndexBuffer::IT_16BIT)
            << distinct;
        const Ogre::AxisAlignedBox expected(0, 0, 0, 255, float((distinct - 1) / 256), 2);
        EXPECT_TRUE(result->getBounds().contains(expected));
        EXPECT_NEAR(result->getBoundingSphereRadius(), expected.getSize().length() / 2, 1e-3);
        Ogre::MeshManager::getSingleton().removeAll();
    }
}

// Every import that merges its parts makes such a mesh and lets it go once stored.
TEST_F(MeshOptimizer, theMadeMeshGivesBackItsBuffersWhenItGoes) {
    Ogre::MeshPtr mesh = makeEmptyMesh("source");
    mesh->sharedVertexData = makeVertexData(zigZag(6));
    addSubMesh(*mesh, RenderOperation::OT_TRIANGLE_LIST, {0, 1, 2}, "A");
    Ogre::HardwareVertexBufferSharedPtr vertices;
    Ogre::HardwareIndexBufferSharedPtr indices;
    {
        COgreMeshOptimizer optimizer(mesh.get());
        Ogre::MeshPtr result = optimizer.createOgreMesh("optimized");
        ASSERT_TRUE(result);
        vertices = result->getSubMesh(0)->vertexData->vertexBufferBinding->getBuffer(0);
        indices = result->getSubMesh(0)->indexData->indexBuffer;
        Ogre::MeshManager::getSingleton().remove(result);
    }
    EXPECT_EQ(vertices.use_count(), 1) << "the vertex buffer outlived its mesh";
    EXPECT_EQ(indices.use_count(), 1) << "the index buffer outlived its mesh";
}

TEST_F(MeshOptimizer, withoutASourceMeshThereIsNothingToMake) {
    COgreMeshOptimizer optimizer(nullptr);
    EXPECT_FALSE(optimizer.hasData());
    EXPECT_FALSE(optimizer.createOgreMesh("nothing"));

    Ogre::MeshPtr empty = makeEmptyMesh("empty");
    COgreMeshOptimizer fromEmpty(empty.get());
    Ogre::MeshPtr result = fromEmpty.createOgreMesh("empty optimized");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->getNumSubMeshes(), 0u);
    EXPECT_FLOAT_EQ(result->getBoundingSphereRadius(), 0.0f);
    EXPECT_FALSE(fromEmpty.createOgreMesh("empty optimized")) << "the name is taken";
}

} // namespace
