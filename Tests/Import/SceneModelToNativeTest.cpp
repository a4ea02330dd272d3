// The neutral scene model turned into stored meshes, material scripts and products, read back by
// the engine's own mesh converter.
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Import/CBaseImporter.h"
#include "Core/Import/OgreXMLWriter.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/ZipUtils.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/TemporaryFolder.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreHardwareBufferManager.h>
#include <OgreRenderOperation.h>
#include <OgreImage.h>
#include <OgreMeshManager.h>
#include <OgreVertexIndexData.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <set>
#include <sstream>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
namespace W = zelkcore::OgreXMLWriter;
using zelkcore::CResourceLocator;

using SceneModelToNative = EngineSuite;

// The kind of file is given as one of the locator's constants, and the dummy name x serves to find
// its folder. A folder that does not exist yet gives an empty set. The tests compare sets taken
// before and after a conversion to see which files it wrote.
std::set<std::string> filesIn(int type) {
    std::set<std::string> names;
    const fs::path folder = fs::path(CResourceLocator::constructTempUserPath(type, "x")).parent_path();
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.insert(entry.path().filename().string());
    return names;
}

// Reads the file as raw bytes, since it is used for gzip data as well as for text; a file that
// cannot be opened gives an empty string.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

W::VertexInfo at(float x, float y, float z) { return {{x, y, z}, Ogre::Vector3::UNIT_Z, {x, y}}; }

// Two meshes, the second shown by a node mirrored in x, three materials (one with a texture that
// lies beside the model).
std::unique_ptr<W::Model> houseModel(const fs::path& texture) {
    auto model = std::make_unique<W::Model>("house", false);
    for (const char* name : {"red", "blue", "bark"}) {
        auto material = std::make_shared<W::Material>(name);
        if (std::string(name) == "red")
            material->diffuse = Ogre::ColourValue(0.9f, 0.1f, 0.1f);
        if (std::string(name) == "blue")
            material->diffuse = Ogre::ColourValue(0.1f, 0.1f, 0.9f);
        if (std::string(name) == "bark")
            material->texturePath = texture.string();
        model->addMaterial(material);
    }
    // A unit quad in two groups, with one edge drawn.
    auto quad = std::make_shared<W::Object>();
    std::vector<uint32_t> q;
    quad->mesh->registerVertices({at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0)}, q);
    // The two triangles share the diagonal from corner 0 to corner 2. Face 0 goes to red and face
    // 1 to bark, so the quad has to be stored as two triangle submeshes plus one of lines for the
    // edge.
    quad->mesh->addFace(q[0], q[1], q[2]);
    quad->mesh->addFace(q[0], q[2], q[3]);
    quad->mesh->setMaterialForFaces("red", 0, 1, false);
    quad->mesh->setMaterialForFaces("bark", 1, 1, false);
    quad->mesh->addEdge(q[0], q[1], "blue");
    quad->mesh->setMaterialForEdge("blue", 0);
    // A triangle from x 1 to 3, mirrored by its node.
    auto triangle = std::make_shared<W::Object>();
    std::vector<uint32_t> t;
    // All three have y = 0, so the triangle stands in the xz plane, from 0 to 2 in z.
    triangle->mesh->registerVertices({at(1, 0, 0), at(3, 0, 0), at(1, 0, 2)}, t);
    triangle->mesh->addFace(t[0], t[1], t[2]);
    triangle->mesh->setMaterialForFaces("blue", 0, 1, false);

    const auto& root = model->root();
    auto addChild = [&](const char* name, std::shared_ptr<W::Object> object, const Ogre::Matrix4& transform) {
        auto node = std::make_shared<W::ObjectTree>();
        auto leaf = std::make_shared<W::ObjectTree::Leaf>();
        leaf->name = name;
        leaf->setContent(std::move(object));
        node->setLeaf(leaf);
        node->transform = transform;
        root->leaf->addNode(node);
    };
    // The order of the nodes counts: the test finds the triangle as the root's second child and
    // expects the mesh names in the same order.
    addChild("quad", quad, Ogre::Matrix4::IDENTITY);
    Ogre::Matrix4 mirror = Ogre::Matrix4::IDENTITY;
    // Takes x to 5 - x, so the triangle's 1 to 3 is shown from 4 down to 2.
    mirror.makeTransform({5, 0, 0}, {-1, 1, 1}, Ogre::Quaternion::IDENTITY);
    addChild("triangle", triangle, mirror);
    return model;
}

// What the tests read back from a stored mesh: the operation type of each submesh in the order of
// the file, and the box around the vertex positions. The box starts empty and grows with each
// position merged.
struct ConvertedMesh {
    std::vector<std::string> operationTypes;
    Ogre::AxisAlignedBox box;
};

// The stored (gzip) mesh inflated and handed to the engine's converter.
ConvertedMesh convert(const std::string& storedName, const fs::path& work) {
    ConvertedMesh result;
    const std::string stored = fileText(CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, storedName));
    const auto inflated =
        zelkcore::ZipUtils::gunzipData(zelkcore::CXData::dataWithBytes(stored.data(), stored.size()));
    EXPECT_TRUE(inflated) << storedName;
    // An expectation does not leave the function, and a fatal assertion cannot be used in one that
    // returns a value, so the failure is handled by returning an empty result.
    if (!inflated)
        return result;
    const fs::path mesh = work / "converted.mesh", xml = work / "converted.mesh.xml";
    // The stream is a temporary that is closed at the end of the statement, so the mesh is written
    // out before the converter starts. The file names are fixed, and a second call with the same
    // folder writes over the files of the first.
    std::ofstream(mesh, std::ios::binary)
        .write(static_cast<const char*>(inflated->bytes()), std::streamsize(inflated->length()));
    const std::string command = std::string(QUILLO_OGRE_XML_CONVERTER) + " -q -log '" + (work / "log").string() +
                                "' '" + mesh.string() + "' '" + xml.string() + "'";
    // The converter runs as a process of its own and must answer 0; the command is printed when it
    // does not, so that it can be run by hand.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string text = fileText(xml);
    const std::regex submesh("<submesh [^>]*operationtype=\"([a-z_]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), submesh); it != std::sregex_iterator(); ++it)
        result.operationTypes.push_back((*it)[1]);
    // The number pattern allows a sign and an exponent, so small values written as 1e-05 are read
    // too.
    const std::regex position("<position x=\"([-0-9.e+]+)\" y=\"([-0-9.e+]+)\" z=\"([-0-9.e+]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), position); it != std::sregex_iterator(); ++it)
        result.box.merge(Ogre::Vector3(std::stof((*it)[1]), std::stof((*it)[2]), std::stof((*it)[3])));
    return result;
}

TEST_F(SceneModelToNative, aModelBecomesMeshesAndScriptsOnceAndAGroupOfFurniture) {
    TemporaryFolder folder;
    std::vector<uint8_t> pixels(4 * 4 * 4, 180);
    Ogre::Image(Ogre::PF_BYTE_RGBA, 4, 4, 1, pixels.data(), false).save((folder.path() / "bark.png").string());
    zelkcore::CProject project(nullptr, zelkcore::CProject::SKY_None);
    zelkcore::CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(zelkcore::PLAN_VIEW);
    ASSERT_TRUE(structure);

    const std::set<std::string> meshesBefore = filesIn(CResourceLocator::Meshes);
    const std::set<std::string> scriptsBefore = filesIn(CResourceLocator::MaterialScripts);
    auto model = houseModel(folder.path() / "bark.png");
    // Moves the mirroring of the triangle's node into its mesh; it has to run before toNative,
    // since the meshes checked below are expected to be stored in mirrored form.
    model->makeTreeGood();
    EXPECT_GT(model->root()->leaf->nodes[1]->transform.determinant(), 0.0f);
    const zelkcore::CObjPointer<zelkcore::CProduct> product = model->toNative(structure, false);
    ASSERT_TRUE(product);
    ASSERT_TRUE(product->isKindOf(zelkcore::ECI_Group));
    const auto& children = static_cast<zelkcore::CGroup*>(product.get())->getProducts();
    ASSERT_EQ(children.size(), 2u);
    for (const auto& child : children) {
        ASSERT_TRUE(child && child->isKindOf(zelkcore::ECI_Furniture));
        // With false as the second argument of toNative the furniture has culling off; the scaling
        // test passes true and expects culling to be kept.
        EXPECT_TRUE(static_cast<zelkcore::CFurniture*>(child.get())->isCullingOff());
    }

    // Three materials and two meshes were new here, and the model lists the names of those it
    // stored itself.
    ASSERT_EQ(model->importedMaterialNames().size(), 3u);
    ASSERT_EQ(model->importedMeshNames().size(), 2u);
    const std::set<std::string> scripts = filesIn(CResourceLocator::MaterialScripts);
    EXPECT_EQ(scripts.size(), scriptsBefore.size() + 3);
    for (const std::string& name : model->importedMaterialNames())
        EXPECT_EQ(scripts.count(name + ".zelk_material"), 1u) << name;
    const std::set<std::string> meshes = filesIn(CResourceLocator::Meshes);
    EXPECT_EQ(meshes.size(), meshesBefore.size() + 2);

    const ConvertedMesh quad = convert(model->importedMeshNames()[0], folder.path());
    // Red and bark give a triangle list each, and the drawn edge gives a line list after them.
    EXPECT_EQ(quad.operationTypes, (std::vector<std::string>{"triangle_list", "triangle_list", "line_list"}));
    EXPECT_EQ(quad.box.getMinimum(), Ogre::Vector3(0, 0, 0));
    EXPECT_EQ(quad.box.getMaximum(), Ogre::Vector3(1, 1, 0));
    // The mirrored node's mesh itself is mirrored, its node no longer is.
    const ConvertedMesh triangle = convert(model->importedMeshNames()[1], folder.path());
    EXPECT_EQ(triangle.operationTypes, (std::vector<std::string>{"triangle_list"}));
    // The vertices at x 1 and 3 are stored at -1 and -3, so the smallest x is -3 and the largest
    // -1; y and z keep their values.
    EXPECT_EQ(triangle.box.getMinimum(), Ogre::Vector3(-3, 0, 0));
    EXPECT_EQ(triangle.box.getMaximum(), Ogre::Vector3(-1, 0, 2));

    // The same model again writes nothing new and claims nothing of the first.
    auto again = houseModel(folder.path() / "bark.png");
    again->makeTreeGood();
    ASSERT_TRUE(again->toNative(structure, false));
    EXPECT_EQ(filesIn(CResourceLocator::Meshes), meshes);
    EXPECT_EQ(filesIn(CResourceLocator::MaterialScripts), scripts);
    EXPECT_TRUE(again->importedMaterialNames().empty());
    EXPECT_TRUE(again->importedMeshNames().empty());
}

// No mesh, a mesh without faces, or one whose box is no number or infinite: no product, no file.
TEST_F(SceneModelToNative, aModelWithoutADrawableBoxGivesNoProduct) {
    zelkcore::CProject project(nullptr, zelkcore::CProject::SKY_None);
    zelkcore::CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(zelkcore::PLAN_VIEW);
    ASSERT_TRUE(structure);
    // A model without any object gives null, with a structure or without one.
    EXPECT_FALSE(W::Model("empty", false).toNative(structure, false));
    EXPECT_FALSE(W::Model("empty", false).toNative(nullptr, false));
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Each odd vertex is the third corner beside two good ones. In the first row it is good too
    // and the face is left out; in the others the face is there, so the box is what stops the
    // model.
    const struct {
        const char* name;
        W::VertexInfo odd;
        bool withFace;
    } cases[] = {
        {"no faces", at(2, 0, 0), false},
        {"a vertex that is no number", at(nan, 0, 0), true},
        {"a vertex at infinity", at(0, inf, 0), true},
    };
    const std::set<std::string> meshesBefore = filesIn(CResourceLocator::Meshes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        W::Model model("odd", false);
        auto object = std::make_shared<W::Object>();
        std::vector<uint32_t> indices;
        object->mesh->registerVertices({at(0, 0, 0), at(1, 0, 0), c.odd}, indices);
        if (c.withFace) {
            object->mesh->addFace(indices[0], indices[1], indices[2]);
            object->mesh->setMaterialForFaces("", 0, 1, false);
        }
        model.root()->leaf->setContent(object);
        EXPECT_FALSE(model.toNative(structure, false));
        EXPECT_TRUE(model.importedMeshNames().empty());
    }
    EXPECT_EQ(filesIn(CResourceLocator::Meshes), meshesBefore);
}

// Two nodes showing one object share one stored mesh; a chain of bare one-child nodes adds no
// group and places the object by the product of its transforms.
TEST_F(SceneModelToNative, sharedObjectsShareTheirMeshAndBareChainsCollapse) {
    zelkcore::CProject project(nullptr, zelkcore::CProject::SKY_None);
    zelkcore::CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(zelkcore::PLAN_VIEW);
    ASSERT_TRUE(structure);
    auto triangle = std::make_shared<W::Object>();
    std::vector<uint32_t> t;
    triangle->mesh->registerVertices({at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)}, t);
    triangle->mesh->addFace(t[0], t[1], t[2]);
    triangle->mesh->setMaterialForFaces("", 0, 1, false);
    // Adds a moved node below the parent and returns it, so that calls can be strung into a chain
    // of nodes. A null object makes a bare node that merely carries a transform.
    const auto child = [](const std::shared_ptr<W::ObjectTree>& parent, std::shared_ptr<W::Object> object,
                          const Ogre::Vector3& move) {
        auto node = std::make_shared<W::ObjectTree>();
        auto leaf = std::make_shared<W::ObjectTree::Leaf>();
        leaf->name = "n";
        leaf->setContent(std::move(object));
        node->setLeaf(leaf);
        node->transform.makeTrans(move);
        parent->leaf->addNode(node);
        return node;
    };
    // Answers the name of the first 3D mesh item in the product's model view, or an empty string
    // when the product is no element, has no such view or holds no mesh. Each return gives a
    // std::string so that the lambda has one return type.
    const auto meshOf = [](const zelkcore::CProduct* product) {
        const auto* element = dynamic_cast<const zelkcore::CElement*>(product);
        const zelkcore::CRepresentation* model =
            element ? element->getRepresentations().getFirstRepresentation(zelkcore::MODEL_VIEW) : nullptr;
        if (!model)
            return std::string();
        for (const auto& item : model->getItems())
            if (item && item->getRepresentType() == zelkcore::ERIT_Mesh3D)
                return item->getName();
        return std::string();
    };
    {
        W::Model model("pair", false);
        child(model.root(), triangle, {0, 0, 0});
        child(model.root(), triangle, {5, 0, 0});
        const zelkcore::CObjPointer<zelkcore::CProduct> product = model.toNative(structure, true);
        ASSERT_TRUE(product && product->isKindOf(zelkcore::ECI_Group));
        const auto& pair = static_cast<zelkcore::CGroup*>(product.get())->getProducts();
        ASSERT_EQ(pair.size(), 2u);
        // Checked first, because two products without a mesh would both answer an empty name and
        // pass the comparison below.
        EXPECT_FALSE(meshOf(pair[0].get()).empty());
        EXPECT_EQ(meshOf(pair[0].get()), meshOf(pair[1].get()));
        EXPECT_EQ(model.importedMeshNames().size(), 1u);
    }
    W::Model chain("chain", false);
    const auto first = child(chain.root(), nullptr, {1, 0, 0});
    const auto second = child(first, nullptr, {0, 2, 0});
    // The moves of 1 in x, 2 in y and 3 in z add up to (1, 2, 3), the place expected of the one
    // piece of furniture.
    child(second, triangle, {0, 0, 3});
    const zelkcore::CObjPointer<zelkcore::CProduct> product = chain.toNative(structure, true);
    ASSERT_TRUE(product);
    EXPECT_TRUE(product->isKindOf(zelkcore::ECI_Furniture)) << "no group for a chain of single children";
    EXPECT_TRUE(product->getLocation().positionEquals(Ogre::Vector3(1, 2, 3), 1e-5f)) << product->getLocation();
}

// Loading a member sets its sort height, which moves it in the group's sorted list; every member
// is still loaded once, and each gets its elevation drawing.
TEST_F(SceneModelToNative, reloadingAGroupLoadsEveryMemberAndGivesEachItsElevationDrawing) {
    zelkcore::CProject project(nullptr, zelkcore::CProject::SKY_None);
    zelkcore::CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(zelkcore::PLAN_VIEW);
    ASSERT_TRUE(structure);
    W::Model model("row", false);
    for (int i = 0; i < 4; ++i) {
        // Standing triangles of different heights, so that the members' sort order changes.
        auto triangle = std::make_shared<W::Object>();
        std::vector<uint32_t> t;
        // The tip lies at z = 1 + i, so the four are 1, 2, 3 and 4 high.
        triangle->mesh->registerVertices({at(0, 0, 0), at(1, 0, 0), at(0, 0, 1.0f + float(i))}, t);
        triangle->mesh->addFace(t[0], t[1], t[2]);
        triangle->mesh->setMaterialForFaces("", 0, 1, false);
        auto node = std::make_shared<W::ObjectTree>();
        auto leaf = std::make_shared<W::ObjectTree::Leaf>();
        leaf->name = "t" + std::to_string(i);
        leaf->setContent(std::move(triangle));
        node->setLeaf(leaf);
        node->transform.makeTrans(Ogre::Vector3(3.0f * float(i), 0, 0));
        model.root()->leaf->addNode(node);
    }
    const zelkcore::CObjPointer<zelkcore::CProduct> product = model.toNative(structure, false);
    ASSERT_TRUE(product && product->isKindOf(zelkcore::ECI_Group));
    // Loading can change the order of the very list that holds the members, so a walk by position
    // could meet one member twice and miss another; the loop below therefore looks at each of the
    // four.
    zelkcore::CBaseImporter::reloadMeshes(product.get());
    const auto& members = static_cast<zelkcore::CGroup*>(product.get())->getProducts();
    ASSERT_EQ(members.size(), 4u);
    for (const auto& member : members) {
        const auto* furniture = dynamic_cast<const zelkcore::CFurniture*>(member.get());
        ASSERT_TRUE(furniture);
        EXPECT_TRUE(furniture->getRepresentations().getFirstRepresentation(zelkcore::ELEVATION_VIEW))
            << furniture->getLocation();
        // The sort height is set by loading, so a value above 0 shows that this member was loaded.
        EXPECT_GT(furniture->getSortHeight(), 0.0f) << furniture->getLocation();
    }
}

// A model 2,500 units wide comes down by a hundred, and is named after its file.
TEST_F(SceneModelToNative, anOversizedImportIsScaledDownAndNamedAfterItsFile) {
    zelkcore::CProject project(nullptr, zelkcore::CProject::SKY_None);
    zelkcore::CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(zelkcore::PLAN_VIEW);
    ASSERT_TRUE(structure);
    W::Model model("hall", false);
    auto object = std::make_shared<W::Object>();
    std::vector<uint32_t> q;
    // 2500 wide, 400 deep and 300 high; the raised fourth corner gives the box its height.
    object->mesh->registerVertices({at(0, 0, 0), at(2500, 0, 0), at(2500, 400, 0), at(0, 400, 300)}, q);
    object->mesh->addFace(q[0], q[1], q[2]);
    object->mesh->addFace(q[0], q[2], q[3]);
    object->mesh->setMaterialForFaces("", 0, 2, false);
    model.root()->leaf->setContent(object);
    const zelkcore::CObjPointer<zelkcore::CProduct> product = model.toNative(structure, true);
    ASSERT_TRUE(product && product->isKindOf(zelkcore::ECI_Furniture));
    EXPECT_FALSE(static_cast<zelkcore::CFurniture*>(product.get())->isCullingOff()) << "culling kept";
    ASSERT_NEAR(product->getWidth(), 2500.0f, 1.0f);

    zelkcore::CBaseImporter::scaleProduct(product.get());
    // 2500 / 100 = 25 and 400 / 100 = 4: one factor for both directions, so the proportions are
    // kept.
    EXPECT_NEAR(product->getWidth(), 25.0f, 0.01f);
    EXPECT_NEAR(product->getDepth(), 4.0f, 0.01f);
    // Scaling again must change nothing, as 25 is already below the limit; otherwise a second call
    // would shrink the model to a quarter of a unit.
    zelkcore::CBaseImporter::scaleProduct(product.get());
    EXPECT_NEAR(product->getWidth(), 25.0f, 0.01f) << "a model of a hundred or less stays";

    // The folders and the extension are dropped from the path, and the space in the name stays.
    zelkcore::CBaseImporter::setImportedProductName("/models/Great hall.dae", product.get());
    EXPECT_EQ(product->getCustomName(), "Great hall");
}

// A 16-bit index buffer keeps the low 16 bits of each index; a double-sided triangle list gets
// every triangle again, turned, on the back-face vertices.
TEST_F(SceneModelToNative, indexDataKeepsItsWidthAndAddsTheBackFaces) {
    // The filling calls need a mesh to work on. It is registered under its name, so it is taken
    // out of the manager again at the end of the test.
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("index_fill_mesh", Ogre::RGN_DEFAULT);
    mesh->setHardwareBufferManager(globals()->getDefaultHardwareBufferManager());
    zelkcore::CBaseImporter::submeshInfo submesh;
    // 65537 is 65536 + 1 and 70000 is 65536 + 4464, so 16 bits keep 1 and 4464 of them, while 32
    // bits keep the full values.
    submesh.vertexIndices = {1, 65537, 70000};
    // Asks the buffer for its width and reads 2 or 4 bytes an index accordingly, then answers
    // 32-bit values in both cases, so one kind of comparison does for both.
    const auto read = [](Ogre::IndexData& data) {
        std::vector<uint32_t> values(data.indexCount);
        const bool wide = data.indexBuffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
        std::vector<uint16_t> narrow(data.indexCount);
        if (wide)
            data.indexBuffer->readData(0, values.size() * 4, values.data());
        else {
            data.indexBuffer->readData(0, narrow.size() * 2, narrow.data());
            values.assign(narrow.begin(), narrow.end());
        }
        return values;
    };
    Ogre::IndexData narrow, wide, doubled, lines;
    zelkcore::CBaseImporter::FillOgreIndexData(mesh.get(), &narrow, submesh, false, 0, false);
    EXPECT_EQ(read(narrow), (std::vector<uint32_t>{1, 1, 4464}));
    zelkcore::CBaseImporter::FillOgreIndexData(mesh.get(), &wide, submesh, true, 0, false);
    EXPECT_EQ(read(wide), (std::vector<uint32_t>{1, 65537, 70000}));
    submesh.vertexIndices = {0, 1, 2};
    // The back-face vertices follow the 3 front ones, so 3 is added to each index, and the last
    // two corners change places to turn the triangle round: 0, 1, 2 gives 3, 5, 4.
    zelkcore::CBaseImporter::FillOgreIndexData(mesh.get(), &doubled, submesh, false, 3, true);
    EXPECT_EQ(read(doubled), (std::vector<uint32_t>{0, 1, 2, 3, 5, 4}));
    submesh.operationType = Ogre::RenderOperation::OT_LINE_LIST;
    submesh.vertexIndices = {0, 1};
    // Back faces are asked for here as well, with the same vertex count of 3, yet the two indices
    // must come out alone.
    zelkcore::CBaseImporter::FillOgreIndexData(mesh.get(), &lines, submesh, false, 3, true);
    EXPECT_EQ(read(lines), (std::vector<uint32_t>{0, 1})) << "only triangles get back faces";
    Ogre::MeshManager::getSingleton().remove(mesh);
}

} // namespace
} // namespace quillotest
