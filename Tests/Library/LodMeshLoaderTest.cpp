#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/LodMeshLoader.h"
#include "Core/Materials/CMaterialUtils.h"
#include "Core/View3D/CSceneManager.h"
#include "Core/Serialization/ZipUtils.h"
#include "Tests/Foundation/System/ScopedMainLoop.h"
#include "Tests/Library/LibraryMeshFiles.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/MeshFileBytes.h"
#include "Tests/Support/TemporaryFolder.h"

#include <MeshLodGenerator/OgreLodConfig.h>
#include <OgreEntity.h>
#include <OgreRenderWindow.h>
#include <OgreSubEntity.h>
#include <gtest/gtest.h>
#include <pplx/pplxtasks.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace zelkcore;
using namespace quillotest;
namespace fs = std::filesystem;

class LodMeshes : public EngineSuite {
protected:
    void TearDown() override {
        CXOgreLockGuard lock;
        Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
        for (const char* name : {"sheet.mesh.lod", "sheet.mesh.lod.flipX", "sheet.mesh", "sheet.mesh.flipX", "probe.mesh"})
            if (Ogre::MeshPtr mesh = meshes.getByName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME))
                meshes.remove(mesh);
        for (const char* name : {"sheet.mesh", "sheet.mesh.lod", "sheet.mesh.lod0config"})
            fs::remove(userMeshPath(name));
    }
    static void writeConfig(const std::string& text) {
        std::ofstream(userMeshPath("sheet.mesh.lod0config")) << text;
    }
    // The reduced variant loaded afresh from the files.
    static Ogre::MeshPtr loadReduced() {
        CXOgreLockGuard lock;
        if (Ogre::MeshPtr old = Ogre::MeshManager::getSingleton().getByName("sheet.mesh.lod", CGlobals::getContentGroupName()))
            Ogre::MeshManager::getSingleton().remove(old);
        return CRepresentItem3D::loadMesh("sheet.mesh", CRepresentItem::kUseLodMesh);
    }
    static std::string fileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(LodMeshes, TheSettingDecidesWhetherAndHowTheMeshIsReduced) {
    // Whether a reduction is made shows in the stored file; how much the collapse cost limit
    // removes is the engine's, so only the explicit share is checked by count.
    struct Case {
        const char* what;
        int side;             // vertices per side of the sheet
        const char* config;   // the ".lod0config" content, none when null
        bool reduced;
        const char* origin;
        size_t maxVertices;   // what the reduced mesh may keep at most
    };
    const Case cases[] = {
        {"40,000 vertices without a setting", 200, nullptr, true, "suspiciousLOD", 40000},
        {"10,000 vertices without a setting", 100, nullptr, false, "", 10000},
        {"the value 1 keeps all", 200, "1\n", false, "", 40000},
        {"a negative value reduces any mesh", 100, "-1\n", true, "", 10000},
        {"a quarter of the mesh", 100, "0.25\n", true, "", 3000},
        {"an unreadable value counts as 1", 200, "nan\n", false, "", 40000},
        {"an infinite value counts as 1", 200, "inf\n", false, "", 40000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        writeMeshFile("sheet.mesh", sheetData(c.side, c.side), true);
        if (c.config)
            writeConfig(c.config);
        Ogre::MeshPtr mesh = loadReduced();
        ASSERT_TRUE(mesh);
        EXPECT_LE(CRepresentItem3D::getVertexCount(mesh), c.maxVertices);
        EXPECT_EQ(mesh->getOrigin(), c.origin);
        EXPECT_EQ(fs::exists(userMeshPath("sheet.mesh.lod")), c.reduced);
    }
}

TEST_F(LodMeshes, AWholeMeshDrawsItsStoredReductionWhileSmallOnScreenWithTheWholeOnesMaterials) {
    // A sheet 100 units wide; its stored reduction, a box, tells which one an entity draws.
    writeMeshFile("sheet.mesh", sheetData(100, 100), true);
    CSceneManager manager("reduced");
    Ogre::Camera* camera = manager.createCamera("eye");
    Ogre::SceneNode* eye = manager.getRootSceneNode()->createChildSceneNode();
    eye->attachObject(camera);
    camera->setNearClipDistance(0.1f);
    camera->setFarClipDistance(100000.0f);
    Ogre::RenderTarget* window = globals()->getOgreRoot()->getRenderTarget("OGRE Render Window");
    ASSERT_TRUE(window);
    window->addViewport(camera, 7);
    struct Case {
        const char* what;
        bool stored;
        uint32_t flags;
        const char* reducedName;  // the reduced level, none when null
    };
    const Case cases[] = {
        {"no stored reduction: whole at every size", false, 0, nullptr},
        {"a stored reduction", true, 0, "sheet.mesh.lod"},
        {"mirrored, its mirrored reduction", true, CRepresentItem::kMirrorX, "sheet.mesh.lod.flipX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            CXOgreLockGuard lock;
            Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
            for (const char* name : {"sheet.mesh.lod", "sheet.mesh.lod.flipX", "sheet.mesh", "sheet.mesh.flipX"})
                if (Ogre::MeshPtr old = meshes.getByName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME))
                    meshes.remove(old);
        }
        fs::remove(userMeshPath("sheet.mesh.lod"));
        if (c.stored)
            writeMeshFile("sheet.mesh.lod", boxData({0, 0, 0}, {100, 100, 1}), true);
        Ogre::MeshPtr mesh = CRepresentItem3D::loadMesh("sheet.mesh", c.flags);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(LodMeshLoader::reducedLevelName(mesh.get()), c.reducedName ? c.reducedName : "");
        CXOgreLockGuard lock;
        Ogre::Entity* entity = manager.createEntity(mesh);
        manager.getRootSceneNode()->attachObject(entity);
        if (c.reducedName) {
            ASSERT_EQ(entity->getNumManualLodLevels(), 1u);
            EXPECT_EQ(entity->getManualLodLevel(0)->getMesh()->getName(), c.reducedName);
            EXPECT_EQ(CRepresentItem3D::getVertexCount(entity->getManualLodLevel(0)->getMesh()), 8u);
        }
        // The whole sheet fills the view from 80 units, and is a speck from 20,000.
        const struct {
            float distance;
            unsigned short level;
        } looks[] = {{80.0f, 0}, {20000.0f, static_cast<unsigned short>(c.reducedName ? 1 : 0)}, {80.0f, 0}};
        for (const auto& look : looks) {
            eye->setPosition(50.0f, 50.0f, look.distance);
            entity->_notifyCurrentCamera(camera);
            EXPECT_EQ(entity->getCurrentLodIndex(), look.level) << look.distance;
            // A material given to the whole entity while it is far, and one given behind the
            // helpers' back before it turns far, both show on the reduced entity.
            if (c.reducedName && look.level == 0)
                entity->getSubEntity(0)->setMaterialName("BaseWhiteNoLighting");
            if (c.reducedName && look.level == 1) {
                EXPECT_EQ(entity->getManualLodLevel(0)->getSubEntity(0)->getMaterialName(), "BaseWhiteNoLighting");
                CMaterialUtils::setDatablockOrMaterialName(entity->getSubEntity(0), "BaseWhite");
                EXPECT_EQ(entity->getManualLodLevel(0)->getSubEntity(0)->getMaterialName(), "BaseWhite");
            }
        }
        manager.destroyEntity(entity);
    }
    window->removeViewport(7);
    {
        // The last item to show the mesh takes its reduction out of the engine along with it.
        CXOgreLockGuard lock;
        Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
        for (const char* name : {"sheet.mesh.lod", "sheet.mesh.lod.flipX", "sheet.mesh", "sheet.mesh.flipX"})
            if (Ogre::MeshPtr old = meshes.getByName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME))
                meshes.remove(old);
    }
    CObjPointer<CRepresentItem3D> item(new CRepresentItem3D);
    item->setName("sheet.mesh");
    ASSERT_TRUE(item->loadExternal());
    EXPECT_EQ(LodMeshLoader::reducedLevelName(item->get3DMesh().get()), "sheet.mesh.lod");
    item->destroy();
    for (const char* name : {"sheet.mesh", "sheet.mesh.lod"})
        EXPECT_FALSE(Ogre::MeshManager::getSingleton().getByName(name, CGlobals::getContentGroupName())) << name;
    manager.destroyCamera(camera);
}

TEST_F(LodMeshes, TheStoredReductionIsAGzipMeshFileAndIsReused) {
    writeMeshFile("sheet.mesh", sheetData(200, 200), false);
    Ogre::MeshPtr first = loadReduced();
    ASSERT_TRUE(first);
    const size_t reducedCount = CRepresentItem3D::getVertexCount(first);
    const std::string stored = fileText(userMeshPath("sheet.mesh.lod"));
    ASSERT_TRUE(ZipUtils::hasGzipHeader(stored.data(), static_cast<unsigned long>(stored.size())));
    {
        // Its inflated content is a mesh file of the engine's 1.8 format.
        CXOgreLockGuard lock;
        Ogre::DataStreamPtr data = LodMeshLoader::loadAndUngzipMeshData("sheet.mesh.lod", CGlobals::getContentGroupName());
        unsigned short chunk = 0;
        data->read(&chunk, 2);
        const std::string header = data->getLine(true);
        EXPECT_EQ(header, "[MeshSerializer_v1.8]");

        // The engine's own converter reads it as a 1.8 mesh, with the reduced vertices.
        TemporaryFolder folder;
        const fs::path inflated = folder.path() / "reduced.mesh", xml = folder.path() / "reduced.mesh.xml";
        data->seek(0);
        std::ofstream(inflated, std::ios::binary) << data->getAsString();
        const std::string command = std::string(QUILLO_OGRE_XML_CONVERTER) + " -q -log '" +
                                    (folder.path() / "converter.log").string() + "' '" + inflated.string() + "' '" +
                                    xml.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command << ": ogre-1.12-tools (scripts/setup) converts it";
        const std::string text = fileText(xml.string());
        EXPECT_NE(text.find("<mesh>"), std::string::npos);
        EXPECT_NE(text.find("vertexcount=\"" + std::to_string(reducedCount) + "\""), std::string::npos)
            << text.substr(0, 400);
    }

    // A stored reduction is taken as it is: a box stands in for it here.
    writeMeshFile("sheet.mesh.lod", boxData({0, 0, 0}, {1, 1, 1}), true);
    Ogre::MeshPtr reused = loadReduced();
    ASSERT_TRUE(reused);
    EXPECT_EQ(CRepresentItem3D::getVertexCount(reused), 8u);
    EXPECT_EQ(reused->getOrigin(), "suspiciousLOD");

    // A damaged one falls back to the full mesh and is replaced by a new reduction.
    std::ofstream(userMeshPath("sheet.mesh.lod"), std::ios::trunc) << "damaged";
    Ogre::MeshPtr regenerated = loadReduced();
    ASSERT_TRUE(regenerated);
    EXPECT_EQ(CRepresentItem3D::getVertexCount(regenerated), reducedCount);
    const std::string replaced = fileText(userMeshPath("sheet.mesh.lod"));
    EXPECT_TRUE(ZipUtils::hasGzipHeader(replaced.data(), static_cast<unsigned long>(replaced.size())));

    // The mirrored reduced variant takes the stored reduction and mirrors it.
    Ogre::MeshPtr mirrored = CRepresentItem3D::loadMesh("sheet.mesh", CRepresentItem::kUseLodMesh | CRepresentItem::kMirrorX);
    ASSERT_TRUE(mirrored);
    EXPECT_EQ(CRepresentItem3D::getVertexCount(mirrored), reducedCount);
    EXPECT_NEAR(mirrored->getBounds().getMinimum().x, -regenerated->getBounds().getMaximum().x, 1e-3f);
}

TEST_F(LodMeshes, ConfigurationsFollowTheModeAndTheValue) {
    writeMeshFile("probe.mesh", sheetData(10, 10), false);
    Ogre::MeshPtr mesh = CRepresentItem3D::loadMesh("probe.mesh", 0);
    ASSERT_TRUE(mesh);
    struct Case {
        Lod0Setting setting;
        bool configured;
        float reduction;
        Ogre::LodLevel::VertexReductionMethod method;
    };
    const float radius = mesh->getBounds().getHalfSize().length() / 8000.0f;
    for (const Case& c : {Case{{ELM_Manual, 1.0f}, false, 0, {}},
                          Case{{ELM_Manual, 1.7f}, true, 0.0f, Ogre::LodLevel::VRM_PROPORTIONAL},
                          Case{{ELM_Manual, -0.5f}, true, 1.0f, Ogre::LodLevel::VRM_PROPORTIONAL},
                          Case{{ELM_Manual, 0.25f}, true, 0.75f, Ogre::LodLevel::VRM_PROPORTIONAL},
                          Case{{ELM_Automatic, -1.0f}, true, radius, Ogre::LodLevel::VRM_COLLAPSE_COST},
                          Case{{ELM_None, -1.0f}, false, 0, {}}}) {
        Ogre::LodConfig config;
        EXPECT_EQ(LodMeshLoader::getLodConfig(config, mesh, c.setting), c.configured) << c.setting.second;
        if (!c.configured)
            continue;
        ASSERT_EQ(config.levels.size(), 1u);
        EXPECT_FLOAT_EQ(config.levels[0].reductionValue, c.reduction) << c.setting.second;
        EXPECT_EQ(config.levels[0].reductionMethod, c.method);
        EXPECT_EQ(config.levels[0].distance, 0.0f);
    }
    fs::remove(userMeshPath("probe.mesh"));
}

TEST_F(LodMeshes, SettingTheValueWritesItAndDropsTheStoredReduction) {
    writeMeshFile("sheet.mesh", sheetData(200, 200), true);
    ASSERT_TRUE(loadReduced());
    ASSERT_TRUE(fs::exists(userMeshPath("sheet.mesh.lod")));

    CRepresentItem3D::setMeshLod0Value("sheet.mesh", {ELM_Manual, 0.35f}, false);
    EXPECT_EQ(fileText(userMeshPath("sheet.mesh.lod0config")), "0.35\n");
    EXPECT_FALSE(fs::exists(userMeshPath("sheet.mesh.lod")));
    EXPECT_EQ(CRepresentItem3D::getMeshLod0Value("sheet.mesh"), Lod0Setting(ELM_Manual, 0.35f));

    CRepresentItem3D::setMeshLod0Value("sheet.mesh", {ELM_Automatic, -1.0f}, true);
    EXPECT_EQ(CRepresentItem3D::getMeshLod0Value("sheet.mesh"), Lod0Setting(ELM_Automatic, -1.0f));
    Ogre::MeshPtr reloaded = Ogre::MeshManager::getSingleton().getByName("sheet.mesh.lod", CGlobals::getContentGroupName());
    ASSERT_TRUE(reloaded);
    EXPECT_TRUE(reloaded->isLoaded());
    EXPECT_EQ(reloaded->getOrigin(), "") << "reloaded with the automatic setting";
    EXPECT_TRUE(fs::exists(userMeshPath("sheet.mesh.lod"))) << "the reload stored it again";

    // Mode 0 only deletes.
    CRepresentItem3D::setMeshLod0Value("sheet.mesh", {ELM_None, -1.0f}, false);
    EXPECT_FALSE(fs::exists(userMeshPath("sheet.mesh.lod0config")));
    EXPECT_FALSE(fs::exists(userMeshPath("sheet.mesh.lod")));
    EXPECT_TRUE(fs::exists(userMeshPath("sheet.mesh")));
    EXPECT_EQ(CRepresentItem3D::getMeshLod0Value("sheet.mesh"), Lod0Setting(ELM_None, -1.0f));
}

TEST_F(LodMeshes, NamesReachingOutsideTheMeshesFoldersAreRefused) {
    const fs::path meshes = fs::path(userMeshPath("x")).parent_path();
    const fs::path outside = meshes.parent_path() / "victim.mesh";
    std::ofstream(outside.string() + ".lod") << "keep";
    std::ofstream(outside.string() + ".lod0config") << "0.5\n";
    for (const std::string& name : {std::string("../victim.mesh"), outside.string()}) {
        SCOPED_TRACE(name);
        CRepresentItem3D::setMeshLod0Value(name, {ELM_Manual, 0.2f}, true);
        EXPECT_EQ(CRepresentItem3D::getMeshLod0Value(name), Lod0Setting(ELM_None, -1.0f));
        EXPECT_FALSE(CRepresentItem3D::loadMesh(name, CRepresentItem::kUseLodMesh));
        EXPECT_TRUE(fs::exists(outside.string() + ".lod"));
        EXPECT_EQ(fileText(outside.string() + ".lod0config"), "0.5\n");
    }
    fs::remove(outside.string() + ".lod");
    fs::remove(outside.string() + ".lod0config");
}

// A mesh the engine's reader would crash or assert on never reaches it: loading it fails, and the
// product shows the missing-object look. A plain one loads, plain or compressed.
TEST_F(LodMeshes, MeshesTheCheckRefusesNeverReachTheEnginesReader) {
    const auto fixture = [](const char* name) {
        return fileText(std::string(QUILLO_SOURCE_DIR) + "/Tests/Data/Outside/" + name);
    };
    for (const std::string& bytes : {fixture("mesh-assert-bounds.mesh"), fixture("mesh-segv.mesh")}) {
        ASSERT_FALSE(bytes.empty());
        std::ofstream(userMeshPath("probe.mesh"), std::ios::binary) << bytes;
        EXPECT_FALSE(CRepresentItem3D::loadMesh("probe.mesh", 0));
        CXOgreLockGuard lock;
        if (Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().getByName("probe.mesh", CGlobals::getContentGroupName()))
            Ogre::MeshManager::getSingleton().remove(mesh);
    }
    const std::string plain = quillotest::meshFileBytes();
    const auto packed = ZipUtils::gzipData(CXData::dataWithBytes(plain.data(), plain.size()));
    for (const std::string& bytes : {plain, std::string(static_cast<const char*>(packed->bytes()), packed->length())}) {
        std::ofstream(userMeshPath("probe.mesh"), std::ios::binary) << bytes;
        const Ogre::MeshPtr mesh = CRepresentItem3D::loadMesh("probe.mesh", 0);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->getNumSubMeshes(), 1u);
        CXOgreLockGuard lock;
        Ogre::MeshManager::getSingleton().remove(mesh);
    }
    fs::remove(userMeshPath("probe.mesh"));
}

TEST_F(LodMeshes, ATemporaryReductionIsMadeInTheBackgroundAndHandedOverOnTheMainQueue) {
    quillotest::ScopedMainLoop loop;
    writeMeshFile("sheet.mesh", sheetData(100, 100), true);
    pplx::task<Ogre::MeshPtr> whole = CRepresentItem3D::generateTemporaryLodMesh("sheet.mesh", {ELM_Manual, 1.0f});
    ASSERT_TRUE(loop.runUntil([&] { return whole.is_done(); }));
    EXPECT_FALSE(whole.get()) << "the value 1 keeps the mesh whole";

    pplx::task<Ogre::MeshPtr> reduced = CRepresentItem3D::generateTemporaryLodMesh("sheet.mesh", {ELM_Manual, 0.25f});
    ASSERT_TRUE(loop.runUntil([&] { return reduced.is_done(); }));
    Ogre::MeshPtr mesh = reduced.get();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->getName().rfind("sheet.mesh.LodGeneration.{", 0), 0u) << mesh->getName();
    EXPECT_EQ(mesh->getName().size(), std::string("sheet.mesh.LodGeneration.").size() + 38);
    EXPECT_EQ(mesh->getGroup(), Ogre::RGN_DEFAULT);
    EXPECT_LE(CRepresentItem3D::getVertexCount(mesh), 3000u);
    EXPECT_FALSE(fs::exists(userMeshPath("sheet.mesh.lod"))) << "the caller decides whether it is kept";
    Ogre::MeshManager::getSingleton().remove(mesh);

    EXPECT_FALSE(CRepresentItem3D::generateTemporaryLodMesh("../sheet.mesh", {ELM_Manual, 0.25f}).get());
}

} // namespace
