#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/CXSettings.h"
#include "Core/Foundation/IfcGloballyUniqueId.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using zelkcore::CGlobals;
using zelkcore::CXSettings;
using quillotest::TemporaryFolder;
namespace fs = std::filesystem;

TEST(CGlobalsNames, engineNamesKeepOnlySafeCharacters) {
    // "Tür 1.png": the two bytes of the umlaut, the blank and the point each become "_".
    EXPECT_EQ(CGlobals::adaptName("T\xC3\xBCr 1.png"), "T__r_1_png");
    EXPECT_EQ(CGlobals::adaptName("{ab}_9"), "{ab}_9");

    const std::string texture = CGlobals::adaptTextureName("my photo.JPG");
    ASSERT_EQ(texture.size(), std::string("myXphoto_").size() + 38 + 4) << texture;
    EXPECT_EQ(texture.substr(0, 9), "myXphoto_");
    EXPECT_TRUE(getGuidFromString16(texture.substr(9, 38).c_str(), nullptr)) << texture;
    EXPECT_EQ(texture.substr(47), ".JPG");
    EXPECT_EQ(CGlobals::adaptTextureName("a:b|c*d?e.png").substr(0, 9), "aXbXcXdX_");
    EXPECT_NE(CGlobals::adaptTextureName("same.png"), CGlobals::adaptTextureName("same.png"));

    const std::string longName(50, 'n');
    EXPECT_EQ(CGlobals::adaptNameGeneratingGUID(longName).size(), longName.size());
    EXPECT_EQ(CGlobals::adaptNameGeneratingGUID("short").size(), std::string("short").size() + 39);
}

TEST(CGlobalsRoots, theRootsAreTheFoldersThatExistInSearchOrder) {
    CGlobals::createUserResourcePath();
    const std::string data = CXSettings::getApplicationDataPath();
    for (const char* folder : {"Content", "Library/Items", "Materials/textures", "Temp/Meshes", "Temp/Images"})
        EXPECT_TRUE(fs::is_directory(data + "/" + folder)) << folder;

    // A pack with the platform's inner folder and one without it; a plain folder is no pack.
    const std::string tag = IfcGloballyUniqueId::generateGUID();
    const fs::path packed = fs::path(data) / "Content" / ("A" + tag + ".bundle");
    const fs::path flat = fs::path(data) / "Content" / ("B" + tag + ".bundle");
    const fs::path plain = fs::path(data) / "Content" / ("C" + tag);
    fs::create_directories(packed / "Contents" / "Resources");
    fs::create_directories(flat);
    fs::create_directories(plain);

    CGlobals globals;
    globals.initContentResPaths();
    const auto& roots = globals.getResourceRoots();
    ASSERT_GE(roots.size(), 5u);
    EXPECT_EQ(roots.front().first, CXSettings::getApplicationResourcesPath());
    EXPECT_EQ(roots.front().second, CGlobals::ApplicationResources);
    EXPECT_EQ(roots[roots.size() - 2], CGlobals::ResourceRoot(data, CGlobals::UserData));
    EXPECT_EQ(roots.back(), CGlobals::ResourceRoot(data + "/Temp", CGlobals::UserTemp));
    auto has = [&](const fs::path& path) {
        return std::count(roots.begin(), roots.end(), CGlobals::ResourceRoot(path.string(), CGlobals::AdditionalContent));
    };
    EXPECT_EQ(has(packed / "Contents" / "Resources"), 1);
    EXPECT_EQ(has(flat), 1);
    EXPECT_EQ(has(plain), 0);
    fs::remove_all(packed);
    fs::remove_all(flat);
    fs::remove_all(plain);
}

TEST(CGlobalsDuplicates, aDuplicateIsFoundButTheFileIsNeverItsOwnDuplicate) {
    TemporaryFolder folder;
    const fs::path original = folder.path() / "a.png";
    std::ofstream(original) << "same";
    // Another spelling of the same path must not count as a second copy.
    std::string path = (folder.path() / "." / "a.png").string();
    EXPECT_FALSE(CGlobals::avoidFileDuplicationInDirectory(path, false, folder.path().string(), true));
    EXPECT_TRUE(fs::exists(original));

    TemporaryFolder other;
    const fs::path incoming = other.path() / "b.png";
    std::ofstream(incoming) << "same";
    std::ofstream(folder.path() / "c.png") << "different";
    path = incoming.string();
    EXPECT_TRUE(CGlobals::avoidFileDuplicationInDirectory(path, false, folder.path().string(), false));
    EXPECT_EQ(path, (folder.path() / "a.png").string());
    EXPECT_TRUE(fs::exists(incoming)); // outside the folder and not removeAlways: kept

    path = incoming.string();
    EXPECT_TRUE(CGlobals::avoidFileDuplicationInDirectory(path, false, folder.path().string(), true));
    EXPECT_FALSE(fs::exists(incoming));
}

} // namespace
