#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelkcore {

// A PNG picture decoded row by row straight into a smaller one, each of its pixels the average of
// the box of source pixels it covers: the full picture is never held, so a texture of 16384
// pixels a side costs its reduced size rather than a gigabyte. Interlaced pictures and colour
// keys are left to the general decoder.
class CXPngReducer {
public:
    CXPngReducer() = delete;

    // The picture in `bytes` reduced to `width` x `height` (neither above the picture's own),
    // as RGBA with 8 bits a channel, top row first; `hasAlpha` tells whether the picture carries
    // transparency. False for no PNG, a damaged or truncated one, a larger size than the
    // picture's, or a picture left to the general decoder.
    static bool decodeReduced(const void* bytes, size_t length, uint32_t width, uint32_t height,
                              std::vector<uint8_t>& rgba, bool& hasAlpha);
};

} // namespace zelkcore
