// Importing script files, backing the user's materials up and restoring them over fixture
// folders, with a restore that fails putting everything back.
#include "Core/Materials/CMaterialOrganizer.h"

#include <OgreMaterialManager.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/System/FileOperationProgressCallback.h"
#include "Core/Materials/CMaterialInfo.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using zelkcore::CMaterialOrganizer;

// Each id serves as the material's name in its script, as its guid in the catalog and as the base
// of the script's file name, so two materials must not share one.
const std::string kOak = "{66666666-6666-4666-8666-666666666661}";
const std::string kAsh = "{66666666-6666-4666-8666-666666666662}";
const std::string kWall = "{66666666-6666-4666-8666-666666666663}";
const std::string kLamp = "{66666666-6666-4666-8666-666666666664}";
const std::string kDesk = "{66666666-6666-4666-8666-666666666665}";

// A function and not a constant, since a constant at this level would be set before any test or
// fixture has run.
fs::path data() { return zelkcore::CXSettings::getApplicationDataPath(); }

// Builds a minimal script. The flags are 0, which leaves the material editable, and the full name
// carries category and name, as in "Mine/Oak". An empty texture leaves out the texture unit, so
// the material depends on no other file.
std::string script(const std::string& id, const std::string& fullName, const std::string& texture) {
    std::string text = "material \"" + id + "\"\n{\n    zelk_full_names \"" + fullName +
                       "\"\n    zelk_flags 0\n    technique\n    {\n        pass\n        {\n";
    if (!texture.empty())
        text += "            texture_unit\n            {\n                texture " + texture + "\n            }\n";
    return text + "        }\n    }\n}\n";
}

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Maps each file's path below the folder to its bytes, so comparing two maps shows files added,
// lost or changed, in whatever order the folder is walked. A folder that does not exist gives an
// empty map.
std::map<std::string, std::string> filesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    if (fs::exists(folder))
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path(), std::ios::binary);
                files[entry.path().lexically_relative(folder).string()] =
                    std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
    return files;
}

// Splits at the last slash: "Mine/Oak" is looked up as entry Oak in category Mine. The name needs
// a slash, because without one both parts would be the whole name. A missing category answers
// false, as a missing entry does.
bool standsAt(CMaterialOrganizer& catalog, const std::string& fullName, const std::string& id) {
    const auto* category = catalog.findCategoryWithId(fullName.substr(0, fullName.rfind('/')));
    return category && category->findItem(fullName.substr(fullName.rfind('/') + 1), id);
}

// Asks to cancel as soon as the files reported reach the number given; CancelAfter(1) stops at the
// first. The count is used up, so each run needs a new object.
class CancelAfter : public zelkcore::FileOperationProgressCallback {
public:
    explicit CancelAfter(int files) : m_left(files) {}
    bool shouldCancelWhileProcessedFiles(int64_t processed) override {
        m_left -= int(processed);
        return m_left <= 0;
    }

private:
    int m_left;
};

using CMaterialCatalogBackup = quillotest::EngineSuite;

TEST_F(CMaterialCatalogBackup, importedFilesBecomeUserMaterialsWhoseScriptsAndOwnTexturesAreBackedUpOnce) {
    CMaterialOrganizer& catalog = *globals()->getMaterialOrganizer();
    quillotest::TemporaryFolder folder;
    // Oak and Ash share a texture of the user's, while Wall uses one of the program's content. Ash
    // has the other accepted extension, and notes.txt shows that a file of another kind does not
    // make the import fail.
    write(folder.path() / (kOak + ".zelk_material"), script(kOak, "Mine/Oak", "Mine/wood.png"));
    write(folder.path() / (kAsh + ".material"), script(kAsh, "Mine/Ash", "Mine/wood.png"));
    write(folder.path() / (kWall + ".zelk_material"), script(kWall, "Mine/Wall", "Bricks/red_brick.png"));
    write(folder.path() / "notes.txt", "not a script");
    write(data() / "Materials" / "textures" / "Mine" / "wood.png", "pixels");
    ASSERT_TRUE(catalog.importMaterialsFromFiles(
        folder.path().string(), {kOak + ".zelk_material", kAsh + ".material", kWall + ".zelk_material", "notes.txt"},
        nullptr));
    for (const auto& [id, name] : {std::pair{kOak, "Mine/Oak"}, {kAsh, "Mine/Ash"}, {kWall, "Mine/Wall"}}) {
        EXPECT_TRUE(standsAt(catalog, name, id)) << name;
        EXPECT_TRUE(CMaterialOrganizer::isMaterialEditable(id)) << name;
        EXPECT_TRUE(fs::exists(data() / "Materials" / "scripts" / (id + ".zelk_material"))) << name;
    }
    // The import stores each script under the one extension, so Ash's origin no longer ends in
    // .material.
    EXPECT_EQ(catalog.getMaterialById(kAsh)->getOrigin(), kAsh + ".zelk_material");

    std::vector<std::string> handed;
    std::vector<std::string> omitted;
    // The paths handed over start with a slash and are relative to the user's data folder; the
    // callback answers whether it took the file.
    EXPECT_TRUE(catalog.backupLibrary([&](const std::string& path) { handed.push_back(path); return true; }, &omitted));
    EXPECT_TRUE(omitted.empty());
    const std::multiset<std::string> all(handed.begin(), handed.end());
    EXPECT_EQ(all.count("/Materials/textures/Mine/wood.png"), 1u) << "a shared texture once";
    EXPECT_EQ(all.count("/Materials/textures/Bricks/red_brick.png"), 0u) << "the content's texture stays out";
    for (const std::string& id : {kOak, kAsh, kWall})
        EXPECT_EQ(all.count("/Materials/scripts/" + id + ".zelk_material"), 1u) << id;

    // A texture that cannot be backed up leaves the scripts in, is named, and the answer is false.
    handed.clear();
    // This time the callback refuses wood.png. A texture counts as done only once it is taken, so
    // it is tried both for Oak and for Ash and is listed twice.
    EXPECT_FALSE(catalog.backupLibrary(
        [&](const std::string& path) {
            handed.push_back(path);
            return path.find("wood.png") == std::string::npos;
        },
        &omitted));
    EXPECT_EQ(omitted, std::vector<std::string>(2, "/Materials/textures/Mine/wood.png")) << "tried once for each user";
    for (const std::string& id : {kOak, kAsh})
        EXPECT_NE(std::find(handed.begin(), handed.end(), "/Materials/scripts/" + id + ".zelk_material"), handed.end());
}

TEST_F(CMaterialCatalogBackup, aUserMaterialWithAContentPacksTextureNamesItAmongTheOmissions) {
    CMaterialOrganizer& catalog = *globals()->getMaterialOrganizer();
    const fs::path pack = data() / "Content" / "Stones.bundle";
    write(pack / "Materials" / "textures" / "Pack" / "stone.png", "pixels");
    // The pack's folder must be on disk before the resource paths are built, so that they take it
    // in. They are built again at the end, once the pack is removed.
    globals()->initContentResPaths();
    quillotest::TemporaryFolder folder;
    const std::string kStone = "{66666666-6666-4666-8666-666666666681}";
    write(folder.path() / (kStone + ".zelk_material"), script(kStone, "Mine/Stone", "Pack/stone.png"));
    ASSERT_TRUE(catalog.importMaterialsFromFiles(folder.path().string(), {kStone + ".zelk_material"}, nullptr));
    // The backuper copies from the user's folder, where the pack's texture is not.
    std::vector<std::string> handed, omitted;
    const bool complete = catalog.backupLibrary(
        [&](const std::string& path) {
            handed.push_back(path);
            // The strings are joined plainly because path begins with a slash: the / operator of
            // fs::path would drop the data folder and look below the root.
            return fs::exists(data().string() + path);
        },
        &omitted);
    EXPECT_FALSE(complete) << "a backup without the texture is not whole";
    EXPECT_NE(std::find(omitted.begin(), omitted.end(), "/Materials/textures/Pack/stone.png"), omitted.end());
    EXPECT_NE(std::find(handed.begin(), handed.end(), "/Materials/scripts/" + kStone + ".zelk_material"), handed.end())
        << "the script itself is kept";
    Ogre::MaterialPtr stone = catalog.getMaterialById(kStone);
    // The last test gives the same id to kPine, so neither the material nor its script may stay
    // behind.
    CMaterialOrganizer::destroyRemoveOgreMaterial(stone);
    fs::remove(data() / "Materials" / "scripts" / (kStone + ".zelk_material"));
    fs::remove_all(pack);
    globals()->initContentResPaths();
}

TEST_F(CMaterialCatalogBackup, aRestoreReplacesTheUsersScriptsAndOneThatFailsPutsEverythingBack) {
    CMaterialOrganizer& catalog = *globals()->getMaterialOrganizer();
    quillotest::TemporaryFolder folder;
    write(folder.path() / (kOak + ".zelk_material"), script(kOak, "Mine/Oak", ""));
    ASSERT_TRUE(catalog.importMaterialsFromFiles(folder.path().string(), {kOak + ".zelk_material"}, nullptr));
    const fs::path scripts = data() / "Materials" / "scripts";
    // The state a failed restore must bring back, with or without replacing, down to the bytes of
    // each script.
    const auto before = filesBelow(scripts);

    // A backup of two materials whose restore is cancelled after the first file.
    quillotest::TemporaryFolder backup;
    write(backup.path() / "Materials" / "scripts" / (kLamp + ".zelk_material"), script(kLamp, "Restored/Lamp", ""));
    write(backup.path() / "Materials" / "scripts" / (kDesk + ".zelk_material"), script(kDesk, "Restored/Desk", ""));
    for (const bool replace : {false, true}) {
        CancelAfter cancel(1);
        EXPECT_FALSE(catalog.restoreLibrary(backup.path().string(), replace, &cancel)) << replace;
        EXPECT_EQ(filesBelow(scripts), before) << "the user's scripts are back as they were, replace " << replace;
        EXPECT_TRUE(standsAt(catalog, "Mine/Oak", kOak)) << replace;
        // Red brick is not among the scripts written here, so this shows that the catalog's other
        // entries come back too.
        EXPECT_TRUE(standsAt(catalog, "Favorites/Red brick", "{7aab4d66-75f4-6743-bfdb-e7d72898935b}")) << replace;
        EXPECT_FALSE(standsAt(catalog, "Restored/Lamp", kLamp)) << replace;
        EXPECT_FALSE(catalog.isPresentCategory("Restored")) << replace;
    }

    // Replacing for good: the backup's scripts are the user's now, filed under their names.
    write(backup.path() / "Materials" / "scripts" / (kLamp + ".zelk_material"), script(kLamp, "Restored/Lamp", ""));
    // Both scripts are written again, so that this restore has a whole backup whatever the
    // cancelled ones left of it.
    write(backup.path() / "Materials" / "scripts" / (kDesk + ".zelk_material"), script(kDesk, "Restored/Desk", ""));
    // An edit recorded before the restore can no longer be undone after it.
    struct Nothing : zelkcore::CUndoAction {
        void Invoke() override {}
    };
    zelkcore::CUndoStack& undo = *catalog.getUndoManager();
    undo.beginUndoGrouping();
    undo.registerUndo(std::make_shared<Nothing>());
    undo.endUndoGrouping(true);
    // Shows that there was something to undo, so the false after the restore comes from the
    // restore. An old action could otherwise act on materials that the replacement removed.
    ASSERT_TRUE(undo.canUndo());
    ASSERT_TRUE(catalog.restoreLibrary(backup.path().string(), true, nullptr));
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(standsAt(catalog, "Restored/Lamp", kLamp));
    EXPECT_TRUE(standsAt(catalog, "Restored/Desk", kDesk));
    // With replace set, Oak goes from the catalog and from disk because the backup does not hold
    // it, while Favorites stays.
    EXPECT_FALSE(standsAt(catalog, "Mine/Oak", kOak));
    EXPECT_FALSE(fs::exists(scripts / (kOak + ".zelk_material")));
    EXPECT_TRUE(fs::exists(scripts / (kLamp + ".zelk_material")));
    EXPECT_TRUE(catalog.isPresentCategory("Favorites"));
    EXPECT_FALSE(fs::exists(data() / "Temp" / "Materials" / "scripts.recovery"));
}

TEST_F(CMaterialCatalogBackup, packScriptsAreImportedAndDumpedCopiesAreReadOnly) {
    CMaterialOrganizer& catalog = *globals()->getMaterialOrganizer();
    const std::string kPackLamp = "{66666666-6666-4666-8666-666666666671}";
    const std::string kOtherDesk = "{66666666-6666-4666-8666-666666666672}";
    quillotest::TemporaryFolder pack, other;
    write(pack.path() / "Materials" / "scripts" / "walls.material", script(kPackLamp, "Pack/Lamp", ""));
    write(other.path() / "Materials" / "scripts" / "desk.zelk_material", script(kOtherDesk, "Other/Desk", ""));
    // The folder paired with 2 is read and the one paired with 1 is passed over. The scripts' file
    // names differ from their ids, and the origin follows the file name: walls.material becomes
    // walls.zelk_material.
    catalog.importMaterialsFromAdditionalContents({{pack.path().string(), 2}, {other.path().string(), 1}});
    ASSERT_TRUE(catalog.getMaterialById(kPackLamp)) << "a content pack's script";
    EXPECT_EQ(catalog.getMaterialById(kPackLamp)->getOrigin(), "walls.zelk_material");
    EXPECT_FALSE(catalog.getMaterialById(kOtherDesk)) << "only content packs are read";

    const fs::path dump = pack.path() / "dump.zelk_material";
    const auto lamp = std::make_shared<zelkcore::CMaterialInfo>(kPackLamp, "Pack/Lamp", nullptr);
    ASSERT_TRUE(catalog.dumpMaterials(dump.string(), {lamp}));
    std::ifstream in(dump);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The script went in with flags 0 and the dump shows 1: the mark is put on the written copy
    // alone, and the live material stays as it was.
    EXPECT_NE(text.find("zelk_flags 1"), std::string::npos) << text;
    EXPECT_TRUE(CMaterialOrganizer::isMaterialEditable(kPackLamp)) << "the material itself stays editable";
}

TEST_F(CMaterialCatalogBackup, theRollbackOfAnInterruptedRestoreFilesTheUsersScriptsAnew) {
    CMaterialOrganizer& catalog = *globals()->getMaterialOrganizer();
    const std::string kPine = "{66666666-6666-4666-8666-666666666681}";
    const std::string kBirch = "{66666666-6666-4666-8666-666666666682}";
    quillotest::TemporaryFolder folder;
    write(folder.path() / (kPine + ".zelk_material"), script(kPine, "Mine/Pine", ""));
    ASSERT_TRUE(catalog.importMaterialsFromFiles(folder.path().string(), {kPine + ".zelk_material"}, nullptr));
    // What an interrupted restore left: a script in the user's folder the catalog has not filed.
    write(data() / "Materials" / "scripts" / (kBirch + ".zelk_material"), script(kBirch, "Back/Birch", ""));
    // No restore was begun in this test. The call alone has to read the scripts folder anew and
    // file both Pine, which the catalog had, and Birch, which it did not.
    catalog.rollbackRestoring();
    EXPECT_TRUE(standsAt(catalog, "Mine/Pine", kPine));
    EXPECT_TRUE(standsAt(catalog, "Back/Birch", kBirch));
    EXPECT_TRUE(catalog.isPresentCategory("Favorites"));
}

} // namespace
