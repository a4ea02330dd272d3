// A document carries the scripts of the user materials it uses, so it opens with them on a
// machine whose user folder has never seen them.
#include "Core/Materials/CMaterialOrganizer.h"

#include <OgreMaterialManager.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Support/FreshUserDefaults.h"
#include "Tests/Support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

const std::string kUserId = "{44444444-4444-4444-8444-444444444444}";
const std::string kBrick = "{7aab4d66-75f4-6743-bfdb-e7d72898935b}";

fs::path dataFolder() { return CXSettings::getApplicationDataPath(); }

CWall* firstWall(CProject& project) {
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    if (!storey)
        return nullptr;
    for (const auto& product : storey->getProducts())
        if (auto* wall = dynamic_cast<CWall*>(product.get()))
            return wall;
    return nullptr;
}

TEST(DocumentMaterialScripts, aDocumentWithAUserMaterialOpensWithItOnAFreshUserFolder) {
    quillotest::FreshUserDefaults defaults;
    quillotest::TemporaryFolder folder;
    fs::remove_all(dataFolder() / "Materials");
    fs::remove_all(dataFolder() / "Temp");
    {
        fs::create_directories(dataFolder() / "Materials" / "scripts");
        std::ofstream(dataFolder() / "Materials" / "scripts" / (kUserId + ".zelk_material"))
            << "material \"" << kUserId
            << "\"\n{\n    zelk_full_names \"Mine/Green wall\"\n    zelk_flags 0\n    technique\n    {\n"
               "        pass\n        {\n            diffuse 0.1 0.7 0.2\n        }\n    }\n}\n";
    }
    const std::string path = (folder.path() / "walls.qlzd").string();
    {
        CGlobals globals;
        ASSERT_TRUE(globals.init(false)) << "see " << (dataFolder() / "QuilloOgre.log");
        ASSERT_TRUE(CMaterialOrganizer::isMaterialEditable(kUserId));
        CProject project(nullptr);
        CBuildingStorey* storey = project.getCurrentBuildingStorey();
        CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(0, 0, 0), 2.5f, 0.2f);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, CXPoint(4.0f, 0.0f), false);
        wall->setMaterialNameAt(0, kUserId);
        wall->setMaterialNameAt(1, kBrick);
        auto writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
        ASSERT_TRUE(project.saveDocument(*writer));
        EXPECT_EQ(writer->getMaterialScripts().count(kUserId + ".zelk_material"), 1u);
        ASSERT_TRUE(writer->writeDocumentToUrl(path));
    }
    fs::remove_all(dataFolder() / "Materials");
    fs::remove_all(dataFolder() / "Temp");

    CGlobals globals;
    ASSERT_TRUE(globals.init(false));
    CMaterialOrganizer* catalog = globals.getMaterialOrganizer();
    ASSERT_FALSE(catalog->getMaterialById(kUserId)) << "the user folder is fresh";
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->readDocumentResources(path));
    CProject reopened(nullptr);
    ASSERT_TRUE(reopened.loadDocument(*reader));
    CWall* wall = firstWall(reopened);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->getMaterialNameAt(0), kUserId);
    const Ogre::MaterialPtr material = catalog->getMaterialById(kUserId);
    ASSERT_TRUE(material) << "the document's script was not read";
    EXPECT_EQ(CMaterialOrganizer::getMaterialNameById(kUserId), "Mine/Green wall");
    EXPECT_TRUE(CMaterialOrganizer::isMaterialEditable(kUserId));
    // Kept as a temporary user script until a project that needs it is saved; the shipped brick
    // stays the content's own.
    EXPECT_TRUE(fs::exists(dataFolder() / "Temp" / "Materials" / "scripts" / (kUserId + ".zelk_material")));
    EXPECT_FALSE(CMaterialOrganizer::isMaterialEditable(kBrick));
    EXPECT_FALSE(fs::exists(dataFolder() / "Temp" / "Materials" / "scripts" / (kBrick + ".zelk_material")));
}

} // namespace
