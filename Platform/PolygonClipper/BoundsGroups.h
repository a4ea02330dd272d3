#pragma once

#include <clipper.hpp>

#include <cstddef>
#include <vector>

namespace polyclip {

// Splits rings into groups whose bounding boxes meet (overlap or touch), directly or through other
// rings of the group: rings of different groups can neither cross nor touch, so a boolean
// operation can take each group alone, and the sweep of each sees only that group's edges. The
// answer gives each ring's group, groups numbered in the order of their first ring; `count` is
// their number. About linear in the rings for boxes of like sizes.
std::vector<size_t> groupByMeetingBounds(const std::vector<const ClipperLib::Path*>& rings, size_t& count);

} // namespace polyclip
