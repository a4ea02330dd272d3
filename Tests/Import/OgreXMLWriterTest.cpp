#include "Core/Import/OgreXMLWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillotest {
namespace {

namespace W = zelkcore::OgreXMLWriter;
using W::Mesh;
using W::VertexInfo;

VertexInfo vertex(Ogre::Vector3 position, Ogre::Vector3 normal = Ogre::Vector3::UNIT_Z,
                  Ogre::Vector2 uv = Ogre::Vector2::ZERO) {
    return {position, normal, uv};
}

Ogre::Vector3 normalAt(float degrees) {
    const float radians = degrees * float(M_PI) / 180.0f;
    return {std::sin(radians), 0.0f, std::cos(radians)};
}

TEST(OgreXMLWriterMesh, equalVerticesAreShared) {
    const Ogre::Vector3 p(1.0f, 2.0f, 3.0f);
    const struct {
        const char* name;
        VertexInfo second;
        bool shared;
    } cases[] = {
        {"same", vertex(p), true},
        {"normals 10 degrees apart", vertex(p, normalAt(10)), true},
        {"normals 12 degrees apart", vertex(p, normalAt(12)), false},
        {"x 0.00005 and y 0.0002 apart", vertex(p + Ogre::Vector3(0.00005f, 0.0002f, 0)), false},
        {"x 0.00005 apart", vertex(p + Ogre::Vector3(0.00005f, 0, 0)), true},
        {"x 0.00005 below", vertex(p - Ogre::Vector3(0.00005f, 0, 0)), true},
        {"z 0.0002 apart", vertex(p + Ogre::Vector3(0, 0, 0.0002f)), false},
        {"u 0.0005 apart", vertex(p, Ogre::Vector3::UNIT_Z, {0.0005f, 0}), true},
        {"v 0.002 apart", vertex(p, Ogre::Vector3::UNIT_Z, {0, 0.002f}), false},
    };
    for (const auto& c : cases) {
        Mesh mesh;
        std::vector<uint32_t> indices;
        mesh.registerVertices({vertex(p), c.second}, indices);
        ASSERT_EQ(indices.size(), 2u) << c.name;
        EXPECT_EQ(indices[1] == indices[0], c.shared) << c.name;
        EXPECT_EQ(mesh.vertices().size(), c.shared ? 1u : 2u) << c.name;
    }
}

// Many vertices on few x values, in scrambled order, registered twice: the second pass adds
// nothing and answers the first pass's indices, so the sorted look-up misses no neighbour.
TEST(OgreXMLWriterMesh, aRepeatedGridFindsEveryVertexAgain) {
    std::vector<VertexInfo> grid;
    for (int i = 0; i < 400; ++i) {
        const int scrambled = (i * 37) % 400;
        grid.push_back(vertex({float(scrambled % 5) * 0.00004f, float(scrambled / 5), 0.0f}));
    }
    Mesh mesh;
    std::vector<uint32_t> first, second;
    mesh.registerVertices(grid, first);
    const size_t count = mesh.vertices().size();
    mesh.registerVertices(grid, second);
    EXPECT_EQ(mesh.vertices().size(), count);
    EXPECT_EQ(first, second);
    for (size_t i = 0; i < grid.size(); ++i)
        EXPECT_TRUE(Mesh::areEqual(mesh.vertices()[first[i]], grid[i])) << i;
}

TEST(OgreXMLWriterMesh, mirroringTwiceRestoresVerticesAndWinding) {
    Mesh mesh;
    std::vector<uint32_t> indices;
    mesh.registerVertices({vertex({0, 0, 0}, {0.6f, 0, 0.8f}), vertex({1, 0, 0}), vertex({0, 1, 0}, {-1, 0, 0})}, indices);
    mesh.addFace(indices[0], indices[1], indices[2]);
    const std::vector<VertexInfo> before = mesh.vertices();

    mesh.reflect();
    EXPECT_FLOAT_EQ(mesh.vertices()[1].position.x, -1.0f);
    EXPECT_FLOAT_EQ(mesh.vertices()[0].normal.x, -0.6f);
    EXPECT_EQ(mesh.faces()[0].indices, (std::array<uint32_t, 3>{indices[2], indices[1], indices[0]}));
    // Vertices registered after mirroring still find the mirrored ones.
    std::vector<uint32_t> again;
    mesh.registerVertices({vertex({-1, 0, 0})}, again);
    EXPECT_EQ(again[0], indices[1]);

    mesh.reflect();
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(mesh.vertices()[i].position, before[i].position);
        EXPECT_TRUE(mesh.vertices()[i].normal.positionEquals(before[i].normal, 1e-6f));
    }
    EXPECT_EQ(mesh.faces()[0].indices, (std::array<uint32_t, 3>{indices[0], indices[1], indices[2]}));
}

TEST(OgreXMLWriterMesh, facesAndEdgesAreGroupedByMaterial) {
    Mesh mesh;
    mesh.setMaterialForFaces("wood", 0, 2, true);
    mesh.setMaterialForFaces({"stone", {2}}, true);
    mesh.setMaterialForFaces({"wood", {3}}, true);
    mesh.setMaterialForFaces("wood", 4, 1, false);
    ASSERT_EQ(mesh.faceGroups().size(), 3u);
    EXPECT_EQ(mesh.faceGroups()[0], (Mesh::Group{"wood", {0, 1, 3}}));
    EXPECT_EQ(mesh.faceGroups()[1], (Mesh::Group{"stone", {2}}));
    EXPECT_EQ(mesh.faceGroups()[2], (Mesh::Group{"wood", {4}}));

    mesh.setMaterialForEdge("line", 0);
    mesh.setMaterialForEdge("line", 1);
    mesh.setMaterialForEdges({"line", {2}}, false);
    ASSERT_EQ(mesh.edgeGroups().size(), 2u);
    EXPECT_EQ(mesh.edgeGroups()[0], (Mesh::Group{"line", {0, 1}}));
}

TEST(OgreXMLWriterMesh, indexWidthFollowsTheVerticesWritten) {
    const struct {
        size_t vertices;
        bool backFaces, wide;
    } cases[] = {
        {65535, false, false}, {65536, false, true}, {32767, true, false},
        {32768, true, true},   {65534, true, true},  {0, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mesh::needsWideIndices(c.vertices, c.backFaces), c.wide) << c.vertices << " " << c.backFaces;
}

TEST(OgreXMLWriterTree, clonesAreDeepWhereTheyMustBe) {
    auto object = std::make_shared<W::Object>();
    std::vector<uint32_t> indices;
    object->mesh->registerVertices({vertex({1, 0, 0})}, indices);
    auto light = std::make_shared<W::Light>();
    light->position = {2, 0, 0};
    light->direction = {1, 1, 0};
    object->lights.push_back(light);

    W::Model model("house", false);
    auto child = model.root()->leaf->addNode(std::make_shared<W::ObjectTree>());
    child->transform.makeTrans(1, 2, 3);
    child->setLeaf(std::make_shared<W::ObjectTree::Leaf>());
    child->leaf->name = "chair";
    child->leaf->setContent(object);
    child->leaf->addNode(std::make_shared<W::ObjectTree>()); // no leaf: not counted
    model.root()->leaf->nodes.push_back(nullptr);
    EXPECT_EQ(model.root()->getNodesCount(), 2u);
    EXPECT_EQ(model.root()->leaf->name, "house");

    const auto copy = W::ObjectTreeUtils::cloneObjectTreeLeaf(model.root()->leaf);
    EXPECT_EQ(copy->name, "house");
    ASSERT_EQ(copy->nodes.size(), 1u) << "the null child is dropped";
    ASSERT_EQ(copy->nodes[0]->leaf->nodes.size(), 1u) << "the leafless grandchild is kept";
    EXPECT_EQ(copy->nodes[0]->leaf->nodes[0]->leaf, nullptr);
    EXPECT_NE(copy->nodes[0], child);
    EXPECT_EQ(copy->nodes[0]->transform, child->transform);
    EXPECT_EQ(copy->nodes[0]->leaf->content, object) << "objects are shared";

    const auto mirrored = object->clone();
    mirrored->reflect();
    EXPECT_FLOAT_EQ(object->mesh->vertices()[0].position.x, 1.0f);
    EXPECT_FLOAT_EQ(mirrored->mesh->vertices()[0].position.x, -1.0f);
    EXPECT_FLOAT_EQ(light->position.x, 2.0f);
    EXPECT_FLOAT_EQ(mirrored->lights[0]->position.x, -2.0f);
    EXPECT_TRUE(mirrored->lights[0]->direction.positionEquals(Ogre::Vector3(-1, 1, 0).normalisedCopy(), 1e-6f));
    EXPECT_EQ(mirrored->lights[0]->carried, light->carried);
}

TEST(OgreXMLWriterModel, oneMaterialPerDiffuseColour) {
    W::Model model("m", true);
    const std::string red = model.getOrCreateMaterialWithDiffuseColor(Ogre::ColourValue(1, 0, 0, 1));
    EXPECT_EQ(model.getOrCreateMaterialWithDiffuseColor(Ogre::ColourValue(1, 0, 0, 1)), red);
    ASSERT_EQ(model.materials().size(), 1u);
    EXPECT_EQ(red.front(), '_');
    EXPECT_GT(red.size(), 30u) << "a GUID follows";
    EXPECT_TRUE(model.containsMaterial(red));
    EXPECT_EQ(model.getMaterial(red)->ambient, Ogre::ColourValue(0.8f, 0, 0, 0.8f));
    EXPECT_EQ(model.getMaterial("missing"), nullptr);

    // Out of range and NaN components never make a colour of their own.
    const std::string clamped = model.getOrCreateMaterialWithDiffuseColor(Ogre::ColourValue(2, -1, 0, 1));
    EXPECT_EQ(clamped, red);
    const std::string white = model.getOrCreateMaterialWithDiffuseColor(Ogre::ColourValue(std::nanf(""), 1, 1, 1));
    EXPECT_EQ(model.getOrCreateMaterialWithDiffuseColor(Ogre::ColourValue(1, 1, 1, 1)), white);
    EXPECT_EQ(model.materials().size(), 2u);

    const W::Material plain("p");
    EXPECT_EQ(plain.ambient, Ogre::ColourValue(0.8f, 0.8f, 0.8f, 1));
    EXPECT_EQ(plain.shininess, 4.0f);
    EXPECT_STREQ(W::Material::defaultMaterialName, "__DEFAULT_MATERIAL__");
}

} // namespace
} // namespace quillotest
