// The material catalog's category commands on its own undo history: a user category is removed
// with its sub-categories and their materials first, and undo brings every one of them back.
#include "Core/Library/CLibraryCommands.h"

#include <OgrePass.h>
#include <OgreTechnique.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Tests/Support/FreshUserDefaults.h"

namespace {

namespace fs = std::filesystem;
using zelkcore::CBaseOrganizer;
using zelkcore::CMaterialOrganizer;

// A shipped material: the red brick of the walls.
const std::string kBrick = "{7aab4d66-75f4-6743-bfdb-e7d72898935b}";

bool filed(const CMaterialOrganizer& catalog, const std::string& category, const std::string& id) {
    std::vector<CBaseOrganizer::BasicItemInfo> rows;
    if (!catalog.getItemsInfoForCategory(category, rows))
        return false;
    for (const auto& row : rows)
        if (row.m_id == id)
            return true;
    return false;
}

TEST(MaterialCategoryCommands, aCategoryGoesWithItsSubCategoriesAndMaterialsAndComesBackWhole) {
    quillotest::FreshUserDefaults defaults;
    fs::remove_all(fs::path(zelkcore::CXSettings::getApplicationDataPath()) / "Materials" / "scripts");
    zelkcore::CGlobals globals;
    ASSERT_TRUE(globals.init(false));
    CMaterialOrganizer* catalog = globals.getMaterialOrganizer();
    ASSERT_TRUE(catalog);
    zelkcore::CLibraryCommands& commands = *catalog->getUndoCommands();
    zelkcore::CUndoStack& undo = *catalog->getUndoManager();
    undo.removeAllActions();

    ASSERT_TRUE(commands.addMaterialCategory("Mine/Sub", "Add Category"));
    undo.closeImplicitGroup();
    zelkcore::CLibraryCommands::IdList added;
    ASSERT_TRUE(commands.addMaterials({{kBrick, "Mine/Sub/Red"}, {kBrick, "Mine/Plain red"}}, "Paste Material", added));
    undo.closeImplicitGroup();
    ASSERT_TRUE(filed(*catalog, "Mine/Sub", kBrick));
    ASSERT_TRUE(filed(*catalog, "Mine", kBrick));

    // Shipped categories are not the user's to remove.
    EXPECT_FALSE(commands.removeMaterialCategory("Bricks", "Delete Category"));
    std::vector<std::string> removed;
    zelkcore::CXEventCenter::addUserInfoObserver(
        &removed,
        [&](const zelkcore::CXEventCenter::UserInfo& info) { removed.push_back(info.at("fullCategoryPath")); },
        "Material Category Removed");
    ASSERT_TRUE(commands.removeMaterialCategory("Mine", "Delete Category"));
    undo.closeImplicitGroup();
    zelkcore::CXEventCenter::removeObserver(&removed);
    EXPECT_EQ(removed, (std::vector<std::string>{"Mine/Sub", "Mine"}));
    EXPECT_FALSE(catalog->isPresentCategory("Mine"));
    EXPECT_TRUE(filed(*catalog, "Bricks", kBrick)) << "the shipped material stays";

    undo.undo();
    EXPECT_TRUE(filed(*catalog, "Mine/Sub", kBrick));
    EXPECT_TRUE(filed(*catalog, "Mine", kBrick));
    undo.redo();
    EXPECT_FALSE(catalog->isPresentCategory("Mine"));
    undo.undo();
    undo.undo();
    undo.undo();
    EXPECT_FALSE(catalog->isPresentCategory("Mine"));
    EXPECT_FALSE(undo.canUndo());
}

// A user copy made, its script edited, and both undone and redone through the catalog's history.
TEST(MaterialCategoryCommands, aCopyAndAScriptEditAreUndoneAndRedone) {
    quillotest::FreshUserDefaults defaults;
    const fs::path scripts = fs::path(zelkcore::CXSettings::getApplicationDataPath()) / "Materials" / "scripts";
    fs::remove_all(scripts);
    zelkcore::CGlobals globals;
    ASSERT_TRUE(globals.init(false));
    CMaterialOrganizer* catalog = globals.getMaterialOrganizer();
    ASSERT_TRUE(catalog);
    zelkcore::CLibraryCommands& commands = *catalog->getUndoCommands();
    zelkcore::CUndoStack& undo = *catalog->getUndoManager();
    undo.removeAllActions();

    std::string id;
    ASSERT_TRUE(commands.createAndSaveMaterial(catalog->getMaterialById(kBrick), "Mine/Copy", id));
    undo.closeImplicitGroup();
    ASSERT_TRUE(filed(*catalog, "Mine", id));
    const fs::path file = scripts / (id + ".zelk_material");
    ASSERT_TRUE(fs::exists(file));

    std::string script;
    ASSERT_TRUE(catalog->exportMaterialToString(catalog->getMaterialById(id), script));
    const size_t ambient = script.find("ambient 0.8 0.8 0.8 1");
    ASSERT_NE(ambient, std::string::npos) << script;
    std::string edited = script;
    edited.replace(ambient, 21, "ambient 0.2 0.4 0.6 1");
    ASSERT_TRUE(commands.setMaterialScript(id, "Mine/Copy", edited, std::string(), "Edit Material"));
    undo.closeImplicitGroup();
    const auto ambientOf = [&] { return catalog->getMaterialById(id)->getTechnique(0)->getPass(0)->getAmbient(); };
    EXPECT_EQ(ambientOf(), Ogre::ColourValue(0.2f, 0.4f, 0.6f, 1.0f));

    undo.undo();
    EXPECT_EQ(ambientOf(), Ogre::ColourValue(0.8f, 0.8f, 0.8f, 1.0f));
    undo.redo();
    EXPECT_EQ(ambientOf(), Ogre::ColourValue(0.2f, 0.4f, 0.6f, 1.0f));
    undo.undo();
    undo.undo();
    EXPECT_FALSE(filed(*catalog, "Mine", id));
    undo.redo();
    EXPECT_TRUE(filed(*catalog, "Mine", id));
}

} // namespace
