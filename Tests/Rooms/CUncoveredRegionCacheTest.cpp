// Cuts of a room by the slabs over it, kept by their exact inputs.
#include "Core/Rooms/CUncoveredRegionCache.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zelkcore::CPolyContour;
using zelkcore::CUncoveredRegionCache;
using zelkcore::CXPoint;

// The four corners go round once from (x0, y0), without the first being repeated at the end.
CPolyContour rectangle(float x0, float y0, float x1, float y1) {
    const CXPoint points[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    CPolyContour contour;
    contour.add_contour(points, 4, 0);
    return contour;
}

TEST(UncoveredRegionCache, aCutIsFoundOnlyForTheSameRegionAndSlabsInTheSameOrder) {
    const CPolyContour room = rectangle(0, 0, 4, 4), west = rectangle(0, 0, 2, 4), east = rectangle(2, 0, 4, 4);
    CPolyContour open = room;
    // The difference is taken in place, so `open` becomes the right half, x from 2 to 4, while
    // `room` stays whole to serve as the key.
    open.polygon_oper(zelkcore::GPC_DIFF, west);
    CUncoveredRegionCache cache;
    cache.store(room, {&west}, open, 8);
    const CPolyContour* kept = cache.find(room, {&west});
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->isIdentical(open));
    // The table below holds copies of `room`, so equality by value matters: a miss there has to
    // come from the slabs or the width, not from a different object.
    EXPECT_TRUE(rectangle(0, 0, 4, 4).isIdentical(room)) << "an equal copy";
    const struct {
        const char* name;
        CPolyContour region;
        std::vector<const CPolyContour*> slabs;
    } misses[] = {
        {"another slab", room, {&east}},
        {"one slab more", room, {&west, &east}},
        {"no slab", room, {}},
        {"a region a hair wider", rectangle(0, 0, 4.0001f, 4), {&west}},
    };
    for (const auto& miss : misses)
        EXPECT_EQ(cache.find(miss.region, miss.slabs), nullptr) << miss.name;
    // West and east together cover the whole room, so the cut is empty; a kept empty cut must
    // still come back as non-null, unlike a miss.
    cache.store(room, {&west, &east}, CPolyContour(), 8);
    EXPECT_EQ(cache.find(room, {&east, &west}), nullptr) << "the slabs in the other order";
    EXPECT_NE(cache.find(room, {&west, &east}), nullptr);
    // Past its limit the cache starts again rather than growing.
    for (int i = 0; i < 10; ++i)
        cache.store(rectangle(float(i), 0, float(i) + 1, 1), {&west}, CPolyContour(), 4);
    // Ten different unit squares went in with a limit of 4; only the bound is checked, since the
    // count left depends on when the cache last restarted.
    EXPECT_LE(cache.size(), 4u);
}

} // namespace
