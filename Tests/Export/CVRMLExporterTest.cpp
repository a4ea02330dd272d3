/*
 * Exports small furniture scenes as VRML and X3D and checks the written text, the X3D through
 * XPath on the parsed document. Scenes go through one helper that runs the writer, records its
 * progress reports, can cancel at a chosen one, and reads the result back. Name building and the
 * node graph's own saving are tested directly, without a scene. Meshes and materials sit in Ogre's
 * global managers and can outlast a test, so the tests use names of their own. A scene has to be
 * complete, with materials made and any selection set, before the export is started.
 */
#include "Plugins/Vrml/CVRMLExporter.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CSite.h"
#include "Platform/X3D/X3DSceneGraph.h"
#include "Tests/Export/ExportFixture.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <set>
#include <sstream>

namespace {

using namespace quillotest;
using namespace zelkcore;
namespace fs = std::filesystem;

// The first point has three different coordinates, so swapped axes would show in the written point
// list. It also gives the mesh a height of 3.
const std::vector<Ogre::Vector3> kTriangle = {{1, 2, 3}, {0, 0, 0}, {1, 0, 0}};

// Lists direct entries only, files and folders alike. A missing folder gives an empty set, as
// directory_iterator would throw on it.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
    return names;
}

// Counts matches that do not overlap, since each search starts after the last match. The part must
// not be empty: the search would then stay in place and never end.
size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// An existing material is returned as it is and the texture argument is then ignored, so a test
// that needs a certain texture has to use a fresh name.
Ogre::MaterialPtr makeMaterial(const std::string& name, const std::string& texture = {}) {
    CXOgreLockGuard lock;
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    if (Ogre::MaterialPtr existing = materials.getByName(name, "General"))
        return existing;
    Ogre::MaterialPtr material = materials.create(name, "General");
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    // These fractions are exact in binary, so they are written as 0.25 0.5 0.75 and can be
    // compared as text.
    pass->setDiffuse(0.25f, 0.5f, 0.75f, 1.0f);
    if (!texture.empty())
        pass->createTextureUnitState()->setTextureName(texture);
    return material;
}

class CVRMLExporterScene : public ExportScene {
protected:
    // What is left of one export after the writer is gone. The document is filled only for an X3D
    // export that succeeded.
    struct Run {
        bool ok = false;
        std::string text;
        std::vector<unsigned short> progress;
        std::vector<CObjPointer<CProduct>> notExported;
        pugi::xml_document xml;
    };
    // Exports to <folder>/<name>; the report numbered `cancelAt` (from 1) answers "cancel".
    std::unique_ptr<Run> exportAs(CBaseExporter::ExportSource source, const std::string& name, bool x3d = true,
                                  size_t cancelAt = 0) {
        // On the heap because a pugi document cannot be copied.
        auto run = std::make_unique<Run>();
        CVRMLExporter writer(project, (folder.path() / name).string(), x3d);
        writer.setUpdateProps(
            [&](void*, unsigned short percent) {
                // The report is stored before the comparison, so the size is its number counted
                // from 1. A cancelAt of 0 therefore never matches and the export runs through.
                run->progress.push_back(percent);
                return run->progress.size() == cancelAt;
            },
            nullptr);
        run->ok = writer.doExport(source);
        run->notExported = writer.getProductsNotExported();
        run->text = readText((folder.path() / name).string());
        // A failed or cancelled export may have left no text, or an older file's, so there is
        // nothing to parse.
        if (x3d && run->ok) {
            EXPECT_TRUE(run->xml.load_string(run->text.c_str())) << run->text;
        }
        return run;
    }
};

TEST_F(CVRMLExporterScene, aSharedMeshAndASharedMaterialAreWrittenOnceAndThenReferredTo) {
    makeMaterial("VrmlShared");
    auto first = element("vrml-shared.mesh", {kTriangle, kTriangle}, Ogre::Vector3::ZERO, {"VrmlShared", "VrmlShared"});
    auto second = element("vrml-other.mesh", {kTriangle}, Ogre::Vector3(3, 0, 0), {"VrmlShared"});
    // A second furniture showing the first one's mesh.
    CObjPointer<ElementAs> twin(new ElementAs(ground, ECI_Furniture));
    // Taken from the manager by name, so the twin shows the very same mesh object and not an equal
    // copy.
    giveModelItems(*twin, {Ogre::MeshManager::getSingleton().getByName("vrml-shared.mesh", "General")});
    twin->setPlacementData(CPlacement(Ogre::Vector3(0, 5, 0), Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
    // One material name for each of the two sub-meshes.
    twin->addMaterialName("VrmlShared");
    twin->addMaterialName("VrmlShared");
    ground->insertProduct(twin.get(), nullptr);

    // The same scene goes out in both formats, so the counts of definitions and references must
    // agree between them.
    for (bool x3d : {false, true}) {
        SCOPED_TRACE(x3d ? "x3d" : "wrl");
        auto run = exportAs(CBaseExporter::SOURCE_CURRENT_STOREY, x3d ? "house.x3d" : "house.wrl", x3d);
        ASSERT_TRUE(run->ok);
        if (x3d) {
            // rfind with position 0 tries the very start only, which makes it a test for a prefix.
            EXPECT_EQ(run->text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile=\"Interchange\" version=\"3.3\">\n", 0), 0u)
                << run->text.substr(0, 200);
            EXPECT_EQ(run->text.substr(run->text.size() - 6), "</X3D>");
            const auto& doc = run->xml;
            EXPECT_EQ(doc.select_nodes("//IndexedFaceSet[@DEF='INDEXED_FACESET_0_vrml-shared']").size(), 1u);
            EXPECT_EQ(doc.select_nodes("//IndexedFaceSet[@USE='INDEXED_FACESET_0_vrml-shared']").size(), 1u);
            // The first mesh defines two sets and the other mesh one; the twin adds only
            // references.
            EXPECT_EQ(doc.select_nodes("//IndexedFaceSet[@DEF]").size(), 3u) << "two sub-meshes and the other mesh";
            EXPECT_EQ(doc.select_nodes("//Appearance[@DEF='Material_VrmlShared']").size(), 1u);
            // Five shapes use the material: two in the first element, one in the second, two in
            // the twin. The first carries the definition, which leaves four references.
            EXPECT_EQ(doc.select_nodes("//Appearance[@USE='Material_VrmlShared']").size(), 4u);
            EXPECT_EQ(doc.select_nodes("//Shape").size(), 5u);
            const pugi::xml_node material = doc.select_node("//Appearance[@DEF]/Material").node();
            EXPECT_STREQ(material.attribute("diffuseColor").value(), "0.25 0.5 0.75");
            const pugi::xml_node set = doc.select_node("//IndexedFaceSet[@DEF='INDEXED_FACESET_0_vrml-other']").node();
            // One triangle is three indices closed by -1.
            EXPECT_STREQ(set.attribute("coordIndex").value(), "0 1 2 -1");
            EXPECT_STREQ(set.child("Coordinate").attribute("point").value(), "1 2 3 0 0 0 1 0 0");
            EXPECT_STREQ(set.child("Normal").attribute("vector").value(), "0 0 1 0 0 1 0 0 1");
            // The root turns Z up into Y up and centres the storey.
            const pugi::xml_node root = doc.select_node("/X3D/Scene/Group/Transform").node();
            // A quarter turn backwards about the X axis, -π/2 in radians.
            EXPECT_STREQ(root.attribute("rotation").value(), "1 0 0 -1.5707964");
            EXPECT_STREQ(doc.select_node("/X3D/Scene/Background").node().attribute("skyColor").value(),
                         "0.52941 0.80784 0.98039 0.52941 0.80784 0.98039");
            EXPECT_EQ(doc.select_nodes("/X3D/Scene/Transform/Viewpoint[@description='Default camera']").size(), 1u);
        } else {
            EXPECT_EQ(run->text.rfind("#VRML V2.0 utf8\nGroup {\n\tchildren [\n\t\tTransform {\n", 0), 0u)
                << run->text.substr(0, 200);
            EXPECT_EQ(count(run->text, "DEF INDEXED_FACESET_0_vrml-shared IndexedFaceSet {"), 1u);
            // The line break at the end makes the whole name match, so a longer name with the same
            // beginning is not counted.
            EXPECT_EQ(count(run->text, "geometry USE INDEXED_FACESET_0_vrml-shared\n"), 1u);
            EXPECT_EQ(count(run->text, "appearance DEF Material_VrmlShared Appearance {"), 1u);
            EXPECT_EQ(count(run->text, "appearance USE Material_VrmlShared\n"), 4u);
            EXPECT_NE(run->text.find("coordIndex [\n"), std::string::npos);
        }
        EXPECT_EQ(run->progress.back(), 100);
        // Equal neighbours pass here: progress may stand still but not go back.
        EXPECT_TRUE(std::is_sorted(run->progress.begin(), run->progress.end()));
    }
}

TEST_F(CVRMLExporterScene, namesBecomeValidIdentifiers) {
    struct Case {
        std::string input, geometry, material;
    };
    // In geometry names the .mesh ending is dropped, the sub-mesh index goes in front, and each
    // forbidden character becomes one underscore. Material names keep the ending, turn the slash
    // into an underscore too, and lose curly braces altogether. The third input shows it: ten
    // special characters give ten underscores in the geometry name but eight in the material name.
    // The last string's length is given as 8, to count the tab and the delete character.
    for (const Case& c : std::vector<Case>{
             {"chair.mesh", "INDEXED_FACESET_3_chair", "Material_chair_mesh"},
             {"chair.lod.mesh", "INDEXED_FACESET_3_chair_lod", "Material_chair_lod_mesh"},
             {"7 up\"#',.[\\]{}", "INDEXED_FACESET_3_7_up__________", "Material_7_up________"},
             {"{Wood/Oak}", "INDEXED_FACESET_3__Wood/Oak_", "Material_Wood_Oak"},
             {std::string("tab\tdel\x7f", 8), "INDEXED_FACESET_3_tab_del_", "Material_tab_del_"},
         }) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(CVRMLExporter::createNameForGeometry(c.input, 3), c.geometry);
        EXPECT_EQ(CVRMLExporter::createNameForMaterial(c.input), c.material);
    }
    // A leading digit, plus or minus is replaced, not prefixed: 9lives becomes _lives. Digits and
    // minus signs are kept further on, and an empty name stays empty.
    for (const auto& [input, output] : std::vector<std::pair<std::string, std::string>>{
             {"9lives", "_lives"}, {"+x", "_x"}, {"-x", "_x"}, {"a-9", "a-9"}, {"", ""}})
        EXPECT_EQ(x3d::sanitizeNodeName(input), output);
    // Long names are cut, and two long names that share their beginning stay apart.
    const std::string a = CVRMLExporter::createNameForMaterial(std::string(300, 'a'));
    // The input is the same as before, so a difference can come only from the unique tail.
    const std::string b = CVRMLExporter::createNameForMaterial(std::string(300, 'a'));
    EXPECT_EQ(a.size(), 126u) << "104 characters and a unique tail of 22";
    EXPECT_NE(a, b);
    EXPECT_EQ(a.substr(0, 104), b.substr(0, 104));
}

// The space and the dot both turn into underscores, so each pair ends up with one identifier. The
// writer has to tell them apart by a suffix instead of taking the second for a repeat of the
// first.
TEST_F(CVRMLExporterScene, meshesAndMaterialsWhoseNamesLookAlikeKeepTheirOwnNodes) {
    makeMaterial("Vrml.Alike");
    makeMaterial("Vrml_Alike");
    auto a = element("vrml alike.mesh", {kTriangle}, Ogre::Vector3::ZERO, {"Vrml.Alike"});
    // A triangle of another size, so that reusing the first mesh's points would be a real mistake
    // in the picture.
    auto b = element("vrml_alike.mesh", {{{0, 0, 0}, {5, 0, 0}, {0, 5, 0}}}, Ogre::Vector3(3, 0, 0), {"Vrml_Alike"});
    auto run = exportAs(CBaseExporter::SOURCE_CURRENT_STOREY, "alike.x3d");
    ASSERT_TRUE(run->ok);
    std::set<std::string> names;
    for (const auto& set : run->xml.select_nodes("//IndexedFaceSet[@DEF]"))
        names.insert(set.node().attribute("DEF").value());
    // Which mesh gets the plain name and which the _2 is left open by the set.
    EXPECT_EQ(names, (std::set<std::string>{"INDEXED_FACESET_0_vrml_alike", "INDEXED_FACESET_0_vrml_alike_2"}));
    EXPECT_EQ(run->xml.select_nodes("//IndexedFaceSet[@USE]").size(), 0u) << "each mesh its own points";
    EXPECT_EQ(run->xml.select_nodes("//Appearance[@DEF]").size(), 2u);
}

TEST_F(CVRMLExporterScene, theSelectionIsWrittenUnderItsAncestorsWithACameraInFrontOfIt) {
    auto chair = element("vrml-chair.mesh", {kTriangle}, Ogre::Vector3(1, 2, 0));
    select({chair.get()});
    auto run = exportAs(CBaseExporter::SOURCE_SELECTION, "chair.x3d");
    ASSERT_TRUE(run->ok);
    // Root, building, storey, the chair, its mesh item.
    const pugi::xpath_node_set shapes =
        run->xml.select_nodes("/X3D/Scene/Group/Transform/Transform/Transform/Transform/Transform/Shape");
    ASSERT_EQ(shapes.size(), 1u) << run->text;
    // The shape's parent is the mesh item's transform and the one above it the chair's. The chair
    // keeps its own Z-up position, because the turn to Y up is made once, in the root.
    EXPECT_STREQ(shapes[0].node().parent().parent().attribute("translation").value(), "1 2 0");
    EXPECT_EQ(run->xml.select_nodes("//DirectionalLight").size(), 0u) << "no sky light for a selection";
    // The viewpoint stands directly under the scene, outside the turned root, so its position is
    // already in Y-up coordinates.
    const pugi::xml_node camera = run->xml.select_node("/X3D/Scene/Viewpoint").node();
    EXPECT_STREQ(camera.attribute("description").value(), "Default camera");
    ASSERT_TRUE(camera.attribute("position"));
    // In front of the chair's box, at h·√3 + h + 0.5 for its largest half size h.
    const float h = std::max({chair->getWorldAABB(0).getHalfSize().x, chair->getWorldAABB(0).getHalfSize().y,
                              chair->getWorldAABB(0).getHalfSize().z});
    // The triangle is 3 high, so half of it is 1.5. This guards against an empty box, for which
    // the distance below would be checked against nearly nothing.
    EXPECT_GE(h, 1.5f);
    std::istringstream position(camera.attribute("position").value());
    // The start values differ from the expected ones, so a position that is missing or too short
    // fails.
    float x = 1, y = 1, z = 0;
    position >> x >> y >> z;
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    // With h = 1.5 this is about 2.598 + 1.5 + 0.5 = 4.598.
    EXPECT_NEAR(z, h * std::sqrt(3.0f) + h + 0.5f, 1e-5f);
}

// One element each for lines, points, a coordinate that is not a number, and no body. Only an
// element of which nothing at all could be written is reported as not exported.
TEST_F(CVRMLExporterScene, linesBecomeLineSetsAndWhatCannotBeWrittenIsSkipped) {
    auto lines = element("vrml-lines.mesh", {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}}});
    auto points = element("vrml-points.mesh", {kTriangle, kTriangle}, Ogre::Vector3(5, 0, 0));
    auto bad = element("vrml-nan.mesh", {{{std::numeric_limits<float>::quiet_NaN(), 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                       Ogre::Vector3(2, 0, 0));
    {
        // The block limits the lock to the changes made to the meshes, and it is released before
        // the export starts.
        CXOgreLockGuard lock;
        Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().getByName("vrml-lines.mesh", "General");
        // Three indices as two lines of a strip: 0-1, 1-2.
        mesh->getSubMesh(1)->operationType = Ogre::RenderOperation::OT_LINE_STRIP;
        // Only the first sub-mesh becomes points. The second stays a triangle and is still
        // written, which keeps this element off the list of those not exported.
        Ogre::MeshManager::getSingleton().getByName("vrml-points.mesh", "General")->getSubMesh(0)->operationType =
            Ogre::RenderOperation::OT_POINT_LIST;
    }
    // An element without a body at all.
    CObjPointer<ElementAs> empty(new ElementAs(ground, ECI_Furniture));
    ground->insertProduct(empty.get(), nullptr);

    auto run = exportAs(CBaseExporter::SOURCE_CURRENT_STOREY, "lines.x3d");
    ASSERT_TRUE(run->ok);
    const pugi::xml_node set = run->xml.select_node("//IndexedLineSet").node();
    ASSERT_TRUE(set) << run->text;
    // A strip of n indices is written as n - 1 separate lines, each closed by -1, so 0, 1, 2 gives
    // two.
    EXPECT_STREQ(set.attribute("coordIndex").value(), "0 1 -1 1 2 -1");
    EXPECT_FALSE(set.child("Normal")) << "a line set has no normals";
    EXPECT_EQ(run->xml.select_nodes("//IndexedFaceSet").size(), 2u) << "the lines' triangle and the points' second sub-mesh";
    // The bad mesh has these letters in its own name as well, so this also fails if an empty node
    // named after it is written.
    EXPECT_EQ(run->text.find("nan"), std::string::npos);
    // Products are compared by address, and the set makes their order irrelevant.
    std::set<const CProduct*> left;
    for (const auto& product : run->notExported)
        left.insert(product.get());
    EXPECT_EQ(left, (std::set<const CProduct*>{bad.get(), empty.get()}));
}

TEST_F(CVRMLExporterScene, theSkyLightShinesDownInsideTheTurnedRoot) {
    // The project is replaced by one with a sky. The storey must then be taken from the new
    // project before an element is placed in it.
    project.reset();
    project = CObjPointer<CProject>(new CProject(nullptr, CProject::SKY_Wanted));
    ground = project->getCurrentBuildingStorey();
    project->setCurrentSpatialStructure(ground);
    project->setGeoLocation(45.0f / 90.0f, 0.0f);
    project->setDaytimeMode(CProject::EDM_Day);
    // Comes after the location and the time of day are set, so that the sky is worked out from
    // them.
    project->updateSky();
    ASSERT_NE(project->getSkyLight(), nullptr);
    auto chair = element("vrml-sky.mesh", {kTriangle});
    auto run = exportAs(CBaseExporter::SOURCE_PROJECT, "sky.x3d");
    ASSERT_TRUE(run->ok);
    const pugi::xml_node light = run->xml.select_node("//DirectionalLight").node();
    ASSERT_TRUE(light) << run->text;
    EXPECT_STREQ(light.parent().attribute("rotation").value(), "1 0 0 -1.5707964") << "inside the root";
    EXPECT_STREQ(light.attribute("intensity").value(), "1");
    // The root's turn takes (x, y, z) to (x, z, -y): down in Y-up is a negative z here.
    std::istringstream direction(light.attribute("direction").value());
    // z starts at 1, so a direction that is missing or incomplete cannot pass the check for a
    // negative value.
    float x = 0, y = 0, z = 1;
    direction >> x >> y >> z;
    EXPECT_LT(z, 0.0f);
}

TEST_F(CVRMLExporterScene, aTextureTravelsOnceAndOneThatCannotBeReadIsLeftOut) {
    // A new name for each run keeps the picture from clashing with others in the application's
    // data folder, and makes the two wood materials new ones, not leftovers with another texture.
    const std::string guid = IfcGloballyUniqueId::generateGUID().substr(1, 8);
    const std::string texture = "Wood/vrml" + guid + ".jpg";
    const std::string picture = CXSettings::getApplicationDataPath() + "/Materials/textures/" + texture;
    fs::create_directories(fs::path(picture).parent_path());
    // Not a real picture: the test needs only bytes it can recognise in the copy.
    writeText(picture, "JPEG bytes");
    makeMaterial("VrmlWoodA" + guid, texture);
    // Two materials with one texture: both must refer to it, while the file is needed once.
    makeMaterial("VrmlWoodB" + guid, texture);
    makeMaterial("VrmlMissing", "Nowhere/missing.png");
    auto a = element("vrml-wood-a.mesh", {kTriangle}, Ogre::Vector3::ZERO, {"VrmlWoodA" + guid});
    auto b = element("vrml-wood-b.mesh", {kTriangle}, Ogre::Vector3(1, 0, 0), {"VrmlWoodB" + guid});
    auto c = element("vrml-missing.mesh", {kTriangle}, Ogre::Vector3(2, 0, 0), {"VrmlMissing"});
    // A cancel while the file is written takes the copies and the folder it made away again.
    auto cancelled = exportAs(CBaseExporter::SOURCE_CURRENT_STOREY, "gone/wood.x3d", true, 5);
    EXPECT_FALSE(cancelled->ok);
    EXPECT_FALSE(fs::exists(folder.path() / "gone"));
    auto run = exportAs(CBaseExporter::SOURCE_CURRENT_STOREY, "out/wood.x3d");
    // Removed before the fatal check, which would return at once on failure and leave the picture
    // in the data folder.
    fs::remove(picture);
    ASSERT_TRUE(run->ok);
    // The copy keeps its subfolder beneath the exported file, so the relative address in the
    // document leads to it.
    EXPECT_EQ(readText((folder.path() / "out" / texture).string()), "JPEG bytes");
    // One for each wood material; the material with the missing picture adds none.
    EXPECT_EQ(run->xml.select_nodes("//ImageTexture").size(), 2u);
    EXPECT_EQ(run->xml.select_nodes("//TextureTransform").size(), 2u);
    EXPECT_STREQ(run->xml.select_node("//ImageTexture").node().attribute("url").value(), texture.c_str());
    const pugi::xml_node missing = run->xml.select_node("//Appearance[@DEF='Material_VrmlMissing']").node();
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing.child("ImageTexture")) << "no reference to a picture that is not there";
    // The material itself is still written with its colour, though its picture is left out.
    EXPECT_STREQ(missing.child("Material").attribute("diffuseColor").value(), "0.25 0.5 0.75");
}

TEST_F(CVRMLExporterScene, aCancelOrAFailureLeavesNothingNewAndKeepsTheOldFile) {
    // Six sub-meshes give the export enough steps to reach an eighth report, the latest one
    // cancelled below.
    std::vector<std::vector<Ogre::Vector3>> subMeshes(6, kTriangle);
    auto many = element("vrml-many.mesh", subMeshes);
    writeText((folder.path() / "old.wrl").string(), "last week's export\n");
    for (size_t cancelAt : {1u, 3u, 8u}) {
        SCOPED_TRACE(cancelAt);
        // One target replaces an existing file, the other needs a new folder, so both kinds of
        // clean-up are covered.
        for (const char* name : {"old.wrl", "new/new.wrl"}) {
            auto run = exportAs(CBaseExporter::SOURCE_CURRENT_STOREY, name, false, cancelAt);
            EXPECT_FALSE(run->ok);
            // Also proves that the export got as far as the report meant to cancel it.
            EXPECT_EQ(run->progress.size(), cancelAt) << "nothing is reported after the cancel";
        }
        EXPECT_EQ(readText((folder.path() / "old.wrl").string()), "last week's export\n");
        // Folders are listed too, so neither a partly written file nor the folder called new may
        // remain.
        EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"old.wrl"});
    }
    select({});
    // An empty selection counts as a failure and writes no file.
    EXPECT_FALSE(exportAs(CBaseExporter::SOURCE_SELECTION, "empty.wrl", false)->ok);
    writeText((folder.path() / "file").string(), "a file, not a folder\n");
    // A plain file stands where a folder is needed, so the target folder cannot be made.
    EXPECT_FALSE(exportAs(CBaseExporter::SOURCE_CURRENT_STOREY, "file/x/x.wrl", false)->ok);
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"file", "old.wrl"}));
    // After all the failures the old file can still be replaced, and no helper file stays beside
    // it.
    EXPECT_TRUE(exportAs(CBaseExporter::SOURCE_CURRENT_STOREY, "old.wrl", false)->ok);
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"file", "old.wrl"}));
}

// The graph's callback returns true to go on and false to stop, the reverse of the exporter's
// progress callback, where true cancels.
TEST(X3DSceneGraph, theCallbackComesOncePerShapeAndStopsTheWriting) {
    x3d::SceneGraph graph;
    // The graph takes ownership, and the returned pointer is borrowed: it is good for adding
    // children as long as the graph lives.
    x3d::Node* group = graph.addNode(std::make_unique<x3d::Node>("Group"));
    for (int i = 0; i < 5; ++i) {
        x3d::Node* shape = group->addChild(std::make_unique<x3d::Node>("Shape"));
        // The second argument is the field that holds the node in its parent; the VRML text prints
        // it before the node, as in geometry DEF S0 IndexedFaceSet.
        auto set = std::make_unique<x3d::Node>("IndexedFaceSet", "geometry");
        set->setName("S" + std::to_string(i));
        set->setMultiInts("coordIndex", {0, 1, 2, -1});
        // Handed over last, because the local pointer is empty after the move.
        shape->addChild(std::move(set));
    }
    EXPECT_EQ(graph.getNShapes(), 5u);
    for (bool xml : {false, true}) {
        SCOPED_TRACE(xml ? "xml" : "vrml");
        int calls = 0;
        std::ostringstream all;
        // The condition holds for each call, so this callback only counts and lets all five shapes
        // through.
        ASSERT_TRUE(xml ? graph.saveXML(all, [&](void*) { return ++calls > 0; }) : graph.save(all, [&](void*) { return ++calls > 0; }));
        EXPECT_EQ(calls, 5);
        calls = 0;
        std::ostringstream stopped;
        // The calls give 1 < 3, 2 < 3 and then 3 < 3, which is false, so writing stops at the
        // third of five shapes.
        EXPECT_FALSE(xml ? graph.saveXML(stopped, [&](void*) { return ++calls < 3; })
                         : graph.save(stopped, [&](void*) { return ++calls < 3; }));
        EXPECT_EQ(calls, 3);
        std::ostringstream failed;
        // The stream is broken before the first byte. With no callback passed, the failure can
        // come only from the stream's state.
        failed.setstate(std::ios::badbit);
        EXPECT_FALSE(xml ? graph.saveXML(failed) : graph.save(failed));
    }
    std::ostringstream text;
    ASSERT_TRUE(graph.save(text));
    // Checks the start only: the header, the nesting by tabs, and the first shape's definition.
    EXPECT_EQ(text.str().rfind("#VRML V2.0 utf8\nGroup {\n\tchildren [\n\t\tShape {\n\t\t\tgeometry DEF S0 IndexedFaceSet {\n", 0), 0u)
        << text.str();
}

} // namespace
