#pragma once

#include <cstdint>

namespace zelkcore {

// Whether a room slab is a room's floor or its ceiling.
enum ERoomSlabType : int32_t {
    ERST_Floor = 0,
    ERST_Ceiling = 1,
};

} // namespace zelkcore
