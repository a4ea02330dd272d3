/*
 * Checks two plain lookups: which resize cursor an angle in radians picks, and which image name a
 * cursor type has.
 */
#include "Core/View2D/Cursors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace zelkcore;

constexpr float kPi = 3.14159265f;

TEST(Cursors, theResizeCursorFollowsTheAngleInEighthsOfATurn) {
    const struct {
        // Sectors are an eighth of a turn wide and centred on multiples of π/4, so borders lie at
        // odd multiples of π/8: just past 7π/8 is horizontal already. Half a turn changes nothing,
        // which is why -π/4 matches 3π/4. NaN and infinity fall back to horizontal.
        float angle;
        ECursorType cursor;
    } cases[] = {{0.0f, ECT_ResizeHorizontal},
                 {kPi, ECT_ResizeHorizontal},
                 {kPi / 2, ECT_ResizeVertical},
                 {3 * kPi / 2, ECT_ResizeVertical},
                 {kPi / 4, ECT_Resize13},
                 {5 * kPi / 4, ECT_Resize13},
                 {3 * kPi / 4, ECT_Resize24},
                 {-kPi / 4, ECT_Resize24},
                 {7 * kPi / 8 + 0.01f, ECT_ResizeHorizontal},
                 {2 * kPi - 0.1f, ECT_ResizeHorizontal},
                 {std::numeric_limits<float>::quiet_NaN(), ECT_ResizeHorizontal},
                 {std::numeric_limits<float>::infinity(), ECT_ResizeHorizontal}};
    for (const auto& c : cases)
        EXPECT_EQ(Cursors::getResizeCursorType(c.angle), c.cursor) << c.angle;
    EXPECT_EQ(Cursors::getPerpendicularResizeCursorType(0.0f), ECT_ResizeVertical);
}

TEST(Cursors, namedTypesHaveTheirImagesAndTheOthersNone) {
    // Wrapping the name in std::string compares the characters instead of the pointers.
    EXPECT_EQ(std::string(Cursors::getCursorName(ECT_ResizeHorizontal)), "cursor_resize_h");
    EXPECT_EQ(std::string(Cursors::getCursorName(ECursorType(29))), "cursor_create_slab");
    EXPECT_EQ(std::string(Cursors::getCursorName(ECT_Last)), "cursor3D_footsteps");
    for (uint32_t type : {0u, 14u, 51u})
        EXPECT_FALSE(Cursors::hasNativeCursor(ECursorType(type))) << type;
    EXPECT_TRUE(Cursors::hasNativeCursor(ECT_DragCopy));
    // A type without an image gives null, so callers must check before building a string from it.
    EXPECT_EQ(Cursors::getCursorName(ECT_Arrow), nullptr);
}

} // namespace
