// The 3D Studio writer on elements made in the test: one mesh for equal mesh and material
// combinations with a node per use (a mirrored use too), another mesh for other materials, meshes
// over the format's counts merged or split, those with points that are not numbers left out and
// listed, and the lights' ranges always finite. lib3ds reads every file back.
#include "Core/Model/Elements/CFurniture.h"
#include "Plugins/3ds/C3DSExporter.h"
#include "Tests/Export/ExportFixture.h"

#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>
#include <lib3ds/vector.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <set>

namespace {

using namespace quillotest;
using namespace zelkcore;
namespace fs = std::filesystem;

const std::vector<Ogre::Vector3> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// A mesh of `faces` triangles over consecutive points of a line, every triangle with its own copy
// of its three points (`vertices` of them, three a face, in order), with 32-bit indices.
Ogre::MeshPtr makeRepeatedPointsMesh(const std::string& name, size_t vertices, size_t faces) {
    CXOgreLockGuard lock;
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, "General");
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->useSharedVertices = false;
    sub->vertexData = new Ogre::VertexData;
    sub->vertexData->vertexCount = vertices;
    sub->vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    sub->vertexData->vertexDeclaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
    std::vector<float> data;
    for (size_t i = 0; i < vertices; ++i) {
        const size_t point = i / 3 + i % 3;
        // Each copy faces another way: only the normals tell the copies apart.
        data.insert(data.end(), {float(point % 100), float(point / 100), float(point % 7), float(i % 3), 1, 0});
    }
    auto buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        24, vertices, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    buffer->writeData(0, data.size() * 4, data.data(), true);
    sub->vertexData->vertexBufferBinding->setBinding(0, buffer);
    std::vector<uint32_t> indices;
    for (size_t f = 0; f < faces && 3 * f + 2 < vertices; ++f)
        indices.insert(indices.end(), {uint32_t(3 * f), uint32_t(3 * f + 1), uint32_t(3 * f + 2)});
    sub->indexData->indexCount = indices.size();
    sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_32BIT, indices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    sub->indexData->indexBuffer->writeData(0, indices.size() * 4, indices.data(), true);
    mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, 100, 300, 7));
    mesh->_setBoundingSphereRadius(300);
    mesh->load();
    return mesh;
}

class ThreeDSExport : public ExportScene {
protected:
    void TearDown() override {
        if (file)
            lib3ds_file_free(file);
        for (const std::string& name : m_large) {
            Ogre::MeshManager::getSingleton().remove(name, "General");
            // The mirrored copy the engine made for a flipped piece.
            if (Ogre::MeshPtr mirrored =
                    Ogre::MeshManager::getSingleton().getByName(name + ".flipX", CGlobals::getContentGroupName()))
                Ogre::MeshManager::getSingleton().remove(mirrored);
        }
        ExportScene::TearDown();
    }
    bool run(std::vector<CObjPointer<CProduct>>* notExported = nullptr) {
        const fs::path path = folder.path() / "model.3ds";
        C3DSExporter writer(project, path.string(), CBaseExporter::SOURCE_CURRENT_STOREY, CBaseExporter::OPTION_LIGHTS);
        const bool ok = writer.doExport(CBaseExporter::SOURCE_CURRENT_STOREY);
        if (notExported)
            *notExported = writer.getProductsNotExported();
        if (ok)
            file = lib3ds_file_load(path.c_str());
        return ok;
    }
    // A piece of furniture made as the library makes one (the visitor walks real product classes),
    // showing the mesh and wearing its sub-meshes' own materials, or those given slot by slot.
    CObjPointer<CFurniture> furniture(const Ogre::MeshPtr& mesh, const Ogre::Vector3& location,
                                      const std::vector<std::string>& materials = {}) {
        CObjPointer<CFurniture> made = CFurniture::create(ground, mesh->getName(), "shared_chair.svg", 0.01f, false);
        for (unsigned i = 0; i < materials.size(); ++i)
            made->setMaterialNameAt(i, materials[i]);
        made->setPlacementData(CPlacement(location, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
        ground->insertProduct(made.get(), nullptr);
        return made;
    }
    Ogre::MeshPtr points(const std::string& name, const std::vector<std::vector<Ogre::Vector3>>& subMeshes) {
        m_large.push_back(name);
        return makePointsMesh(name, subMeshes);
    }
    Ogre::MeshPtr large(const std::string& name, size_t vertices, size_t faces) {
        m_large.push_back(name);
        return makeLargeMesh(name, vertices, faces);
    }
    Ogre::MeshPtr repeated(const std::string& name, size_t vertices, size_t faces) {
        m_large.push_back(name);
        return makeRepeatedPointsMesh(name, vertices, faces);
    }
    // The first node of the tree that names the instance.
    static const Lib3dsNode* nodeOfInstance(const Lib3dsNode* node, const std::string& instance) {
        for (; node; node = node->next) {
            if (node->type == LIB3DS_OBJECT_NODE && instance == node->data.object.instance)
                return node;
            if (const Lib3dsNode* found = nodeOfInstance(node->childs, instance))
                return found;
        }
        return nullptr;
    }
    static void meshNodes(Lib3dsNode* node, const char* mesh, std::vector<Lib3dsNode*>& out) {
        for (; node; node = node->next) {
            if (node->type == LIB3DS_OBJECT_NODE && std::strcmp(node->name, mesh) == 0)
                out.push_back(node);
            meshNodes(node->childs, mesh, out);
        }
    }

    std::vector<std::string> meshNames() const {
        std::vector<std::string> names;
        for (Lib3dsMesh* mesh = file->meshes; mesh; mesh = mesh->next)
            names.push_back(mesh->name);
        return names;
    }
    // The points of the node's mesh where the evaluated node tree puts them, rounded to
    // millimetres and sorted.
    std::vector<std::array<float, 3>> worldPoints(Lib3dsNode* node) const {
        Lib3dsMesh* mesh = lib3ds_file_mesh_by_name(file, node->name);
        std::vector<std::array<float, 3>> points;
        if (!mesh)
            return points;
        Lib3dsMatrix fromMesh;
        lib3ds_matrix_copy(fromMesh, mesh->matrix);
        lib3ds_matrix_inv(fromMesh);
        for (Lib3dsDword i = 0; i < mesh->points; ++i) {
            Lib3dsVector local, world;
            lib3ds_vector_transform(local, fromMesh, mesh->pointL[i].pos);
            lib3ds_vector_transform(world, node->matrix, local);
            points.push_back({std::round(world[0] * 1000) / 1000, std::round(world[1] * 1000) / 1000,
                              std::round(world[2] * 1000) / 1000});
        }
        std::sort(points.begin(), points.end());
        return points;
    }
    // The name of the material the mesh's faces wear, empty when they differ.
    static std::string faceMaterial(const Lib3dsMesh* mesh) {
        std::string name = mesh->faces ? mesh->faceL[0].material : "";
        for (Lib3dsDword f = 1; f < mesh->faces; ++f)
            if (name != mesh->faceL[f].material)
                return "";
        return name;
    }

    Lib3dsFile* file = nullptr;

private:
    std::vector<std::string> m_large;
};

TEST_F(ThreeDSExport, aSharedMeshIsWrittenOnceAndPlacedByItsNodes) {
    const Ogre::MeshPtr seat = points("tds-seat.mesh", {kTriangle});
    for (float x : {0.0f, 2.0f, 4.0f})
        furniture(seat, Ogre::Vector3(x, 0, 0));
    ASSERT_TRUE(run());
    ASSERT_NE(file, nullptr);
    std::vector<std::string> meshes;
    for (Lib3dsMesh* mesh = file->meshes; mesh; mesh = mesh->next)
        meshes.push_back(mesh->name);
    EXPECT_EQ(meshes, (std::vector<std::string>{"m_0"}));
    std::vector<Lib3dsNode*> uses;
    meshNodes(file->nodes, "m_0", uses);
    ASSERT_EQ(uses.size(), 3u);
    // A mesh node sits under its element's node, which holds the element's place.
    std::vector<float> places;
    for (Lib3dsNode* node : uses) {
        ASSERT_NE(node->parent, nullptr);
        ASSERT_NE(node->parent->data.object.pos_track.keyL, nullptr);
        places.push_back(node->parent->data.object.pos_track.keyL->value[0]);
    }
    std::sort(places.begin(), places.end());
    EXPECT_EQ(places, (std::vector<float>{0, 2, 4}));
    EXPECT_NEAR(file->master_scale, 39.370079, 1e-5);
}

TEST_F(ThreeDSExport, aMirroredPieceInstancesThePlainMeshWithANegativeXScale) {
    const Ogre::MeshPtr hand = points("tds-hand.mesh", {kTriangle});
    furniture(hand, Ogre::Vector3(0, 0, 0));
    auto flipped = furniture(hand, Ogre::Vector3(3, 0, 0));
    ASSERT_TRUE(flipped->flipX());
    std::string shown;
    for (const auto& item : flipped->getRepresentations().getFirstRepresentation(MODEL_VIEW)->getItems())
        if (const auto* mesh = dynamic_cast<const CRepresentItem3D*>(item.get()); mesh && mesh->get3DMesh())
            shown = mesh->get3DMesh()->getName();
    ASSERT_EQ(shown, "tds-hand.mesh.flipX") << "the engine shows the mirrored copy";
    ASSERT_TRUE(run());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(meshNames(), (std::vector<std::string>{"m_0"}));
    std::vector<Lib3dsNode*> uses;
    meshNodes(file->nodes, "m_0", uses);
    ASSERT_EQ(uses.size(), 2u);
    lib3ds_file_eval(file, 0);
    using Points = std::vector<std::array<float, 3>>;
    std::vector<Points> placed;
    std::vector<float> scalesX;
    for (Lib3dsNode* node : uses) {
        ASSERT_NE(node->data.object.scl_track.keyL, nullptr);
        scalesX.push_back(node->data.object.scl_track.keyL->value[0]);
        placed.push_back(worldPoints(node));
    }
    std::sort(scalesX.begin(), scalesX.end());
    EXPECT_EQ(scalesX, (std::vector<float>{-1, 1}));
    std::sort(placed.begin(), placed.end());
    // The right angle of the plain triangle at its origin; the mirrored one, flipped about the
    // middle of its box, has it at the other end of its base.
    EXPECT_EQ(placed, (std::vector<Points>{{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{3, 0, 0}, {4, 0, 0}, {4, 1, 0}}}));
}

TEST_F(ThreeDSExport, theSameMeshInOtherMaterialsIsWrittenAgain) {
    makeColourMaterial("TdsRed", Ogre::ColourValue::Red);
    makeColourMaterial("TdsBlue", Ogre::ColourValue::Blue);
    const Ogre::MeshPtr seat = points("tds-coloured-seat.mesh", {kTriangle});
    furniture(seat, Ogre::Vector3(0, 0, 0), {"TdsRed"});
    furniture(seat, Ogre::Vector3(2, 0, 0), {"TdsRed"});
    furniture(seat, Ogre::Vector3(4, 0, 0), {"TdsBlue"});
    ASSERT_TRUE(run());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(meshNames(), (std::vector<std::string>{"m_0", "m_1"}));
    // The walk's order of the pieces decides which combination comes first: each mesh is told by
    // its uses and by the diffuse colour of the 3DS material its faces wear.
    std::map<std::vector<float>, size_t> usesByColour;
    for (const char* name : {"m_0", "m_1"}) {
        std::vector<Lib3dsNode*> uses;
        meshNodes(file->nodes, name, uses);
        Lib3dsMesh* written = lib3ds_file_mesh_by_name(file, name);
        ASSERT_NE(written, nullptr) << name;
        const std::string material = faceMaterial(written);
        Lib3dsMaterial* found = material.empty() ? nullptr : lib3ds_file_material_by_name(file, material.c_str());
        ASSERT_NE(found, nullptr) << name << " wears '" << material << "'";
        usesByColour[{found->diffuse[0], found->diffuse[1], found->diffuse[2]}] = uses.size();
    }
    EXPECT_EQ(usesByColour, (std::map<std::vector<float>, size_t>{{{1, 0, 0}, 2}, {{0, 0, 1}, 1}}));
}

// Meshes over the format's 16-bit counts: vertices that differ only in their normal are merged
// first, a mesh still too large is written as several under its piece's node, and only a mesh with
// points that are not numbers is left out and listed.
TEST_F(ThreeDSExport, largeMeshesAreMergedOrSplitAndOnlyUnwritableOnesLeftOut) {
    const struct {
        const char* name;
        // Every triangle with its own three copies of points on a line.
        bool repeatedPoints;
        size_t vertices, faces;
        // The points of the meshes written, in the order of their nodes under the piece.
        std::vector<Lib3dsDword> points;
    } cases[] = {
        {"tds-welded.mesh", true, 90000, 30000, {30002}},
        {"tds-many-faces.mesh", false, 30000, 70000, {30000, 4467}},
        // Ten triangles use twelve of the points.
        {"tds-many-vertices.mesh", false, 70000, 10, {12}},
    };
    std::vector<CObjPointer<CFurniture>> pieces;
    for (const auto& c : cases) {
        pieces.push_back(furniture(c.repeatedPoints ? repeated(c.name, c.vertices, c.faces)
                                                    : large(c.name, c.vertices, c.faces),
                                   Ogre::Vector3::ZERO));
        pieces.back()->setCustomName(c.name);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto notNumbers = furniture(points("tds-nan.mesh", {{{nan, 0, 0}, {1, 0, 0}, {0, 1, 0}}}), Ogre::Vector3::ZERO);
    std::vector<CObjPointer<CProduct>> left;
    ASSERT_TRUE(run(&left));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].get(), notNumbers.get());
    ASSERT_NE(file, nullptr);
    size_t written = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const Lib3dsNode* piece = nodeOfInstance(file->nodes, pieces[i]->getTitleName());
        ASSERT_NE(piece, nullptr);
        std::vector<Lib3dsDword> points;
        size_t faces = 0;
        for (const Lib3dsNode* child = piece->childs; child; child = child->next) {
            const Lib3dsMesh* mesh = lib3ds_file_mesh_by_name(file, child->name);
            ASSERT_NE(mesh, nullptr) << child->name;
            points.push_back(mesh->points);
            EXPECT_LE(mesh->faces, 65535u);
            faces += mesh->faces;
            for (Lib3dsDword f = 0; f < mesh->faces; ++f)
                for (int corner = 0; corner < 3; ++corner)
                    ASSERT_LT(mesh->faceL[f].points[corner], mesh->points);
        }
        written += points.size();
        EXPECT_EQ(points, c.points);
        EXPECT_EQ(faces, c.faces) << "every triangle is written";
    }
    EXPECT_EQ(meshNames().size(), written) << "nothing of the piece that is not numbers";
}

TEST(ThreeDSLights, rangesStayFiniteForEveryAttenuation) {
    struct Case {
        float constant, linear, luminosity;
    };
    for (const Case& c : {Case{1, 0.5f, 1}, Case{1, 0, 1}, Case{0, 0, 1}, Case{0, 0.2f, 0}, Case{-1, 0, 2}}) {
        float multiplier = 0, outer = 0;
        C3DSExporter::lightRanges(c.constant, c.linear, c.luminosity, multiplier, outer);
        EXPECT_TRUE(std::isfinite(multiplier) && multiplier > 0) << c.constant << " " << c.linear;
        EXPECT_TRUE(std::isfinite(outer) && outer > 0) << c.constant << " " << c.linear;
    }
    // The formula where it is defined: m = 1 / (0.1 l + c), outer = (1 / (0.01 m) - c) / l.
    float multiplier = 0, outer = 0;
    C3DSExporter::lightRanges(1, 0.5f, 1, multiplier, outer);
    EXPECT_NEAR(multiplier, 1 / 1.05f, 1e-6);
    EXPECT_NEAR(outer, (105.0f - 1) / 0.5f, 1e-3);
}

} // namespace
