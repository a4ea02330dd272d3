// PNG pictures decoded row by row into smaller ones: each colour type and depth the general
// decoder writes, whatever row filters it chose, against the general decoder's own pixels.
#include "Core/Foundation/Graphics/CXPngReducer.h"

#include "Core/Foundation/Graphics/CXFreeImage.h"
#include "Tests/Support/PngClaiming.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using zelkcore::CXFreeImage;
using zelkcore::CXPngReducer;

// A picture of noise and gradients (so that the encoder picks every row filter), encoded as PNG
// in the bits given: 1, 4 and 8 palette or grey, 24, 32, or 16-bit grey and RGBA.
std::string encoded(unsigned width, unsigned height, int bpp, FREE_IMAGE_TYPE type = FIT_BITMAP, int flags = 0) {
    CXFreeImage::initialise();
    CXFreeImage::Bitmap bitmap(FreeImage_AllocateT(type, int(width), int(height), bpp));
    uint32_t seed = 12345;
    auto noise = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 24; };
    const bool palette = type == FIT_BITMAP && bpp <= 8;
    if (palette) {
        RGBQUAD* colours = FreeImage_GetPalette(bitmap.get());
        for (unsigned i = 0; i < (1u << bpp); ++i)
            colours[i] = {BYTE(i * 37), BYTE(255 - i * 11), BYTE(i * 5), 0};
    }
    const unsigned bytes = FreeImage_GetLine(bitmap.get());
    for (unsigned y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), int(y));
        for (unsigned i = 0; i < bytes; ++i)
            row[i] = BYTE((i % 3 == 0) ? noise() : (i * 7 + y * 3));
    }
    CXFreeImage::Memory memory(FreeImage_OpenMemory());
    EXPECT_TRUE(FreeImage_SaveToMemory(FIF_PNG, bitmap.get(), memory.get(), flags));
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory.get(), &data, &size);
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The general decoder's pixels as RGBA, top row first.
std::vector<std::array<int, 4>> decoded(const std::string& png, unsigned& width, unsigned& height) {
    CXFreeImage::Memory memory(
        FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(png.data())), DWORD(png.size())));
    CXFreeImage::Bitmap bitmap(FreeImage_LoadFromMemory(FIF_PNG, memory.get(), 0));
    CXFreeImage::Bitmap standard(FreeImage_ConvertToStandardType(bitmap.get(), TRUE));
    CXFreeImage::Bitmap full(FreeImage_ConvertTo32Bits(standard ? standard.get() : bitmap.get()));
    width = FreeImage_GetWidth(full.get());
    height = FreeImage_GetHeight(full.get());
    std::vector<std::array<int, 4>> pixels;
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(full.get(), int(height - 1 - y));
        for (unsigned x = 0; x < width; ++x, row += 4)
            pixels.push_back({row[FI_RGBA_RED], row[FI_RGBA_GREEN], row[FI_RGBA_BLUE], row[FI_RGBA_ALPHA]});
    }
    return pixels;
}

TEST(CXPngReducer, everyLayoutDecodesAsTheGeneralDecoderDoesAndAveragesItsBoxes) {
    const struct {
        const char* what;
        int bpp;
        FREE_IMAGE_TYPE type;
        bool alpha;
    } cases[] = {
        {"1-bit palette", 1, FIT_BITMAP, false},  {"4-bit palette", 4, FIT_BITMAP, false},
        {"8-bit palette", 8, FIT_BITMAP, false},  {"RGB", 24, FIT_BITMAP, false},
        {"RGBA", 32, FIT_BITMAP, true},           {"16-bit grey", 16, FIT_UINT16, false},
        {"16-bit RGBA", 64, FIT_RGBA16, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string png = encoded(37, 23, c.bpp, c.type);
        unsigned width = 0, height = 0;
        const std::vector<std::array<int, 4>> expected = decoded(png, width, height);
        ASSERT_EQ(width, 37u);
        std::vector<uint8_t> rgba;
        bool alpha = false;
        ASSERT_TRUE(CXPngReducer::decodeReduced(png.data(), png.size(), 37, 23, rgba, alpha));
        EXPECT_EQ(alpha, c.alpha);
        for (size_t i = 0; i < expected.size(); ++i)
            for (int k = 0; k < 4; ++k)
                ASSERT_NEAR(rgba[i * 4 + k], expected[i][k], c.type == FIT_BITMAP ? 0 : 1) << i << " " << k;

        // Reduced to 5 x 3: each pixel the rounded mean of the box of source pixels it covers.
        ASSERT_TRUE(CXPngReducer::decodeReduced(png.data(), png.size(), 5, 3, rgba, alpha));
        ASSERT_EQ(rgba.size(), size_t(5 * 3 * 4));
        for (unsigned ty = 0; ty < 3; ++ty)
            for (unsigned tx = 0; tx < 5; ++tx)
                for (int k = 0; k < 4; ++k) {
                    double sum = 0;
                    int count = 0;
                    for (unsigned y = 0; y < 23; ++y)
                        for (unsigned x = 0; x < 37; ++x)
                            if (y * 3 / 23 == ty && x * 5 / 37 == tx) {
                                sum += expected[y * 37 + x][k];
                                ++count;
                            }
                    EXPECT_NEAR(rgba[(ty * 5 + tx) * 4 + k], sum / count, c.type == FIT_BITMAP ? 0.5 : 1.5)
                        << tx << "," << ty << " " << k;
                }
    }
}

TEST(CXPngReducer, whatItLeavesToTheGeneralDecoderOrCannotReadIsRefused) {
    const std::string png = encoded(20, 10, 24);
    std::vector<uint8_t> rgba;
    bool alpha = false;
    const std::string interlaced = encoded(20, 10, 24, FIT_BITMAP, PNG_INTERLACED);
    const std::string truncated = png.substr(0, png.size() / 2);
    const std::string claiming = quillotest::pngClaiming(60000, 60000);
    const struct {
        const char* what;
        const std::string& bytes;
        uint32_t width, height;
    } cases[] = {
        {"interlaced", interlaced, 10, 5}, {"truncated", truncated, 10, 5},     {"no pixels", claiming, 100, 100},
        {"larger", png, 21, 10},           {"empty size", png, 0, 5},           {"no PNG", "GIF89a", 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(CXPngReducer::decodeReduced(c.bytes.data(), c.bytes.size(), c.width, c.height, rgba, alpha)) << c.what;
        EXPECT_TRUE(rgba.empty()) << c.what;
    }
    EXPECT_TRUE(CXPngReducer::decodeReduced(png.data(), png.size(), 10, 5, rgba, alpha));
}

} // namespace
