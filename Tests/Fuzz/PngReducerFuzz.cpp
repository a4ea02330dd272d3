// Feeds arbitrary bytes that the picture limits let through to the row-by-row PNG reducer at a few
// sizes, as texture imports and plan pictures hand it a large picture: a reduction it accepts has
// exactly the pixels asked for, and one that says it has no transparency is opaque throughout.

#include "Core/Foundation/Graphics/CXPictureLimits.h"
#include "Core/Foundation/Graphics/CXPngReducer.h"
#include "Tests/Fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace zelkcore;
using quillofuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t length) {
    if (!CXPictureLimits::isDataAllowed(bytes, length))
        return 0;
    static const uint32_t kSizes[][2] = {{1, 1}, {3, 2}, {16, 16}};
    for (const auto& size : kSizes) {
        std::vector<uint8_t> rgba;
        bool hasAlpha = true;
        if (!CXPngReducer::decodeReduced(bytes, length, size[0], size[1], rgba, hasAlpha))
            continue;
        if (rgba.size() != size_t(size[0]) * size[1] * 4)
            fail("a reduction does not hold the pixels asked for");
        if (!hasAlpha)
            for (size_t i = 3; i < rgba.size(); i += 4)
                if (rgba[i] != 255)
                    fail("a reduction without transparency has a see-through pixel");
    }
    return 0;
}
