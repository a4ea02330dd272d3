/*
 * Checks how the texture references in a model, often written on another machine, are turned into
 * files that exist here. A navigator tries the reference against its search folders, never answers
 * with anything outside them, remembers what it found, and at the first miss may ask the user for
 * one more folder. The fixture builds a temporary tree and makes its "model" folder the first
 * search folder. The question goes through a handler held by CGlobals, which the tests replace
 * with a scripted one.
 */
#include "Core/Import/CImportingFilesNavigator.h"

#include "Core/Environment/CGlobals.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using zelkcore::CGlobals;
using zelkcore::CImportingFilesNavigator;

// The stream is a temporary, so the file is closed and complete when the statement ends.
void writeFile(const fs::path& path, const std::string& text = "texture") {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A folder panel that answers from a script and records what it was asked; removed at the end.
struct ScriptedFolderPanel {
    std::vector<CGlobals::TextureOpenPanel> asked;
    std::vector<std::string> answers; // an empty answer is a cancel

    ScriptedFolderPanel() {
        // The handler keeps a pointer to this object, so the panel must not be copied or moved
        // while it is set, and the destructor has to unset it.
        CGlobals::setTextureOpenPanelHandler([this](const CGlobals::TextureOpenPanel& panel, std::string& chosen) {
            asked.push_back(panel);
            // Running out of answers counts as a cancel too. An empty answer is used up, so the
            // next question gets the one after it.
            if (answers.empty() || answers.front().empty()) {
                if (!answers.empty())
                    answers.erase(answers.begin());
                return false;
            }
            chosen = answers.front();
            answers.erase(answers.begin());
            return true;
        });
    }
    ~ScriptedFolderPanel() { CGlobals::setTextureOpenPanelHandler({}); }
};

class CImportingFilesNavigatorTest : public ::testing::Test {
protected:
    // Has to be declared before model, which is initialised from its path.
    TemporaryFolder tree;
    fs::path model = tree.path() / "model";
    CImportingFilesNavigator navigator;

    void SetUp() override {
        fs::create_directories(model);
        ASSERT_TRUE(navigator.addSearchFolder(model.string()));
    }
};

TEST_F(CImportingFilesNavigatorTest, referencesOfOtherMachinesAreFoundByTheirTails) {
    writeFile(model / "wood.jpg");
    writeFile(model / "maps" / "brick.png");
    writeFile(model / "models" / "tex" / "stone.png");
    // With asking turned off a miss simply gives an empty answer.
    navigator.setAskUser(false);
    // Backslashes count as separators, and the tails of a reference are tried from the shortest
    // on. For "D:\work\maps\brick.png" the bare "brick.png" is not in the model folder, but
    // "maps/brick.png" is. A reference ending in a separator names no file.
    const struct {
        const char* reference;
        fs::path expected; // empty: not found
    } cases[] = {
        {"C:\\models\\tex\\wood.jpg", model / "wood.jpg"},
        {"D:\\work\\maps\\brick.png", model / "maps/brick.png"},
        {"C:\\models\\tex\\stone.png", model / "models/tex/stone.png"},
        {"/home/someone/models/tex/stone.png", model / "models/tex/stone.png"},
        {"maps/brick.png", model / "maps/brick.png"},
        {"wood.jpg", model / "wood.jpg"},
        {"C:\\models\\tex\\", ""},
        {"C:\\models\\missing.jpg", ""},
        // A folder is no file.
        {"maps", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const std::string found = navigator.findFile(c.reference);
        if (c.expected.empty())
            EXPECT_EQ(found, "") << c.reference;
        else
            EXPECT_EQ(fs::path(found).lexically_normal(), c.expected.lexically_normal()) << c.reference;
    }
}

TEST_F(CImportingFilesNavigatorTest, nothingOutsideTheSearchFoldersIsEverAnswered) {
    writeFile(tree.path() / "secret" / "id_rsa", "key");
    writeFile(model / "inside.png");
    // The link lies in the model folder while its target does not, so comparing path names alone
    // would let "link/id_rsa" through.
    fs::create_directory_symlink(tree.path() / "secret", model / "link");
    ScriptedFolderPanel panel; // any question is cancelled
    const std::string references[] = {
        "/etc/passwd",
        "../secret/id_rsa",
        "../../x",
        "tex\\..\\..\\secret\\id_rsa",
        (tree.path() / "secret" / "id_rsa").string(),
        (model / ".." / "secret" / "id_rsa").string(),
        // Inside by name, outside in fact.
        (model / "link" / "id_rsa").string(),
        "link/id_rsa",
        // A folder is no file.
        model.string(),
    };
    for (const std::string& reference : references)
        EXPECT_EQ(navigator.findFile(reference), "") << reference;
    // A file that does lie inside is answered as referenced.
    EXPECT_EQ(navigator.findFile((model / "inside.png").string()), (model / "inside.png").string());
}

TEST_F(CImportingFilesNavigatorTest, aRelativeReferenceIsLookedUpInTheSearchFoldersNotTheCurrentFolder) {
    // From within "maps", both "near.png" and "../wood.png" would open, so any answer for them
    // would mean that the current folder had been consulted.
    writeFile(model / "maps" / "near.png");
    writeFile(model / "wood.png");
    // The current folder belongs to the whole process, so it is put back when the test body ends,
    // before the fixture removes the tree.
    struct CurrentFolder {
        const fs::path before = fs::current_path();
        explicit CurrentFolder(const fs::path& to) { fs::current_path(to); }
        ~CurrentFolder() { fs::current_path(before); }
    } inMaps(model / "maps");
    ScriptedFolderPanel panel;
    // Beside the current folder only: not the model's.
    EXPECT_EQ(navigator.findFile("near.png"), "");
    // Every answer names the file whatever the current folder is.
    EXPECT_EQ(navigator.findFile("../wood.png"), "");
    EXPECT_EQ(navigator.findFile("maps/near.png"), (model / "maps" / "near.png").string());
}

TEST_F(CImportingFilesNavigatorTest, aFolderIsListedOnce) {
    EXPECT_FALSE(navigator.addSearchFolder(model.string()));
    EXPECT_FALSE(navigator.addSearchFolder(""));
    // The folder does not exist on disk and is accepted all the same; the list keeps the order of
    // adding.
    EXPECT_TRUE(navigator.addSearchFolder((tree.path() / "other").string()));
    EXPECT_EQ(navigator.searchFolders(), (std::vector<std::string>{model.string(), (tree.path() / "other").string()}));
}

TEST_F(CImportingFilesNavigatorTest, aRememberedAnswerBeatsANewFolder) {
    writeFile(model / "a" / "wood.jpg", "first");
    writeFile(tree.path() / "later" / "wood.jpg", "second");
    navigator.setAskUser(false);
    // There is no "wood.jpg" directly in the model folder, so the longer tail "a/wood.jpg" finds
    // it.
    const std::string first = navigator.findFile("x\\a\\wood.jpg");
    ASSERT_EQ(fs::path(first).lexically_normal(), (model / "a/wood.jpg").lexically_normal());
    // A fresh search would now find the bare name in the new folder before the longer tail.
    navigator.addSearchFolder((tree.path() / "later").string());
    // This call searches afresh without the remembered answers. The next line shows that findFile
    // keeps its first one, so a reference does not change its file when a folder is added midway.
    EXPECT_EQ(navigator.findFullpathFileOrUpPathes("x\\a\\wood.jpg"), (tree.path() / "later" / "wood.jpg").string());
    EXPECT_EQ(navigator.findFile("x\\a\\wood.jpg"), first);
}

TEST_F(CImportingFilesNavigatorTest, theUserIsAskedForTheTextureFolderOnceAtTheFirstMiss) {
    writeFile(tree.path() / "textures" / "wood.jpg");
    writeFile(tree.path() / "textures" / "stone.jpg");
    {
        // A background import never asks.
        ScriptedFolderPanel panel;
        CImportingFilesNavigator background;
        background.setAskUser(false);
        EXPECT_EQ(background.findFile("missing.jpg"), "");
        EXPECT_TRUE(panel.asked.empty());
    }
    {
        // The answer serves that miss and the later ones; what it does not hold is not asked again.
        ScriptedFolderPanel panel;
        // The second answer is a spare: a repeated question would get a folder and not pass for a
        // cancel.
        panel.answers = {(tree.path() / "textures").string(), (tree.path() / "textures").string()};
        EXPECT_EQ(navigator.findFile("C:\\tex\\wood.jpg"), (tree.path() / "textures" / "wood.jpg").string());
        // Found without a question, because the chosen folder has become a search folder.
        EXPECT_EQ(navigator.findFile("stone.jpg"), (tree.path() / "textures" / "stone.jpg").string());
        EXPECT_EQ(navigator.findFile("brick.png"), "");
        EXPECT_EQ(navigator.findFile("slate.png"), "");
        ASSERT_EQ(panel.asked.size(), 1u);
        EXPECT_TRUE(panel.asked[0].chooseFolder);
        EXPECT_TRUE(panel.asked[0].fileTypes.empty());
        EXPECT_EQ(panel.asked[0].title, "Please select folder with model textures");
        EXPECT_EQ(panel.asked[0].prompt, "Choose");
        // The panel opens in the model's folder, the only search folder at that time.
        EXPECT_EQ(panel.asked[0].directory, model.string());
    }
    {
        // A cancel means going on without them: nothing is added and nothing asked again.
        ScriptedFolderPanel panel;
        // If the navigator asked again after the cancel, the second answer would lead it to
        // "wood.jpg" and the misses below would fail.
        panel.answers = {"", (tree.path() / "textures").string()};
        // A new navigator, because the fixture's one has already used up its single question.
        CImportingFilesNavigator cancelled;
        cancelled.addSearchFolder(model.string());
        cancelled.setPanelMessage("Where are the bricks?");
        for (const char* file : {"wood.jpg", "stone.jpg", "wood.jpg", "brick.png"})
            EXPECT_EQ(cancelled.findFile(file), "") << file;
        EXPECT_EQ(cancelled.searchFolders().size(), 1u);
        ASSERT_EQ(panel.asked.size(), 1u);
        EXPECT_EQ(panel.asked[0].title, "Where are the bricks?");
    }
}

// No handler is set here, so the question fails at once and no folder is added.
TEST_F(CImportingFilesNavigatorTest, withoutAPanelTheQuestionCountsAsCancelled) {
    EXPECT_FALSE(navigator.askUserPickSearchFolder());
    EXPECT_EQ(navigator.findFile("missing.jpg"), "");
    EXPECT_EQ(navigator.searchFolders().size(), 1u);
}

TEST(CImportingFilesNavigatorFileAccess, existenceAndReadability) {
    TemporaryFolder tree;
    const fs::path file = tree.path() / "f.png";
    writeFile(file);
    // Starts as true so that the call for a missing file has to write false itself.
    bool readable = true;
    EXPECT_FALSE(CImportingFilesNavigator::fileExistAndHasReadAccess((tree.path() / "none").string(), readable));
    EXPECT_FALSE(readable);
    EXPECT_TRUE(CImportingFilesNavigator::fileExistAndHasReadAccess(file.string(), readable));
    EXPECT_TRUE(readable);
    // The return value only says that something exists at the path; a folder does, but it does not
    // count as a readable file.
    EXPECT_TRUE(CImportingFilesNavigator::fileExistAndHasReadAccess(tree.path().string(), readable));
    EXPECT_FALSE(readable);
}

} // namespace
} // namespace quillotest
