/*
 * Checks the mesh and the scene tree behind an import on data built in memory, without starting
 * the engine. The mesh tests register vertices first and pass the indices they get back to faces
 * and edges, then look at what the mesh stored; material groups name faces and edges by their
 * place in those lists. The tree tests hang nodes below a model's root, clone the tree or run one
 * pass over it, and compare positions, groups and sharing with what was put in.
 */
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

// Tilts the normal from +Z towards +X by the given angle and keeps its length at 1. Since vertex()
// uses +Z by default, the angle given is also the angle between the two normals compared.
Ogre::Vector3 normalAt(float degrees) {
    const float radians = degrees * float(M_PI) / 180.0f;
    return {std::sin(radians), 0.0f, std::cos(radians)};
}

TEST(OgreXMLWriterMesh, equalVerticesAreShared) {
    const Ogre::Vector3 p(1.0f, 2.0f, 3.0f);
    // Second vertices close to the first at (1, 2, 3), on both sides of the limits: positions
    // 0.00005 apart are shared and 0.0002 apart are not, and the same goes for texture points
    // 0.0005 and 0.002 apart and normals 10 and 12 degrees apart. The row with x and y apart
    // matters because its x alone would match, so a look-up that stopped at x would share it.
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
        // 37 and 400 have no common factor, so the values 0 to 399 come up once each in mixed
        // order. For i = 1 the value is 37, giving x = 2 * 0.00004 and y = 7.
        const int scrambled = (i * 37) % 400;
        grid.push_back(vertex({float(scrambled % 5) * 0.00004f, float(scrambled / 5), 0.0f}));
    }
    Mesh mesh;
    std::vector<uint32_t> first, second;
    mesh.registerVertices(grid, first);
    // The x steps of 0.00004 lie within the sharing tolerance, so vertices of one row can merge
    // and the count is taken from the mesh rather than assumed to be 400.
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

    // Mirroring negates x in positions and normals. That alone would turn the faces inside out, so
    // the corners of each face are reversed too: 0, 1, 2 becomes 2, 1, 0.
    mesh.reflect();
    EXPECT_FLOAT_EQ(mesh.vertices()[1].position.x, -1.0f);
    EXPECT_FLOAT_EQ(mesh.vertices()[0].normal.x, -0.6f);
    EXPECT_EQ(mesh.faces()[0].indices, (std::array<uint32_t, 3>{indices[2], indices[1], indices[0]}));
    // Vertices registered after mirroring still find the mirrored ones.
    std::vector<uint32_t> again;
    // Vertex 1 started at (1, 0, 0) with the normal +Z, which mirroring in x leaves alone, so this
    // one equals it now. A look-up still ordered by the old x values could miss it and add a
    // fourth vertex.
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
    // The numbers are the first face and the count, so 0 and 2 mean faces 0 and 1. With true the
    // faces join a group of the same material even when another group came between, as face 3
    // does; with false a new group is opened, as for face 4.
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
    // Back faces double the vertices written, and 65536 is the first number that needs wide
    // indices. 32767 doubled is 65534 and stays narrow, 32768 doubled is 65536 and does not.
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
    // Put into the list directly, past addNode, to have a null child for counting and cloning to
    // deal with. The count of 2 is the root and the chair.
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

    // A clone of the tree has nodes and leaves of its own but points to the same objects, so a
    // change made to an object through it would show in the original. Cloning the object itself is
    // what separates the mesh and the lights.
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
    // Ambient is the diffuse colour times 0.8, alpha included. The material made by name further
    // down starts with an ambient alpha of 1 instead.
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

// Children live in the leaf of their parent, so the parent must have a leaf before this is called.
// The node is returned so that a test can hang more below it and read its transform and object
// after a pass over the tree.
std::shared_ptr<W::ObjectTree> childOf(const std::shared_ptr<W::ObjectTree>& parent, const char* name,
                                       std::shared_ptr<W::Object> object, const Ogre::Matrix4& transform) {
    auto node = parent->leaf->addNode(std::make_shared<W::ObjectTree>());
    node->setLeaf(std::make_shared<W::ObjectTree::Leaf>());
    node->leaf->name = name;
    node->leaf->setContent(std::move(object));
    node->transform = transform;
    return node;
}

std::shared_ptr<W::Object> oneVertexObject(Ogre::Vector3 position) {
    auto object = std::make_shared<W::Object>();
    std::vector<uint32_t> indices;
    object->mesh->registerVertices({vertex(position)}, indices);
    return object;
}

// Takes x to the given value minus x, so with 10 a vertex at 1 is shown at 9; the determinant is
// -1.
Ogre::Matrix4 mirroredAt(float x) {
    Ogre::Matrix4 m;
    m.makeTransform({x, 0, 0}, {-1, 1, 1}, Ogre::Quaternion::IDENTITY);
    return m;
}

// Mirroring leaves the transforms and moves into the objects: a mirrored node gets a positive
// determinant and a mirrored copy of its object (the shared one stays), its mirrored child is not
// mirrored a second time, and every vertex ends where it was shown.
TEST(OgreXMLWriterTree, makingTheTreeGoodMovesMirroringIntoTheObjects) {
    W::Model model("m", false);
    const auto shared = oneVertexObject({1, 2, 3});
    const auto outer = childOf(model.root(), "outer", shared, mirroredAt(10));
    const auto inner = childOf(outer, "inner", oneVertexObject({4, 0, 0}), mirroredAt(0));
    const auto plain = childOf(outer, "plain", oneVertexObject({5, 0, 0}), Ogre::Matrix4::IDENTITY);
    // Multiplies the transforms from the outermost node inwards, so the node's own acts on the
    // vertex first. The inner vertex goes from 4 to -4 and then to 10 + 4 = 14; the plain one is
    // mirrored by its parent alone, from 5 to 10 - 5 = 5.
    const auto shownAt = [](const std::vector<Ogre::Matrix4>& chain, const W::ObjectTree& node) {
        Ogre::Matrix4 m = Ogre::Matrix4::IDENTITY;
        for (const Ogre::Matrix4& t : chain)
            m = m * t;
        return m * node.leaf->content->mesh->vertices()[0].position;
    };
    const Ogre::Vector3 outerBefore = shownAt({outer->transform}, *outer);
    const Ogre::Vector3 innerBefore = shownAt({outer->transform, inner->transform}, *inner);
    const Ogre::Vector3 plainBefore = shownAt({outer->transform, plain->transform}, *plain);

    model.makeTreeGood();
    for (const auto& node : {outer, inner, plain})
        EXPECT_GT(node->transform.determinant(), 0.0f) << node->leaf->name;
    EXPECT_NE(outer->leaf->content, shared);
    EXPECT_FLOAT_EQ(shared->mesh->vertices()[0].position.x, 1.0f) << "the shared object is left alone";
    EXPECT_TRUE(shownAt({outer->transform}, *outer).positionEquals(outerBefore, 1e-5f));
    EXPECT_TRUE(shownAt({outer->transform, inner->transform}, *inner).positionEquals(innerBefore, 1e-5f));
    EXPECT_TRUE(shownAt({outer->transform, plain->transform}, *plain).positionEquals(plainBefore, 1e-5f));
    EXPECT_FLOAT_EQ(inner->leaf->content->mesh->vertices()[0].position.x, 4.0f) << "mirrored twice is plain";
}

// Children named as submeshes (or every child with combineAll) join their parent's object: moved
// by their transform, their faces, groups and edges renumbered after the parent's, their lights
// moved too; other children stay nodes.
TEST(OgreXMLWriterTree, combiningMergesSubmeshChildrenIntoTheirParent) {
    W::Model model("m", false);
    auto parent = std::make_shared<W::Object>();
    std::vector<uint32_t> p;
    parent->mesh->registerVertices({vertex({0, 0, 0}), vertex({1, 0, 0}), vertex({0, 1, 0})}, p);
    parent->mesh->addFace(p[0], p[1], p[2]);
    parent->mesh->setMaterialForFaces("wood", 0, 1, false);
    parent->mesh->addEdge(p[0], p[1], "line");
    parent->mesh->setMaterialForEdge("line", 0);
    const auto top = childOf(model.root(), "top", parent, Ogre::Matrix4::IDENTITY);

    auto part = std::make_shared<W::Object>();
    std::vector<uint32_t> c;
    part->mesh->registerVertices({vertex({0, 0, 0}, {1, 0, 0}), vertex({1, 0, 0}), vertex({0, 1, 0})}, c);
    part->mesh->addFace(c[0], c[1], c[2]);
    part->mesh->setMaterialForFaces("wood", 0, 1, false);
    part->mesh->addEdge(c[1], c[2], "line");
    part->mesh->setMaterialForEdge("line", 0);
    auto light = std::make_shared<W::Light>();
    light->position = {0, 0, 1};
    light->direction = {1, 0, 0};
    part->lights.push_back(light);
    // Scales by 2, turns by 90 degrees about Z, then moves by 10 along x. The part's vertex (1, 0,
    // 0) becomes (2, 0, 0), then (0, 2, 0) and at last (10, 2, 0).
    Ogre::Matrix4 turnedAndMoved;
    turnedAndMoved.makeTransform({10, 0, 0}, {2, 2, 2}, Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z));
    childOf(top, ".zelksubmesh1", part, turnedAndMoved);
    childOf(top, "lamp", oneVertexObject({7, 7, 7}), Ogre::Matrix4::IDENTITY);

    for (const bool mergeSubmeshes : {true, false}) {
        SCOPED_TRACE(mergeSubmeshes);
        // Combining changes the tree and its objects, so each round works on fresh clones of the
        // parent and the children.
        W::Model copy("m", false);
        auto node = childOf(copy.root(), "top", parent->clone(), Ogre::Matrix4::IDENTITY);
        for (const auto& child : top->leaf->nodes)
            childOf(node, child->leaf->name.c_str(), child->leaf->content->clone(), child->transform);
        copy.combineObjects(false, mergeSubmeshes);

        ASSERT_EQ(node->leaf->nodes.size(), 1u);
        EXPECT_EQ(node->leaf->nodes[0]->leaf->name, "lamp");
        const W::Mesh& mesh = *node->leaf->content->mesh;
        ASSERT_EQ(mesh.vertices().size(), 6u) << "appended without sharing";
        EXPECT_TRUE(mesh.vertices()[3].position.positionEquals({10, 0, 0}, 1e-5f));
        EXPECT_TRUE(mesh.vertices()[4].position.positionEquals({10, 2, 0}, 1e-5f));
        EXPECT_TRUE(mesh.vertices()[3].normal.positionEquals({0, 1, 0}, 1e-5f)) << "turned and of unit length";
        ASSERT_EQ(mesh.faces().size(), 2u);
        // The parent has three vertices, so the part's indices go up by 3: face 0, 1, 2 becomes 3,
        // 4, 5 and edge 1, 2 becomes 4, 5.
        EXPECT_EQ(mesh.faces()[1].indices, (std::array<uint32_t, 3>{3, 4, 5}));
        if (mergeSubmeshes)
            EXPECT_EQ(mesh.faceGroups(), (std::vector<W::Mesh::Group>{{"wood", {0, 1}}}));
        else
            EXPECT_EQ(mesh.faceGroups(), (std::vector<W::Mesh::Group>{{"wood", {0}}, {"wood", {1}}}));
        ASSERT_EQ(mesh.edges().size(), 2u);
        EXPECT_EQ(mesh.edges()[1].first, 4u);
        EXPECT_EQ(mesh.edges()[1].second, 5u);
        ASSERT_EQ(node->leaf->content->lights.size(), 1u);
        // A light's position takes the whole transform, from (0, 0, 1) to (0, 0, 2) to (10, 0, 2),
        // but its direction takes just the turn, so it is neither moved nor doubled.
        EXPECT_TRUE(node->leaf->content->lights[0]->position.positionEquals({10, 0, 2}, 1e-5f));
        EXPECT_TRUE(node->leaf->content->lights[0]->direction.positionEquals({0, 1, 0}, 1e-5f));

        // Vertices registered after the merge still find the merged ones.
        std::vector<uint32_t> again;
        // This vertex has the normal +Z, which a turn about Z leaves as it was, so it matches the
        // part's second vertex, now number 4.
        node->leaf->content->mesh->registerVertices({vertex({10, 2, 0})}, again);
        EXPECT_EQ(again[0], 4u);
    }
    EXPECT_EQ(light->position, Ogre::Vector3(0, 0, 1)) << "the child's own light is cloned";
}

} // namespace
} // namespace quillotest
