// Wavefront OBJ files written by the tests themselves, imported into a project and read back from
// the stored meshes and the engine's materials.
#include "Plugins/Obj/CWavefrontObjImporter.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/CProductRepresentation.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/ZipUtils.h"
#include "Plugins/ImportPlugins.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/TemporaryFolder.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreImage.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgrePass.h>
#include <OgreSubMesh.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

using WavefrontObjImport = EngineSuite;

// Each test writes small OBJ and MTL texts into a temporary folder, imports them through
// importFile and checks the product, the mesh files and the engine's materials. storedOf goes from
// a product to its mesh item, and readStored unpacks that item's file into a StoredMesh of plain
// vectors, so what is checked is what reached the disk. Tests of refused or cancelled imports list
// the output folders with filesIn before and after and expect no difference. Polygon clipping,
// unit parsing and box measuring are called directly on the importer class.
std::set<std::string> filesIn(int type) {
    std::set<std::string> names;
    // The name "x" is a dummy: only the parent folder of the built path is used.
    const fs::path folder = fs::path(CResourceLocator::constructTempUserPath(type, "x")).parent_path();
    // With an error code the iterator does not throw on a folder that cannot be opened; it is at
    // its end at once, so a folder not yet created lists as empty.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.insert(entry.path().filename().string());
    return names;
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and the
// importer can open it on the next line. Binary mode keeps carriage returns and NUL bytes as the
// test spelled them.
void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Carries the product and the lists of written names out of importFile, whose importer is gone
// once it returns.
struct Imported {
    CObjPointer<CProduct> product;
    CBaseImporterExtras extras;
};

// The defaults are split mode 2, file axis 2 (z) as up, no unit text and no back faces. A test
// passes on only what it is about.
Imported importFile(CSpatialStructure* structure, const fs::path& path, int64_t split = 2, int upAxis = 2,
                    const std::string& units = "", bool backFaces = false,
                    CBaseOperation::ProgressCallback progress = nullptr) {
    CWavefrontObjImporter importer(path.string(), backFaces, split, true, upAxis, units);
    // The callback has to be set before importNative, which runs the whole import and reports
    // progress from inside it.
    if (progress)
        importer.setUpdateProps(progress, nullptr);
    Imported result;
    result.product = importer.importNative(structure, result.extras);
    return result;
}

// Gives null for a group, since only a CFurniture passes the cast. Tests that read a mesh back
// therefore import files that become a single furniture. The pointer belongs to the product's
// representation, so the product must outlive its use.
CRepresentItem3D* modelItem(CProduct* product) {
    auto* furniture = dynamic_cast<CFurniture*>(product);
    if (!furniture)
        return nullptr;
    // The first item of type ERIT_Mesh3D wins, and that type check is what allows the static_cast.
    if (CRepresentation* model = furniture->getRepresentations().getFirstRepresentation(MODEL_VIEW))
        for (const auto& item : model->getItems())
            if (item && item->getRepresentType() == ERIT_Mesh3D)
                return static_cast<CRepresentItem3D*>(item.get());
    return nullptr;
}

// A stored mesh as written: submesh kinds, materials, index widths, and every vertex.
struct StoredMesh {
    // Indices are widened to 32 bits whatever the file used; `wide` remembers the stored width.
    // The operation type is Ogre's enum value kept as an int.
    struct Submesh {
        int operationType = 0;
        std::string material;
        bool wide = false;
        std::vector<uint32_t> indices;
    };
    std::vector<Submesh> submeshes;
    // The two lists run in parallel, one entry per stored vertex, and the indices of all submeshes
    // point into them.
    std::vector<Ogre::Vector3> positions, normals;
};

// Reads the whole file, inflates it, lets Ogre's serializer build a scratch mesh from it and
// copies the parts of interest out. Data that does not inflate marks the test failed and gives an
// empty mesh. EXPECT is used because ASSERT cannot stand in a function that returns a value.
StoredMesh readStored(const std::string& name) {
    StoredMesh result;
    std::ifstream in(CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string stored = bytes.str();
    const auto inflated = ZipUtils::gunzipData(CXData::dataWithBytes(stored.data(), stored.size()));
    EXPECT_TRUE(inflated) << name;
    if (!inflated)
        return result;
    // This manager keeps vertex and index buffers in ordinary memory, so they can be locked and
    // read without a graphics card. It is static so that it outlives the buffers it makes.
    static Ogre::DefaultHardwareBufferManagerBase buffers;
    // The prefix keeps the scratch mesh apart from a mesh the engine may hold under the stored
    // name. Ogre refuses a second resource of the same name, so the removal at the end is what
    // lets one file be read twice.
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("read_" + name, Ogre::RGN_DEFAULT);
    // Must come before importMesh, which creates the buffers through whichever manager the mesh
    // has then.
    mesh->setHardwareBufferManager(&buffers);
    // The stream only borrows the inflated bytes and does not free them, so `inflated` has to live
    // until the mesh is read.
    Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(const_cast<void*>(inflated->bytes()), inflated->length()));
    Ogre::MeshSerializer().importMesh(stream, mesh.get());
    // Expects the vertices in the mesh's shared data, not in buffers of the single submeshes.
    const Ogre::VertexData* data = mesh->sharedVertexData;
    // Buffer 0 is read as eight floats a vertex: three of position, three of normal and two that
    // are skipped. Vertex 2 starts at float 16, so its normal is floats 19 to 21.
    const auto* floats = static_cast<const float*>(data->vertexBufferBinding->getBuffer(0)->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
    for (size_t i = 0; i < data->vertexCount; ++i) {
        result.positions.emplace_back(floats[8 * i], floats[8 * i + 1], floats[8 * i + 2]);
        result.normals.emplace_back(floats[8 * i + 3], floats[8 * i + 4], floats[8 * i + 5]);
    }
    data->vertexBufferBinding->getBuffer(0)->unlock();
    for (unsigned short s = 0; s < mesh->getNumSubMeshes(); ++s) {
        const Ogre::SubMesh* sub = mesh->getSubMesh(s);
        StoredMesh::Submesh submesh;
        submesh.operationType = sub->operationType;
        submesh.material = sub->getMaterialName();
        const Ogre::HardwareIndexBufferSharedPtr& buffer = sub->indexData->indexBuffer;
        // The width must be known before the locked memory is read, as it decides whether the
        // bytes are taken as 16-bit or 32-bit numbers.
        submesh.wide = buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
        const void* indices = buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY);
        for (size_t i = 0; i < sub->indexData->indexCount; ++i)
            submesh.indices.push_back(submesh.wide ? static_cast<const uint32_t*>(indices)[i]
                                                   : static_cast<const uint16_t*>(indices)[i]);
        buffer->unlock();
        result.submeshes.push_back(submesh);
    }
    Ogre::MeshManager::getSingleton().remove(mesh);
    return result;
}

// A product without a mesh item fails the test here and yields an empty StoredMesh, so the
// caller's check of the submesh count fails too instead of a null pointer being followed.
StoredMesh storedOf(CProduct* product) {
    CRepresentItem3D* item = modelItem(product);
    EXPECT_TRUE(item);
    return item ? readStored(item->getName()) : StoredMesh();
}

// Seat is a square of four vertices and back a triangle of three. Negative indices count back from
// the latest vertex: after seven vertices, -3 -2 -1 mean 5 6 7, which are all in the second
// object.
constexpr const char* kTwoObjects = "o seat\n"
                                    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                                    "f 1 2 3 4\n"
                                    "o back\n"
                                    "v 0 0 1\nv 1 0 1\nv 1 0 2\n"
                                    "f -3 -2 -1\n";

TEST_F(WavefrontObjImport, objectsBecomeOneFurnitureOrAGroupByTheSplitMode) {
    TemporaryFolder folder;
    write(folder.path() / "two.obj", kTwoObjects);
    write(folder.path() / "one.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n");
    CProject project(nullptr, CProject::SKY_None);
    CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(PLAN_VIEW);
    ASSERT_TRUE(structure);

    struct Case {
        // Split mode 2 makes a group with one child for each object, while 0 and 1 make one
        // furniture of the whole file. A file without `o` lines stays a single furniture even in
        // mode 2.
        const char* file;
        int64_t split;
        size_t children; // 0: a furniture directly under the structure
        // A mesh identical to one an earlier import stored is not written again.
        size_t writtenMeshes;
    };
    // The order of the cases matters for the last number. Mode 0 writes one merged mesh, different
    // from the two the first case stored; mode 1 then gives that same merged mesh again and so
    // writes none.
    for (const Case& c : {Case{"two.obj", 2, 2, 2}, Case{"two.obj", 0, 0, 1}, Case{"two.obj", 1, 0, 0},
                          Case{"one.obj", 2, 0, 1}}) {
        SCOPED_TRACE(std::string(c.file) + " split " + std::to_string(c.split));
        const Imported imported = importFile(structure, folder.path() / c.file, c.split);
        ASSERT_TRUE(imported.product);
        EXPECT_EQ(imported.product->getParent(), structure);
        // The product is named after the file without its extension: "two" for two.obj.
        EXPECT_EQ(imported.product->getCustomName(), fs::path(c.file).stem().string());
        if (c.children == 0) {
            ASSERT_TRUE(imported.product->isKindOf(ECI_Furniture));
            EXPECT_EQ(imported.extras.importedMeshNames.size(), c.writtenMeshes);
            continue;
        }
        ASSERT_TRUE(imported.product->isKindOf(ECI_Group));
        const auto& children = static_cast<CGroup*>(imported.product.get())->getProducts();
        ASSERT_EQ(children.size(), c.children);
        // Collected in a set, so the check does not depend on the order of the children. Their
        // names come from the `o` lines.
        std::set<std::string> names;
        for (const auto& child : children)
            names.insert(child->getCustomName());
        EXPECT_EQ(names, (std::set<std::string>{"seat", "back"}));
        EXPECT_EQ(imported.extras.importedMeshNames.size(), c.writtenMeshes);
    }

    // The plug-ins register the format with the core.
    quillo::registerImportPlugins();
    // The upper-case name shows that the format is recognised whatever the case of the extension.
    const auto importer = CBaseImporter::createImporter((folder.path() / "TWO.OBJ").string(), CBaseImporter::ImportSettings());
    EXPECT_TRUE(std::dynamic_pointer_cast<CWavefrontObjImporter>(importer));
}

// Half the length of the cross product is a triangle's area whichever way it winds. Overlapping
// triangles, or ones outside the polygon, therefore add to the sum and cannot cancel out.
double area(const std::vector<Ogre::Vector3>& points, const std::vector<std::array<uint32_t, 3>>& triangles) {
    double sum = 0;
    for (const auto& t : triangles)
        sum += 0.5 * (points[t[1]] - points[t[0]]).crossProduct(points[t[2]] - points[t[0]]).length();
    return sum;
}

// Looks only at the z part of the cross products, so it serves polygons in the xy plane, with
// triangles wound counterclockwise. A point on an edge gives 0 for that side and does not count as
// inside, so a triangle's own corners never do.
bool strictlyInside(const Ogre::Vector3& p, const Ogre::Vector3& a, const Ogre::Vector3& b, const Ogre::Vector3& c) {
    const auto side = [](const Ogre::Vector3& u, const Ogre::Vector3& v, const Ogre::Vector3& w) {
        return (v - u).crossProduct(w - u).z;
    };
    return side(a, b, p) > 0 && side(b, c, p) > 0 && side(c, a, p) > 0;
}

TEST_F(WavefrontObjImport, polygonsAreEarClippedKeepingTheirArea) {
    struct Case {
        const char* name;
        std::vector<Ogre::Vector3> points;
        double area;
    };
    // The expected areas can be checked by hand. The concave quad is the triangle (0,0) (2,0)
    // (0,2) of area 2 less a notch of 0.5, and the arrow is a triangle of area 8 less a notch of
    // 2. All three outlines run counterclockwise, as strictlyInside needs.
    const std::vector<Case> cases = {
        // The reflex corner (1, 0.5) must not be covered by a triangle.
        {"concave quad", {{0, 0, 0}, {2, 0, 0}, {1, 0.5f, 0}, {0, 2, 0}}, 1.5},
        // A point on an edge blocks no ear.
        {"collinear point", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, 4.0},
        {"arrow", {{0, 0, 0}, {4, 2, 0}, {0, 4, 0}, {1, 2, 0}}, 6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto triangles = CWavefrontObjImporter::triangulatePolygon(c.points);
        // A polygon of n corners splits into n - 2 triangles, so five corners give three, even
        // with one corner in the middle of a straight edge.
        ASSERT_EQ(triangles.size(), c.points.size() - 2);
        EXPECT_NEAR(area(c.points, triangles), c.area, 1e-5);
        for (const auto& t : triangles)
            for (size_t p = 0; p < c.points.size(); ++p)
                EXPECT_FALSE(strictlyInside(c.points[p], c.points[t[0]], c.points[t[1]], c.points[t[2]])) << p;
    }
    // A polygon that crosses itself still gives triangles of its own corners only.
    const std::vector<Ogre::Vector3> bowTie = {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}, {1, 3, 0}};
    // Only the range of the indices is checked: a crossing outline has no single right area to
    // compare with.
    for (const auto& t : CWavefrontObjImporter::triangulatePolygon(bowTie))
        for (uint32_t corner : t)
            EXPECT_LT(corner, bowTie.size());
    // Fewer than three corners enclose nothing, and the result is empty.
    EXPECT_TRUE(CWavefrontObjImporter::triangulatePolygon({{0, 0, 0}, {1, 0, 0}}).empty());
}

TEST_F(WavefrontObjImport, twoCornerFacesAreLineStripsAndTrianglesAfterThemGetNormals) {
    TemporaryFolder folder;
    // The first face names a normal at each corner, the second has just two corners, and the last
    // is a triangle without normals that reuses vertices 1 and 3.
    write(folder.path() / "lines.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 0 1\nv 0 1 1\n"
                                       "vn 0 0 1\n"
                                       "f 1//1 2//1 3//1\n"
                                       "f 4 5\n"
                                       "f 1 3 5\n");
    CProject project(nullptr, CProject::SKY_None);
    const Imported imported = importFile(project.getCurrentSpatialStructurePtr(PLAN_VIEW), folder.path() / "lines.obj");
    ASSERT_TRUE(imported.product);
    const StoredMesh mesh = storedOf(imported.product.get());
    // The submeshes keep the order of the file, so the line strip splits the triangles before it
    // from those after it.
    ASSERT_EQ(mesh.submeshes.size(), 3u);
    EXPECT_EQ(mesh.submeshes[0].operationType, Ogre::RenderOperation::OT_TRIANGLE_LIST);
    EXPECT_EQ(mesh.submeshes[1].operationType, Ogre::RenderOperation::OT_LINE_STRIP);
    EXPECT_EQ(mesh.submeshes[1].indices.size(), 2u);
    EXPECT_EQ(mesh.submeshes[2].operationType, Ogre::RenderOperation::OT_TRIANGLE_LIST);
    // The last face has no normals in the file, so unit length here shows that they were worked
    // out and not left at zero.
    for (uint32_t index : mesh.submeshes[2].indices) {
        ASSERT_LT(index, mesh.normals.size());
        EXPECT_NEAR(mesh.normals[index].length(), 1.0f, 1e-4f) << index;
    }
    // The file's normals are kept where every corner has one.
    for (uint32_t index : mesh.submeshes[0].indices)
        EXPECT_EQ(mesh.normals[index], Ogre::Vector3::UNIT_Z);
}

TEST_F(WavefrontObjImport, lineElementsBecomeLineListsAndPointElementsAreLeftOut) {
    TemporaryFolder folder;
    const std::string points = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 0 1\nvt 0 0\nvt 1 1\n";
    // The carriage return, the leading blanks and the corners with a texture index are on purpose:
    // all of them must still read as line elements.
    write(folder.path() / "lines.obj", points + "l 1 2 3\r\n  l 3/1 4/2\np 2\n");
    // Faces and lines alternate, with a point element between a line and a face.
    write(folder.path() / "mixed.obj", points + "f 1 2 3\nl 1 4\np 1 2\nf 1 3 4\nl 2 4\n");
    CProject project(nullptr, CProject::SKY_None);
    CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(PLAN_VIEW);

    const Imported lines = importFile(structure, folder.path() / "lines.obj");
    ASSERT_TRUE(lines.product) << "a model of lines alone";
    const StoredMesh lineMesh = storedOf(lines.product.get());
    ASSERT_EQ(lineMesh.submeshes.size(), 1u);
    EXPECT_EQ(lineMesh.submeshes[0].operationType, Ogre::RenderOperation::OT_LINE_LIST);
    // Two segments of the first polyline and one of the second.
    ASSERT_EQ(lineMesh.submeshes[0].indices.size(), 6u);
    // Compared as positions and not as indices, because one file vertex may be stored more than
    // once.
    std::vector<Ogre::Vector3> ends;
    for (uint32_t index : lineMesh.submeshes[0].indices)
        ends.push_back(lineMesh.positions.at(index));
    // A line list holds two indices for each segment, here 1-2, 2-3 and 3-4. Entries 1 and 2 are
    // both vertex 2. Entries 3 and 4 are both vertex 3, which ends the first polyline and begins
    // the second.
    EXPECT_EQ(ends[1], ends[2]);
    EXPECT_EQ(ends[3], ends[4]);
    EXPECT_NE(ends[0], ends[5]);

    const Imported mixed = importFile(structure, folder.path() / "mixed.obj");
    ASSERT_TRUE(mixed.product);
    std::vector<std::pair<int, size_t>> kinds;
    for (const auto& submesh : storedOf(mixed.product.get()).submeshes)
        kinds.emplace_back(submesh.operationType, submesh.indices.size());
    // Four submeshes in file order: the `p` line adds none, and the two triangles are not merged
    // across the line between them.
    EXPECT_EQ(kinds, (std::vector<std::pair<int, size_t>>{{Ogre::RenderOperation::OT_TRIANGLE_LIST, 3},
                                                          {Ogre::RenderOperation::OT_LINE_LIST, 2},
                                                          {Ogre::RenderOperation::OT_TRIANGLE_LIST, 3},
                                                          {Ogre::RenderOperation::OT_LINE_LIST, 2}}));
}

TEST_F(WavefrontObjImport, materialsComeFromTheLibraryBesideTheModel) {
    TemporaryFolder folder;
    // Sixteen pixels of four bytes. The image is told not to free them, so the vector stays the
    // owner.
    std::vector<uint8_t> pixels(4 * 4 * 4, 200);
    Ogre::Image(Ogre::PF_BYTE_RGBA, 4, 4, 1, pixels.data(), false).save((folder.path() / "wood.png").string());
    // The values lie at the edges of what is converted: an opacity just below 1, a shininess far
    // above the range and one below it, and a texture map.
    write(folder.path() / "chair.mtl", "newmtl nearlyOpaque\nKd 0.5 0.2 0.1\nd 0.995\nNs 500\n"
                                       "newmtl glass\nKd 0.9 0.9 0.9\nd 0.4\nNs 0.5\n"
                                       "newmtl wood\nKd 1 1 1\nmap_Kd wood.png\n");
    // Each face has its own material and so its own submesh. The order nearlyOpaque, glass, wood,
    // unknown is the one the submesh numbers below rely on, and `unknown` is in no library.
    const std::string geometry = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\n"
                                 "usemtl nearlyOpaque\nf 1 2 3\nusemtl glass\nf 1 3 4\nusemtl wood\nf 1/1 2/2 4/3\n"
                                 "usemtl unknown\nf 2 3 4\n";
    write(folder.path() / "chair.obj", "mtllib chair.mtl\n" + geometry);
    write(folder.path() / "bare.obj", "mtllib missing.mtl\n" + geometry);
    // A library outside the model's folder is never opened.
    write(folder.path() / "escape.obj", "mtllib ../chair.mtl\n" + geometry);
    CProject project(nullptr, CProject::SKY_None);
    CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(PLAN_VIEW);

    const Imported imported = importFile(structure, folder.path() / "chair.obj");
    ASSERT_TRUE(imported.product);
    EXPECT_EQ(imported.extras.importedMaterialNames.size(), 3u);
    const StoredMesh mesh = storedOf(imported.product.get());
    ASSERT_EQ(mesh.submeshes.size(), 4u);
    // Takes the last pass of the first technique. A missing material marks the test failed and
    // gives null, which the callers must check with ASSERT before using the pass.
    const auto pass = [&](size_t submesh) -> Ogre::Pass* {
        const Ogre::MaterialPtr material =
            Ogre::MaterialManager::getSingleton().getByName(mesh.submeshes[submesh].material, Ogre::RGN_AUTODETECT);
        EXPECT_TRUE(material) << mesh.submeshes[submesh].material;
        return material ? material->getTechnique(0)->getPass(material->getTechnique(0)->getNumPasses() - 1) : nullptr;
    };
    Ogre::Pass* opaque = pass(0);
    ASSERT_TRUE(opaque);
    // Ns 500 is held to 128 and, for glass, Ns 0.5 is raised to 1. An opacity of 0.995 counts as
    // fully opaque and switches no blending on, while 0.4 is kept as it is and does.
    EXPECT_FLOAT_EQ(opaque->getShininess(), 128.0f);
    EXPECT_FLOAT_EQ(opaque->getDiffuse().a, 1.0f);
    EXPECT_FALSE(opaque->isTransparent());
    Ogre::Pass* glass = pass(1);
    ASSERT_TRUE(glass);
    EXPECT_FLOAT_EQ(glass->getDiffuse().a, 0.4f);
    EXPECT_FLOAT_EQ(glass->getShininess(), 1.0f);
    EXPECT_TRUE(glass->isTransparent());
    Ogre::Pass* wood = pass(2);
    ASSERT_TRUE(wood);
    EXPECT_GT(wood->getNumTextureUnitStates(), 0u);
    // A material name found in no library falls back to BaseWhite, and the face is still imported.
    EXPECT_EQ(mesh.submeshes[3].material, "BaseWhite");

    for (const char* file : {"bare.obj", "escape.obj"}) {
        SCOPED_TRACE(file);
        const Imported bare = importFile(structure, folder.path() / file);
        ASSERT_TRUE(bare.product);
        EXPECT_TRUE(bare.extras.importedMaterialNames.empty());
        for (const auto& submesh : storedOf(bare.product.get()).submeshes)
            EXPECT_EQ(submesh.material, "BaseWhite");
    }
}

TEST_F(WavefrontObjImport, missingMaterialLibrariesAskForTheTextureFolderOnce) {
    TemporaryFolder folder;
    const std::string geometry = "v 0 0 0\nv 1 0 0\nv 1 1 0\nusemtl red\nf 1 2 3\n";
    std::string many;
    // Every name is different, so a question asked for each library would show as 20,000 calls.
    for (int i = 0; i < 20000; ++i)
        many += "mtllib lost" + std::to_string(i) + ".mtl\n";
    const struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"five, one named twice", "mtllib a.mtl\nmtllib b.mtl\nmtllib c.mtl d.mtl\nmtllib a.mtl\nmtllib e.mtl\n" + geometry},
        {"twenty thousand", many + geometry},
    };
    CProject project(nullptr, CProject::SKY_None);
    // A cancelled panel and an answered one must both end the asking. The folder answered holds
    // none of the libraries, so even then no material turns up.
    for (const bool answered : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (answered ? ", answered" : ", cancelled"));
            write(folder.path() / "lost.obj", c.text);
            int asked = 0;
            const std::string answer = folder.path().string();
            // The handler refers to locals of this round of the loop, so it may not stay set
            // beyond the round.
            CGlobals::setTextureOpenPanelHandler([&](const CGlobals::TextureOpenPanel&, std::string& chosen) {
                ++asked;
                chosen = answer;
                return answered;
            });
            const Imported imported = importFile(project.getCurrentSpatialStructurePtr(PLAN_VIEW), folder.path() / "lost.obj");
            // Cleared before the first ASSERT, which returns from the test on failure and would
            // leave the handler pointing at dead variables.
            CGlobals::setTextureOpenPanelHandler({});
            EXPECT_EQ(asked, 1);
            // The model comes without them.
            ASSERT_TRUE(imported.product);
            EXPECT_TRUE(imported.extras.importedMaterialNames.empty());
        }
}

std::set<std::string> importedTextures() {
    std::set<std::string> names;
    std::error_code ignored;
    // The folder where imported pictures are copied to. As in filesIn, a folder that does not
    // exist counts as empty.
    const fs::path folder = fs::path(CXSettings::getApplicationDataPath()) / "Temp/Materials/textures/Imported";
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.insert(entry.path().filename().string());
    return names;
}

// The names of the textures the stored mesh's materials draw.
std::vector<std::string> textureNamesOf(CProduct* product) {
    std::vector<std::string> names;
    for (const auto& submesh : storedOf(product).submeshes) {
        const Ogre::MaterialPtr material =
            Ogre::MaterialManager::getSingleton().getByName(submesh.material, Ogre::RGN_AUTODETECT);
        if (!material)
            continue;
        // Goes through every pass of every technique, so a texture used in two passes is listed
        // twice. A count of 1 thus means one texture unit in the whole material.
        for (unsigned short t = 0; t < material->getNumTechniques(); ++t)
            for (unsigned short p = 0; p < material->getTechnique(t)->getNumPasses(); ++p) {
                const Ogre::Pass* pass = material->getTechnique(t)->getPass(p);
                for (unsigned short u = 0; u < pass->getNumTextureUnitStates(); ++u)
                    if (!pass->getTextureUnitState(u)->getTextureName().empty())
                        names.push_back(pass->getTextureUnitState(u)->getTextureName());
            }
    }
    return names;
}

TEST_F(WavefrontObjImport, texturesAreReadOnlyBesideTheModelAndWithinThePictureLimits) {
    TemporaryFolder folder;
    fs::create_directories(folder.path() / "model");
    // A strip one pixel high with all four channels at the same value. Each picture gets its own
    // grey, so no two have the same content.
    const auto picture = [](const fs::path& path, uint32_t width, uint8_t grey) {
        std::vector<uint8_t> pixels(size_t(width) * 4, grey);
        Ogre::Image(Ogre::PF_BYTE_RGBA, width, 1, 1, pixels.data(), false).save(path.string());
    };
    picture(folder.path() / "secret.png", 4, 11);
    // Only the width is beyond the limit; the picture itself is just 65,540 bytes of pixels.
    picture(folder.path() / "model" / "wide.png", 16385, 22);
    picture(folder.path() / "model" / "plain.png", 4, 33);
    const struct {
        const char* what;
        std::string map;
        bool textured;
    } cases[] = {
        {"a picture beside the model", "plain.png", true},
        // Opened relative to the current folder, which is the model's.
        {"a path climbing out of the model's folder", "../secret.png", false},
        {"an absolute path elsewhere", (folder.path() / "secret.png").string(), false},
        {"a picture wider than a picture may be", "wide.png", false},
    };
    CProject project(nullptr, CProject::SKY_None);
    CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(PLAN_VIEW);
    // `before` is initialised ahead of the constructor's body, so it holds the old folder when the
    // change is made. The destructor goes back even when an ASSERT leaves the test early, and it
    // runs before `folder` is destroyed because it was declared later.
    struct CurrentFolder {
        const fs::path before = fs::current_path();
        explicit CurrentFolder(const fs::path& to) { fs::current_path(to); }
        ~CurrentFolder() { fs::current_path(before); }
    } inModel(folder.path() / "model");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name for each case, used for the material as well, so that no case can be handed
        // the material of an earlier one.
        const std::string stem = "textured" + std::to_string(++n);
        write(folder.path() / "model" / (stem + ".mtl"), "newmtl " + stem + "\nKd 1 1 1\nmap_Kd " + c.map + "\n");
        write(folder.path() / "model" / (stem + ".obj"),
              "mtllib " + stem + ".mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nusemtl " + stem +
                  "\nf 1/1 2/2 3/3\n");
        const std::set<std::string> before = importedTextures();
        const Imported imported = importFile(structure, folder.path() / "model" / (stem + ".obj"));
        ASSERT_TRUE(imported.product);
        EXPECT_EQ(textureNamesOf(imported.product.get()).size(), c.textured ? 1u : 0u);
        // Leaving the texture out of the material is not enough: a refused picture may not be
        // copied into the program's folder either.
        if (!c.textured) {
            EXPECT_EQ(importedTextures(), before) << "the picture was copied";
        }
    }
}

TEST_F(WavefrontObjImport, upAxisAndUnitsPlaceTheMesh) {
    TemporaryFolder folder;
    // 1000 wide in x, 2000 high in y, 3000 deep in z.
    write(folder.path() / "box.obj", "v 0 0 0\nv 1000 0 0\nv 0 2000 0\nv 0 0 3000\nf 1 2 3\nf 1 3 4\n");
    CProject project(nullptr, CProject::SKY_None);
    CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(PLAN_VIEW);
    // The scale is the number times the unit in metres: 2.54 cm is 2.54 * 0.01 = 0.0254. A unit
    // without a number counts once, and unknown or empty text leaves the size unchanged.
    EXPECT_FLOAT_EQ(CWavefrontObjImporter::unitScale("1 mm"), 0.001f);
    EXPECT_FLOAT_EQ(CWavefrontObjImporter::unitScale("mm"), 0.001f);
    EXPECT_FLOAT_EQ(CWavefrontObjImporter::unitScale("2.54 cm"), 0.0254f);
    EXPECT_FLOAT_EQ(CWavefrontObjImporter::unitScale("abc"), 1.0f);
    EXPECT_FLOAT_EQ(CWavefrontObjImporter::unitScale(""), 1.0f);
    struct Case {
        int upAxis;
        const char* units;
        float width, depth, height;
    };
    // The up axis is the file axis that becomes the height. With y up in mm, 2000 * 0.001 gives
    // height 2, x gives width 1 and z depth 3. With x up, the height is 1, the width comes from z
    // and the depth from y.
    for (const Case& c : {Case{1, "mm", 1.0f, 3.0f, 2.0f}, Case{2, "1 cm", 10.0f, 20.0f, 30.0f},
                          Case{0, "mm", 3.0f, 2.0f, 1.0f}}) {
        SCOPED_TRACE(c.upAxis);
        const Imported imported = importFile(structure, folder.path() / "box.obj", 2, c.upAxis, c.units);
        ASSERT_TRUE(imported.product);
        EXPECT_NEAR(imported.product->getWidth(), c.width, 1e-3f);
        EXPECT_NEAR(imported.product->getDepth(), c.depth, 1e-3f);
        EXPECT_NEAR(imported.product->getHeight(), c.height, 1e-3f);
    }
}

// What the import panel measures to propose a unit and show the size the model arrives at: the box
// the import lands, in file units.
TEST(WavefrontObjMeasure, theVertexBoxIsOfWhatTheImportLandsInFileUnits) {
    // Needs no engine fixture: vertexBoxSize is a static call that takes only a path.
    TemporaryFolder folder;
    const struct {
        const char* text;
        // The extent on each axis, as in the first case: x from -100 to 100 is 200 and z from -20
        // to 5 is 25. Files that land nothing give zero, and so does a face whose corners are all
        // one vertex.
        Ogre::Vector3 size;
    } cases[] = {
        {"v -100 0 5\nv 100 50 -20\nf 1 2 1\n", {200, 50, 25}},
        // A face with a corner at no finite point is dropped whole.
        {"v 0 0 0\nv 1e999 1 1\nv 2 7 0\nv 3 4 5\nf 1 4 1\nf 3 2 1\n", {3, 4, 5}},
        // Stray vertices no face uses, a point element, and a face at a vertex not yet read do not
        // land; a line element does.
        {"v 0 0 0\nv 1 2 3\nv 900 900 900\nf 1 2 1\np 3\nf 1 2 4\nv 7 0 0\nl 1 4\n", {7, 2, 3}},
        {"v 0 0 0\nv 500 500 500\nf -2 -2 -2\n", {0, 0, 0}},
        {"v 1 1 1\n", {0, 0, 0}},
        {"f 1 2 3\nvn 0 0 1\n", {0, 0, 0}},
        {"", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        write(folder.path() / "model.obj", c.text);
        EXPECT_EQ(CWavefrontObjImporter::vertexBoxSize((folder.path() / "model.obj").string()), c.size);
    }
    // Of a larger file, the whole lines of its first part: a face cut at the part's end is not read
    // short (as a line element to the far vertex), and faces past it are not read.
    {
        std::string large = "v 0 0 0\nv 1 1 1\nv 500 500 500\nf 1 2 1\n";
        // Room for five more bytes, the length of "f 3 1", before the measured part ends. Vertex 3
        // lies at 500, so reading the cut face with two corners would show as a box of 500 instead
        // of 1.
        const size_t cut = size_t(CWavefrontObjImporter::kLargestMeasuredPart) - 5;
        const std::string comment = "# " + std::string(78, 'x') + "\n";
        while (large.size() + 2 * comment.size() < cut)
            large += comment;
        // Fills up to exactly `cut` bytes: the two subtracted are the # and the line break. The
        // loop stops with at least one comment line's length to spare, so the subtraction cannot
        // fall below zero.
        large += "#" + std::string(cut - large.size() - 2, 'x') + "\n";
        // "f 3 1" ends the first part.
        large += "f 3 1 2\n";
        write(folder.path() / "large.obj", large);
        EXPECT_EQ(CWavefrontObjImporter::vertexBoxSize((folder.path() / "large.obj").string()), Ogre::Vector3(1, 1, 1));
    }
    // A path that cannot be read gives a zero box and does not throw.
    EXPECT_EQ(CWavefrontObjImporter::vertexBoxSize((folder.path() / "missing.obj").string()), Ogre::Vector3::ZERO);
    EXPECT_EQ(CWavefrontObjImporter::vertexBoxSize(folder.path().string()), Ogre::Vector3::ZERO) << "a folder";
}

TEST_F(WavefrontObjImport, backFacesWidenTheIndicesByTheDoubledCount) {
    TemporaryFolder folder;
    // 40,000 distinct vertices: narrow alone, wide once doubled for the back faces.
    std::string text;
    // 13,334 triangles make 40,002 vertices, which fit 16-bit indices; doubled they are 80,004 and
    // do not. Triangles sit one unit apart, 200 to a row, with sides of half a unit, so no two
    // share a vertex.
    for (int t = 0; t < 13334; ++t) {
        const float x = float(t % 200), y = float(t / 200);
        text += "v " + std::to_string(x) + " " + std::to_string(y) + " 0\nv " + std::to_string(x + 0.5f) + " " +
                std::to_string(y) + " 0\nv " + std::to_string(x) + " " + std::to_string(y + 0.5f) + " 0\nf -3 -2 -1\n";
    }
    write(folder.path() / "many.obj", text);
    CProject project(nullptr, CProject::SKY_None);
    CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(PLAN_VIEW);
    for (const bool backFaces : {false, true}) {
        SCOPED_TRACE(backFaces);
        const Imported imported = importFile(structure, folder.path() / "many.obj", 2, 2, "", backFaces);
        ASSERT_TRUE(imported.product);
        const StoredMesh mesh = storedOf(imported.product.get());
        ASSERT_EQ(mesh.submeshes.size(), 1u);
        EXPECT_EQ(mesh.submeshes[0].wide, backFaces);
        EXPECT_EQ(mesh.positions.size(), backFaces ? 80004u : 40002u);
        // ASSERT stops at the first bad index, where EXPECT could print tens of thousands of
        // failures.
        for (uint32_t index : mesh.submeshes[0].indices)
            ASSERT_LT(index, mesh.positions.size());
    }
}

TEST_F(WavefrontObjImport, badInputGivesNoProductAndLeavesNoFiles) {
    TemporaryFolder folder;
    // One face of 10,001 corners that switches between vertices 1 and 2.
    std::string huge = "v 0 0 0\nv 1 0 0\nv 1 1 0\nf";
    for (int i = 0; i < 10001; ++i)
        huge += i % 2 ? " 2" : " 1";
    huge += "\n";
    struct Case {
        const char* name;
        std::string text;
    };
    // Indices start at 1, so 0 names no vertex, and -9 goes back beyond the first of three. The
    // binary text is built with its length of 9 because it begins with a NUL, which would
    // otherwise end the string at once.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"no faces", "v 0 0 0\nv 1 0 0\n"},
        {"index out of range", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 7\nf 1 -9 2\n"},
        {"zero index", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 0 1 2\n"},
        // The loader reads a coordinate beyond a float as infinite (and "nan" as 0).
        {"infinite", "v 0 0 0\nv 1e999 0 0\nv 1 1 0\nf 1 2 3\nv -1e40 0 0\nf 1 3 4\n"},
        {"degenerate", "v 0 0 0\nv 0 0 0\nv 0 0 0\nf 1 2 3\n"},
        {"too many corners", huge},
        {"binary", std::string("\x00\xff\x01 f v\n\x7f", 9)},
    };
    CProject project(nullptr, CProject::SKY_None);
    CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(PLAN_VIEW);
    // The library is valid and each case uses it, so an import that fails late would leave a
    // material script behind if it did not clean up.
    write(folder.path() / "m.mtl", "newmtl red\nKd 1 0 0\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(folder.path() / "bad.obj", "mtllib m.mtl\nusemtl red\n" + c.text);
        // Listed anew for each case, so that a leftover is reported under the case that made it.
        const auto meshes = filesIn(CResourceLocator::Meshes);
        const auto scripts = filesIn(CResourceLocator::MaterialScripts);
        const Imported imported = importFile(structure, folder.path() / "bad.obj");
        EXPECT_FALSE(imported.product);
        EXPECT_TRUE(imported.extras.importedMeshNames.empty());
        EXPECT_EQ(filesIn(CResourceLocator::Meshes), meshes);
        EXPECT_EQ(filesIn(CResourceLocator::MaterialScripts), scripts);
    }
    EXPECT_FALSE(importFile(structure, folder.path() / "missing.obj").product);
    // Beyond the size limit the file is not read at all (a sparse file takes no room).
    const fs::path large = folder.path() / "large.obj";
    // The content is a good triangle, so the size is the only reason to refuse the file.
    write(large, "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n");
    fs::resize_file(large, CWavefrontObjImporter::kLargestFileSize + 1);
    EXPECT_FALSE(importFile(structure, large).product);
    // A bad face is dropped; the rest of the file imports.
    write(folder.path() / "partly.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 9\nf 1 2 3\n");
    const Imported partly = importFile(structure, folder.path() / "partly.obj");
    ASSERT_TRUE(partly.product);
    // Three indices are the one good triangle; the face naming vertex 9 has added nothing.
    EXPECT_EQ(storedOf(partly.product.get()).submeshes.at(0).indices.size(), 3u);
}

TEST_F(WavefrontObjImport, aCancelGivesNoProductAndTakesAwayWhatWasWritten) {
    TemporaryFolder folder;
    write(folder.path() / "m.mtl", "newmtl cancelRed\nKd 1 0 0\n");
    // The first literal is made a std::string because two plain literals cannot be joined with +.
    write(folder.path() / "two.obj", std::string("mtllib m.mtl\nusemtl cancelRed\n") + kTwoObjects);
    CProject project(nullptr, CProject::SKY_None);
    CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(PLAN_VIEW);
    const auto meshes = filesIn(CResourceLocator::Meshes);
    const auto scripts = filesIn(CResourceLocator::MaterialScripts);
    // Cancelled after the first object.
    const Imported imported =
        importFile(structure, folder.path() / "two.obj", 2, 2, "", false, [](void*, unsigned short percent) {
            // Returning true cancels. Calls at 0 percent let the import go on, so that something
            // is already written when it is stopped and there is something to take away.
            return percent > 0;
        });
    EXPECT_FALSE(imported.product);
    EXPECT_EQ(filesIn(CResourceLocator::Meshes), meshes);
    EXPECT_EQ(filesIn(CResourceLocator::MaterialScripts), scripts);
    // The half-built product must not stay attached to the project either.
    EXPECT_TRUE(structure->getProducts().empty());
}

} // namespace
} // namespace quillotest
