// The COLLADA importer: what it reads of a document's header, and whole imports into a project
// of the generated models and of small documents written as text.
#include "Plugins/Collada/CDaeImporter.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View3D/CLight.h"
#include "Core/Serialization/CZipFileSaver.h"
#include "Plugins/Collada/CDaeReferenceResolver.h"
#include "Plugins/ImportPlugins.h"
#include "Tests/Collada/DaeTexts.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/TemporaryFolder.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreHardwareIndexBuffer.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreHardwareVertexBuffer.h>
#include <OgreImage.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreRenderTexture.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSubEntity.h>
#include <OgreSubMesh.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>
#include <gtest/gtest.h>

#include <dae.h>
#include <dae/daeDatabase.h>
#include <dom/domInstance_geometry.h>
#include <dom/domNode.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

// The folder comes from a macro that the build must define for this target. The tests read
// scene.dae, scene.kmz and scene.zae from it.
const fs::path kModels = QUILLO_TEST_MODELS_DAE_DIR;

// The stream is a temporary, so the file is flushed and closed by the end of that statement and
// can be opened as soon as the path is returned. Binary mode keeps the bytes and line ends as
// given, which the tests with damaged bytes need. An older file of the same name is replaced, and
// the parent folder must exist already.
fs::path write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A triangle "tri" of corners (0,0,0), (1,0,0), (0,2,0) and a wider one "other".
std::string triangleGeometries() {
    std::string g;
    for (const char* id : {"tri", "other"}) {
        const std::string i = id;
        // The second corner is what tells the two apart: (1,0,0) for "tri" and (3,0,0) for
        // "other". With equal corners, the counts of distinct meshes below could not show that two
        // geometries stayed two.
        const double x = i == "tri" ? 1 : 3;
        // The ids hang together by suffix: the positions are "tri-p", the vertices "tri-v", and
        // the triangles refer to the vertices. Nodes refer to the bare id, so instance() has to be
        // given "tri" or "other".
        g += dae::geometry(i, dae::source(i + "-p", {0, 0, 0, x, 0, 0, 0, 2, 0}, 3) + "<vertices id=\"" + i +
                                  "-v\"><input semantic=\"POSITION\" source=\"#" + i +
                                  "-p\"/></vertices>"
                                  "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#" +
                                  i + "-v\" offset=\"0\"/><p>0 1 2</p></triangles>");
    }
    return "<library_geometries>" + g + "</library_geometries>";
}

// The result is a bare element, meant to stand inside a node. The default name exists in a
// document only if triangleGeometries() is part of it.
std::string instance(const char* geometry = "tri") {
    return std::string("<instance_geometry url=\"#") + geometry + "\"/>";
}

TEST(CDaeImporterHeader, unitsAndUpAxes) {
    // A text that gives no usable scale must end as 1, since a zero, negative or infinite unit
    // would flatten, mirror or blow up the model. "1e39" is a proper number, but lies beyond the
    // largest float, about 3.4e38, so it counts as unusable too.
    const struct {
        const char* text;
        float unit;
    } units[] = {{"0.0254", 0.0254f}, {"", 1}, {"0", 1}, {"-2", 1}, {"abc", 1}, {"nan", 1}, {"inf", 1}, {"1e39", 1}};
    for (const auto& c : units)
        EXPECT_FLOAT_EQ(CDaeImporter::unitOf(c.text, 1.0f), c.unit) << c.text;
    // The names are matched exactly, capitals included: "z_up" is not taken for "Z_UP" but falls
    // back to 1, the y axis, which is COLLADA's own default. The numbers are the index of the
    // axis: x 0, y 1, z 2.
    const struct {
        const char* text;
        int axis;
    } axes[] = {{"X_UP", 0}, {"Y_UP", 1}, {"Z_UP", 2}, {"z_up", 1}, {"", 1}, {"UP", 1}};
    for (const auto& c : axes)
        EXPECT_EQ(CDaeImporter::upAxisOf(c.text), c.axis) << c.text;
}

using DaeImport = EngineSuite;

// These answers are asked for right after construction, without importNative: the constructor has
// already opened the document and read its header, materials and pictures.
TEST_F(DaeImport, theHeaderSaysWhoWroteTheDocumentAndTheTexturesItNeeds) {
    TemporaryFolder folder;
    // Both materials use the one effect "e", so the same picture is reached twice, which is what
    // puts the listing without duplicates to the test.
    const std::string materials =
        "<library_images><image id=\"img\"><init_from>maps/a.png</init_from></image></library_images>"
        "<library_effects><effect id=\"e\"><profile_COMMON><technique sid=\"t\"><lambert><diffuse>"
        "<texture texture=\"img\" texcoord=\"uv\"/></diffuse></lambert></technique></profile_COMMON></effect>"
        "</library_effects><library_materials><material id=\"m1\"><instance_effect url=\"#e\"/></material>"
        "<material id=\"m2\"><instance_effect url=\"#e\"/></material></library_materials>";
    // The first case carries a unit and the exporter's own tool name. The second leaves the unit
    // empty, so besides the foreign tool it shows the fallback to 1 in a whole document.
    const struct {
        const char* tool;
        const char* unit;
        bool own;
        float expectedUnit;
    } cases[] = {{"Quillo 1.2.0", "0.0254", true, 0.0254f}, {"Other Modeller 3.1", "", false, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        dae::Header header;
        header.tool = c.tool;
        header.unit = c.unit;
        header.upAxis = "X_UP";
        // Both passes write the same file. That works because the importer of the earlier pass is
        // destroyed at the end of the loop body, before the file is replaced.
        const fs::path path = write(folder.path() / "doc.dae", dae::document(materials, header));
        CDaeImporter importer(path.string(), false, 2, false, false);
        ASSERT_TRUE(importer.isOpen());
        EXPECT_EQ(importer.fromOwnExporter(), c.own);
        EXPECT_FLOAT_EQ(importer.unit(), c.expectedUnit);
        EXPECT_EQ(importer.upAxis(), 0);
        // One picture for two materials, listed once; a plain document asks for it.
        EXPECT_EQ(importer.getTexturePathList(), std::vector<std::string>{"maps/a.png"});
        EXPECT_TRUE(importer.needTextureFiles());
        EXPECT_EQ(importer.getImporterType(), 3);
    }
}

// Walks down the groups depth first and collects the furniture in the order of the children. A
// null product gives an empty list, so a failed import shows up as a count of 0 instead of a
// crash. The pointers are borrowed: the caller must keep the product alive while using them.
std::vector<CFurniture*> furnitureOf(CProduct* product) {
    std::vector<CFurniture*> result;
    if (!product)
        return result;
    if (product->isKindOf(ECI_Group))
        for (const auto& child : static_cast<CGroup*>(product)->getProducts()) {
            const auto inner = furnitureOf(child.get());
            result.insert(result.end(), inner.begin(), inner.end());
        }
    if (product->isKindOf(ECI_Furniture))
        result.push_back(static_cast<CFurniture*>(product));
    return result;
}

// Looks at the first representation for the model view and leaves out null items and items that
// are not meshes. Furniture without such a representation gives an empty list, so callers check
// the size before they use the first item. The pointers belong to the representation.
std::vector<CRepresentItem*> meshItemsOf(CFurniture* furniture) {
    std::vector<CRepresentItem*> items;
    if (CRepresentation* model = furniture->getRepresentations().getFirstRepresentation(MODEL_VIEW))
        for (const auto& item : model->getItems())
            if (item && item->getRepresentType() == ERIT_Mesh3D)
                items.push_back(item.get());
    return items;
}

// A set, so pieces that share a mesh count once: three boxes of which two share a mesh give two
// names. The size therefore tells how many distinct meshes an import made, while furnitureOf tells
// how many pieces.
std::set<std::string> meshNamesOf(CProduct* product) {
    std::set<std::string> names;
    for (CFurniture* furniture : furnitureOf(product))
        for (CRepresentItem* item : meshItemsOf(furniture))
            names.insert(item->getName());
    return names;
}

std::set<std::string> filesIn(int type) {
    std::set<std::string> names;
    // The name "x" is a placeholder to get a path from the locator; its parent is the folder
    // wanted.
    const fs::path folder = fs::path(CResourceLocator::constructTempUserPath(type, "x")).parent_path();
    // With the error code, a folder that does not exist gives an iterator already at its end, and
    // so an empty set, instead of an exception.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.insert(entry.path().filename().string());
    return names;
}

// The triangles of the mesh whose winding turns them away from the mesh's middle, of `total`.
size_t outwardTriangles(const Ogre::MeshPtr& mesh, size_t& total) {
    // Set before the early return, so a missing mesh reports 0 of 0. The caller compares both
    // numbers with 12, so that cannot pass for a good mesh.
    total = 0;
    if (!mesh || !mesh->sharedVertexData)
        return 0;
    // The positions are expected in buffer 0, as the first three floats of a vertex. A mesh that
    // kept them in another buffer or behind other data would need its vertex declaration consulted
    // here.
    const Ogre::HardwareVertexBufferSharedPtr buffer = mesh->sharedVertexData->vertexBufferBinding->getBuffer(0);
    std::vector<float> floats(buffer->getSizeInBytes() / sizeof(float));
    buffer->readData(0, buffer->getSizeInBytes(), floats.data());
    // The distance between two vertices counted in floats, not bytes: a vertex of 32 bytes would
    // give 8, and vertex i would then start at floats[i * 8].
    const size_t stride = buffer->getVertexSize() / sizeof(float);
    const auto at = [&](uint32_t i) { return Ogre::Vector3(&floats[i * stride]); };
    // The middle of the bounding box stands for the inside of the shape. That judges convex shapes
    // such as the boxes here correctly; in a shape with hollows, a rightly wound triangle may
    // still face the middle.
    const Ogre::Vector3 middle = mesh->getBounds().getCenter();
    size_t outward = 0;
    for (unsigned s = 0; s < mesh->getNumSubMeshes(); ++s) {
        const Ogre::IndexData* indexData = mesh->getSubMesh(s)->indexData;
        const Ogre::HardwareIndexBufferSharedPtr indices = indexData->indexBuffer;
        std::vector<uint32_t> list(indexData->indexCount);
        // The index buffer may be 16 or 32 bits wide. Narrow indices are read into a list of their
        // own width and then widened, because read straight into `list` two of them would land in
        // one element.
        if (indices->getType() == Ogre::HardwareIndexBuffer::IT_32BIT) {
            indices->readData(0, list.size() * 4, list.data());
        } else {
            std::vector<uint16_t> narrow(list.size());
            indices->readData(0, narrow.size() * 2, narrow.data());
            list.assign(narrow.begin(), narrow.end());
        }
        // Written as i + 2 < size so that an empty list ends the loop at once; size - 2 would wrap
        // round to a huge number. One or two indices left over at the end form no triangle and are
        // not counted.
        for (size_t i = 0; i + 2 < list.size(); i += 3, ++total) {
            const Ogre::Vector3 a = at(list[i]), b = at(list[i + 1]), c = at(list[i + 2]);
            // The cross product points to the side from which the corners run counter-clockwise.
            // For a unit box's top triangle (0,0,1), (1,0,1), (1,1,1) it is (0,0,1); the centroid
            // less the middle is about (0.17, -0.17, 0.5), so the product is 0.5 and the triangle
            // counts. A triangle without area gives 0 and adds to the total alone.
            outward += (b - a).crossProduct(c - a).dotProduct((a + b + c) / 3.0f - middle) > 0.0f;
        }
    }
    return outward;
}

// The texture the first pass of the furniture's first material names; empty for none.
std::string textureOf(CFurniture* furniture) {
    // Reads the material by the name the furniture carries, so it shows what the import registered
    // with the engine. A material that was not found and one without a texture both give an empty
    // string; tests that expect a texture therefore cover both.
    const Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(furniture->getMaterialNameAt(0));
    if (!material || !material->getTechnique(0) || !material->getTechnique(0)->getPass(0))
        return std::string();
    const Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    return pass->getNumTextureUnitStates() > 0 ? pass->getTextureUnitState(0)->getTextureName() : std::string();
}

// Lights and cameras do not come with the product but in the extras beside it, so the two are kept
// together. The holder must outlive the plain furniture pointers that the tests take from the
// product.
struct Imported {
    CObjPointer<CProduct> product;
    CBaseImporterExtras extras;
};

// The importer is destroyed on return, so the tests look at meshes, materials and textures that
// have to stand without it. Its error message and work folder are gone as well; tests that need
// those build their own importer.
Imported import(CSpatialStructure* structure, const fs::path& path, int64_t mode, bool backFaces = false) {
    // The importer takes the back faces before the mode, the reverse of this function's order.
    CDaeImporter importer(path.string(), backFaces, mode, false, false);
    Imported result;
    result.product = importer.importNative(structure, result.extras);
    return result;
}

class DaeProject : public DaeImport {
protected:
    // Must stay declared before `structure`: members are initialised in order of declaration, and
    // the structure is asked from the finished project. The framework builds a new fixture for
    // each test, so no test sees the products of another.
    CProject project{nullptr, CProject::SKY_None};
    CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(PLAN_VIEW);
};

// The same scene is read as a plain document and out of two kinds of archive. The expectations are
// shared, so a difference in unpacking or in finding the picture shows as a failure of that one
// file, named by the trace.
TEST_F(DaeProject, theGeneratedSceneGivesThreeBoxesOnTheirMeshesTheLightAndTheCamera) {
    ASSERT_TRUE(structure);
    for (const char* file : {"scene.dae", "scene.kmz", "scene.zae"}) {
        SCOPED_TRACE(file);
        const Imported imported = import(structure, kModels / file, 2);
        ASSERT_TRUE(imported.product);
        EXPECT_TRUE(imported.product->isKindOf(ECI_Group));
        // The product is named after the file without its extension, whichever of the three
        // containers it came from.
        EXPECT_EQ(imported.product->getCustomName(), "scene");
        const auto boxes = furnitureOf(imported.product.get());
        ASSERT_EQ(boxes.size(), 3u);
        // The two boxes as drawn share a mesh; the mirrored one has its own, turned inside out
        // again.
        EXPECT_EQ(meshNamesOf(imported.product.get()).size(), 2u);
        // The name of a mesh item is also the name of its file in the temporary mesh folder, so
        // each distinct mesh must have been saved there.
        for (const std::string& name : meshNamesOf(imported.product.get()))
            EXPECT_TRUE(fs::exists(CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, name))) << name;
        // Every box, the mirrored one too, shows its faces outwards.
        for (CFurniture* box : boxes) {
            const auto items = meshItemsOf(box);
            ASSERT_EQ(items.size(), 1u);
            // A box has six faces of two triangles, hence 12. Comparing both the outward count and
            // the total tells a wrongly wound mesh (fewer outward) from one with missing or extra
            // triangles.
            size_t total = 0;
            EXPECT_EQ(outwardTriangles(items[0]->get3DMesh(), total), 12u) << items[0]->getName();
            EXPECT_EQ(total, 12u);
        }
        // The picture came along: the material has a texture, from the archives' work folders too.
        EXPECT_FALSE(boxes[0]->getMaterialNameAt(0).empty());
        EXPECT_FALSE(textureOf(boxes[0]).empty());
        ASSERT_EQ(imported.extras.lights.size(), 1u);
        EXPECT_EQ(imported.extras.lights[0].name, "Lamp");
        EXPECT_EQ(imported.extras.lights[0].type, 0);
        // The place is compared in the project's coordinates, after unit and up axis were applied,
        // and with a small tolerance because it passes through float matrices.
        EXPECT_LT(imported.extras.lights[0].transform.getTrans().distance(Ogre::Vector3(2.5f, -2, 3)), 1e-5f);
        ASSERT_EQ(imported.extras.cameras.size(), 1u);
        EXPECT_EQ(imported.extras.cameras[0].first, "View");
        // linear() below leaves the translation out, as a direction must not be moved. The aim
        // runs from (2.5, -6, 2) to (2.5, 0, 0.5), which is (0, 6, -1.5), or about (0, 0.970,
        // -0.243) at length one. Since the rotated axis is not normalised, a scale left in the
        // camera's transform would fail here too.
        EXPECT_LT(imported.extras.cameras[0].second.getTrans().distance(Ogre::Vector3(2.5f, -6, 2)), 1e-5f);
        // The camera looks along its own −z at the point it was aimed at.
        const Ogre::Vector3 look = imported.extras.cameras[0].second.linear() * Ogre::Vector3::NEGATIVE_UNIT_Z;
        EXPECT_LT(look.distance((Ogre::Vector3(2.5f, 0, 0.5f) - Ogre::Vector3(2.5f, -6, 2)).normalisedCopy()), 1e-5f);
    }
    // Every box is instanced, so the middle mode keeps them; the first merges them.
    EXPECT_EQ(furnitureOf(import(structure, kModels / "scene.dae", 1).product.get()).size(), 3u);
    // Mode 0 merges everything, and a single result is handed back as the furniture itself, not as
    // a group of one.
    const Imported merged = import(structure, kModels / "scene.dae", 0);
    ASSERT_TRUE(merged.product && merged.product->isKindOf(ECI_Furniture));
    EXPECT_EQ(merged.product->getCustomName(), "scene");
}

TEST_F(DaeProject, mergeModesKeepInstancedGeometriesApartOrMergeEverything) {
    TemporaryFolder folder;
    // Here "tri" stands in a, b, c and f, and "other" in d, e and f. Node f holds two geometries
    // and gives two pieces, so the six nodes make 4 + 3 = 7 pieces on 2 meshes.
    const fs::path path =
        write(folder.path() / "modes.dae",
              dae::document(triangleGeometries() +
                            dae::scene("<node id=\"a\"><translate>0 0 0</translate>" + instance() +
                                       "</node>"
                                       "<node id=\"b\"><translate>2 0 0</translate>" +
                                       instance() +
                                       "</node>"
                                       "<node id=\"c\"><translate>4 0 0</translate>" +
                                       instance() +
                                       "</node>"
                                       "<node id=\"d\"><translate>0 4 0</translate>" +
                                       instance("other") + "</node><node id=\"e\"><translate>2 4 0</translate>" +
                                       instance("other") +
                                       "</node><node id=\"f\"><translate>4 4 0</translate><instance_geometry "
                                       "url=\"#tri\"/><instance_geometry url=\"#other\"/></node>")));
    // Mode 1 here: "tri" and "other" are both instanced, so nothing merges; write one that is not.
    const fs::path single =
        write(folder.path() / "single.dae",
              dae::document(triangleGeometries() +
                            dae::scene("<node id=\"a\">" + instance() +
                                       "</node><node id=\"b\"><translate>2 0 0"
                                       "</translate>" +
                                       instance() + "</node><node id=\"c\"><translate>4 0 0</translate>" + instance() +
                                       "</node><node id=\"d\"><translate>0 4 0</translate>" + instance("other") +
                                       "</node>")));
    // Pieces and meshes are counted separately because instances share a mesh: "single" unmerged
    // has 3 + 1 = 4 pieces but 2 meshes. Merged, it has one of both and no group around it, as the
    // false in the first row says.
    const struct {
        fs::path file;
        int64_t mode;
        bool group;
        size_t furniture, meshes;
    } cases[] = {
        {single, 0, false, 1, 1},
        {single, 1, true, 4, 2},
        {single, 2, true, 4, 2},
        {path, 2, true, 7, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string() + " mode " + std::to_string(c.mode));
        const Imported imported = import(structure, c.file, c.mode);
        ASSERT_TRUE(imported.product);
        // A product that is not a group must still be furniture, as furnitureOf would otherwise
        // count nothing in the next check.
        EXPECT_EQ(imported.product->isKindOf(ECI_Group), c.group);
        EXPECT_EQ(furnitureOf(imported.product.get()).size(), c.furniture);
        EXPECT_EQ(meshNamesOf(imported.product.get()).size(), c.meshes);
    }
}

Ogre::Matrix4 moved(float x, float y, float z) {
    Ogre::Matrix4 m = Ogre::Matrix4::IDENTITY;
    m.makeTrans(x, y, z);
    return m;
}

Ogre::Matrix4 scaled(float x, float y, float z) {
    Ogre::Matrix4 m;
    // A negative factor gives a reflection, which is how the chain test below uses it.
    // makeTransform fills the whole matrix, so `m` needs no start value.
    m.makeTransform(Ogre::Vector3::ZERO, Ogre::Vector3(x, y, z), Ogre::Quaternion::IDENTITY);
    return m;
}

// The world box of the furniture's mesh.
Ogre::AxisAlignedBox boxOf(CFurniture* furniture) {
    return furniture->getWorldAABB(0);
}

// The expected places are worked out here from the same steps with Ogre's matrices, apart from the
// importer. The inner node lies under two reflections, which together keep the winding, while the
// middle one lies under one and is truly mirrored.
TEST_F(DaeProject, worldPlacesAreTheNodeChainsProductThroughReflections) {
    TemporaryFolder folder;
    // Outer: turned 90° about z and moved; middle: a reflection in x; inner: a second reflection.
    const std::string nodes = "<node id=\"outer\"><translate>10 0 0</translate><rotate>0 0 1 90</rotate>" + instance() +
                              "<node id=\"middle\"><translate>0 5 0</translate><scale>-1 1 1</scale>" + instance() +
                              "<node id=\"inner\"><translate>0 0 3</translate><scale>1 -1 1</scale>" + instance() +
                              "</node></node></node>";
    const fs::path path = write(folder.path() / "chain.dae", dae::document(triangleGeometries() + dae::scene(nodes)));
    const Imported imported = import(structure, path, 2);
    ASSERT_TRUE(imported.product);
    const auto pieces = furnitureOf(imported.product.get());
    ASSERT_EQ(pieces.size(), 3u);
    // The steps of a node multiply from left to right as they are written, so the last one acts
    // first on a point. The corner (0,2,0) is turned to (-2,0,0) and then moved to (8,0,0); the
    // whole triangle covers (8,0,0) to (10,1,0).
    const Ogre::Matrix4 outer =
        moved(10, 0, 0) * Ogre::Matrix4(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z));
    // A child's steps follow its parent's product. The corner (0,2,0) goes to (0,7,0) by the
    // middle node's own steps, and by the outer's turn and move to (3,0,0). The middle box is
    // (3,-1,0) to (5,0,0), and the inner one (5,-1,3) to (7,0,3), so the three cannot be confused.
    const Ogre::Matrix4 middle = outer * moved(0, 5, 0) * scaled(-1, 1, 1);
    const Ogre::Matrix4 inner = middle * moved(0, 0, 3) * scaled(1, -1, 1);
    std::vector<Ogre::AxisAlignedBox> expected;
    for (const Ogre::Matrix4& m : {outer, middle, inner}) {
        // A new box is empty, so the first merged corner sets it and the others widen it. Starting
        // from a box round the origin would wrongly include that point.
        Ogre::AxisAlignedBox box;
        for (const Ogre::Vector3& corner : {Ogre::Vector3(0, 0, 0), Ogre::Vector3(1, 0, 0), Ogre::Vector3(0, 2, 0)})
            box.merge(m * corner);
        expected.push_back(box);
    }
    // Each expected box is matched by one piece.
    size_t matched = 0;
    // The order in which the importer returns the pieces is left open, so each box is compared
    // with each piece. Corners are compared by distance, as the turn by 90° leaves small rounding
    // errors.
    for (const Ogre::AxisAlignedBox& box : expected)
        for (CFurniture* piece : pieces) {
            const Ogre::AxisAlignedBox actual = boxOf(piece);
            if (actual.getMinimum().distance(box.getMinimum()) < 1e-3f &&
                actual.getMaximum().distance(box.getMaximum()) < 1e-3f)
                ++matched;
        }
    EXPECT_EQ(matched, 3u);
}

TEST_F(DaeProject, aLightOfTwoNodesIsRecordedOnceAndANodeCycleIsRefused) {
    TemporaryFolder folder;
    // The ambient light has neither place nor direction and is expected to give no entry, so the
    // one light recorded must be the spot.
    const std::string lights = "<library_lights><light id=\"l\"><technique_common><spot><color>1 0 0</color>"
                               "<falloff_angle>40</falloff_angle></spot></technique_common></light>"
                               "<light id=\"sun\"><technique_common><ambient><color>1 1 1</color></ambient>"
                               "</technique_common></light></library_lights>";
    // Nodes a and b each instance the other, which would go on for ever if followed blindly. Node
    // a draws "tri" and b draws "other", so each visit that is let through adds one piece to the
    // count.
    const std::string nodes = "<node id=\"first\" name=\"First\"><translate>1 2 3</translate>"
                              "<instance_light url=\"#l\"/></node><node id=\"second\" name=\"Second\">"
                              "<instance_light url=\"#l\"/></node><node id=\"amb\"><instance_light url=\"#sun\"/>"
                              "</node><node id=\"a\">" +
                              instance() +
                              "<instance_node url=\"#b\"/></node>"
                              "<node id=\"b\"><translate>1 0 0</translate>" +
                              instance("other") + "<instance_node url=\"#a\"/></node>";
    const fs::path path =
        write(folder.path() / "lights.dae", dae::document(lights + triangleGeometries() + dae::scene(nodes)));
    const Imported imported = import(structure, path, 2);
    ASSERT_TRUE(imported.product);
    // Of the two nodes that use the light, the first in the document gives it its name and place,
    // so the entry stands at (1,2,3) and not at the origin, where the second node is.
    ASSERT_EQ(imported.extras.lights.size(), 1u);
    EXPECT_EQ(imported.extras.lights[0].name, "First");
    EXPECT_EQ(imported.extras.lights[0].type, 2);
    // The cone's angle is carried over in degrees just as the document writes it.
    EXPECT_FLOAT_EQ(imported.extras.lights[0].spotOuterAngle, 40.0f);
    EXPECT_LT(imported.extras.lights[0].transform.getTrans().distance(Ogre::Vector3(1, 2, 3)), 1e-6f);
    // a, its b, b's a again (refused there), then b and its a (refused there): four pieces.
    EXPECT_EQ(furnitureOf(imported.product.get()).size(), 4u);
}

TEST_F(DaeProject, oneRootIsItsProductAndYUpNodesStandUp) {
    TemporaryFolder folder;
    dae::Header header;
    header.upAxis = "Y_UP";
    header.unit = "0.01";
    const fs::path path =
        write(folder.path() / "one.dae",
              dae::document(triangleGeometries() + dae::scene("<node id=\"n\" name=\"Stool\"><translate>0 200 0"
                                                              "</translate>" +
                                                              instance() + "</node>"),
                            header));
    // The one node holds one geometry, so the product is that furniture itself without a group
    // round it.
    const Imported imported = import(structure, path, 2);
    ASSERT_TRUE(imported.product && imported.product->isKindOf(ECI_Furniture));
    // Y up in centimetres: 200 up is 2 m above; the triangle's 2 along y stands 2 cm tall.
    const Ogre::AxisAlignedBox box = boxOf(static_cast<CFurniture*>(imported.product.get()));
    EXPECT_NEAR(box.getMinimum().z, 2.0f, 1e-4f);
    EXPECT_NEAR(box.getMaximum().z, 2.02f, 1e-4f);
}

// Numbers written with the decimal comma of the exporter's language read as with points: the
// unit, the positions and a translation, while a name of digits and commas stays as written.
TEST_F(DaeProject, numbersWithDecimalCommasReadAsDecimalPoints) {
    TemporaryFolder folder;
    dae::Header header;
    header.unit = "0,01";
    std::string text = dae::document(
        triangleGeometries() +
            dae::scene("<node id=\"n\" name=\"Stool 1,5\"><translate>0 0 250,5</translate>" + instance() + "</node>"),
        header);
    // The triangle 1.5 long instead of 1.
    const std::string written = dae::source("tri-p", {0, 0, 0, 1, 0, 0, 0, 2, 0}, 3);
    std::string commas = written;
    const size_t at = commas.find(">0 0 0 1 0 0");
    // Checked before the replacement, since replace at npos would throw and hide the real cause: a
    // changed way of writing numbers. The 12 replaced characters are the closing bracket of the
    // tag and the six numbers with their spaces.
    ASSERT_NE(at, std::string::npos) << written;
    commas.replace(at, 12, ">0 0 0 1,5 0 0");
    ASSERT_NE(text.find(written), std::string::npos);
    text.replace(text.find(written), written.size(), commas);
    // prepareDocumentText changes its argument in place, so it gets a copy. The import below is
    // then given the text still holding its commas and has to prepare it by itself.
    std::string prepared = text;
    ASSERT_EQ(CDaeImporter::prepareDocumentText(prepared), "");
    EXPECT_NE(prepared.find("meter=\"0.01\""), std::string::npos);
    EXPECT_NE(prepared.find("name=\"Stool 1,5\""), std::string::npos);

    const Imported imported = import(structure, write(folder.path() / "commas.dae", text), 2);
    ASSERT_TRUE(imported.product && imported.product->isKindOf(ECI_Furniture));
    const Ogre::AxisAlignedBox box = boxOf(static_cast<CFurniture*>(imported.product.get()));
    // The unit scales the corrected numbers: 1.5 × 0.01 = 0.015 across and 2 × 0.01 = 0.02 along
    // y. The triangle is flat in z, so its centre shows the translation alone, 250.5 × 0.01 =
    // 2.505. A comma read as a separator would change these numbers or how many there are.
    EXPECT_NEAR(box.getSize().x, 0.015f, 1e-5f) << "centimetres, 1.5 long";
    EXPECT_NEAR(box.getSize().y, 0.02f, 1e-5f);
    EXPECT_NEAR(box.getCenter().z, 2.505f, 1e-4f);
}

TEST_F(DaeProject, indexWidthFollowsTheVertexCount) {
    TemporaryFolder folder;
    // The counts lie on either side of what 16-bit indices can address, and both divide by three,
    // so the list of indices makes whole triangles: 21845 and 23334 of them.
    for (const size_t count : {size_t(65535), size_t(70002)}) {
        SCOPED_TRACE(count);
        std::vector<double> positions;
        std::string p;
        for (size_t i = 0; i < count; ++i) {
            // The first two coordinates number the vertices on a grid 300 wide, so no two are
            // equal and joining equal vertices cannot lower the count checked below. Vertex 301 is
            // (1, 1, 0). The division i / 300 is meant to be one of whole numbers.
            positions.insert(positions.end(), {double(i % 300), double(i / 300), double(i % 7)});
            p += std::to_string(i) + " ";
        }
        const std::string mesh = dae::source("p", positions, 3) +
                                 "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>"
                                 "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>" +
                                 p + "</p></triangles>";
        const fs::path path =
            write(folder.path() / ("n" + std::to_string(count) + ".dae"),
                  dae::document("<library_geometries>" + dae::geometry("g", mesh) + "</library_geometries>" +
                                dae::scene("<node id=\"n\"><instance_geometry url=\"#g\"/></node>")));
        const Imported imported = import(structure, path, 2);
        ASSERT_TRUE(imported.product && imported.product->isKindOf(ECI_Furniture));
        const auto items = meshItemsOf(static_cast<CFurniture*>(imported.product.get()));
        ASSERT_EQ(items.size(), 1u);
        const Ogre::MeshPtr& engineMesh = items[0]->get3DMesh();
        ASSERT_TRUE(engineMesh && engineMesh->getNumSubMeshes() == 1);
        EXPECT_EQ(engineMesh->sharedVertexData->vertexCount, count);
        // The width is chosen by the number of vertices: 65535 vertices have 65534 as their
        // highest index, which fits 16 bits, while 70002 do not fit.
        EXPECT_EQ(engineMesh->getSubMesh(0)->indexData->indexBuffer->getType(),
                  count < 65536 ? Ogre::HardwareIndexBuffer::IT_16BIT : Ogre::HardwareIndexBuffer::IT_32BIT);
    }
}

TEST_F(DaeProject, badDocumentsAndArchivesGiveNothingAndLeaveNoFiles) {
    TemporaryFolder folder;
    const std::string good =
        dae::document(triangleGeometries() + dae::scene("<node id=\"n\">" + instance() + "</node>"));
    // Packs small texts into an archive and returns its path. The callers give one entry apiece,
    // so the scratch file "entry" is not rewritten while an archive is being filled.
    const auto zipOf = [&](const char* name, const std::vector<std::pair<std::string, std::string>>& entries) {
        // The saver gets a pointer to this string, so the string must live at least as long as the
        // saver. Declared first, it is destroyed last.
        const std::string target = (folder.path() / name).string();
        CZipFileSaver zip(&target);
        for (const auto& [entry, text] : entries)
            EXPECT_TRUE(zip.addFile(write(folder.path() / "entry", text).string(), entry));
        EXPECT_TRUE(zip.close());
        return folder.path() / name;
    };
    std::string truncated;
    {
        std::ifstream in(kModels / "scene.kmz", std::ios::binary);
        truncated.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A ZIP file keeps its directory at the end, so the first half of an archive has entries
        // but no directory to find them by.
        truncated.resize(truncated.size() / 2);
    }
    const fs::path oversized = folder.path() / "huge.dae";
    write(oversized, good);
    // One byte over the limit, so the size alone is what must refuse it. The file starts with a
    // good document, and the bytes added by the resize are zeros.
    fs::resize_file(oversized, CDaeImporter::kMaxDocumentBytes + 1);
    std::string entity = good;
    // A length of 0 makes this an insertion before the root element. The entity is declared but
    // not used in the text, so the declaration by itself has to be enough for a refusal.
    entity.replace(entity.find("<COLLADA"), 0,
                   "<!DOCTYPE COLLADA [<!ENTITY secret SYSTEM \"file:///etc/hostname\">]>\n");
    // The "nan" is the fourth number of the matrix, the translation in x. Let through, it would
    // spread to the piece's place and its bounding box.
    std::string nan = dae::document(
        triangleGeometries() +
        dae::scene("<node id=\"n\"><matrix>1 0 0 nan 0 1 0 0 0 0 1 0 0 0 0 1</matrix>" + instance() + "</node>"));
    // Bytes that are no UTF-8 in an attribute's name: pugixml reads them, libxml2 under
    // collada-dom does not, and collada-dom's reader never ends on them.
    std::string badBytes = good;
    // The 13 characters replaced are the whole opening tag of the node, which therefore must be
    // written in `good` exactly like this.
    badBytes.replace(badBytes.find("<node id=\"n\">"), 13, "<node \xff\xfe=\"1\" id=\"n\">");
    // The cases fail at different stages: opening the file, unpacking, parsing, and converting.
    // "noscene.dae" is well formed but places none of its geometries, and "missing.dae" is simply
    // not written.
    const fs::path cases[] = {
        write(folder.path() / "damaged.dae", good.substr(0, good.size() / 2)),
        // Damaged XML on which collada-dom's own reader never ends.
        fs::path(QUILLO_DAE_FIXTURES_DIR) / "endless.dae",
        write(folder.path() / "badbytes.dae", badBytes),
        write(folder.path() / "noscene.dae", dae::document(triangleGeometries())),
        write(folder.path() / "entity.dae", entity),
        write(folder.path() / "nan.dae", nan),
        oversized,
        folder.path() / "missing.dae",
        write(folder.path() / "truncated.kmz", truncated),
        zipOf("nodae.kmz", {{"readme.txt", "no model here"}}),
        zipOf("damaged.zae", {{"scene.dae", good.substr(0, 300)}}),
    };
    // Other imports may have left files in these folders, so the state before is kept and compared
    // with the state after, instead of expecting empty folders.
    const std::set<std::string> meshes = filesIn(CResourceLocator::Meshes);
    const std::set<std::string> scripts = filesIn(CResourceLocator::MaterialScripts);
    for (const fs::path& path : cases) {
        SCOPED_TRACE(path.filename().string());
        CDaeImporter importer(path.string(), false, 2, false, false);
        CBaseImporterExtras extras;
        // importNative is called without asking isOpen first: on a document that did not open it
        // has to return nothing in an orderly way and still have its message ready.
        EXPECT_FALSE(importer.importNative(structure, extras));
        EXPECT_TRUE(importer.workFolder().empty());
        // Each refusal says why.
        EXPECT_FALSE(importer.errorMessage().empty());
    }
    // A cancel during the conversion, and a progress report that throws.
    {
        CDaeImporter importer((kModels / "scene.dae").string(), false, 2, false, false);
        // Returning true from the report asks the import to stop, here at the first report. The
        // lists of imported names must then be empty too, or the caller would take over meshes and
        // materials that no product uses.
        importer.setUpdateProps([](void*, unsigned short) { return true; }, nullptr);
        CBaseImporterExtras extras;
        EXPECT_FALSE(importer.importNative(structure, extras));
        EXPECT_TRUE(extras.importedMeshNames.empty() && extras.importedMaterialNames.empty());
    }
    {
        CDaeImporter importer((kModels / "scene.dae").string(), false, 2, false, false);
        // The exception has to reach the caller of importNative unchanged. The comparisons below
        // then show that the files written up to that point were removed on this path as well.
        importer.setUpdateProps([](void*, unsigned short) -> bool { throw std::runtime_error("report"); }, nullptr);
        CBaseImporterExtras extras;
        EXPECT_THROW(importer.importNative(structure, extras), std::runtime_error);
    }
    // Compared after all failures together, so a difference here says that files were left but not
    // by which case. The names in the sets help to find it.
    EXPECT_EQ(filesIn(CResourceLocator::Meshes), meshes);
    EXPECT_EQ(filesIn(CResourceLocator::MaterialScripts), scripts);
    EXPECT_TRUE(structure->getProducts().empty());
    // The import's look-up of stored files was closed each time, the exception's too.
    ASSERT_TRUE(CGlobals::beginImport());
    // Ends the look-up that the check itself has just opened; left open, it would stand in the way
    // of the next import.
    CGlobals::endImport();
}

// Opening a second archive removes the folder of the first, even while the first importer still
// exists. Code that holds two importers must therefore be done with the files of the first before
// it opens the second.
TEST_F(DaeProject, aSecondArchiveTakesAwayTheFirstOnesWorkFolder) {
    CDaeImporter first((kModels / "scene.kmz").string(), false, 2, false, false);
    ASSERT_TRUE(first.isOpen());
    // Kept as a copy, since the check after the second archive needs the old path whatever the
    // first importer then reports.
    const std::string folder = first.workFolder();
    ASSERT_FALSE(folder.empty());
    // The folders inside the archive are kept when it is unpacked, so relative paths in the
    // document go on leading to the pictures. As these are at hand, the importer does not ask for
    // texture files as it does for a plain document.
    EXPECT_TRUE(fs::exists(fs::path(folder) / "models" / "scene.png"));
    EXPECT_FALSE(first.needTextureFiles());
    CDaeImporter second((kModels / "scene.zae").string(), false, 2, false, false);
    ASSERT_TRUE(second.isOpen());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_NE(second.workFolder(), folder);
    EXPECT_EQ(fs::path(second.documentPath()).filename(), "scene.dae");
}

// The importer is picked by the extension without regard to capitals, as "b.ZAE" shows.
// Registration has to come first, because createImporter goes by what was registered.
TEST(DaeImportRegistration, theColladaExtensionsGetTheColladaImporter) {
    quillo::registerImportPlugins();
    for (const char* name : {"a.dae", "b.ZAE", "c.kmz", "d.zip"}) {
        const auto importer = CBaseImporter::createImporter((kModels / name).string(), {});
        ASSERT_TRUE(importer) << name;
        EXPECT_EQ(importer->getImporterType(), 3) << name;
    }
}

// A unit square "quad" in z = 0 with normals and texture coordinates, facing +z.
std::string quadGeometry(const std::string& id = "quad") {
    // The indices come in pairs, vertex then texture coordinate, for the triangles 0 1 2 and 0 2
    // 3. Normals need no index of their own, as they are listed under the vertices. The id goes
    // into the XML as it is, so a caller with an ampersand passes it already escaped.
    return dae::geometry(id, dae::source(id + "-p", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, 3) +
                                 dae::source(id + "-n", {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, 3) +
                                 dae::source(id + "-t", {0, 0, 1, 0, 1, 1, 0, 1}, 2) + "<vertices id=\"" + id +
                                 "-v\"><input semantic=\"POSITION\" source=\"#" + id +
                                 "-p\"/><input semantic=\"NORMAL\" source=\"#" + id + "-n\"/></vertices><triangles count=\"2\" material=\"s\"><input semantic=\"VERTEX\" "
                                 "source=\"#" +
                                 id + "-v\" offset=\"0\"/><input semantic=\"TEXCOORD\" source=\"#" + id +
                                 "-t\" offset=\"1\" set=\"0\"/><p>0 0 1 1 2 2 0 0 2 2 3 3</p></triangles>");
}

// A document of one quad whose material has the effect's common technique `technique`, with
// `params` and `images` beside it.
std::string quadDocument(const std::string& technique, const std::string& params = std::string(),
                         const std::string& images = std::string()) {
    // The symbol "s" on the triangles is bound by the node to material "m", which uses effect "e".
    // The symbol is the one name shared with quadGeometry, so changing it there leaves the quad
    // without its material.
    return dae::document("<library_images>" + images + "</library_images><library_effects><effect id=\"e\">"
                         "<profile_COMMON>" + params + "<technique sid=\"t\">" + technique +
                         "</technique></profile_COMMON></effect></library_effects><library_materials><material "
                         "id=\"m\" name=\"Paint\"><instance_effect url=\"#e\"/></material></library_materials>"
                         "<library_geometries>" + quadGeometry() + "</library_geometries>" +
                         dae::scene("<node id=\"n\" name=\"Quad\"><instance_geometry url=\"#quad\"><bind_material>"
                                    "<technique_common><instance_material symbol=\"s\" target=\"#m\"/>"
                                    "</technique_common></bind_material></instance_geometry></node>"));
}

// A quad whose diffuse texture is the picture at `uri`, an image of that id (as the XML writes it).
std::string texturedQuadDocument(const std::string& uri, const std::string& imageId = "img") {
    // The picture is reached in four steps: the texture names sampler "s2", the sampler names
    // surface "f", the surface names the image's id, and the image holds the file. Both uses of
    // the id are written from one argument, so they agree unless a test changes one of them.
    return quadDocument("<lambert><diffuse><texture texture=\"s2\" texcoord=\"uv\"/></diffuse></lambert>",
                        "<newparam sid=\"f\"><surface type=\"2D\"><init_from>" + imageId +
                            "</init_from></surface></newparam>"
                            "<newparam sid=\"s2\"><sampler2D><source>f</source></sampler2D></newparam>",
                        "<image id=\"" + imageId + "\"><init_from>" + uri + "</init_from></image>");
}

// A picture of one colour, 4 × 4 pixels.
void writePicture(const fs::path& path, uint8_t red, uint8_t green, uint8_t blue) {
    // Sixteen pixels of four bytes. With a single colour, neither filtering nor the way the
    // picture is turned changes what is drawn, so a test can compare the colour itself.
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16; ++i)
        pixels.insert(pixels.end(), {red, green, blue, 255});
    // The image uses the vector's memory without taking it over, as the last argument says, so the
    // picture must be saved while the vector is alive. The file format follows from the extension.
    Ogre::Image(Ogre::PF_BYTE_RGBA, 4, 4, 1, pixels.data(), false).save(path.string());
}

// The colour the middle of the furniture shows, drawn from above under a white light shining
// straight down, over blue, with its materials as the 3D view's single-pass scheme draws them.
Ogre::ColourValue drawnColour(CFurniture* furniture) {
    // Held until the function returns, as everything below works on the engine's shared managers
    // and renders.
    CXOgreLockGuard lock;
    const auto items = meshItemsOf(furniture);
    // Without exactly one mesh the answer is black, which none of the tests expects as a colour,
    // so the failure shows in the comparison.
    if (items.size() != 1 || !items[0]->get3DMesh())
        return Ogre::ColourValue::ZERO;
    const Ogre::MeshPtr& mesh = items[0]->get3DMesh();
    Ogre::Root& root = Ogre::Root::getSingleton();
    Ogre::SceneManager* scene = root.createSceneManager();
    // Ambient light and highlights are black, so the colour drawn comes from the diffuse colour or
    // texture under the one white light. A surface squarely facing that light then shows its
    // diffuse colour unchanged.
    scene->setAmbientLight(Ogre::ColourValue::Black);
    Ogre::Light* light = scene->createLight("down");
    light->setType(Ogre::Light::LT_DIRECTIONAL);
    light->setDiffuseColour(Ogre::ColourValue::White);
    light->setSpecularColour(Ogre::ColourValue::Black);
    scene->getRootSceneNode()->createChildSceneNode()->attachObject(light);
    // The light's node is turned in world space to shine along -z, straight onto a quad that faces
    // +z. A quad wound or lit the wrong way would come out dark.
    light->getParentSceneNode()->setDirection(Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Node::TS_WORLD);
    Ogre::Entity* entity = scene->createEntity(mesh);
    // The entity would otherwise use the material names stored in the mesh. Setting the
    // furniture's names part by part draws what the furniture itself would show.
    for (unsigned i = 0; i < entity->getNumSubEntities(); ++i)
        entity->getSubEntity(i)->setMaterialName(furniture->getMaterialNameAt(i));
    // Attached to the root node, so the mesh is drawn in its own coordinates and the furniture's
    // place plays no part. The camera is set over the middle of the mesh's bounds for the same
    // reason.
    scene->getRootSceneNode()->attachObject(entity);
    Ogre::Camera* camera = scene->createCamera("above");
    camera->setNearClipDistance(0.1f);
    camera->setFarClipDistance(100.0f);
    // Ogre's camera looks along -z unless turned, so from 10 above it looks straight down. With
    // the default field of 45° it sees about 8.3 units of height, so the unit quad is only about 2
    // of the 16 pixels high. A greater distance could make the pixel read below miss it.
    scene->getRootSceneNode()
        ->createChildSceneNode(mesh->getBounds().getCenter() + Ogre::Vector3(0, 0, 10))
        ->attachObject(camera);
    // The name is fixed, so the texture must be removed before the function ends; the next call
    // could not create it again otherwise.
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
        "DaeImportDrawn", Ogre::RGN_DEFAULT, Ogre::TEX_TYPE_2D, 16, 16, 0, Ogre::PF_BYTE_RGBA, Ogre::TU_RENDERTARGET);
    Ogre::RenderTarget* target = texture->getBuffer()->getRenderTarget();
    Ogre::Viewport* viewport = target->addViewport(camera);
    viewport->setOverlaysEnabled(false);
    // Blue stands for a quad that was not drawn: a missing or culled face reads as pure blue and
    // not as a colour some test expects.
    viewport->setBackgroundColour(Ogre::ColourValue::Blue);
    viewport->setMaterialScheme(CMaterialOrganizer::getViewportSchemeName(5));
    target->update();
    Ogre::Image image;
    image.create(Ogre::PF_BYTE_RGBA, 16, 16);
    // The pixels are copied out while the target still exists. After that the viewport goes first,
    // since it refers to the camera, and the scene with its camera goes last. The colour is then
    // read from the copy.
    target->copyContentsToMemory(Ogre::Box(0, 0, 16, 16), image.getPixelBox());
    target->removeAllViewports();
    Ogre::TextureManager::getSingleton().remove(texture);
    root.destroySceneManager(scene);
    return image.getColourAt(8, 8, 0);
}

void expectDrawn(const Ogre::ColourValue& drawn, const Ogre::ColourValue& expected) {
    // Compares red, green and blue and leaves alpha out. The tolerance of 0.02 is about five steps
    // of 255, room for rounding on the way through 8-bit pixels.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(drawn.ptr()[i], expected.ptr()[i], 0.02f) << "channel " << i << " of " << drawn;
}

TEST_F(DaeProject, anOpaqueBlackTransparentColourLeavesTheModelInItsColour) {
    TemporaryFolder folder;
    // With A_ONE the opacity is the colour's alpha times the transparency, here 1 × 1, so the
    // model is opaque. The black of the transparent colour must have no effect on what is drawn.
    const fs::path path =
        write(folder.path() / "duck.dae",
              quadDocument("<phong><diffuse><color>0.2 0.5 0.9 1</color></diffuse><transparent opaque=\"A_ONE\">"
                           "<color>0 0 0 1</color></transparent><transparency><float>1</float></transparency>"
                           "</phong>"));
    const Imported imported = import(structure, path, 2);
    ASSERT_TRUE(imported.product && imported.product->isKindOf(ECI_Furniture));
    // The file's diffuse colour under the white light, not black.
    expectDrawn(drawnColour(static_cast<CFurniture*>(imported.product.get())), Ogre::ColourValue(0.2f, 0.5f, 0.9f));
}

TEST_F(DaeProject, texturesAreFoundInFoldersWhoseNamesAURIEscapesAndInArchives) {
    TemporaryFolder folder;
    std::vector<fs::path> documents;
    // A space may not stand in a URI, and a "#" starts its fragment, so a path put into a URI
    // unescaped would be cut off or refused. The names with accents check the same for characters
    // outside ASCII.
    for (const char* name : {"my models", "mod\u00e8les", "brace_{abc}", "caf#\u00e9"}) {
        const fs::path inner = folder.path() / name;
        fs::create_directories(inner / "maps");
        writePicture(inner / "maps" / "red.png", 255, 0, 0);
        documents.push_back(write(inner / "quad.dae", texturedQuadDocument("maps/red.png")));
    }
    // An archive is unpacked into a folder whose name holds braces.
    writePicture(folder.path() / "red.png", 255, 0, 0);
    // The string is named and outlives the saver, which is given a pointer to it. The block after
    // it destroys the saver before the archive is imported.
    const std::string archive = (folder.path() / "quad.zae").string();
    {
        CZipFileSaver zip(&archive);
        EXPECT_TRUE(zip.addFile(write(folder.path() / "entry", texturedQuadDocument("maps/red.png")).string(),
                                "quad.dae"));
        EXPECT_TRUE(zip.addFile((folder.path() / "red.png").string(), "maps/red.png"));
        EXPECT_TRUE(zip.close());
    }
    documents.push_back(archive);
    for (const fs::path& path : documents) {
        SCOPED_TRACE(path.string());
        const Imported imported = import(structure, path, 2);
        ASSERT_TRUE(imported.product && imported.product->isKindOf(ECI_Furniture));
        auto* quad = static_cast<CFurniture*>(imported.product.get());
        // Checked besides the colour because the two fail for different reasons: no texture in the
        // material, or a texture that is named but does not draw.
        EXPECT_FALSE(textureOf(quad).empty());
        // A white material under the white light: the texture's red.
        expectDrawn(drawnColour(quad), Ogre::ColourValue(1, 0, 0));
    }
}

// A picture is found by its id whatever the id holds: a space, an entity, a percent sign.
TEST_F(DaeProject, picturesWhoseIdsHoldSpacesOrEntitiesKeepTheirTextures) {
    TemporaryFolder folder;
    writePicture(folder.path() / "red.png", 255, 0, 0);
    // The ids are given as the XML writes them, so "a&amp;b" means a&b. "100%41" must not be
    // decoded on the way, as %41 is the letter A and the look-up would then search for "100A".
    for (const char* id : {"img", "my image", "a&amp;b", "100%41"}) {
        SCOPED_TRACE(id);
        const Imported imported = import(structure, write(folder.path() / "quad.dae", texturedQuadDocument("red.png", id)), 2);
        ASSERT_TRUE(imported.product && imported.product->isKindOf(ECI_Furniture));
        auto* quad = static_cast<CFurniture*>(imported.product.get());
        EXPECT_FALSE(textureOf(quad).empty());
        expectDrawn(drawnColour(quad), Ogre::ColourValue(1, 0, 0));
    }
    // A picture the document does not hold is named in the log; the quad keeps its colour.
    std::string document = texturedQuadDocument("red.png", "my image");
    // The 21 characters replaced are the image's whole opening tag. The surface still names "my
    // image", so its reference now leads to no picture.
    document.replace(document.find("<image id=\"my image\">"), 21, "<image id=\"other\">");
    // The capture covers the import alone and is ended before the first assertion, so a failing
    // assertion cannot leave the error output captured for later tests.
    testing::internal::CaptureStderr();
    const Imported imported = import(structure, write(folder.path() / "lost.dae", document), 2);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(imported.product && imported.product->isKindOf(ECI_Furniture));
    EXPECT_TRUE(textureOf(static_cast<CFurniture*>(imported.product.get())).empty());
    EXPECT_NE(log.find("picture 'my image' is not in the document"), std::string::npos) << log;
}

TEST(CDaeReferenceResolver, referencesNameElementsOfTheirOwnDocumentOnly) {
    TemporaryFolder folder;
    // A document beside it whose geometry would be taken if references reached other files.
    write(folder.path() / "other.dae",
          dae::document("<library_geometries>" + quadGeometry("g") + "</library_geometries>"));
    // The importer writes an id's white space encoded before collada-dom reads it.
    const std::string text =
        dae::document("<library_geometries>" + quadGeometry("Array%20Test%20001") + quadGeometry("a&amp;b") +
                      quadGeometry("q") + "</library_geometries>" +
                      dae::scene("<node id=\"n\"><instance_geometry url=\"file:///etc/passwd#g\"/>"
                                 "<instance_geometry url=\"other.dae#g\"/></node>"));
    // The document is read from the text, while the URI says where it is taken to lie. "doc.dae"
    // is not written to the folder; the URI is what relative references are measured against.
    dae::Opened opened(text, CDaeReferenceResolver::fileUriOf((folder.path() / "doc.dae").string()));
    ASSERT_TRUE(opened.root);
    daeDocument& document = *opened.root->getDocument();
    // A null id means that the reference must be refused. Several of these end in "#q", an id the
    // document does have, so it is the part before the "#" that has to be judged.
    // "./sub/../doc.dae" shows that the path is simplified before the comparison.
    const struct {
        std::string reference;
        const char* id;
    } cases[] = {
        {"#q", "q"},
        {"#Array Test 001", "Array%20Test%20001"},
        {"#Array%20Test%20001", "Array%20Test%20001"},
        {"#a&b", "a&b"},
        {"doc.dae#q", "q"},
        {"./sub/../doc.dae#q", "q"},
        {CDaeReferenceResolver::fileUriOf((folder.path() / "doc.dae").string()) + "#q", "q"},
        {"#missing", nullptr},
        {"#", nullptr},
        {"q", nullptr},
        {"other.dae#g", nullptr},
        {"../doc.dae#q", nullptr},
        {"file:///etc/passwd#q", nullptr},
        {"file://elsewhere" + (folder.path() / "doc.dae").string() + "#q", nullptr},
        {"http://example.org/doc.dae#q", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        daeElement* element = CDaeReferenceResolver::elementOf(c.reference, document);
        // Asserted first, so the id is read only from an element that was found and that the case
        // expects.
        ASSERT_EQ(element != nullptr, c.id != nullptr);
        if (element) {
            EXPECT_EQ(element->getAttribute("id"), c.id);
        }
    }
    // The instances of the scene resolve to nothing, and no other document was opened for them.
    auto* node = daeSafeCast<ColladaDOM141::domNode>(opened.dae->getDatabase()->idLookup("n", &document));
    ASSERT_TRUE(node);
    // Checks the way collada-dom itself resolves the URLs of a read document, besides the direct
    // calls above: both instances point elsewhere and must stay without an element.
    for (size_t i = 0; i < node->getInstance_geometry_array().getCount(); ++i)
        EXPECT_FALSE(node->getInstance_geometry_array()[i]->getUrl().getElement());
    EXPECT_EQ(opened.dae->getDatabase()->getDocumentCount(), 1u);
    // What was not followed belongs to the document's own resolver: another document opened
    // meanwhile neither takes it over nor clears it.
    EXPECT_EQ(opened.resolver->firstUnfollowed(), "file:///etc/passwd#g");
    // Opened while the first document is still open, so the last check can show that the first
    // resolver's record is unchanged.
    dae::Opened clean(dae::document("<library_geometries>" + quadGeometry("q") + "</library_geometries>" +
                                    dae::scene("<node id=\"n\"><instance_geometry url=\"#q\"/></node>")));
    ASSERT_TRUE(clean.root);
    EXPECT_TRUE(clean.resolver->firstUnfollowed().empty());
    EXPECT_EQ(opened.resolver->firstUnfollowed(), "file:///etc/passwd#g");
}

TEST_F(DaeProject, idsWithSpacesAndEntitiesResolveAndOtherFilesAreNotRead) {
    TemporaryFolder folder;
    fs::create_directories(folder.path() / "model");
    // This file really exists where "../other.dae" leads, and holds both the geometry and the node
    // asked for. If it were read, the counts at the end would rise.
    write(folder.path() / "other.dae",
          dae::document("<library_geometries>" + quadGeometry("g") + "</library_geometries>" +
                        dae::scene("<node id=\"o\"><instance_geometry url=\"#g\"/></node>")));
    // Node "two" gives four pieces: two geometries of its own, the first geometry again under its
    // escaped name, and the whole first node by its id. With the first node's own piece that makes
    // 5, on 3 meshes.
    const fs::path path = write(
        folder.path() / "model" / "names.dae",
        dae::document("<library_geometries>" + quadGeometry("Array Test 001") + quadGeometry("a&amp;b&lt;c") +
                      quadGeometry("100%41") + "</library_geometries>" +
                      dae::scene("<node id=\"Node &amp; 1\"><instance_geometry url=\"#Array Test 001\"/></node>"
                                 "<node id=\"two\"><instance_geometry url=\"#a&amp;b&lt;c\"/>"
                                 "<instance_geometry url=\"#100%41\"/><instance_geometry url=\"#Array%20Test%20001\"/>"
                                 "<instance_node url=\"#Node &amp; 1\"/></node>"
                                 "<node id=\"outside\"><instance_geometry url=\"../other.dae#g\"/>"
                                 "<instance_geometry url=\"file:///etc/passwd#g\"/>"
                                 "<instance_node url=\"../other.dae#o\"/></node>")));
    CDaeImporter importer(path.string(), false, 2, false, false);
    ASSERT_TRUE(importer.isOpen());
    CBaseImporterExtras extras;
    const CObjPointer<CProduct> product = importer.importNative(structure, extras);
    ASSERT_TRUE(product);
    // The three geometries of the document, the first three times (once through a reference
    // that escapes its spaces); nothing of the other file.
    EXPECT_EQ(furnitureOf(product.get()).size(), 5u);
    EXPECT_EQ(meshNamesOf(product.get()).size(), 3u);
}

TEST_F(DaeProject, nestingDeeperThanTheBoundIsRefusedWithItsReason) {
    TemporaryFolder folder;
    // The closing tags match the opening ones, so the document is well formed at any depth and the
    // nesting alone can be the reason for a refusal.
    const auto nested = [](int depth) {
        std::string nodes;
        for (int i = 0; i < depth; ++i)
            nodes += "<node>";
        nodes += instance();
        for (int i = 0; i < depth; ++i)
            nodes += "</node>";
        return dae::document(triangleGeometries() + dae::scene(nodes));
    };
    // The scene's nodes begin four levels below the root.
    const int allowed = CDaeImporter::kMaxElementDepth - 4;
    // The first two values lie on both sides of the bound, so an error by one shows. The last is
    // deep enough to exhaust the stack of a reader that recurses per level, so the depth has to be
    // checked before such a reader gets the text.
    for (const int depth : {allowed, allowed + 1, 100000}) {
        SCOPED_TRACE(depth);
        const fs::path path = write(folder.path() / "deep.dae", nested(depth));
        CDaeImporter importer(path.string(), false, 2, false, false);
        EXPECT_EQ(importer.isOpen(), depth <= allowed);
        if (depth > allowed) {
            EXPECT_NE(importer.errorMessage().find("levels deep"), std::string::npos) << importer.errorMessage();
        }
    }
}

TEST_F(DaeProject, lightsAloneStandOnACarrierAndCamerasAloneGiveNothing) {
    TemporaryFolder folder;
    // The two lights are of different types, which is how they are told apart after the hand-over.
    const std::string lights = "<library_lights><light id=\"p\"><technique_common><point><color>1 0.5 0</color>"
                               "</point></technique_common></light><light id=\"s\"><technique_common><spot><color>"
                               "0 0 1</color></spot></technique_common></light></library_lights>";
    const std::string cameras = "<library_cameras><camera id=\"c\"><optics><technique_common><perspective><yfov>45"
                                "</yfov><znear>0.1</znear><zfar>100</zfar></perspective></technique_common></optics>"
                                "</camera></library_cameras>";
    const fs::path lit = write(
        folder.path() / "lights.dae",
        dae::document(lights + dae::scene("<node id=\"a\" name=\"Lamp\"><translate>1 2 3</translate><instance_light "
                                          "url=\"#p\"/></node><node id=\"b\" name=\"Spot\"><translate>-1 0 2"
                                          "</translate><instance_light url=\"#s\"/></node>")));
    const Imported imported = import(structure, lit, 2);
    ASSERT_TRUE(imported.product && imported.product->isKindOf(ECI_Furniture));
    auto* carrier = static_cast<CFurniture*>(imported.product.get());
    ASSERT_EQ(meshItemsOf(carrier).size(), 1u);
    EXPECT_EQ(meshItemsOf(carrier)[0]->getName(), "SinglePoint.mesh");
    EXPECT_EQ(carrier->getCustomName(), "lights");
    // The window hands the lights over to the furniture of the import: the carrier takes both.
    ASSERT_EQ(imported.extras.lights.size(), 2u);
    // The import itself does not attach the lights; it leaves them in the extras, and this command
    // gives them to the furniture.
    project.getCommands(true)->addCameraAndLightLists(carrier, &imported.extras);
    ASSERT_EQ(carrier->getLightsCount(), 2u);
    // Keyed by type, so the order of the lights does not matter. A size of 2 also shows that the
    // types differ, as two lights of one type would fall on the same key.
    std::map<int, Ogre::Vector3> placed;
    for (size_t i = 0; i < carrier->getLightsCount(); ++i)
        placed[int(carrier->getLightAt(i)->getType())] = carrier->getLightAt(i)->getPosition();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_LT(placed[int(CLight::ELT_Point)].distance(Ogre::Vector3(1, 2, 3)), 1e-4f);
    EXPECT_LT(placed[int(CLight::ELT_Spot)].distance(Ogre::Vector3(-1, 0, 2)), 1e-4f);

    // Both documents end without a product but for different reasons, and the fragment checks that
    // the message tells them apart.
    const struct {
        const char* file;
        std::string text;
        const char* says;
    } empty[] = {
        {"cameras.dae", dae::document(cameras + dae::scene("<node id=\"v\"><instance_camera url=\"#c\"/></node>")),
         "only cameras"},
        {"nothing.dae", dae::document(dae::scene("<node id=\"e\"/>")), "nothing to show"},
    };
    for (const auto& c : empty) {
        SCOPED_TRACE(c.file);
        CDaeImporter importer(write(folder.path() / c.file, c.text).string(), false, 2, false, false);
        CBaseImporterExtras extras;
        EXPECT_FALSE(importer.importNative(structure, extras));
        EXPECT_NE(importer.errorMessage().find(c.says), std::string::npos) << importer.errorMessage();
    }
}

} // namespace
} // namespace quillotest
