/*
 * Lays out a small content pack and user folder by hand, starts the engine globals over them
 * twice, and checks both the catalog's answers and the script files. The files have to be in place
 * before init, since the catalog is examined right after it. The first run keeps the two generated
 * ids and, after shutdown, a snapshot of the user's scripts. The second run gets new globals, so
 * ids that come back unchanged must have been read from disk, and the snapshot has to match once
 * more at the end.
 */
#include "Core/Materials/CMaterialOrganizer.h"

#include <OgreMaterialManager.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Materials/CMaterialAttributes.h"
#include "Tests/Support/FreshUserDefaults.h"

namespace {

namespace fs = std::filesystem;
using zelkcore::CGlobals;
using zelkcore::CMaterialAttributes;
using zelkcore::CMaterialOrganizer;

// The pack's material and the user's script both carry this id, and that is what makes the second
// a copy of the first instead of another material.
const std::string kLibraryId = "{11111111-1111-4111-8111-111111111111}";

// Asked at each call and not kept in a constant, so the settings are not read before the test has
// put its own defaults in place.
fs::path dataFolder() { return zelkcore::CXSettings::getApplicationDataPath(); }

// The parent folders are made first because an ofstream does not create them. The unnamed stream
// closes at the end of its statement, so the text is on disk before the engine starts.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Maps the path below the data folder to the file's full text, so comparing two maps shows a file
// that was added, removed, renamed or changed. The scripts folder has to exist, or the iterator
// throws.
std::map<std::string, std::string> scripts() {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dataFolder() / "Materials" / "scripts"))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(dataFolder()).string()] = read(entry.path());
    return files;
}

// Tells a generated id from an old name such as Imported_1/Oak.
bool isBracedGuid(const std::string& id) { return getGuidFromString16(id.c_str(), nullptr); }

// Starting the catalog over a content pack, an old-scheme user folder and a user copy of a
// library material, twice: the first start converts and writes, the second changes nothing.
TEST(CMaterialCatalogStart, convertsOldMaterialsOnceMergesUserCopiesAndKeepsIdsOnTheNextStart) {
    // Declared first so that it is in place before the data folder is asked for, and so that it
    // outlives both engine runs.
    quillotest::FreshUserDefaults defaults;
    fs::remove_all(dataFolder() / "Materials");
    fs::remove_all(dataFolder() / "Content");
    // A broken script is logged; the rest registers.
    write(dataFolder() / "Content" / "Pack.bundle" / "Materials" / "scripts" / "broken.zelk_material",
          "material Broken\n{\n    technique\n    {\n        pass\n        {\n            diffuse oops\n");
    // One material already has an id, a full name, the read-only flag and a tile size. The other
    // has only an old name, so the start has to give it an id.
    write(dataFolder() / "Content" / "Pack.bundle" / "Materials" / "scripts" / "pack.zelk_material",
          "material \"" + kLibraryId +
              "\"\n{\n    zelk_full_names \"Bricks/Red brick\"\n    zelk_flags 1\n    zelk_tile_size 0.5 0.25\n"
              "    technique\n    {\n        pass\n        {\n            diffuse 0.6 0.2 0.1\n        }\n    }\n}\n"
              "material \"Old stone/Grey\"\n{\n    technique\n    {\n        pass\n        {\n        }\n    }\n}\n");
    // An import of the old kind: extension .material, no catalog lines, and a name whose first
    // part ends in a number. It is to come out as Imported/Oak, without the _1.
    write(dataFolder() / "Materials" / "scripts" / "Imported_1.material",
          "material Imported_1/Oak\n{\n    technique\n    {\n        pass\n        {\n            diffuse 0.7 0.5 0.3\n"
          "        }\n    }\n}\n");
    // The copy differs from the library's version on purpose: flags 0, no tile size, an empty pass
    // and one more name. Only that name may be taken over. The second material uses the editor's
    // own name and must be left out.
    write(dataFolder() / "Materials" / "scripts" / (kLibraryId + ".zelk_material"),
          "material \"" + kLibraryId +
              "\"\n{\n    zelk_full_names \"Bricks/Red brick\" \"Favorites/Red brick\"\n    zelk_flags 0\n"
              "    technique\n    {\n        pass\n        {\n        }\n    }\n}\n"
              "material preview/mat01\n{\n    zelk_full_names \"Preview/Shown\"\n    technique\n    {\n    }\n}\n");

    std::string oakId, stoneId;
    std::map<std::string, std::string> afterFirst;
    {
        // The braces end this object's life before the second run creates its own, as Ogre allows
        // only one root at a time.
        CGlobals globals;
        ASSERT_TRUE(globals.init(false)) << "see " << (dataFolder() / "QuilloOgre.log");
        CMaterialOrganizer* catalog = globals.getMaterialOrganizer();
        ASSERT_NE(catalog, nullptr);

        const Ogre::MaterialPtr oak = catalog->getMaterialByLegacyName("Imported_1/Oak");
        ASSERT_TRUE(oak);
        oakId = oak->getName();
        EXPECT_TRUE(isBracedGuid(oakId)) << oakId;
        EXPECT_EQ(catalog->getMaterialByName("Imported/Oak"), oak);
        const CMaterialAttributes oakAttributes = CMaterialAttributes::get(oak.get());
        // The attribute holds the names as they are written in a script, so the quotes belong to
        // the value.
        EXPECT_EQ(oakAttributes.m_legacyNames, "\"Imported_1/Oak\"");
        EXPECT_EQ(oakAttributes.m_fullNames, "\"Imported/Oak\"");
        EXPECT_EQ(oakAttributes.m_flags, 0u);
        EXPECT_EQ(oak->getOrigin(), oakId + ".zelk_material");
        // The old name lives on as an alias in the catalog only; no second Ogre material may
        // remain under it.
        EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists("Imported_1/Oak", "Content"));
        const auto* oakEntry = catalog->findCategoryWithId("Imported") ? catalog->findCategoryWithId("Imported")->findItem("Oak", oakId) : nullptr;
        ASSERT_NE(oakEntry, nullptr);
        EXPECT_TRUE(oakEntry->m_isUser);
        const std::string oakScript = read(dataFolder() / "Materials" / "scripts" / (oakId + ".zelk_material"));
        EXPECT_NE(oakScript.find("zelk_legacy_names \"Imported_1/Oak\""), std::string::npos) << oakScript;
        EXPECT_NE(oakScript.find("diffuse 0.7 0.5 0.3"), std::string::npos) << oakScript;
        // Every old name resolves to a written script, so the old folder is gone.
        EXPECT_FALSE(fs::exists(dataFolder() / "Materials" / "scripts" / "old"));

        const Ogre::MaterialPtr stone = catalog->getMaterialByLegacyName("Old stone/Grey");
        ASSERT_TRUE(stone);
        stoneId = stone->getName();
        // This material came from the pack, yet its converted script goes to the user's folder.
        // That file is what keeps its new id for the next start.
        EXPECT_TRUE(fs::exists(dataFolder() / "Materials" / "scripts" / (stoneId + ".zelk_material")));

        // The user's copy adds its extra full name to the library material, which stays read-only.
        const Ogre::MaterialPtr brick = catalog->getMaterialById(kLibraryId);
        ASSERT_TRUE(brick);
        EXPECT_TRUE(CMaterialAttributes::get(brick.get()).isReadOnly());
        // The tile size is given in the pack's script alone, so this value shows that the
        // library's version was kept.
        EXPECT_EQ(CMaterialOrganizer::getMaterialTileSize(brick), Ogre::Vector2(0.5f, 0.25f));
        std::vector<std::string> names;
        EXPECT_TRUE(catalog->getMaterialNamesById(kLibraryId, names));
        EXPECT_EQ(names, (std::vector<std::string>{"Bricks/Red brick", "Favorites/Red brick"}));
        const auto* favorite = catalog->findCategoryWithId("Favorites")->findItem("Red brick", kLibraryId);
        ASSERT_NE(favorite, nullptr);
        // Being the user's is a property of the entry and not of the material: the same id is the
        // user's under Favorites and the library's under Bricks.
        EXPECT_TRUE(favorite->m_isUser);
        const auto* own = catalog->findCategoryWithId("Bricks")->findItem("Red brick", kLibraryId);
        ASSERT_NE(own, nullptr);
        EXPECT_FALSE(own->m_isUser);
        EXPECT_TRUE(catalog->isPresentMaterialInLibraryById(kLibraryId));

        // The material editor's own material is never registered.
        EXPECT_FALSE(catalog->isPresentCategory("Preview"));
        EXPECT_EQ(catalog->getMaterialByLegacyName("Preview/Shown"), nullptr);
        // The globals are shut down before the snapshot, so that anything written on the way out
        // is part of it.
        globals.destroy();
        afterFirst = scripts();
    }

    {
        CGlobals globals;
        ASSERT_TRUE(globals.init(false)) << "see " << (dataFolder() / "QuilloOgre.log");
        CMaterialOrganizer* catalog = globals.getMaterialOrganizer();
        ASSERT_NE(catalog, nullptr);
        ASSERT_TRUE(catalog->getMaterialByLegacyName("Imported_1/Oak"));
        EXPECT_EQ(catalog->getMaterialByLegacyName("Imported_1/Oak")->getName(), oakId);
        ASSERT_TRUE(catalog->getMaterialByLegacyName("Old stone/Grey"));
        EXPECT_EQ(catalog->getMaterialByLegacyName("Old stone/Grey")->getName(), stoneId);
        // The pack's file still declares the old name, so this start meets it again and has to
        // lead it to the id written last time instead of making another.
        EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists("Old stone/Grey", "Content"));
        EXPECT_NE(catalog->findCategoryWithId("Favorites")->findItem("Red brick", kLibraryId), nullptr);
        globals.destroy();
    }
    EXPECT_EQ(scripts(), afterFirst) << "a second start writes no file";
}

} // namespace
