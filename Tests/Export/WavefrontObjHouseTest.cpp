// A small house document opened in a project with its scene, exported as every source to an OBJ
// folder and to an OBJ zip, and read back by two other OBJ readers.
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Serialization/ZipUtils.h"
#include "Plugins/Obj/CWavefrontObjExporter.h"
#include "Tests/Export/ExportFixture.h"

#include <tiny_obj_loader.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

namespace {

using namespace quillotest;
using namespace zelkcore;
namespace fs = std::filesystem;

// The faces of a sub-mesh that follow a lamp's marker wear their own material again, not the
// marker's: the sub-meshes whose faces show the marker's material, by line number.
std::vector<int> facesInTheMarkersMaterial(const std::string& text) {
    std::vector<int> wrong;
    std::istringstream in(text);
    std::string material;
    bool inSubmesh = false;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before any test, so the numbers start at 1 as an editor shows them, and lines of
        // no interest count as well.
        ++number;
        // A usemtl holds until the next one, so the material is carried across the sub-mesh
        // markers. With "usemtl emissive_material_0" in force, "f 1 2 3" between begin_submesh and
        // end_submesh is reported, while the same face after end_submesh is not.
        if (line.rfind("usemtl ", 0) == 0)
            material = line.substr(7);
        else if (line.rfind("#QLLO begin_submesh", 0) == 0)
            inSubmesh = true;
        else if (line.rfind("#QLLO end_submesh", 0) == 0)
            inSubmesh = false;
        else if (inSubmesh && line.rfind("f ", 0) == 0 && material.rfind("emissive_material", 0) == 0)
            wrong.push_back(number);
    }
    return wrong;
}

// Gives each test a fresh project with the house open, its storey current and its two chairs
// selected, so that each of the export sources has something to write. The storey is held as a
// plain pointer, which keeps nothing alive by itself.
class WavefrontObjHouse : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the engine is used.
        if (HasFatalFailure())
            return;
        // An ASSERT inside a helper ends only the helper. The wrapper ends SetUp as well, before
        // storey is dereferenced below.
        ASSERT_NO_FATAL_FAILURE(openExportHouse(project, storey));
        project->setCurrentSpatialStructure(storey);
        chairs = houseChairs(*storey);
        ASSERT_EQ(chairs.size(), 2u);
        project->getSelection()->setSelectedProducts(chairs);
    }
    void TearDown() override { project.reset(); }

    // Runs one export until it ends or its progress reaches cancelAt; true from the callback asks
    // the exporter to stop. With 1000 no percentage up to 100 gets there, so the export runs
    // through, and with 0 the very first report stops it.
    bool run(CBaseExporter::ExportSource source, const std::string& path, EExportFormatType format, int cancelAt,
             std::vector<unsigned short>* progress = nullptr) {
        CWavefrontObjExporter writer(project, path, CBaseExporter::OPTION_LIGHTS, format);
        // The callback takes cancelAt and progress by reference, which holds because the writer
        // and doExport both end inside this function.
        writer.setUpdateProps(
            [&](void*, unsigned short percent) {
                if (progress)
                    progress->push_back(percent);
                return percent >= cancelAt;
            },
            nullptr);
        return writer.doExport(source);
    }

    CObjPointer<CProject> project;
    CBuildingStorey* storey = nullptr;
    std::vector<CObjPointer<CProduct>> chairs;
    TemporaryFolder folder;
};

// For each source the folder export is checked from its own text first, then against tinyobjloader
// and assimp, and last the zip is unpacked and compared with the folder.
TEST_F(WavefrontObjHouse, everySourceIsReadBackByOtherReadersFromTheFolderAndFromTheZip) {
    // The house: four walls, a door in its opening, a floor and a ceiling, two chairs on one mesh
    // and a lamp with a spot light; the project adds the building's slab.
    struct Case {
        const char* name;
        CBaseExporter::ExportSource source;
        size_t objects, materials;
        // As assimp counts them after its own joining of meshes.
        int meshes;
    };
    // The slab makes the project one object larger than the storey, 12 against 11, but brings no
    // new material: both have 11.
    for (const Case& c : {Case{"selection", CBaseExporter::SOURCE_SELECTION, 2, 2, 2},
                          Case{"storey", CBaseExporter::SOURCE_CURRENT_STOREY, 11, 11, 23},
                          Case{"project", CBaseExporter::SOURCE_PROJECT, 12, 11, 25}}) {
        SCOPED_TRACE(c.name);
        // Each source writes into a folder of its own, so the listing compared with the zip's
        // entries holds this export alone.
        const fs::path target = folder.path() / c.name;
        const std::string obj = (target / c.name).string() + ".obj";
        std::vector<unsigned short> progress;
        ASSERT_TRUE(run(c.source, obj, FORMAT_OBJ, 1000, &progress));
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), 100);
        const std::string text = readText(obj), library = readText(target / (std::string(c.name) + ".mtl"));

        // What the file says it holds: materials, and runs of faces of one object and one material.
        const size_t materials = linesStartingWith(library, "newmtl ").size();
        EXPECT_EQ(materials, c.materials);
        EXPECT_EQ(linesStartingWith(text, "o ").size(), c.objects);
        EXPECT_EQ(facesInTheMarkersMaterial(text), std::vector<int>());
        // The selection is just the two chairs, so it has neither the floor's texture nor the
        // lamp's marker to look for.
        if (c.source != CBaseExporter::SOURCE_SELECTION) {
            EXPECT_EQ(readText(target / "Tiles_white_tiles.png").size(), 68802u) << "the floor's texture";
            EXPECT_NE(library.find("newmtl emissive_material_0\n"), std::string::npos) << "the lamp's marker";
        }
        // The number of face lines is the measure for both readers. tinyobjloader splits polygons
        // into triangles by default, so its equal total also shows that the faces are written as
        // triangles. A count of zero is ruled out, since two empty readings would agree too.
        size_t faces = linesStartingWith(text, "f ").size();
        EXPECT_GT(faces, 0u);
        tinyobj::ObjReader reader;
        ASSERT_TRUE(reader.ParseFromFile(obj)) << reader.Error();
        // tinyobjloader reports a material library or a material it cannot find as a warning and
        // still succeeds, so success alone would not show that the .mtl was resolved.
        EXPECT_EQ(reader.Warning(), "");
        EXPECT_EQ(reader.GetMaterials().size(), materials);
        size_t read = 0;
        for (const auto& shape : reader.GetShapes())
            read += shape.mesh.num_face_vertices.size();
        EXPECT_EQ(read, faces);

        const AssimpInfo info = assimpInfo(obj);
        // GTEST_SKIP returns from the whole test body, so the zip comparison and the sources still
        // to come run only where assimp is installed.
        if (info.missing())
            GTEST_SKIP() << "assimp-utils is not installed";
        ASSERT_EQ(info.status, 0) << info.output;
        EXPECT_EQ(size_t(info.materials), materials) << info.output.substr(0, 2000);
        EXPECT_EQ(info.meshes, c.meshes);
        EXPECT_EQ(size_t(info.faces), faces);

        // The zip holds the same files, byte for byte.
        const std::string zip = (folder.path() / (std::string(c.name) + ".zip")).string();
        ASSERT_TRUE(run(c.source, zip, FORMAT_OBJ_ZIP, 1000));
        const fs::path unpacked = folder.path() / (std::string(c.name) + "-unpacked");
        std::vector<std::string> entries;
        ASSERT_TRUE(ZipUtils::unzipFileToFolder(zip, unpacked.string(), &entries));
        std::set<std::string> files;
        // Names are compared as sets because neither a directory listing nor the zip promises an
        // order.
        for (const auto& entry : fs::directory_iterator(target))
            files.insert(entry.path().filename().string());
        EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()), files);
        for (const std::string& name : files)
            EXPECT_EQ(readText(unpacked / name), readText(target / name)) << name;
        const AssimpInfo zipped = assimpInfo((unpacked / c.name).string() + ".obj");
        EXPECT_EQ(zipped.meshes, info.meshes);
        EXPECT_EQ(zipped.materials, info.materials);
    }
}

// Cancels at the first report, half way and just before the end. The old files must survive each
// time, and nothing half-written may stay beside them.
TEST_F(WavefrontObjHouse, aCancelledExportLeavesTheFilesOfTheSameNameAsTheyWere) {
    const fs::path target = folder.path() / "house";
    fs::create_directories(target);
    const std::string obj = (target / "house.obj").string(), zip = (folder.path() / "house.zip").string();
    // Text that no export would produce, so an overwritten file cannot be taken for a kept one.
    writeText(obj, "the export of last week\n");
    writeText(zip, "PK not really a zip\n");
    for (int cancelAt : {0, 50, 99}) {
        SCOPED_TRACE(cancelAt);
        EXPECT_FALSE(run(CBaseExporter::SOURCE_PROJECT, obj, FORMAT_OBJ, cancelAt));
        EXPECT_FALSE(run(CBaseExporter::SOURCE_PROJECT, zip, FORMAT_OBJ_ZIP, cancelAt));
        EXPECT_EQ(readText(obj), "the export of last week\n");
        EXPECT_EQ(readText(zip), "PK not really a zip\n");
        // Listing the names catches what the content checks cannot: a temporary file, a material
        // library or a texture left behind.
        std::set<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            left.insert(entry.path().filename().string());
        EXPECT_EQ(left, (std::set<std::string>{"house", "house.zip"}));
        left.clear();
        for (const auto& entry : fs::directory_iterator(target))
            left.insert(entry.path().filename().string());
        EXPECT_EQ(left, std::set<std::string>{"house.obj"});
    }
}

} // namespace
