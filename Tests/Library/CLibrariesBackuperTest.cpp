#include "Core/Library/CLibrariesBackuper.h"
#include "Core/Foundation/System/CXSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using zelkcore::CLibrariesBackuper;
namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::string read(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CLibrariesBackuper, anInterruptedRestoreIsRolledBackFromTheRecoveryCopy) {
    const fs::path user = zelkcore::CXSettings::getApplicationDataPath();
    // The restore had replaced the library and parked the images when it stopped.
    write(user / "Library" / "Items" / "restored.xml", "from the backup");
    write(user / "Library.old" / "Library" / "Items" / "mine.xml", "the user's own");
    write(user / "Library.old" / "Meshes" / "chair.mesh", "mesh");
    write(user / "Library.part" / "Images" / "logo.png", "image");
    write(user / "Library.~ld" / "half", "a copy under construction");
    write(user / "Content" / "kept.txt", "not part of the copy");

    EXPECT_TRUE(CLibrariesBackuper::checkAndRollBackRecoveryCopy());
    EXPECT_EQ(read(user / "Library" / "Items" / "mine.xml"), "the user's own");
    EXPECT_FALSE(fs::exists(user / "Library" / "Items" / "restored.xml"));
    EXPECT_EQ(read(user / "Meshes" / "chair.mesh"), "mesh");
    EXPECT_EQ(read(user / "Images" / "logo.png"), "image");
    EXPECT_TRUE(fs::exists(user / "Content" / "kept.txt"));
    for (const char* gone : {"Library.old", "Library.part", "Library.~ld"})
        EXPECT_FALSE(fs::exists(user / gone)) << gone;

    // Nothing to roll back: nothing changes.
    EXPECT_FALSE(CLibrariesBackuper::checkAndRollBackRecoveryCopy());
    EXPECT_EQ(read(user / "Library" / "Items" / "mine.xml"), "the user's own");
}

// The restore had already put the backup's images where the parked ones belong: the user's own
// come back, and nothing of them is lost with the parked folder.
TEST(CLibrariesBackuper, parkedFoldersComeBackOverWhatTheBrokenRestorePutInTheirPlace) {
    const fs::path user = zelkcore::CXSettings::getApplicationDataPath();
    write(user / "Images" / "fromTheBackup.png", "restored");
    write(user / "Library.part" / "Images" / "logo.png", "image");
    write(user / "Library.old" / "Meshes" / "chair.mesh", "mesh");

    EXPECT_TRUE(CLibrariesBackuper::checkAndRollBackRecoveryCopy());
    EXPECT_EQ(read(user / "Images" / "logo.png"), "image");
    EXPECT_FALSE(fs::exists(user / "Images" / "fromTheBackup.png"));
    EXPECT_FALSE(fs::exists(user / "Library.part"));
}

} // namespace
