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

// A GIF whose logical screen and first image are both this size, an extension before the image.
std::string gifClaiming(uint16_t screen, uint16_t image) {
    auto le = [](uint16_t v) { return std::string{char(v & 0xff), char(v >> 8)}; };
    return "GIF89a" + le(screen) + le(screen) + std::string("\0\0\0", 3) +
           std::string("\x21\xf9\x04\x00\x00\x00\x00\x00", 8) + "\x2c" + le(0) + le(0) + le(image) + le(image) +
           std::string("\0\x02\x02\x4c\x01\0\x3b", 7);
}

// GIF sizes are known only with the pixels to the decoder: the limits read them from the file.
TEST(CXPictureLimits, aGifIsJudgedByItsScreenAndItsFirstImage) {
    const std::string small = gifClaiming(40, 40);
    const struct {
        const char* what;
        std::string bytes;
        bool allowed;
    } cases[] = {
        {"small", small, true},
        {"huge screen", gifClaiming(60000, 40), false},
        {"huge first image", gifClaiming(40, 60000), false},
        {"cut in its extension", small.substr(0, 16), false},
        {"no image", small.substr(0, 21) + "\x3b", false},
    };
    quillotest::TemporaryFolder folder;
    for (const auto& c : cases) {
        EXPECT_EQ(dataAllowed(c.bytes), c.allowed) << c.what;
        const std::string path = (folder.path() / "picture.gif").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_EQ(CXPictureLimits::isFileAllowed(path), c.allowed) << c.what;
    }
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
