#include "Core/Foundation/System/CXFileWrapper.h"

#include "Core/Foundation/Data/CXData.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace zelkcore;
using quillotest::TemporaryFolder;
namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::unique_ptr<CXFileWrapper> fileWith(const std::string& text) {
    return CXFileWrapper::makeFile(CXData::dataWithBytes(text.data(), text.size()));
}

TEST(CXFileWrapper, childNamesNameOneEntryOfOneFolder) {
    std::unique_ptr<CXFileWrapper> folder = CXFileWrapper::makeFolder();
    for (const char* name : {"", ".", "..", "a/b", "a\\b", "/"})
        EXPECT_FALSE(folder->addChild(name, fileWith("x"))) << name;
    EXPECT_TRUE(folder->addChild("..a", fileWith("x")));
    EXPECT_FALSE(folder->addChild("..a", fileWith("y")));
    EXPECT_FALSE(fileWith("x")->addChild("child", fileWith("y")));
    EXPECT_EQ(folder->childNames(), std::vector<std::string>{"..a"});
}

TEST(CXFileWrapper, aTreeIsWrittenAsANewItemAndReadBackLazily) {
    TemporaryFolder folder;
    std::unique_ptr<CXFileWrapper> root = CXFileWrapper::makeFolder();
    std::unique_ptr<CXFileWrapper> sub = CXFileWrapper::makeFolder();
    sub->addChild("b.txt", fileWith("bee"));
    root->addChild("sub", std::move(sub));
    root->addChild("a.txt", fileWith("ay"));
    const fs::path target = folder.path() / "tree";
    ASSERT_TRUE(root->writeToNewPath(target.string()));
    EXPECT_EQ(fileText(target / "sub/b.txt"), "bee");
    EXPECT_FALSE(root->writeToNewPath(target.string()));
    EXPECT_EQ(fileText(target / "a.txt"), "ay");

    std::unique_ptr<CXFileWrapper> read = CXFileWrapper::readFromPath(target.string());
    ASSERT_TRUE(read && read->isFolder());
    EXPECT_EQ(read->childNames(), (std::vector<std::string>{"a.txt", "sub"}));
    std::shared_ptr<CXData> bee = read->child("sub")->child("b.txt")->contents();
    ASSERT_TRUE(bee);
    EXPECT_EQ(std::string(static_cast<const char*>(bee->bytes()), bee->length()), "bee");
    EXPECT_EQ(CXFileWrapper::readFromPath((folder.path() / "none").string()), nullptr);
}

TEST(CXFileWrapper, replacingExchangesTheWholeTreeAndAFailureKeepsTheOldOne) {
    TemporaryFolder folder;
    const fs::path target = folder.path() / "pkg";
    fs::create_directories(target / "old");
    std::ofstream(target / "old/file") << "old";

    // A link cannot be written, so this tree fails half-way.
    fs::create_symlink("/nowhere", folder.path() / "link");
    std::unique_ptr<CXFileWrapper> broken = CXFileWrapper::makeFolder();
    broken->addChild("a", fileWith("a"));
    broken->addChild("z", CXFileWrapper::readFromPath((folder.path() / "link").string()));
    EXPECT_FALSE(broken->writeReplacingPath(target.string()));
    EXPECT_EQ(fileText(target / "old/file"), "old");

    std::unique_ptr<CXFileWrapper> fresh = CXFileWrapper::makeFolder();
    fresh->addChild("new", fileWith("new"));
    ASSERT_TRUE(fresh->writeReplacingPath(target.string()));
    EXPECT_EQ(fileText(target / "new"), "new");
    EXPECT_FALSE(fs::exists(target / "old"));
    // The package and the link: nothing temporary is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
}

} // namespace
