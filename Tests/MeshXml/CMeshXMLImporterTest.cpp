// The import of one mesh XML file with its material script, and of trees of such files.
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Plugins/OgreMeshXmlImporter/CMeshXMLGroupImporter.h"
#include "Plugins/OgreMeshXmlImporter/CMeshXMLImporter.h"
#include "Plugins/OgreMeshXmlImporter/OgreXMLMeshSerializer.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/TemporaryFolder.h"

#include <OgreImage.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreSubMesh.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using zelkcore::CMeshXMLGroupImporter;
using zelkcore::CMeshXMLImporter;
using zelkcore::CResourceLocator;

// Read in binary, so line ends compare as they are stored. A file that does not exist gives an
// empty string, which lets a test take the script's content before a first import has made it.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether the script holds the statement, its value quoted or not.
bool hasStatement(const std::string& script, const std::string& keyword, const std::string& value) {
    // The line feed after the value makes it match up to the end of the line: looking for oak1
    // does not find oak12.
    return script.find(keyword + " " + value + "\n") != std::string::npos ||
           script.find(keyword + " \"" + value + "\"\n") != std::string::npos;
}

// Replaces what the file held. The temporary stream is closed when the statement ends, so an
// importer may open the file in the next one.
void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Taken before and after an import to find what was added, since the folder is shared by the tests
// of the suite.
std::set<std::string> importedTextures() {
    std::set<std::string> names;
    const fs::path folder =
        fs::path(CResourceLocator::constructTempUserPath(CResourceLocator::Textures, "x")).parent_path() / "Imported";
    // With an error code, iterating a folder that is not there ends at once and the set stays
    // empty; without it the constructor would throw.
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ignored))
        names.insert(entry.path().filename().string());
    return names;
}

// The imports of these tests collect in this one script, so a test looks for names of its own or
// compares the content before and after.
fs::path importedScript() {
    return CResourceLocator::constructTempUserPath(CResourceLocator::MaterialScripts, "Imported.zelk_material");
}

// A box mesh XML of two corners, its sub-meshes using the named materials.
std::string boxMesh(const Ogre::Vector3& a, const Ogre::Vector3& b, const std::vector<std::string>& materials,
                    const std::string& root = "mesh") {
    // The geometry is one triangle: a, b and (a.x, b.y, a.z). The third corner lies within the
    // bounds of the other two, so the bounding box runs from a to b. For (-1, -2, 0) and (3, 2, 5)
    // it is (-1, 2, 0). Every sub-mesh draws this same triangle from the shared vertices.
    std::ostringstream text;
    text << "<" << root << "><sharedgeometry vertexcount=\"3\"><vertexbuffer positions=\"true\" normals=\"true\">";
    for (const Ogre::Vector3& p : {a, b, Ogre::Vector3(a.x, b.y, a.z)})
        text << "<vertex><position x=\"" << p.x << "\" y=\"" << p.y << "\" z=\"" << p.z
             << "\"/><normal x=\"0\" y=\"0\" z=\"1\"/></vertex>";
    text << "</vertexbuffer></sharedgeometry><submeshes>";
    for (const std::string& material : materials)
        text << "<submesh material=\"" << material << "\"><faces count=\"1\"><face v1=\"0\" v2=\"1\" v3=\"2\"/>"
             << "</faces></submesh>";
    text << "</submeshes></" << root << ">";
    return text.str();
}

// A script of plain colour blocks, one per name, each with its texture when one is given.
std::string script(const std::vector<std::pair<std::string, std::string>>& blocks, const std::string& colour = "1 0 0") {
    // The material inside the comment must not be taken for a block; every script made here
    // carries it.
    std::string text = "// exported for the test\n/* material NotABlock { } */\n";
    for (const auto& [name, texture] : blocks) {
        text += "material " + name + "\n{\n technique\n {\n  pass\n  {\n   diffuse " + colour + "\n";
        if (!texture.empty())
            text += "   texture_unit\n   {\n    texture " + texture + "\n   }\n";
        text += "  }\n }\n}\n";
    }
    return text;
}

// A picture of one grey, one row of `width` pixels.
void writePicture(const fs::path& path, uint8_t grey, uint32_t width = 4) {
    // Three bytes a pixel and a height of 1, so the picture can be very wide while its data stays
    // small. The vector keeps the memory, as the last argument is false.
    std::vector<uint8_t> pixels(size_t(width) * 3, grey);
    Ogre::Image(Ogre::PF_BYTE_RGB, width, 1, 1, pixels.data(), false).save(path.string());
}

// A different name in each test: the engine and the temporary folders live for the whole suite.
std::string unique(const std::string& stem) {
    // One counter serves all stems, so the numbers run on: good1 is followed by bad2. Names must
    // differ because a material left in the manager by an earlier test would count as existing
    // already.
    static int counter = 0;
    return stem + std::to_string(++counter);
}

using MeshXmlImport = EngineSuite;

// Takes one file through the importer's whole path: perform reads the mesh and converts the
// script's materials, the sub-meshes get the new names, then the origin is moved and the mesh goes
// to the library.
TEST_F(MeshXmlImport, aMeshIsReadStoredAndDrawnWithItsConvertedMaterials) {
    TemporaryFolder work;
    const std::string wood = unique("wood");
    // NONE must end as BaseWhite, while the first sub-mesh gets the converted name with its
    // Imported/ prefix.
    write(work.path() / "chair.mesh.xml", boxMesh({-1, -2, 0}, {3, 2, 5}, {wood, "NONE"}));
    write(work.path() / "chair.material", script({{wood, "grain.png"}}));
    write(work.path() / "grain.png", "not really a picture, copied as it is");
    const std::string before = fileText(importedScript());
    CMeshXMLImporter importer((work.path() / "chair.mesh.xml").string(), (work.path() / "chair.material").string(),
                              true, false);
    std::vector<unsigned short> reports;
    // The lambda captures nothing, so it fits a plain function pointer, and it reaches the vector
    // through the user pointer given as second argument. Returning false lets the import go on;
    // true asks it to stop.
    importer.setUpdateProps(
        [](void* user, unsigned short p) {
            static_cast<std::vector<unsigned short>*>(user)->push_back(p);
            return false;
        },
        &reports);
    importer.perform();
    ASSERT_TRUE(importer.mesh());
    EXPECT_EQ(reports, (std::vector<unsigned short>{50, 100}));
    const Ogre::MeshPtr mesh = importer.mesh();
    ASSERT_EQ(mesh->getNumSubMeshes(), 2u);
    EXPECT_EQ(mesh->getSubMesh(0)->getMaterialName(), "Imported/" + wood);
    EXPECT_EQ(mesh->getSubMesh(1)->getMaterialName(), "BaseWhite");
    EXPECT_TRUE(Ogre::MaterialManager::getSingleton().resourceExists("Imported/" + wood, Ogre::RGN_AUTODETECT));
    const std::string after = fileText(importedScript());
    ASSERT_GT(after.size(), before.size());
    EXPECT_TRUE(hasStatement(after, "material", "Imported/" + wood)) << after;

    // The origin moves to the centre in x and y and the bottom in z.
    importer.adjustOriginToType(4);
    // The box ran from (-1, -2, 0) to (3, 2, 5). Its centre is at x = 1, y = 0 and its bottom at z
    // = 0, so every point moves by (-1, 0, 0).
    const Ogre::AxisAlignedBox moved = zelkcore::CMeshUtils::calculateMesh3DBound(Ogre::Matrix4::IDENTITY, mesh.get());
    EXPECT_TRUE(moved.getMinimum().positionEquals(Ogre::Vector3(-2, -2, 0), 1e-5f)) << moved;
    EXPECT_TRUE(moved.getMaximum().positionEquals(Ogre::Vector3(2, 2, 5), 1e-5f)) << moved;
    std::string name;
    ASSERT_TRUE(importer.storeMeshToLibrary(name));
    // The file's name loses .xml and gets an identifier of 36 characters in braces before the
    // final .mesh.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(chair\.mesh_\{[0-9a-f-]{36}\}\.mesh)"))) << name;
    EXPECT_TRUE(fs::exists(CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, name)));

    // The importer takes its engine mesh away with it.
    const std::string engineName = mesh->getName();
    EXPECT_EQ(engineName.rfind("fromxml_mesh_", 0), 0u) << engineName;
}

// The material script is valid in every case, so a block written for a mesh that never came would
// show up in the shared script. The first case is the one that must work: the root element's name
// is accepted in capitals too.
TEST_F(MeshXmlImport, documentsThatAreNoMeshGiveNoMeshAndWriteNoScript) {
    TemporaryFolder work;
    const std::string wood = unique("wood");
    write(work.path() / "chair.material", script({{wood, ""}}));
    const struct {
        const char* what;
        std::string xml;
        bool cancelled;
        bool mesh;
    } cases[] = {
        {"a root named MESH", boxMesh({0, 0, 0}, {1, 1, 1}, {wood}, "MESH"), false, true},
        {"a skeleton", "<skeleton><bones/></skeleton>", false, false},
        {"no geometry", "<mesh><submeshes/></mesh>", false, false},
        {"a cancel before the start", boxMesh({0, 0, 0}, {1, 1, 1}, {wood}), true, false},
        {"broken XML", "<mesh><sharedgeometry", false, false},
        {"a face outside its vertices", "<mesh><submeshes><submesh><faces><face v1=\"0\" v2=\"1\" v3=\"9\"/></faces>"
                                        "</submesh></submeshes></mesh>", false, false},
    };
    for (const auto& c : cases) {
        write(work.path() / "chair.mesh.xml", c.xml);
        // Taken anew in each round, because the first case succeeds and may write the material.
        const std::string before = fileText(importedScript());
        CMeshXMLImporter importer((work.path() / "chair.mesh.xml").string(), (work.path() / "chair.material").string(),
                                  true, false);
        if (c.cancelled) {
            // The cancel is the callback's true, and updateProgress makes that call before perform
            // starts. The importer has to remember it: perform must then give no mesh.
            importer.setUpdateProps([](void*, unsigned short) { return true; }, nullptr);
            importer.updateProgress(0);
        }
        importer.perform();
        EXPECT_EQ(bool(importer.mesh()), c.mesh) << c.what;
        if (!c.mesh) {
            EXPECT_EQ(fileText(importedScript()), before) << c.what;
        }
    }
}

TEST_F(MeshXmlImport, aFileOverTheSizeLimitIsRefusedUnread) {
    TemporaryFolder work;
    const std::string wood = unique("wood");
    write(work.path() / "big.material", script({{wood, ""}}));
    // A good mesh, then zeros up to one byte past the limit: sparse, so neither slow nor large.
    const fs::path big = work.path() / "big.mesh.xml";
    // The front of the file is a mesh that would be accepted and the material script is valid, so
    // the size is the one reason for the refusal. The limit plus one byte is the smallest size
    // that is too large.
    write(big, boxMesh({0, 0, 0}, {1, 1, 1}, {wood}));
    fs::resize_file(big, Ogre::XMLMeshSerializer::kMaxFileSize + 1);
    const std::string before = fileText(importedScript());
    CMeshXMLImporter importer(big.string(), (work.path() / "big.material").string(), true, false);
    importer.perform();
    EXPECT_FALSE(importer.mesh());
    EXPECT_EQ(fileText(importedScript()), before);
}

// The mesh file is good in all cases and the script is what fails. The import is all or nothing:
// no mesh is kept, and no block reaches the shared script, not even a valid one ahead of the bad
// one.
TEST_F(MeshXmlImport, aScriptThatFailsLeavesNoHalfMesh) {
    TemporaryFolder work;
    const std::string good = unique("good"), bad = unique("bad");
    write(work.path() / "chair.mesh.xml", boxMesh({0, 0, 0}, {1, 1, 1}, {good}));
    // The byte 0xE9 followed by a line feed is not valid UTF-8, and it counts although it stands
    // in a comment. In the last case the block itself is sound and the import line is the reason
    // for the refusal.
    const struct {
        const char* what;
        std::string script;
    } cases[] = {
        {"no script", ""},
        {"a script not in UTF-8", script({{good, ""}}) + "// caf\xe9\n"},
        // The script check refuses these whole, before the compiler sees them: a good block
        // before the bad one is not written either.
        {"a block left open", script({{good, ""}}) + "material " + bad + "\n{\n technique\n"},
        {"passes nested in passes",
         "material " + bad + "\n{\n technique\n {\n  pass\n  {\n   pass\n   {\n    pass\n    {\n    }\n   }\n  }\n }\n}\n"},
        {"an import", "import * from \"other.material\"\n" + script({{bad, ""}})},
    };
    for (const auto& c : cases) {
        // An empty script means no file. This is the first case, so there is nothing to remove
        // yet, and fs::remove then returns false without an error.
        if (c.script.empty())
            fs::remove(work.path() / "chair.material");
        else
            write(work.path() / "chair.material", c.script);
        CMeshXMLImporter importer((work.path() / "chair.mesh.xml").string(), (work.path() / "chair.material").string(),
                                  true, false);
        importer.perform();
        EXPECT_FALSE(importer.mesh()) << c.what;
    }
    // Checked once after all cases, as a name left by one of them would still be there.
    for (const std::string& name : {good, bad})
        EXPECT_EQ(fileText(importedScript()).find(name), std::string::npos) << fileText(importedScript());
}

// Runs four imports over one folder: a first one, the same script again, a known name with another
// colour, and a material that exists already. Each has its own importer, so what is reused cannot
// come from an earlier importer's members.
TEST_F(MeshXmlImport, texturesAreCopiedOnceAndReusedByLaterImports) {
    TemporaryFolder work;
    const std::string oak = unique("oak"), pine = unique("pine"), brick = unique("Brick");
    const std::string texture = unique("wood") + ".jpg";
    // Different greys give different contents, so the two pictures cannot share one copy. The name
    // of the second ends in the name of the first, which would mislead a search by part of a name.
    writePicture(work.path() / texture, 200);
    writePicture(work.path() / ("dark" + texture), 40);
    writePicture(work.path() / "outside.jpg", 120);
    // A picture whose header declares more pixels than a picture may have counts as missing.
    const std::string wide = unique("wide") + ".png";
    writePicture(work.path() / wide, 90, 16385);
    // Two blocks share a texture, the third has its own texture and the suffix /alpha_texture, and
    // the last two refer to pictures that must be left out.
    const std::string text =
        script({{oak, texture}, {pine, texture}, {brick + "/alpha_texture", "dark" + texture}}) +
        // A reference that climbs out of the script's folder is no texture of the model.
        script({{unique("escape"), "../outside.jpg"}, {unique("tooWide"), wide}});
    fs::create_directories(work.path() / "model");
    write(work.path() / "model" / "chair.material", text);
    // outside.jpg is not moved: it stays one folder above the script, so ../outside.jpg names a
    // file that exists and is refused for its place.
    for (const std::string& name : {texture, "dark" + texture, wide})
        fs::rename(work.path() / name, work.path() / "model" / name);

    const std::set<std::string> texturesBefore = importedTextures();
    // The mesh path is empty because importMaterialsFromFile is called directly; it fills the map
    // from the script's names to the names the materials got.
    CMeshXMLImporter first("", (work.path() / "model" / "chair.material").string(), true, false);
    std::map<std::string, std::string> map;
    ASSERT_TRUE(first.importMaterialsFromFile((work.path() / "model" / "chair.material").string(), map, true));
    EXPECT_EQ(map.at(oak), "Imported/" + oak);
    // The key is the block's name without /alpha_texture, and the new name lacks the suffix as
    // well.
    EXPECT_EQ(map.at(brick), "Imported/" + brick);
    // Two blocks of one texture: one copy, and both name it.
    std::set<std::string> added;
    for (const std::string& name : importedTextures())
        if (!texturesBefore.count(name))
            added.insert(name);
    // One copy for oak and pine together and one for the dark picture; outside.jpg and the wide
    // picture add none.
    EXPECT_EQ(added.size(), 2u);
    // Keyed by the reference as the script writes it; the value is the name that the stored script
    // uses.
    const std::string copied = first.m_copiedTextures.at(texture);
    const std::string scriptText = fileText(importedScript());
    EXPECT_TRUE(hasStatement(scriptText, "texture", copied)) << scriptText;
    EXPECT_TRUE(hasStatement(scriptText, "texture", first.m_copiedTextures.at("dark" + texture))) << scriptText;
    EXPECT_EQ(scriptText.find("outside.jpg"), std::string::npos) << "a texture outside the script's folder was kept";
    EXPECT_EQ(scriptText.find(wide), std::string::npos) << "a texture beyond the picture limits was kept";
    // The alpha block is stored as the script check wrote it: its body was not converted.
    EXPECT_NE(scriptText.find("material Imported/" + brick + "\n{\n\ttechnique"), std::string::npos) << scriptText;

    // The same script again: the equal materials and the equal texture are reused, nothing is written.
    CMeshXMLImporter second("", "", true, false);
    std::map<std::string, std::string> again;
    ASSERT_TRUE(second.importMaterialsFromFile((work.path() / "model" / "chair.material").string(), again, true));
    EXPECT_EQ(again.at(oak), map.at(oak));
    EXPECT_EQ(again.at(pine), map.at(pine));
    // Byte for byte the same: equal blocks are not appended a second time.
    EXPECT_EQ(fileText(importedScript()), scriptText);
    std::set<std::string> afterSecond;
    for (const std::string& name : importedTextures())
        if (!texturesBefore.count(name))
            afterSecond.insert(name);
    EXPECT_EQ(afterSecond, added);

    // A changed material of the same name gets a name of its own.
    write(work.path() / "model" / "chair.material", script({{oak, texture}}, "0 0 1"));
    // The name is known but the colour is now blue instead of red. Reusing the stored material
    // would show the old colour, so the new one gets the old name with an underscore and 22 more
    // characters.
    CMeshXMLImporter changed("", "", true, false);
    std::map<std::string, std::string> third;
    ASSERT_TRUE(changed.importMaterialsFromFile((work.path() / "model" / "chair.material").string(), third, true));
    EXPECT_TRUE(std::regex_match(third.at(oak), std::regex("Imported/" + oak + "_[0-9A-Za-z_$]{22}"))) << third.at(oak);

    // Blocks whose material exists already are skipped, their textures not copied.
    CMeshXMLImporter skipping("", "", true, true);
    std::map<std::string, std::string> none;
    // The material is put in the manager by hand under the script's own name, without the
    // Imported/ prefix. The importer's last argument, true, is what makes such blocks be skipped.
    const std::string bare = unique("bare");
    Ogre::MaterialManager::getSingleton().create(bare, "General");
    write(work.path() / "model" / "skip.material", script({{bare, texture}}));
    // Skipping every block still counts as success, with an empty map. The picture does lie beside
    // the script, so the empty list of copies comes from the skip.
    ASSERT_TRUE(skipping.importMaterialsFromFile((work.path() / "model" / "skip.material").string(), none, true));
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(skipping.m_copiedTextures.empty());
}

// Works on strings alone through static functions: one splits a script into material blocks, one
// lists the textures of a block's body, and one returns the body with those references replaced.
TEST_F(MeshXmlImport, scriptsAreReadAsTokens) {
    const std::string text = "import * from \"base.material\"\n// material Commented\n"
                             "material \"Quoted Name\"\n{\n technique { pass { texture \"my wood.jpg\" } }\n}\n"
                             "material Child : Parent\n{\n technique { pass { texture_unit { texture darkwood.jpg 2d\n"
                             " texture wood.jpg } } }\n}\nvertex_program vp glsl { source a.vert }\n";
    const auto blocks = CMeshXMLImporter::parseScriptBlocks(text);
    // Neither the commented material nor the vertex program counts as a block. The import line is
    // passed over here, although the import of a whole file refuses a script that has one.
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].name, "Quoted Name");
    EXPECT_EQ(blocks[1].name, "Child");
    EXPECT_EQ(blocks[1].parent, "Parent");
    // The body ends with the brace that closes its own block, so what follows it in the script is
    // not included.
    EXPECT_EQ(blocks[1].body.back(), '}');
    EXPECT_EQ(blocks[1].body.find("vertex_program"), std::string::npos);
    EXPECT_EQ(CMeshXMLImporter::textureReferences(blocks[0].body), std::vector<std::string>{"my wood.jpg"});
    // In order of appearance, without the 2d that follows the first name, and without taking
    // texture_unit for the keyword texture.
    EXPECT_EQ(CMeshXMLImporter::textureReferences(blocks[1].body),
              (std::vector<std::string>{"darkwood.jpg", "wood.jpg"}));

    // Whole references only: renaming wood.jpg leaves darkwood.jpg alone; a missing one loses its line.
    const std::string renamed =
        CMeshXMLImporter::rewriteTextureReferences(blocks[1].body, {{"wood.jpg", "Imported/wood_x.jpg"}});
    EXPECT_NE(renamed.find("texture darkwood.jpg 2d"), std::string::npos) << renamed;
    EXPECT_NE(renamed.find("texture Imported/wood_x.jpg"), std::string::npos) << renamed;
    // An empty new name marks the texture as missing, so its reference goes while the unit's other
    // texture stays.
    const std::string dropped = CMeshXMLImporter::rewriteTextureReferences(blocks[1].body, {{"darkwood.jpg", ""}});
    EXPECT_EQ(dropped.find("darkwood"), std::string::npos) << dropped;
    EXPECT_NE(dropped.find("texture wood.jpg"), std::string::npos) << dropped;
    // The positions are equal when the text before the reference is unchanged and the new name
    // keeps its quotes.
    EXPECT_EQ(CMeshXMLImporter::rewriteTextureReferences(blocks[0].body, {{"my wood.jpg", "Imported/my_wood_x.jpg"}})
                  .find("texture \"Imported/my_wood_x.jpg\""),
              blocks[0].body.find("texture \"my wood.jpg\""));
}

TEST_F(MeshXmlImport, subMeshMaterialsAreFoundWithBlanksForUnderscores) {
    TemporaryFolder work;
    write(work.path() / "m.mesh.xml", boxMesh({0, 0, 0}, {1, 1, 1}, {"wood_dark", "NONE", "other"}));
    CMeshXMLImporter importer((work.path() / "m.mesh.xml").string(), "", true, false);
    ASSERT_TRUE(importer.importMesh());
    ASSERT_TRUE(importer.mesh());
    const std::string mapped = unique("Imported/wood_dark");
    Ogre::MaterialManager::getSingleton().create(mapped, "General");
    // The sub-mesh says wood_dark and the map says wood dark. The call succeeds although the third
    // sub-mesh is left without a material.
    ASSERT_TRUE(importer.replaceMeshMaterials({{"wood dark", mapped}}));
    EXPECT_EQ(importer.mesh()->getSubMesh(0)->getMaterialName(), mapped);
    EXPECT_EQ(importer.mesh()->getSubMesh(1)->getMaterialName(), "BaseWhite");
    EXPECT_FALSE(importer.mesh()->getSubMesh(2)->getMaterial()) << "a material neither mapped nor known";
}

// --- Trees of files ---

using PathTree = CMeshXMLGroupImporter::PathTree;

// Wraps a file record in a tree node with a move of its own. Null paths make a bare node, which
// has no file and serves to hold children; these are added through its leaf, not through the tree.
std::shared_ptr<PathTree> node(std::shared_ptr<zelkcore::OgreXMLWriter::Paths> paths,
                               const Ogre::Vector3& move = Ogre::Vector3::ZERO) {
    auto tree = std::make_shared<PathTree>();
    auto leaf = std::make_shared<PathTree::Leaf>();
    leaf->name = "n";
    leaf->setContent(std::move(paths));
    tree->setLeaf(leaf);
    tree->transform.makeTrans(move);
    return tree;
}

// The record is shared by pointer: two nodes given the same one stand for one file, while two
// calls with the same path make two separate records.
std::shared_ptr<zelkcore::OgreXMLWriter::Paths> paths(const fs::path& mesh) {
    auto record = std::make_shared<zelkcore::OgreXMLWriter::Paths>();
    record->meshPath = mesh.string();
    return record;
}

// Collects mesh names depth first: a group adds those of its products, an element those of the 3D
// mesh items in its first model-view representation. A null product gives an empty list, since
// dynamic_cast of null is null.
std::vector<std::string> meshNamesOf(zelkcore::CProduct* product) {
    std::vector<std::string> names;
    if (product && product->isKindOf(zelkcore::ECI_Group))
        for (const auto& child : static_cast<zelkcore::CGroup*>(product)->getProducts())
            for (const std::string& name : meshNamesOf(child.get()))
                names.push_back(name);
    if (auto* element = dynamic_cast<zelkcore::CElement*>(product))
        if (zelkcore::CRepresentation* model = element->getRepresentations().getFirstRepresentation(zelkcore::MODEL_VIEW))
            for (const auto& item : model->getItems())
                if (item && item->getRepresentType() == zelkcore::ERIT_Mesh3D)
                    names.push_back(item->getName());
    return names;
}

// Records the progress values and can cancel. With cancelAt = 1 the first report finds size 1 and
// goes on, the second finds size 2 and returns true, as would later ones; -1 never cancels.
struct Reports {
    std::vector<unsigned short> values;
    int cancelAt = -1;
    static bool record(void* user, unsigned short p) {
        auto* self = static_cast<Reports*>(user);
        self->values.push_back(p);
        return self->cancelAt >= 0 && int(self->values.size()) > self->cancelAt;
    }
};

TEST_F(MeshXmlImport, aTreeOfFilesBecomesAGroupReadingEachFileOnce) {
    TemporaryFolder work;
    const std::string wood = unique("wood");
    write(work.path() / "all.material", script({{wood, ""}}));
    write(work.path() / "a.mesh.xml", boxMesh({0, 0, 0}, {1, 1, 1}, {wood}));
    write(work.path() / "b.mesh.xml", boxMesh({0, 0, 0}, {2, 1, 1}, {wood}));
    zelkcore::CProject project(nullptr, zelkcore::CProject::SKY_None);
    zelkcore::CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(zelkcore::PLAN_VIEW);
    ASSERT_TRUE(structure);

    // A bare root with two files: a group of two, a third of the progress a node.
    auto root = node(nullptr);
    root->leaf->addNode(node(paths(work.path() / "a.mesh.xml"), {5, 0, 0}));
    root->leaf->addNode(node(paths(work.path() / "b.mesh.xml")));
    {
        CMeshXMLGroupImporter importer(root, (work.path() / "all.material").string(), 0.01f);
        // The bare root counts as a node too, so three nodes share 100.
        EXPECT_NEAR(importer.progressStep(), 33.333f, 0.001f);
        Reports reports;
        importer.setUpdateProps(&Reports::record, &reports);
        const zelkcore::CObjPointer<zelkcore::CProduct> product = importer.importProduct(structure);
        ASSERT_TRUE(product);
        ASSERT_TRUE(product->isKindOf(zelkcore::ECI_Group));
        EXPECT_EQ(static_cast<zelkcore::CGroup*>(product.get())->getProducts().size(), 2u);
        // Each file reports at half and at the end of its share, cut to whole numbers: 16.67,
        // 33.33, 50 and 66.67. The root has no file and adds no report, so the list ends at 66 and
        // not at 100.
        EXPECT_EQ(reports.values, (std::vector<unsigned short>{16, 33, 50, 66}));
    }

    // A bare root with one file: that furniture, with both transforms.
    auto single = node(nullptr, {0, 10, 0});
    // The root moves by (0, 10, 0) and the file's node by (5, 0, 0), so x becomes 0.5 + 5 = 5.5
    // and y becomes 0.5 + 10 = 10.5.
    single->leaf->addNode(node(paths(work.path() / "a.mesh.xml"), {5, 0, 0}));
    {
        CMeshXMLGroupImporter importer(single, (work.path() / "all.material").string(), 0.01f);
        const zelkcore::CObjPointer<zelkcore::CProduct> product = importer.importProduct(structure);
        ASSERT_TRUE(product);
        EXPECT_TRUE(product->isKindOf(zelkcore::ECI_Furniture));
        // The mesh's own centre (0.5, 0.5, 0) and the two moves.
        EXPECT_EQ(product->getPlacement().m_location, Ogre::Vector3(5.5f, 10.5f, 0));
    }

    // A root with a file and a child: a group holding the root's furniture and the child's.
    auto parent = node(paths(work.path() / "b.mesh.xml"));
    parent->leaf->addNode(node(paths(work.path() / "a.mesh.xml")));
    {
        CMeshXMLGroupImporter importer(parent, (work.path() / "all.material").string(), 0.01f);
        const zelkcore::CObjPointer<zelkcore::CProduct> product = importer.importProduct(structure);
        ASSERT_TRUE(product && product->isKindOf(zelkcore::ECI_Group));
        const auto& members = static_cast<zelkcore::CGroup*>(product.get())->getProducts();
        ASSERT_EQ(members.size(), 2u);
        // A set, so the order of the members does not matter. The first seven characters of a
        // stored name, such as a.mesh_, tell the source file ahead of the identifier.
        std::set<std::string> stems;
        for (const auto& member : members)
            stems.insert(meshNamesOf(member.get()).at(0).substr(0, 7));
        EXPECT_EQ(stems, (std::set<std::string>{"a.mesh_", "b.mesh_"}));
    }

    // One file record under two nodes: read once, both furniture on one stored mesh.
    auto shared = paths(work.path() / "b.mesh.xml");
    auto twice = node(nullptr);
    twice->leaf->addNode(node(shared));
    twice->leaf->addNode(node(shared, {3, 0, 0}));
    CMeshXMLGroupImporter importer(twice, (work.path() / "all.material").string(), 0.01f);
    const zelkcore::CObjPointer<zelkcore::CProduct> product = importer.importProduct(structure);
    ASSERT_TRUE(product);
    const std::vector<std::string> names = meshNamesOf(product.get());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], names[1]);
}

TEST_F(MeshXmlImport, aLockedResultKeepsItsPlacement) {
    TemporaryFolder work;
    const std::string wood = unique("wood");
    write(work.path() / "all.material", script({{wood, ""}}));
    write(work.path() / "a.mesh.xml", boxMesh({0, 0, 0}, {1, 1, 1}, {wood}));
    zelkcore::CProject project(nullptr, zelkcore::CProject::SKY_None);
    zelkcore::CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(zelkcore::PLAN_VIEW);
    ASSERT_TRUE(structure);
    // A locked storey locks what is made in it: the nodes' moves do not reach the furniture.
    structure->setLocked(true);
    // The same tree as the single file above, which gives (5.5, 10.5, 0) in an unlocked storey.
    // Here both moves are dropped and (0.5, 0.5, 0) remains.
    auto single = node(nullptr, {0, 10, 0});
    single->leaf->addNode(node(paths(work.path() / "a.mesh.xml"), {5, 0, 0}));
    CMeshXMLGroupImporter importer(single, (work.path() / "all.material").string(), 0.01f);
    const zelkcore::CObjPointer<zelkcore::CProduct> product = importer.importProduct(structure);
    structure->setLocked(false);
    ASSERT_TRUE(product);
    EXPECT_EQ(product->getPlacement().m_location, Ogre::Vector3(0.5f, 0.5f, 0)) << "the mesh's own centre only";
}

TEST_F(MeshXmlImport, aCancelledTreeInsertsNothing) {
    TemporaryFolder work;
    const std::string wood = unique("wood");
    write(work.path() / "all.material", script({{wood, ""}}));
    auto root = node(nullptr);
    for (const char* name : {"a", "b", "c"}) {
        write(work.path() / (std::string(name) + ".mesh.xml"), boxMesh({0, 0, 0}, {1, 1, 1}, {wood}));
        root->leaf->addNode(node(paths(work.path() / (std::string(name) + ".mesh.xml"))));
    }
    zelkcore::CProject project(nullptr, zelkcore::CProject::SKY_None);
    zelkcore::CSpatialStructure* structure = project.getCurrentSpatialStructurePtr(zelkcore::PLAN_VIEW);
    ASSERT_TRUE(structure);
    // An unchanged count after the cancel shows that the file read before it was not left in the
    // structure.
    const size_t before = structure->getProducts().size();
    CMeshXMLGroupImporter importer(root, (work.path() / "all.material").string(), 0.01f);
    Reports reports;
    // Four nodes make steps of 25, so the cancel answers the report at 25, with two files still to
    // come.
    reports.cancelAt = 1; // the second report, the first file's last
    importer.setUpdateProps(&Reports::record, &reports);
    EXPECT_FALSE(importer.perform(false, structure, {0, 0, 0}));
    EXPECT_EQ(structure->getProducts().size(), before);
    // Three files would give six reports; at most one more may follow the two that led to the
    // cancel.
    EXPECT_LE(reports.values.size(), 3u) << "the tree went on after the cancel";

    // An empty tree: nothing.
    CMeshXMLGroupImporter empty(std::make_shared<PathTree>(), "", 0.01f);
    // A tree with neither leaf nor material script makes perform return false and leaves the
    // structure as it was.
    EXPECT_FALSE(empty.perform(false, structure, {0, 0, 0}));
    EXPECT_EQ(structure->getProducts().size(), before);
}

} // namespace
} // namespace quillotest
