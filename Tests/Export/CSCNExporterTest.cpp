/*
 * Feeds hand-made Ogre meshes, materials and building elements to the SceneKit conversion and
 * compares the resulting usdz objects with figures worked out by hand. The mesh and material tests
 * call CSCNMesh and CSCNMaterial directly, while the scene tests go through CSCNExporter and
 * inspect the node tree it builds. Ogre's managers are shared by all the tests and refuse a name
 * that is in use, so meshes and materials get names of their own and are removed after use. Scenes
 * are examined in memory, since writing them to disk is expected to fail here.
 */
#include "Plugins/SceneKit/CSCNExporter.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Walls/CDoor.h"
#include "Plugins/SceneKit/CSCNMaterial.h"
#include "Plugins/SceneKit/CSCNMesh.h"
#include "Tests/Export/ExportFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using namespace quillotest;
using namespace zelkcore;
namespace fs = std::filesystem;

// In plan it covers 0 to 1 by 0 to 2 and its lowest point is at z = 0. Added to the chair's first
// sub-mesh it therefore changes neither the plan box nor the floor.
const std::vector<Ogre::Vector3> kTriangle = {{1, 2, 3}, {0, 0, 0}, {1, 0, 0}};

// A manual mesh whose sub-meshes are given as (operation, vertex count, indices, normals?); the
// first sub-mesh may use shared vertices.
struct SubMeshSpec {
    Ogre::RenderOperation::OperationType operation;
    // Counts the sub-mesh's own vertices. With shared vertices no own set is made, and the number
    // just goes into the choice of index width.
    size_t vertices;
    std::vector<uint32_t> indices;
    // Applies to own vertices; the shared set is made with normals in any case.
    bool normals = true;
    // Needs a sharedVertices count above 0 in makeMesh, otherwise the mesh has no shared set to
    // refer to.
    bool shared = false;
};

// Builds and registers the mesh under the Ogre lock. Indices are taken over unchecked, which is
// how a test can pass one that lies beyond the vertices.
Ogre::MeshPtr makeMesh(const std::string& name, const std::vector<SubMeshSpec>& specs, size_t sharedVertices = 0) {
    CXOgreLockGuard lock;
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, "General");
    // Makes one vertex set with a single interleaved buffer. The mesh or sub-mesh it is assigned
    // to takes ownership and deletes it.
    auto vertexData = [](size_t count, bool normals) {
        auto* data = new Ogre::VertexData;
        data->vertexCount = count;
        // The running offset ends up as the vertex size: 12 with positions alone, 24 with normals.
        // It must be final before the buffer is created below.
        size_t offset = data->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION).getSize();
        if (normals)
            offset += data->vertexDeclaration->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_NORMAL).getSize();
        std::vector<float> values;
        for (size_t v = 0; v < count; ++v) {
            // x is the vertex's own number, so a test can tell from a converted position which
            // vertex it came from.
            values.insert(values.end(), {float(v), float(v % 7), 1.0f});
            if (normals)
                values.insert(values.end(), {0, 0, 1});
        }
        auto buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
            offset, count, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
        buffer->writeData(0, values.size() * 4, values.data(), true);
        data->vertexBufferBinding->setBinding(0, buffer);
        return data;
    };
    if (sharedVertices)
        mesh->sharedVertexData = vertexData(sharedVertices, true);
    for (const SubMeshSpec& spec : specs) {
        Ogre::SubMesh* sub = mesh->createSubMesh();
        sub->operationType = spec.operation;
        sub->useSharedVertices = spec.shared;
        if (!spec.shared)
            sub->vertexData = vertexData(spec.vertices, spec.normals);
        sub->indexData->indexCount = spec.indices.size();
        // 65535 vertices have 65534 as their highest index, which still fits 16 bits. The width
        // test thus starts from a 16-bit buffer in both its cases, and four-byte indices there
        // come from the conversion.
        const bool wide = spec.vertices > 65535;
        sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
            wide ? Ogre::HardwareIndexBuffer::IT_32BIT : Ogre::HardwareIndexBuffer::IT_16BIT,
            std::max<size_t>(1, spec.indices.size()), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
        // Ogre expects two-byte values in a 16-bit buffer, so the 32-bit list is copied down; the
        // copy is used when wide is false.
        std::vector<uint16_t> narrow(spec.indices.begin(), spec.indices.end());
        // An empty list still gets a buffer, of one index, but there is nothing to write into it.
        if (!spec.indices.empty())
            sub->indexData->indexBuffer->writeData(0, spec.indices.size() * (wide ? 4 : 2),
                                                   wide ? static_cast<const void*>(spec.indices.data()) : narrow.data(), true);
    }
    mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1));
    mesh->load();
    return mesh;
}

// Reads through index(), so lists can be compared without regard to whether the element stores two
// or four bytes for an index.
std::vector<uint32_t> indicesOf(const usdz::GeometryElement& element) {
    std::vector<uint32_t> list;
    for (size_t i = 0; i < element.indexCount(); ++i)
        list.push_back(element.index(i));
    return list;
}

// Keeps the names of the meshes a test makes and removes them at the end, also when an ASSERT has
// left the test early.
class SceneKitMeshes : public ExportScene {
protected:
    // The meshes go first, while what the base fixture set up is still in place.
    void TearDown() override {
        for (const std::string& name : m_made)
            Ogre::MeshManager::getSingleton().remove(name, "General");
        ExportScene::TearDown();
    }
    Ogre::MeshPtr made(const std::string& name, const std::vector<SubMeshSpec>& specs, size_t shared = 0) {
        // Noted before the mesh is built, so a mesh that was registered but not finished is
        // removed as well.
        m_made.push_back(name);
        return makeMesh(name, specs, shared);
    }
    std::vector<std::string> m_made;
};

TEST_F(SceneKitMeshes, subMeshesShareOneInterleavedBufferAndKeepTheirOwnVertices) {
    // A shared set of 100 vertices for the first sub-mesh, 50 own ones without normals for the
    // second: the normal block is there for all, zero where the set has none.
    Ogre::MeshPtr mesh = made("scn-shared.mesh",
                              {{Ogre::RenderOperation::OT_TRIANGLE_LIST, 0, {0, 1, 2}, true, true},
                               {Ogre::RenderOperation::OT_TRIANGLE_LIST, 50, {0, 1, 49}, false}},
                              100);
    CSCNMesh converted;
    ASSERT_TRUE(converted.initWithOgreMesh(mesh.get()));
    const usdz::Geometry& geometry = *converted.getGeometry();
    EXPECT_EQ(geometry.name(), "scn-shared.mesh");
    ASSERT_EQ(geometry.sources().size(), 2u);
    const usdz::GeometrySource& positions = geometry.sources()[0];
    const usdz::GeometrySource& normals = geometry.sources()[1];
    EXPECT_EQ(positions.semantic, usdz::GeometrySource::Vertex);
    EXPECT_EQ(normals.semantic, usdz::GeometrySource::Normal);
    // The shared set's 100 vertices come first and the 50 own ones follow.
    EXPECT_EQ(positions.vectorCount, 150u);
    EXPECT_EQ(positions.dataStride, 24u) << "12 + 12 for the normals";
    EXPECT_EQ(normals.dataOffset, 12u);
    EXPECT_EQ(positions.data, normals.data) << "one buffer";
    // Vertex 99 is the last of the shared set, whose normals are (0, 0, 1), and vertex 100 the
    // first of the second set. The pair checks both sides of the seam.
    EXPECT_EQ(normals.component(99, 2), 1.0f);
    EXPECT_EQ(normals.component(100, 2), 0.0f) << "the second set has no normals";
    // Vertex 149 is number 49 of the second set, and its x says so.
    EXPECT_EQ(positions.component(149, 0), 49.0f);
    ASSERT_EQ(geometry.elements().size(), 2u);
    EXPECT_EQ(indicesOf(geometry.elements()[0]), (std::vector<uint32_t>{0, 1, 2}));
    // The second set starts at 100 in the common buffer, so 0, 1 and 49 have to be moved up by
    // that much to reach the same vertices.
    EXPECT_EQ(indicesOf(geometry.elements()[1]), (std::vector<uint32_t>{100, 101, 149})) << "base 100";
    EXPECT_EQ(geometry.elements()[1].bytesPerIndex, 2);
}

TEST_F(SceneKitMeshes, packedColoursAreReadAsFourFloatsBesideTheTextureCoordinates) {
    Ogre::MeshPtr mesh;
    {
        CXOgreLockGuard lock;
        // makeMesh has no colours or texture coordinates, so this mesh is built here and its name
        // is noted by hand for TearDown.
        m_made.push_back("scn-packed.mesh");
        mesh = Ogre::MeshManager::getSingleton().createManual("scn-packed.mesh", "General");
        Ogre::SubMesh* sub = mesh->createSubMesh();
        sub->useSharedVertices = false;
        sub->vertexData = new Ogre::VertexData;
        sub->vertexData->vertexCount = 3;
        Ogre::VertexDeclaration* declaration = sub->vertexData->vertexDeclaration;
        // The offsets 0, 12 and 16 must match the members of Vertex below: 12 bytes of position, 4
        // of packed colour and 8 of texture coordinates, 24 in all.
        declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
        declaration->addElement(0, 12, Ogre::VET_COLOUR_ABGR, Ogre::VES_DIFFUSE);
        declaration->addElement(0, 16, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES);
        struct Vertex {
            float p[3];
            uint32_t colour;
            float uv[2];
        };
        // Red 0xFF, green 0x80, blue 0x00, alpha 0xFF, red in the lowest byte.
        const Vertex vertices[3] = {{{0, 0, 0}, 0xFF0080FFu, {0, 0}}, {{1, 0, 0}, 0xFF0080FFu, {1, 0}},
                                    {{0, 1, 0}, 0xFF0080FFu, {0, 1}}};
        auto buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
            sizeof(Vertex), 3, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
        buffer->writeData(0, sizeof vertices, vertices, true);
        sub->vertexData->vertexBufferBinding->setBinding(0, buffer);
        const uint16_t indices[3] = {0, 1, 2};
        sub->indexData->indexCount = 3;
        sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
            Ogre::HardwareIndexBuffer::IT_16BIT, 3, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
        sub->indexData->indexBuffer->writeData(0, sizeof indices, indices, true);
        mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1));
        mesh->load();
    }
    CSCNMesh converted;
    ASSERT_TRUE(converted.initWithOgreMesh(mesh.get()));
    const usdz::Geometry& geometry = *converted.getGeometry();
    ASSERT_EQ(geometry.sources().size(), 3u);
    const usdz::GeometrySource* colours = geometry.source(usdz::GeometrySource::Color);
    const usdz::GeometrySource* uvs = geometry.source(usdz::GeometrySource::Texcoord);
    ASSERT_TRUE(colours && uvs);
    // The colour grows from 4 bytes to 16, so the vertex grows from 24 bytes to 36 and the texture
    // coordinates move from offset 16 to 28.
    EXPECT_EQ(colours->dataStride, 12u + 16u + 8u);
    EXPECT_EQ(colours->dataOffset, 12u);
    EXPECT_EQ(uvs->dataOffset, 28u);
    EXPECT_EQ(colours->componentsPerVector, 4);
    EXPECT_FLOAT_EQ(colours->component(1, 0), 1.0f);
    // Green is 0x80, which is 128 of 255 or about 0.502. Together with blue at 0 it would show a
    // swapped channel order.
    EXPECT_FLOAT_EQ(colours->component(1, 1), 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(colours->component(1, 2), 0.0f);
    EXPECT_FLOAT_EQ(colours->component(1, 3), 1.0f);
    // Vertex 2 has v = 1 in the source; a conversion that flipped v would give 0.
    EXPECT_EQ(uvs->component(2, 1), 1.0f);
}

TEST_F(SceneKitMeshes, operationsBecomeElementsOfTheirKind) {
    using Ot = Ogre::RenderOperation;
    struct Case {
        const char* name;
        SubMeshSpec spec;
        // Whether a geometry is expected at all. When false, the three members after it are not
        // looked at.
        bool element;
        usdz::GeometryElement::Primitive primitive;
        size_t primitives;
        std::vector<uint32_t> indices;
    };
    // A fan of n points gives n - 2 triangles that all start at point 0, and a line strip gives n
    // - 1 separate segments. A triangle strip stays a strip, so its 5 indices are unchanged and
    // count as 3 triangles. In the out-of-range case the triangle 0, 1, 7 names a vertex that a
    // set of 3 does not have, and it is dropped whole while 0, 1, 2 remains.
    const std::vector<Case> cases = {
        {"fan of 6", {Ot::OT_TRIANGLE_FAN, 6, {0, 1, 2, 3, 4, 5}}, true, usdz::GeometryElement::Triangles, 4,
         {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}},
        {"line strip of 5", {Ot::OT_LINE_STRIP, 5, {0, 1, 2, 3, 4}}, true, usdz::GeometryElement::Line, 4,
         {0, 1, 1, 2, 2, 3, 3, 4}},
        {"line list", {Ot::OT_LINE_LIST, 4, {0, 1, 2, 3}}, true, usdz::GeometryElement::Line, 2, {0, 1, 2, 3}},
        {"strip", {Ot::OT_TRIANGLE_STRIP, 5, {0, 1, 2, 3, 4}}, true, usdz::GeometryElement::TriangleStrip, 3,
         {0, 1, 2, 3, 4}},
        {"index beyond the vertices", {Ot::OT_TRIANGLE_LIST, 3, {0, 1, 2, 0, 1, 7}}, true,
         usdz::GeometryElement::Triangles, 1, {0, 1, 2}},
        {"point list", {Ot::OT_POINT_LIST, 3, {0, 1, 2}}, false, usdz::GeometryElement::Triangles, 0, {}},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        CSCNMesh converted;
        const bool ok = converted.initWithOgreMesh(made("scn-op-" + std::to_string(k) + ".mesh", {c.spec}).get());
        ASSERT_EQ(ok, c.element) << "a point list alone gives no geometry";
        // There is no geometry to read after a refused conversion.
        if (!ok)
            continue;
        const usdz::GeometryElement& element = converted.getGeometry()->elements().at(0);
        EXPECT_EQ(element.primitive, c.primitive);
        EXPECT_EQ(element.primitiveCount, c.primitives);
        EXPECT_EQ(indicesOf(element), c.indices);
    }
}

TEST_F(SceneKitMeshes, theIndexWidthFollowsTheVertexCountAndNaNLeavesTheMeshOut) {
    // The two counts lie on either side of the switch. It goes by the number of vertices and
    // happens at 65535, although the highest index there, 65534, would still fit two bytes.
    for (const auto& [vertices, width] : std::vector<std::pair<size_t, uint8_t>>{{65534, 2}, {65535, 4}}) {
        SCOPED_TRACE(vertices);
        CSCNMesh converted;
        ASSERT_TRUE(converted.initWithOgreMesh(
            made("scn-wide-" + std::to_string(vertices) + ".mesh",
                 {{Ogre::RenderOperation::OT_TRIANGLE_LIST, vertices, {0, 1, uint32_t(vertices - 1)}}})
                .get()));
        const usdz::GeometryElement& element = converted.getGeometry()->elements().at(0);
        EXPECT_EQ(element.bytesPerIndex, width);
        // The last index is the largest one, so it would be the first to be damaged by too narrow
        // a width.
        EXPECT_EQ(indicesOf(element).back(), vertices - 1);
    }
    auto nan = element("scn-nan.mesh", {{{std::nanf(""), 0, 0}, {1, 0, 0}, {0, 1, 0}}});
    CSCNMesh converted;
    // One NaN coordinate makes the conversion return false, and no half-built geometry is left
    // behind.
    EXPECT_FALSE(converted.initWithOgreMesh(Ogre::MeshManager::getSingleton().getByName("scn-nan.mesh", "General").get()));
    EXPECT_EQ(converted.getGeometry(), nullptr);
}

TEST_F(SceneKitMeshes, materialsTakeTheirLightAndGlossFromTheEngineColours) {
    // Held through the whole test, because materials are created, converted and removed here
    // without a helper that locks.
    CXOgreLockGuard lock;
    struct Case {
        const char* name;
        Ogre::ColourValue diffuse, specular;
        float shininess;
        bool textured, modulateX2;
        float intensity, roughness;
    };
    // Grey of luminance 0.7 and 0.3; the gloss is Ls / L * shininess / 128.
    const Ogre::ColourValue grey7(0.7f, 0.7f, 0.7f), grey3(0.3f, 0.3f, 0.3f);
    // With a texture the intensity is the diffuse luminance, doubled for modulate x2 and capped at
    // 1: 0.7 gives 1.4 and so 1.0, while 0.3 gives 0.6. Without a texture the colour carries the
    // brightness and the intensity stays 1. Roughness is 1 minus the gloss: 0.35 / 0.7 * 64 / 128
    // = 0.25 gives 0.75, and a black specular gives 1 whatever the shininess.
    const std::vector<Case> cases = {
        {"x2 on 0.7", grey7, Ogre::ColourValue::Black, 0, true, true, 1.0f, 1.0f},
        {"x2 on 0.3", grey3, Ogre::ColourValue::Black, 0, true, true, 0.6f, 1.0f},
        {"plain texture", grey3, Ogre::ColourValue::Black, 0, true, false, 0.3f, 1.0f},
        {"black specular", grey7, Ogre::ColourValue::Black, 64, false, false, 1.0f, 1.0f},
        {"grey specular", grey7, Ogre::ColourValue(0.35f, 0.35f, 0.35f), 64, false, false, 1.0f, 0.75f},
    };
    // The file has to exist for the texture to be accepted. Its content is plain text, so the
    // conversion cannot depend on decoding the picture.
    const std::string picture = CXSettings::getApplicationDataPath() + "/Materials/textures/Scn/tile.png";
    fs::create_directories(fs::path(picture).parent_path());
    writeText(picture, "PNG bytes");
    // One map is passed to all conversions. It goes from the output name to the path on disk, and
    // the slash of Scn/tile.png becomes an underscore in the key.
    CSCNMaterial::TextureMap textures;
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create("scn-material-" + std::to_string(k), "General");
        Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        // Set to black so that the expected figures rest on diffuse and specular alone.
        pass->setAmbient(Ogre::ColourValue::Black);
        pass->setDiffuse(c.diffuse);
        pass->setSpecular(c.specular);
        pass->setShininess(c.shininess);
        if (c.textured) {
            Ogre::TextureUnitState* unit = pass->createTextureUnitState();
            unit->setTextureName("Scn/tile.png");
            // Without this call the unit keeps Ogre's default, a plain modulate, which is the
            // undoubled case.
            if (c.modulateX2)
                unit->setColourOperationEx(Ogre::LBX_MODULATE_X2);
        }
        CSCNMaterial converted;
        ASSERT_TRUE(converted.initWithOgreMaterial(material.get(), textures));
        const usdz::Material& result = *converted.getMaterial();
        EXPECT_NEAR(result.diffuseIntensity, c.intensity, 1e-5f);
        EXPECT_NEAR(result.roughness, c.roughness, 1e-5f);
        EXPECT_EQ(result.diffuseTexture, c.textured ? "Scn_tile.png" : "");
        // For textured materials the diffuse value is checked through the intensity instead.
        if (!c.textured) {
            EXPECT_NEAR(result.diffuseColor[0], c.diffuse.r, 1e-6f);
        }
        Ogre::MaterialManager::getSingleton().remove(material);
    }
    EXPECT_EQ(textures.size(), 1u) << "one texture, resolved once";
    EXPECT_EQ(textures.at("Scn_tile.png"), picture);
    // A picture that cannot be read leaves the colour.
    Ogre::MaterialPtr missing = Ogre::MaterialManager::getSingleton().create("scn-missing", "General");
    // No such file was made. The conversion still succeeds, but it names no texture and adds
    // nothing to the map.
    missing->getTechnique(0)->getPass(0)->createTextureUnitState()->setTextureName("Scn/none.png");
    CSCNMaterial converted;
    ASSERT_TRUE(converted.initWithOgreMaterial(missing.get(), textures));
    EXPECT_EQ(converted.getMaterial()->diffuseTexture, "");
    EXPECT_EQ(textures.size(), 1u);
    Ogre::MaterialManager::getSingleton().remove(missing);
    fs::remove(picture);
}

class SceneKitScene : public ExportScene {
protected:
    // Builds the scene without writing a file. The exporter is returned for its scene and the
    // success flag goes to built, which each call overwrites. Keep the returned exporter while
    // reading nodes from its scene.
    std::unique_ptr<CSCNExporter> build(CBaseExporter::ExportSource source, CBaseExporter::Options options = 0,
                                        const std::string& name = "scene.scn") {
        auto writer = std::make_unique<CSCNExporter>(project, (folder.path() / name).string(), options);
        built = writer->exportScene(source, 1.0f);
        return writer;
    }
    // Searches direct children, not the whole tree, and gives the first match or null.
    static const usdz::Node* child(const usdz::Node* node, const std::string& name) {
        for (const auto& c : node->childNodes())
            if (c->name() == name)
                return c.get();
        return nullptr;
    }
    // Treats the point as a row vector: elements 0-2, 4-6 and 8-10 are the images of the x, y and
    // z axes, and 12-14 are the translation.
    static std::array<double, 3> apply(const usdz::Matrix4d& m, double x, double y, double z) {
        return {x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
                x * m[2] + y * m[6] + z * m[10] + m[14]};
    }
    bool built = false;
};

TEST_F(SceneKitScene, theModelIsNamedCentredInPlanAndTurnedToYUp) {
    // Plan box from (9, 19) to (11, 21): centred at (10, 20); floor at 0.
    auto chair = element("scn-chair.mesh", {{{0, 0, 0}, {2, 0, 0}, {0, 2, 3}}, kTriangle, kTriangle}, Ogre::Vector3(9, 19, 0));
    auto writer = build(CBaseExporter::SOURCE_CURRENT_STOREY);
    ASSERT_TRUE(built);
    // The checks on this node's transform amount to (x, y, z) becoming (x - 10, z, 20 - y).
    const usdz::Node* root = writer->getScene()->childNodes().at(0).get();
    EXPECT_EQ(root->name(), "qllo_root");
    const usdz::Node* node = child(root, chair->getTitleName() + "_" + chair->getGUIDstring());
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->childNodes().size(), 1u);
    EXPECT_EQ(node->childNodes()[0]->name(), "Entity0_scn-chair.mesh");
    EXPECT_EQ(node->childNodes()[0]->geometry()->materials().size(), 3u) << "one place a sub-mesh";
    // (10, 20, 0) goes to the origin, and model z becomes y.
    const auto centre = apply(root->transform(), 10, 20, 0);
    EXPECT_NEAR(centre[0], 0, 1e-9);
    EXPECT_NEAR(centre[1], 0, 1e-9);
    EXPECT_NEAR(centre[2], 0, 1e-9);
    const auto up = apply(root->transform(), 10, 20, 3);
    EXPECT_NEAR(up[1], 3, 1e-9) << "the floor stays at 0 and z is up";
    const auto north = apply(root->transform(), 10, 21, 0);
    EXPECT_NEAR(north[2], -1, 1e-9) << "model +y is -z";

    // North at π/2 turns the model by -π/2 about the vertical.
    project->setWorldOrientationAngle(float(M_PI / 2));
    writer = build(CBaseExporter::SOURCE_CURRENT_STOREY);
    ASSERT_TRUE(built);
    // Before the turn this point was at (0, 0, -1); now it is at (1, 0, 0), a clockwise quarter
    // turn seen from above. It is read from the new exporter, as root and node belong to the
    // earlier build.
    const auto turned = apply(writer->getScene()->childNodes().at(0)->transform(), 10, 21, 0);
    // Looser than the 1e-9 above because the angle is stored as a float, which misses π/2 by some
    // 4e-8.
    EXPECT_NEAR(turned[0], 1, 1e-6);
    EXPECT_NEAR(turned[2], 0, 1e-6);

    // Entity numbers run 0, 2, 4.
    CObjPointer<ElementAs> three(new ElementAs(ground, ECI_Furniture));
    giveModelItems(*three, {Ogre::MeshManager::getSingleton().getByName("scn-chair.mesh", "General"),
                            Ogre::MeshManager::getSingleton().getByName("scn-chair.mesh", "General"),
                            Ogre::MeshManager::getSingleton().getByName("scn-chair.mesh", "General")});
    // The element has to be in the storey before the next build, or its node would not be found.
    ground->insertProduct(three.get(), nullptr);
    writer = build(CBaseExporter::SOURCE_CURRENT_STOREY);
    const usdz::Node* threeNode = child(writer->getScene()->childNodes().at(0).get(),
                                        three->getTitleName() + "_" + three->getGUIDstring());
    ASSERT_NE(threeNode, nullptr);
    ASSERT_EQ(threeNode->childNodes().size(), 3u);
    // The third item has number 4, so the number in the name is twice the item's position.
    EXPECT_EQ(threeNode->childNodes()[2]->name(), "Entity4_scn-chair.mesh");
    EXPECT_EQ(threeNode->childNodes()[0]->geometry()->sources()[0].data,
              threeNode->childNodes()[2]->geometry()->sources()[0].data)
        << "one conversion, shared";
}

TEST_F(SceneKitScene, withoutFurnitureOnlyFurnitureInRoomsIsLeftOutAndDoorsStay) {
    Ogre::MeshPtr mesh = makePointsMesh("scn-furniture.mesh", {kTriangle});
    // Takes a CFurniture pointer, which a CDoor also converts to. The door can therefore be set up
    // like the chairs, and what keeps it in the scene must be its kind.
    auto furniture = [&](CFurniture* made, std::vector<ERoomHint> hints) {
        giveModelItems(*made, {mesh});
        for (ERoomHint hint : hints)
            made->addRoomHint(hint);
        ground->insertProduct(made, nullptr);
    };
    CObjPointer<CFurniture> inRoom(new CFurniture(ground, true)), outside(new CFurniture(ground, true));
    CObjPointer<CDoor> door(new CDoor(ground, true));
    // Both pieces carry hint 2 and differ in the other one, 1 against 0, so hint 2 cannot be what
    // decides.
    furniture(inRoom.get(), {1, 2});
    furniture(outside.get(), {2, 0});
    furniture(door.get(), {1});
    // The round without the option shows that all three are normally exported, so a missing node
    // in the second round is due to the option.
    for (CBaseExporter::Options options : {0u, unsigned(CBaseExporter::OPTION_NO_FURNITURE)}) {
        SCOPED_TRACE(options);
        auto writer = std::make_unique<CSCNExporter>(project, (folder.path() / "f.scn").string(), options);
        // The hints as the test set them: an update may have changed them.
        inRoom->clearRoomHints();
        inRoom->addRoomHint(1);
        inRoom->addRoomHint(2);
        outside->clearRoomHints();
        outside->addRoomHint(2);
        outside->addRoomHint(0);
        door->clearRoomHints();
        door->addRoomHint(1);
        ASSERT_TRUE(writer->exportScene(CBaseExporter::SOURCE_CURRENT_STOREY, 1.0f));
        const usdz::Node* root = writer->getScene()->childNodes().at(0).get();
        // Present in the first round and absent in the second; the two checks below expect a node
        // in both.
        EXPECT_EQ(child(root, inRoom->getTitleName() + "_" + inRoom->getGUIDstring()) != nullptr, options == 0);
        EXPECT_NE(child(root, outside->getTitleName() + "_" + outside->getGUIDstring()), nullptr);
        EXPECT_NE(child(root, door->getTitleName() + "_" + door->getGUIDstring()), nullptr);
    }
    Ogre::MeshManager::getSingleton().remove("scn-furniture.mesh", "General");
}

TEST_F(SceneKitScene, sceneFilesAreRefusedAndNothingIsWritten) {
    auto chair = element("scn-refused.mesh", {kTriangle});
    // The upper-case SCNZ checks that the extension is matched without regard to case. The .dae
    // name is refused as well, but without a message.
    for (const char* name : {"scene.scn", "scene.SCNZ", "scene.dae"}) {
        SCOPED_TRACE(name);
        CSCNExporter writer(project, (folder.path() / name).string(), 0);
        EXPECT_FALSE(writer.doExport(CBaseExporter::SOURCE_CURRENT_STOREY));
        EXPECT_EQ(writer.getErrorMessage(), std::string(name).find("dae") == std::string::npos
                                                ? "SceneKit scenes cannot be written on this platform"
                                                : "");
        EXPECT_NE(writer.getScene(), nullptr) << "the scene is built";
    }
    // A refused export must not leave an empty or partial file either.
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_FALSE(CBaseExporter::isFormatAvailable(FORMAT_SCN));
    EXPECT_FALSE(CBaseExporter::isFormatAvailable(FORMAT_SCNZ));
    // Nothing to export, or no storey of a building.
    select({});
    // An empty selection gives no scene at all, unlike a refused file type, where the scene exists
    // and just the writing fails.
    EXPECT_FALSE(build(CBaseExporter::SOURCE_SELECTION)->getScene());
    // The site is made current in place of a storey, so the storey export has nothing to start
    // from.
    project->setCurrentSpatialStructure(project->getSite());
    EXPECT_FALSE(build(CBaseExporter::SOURCE_CURRENT_STOREY)->getScene());
    // Tells about the last build alone, the one with the site as current structure.
    EXPECT_FALSE(built);
}

TEST_F(SceneKitScene, theTerrainIsADiscAroundTheSite) {
    auto chair = element("scn-ground.mesh", {kTriangle});
    // The terrain must exist before the export; the option then asks for it to be included.
    project->getSite()->createTerrain();
    auto writer = build(CBaseExporter::SOURCE_PROJECT, CBaseExporter::OPTION_TERRAIN);
    ASSERT_TRUE(built);
    std::array<double, 3> min{}, max{};
    const usdz::Node* root = writer->getScene()->childNodes().at(0).get();
    ASSERT_TRUE(root->getBoundingBox(min, max));
    // Tested separately because an infinite extent would pass the size check below.
    for (int j = 0; j < 3; ++j) {
        EXPECT_TRUE(std::isfinite(min[size_t(j)]));
        EXPECT_TRUE(std::isfinite(max[size_t(j)]));
    }
    // Ten times the site's diagonal.
    EXPECT_GT(max[0] - min[0], 20.0);
}

} // namespace
