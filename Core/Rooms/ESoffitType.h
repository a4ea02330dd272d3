#pragma once

#include <cstdint>

namespace zelkcore {

// How the eaves of a roof are closed underneath.
enum ESoffitType : int32_t {
    EST_SoffitSimple = 0,     // plumb fascia, the slab's underside runs out to it
    EST_SoffitHorizontal = 1, // plumb fascia, a level soffit back to the wall
    EST_SoffitBoxEnd = 2,     // a level soffit box with closed ends
    EST_SoffitBasic = 3,      // fascia square to the slab
};

} // namespace zelkcore
