#include "Core/View3D/EnvRemap.h"

#include "Core/Foundation/System/IProgressCallback.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

using Rgb = std::array<unsigned char, 3>;

// One flat colour a face, each channel telling the face apart.
const Rgb kFaceColours[6] = {{250, 0, 0}, {0, 250, 0}, {0, 0, 250}, {250, 250, 0}, {0, 250, 250}, {250, 0, 250}};

void loadFlatCube(EnvRemap& remap, int size) {
    remap.SetSrcType(EnvRemap::ERT_Cube);
    for (int face = 0; face < 6; ++face) {
        std::vector<unsigned char> pixels(size_t(size) * size * 3);
        for (size_t i = 0; i < pixels.size(); i += 3)
            std::copy(kFaceColours[face].begin(), kFaceColours[face].end(), pixels.begin() + long(i));
        ASSERT_TRUE(remap.InitCubeSideSrcByRGBA_Buf(EnvRemap::CubSides(face), pixels.data(), pixels.size(), size, 3));
    }
}

Rgb pixelAt(const EnvRemap::image& image, int row, int column) {
    const unsigned char* p = image.data + (size_t(row) * image.width + column) * image.channels;
    return {p[0], p[1], p[2]};
}

class RecordingProgress : public IProgressCallback {
public:
    bool shouldCancelWhileSetProgress(float progress) override {
        reports.push_back(progress);
        return cancelAfter >= 0 && int(reports.size()) > cancelAfter;
    }
    bool wasCancelled() override { return false; }
    std::vector<float> reports;
    int cancelAfter = -1;
};

TEST(EnvRemap, sixFlatFacesLandWhereTheirDirectionsLookInTheEquirectangularImage) {
    EnvRemap remap;
    loadFlatCube(remap, 16);
    ASSERT_TRUE(remap.DoRemap(EnvRemap::ERT_Rect, 32, nullptr, nullptr));
    const EnvRemap::image& out = remap.getDestination().at(0);
    ASSERT_EQ(out.height, 32);
    ASSERT_EQ(out.width, 64);
    // Straight ahead (-z) in the middle, +x a quarter to the right, -x a quarter to the left, the
    // back (+z) at both edges, up on the top row and down on the bottom row.
    struct Case {
        int row, column, face;
    };
    const Case cases[] = {{16, 32, EnvRemap::CS_NegZ}, {16, 48, EnvRemap::CS_PosX}, {16, 16, EnvRemap::CS_NegX},
                          {16, 0, EnvRemap::CS_PosZ},  {16, 63, EnvRemap::CS_PosZ}, {0, 20, EnvRemap::CS_PosY},
                          {31, 40, EnvRemap::CS_NegY}};
    for (const Case& c : cases)
        EXPECT_EQ(pixelAt(out, c.row, c.column), kFaceColours[c.face]) << c.row << ", " << c.column;
}

TEST(EnvRemap, aFaceEdgeIsSeamlessAndATieGoesToTheXFace) {
    // Two-tone faces: a seam would show as a colour that belongs to neither neighbour.
    EnvRemap remap;
    loadFlatCube(remap, 8);
    ASSERT_TRUE(remap.DoRemap(EnvRemap::ERT_Rect, 64, nullptr, nullptr));
    const EnvRemap::image& out = remap.getDestination()[0];
    // Column 80 of 128 looks 45 degrees to the right on the horizon: the edge between -z and +x.
    const Rgb edge = pixelAt(out, 32, 80);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(edge[c], (kFaceColours[EnvRemap::CS_NegZ][c] + kFaceColours[EnvRemap::CS_PosX][c]) / 2.0, 70.0);

    // Directions exactly on a cube edge go to the x face first, then to the y face.
    const float xz[3] = {0.5f, 0.0f, -0.5f}, xy[3] = {-0.5f, 0.5f, 0.0f}, yz[3] = {0.0f, -0.5f, 0.5f};
    EnvRemap::Sample sample{};
    ASSERT_TRUE(EnvRemap::sourcePosition(EnvRemap::ERT_Cube, xz, 10, 10, sample));
    EXPECT_EQ(sample.face, EnvRemap::CS_PosX);
    ASSERT_TRUE(EnvRemap::sourcePosition(EnvRemap::ERT_Cube, xy, 10, 10, sample));
    EXPECT_EQ(sample.face, EnvRemap::CS_NegX);
    ASSERT_TRUE(EnvRemap::sourcePosition(EnvRemap::ERT_Cube, yz, 10, 10, sample));
    EXPECT_EQ(sample.face, EnvRemap::CS_NegY);

    ASSERT_TRUE(remap.DoRemap(EnvRemap::ERT_Rect, 0, nullptr, nullptr));
    EXPECT_EQ(remap.getDestination()[0].width, 2048) << "size 0 means 1024 rows";
    EXPECT_EQ(remap.getDestination()[0].height, 1024);
}

TEST(EnvRemap, discSourcesMapTheirAxisToTheCentre) {
    // On the disc's axis there is no angle around it: the centre, never a division by zero.
    struct Case {
        EnvRemap::EnvRemapType type;
        float v[3];
    };
    const Case cases[] = {{EnvRemap::ERT_Dome, {0, 1, 0}},
                          {EnvRemap::ERT_Hemisphere, {0, 0, -1}},
                          {EnvRemap::ERT_Ball, {0, 0, 1}},
                          {EnvRemap::ERT_Ball, {0, 0, -1}}};
    for (const Case& c : cases) {
        EnvRemap::Sample sample{};
        ASSERT_TRUE(EnvRemap::sourcePosition(c.type, c.v, 64, 32, sample)) << c.type;
        EXPECT_EQ(sample.face, 0);
        EXPECT_FLOAT_EQ(sample.row, 32.0f) << c.type;
        EXPECT_FLOAT_EQ(sample.column, 16.0f) << c.type;
    }
    // Off the axis the formula holds: 45 degrees from the dome's top toward +x is halfway out.
    const float side[3] = {std::sqrt(0.5f), std::sqrt(0.5f), 0.0f};
    EnvRemap::Sample sample{};
    ASSERT_TRUE(EnvRemap::sourcePosition(EnvRemap::ERT_Dome, side, 64, 64, sample));
    EXPECT_NEAR(sample.row, 32.0f, 1e-3);
    EXPECT_NEAR(sample.column, 48.0f, 1e-3);
    const float below[3] = {0, -1, 0};
    EXPECT_FALSE(EnvRemap::sourcePosition(EnvRemap::ERT_Dome, below, 64, 64, sample));

    // A whole remap from a dome into a rect stays inside its source: its top row reads the
    // centre's colour.
    const int size = 9;
    std::vector<unsigned char> pixels(size_t(size) * size * 3, 40);
    for (int i = 3; i <= 5; ++i)
        for (int j = 3; j <= 5; ++j)
            pixels[(size_t(i) * size + j) * 3] = 250;
    EnvRemap remap;
    remap.SetSrcType(EnvRemap::ERT_Dome);
    EXPECT_FALSE(remap.InitCubeSideSrcByRGBA_Buf(EnvRemap::CS_NegX, pixels.data(), pixels.size(), size, 3))
        << "one source image only";
    ASSERT_TRUE(remap.InitCubeSideSrcByRGBA_Buf(EnvRemap::CS_PosX, pixels.data(), pixels.size(), size, 3));
    ASSERT_TRUE(remap.DoRemap(EnvRemap::ERT_Rect, 16, nullptr, nullptr));
    EXPECT_GT(pixelAt(remap.getDestination()[0], 0, 5)[0], 200);
}

TEST(EnvRemap, refusesBadSourcesAndTargetsWithoutTouchingTheCallersBuffer) {
    EnvRemap remap;
    std::vector<unsigned char> pixels(4 * 4 * 3, 7);
    EXPECT_FALSE(remap.DoRemap(EnvRemap::ERT_Rect, 4, nullptr, nullptr)) << "no source";
    remap.SetSrcType(EnvRemap::ERT_Cube);
    EXPECT_FALSE(remap.InitCubeSideSrcByRGBA_Buf(EnvRemap::CubSides(6), pixels.data(), pixels.size(), 4, 3));
    EXPECT_FALSE(remap.InitCubeSideSrcByRGBA_Buf(EnvRemap::CubSides(-1), pixels.data(), pixels.size(), 4, 3));
    EXPECT_FALSE(remap.InitCubeSideSrcByRGBA_Buf(EnvRemap::CS_PosX, pixels.data(), pixels.size() - 1, 4, 3));
    EXPECT_FALSE(remap.DoRemap(EnvRemap::ERT_Rect, 4, nullptr, nullptr)) << "faces missing";
    loadFlatCube(remap, 4);
    EXPECT_FALSE(remap.DoRemap(EnvRemap::EnvRemapType(-1), 4, nullptr, nullptr));
    EXPECT_FALSE(remap.DoRemap(EnvRemap::ERT_Rect, -3, nullptr, nullptr));

    std::vector<unsigned char> out(8 * 4 * 3, 99);
    EnvRemap::image wrongHeight{out.data(), 5, 8, 3, 8, 1};
    EXPECT_FALSE(remap.DoRemap(EnvRemap::ERT_Rect, 4, &wrongHeight, nullptr));
    EnvRemap::image wrongWidth{out.data(), 4, 7, 3, 8, 1};
    EXPECT_FALSE(remap.DoRemap(EnvRemap::ERT_Rect, 4, &wrongWidth, nullptr));
    for (unsigned char byte : out)
        ASSERT_EQ(byte, 99);
    EnvRemap::image right{out.data(), 4, 8, 3, 8, 1};
    ASSERT_TRUE(remap.DoRemap(EnvRemap::ERT_Rect, 4, &right, nullptr));
    remap.FreeMemory();
    EXPECT_EQ(out[0], kFaceColours[EnvRemap::CS_PosZ][0]) << "the caller's buffer outlives the remapper's memory";
}

TEST(EnvRemap, reportsEachRowAndACancelKeepsTheFinishedRows) {
    EnvRemap remap;
    loadFlatCube(remap, 4);
    RecordingProgress progress;
    ASSERT_TRUE(remap.DoRemap(EnvRemap::ERT_Rect, 8, nullptr, &progress));
    ASSERT_EQ(progress.reports.size(), 8u);
    EXPECT_FLOAT_EQ(progress.reports[0], 0.0f);
    EXPECT_FLOAT_EQ(progress.reports[7], 7.0f / 8.0f);

    std::vector<unsigned char> out(16 * 8 * 3, 1);
    EnvRemap::image target{out.data(), 8, 16, 3, 8, 1};
    RecordingProgress cancelling;
    cancelling.cancelAfter = 3;
    EXPECT_FALSE(remap.DoRemap(EnvRemap::ERT_Rect, 8, &target, &cancelling));
    EXPECT_EQ(out[size_t(2) * 16 * 3], kFaceColours[EnvRemap::CS_PosY][0]) << "row 2 was finished";
    EXPECT_EQ(out[size_t(5) * 16 * 3], 1) << "row 5 was never drawn";
}

} // namespace
} // namespace quillotest
