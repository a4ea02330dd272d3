// The SketchUp importer over models built in the SketchUp model layer: materials on both sides of
// faces, hidden geometry, textures, mirrored groups; and the layer's own triangulation of faces.
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Model/Products/CProduct.h"
#include "Plugins/SketchUp/CSKP2013Importer.h"
#include "Platform/SketchUpApi/SketchUpApi.h"
#include "Tests/Support/EngineSuite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace quillotest {
namespace {

using namespace skpapi;
using zelkcore::CSKP2013Importer;
namespace W = zelkcore::OgreXMLWriter;

// A model freed with the test.
struct BuiltModel {
    BuiltModel() { SUModelCreate(&model); }
    ~BuiltModel() { SUModelRelease(&model); }
    SUEntitiesRef entities() const {
        SUEntitiesRef e = nullptr;
        SUModelGetEntities(model, &e);
        return e;
    }
    SUMaterialRef material(const char* name, SUColor colour) {
        SUMaterialRef m = nullptr;
        SUMaterialCreate(&m);
        SUMaterialSetName(m, name);
        SUMaterialSetColor(m, &colour);
        SUModelAddMaterials(model, 1, &m);
        return m;
    }
    SUModelRef model = nullptr;
};

// A square of side 10 inches in the plane z = `z`, counter-clockwise from above.
SUFaceRef square(SUEntitiesRef entities, double z = 0, double side = 10) {
    const SUPoint3D points[4] = {{0, 0, z}, {side, 0, z}, {side, side, z}, {0, side, z}};
    SUFaceRef face = nullptr;
    SUFaceCreate(&face, points, 4);
    SUEntitiesAddFaces(entities, 1, &face);
    return face;
}

const W::Mesh* rootMesh(const CSKP2013Importer& importer) {
    const auto& leaf = importer.model()->root()->leaf;
    return leaf && leaf->content ? leaf->content->mesh.get() : nullptr;
}

using SketchUpImport = EngineSuite;

TEST_F(SketchUpImport, filesCannotBeReadHereAndSayWhy) {
    CSKP2013Importer importer("/tmp/house.skp", false, true, true, false);
    EXPECT_FALSE(importer.prepareImportNative());
    EXPECT_EQ(importer.error(), kUnsupportedText);
    zelkcore::CBaseImporterExtras extras;
    EXPECT_FALSE(importer.importNative(nullptr, extras));
    std::string error;
    BuiltModel built;
    EXPECT_EQ(SUModelSaveToFileWithVersion(built.model, "/tmp/house.skp", 2017, &error), SU_ERROR_UNSUPPORTED);
    EXPECT_EQ(error, kUnsupportedText);
}

TEST_F(SketchUpImport, aFaceWithAHoleIsTriangulatedAroundIt) {
    BuiltModel built;
    SUFaceRef face = square(built.entities());
    const SUPoint3D hole[4] = {{4, 4, 0}, {4, 6, 0}, {6, 6, 0}, {6, 4, 0}};
    ASSERT_EQ(SUFaceAddInnerLoop(face, hole, 4), SU_ERROR_NONE);
    SUMeshHelperRef helper = nullptr;
    ASSERT_EQ(SUMeshHelperCreateWithTextureWriter(&helper, face, nullptr), SU_ERROR_NONE);
    size_t vertices = 0, triangles = 0;
    SUMeshHelperGetNumVertices(helper, &vertices);
    SUMeshHelperGetNumTriangles(helper, &triangles);
    std::vector<SUPoint3D> points(vertices);
    std::vector<size_t> indices(triangles * 3);
    SUMeshHelperGetVertices(helper, vertices, points.data(), &vertices);
    SUMeshHelperGetVertexIndices(helper, indices.size(), indices.data(), &triangles);
    double area = 0;
    for (size_t i = 0; i < indices.size(); i += 3) {
        const SUPoint3D &a = points[indices[i]], &b = points[indices[i + 1]], &c = points[indices[i + 2]];
        // Counter-clockwise seen from the face's front, +z.
        const double doubled = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_GT(doubled, 0) << "triangle " << i / 3;
        area += doubled / 2;
        const double cx = (a.x + b.x + c.x) / 3, cy = (a.y + b.y + c.y) / 3;
        EXPECT_FALSE(cx > 4 && cx < 6 && cy > 4 && cy < 6) << "a triangle covers the hole";
        EXPECT_DOUBLE_EQ(a.z, 0);
    }
    EXPECT_NEAR(area, 96, 1e-6);
    SUMeshHelperRelease(&helper);
}

TEST_F(SketchUpImport, materialsOnBothSidesDecideBackFacesAndCulling) {
    {
        // Red front, blue back: back faces come in for this face and every later one.
        BuiltModel built;
        SUFaceRef first = square(built.entities());
        SUFaceSetFrontMaterial(first, built.material("red", {255, 0, 0, 255}));
        SUFaceSetBackMaterial(first, built.material("blue", {0, 0, 255, 255}));
        square(built.entities(), 5);
        CSKP2013Importer importer("two.skp", false, false, true, false);
        importer.useModel(built.model);
        ASSERT_TRUE(importer.prepareImportNative());
        EXPECT_TRUE(importer.importsBackFaces());
        EXPECT_TRUE(importer.keepsCulling());
        ASSERT_TRUE(rootMesh(importer));
        EXPECT_EQ(rootMesh(importer)->faces().size(), 8u) << "two squares of two triangles, both sides";
        std::vector<std::string> groups;
        for (const auto& group : rootMesh(importer)->faceGroups())
            groups.push_back(group.first);
        EXPECT_EQ(groups, (std::vector<std::string>{"red", "blue", W::Material::defaultMaterialName}));
    }
    {
        // One material on both sides: drawn from both sides by switching culling off.
        BuiltModel built;
        SUFaceRef face = square(built.entities());
        SUMaterialRef grey = built.material("grey", {128, 128, 128, 255});
        SUFaceSetFrontMaterial(face, grey);
        SUFaceSetBackMaterial(face, grey);
        CSKP2013Importer importer("one.skp", false, false, true, false);
        importer.useModel(built.model);
        ASSERT_TRUE(importer.prepareImportNative());
        EXPECT_FALSE(importer.importsBackFaces());
        EXPECT_FALSE(importer.keepsCulling());
        EXPECT_EQ(rootMesh(importer)->faces().size(), 2u);
    }
}

TEST_F(SketchUpImport, hiddenFacesShowWithDrawHiddenButHiddenEdgesNever) {
    for (const bool drawHidden : {false, true}) {
        BuiltModel built;
        SUFaceRef face = square(built.entities());
        SUDrawingElementSetHidden(SUFaceToDrawingElement(face), true);
        const SUPoint3D a{0, 0, 20}, b{10, 0, 20};
        SUEdgeRef edge = nullptr;
        SUEdgeCreate(&edge, &a, &b);
        SUDrawingElementSetHidden(SUDrawingElementFromEntity(SUEdgeToEntity(edge)), true);
        SUEntitiesAddEdges(built.entities(), 1, &edge);
        SUEdgeRef shown = nullptr;
        SUEdgeCreate(&shown, &a, &b);
        SUEntitiesAddEdges(built.entities(), 1, &shown);
        SURenderingOptionsRef options = nullptr;
        SUModelGetRenderingOptions(built.model, &options);
        SUTypedValueRef value = nullptr;
        SUTypedValueCreate(&value);
        SUTypedValueSetBool(value, drawHidden);
        SURenderingOptionsSetValue(options, "DrawHidden", value);
        SUTypedValueRelease(&value);
        CSKP2013Importer importer("hidden.skp", false, false, true, true);
        importer.useModel(built.model);
        ASSERT_TRUE(importer.prepareImportNative());
        const W::Mesh* mesh = rootMesh(importer);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->faces().size(), drawHidden ? 2u : 0u) << drawHidden;
        EXPECT_EQ(mesh->edges().size(), 1u) << "only the shown edge, whatever the option";
    }
}

TEST_F(SketchUpImport, texturesKeepCommonExtensionsAndTheRestBecomeTiff) {
    const struct {
        const char* file;
        const char* extension;
    } cases[] = {{"bricks.bmp", "tiff"}, {"WOOD.JPG", "jpg"}, {"a.png", "png"}, {"b.jpeg", "jpeg"}, {"c.tga", "tiff"}};
    for (const auto& c : cases)
        EXPECT_EQ(CSKP2013Importer::textureExtension(c.file), c.extension) << c.file;

    BuiltModel built;
    SUFaceRef face = square(built.entities());
    SUMaterialRef bricks = built.material("bricks", {200, 100, 50, 255});
    const std::vector<uint8_t> pixels(4 * 4 * 4, 200);
    SUTextureRef texture = nullptr;
    ASSERT_EQ(SUTextureCreateFromImageData(&texture, 4, 4, pixels.data(), 20, 10, "C:/models/bricks.bmp"), SU_ERROR_NONE);
    SUMaterialSetTexture(bricks, texture);
    SUFaceSetFrontMaterial(face, bricks);
    CSKP2013Importer importer("tex.skp", false, false, true, false);
    importer.useModel(built.model);
    ASSERT_TRUE(importer.prepareImportNative());
    const std::shared_ptr<W::Material> material = importer.model()->getMaterial("bricks");
    ASSERT_TRUE(material);
    EXPECT_EQ(std::filesystem::path(material->texturePath).extension(), ".tiff") << material->texturePath;
    EXPECT_TRUE(std::filesystem::exists(material->texturePath));
    EXPECT_FLOAT_EQ(material->textureSScale, 20);
    // Texture coordinates repeat over the texture's size: 10 inches over a repeat of 20 is 0.5.
    float largestU = 0;
    for (const W::VertexInfo& vertex : rootMesh(importer)->vertices())
        largestU = std::max(largestU, vertex.uv.x);
    EXPECT_FLOAT_EQ(largestU, 0.5f);
}

TEST_F(SketchUpImport, aMirroredGroupKeepsItsFacesOutwards) {
    BuiltModel built;
    SUGroupRef group = nullptr;
    SUGroupCreate(&group);
    SUTransformation mirror;
    mirror.values[0] = -1; // x negated
    mirror.values[12] = 40; // and moved 40 inches
    SUGroupSetTransform(group, &mirror);
    SUEntitiesRef inner = nullptr;
    SUGroupGetEntities(group, &inner);
    square(inner, 3);
    SUEntitiesAddGroup(built.entities(), group);
    CSKP2013Importer importer("mirror.skp", false, false, true, false);
    importer.useModel(built.model);
    ASSERT_TRUE(importer.prepareImportNative());
    const W::Mesh* mesh = rootMesh(importer);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->faces().size(), 2u);
    for (const W::Mesh::Face& face : mesh->faces()) {
        const W::VertexInfo& a = mesh->vertices()[face.indices[0]];
        const W::VertexInfo& b = mesh->vertices()[face.indices[1]];
        const W::VertexInfo& c = mesh->vertices()[face.indices[2]];
        const Ogre::Vector3 winding = (b.position - a.position).crossProduct(c.position - a.position);
        EXPECT_GT(winding.dotProduct(a.normal), 0) << "a face turned inwards";
        EXPECT_LT(a.position.x, 1.02f + 1e-4f);
        EXPECT_GT(a.position.x, 0.762f - 1e-4f);
    }
}

} // namespace
} // namespace quillotest
