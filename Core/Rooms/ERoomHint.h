#pragma once

#include <cstdint>

namespace zelkcore {

// Which region of a storey a product side faces: 1 and up a room of the storey's room database,
// or one of the values below.
using ERoomHint = int32_t;

enum : ERoomHint {
    ERH_Exterior = 0,
    // The reset value of walls that are being duplicated.
    ERH_Unassigned = -1,
    // Touches several regions, or the storey knows no rooms.
    ERH_Ambiguous = -2,
    // Lies within the wall area, touching neither a room nor the exterior.
    ERH_InsideWalls = -3,
};

} // namespace zelkcore
