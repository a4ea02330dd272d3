// The small house document exported as its ground storey to VRML97, X3D and USDZ, and read back
// by other programs: assimp and xmllint for X3D, Blender's own importer for both scene-graph
// files, Python's zipfile and our USD text checker for the package. The platform's scene files
// are refused.
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Serialization/ZipUtils.h"
#include "Plugins/ExportPlugins.h"
#include "Plugins/SceneKit/USDZExporter.h"
#include "Plugins/Vrml/CVRMLExporter.h"
#include "Tests/Export/ExportFixture.h"
#include "Tests/Export/UsdaChecker.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

namespace {

using namespace quillotest;
using namespace zelkcore;
namespace fs = std::filesystem;

// The storey's sub-meshes written as shapes: walls, the door, floor and ceiling, two chairs on
// one mesh and the lamp.
constexpr size_t kShapes = 32;
// The storey's products with a body: one Mesh prim each placed mesh.
constexpr size_t kMeshes = 11;

// Blender's mesh objects after its bundled X3D/VRML importer read the file; -1 when it failed.
int blenderMeshObjects(const std::string& path, std::string& output) {
    const fs::path script = fs::path(path).parent_path() / "count.py";
    writeText(script.string(),
              "import builtins, bpy, sys, addon_utils\n"
              // The add-on opens plain files in the mode 'rU', which this Python no longer has.
              "plain_open = builtins.open\n"
              "builtins.open = lambda f, mode='r', *a, **k: plain_open(f, mode.replace('U', ''), *a, **k)\n"
              "addon_utils.enable('io_scene_x3d', default_set=True)\n"
              "bpy.ops.wm.read_factory_settings(use_empty=True)\n"
              "bpy.ops.import_scene.x3d(filepath=sys.argv[-1])\n"
              "print('MESH_OBJECTS', len([o for o in bpy.data.objects if o.type == 'MESH']))\n");
    const CommandOutput command =
        runCommand("blender -b --factory-startup --python '" + script.string() + "' -- '" + path + "'");
    output = command.output;
    const size_t at = command.output.find("MESH_OBJECTS ");
    if (command.status != 0 || at == std::string::npos)
        return -1;
    return std::stoi(command.output.substr(at + 13));
}

class SceneExportHouse : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(openExportHouse(project, storey));
        project->setCurrentSpatialStructure(storey);
    }
    void TearDown() override { project.reset(); }

    CObjPointer<CProject> project;
    CBuildingStorey* storey = nullptr;
    TemporaryFolder folder;
};

TEST_F(SceneExportHouse, theStoreyIsReadBackFromVrmlAndX3D) {
    const std::string wrl = (folder.path() / "house.wrl").string(), x3d = (folder.path() / "house.x3d").string();
    // Made as the export dialog makes them, through the program's registration.
    quillo::registerExportPlugins();
    for (const auto& [path, format] : {std::pair{wrl, FORMAT_WRL}, std::pair{x3d, FORMAT_X3D}}) {
        std::shared_ptr<CBaseExporter> writer = CBaseExporter::createExporter(format, project, path, 0);
        ASSERT_NE(writer, nullptr) << path;
        ASSERT_TRUE(writer->doExport(CBaseExporter::SOURCE_CURRENT_STOREY)) << path;
        EXPECT_TRUE(writer->getProductsNotExported().empty());
    }
    EXPECT_EQ(readText(wrl).rfind("#VRML V2.0 utf8\n", 0), 0u);
    EXPECT_TRUE(CBaseExporter::isFormatAvailable(FORMAT_USDZ));
    EXPECT_FALSE(CBaseExporter::isFormatAvailable(FORMAT_SCN));
    EXPECT_FALSE(CBaseExporter::isFormatAvailable(FORMAT_SCNZ));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(x3d.c_str()));
    const size_t shapes = document.select_nodes("//Shape").size();
    EXPECT_EQ(shapes, kShapes);

    const CommandOutput lint = runCommand("xmllint --noout '" + x3d + "'");
    EXPECT_EQ(lint.status, 0) << lint.output;
    // Without its post-processing, which joins meshes, assimp makes one mesh a shape.
    const CommandOutput assimp = runCommand("assimp info '" + x3d + "' --raw");
    ASSERT_EQ(assimp.status, 0) << assimp.output;
    std::smatch meshes;
    ASSERT_TRUE(std::regex_search(assimp.output, meshes, std::regex("\\nMeshes: +([0-9]+)"))) << assimp.output;
    EXPECT_EQ(std::stoul(meshes[1]), shapes) << assimp.output.substr(0, 2000);

    for (const std::string& path : {wrl, x3d}) {
        SCOPED_TRACE(path);
        std::string output;
        EXPECT_EQ(blenderMeshObjects(path, output), int(shapes)) << output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
    }
}

TEST_F(SceneExportHouse, theStoreyIsPackedAsUsdzAndSceneFilesAreRefused) {
    const std::string package = (folder.path() / "house.usdz").string();
    {
        USDZExporter writer(project, package, 0);
        ASSERT_TRUE(writer.doExport(CBaseExporter::SOURCE_CURRENT_STOREY));
    }
    const fs::path script = folder.path() / "entries.py";
    writeText(script.string(),
              "import sys, zipfile, struct\n"
              "with zipfile.ZipFile(sys.argv[1]) as z, open(sys.argv[1], 'rb') as f:\n"
              "    for i in z.infolist():\n"
              "        f.seek(i.header_offset)\n"
              "        n, e = struct.unpack('<HH', f.read(30)[26:30])\n"
              "        print(i.compress_type, (i.header_offset + 30 + n + e) % 64, i.filename)\n");
    const CommandOutput entries = runCommand("python3 '" + script.string() + "' '" + package + "'");
    ASSERT_EQ(entries.status, 0) << entries.output;
    std::istringstream lines(entries.output);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        SCOPED_TRACE(line);
        EXPECT_EQ(line.rfind("0 0 ", 0), 0u) << "stored, data on a 64-byte boundary";
        names.push_back(line.substr(4));
    }
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "house.usda");
    EXPECT_NE(std::find(names.begin(), names.end(), "Tiles_white_tiles.png"), names.end()) << "the floor's texture";

    const fs::path unpacked = folder.path() / "unpacked";
    std::vector<std::string> unzipped;
    ASSERT_TRUE(ZipUtils::unzipFileToFolder(package, unpacked.string(), &unzipped));
    const UsdaChecker usda(readText(unpacked / "house.usda"));
    ASSERT_EQ(usda.errors, std::vector<std::string>());
    EXPECT_EQ(usda.layer.at("metersPerUnit"), "0.01");
    EXPECT_EQ(usda.primsOfType("Mesh").size(), kMeshes);
    EXPECT_GT(usda.primsOfType("Material").size(), 5u);
    const UsdaPrim* floorTexture = nullptr;
    for (const UsdaPrim* shader : usda.primsOfType("Shader"))
        if (const auto* file = shader->attribute("inputs:file"); file && file->value == "@Tiles_white_tiles.png@")
            floorTexture = shader;
    EXPECT_NE(floorTexture, nullptr);

    for (const char* name : {"house.scn", "house.scnz"}) {
        CSCNExporter writer(project, (folder.path() / name).string(), 0);
        EXPECT_FALSE(writer.doExport(CBaseExporter::SOURCE_CURRENT_STOREY));
        EXPECT_EQ(writer.getErrorMessage(), "SceneKit scenes cannot be written on this platform");
        EXPECT_FALSE(fs::exists(folder.path() / name));
    }
}

} // namespace
