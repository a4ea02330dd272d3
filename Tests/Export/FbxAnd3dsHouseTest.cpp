// The small house document exported to FBX at every file-format version and to 3D Studio: assimp,
// Blender and lib3ds's 3dsdump read the files with the node tree, the two chairs on one geometry,
// the materials, the floor's picture, the lamp's light and the cameras the document holds.
#include "Core/Foundation/System/CSettings.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Plugins/3ds/C3DSExporter.h"
#include "Plugins/Fbx/CFbxExporter.h"
#include "Tests/Export/ExportFixture.h"
#include "Tests/Fbx/FbxRecordReader.h"

#include <gtest/gtest.h>
#include <lib3ds/file.h>
#include <lib3ds/node.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

namespace {

using namespace quillotest;
using namespace zelkcore;
namespace fs = std::filesystem;

// An unopened file gives an empty string, which FbxRecordReader then has to report as an error.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An element node of a 3DS file (a node without mesh that holds mesh nodes): its place in its
// parent, rounded to millimetres, and the meshes its mesh nodes show.
using ElementNode = std::pair<std::array<long, 3>, std::vector<std::string>>;

// Walks siblings in the loop and children by recursion, so a null list ends it at once. The key
// holds the mesh names in child order. A count of 2 therefore means two nodes at one rounded place
// that list the same meshes in the same order.
void collectElementNodes(const Lib3dsNode* node, std::map<ElementNode, int>& out) {
    for (; node; node = node->next) {
        std::vector<std::string> meshes;
        // 3DS gives nodes without a mesh the name $$$DUMMY. Such a child is a group of its own, so
        // it is not taken for a mesh; a node that holds only groups ends with an empty list and is
        // not counted.
        for (const Lib3dsNode* child = node->childs; child; child = child->next)
            if (child->type == LIB3DS_OBJECT_NODE && std::strcmp(child->name, "$$$DUMMY") != 0)
                meshes.emplace_back(child->name);
        // The first key of the position track is the node's place. The pointer is null when the
        // track has no key, and it is followed only after the type test below has passed.
        const Lib3dsLin3Key* at = node->data.object.pos_track.keyL;
        // Whole millimetres make the place usable as an exact map key: 1.25 m becomes 1250, and
        // float noise far below a millimetre no longer splits equal places.
        if (node->type == LIB3DS_OBJECT_NODE && !meshes.empty() && at)
            ++out[{{std::lround(at->value[0] * 1000), std::lround(at->value[1] * 1000), std::lround(at->value[2] * 1000)},
                   meshes}];
        // Goes down even from a node that was not counted, because an element may hang below a
        // plain group.
        collectElementNodes(node->childs, out);
    }
}

// Opens the house anew for each test, makes its storey the current one and provides a temporary
// folder to export into. The tests differ in the exporter, the source and the report at which they
// cancel.
class ModelHouse : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code below would go on without a working engine.
        if (HasFatalFailure())
            return;
        CBuildingStorey* storey = nullptr;
        ASSERT_NO_FATAL_FAILURE(openExportHouse(project, storey));
        // SOURCE_CURRENT_STOREY and getCurrentBuildingStorey() in the tests depend on this choice.
        project->setCurrentSpatialStructure(storey);
        chairs = houseChairs(*storey);
        ASSERT_EQ(chairs.size(), 2u);
    }
    void TearDown() override { project.reset(); }

    // Works for a concrete writer as well as for a CBaseExporter from the factory. Reports are
    // counted from 1, so a cancelAt of 0 never matches and the export runs through. With 3, the
    // first two reports answer false and the third true; a later one would answer false again. The
    // callback refers to locals of this call, so each export has to go through run() to get a
    // fresh one.
    template <class Writer> bool run(Writer& writer, CBaseExporter::ExportSource source, size_t cancelAt = 0) {
        size_t reports = 0;
        writer.setUpdateProps([&](void*, unsigned short) { return ++reports == cancelAt; }, nullptr);
        return writer.doExport(source);
    }

    CObjPointer<CProject> project;
    std::vector<CObjPointer<CProduct>> chairs;
    TemporaryFolder folder;
};

TEST_F(ModelHouse, theStoreyAsFbxAtEveryVersionReadsInAssimpAndBlender) {
    CSettings* settings = CSettings::getSingleton();
    ASSERT_NE(settings, nullptr);
    // Both programs are optional. Without assimp the round ends after the record checks, and
    // Blender is then not asked either.
    const bool haveAssimp = fs::exists("/usr/bin/assimp"), haveBlender = fs::exists("/usr/bin/blender");
    std::vector<std::pair<std::string, std::string>> versions;
    CFbxExporter::getSupportedVersions(versions);
    ASSERT_EQ(versions.size(), 6u);
    // A seventh entry that matches no known id tests the fallback: it has to be written as version
    // 7200.
    versions.emplace_back("Autodesk FBX 2014/2015", "a title is no id");
    for (const auto& [id, title] : versions) {
        SCOPED_TRACE(id);
        // The version reaches the exporter through the settings singleton and not through its
        // constructor, so it is set before the writer is made.
        settings->APSetFbxFileFormatVersion(id);
        // Nine characters hold a whole id such as FBX201000. From the title they leave "Autodesk
        // ", which keeps its slash out of the path.
        const fs::path path = folder.path() / (id.substr(0, 9) + ".fbx");
        // The dispatch's options for a storey: user cameras, lights, the sky light.
        CFbxExporter writer(project, path.string(), 0x68);
        ASSERT_TRUE(run(writer, CBaseExporter::SOURCE_CURRENT_STOREY));
        const std::string bytes = bytesOf(path);
        const FbxRead read = FbxRecordReader(bytes).read();
        ASSERT_TRUE(read.error.empty()) << read.error;
        // An id not named here, the added title among them, is expected at 7200.
        const uint32_t expected = id == "FBX201000" || id == "FBX201100" ? 7100
                                  : id == "FBX201300"                    ? 7300
                                  : id == "FBX201400"                    ? 7400
                                  : id == "FBX201600"                    ? 7500
                                                                         : 7200;
        EXPECT_EQ(read.version, expected);
        // The two chairs share one geometry.
        const CFbxRecord* connections = findRecord(read.records, "Connections");
        const CFbxRecord* objects = findRecord(read.records, "Objects");
        ASSERT_TRUE(connections && objects);
        std::map<int64_t, std::string> models;
        std::set<int64_t> geometries;
        // Ids are gathered from all objects first, because a connection names its two ends by id
        // alone.
        for (const CFbxRecord& object : objects->children) {
            // FBX stores a name as the name, a zero byte and then the class, so the cut leaves
            // just "Chair_..." for the prefix test below. A name without a zero byte stays whole.
            if (object.name == "Model")
                models[object.properties[0].integer] = object.properties[1].bytes.substr(0, object.properties[1].bytes.find('\0'));
            if (object.name == "Geometry")
                geometries.insert(object.properties[0].integer);
        }
        std::vector<int64_t> chairGeometry;
        // Property 1 is the child's id and property 2 the parent's, so this finds geometries
        // attached to chair models. An unknown parent yields an empty name, which fails the prefix
        // test.
        for (const CFbxRecord& c : connections->children)
            if (geometries.count(c.properties[1].integer) && models[c.properties[2].integer].rfind("Chair_", 0) == 0)
                chairGeometry.push_back(c.properties[1].integer);
        ASSERT_EQ(chairGeometry.size(), 2u);
        // Equal ids prove sharing: two copies of the same shape would be two Geometry objects with
        // different ids.
        EXPECT_EQ(chairGeometry[0], chairGeometry[1]);

        if (!haveAssimp)
            continue;
        const std::string info = runCommand("assimp info '" + path.string() + "'").output;
        ASSERT_NE(info.find("Node hierarchy:"), std::string::npos) << info.substr(0, 3000);
        const std::vector<std::string> chairMeshes = meshesOfNodes(info, "Chair_");
        ASSERT_EQ(chairMeshes.size(), 2u) << info;
        EXPECT_EQ(chairMeshes[0], chairMeshes[1]);
        // Only pictures stored inside the file count here, so a mere path to the picture would not
        // pass.
        EXPECT_GE(countAfter(info, "Textures \\(embed.\\)"), 1) << "the floor's picture";
        EXPECT_EQ(countAfter(info, "Lights"), 1) << "the lamp's spot";
        EXPECT_GE(countAfter(info, "Cameras"), 1) << "the view's camera";
        EXPECT_GT(countAfter(info, "Faces"), 0);
        EXPECT_GT(countAfter(info, "Materials"), 1);
        if (haveBlender) {
            // Starts from an empty scene, since Blender's default light and camera would otherwise
            // satisfy the checks below. The CHAIRS line gives the chair objects, the distinct
            // meshes behind them and the polygons of the first; two chairs on one mesh print
            // "CHAIRS 2 1" and a polygon count.
            const std::string script =
                "import bpy\n"
                "bpy.ops.wm.read_factory_settings(use_empty=True)\n"
                "bpy.ops.import_scene.fbx(filepath=r'" + path.string() + "')\n"
                "chairs=[o for o in bpy.data.objects if o.name.startswith('Chair_') and o.type=='MESH']\n"
                "print('CHAIRS', len(chairs), len({o.data.name for o in chairs}), "
                "len(chairs[0].data.polygons) if chairs else 0)\n"
                "print('KINDS', sorted({o.type for o in bpy.data.objects}))\n"
                "print('IMAGES', sum(1 for i in bpy.data.images if i.packed_file))\n";
            const fs::path scriptFile = folder.path() / "read.py";
            // The unnamed stream is closed at the end of this statement, so the script is complete
            // on disk before Blender starts.
            std::ofstream(scriptFile) << script;
            const std::string out =
                runCommand("blender -b --factory-startup --python '" + scriptFile.string() + "'").output;
            std::smatch match;
            // The match refers into out and is filled anew by the IMAGES search, so the chair
            // numbers are checked before that.
            ASSERT_TRUE(std::regex_search(out, match, std::regex("CHAIRS ([0-9]+) ([0-9]+) ([0-9]+)"))) << out;
            EXPECT_EQ(match[1], "2") << out;
            EXPECT_EQ(match[2], "1") << "one mesh for both chairs";
            EXPECT_NE(match[3], "0");
            EXPECT_NE(out.find("'LIGHT'"), std::string::npos) << out;
            EXPECT_NE(out.find("'CAMERA'"), std::string::npos) << out;
            ASSERT_TRUE(std::regex_search(out, match, std::regex("IMAGES ([0-9]+)"))) << out;
            EXPECT_GE(std::stoi(match[1]), 1) << "the pictures travel inside the file";
            EXPECT_EQ(out.find("invalid material indices"), std::string::npos) << out;
        }
    }
    // Clears the id so that the last one tried does not carry over to later exports through the
    // singleton.
    settings->APSetFbxFileFormatVersion("");
}

TEST_F(ModelHouse, aCancelledOrUnwritableFbxExportLeavesNoFileAndTheOldOneAsItWas) {
    const fs::path path = folder.path() / "house.fbx";
    writeText(path, "the export of last week\n");
    // One cancel comes at the very first report and one after the export has moved on; the old
    // text has to survive both.
    for (size_t cancelAt : {1, 3}) {
        CFbxExporter writer(project, path.string(), 0x68);
        EXPECT_FALSE(run(writer, CBaseExporter::SOURCE_PROJECT, cancelAt));
        EXPECT_EQ(readText(path), "the export of last week\n");
    }
    CFbxExporter writer(project, (folder.path() / "missing" / "house.fbx").string(), 0x68);
    EXPECT_FALSE(run(writer, CBaseExporter::SOURCE_PROJECT));
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        left.insert(entry.path().filename().string());
    // The listing includes folders, so it also shows that the failed export did not create
    // "missing".
    EXPECT_EQ(left, (std::set<std::string>{"house.fbx"}));
}

TEST_F(ModelHouse, theStoreyAs3dsListsItsMeshesMaterialsAndNodes) {
    // A folder of its own keeps the listing below to what the export wrote.
    const fs::path path = folder.path() / "out" / "house.3ds";
    fs::create_directories(path.parent_path());
    // The writer comes from the factory by its format, so the registration has to go before
    // createExporter.
    register3DSExporter();
    auto writer = CBaseExporter::createExporter(FORMAT_3DS, project, path.string(), 0x68);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(run(*writer, CBaseExporter::SOURCE_CURRENT_STOREY));
    EXPECT_TRUE(writer->getProductsNotExported().empty());
    // The floor's picture, copied once under a file-safe name.
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files.count("house.3ds"), 1u);
    const auto copies = std::count_if(files.begin(), files.end(), [](const std::string& f) { return f.rfind("txt_", 0) == 0; });
    EXPECT_GE(copies, 1);

    const std::string dump = runCommand("3dsdump -m -t -n '" + path.string() + "'").output;
    EXPECT_NE(dump.find("m_0"), std::string::npos) << dump.substr(0, 3000);
    EXPECT_NE(dump.find("mt_0"), std::string::npos) << dump.substr(0, 3000);
    // Every picture copied once: the materials name no file that is not there.
    std::set<std::string> named;
    const std::regex copyName("txt_[0-9]+\\.[A-Za-z0-9_]+");
    for (std::sregex_iterator it(dump.begin(), dump.end(), copyName), end; it != end; ++it)
        named.insert(it->str());
    // Equal counts here and the lookup of each name below together make the two sets the same: a
    // copy that no material names fails the first, a name without a file the second.
    EXPECT_EQ(named.size(), size_t(copies)) << dump.substr(0, 3000);
    for (const std::string& name : named)
        EXPECT_TRUE(files.count(name)) << name;
    if (!fs::exists("/usr/bin/assimp"))
        return;
    const std::string info = runCommand("assimp info '" + path.string() + "'").output;
    // Each chair's node holds one mesh node, both on the same meshes.
    std::vector<std::string> chairMeshes;
    // Without the heading the search starts at 0, because substr would throw on npos; the count of
    // chairs then decides.
    std::istringstream lines(info.substr(info.find("Node hierarchy:") == std::string::npos ? 0 : info.find("Node hierarchy:")));
    // The line after a chair's node is read only when the name matches, and it is used up even if
    // it shows no mesh. Only the text from "(mesh" on is kept, so that the two chairs can be
    // compared.
    for (std::string line, next; std::getline(lines, line);)
        if (line.find("Chair") != std::string::npos && std::getline(lines, next) && next.find("(mesh") != std::string::npos)
            chairMeshes.push_back(next.substr(next.find("(mesh")));
    ASSERT_EQ(chairMeshes.size(), 2u) << info;
    EXPECT_EQ(chairMeshes[0], chairMeshes[1]);
    EXPECT_NE(info.find("l_0"), std::string::npos) << "the lamp's light under the lamp";
    EXPECT_GT(countAfter(info, "Faces"), 0) << info;
    EXPECT_GT(countAfter(info, "Materials"), 1) << info;
}

// The walk meets a wall with mouldings and an opening with its door before and after their
// children; each element still gets one node, the door and the moulded wall included.
TEST_F(ModelHouse, theProjectAs3dsHoldsOneNodeForEachElement) {
    CBuildingStorey* storey = project->getCurrentBuildingStorey();
    ASSERT_NE(storey, nullptr);
    // Only the first wall gets a moulding, so the export meets moulded and plain walls in one run.
    for (const auto& product : storey->getProducts())
        if (product->getClassId() == ECI_Wall) {
            ASSERT_TRUE(static_cast<CWall*>(product.get())->setMoulding(false, true, 0));
            break;
        }
    project->update(false, true, {});
    const fs::path path = folder.path() / "house.3ds";
    C3DSExporter writer(project, path.string(), CBaseExporter::SOURCE_PROJECT, 0x68);
    ASSERT_TRUE(run(writer, CBaseExporter::SOURCE_PROJECT));
    const std::unique_ptr<Lib3dsFile, void (*)(Lib3dsFile*)> file(lib3ds_file_load(path.c_str()), lib3ds_file_free);
    ASSERT_TRUE(file);
    std::map<ElementNode, int> nodes;
    collectElementNodes(file->nodes, nodes);
    // Two nodes at one place on the same meshes are one element written twice.
    std::map<std::array<long, 3>, int> places;
    // Different meshes at one place are allowed: they are separate keys with a count of 1 each,
    // and places then holds 2 for that spot.
    for (const auto& [node, count] : nodes) {
        EXPECT_EQ(count, 1) << node.second.front() << " at " << node.first[0] << ", " << node.first[1] << ", "
                            << node.first[2] << " (mm)";
        places[node.first] += count;
    }
    // The walls (one of them with a moulding), the door, the chairs and the lamp are all there.
    std::vector<CProduct*> elements;
    bool moulded = false;
    for (const auto& product : storey->getProducts()) {
        if (product->getClassId() == ECI_Wall || product->getClassId() == ECI_Furniture)
            elements.push_back(product.get());
        if (product->getClassId() == ECI_Wall)
            moulded = moulded || !static_cast<CWall*>(product.get())->getMouldings().empty();
        // Doors and windows are reached through the opening they fill, so they are added from
        // there.
        if (product->isKindOf(ECI_SlabOpening))
            for (const auto& filling : static_cast<CSlabOpening*>(product.get())->getFillings())
                elements.push_back(filling.get());
    }
    // Makes sure the case under test really occurs; otherwise the node counts would pass without a
    // moulded wall.
    EXPECT_TRUE(moulded);
    ASSERT_GE(elements.size(), 8u);
    for (const CProduct* element : elements) {
        const Ogre::Vector3 at = element->getLocation();
        // Rounds as collectElementNodes does, so 0.9 m is looked up as 900. A missing place is
        // inserted with 0 and fails the check. The inner parentheses keep the commas in the braces
        // from splitting the macro's arguments.
        EXPECT_GE((places[{std::lround(at.x * 1000), std::lround(at.y * 1000), std::lround(at.z * 1000)}]), 1)
            << element->getTitleName() << " of class " << int(element->getClassId());
    }
}

TEST_F(ModelHouse, aCancelled3dsExportKeepsTheOldFileAndTakesItsPicturesAway) {
    const fs::path path = folder.path() / "house.3ds";
    writeText(path, "the export of last week\n");
    // The second round starts from what the first left behind, so a picture that stayed would show
    // up in either listing.
    for (size_t cancelAt : {1, 4}) {
        C3DSExporter writer(project, path.string(), CBaseExporter::SOURCE_PROJECT, 0x68);
        EXPECT_FALSE(run(writer, CBaseExporter::SOURCE_PROJECT, cancelAt));
        EXPECT_EQ(readText(path), "the export of last week\n");
        std::set<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            left.insert(entry.path().filename().string());
        EXPECT_EQ(left, (std::set<std::string>{"house.3ds"}));
    }
}

} // namespace
