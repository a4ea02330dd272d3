#pragma once

#include <cstddef>
#include <vector>

namespace zelkcore {

class IProgressCallback;

// Resamples an environment image from one projection into another: a cube of six faces, a dome, a
// hemisphere, a mirror ball or an equirectangular rect (360 x 180 degrees). Each destination pixel
// averages four bilinear samples on a rotated grid; a cube source is bordered with one pixel of its
// neighbouring faces first, so that filtering is seamless across face edges. Buffers are kept and
// reused while their sizes match, so one remapper serves a whole movie.
class EnvRemap {
public:
    enum EnvRemapType { ERT_None = -1, ERT_Cube = 0, ERT_Dome = 1, ERT_Hemisphere = 2, ERT_Ball = 3, ERT_Rect = 4 };
    // In the source frame (x right, y up, viewing along -z).
    enum CubSides { CS_PosX = 0, CS_NegX = 1, CS_PosY = 2, CS_NegY = 3, CS_PosZ = 4, CS_NegZ = 5 };

    // One image: 8-bit channels, row 0 at the top. The pixels are owned by the set that holds the
    // image unless the image was handed in by a caller.
    struct image {
        unsigned char* data = nullptr;
        int height = 0;
        int width = 0;
        int channels = 0;
        int bits = 8;
        int kind = 1;
    };
    // Sample offsets within a pixel, (row, column) pairs.
    struct pattern {
        int count = 0;
        const float (*points)[2] = nullptr;
    };
    static const float rgss_points[4][2];
    static const pattern rgss_pattern;

    EnvRemap() = default;
    ~EnvRemap();
    EnvRemap(const EnvRemap&) = delete;
    EnvRemap& operator=(const EnvRemap&) = delete;

    // Nothing when unchanged; otherwise drops the sources and makes 6 (cube) or 1 empty ones.
    void SetSrcType(EnvRemapType type);
    EnvRemapType getSrcType() const { return m_srcType; }
    // Copies a size x size image of `channels` bytes a pixel into source `side`; false for a side
    // outside the sources, a size or channel count out of range, or a buffer shorter than the image.
    bool InitCubeSideSrcByRGBA_Buf(CubSides side, const unsigned char* data, size_t length, int size, int channels);
    // Remaps the sources into `destination` at `size` (0: 1024; a rect is twice as wide). A caller's
    // `target` receives the pixels and stays the caller's; it must match the destination exactly.
    bool DoRemap(EnvRemapType destination, int size, image* target, IProgressCallback* progress);

    void FreeSrcMemory();
    void FreeDstMemory();
    void FreeMemory();

    const std::vector<image>& getDestination() const { return m_dst; }
    const std::vector<image>& getSources() const { return m_src; }

    // Where a direction reads in a source of that type and size (continuous row and column, in a
    // bordered face for a cube); false where the type has no image of that direction.
    struct Sample {
        int face;
        float row;
        float column;
    };
    static bool sourcePosition(EnvRemapType type, const float v[3], int height, int width, Sample& sample);

private:

    bool buildBorderedCube();
    bool prepareDestination(EnvRemapType destination, int size, image* target);
    bool process(EnvRemapType destination, const std::vector<image>& sources, IProgressCallback* progress);
    static bool destinationDirection(EnvRemapType type, int face, float row, float column, int height, int width,
                                     float v[3]);
    static void bilinear(const image& source, float row, float column, float* sums);

    std::vector<image> m_src;
    std::vector<image> m_bordered;
    EnvRemapType m_srcType = ERT_None;
    bool m_dstExternal = false;
    std::vector<image> m_dst;
};

} // namespace zelkcore
