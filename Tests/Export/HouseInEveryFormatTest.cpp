// A house of two storeys made as the program makes one (walls round an outline on each storey,
// the library's doors and windows set into them, the rooms the walls close, the see-through slab
// over the top storey), written to OBJ, FBX, COLLADA and 3DS and read back by assimp: every format
// holds the same placed triangles.
#include "Core/Commands/Command/CCommands.h"
#include "Core/Model/Elements/CPlanarTerrain.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Walls/CWall.h"
#include "Plugins/3ds/C3DSExporter.h"
#include "Plugins/Collada/CDaeExporter.h"
#include "Plugins/Fbx/CFbxExporter.h"
#include "Plugins/Obj/CWavefrontObjExporter.h"
#include "Tests/Export/ExportFixture.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

using namespace quillotest;
using namespace zelkcore;
namespace fs = std::filesystem;

// The triangles of every mesh each node of the scene places, summed over the node tree.
size_t placedTriangles(const aiScene& scene, const aiNode& node) {
    size_t triangles = 0;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[i]];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f)
            triangles += mesh.mFaces[f].mNumIndices == 3 ? 1 : 0;
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i)
        triangles += placedTriangles(scene, *node.mChildren[i]);
    return triangles;
}

// A library opening: its item, where it stands on the storey's outline, its sill.
struct Placed {
    const char* category;
    const char* name;
    float x, y, sill;
};

class HouseInEveryFormat : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        if (HasFatalFailure())
            return;
        project = CObjPointer<CProject>(new CProject(nullptr, CProject::SKY_None));
        CBuildingStorey* ground = project->getCurrentBuildingStorey();
        ASSERT_NE(ground, nullptr);
        CBuildingStorey* upper = project->getCurrentBuilding()->createNewStorey(2.8f);
        ASSERT_NE(upper, nullptr);
        const std::vector<Placed> groundOpenings = {{"BuildingElements/Doors", "Single door", 2.0f, 0.0f, 0.0f},
                                                    {"BuildingElements/Windows", "Double window", 5.5f, 0.0f, 0.9f},
                                                    {"BuildingElements/Windows", "Casement window", 4.0f, 6.0f, 0.9f}};
        const std::vector<Placed> upperOpenings = {{"BuildingElements/Windows", "Double window", 2.5f, 0.0f, 0.9f},
                                                   {"BuildingElements/Windows", "Double window", 5.5f, 6.0f, 0.9f}};
        ASSERT_NO_FATAL_FAILURE(buildStorey(ground, groundOpenings));
        ASSERT_NO_FATAL_FAILURE(buildStorey(upper, upperOpenings));
        project->setCurrentSpatialStructure(ground);
        project->update(false, true, {});
        // The terrain is each format's own matter (an option of some, always written by others).
        if (CPlanarTerrain* terrain = project->getSite()->getTerrain())
            terrain->setVisible(false);
        // The slab over the top storey is drawn see-through and asks to be left out.
        size_t lids = 0;
        for (const auto& product : project->getCurrentBuilding()->getProducts())
            if (product->getClassId() == ECI_BuildingSlab && product->skipWhileExport())
                ++lids;
        ASSERT_EQ(lids, 1u);
    }
    void TearDown() override { project.reset(); }

    // Walls round an 8 x 6 m outline, the rooms they close, and the openings set into them.
    void buildStorey(CBuildingStorey* storey, const std::vector<Placed>& openings) {
        const CXPoint corners[] = {{0, 0}, {8, 0}, {8, 6}, {0, 6}};
        for (int i = 0; i < 4; ++i) {
            CObjPointer<CWall> wall =
                CWall::createEmptyWall(storey, Ogre::Vector3(corners[i].x, corners[i].y, 0.0f), 2.5f, 0.2f);
            wall->moveXYControlTo(2, corners[(i + 1) % 4], false);
            storey->addProduct(wall.get());
        }
        storey->invalidateWallConnections(EWT_StoreyWall);
        project->getCommands(false)->updateAllRoomDatabasesIfRequired();
        for (const Placed& placed : openings) {
            CObjPointer<CProduct> product = libraryProduct(storey, placed.category, placed.name);
            ASSERT_TRUE(product) << placed.name;
            ASSERT_TRUE(product->isKindOf(ECI_Opening)) << placed.name;
            product->moveTo(Ogre::Vector3(placed.x, placed.y, placed.sill), false);
            storey->addProduct(product.get());
        }
        project->getCommands(false)->updateAllRoomDatabasesIfRequired();
    }

    CObjPointer<CProject> project;
    TemporaryFolder folder;
};

TEST_F(HouseInEveryFormat, everyFormatHoldsTheSamePlacedTriangles) {
    struct Format {
        const char* name;
        const char* file;
        std::function<std::shared_ptr<CBaseExporter>(const std::string&)> writer;
    };
    const CBaseExporter::ExportSource source = CBaseExporter::SOURCE_PROJECT;
    const std::vector<Format> formats = {
        {"OBJ", "obj/house.obj",
         [&](const std::string& path) { return std::make_shared<CWavefrontObjExporter>(project, path, 0, FORMAT_OBJ); }},
        {"FBX", "house.fbx", [&](const std::string& path) { return std::make_shared<CFbxExporter>(project, path, 0); }},
        {"COLLADA", "dae/house.dae",
         [&](const std::string& path) {
             return std::make_shared<CDaeExporter>(project, path, source, 0, CDaeExporter::UP_Z, FORMAT_DAE);
         }},
        {"3DS", "3ds/house.3ds",
         [&](const std::string& path) { return std::make_shared<C3DSExporter>(project, path, source, 0); }},
    };
    std::vector<size_t> counts;
    for (const Format& format : formats) {
        SCOPED_TRACE(format.name);
        const fs::path path = folder.path() / format.file;
        fs::create_directories(path.parent_path());
        const std::shared_ptr<CBaseExporter> writer = format.writer(path.string());
        ASSERT_TRUE(writer->doExport(source));
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path.string(), aiProcess_Triangulate);
        ASSERT_TRUE(scene && scene->mRootNode) << importer.GetErrorString();
        counts.push_back(placedTriangles(*scene, *scene->mRootNode));
        std::printf("%s: %zu placed triangles\n", format.name, counts.back());
    }
    ASSERT_GT(counts.front(), 1000u) << "walls, slabs, doors and windows";
    for (size_t i = 1; i < formats.size(); ++i)
        EXPECT_EQ(counts[i], counts.front()) << formats[i].name << " against " << formats.front().name;
}

} // namespace
