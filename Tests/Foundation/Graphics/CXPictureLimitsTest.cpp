// The limits a picture from outside must keep before it is decoded: sizes, headers that claim
// more than they may, files too large, and what is no picture.
#include "Core/Foundation/Graphics/CXPictureLimits.h"

#include "Tests/Support/PngClaiming.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using quillotest::pngClaiming;
using zelkcore::CXPictureLimits;

bool dataAllowed(const std::string& bytes) { return CXPictureLimits::isDataAllowed(bytes.data(), bytes.size()); }

TEST(CXPictureLimits, sizesWithinASideOf16384AndTwoToThe28PixelsAreAllowed) {
    struct Case {
        uint64_t width, height;
        bool allowed;
    } cases[] = {
        {0, 0, false},         {0, 10, false},        {1, 1, true},          {16384, 16384, true},
        {16385, 1, false},     {1, 16385, false},     {16384, 16385, false}, {uint64_t(1) << 40, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CXPictureLimits::isSizeAllowed(c.width, c.height), c.allowed) << c.width << " x " << c.height;
}

// Only the header is read: a claim beyond the limits is refused before any pixel is decoded.
TEST(CXPictureLimits, aHeaderClaimingTooMuchIsRefusedWithoutDecoding) {
    EXPECT_TRUE(dataAllowed(pngClaiming(40, 30)));
    EXPECT_TRUE(dataAllowed(pngClaiming(16384, 16384)));
    EXPECT_FALSE(dataAllowed(pngClaiming(16385, 2)));
    EXPECT_FALSE(dataAllowed(pngClaiming(100000, 100000)));
    EXPECT_FALSE(dataAllowed("no picture at all"));
    EXPECT_FALSE(dataAllowed(std::string()));
    EXPECT_FALSE(CXPictureLimits::isDataAllowed(nullptr, 10));
}

TEST(CXPictureLimits, aFileIsJudgedByItsHeaderAndItsSize) {
    quillotest::TemporaryFolder folder;
    const auto write = [&](const std::string& name, const std::string& bytes) {
        const std::string path = (folder.path() / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    EXPECT_TRUE(CXPictureLimits::isFileAllowed(write("small.png", pngClaiming(40, 30))));
    EXPECT_FALSE(CXPictureLimits::isFileAllowed(write("huge.png", pngClaiming(50000, 50000))));
    EXPECT_FALSE(CXPictureLimits::isFileAllowed(write("text.png", "no picture at all")));
    EXPECT_FALSE(CXPictureLimits::isFileAllowed(write("empty.png", "")));
    EXPECT_FALSE(CXPictureLimits::isFileAllowed((folder.path() / "missing.png").string()));
    EXPECT_FALSE(CXPictureLimits::isFileAllowed(folder.path().string())) << "a folder";
    // A file beyond 256 MiB is refused by its size alone, whatever its header says.
    const std::string large = write("large.png", pngClaiming(40, 30));
    std::filesystem::resize_file(large, CXPictureLimits::kMaxFileBytes + 1);
    EXPECT_FALSE(CXPictureLimits::isFileAllowed(large));
}

} // namespace
