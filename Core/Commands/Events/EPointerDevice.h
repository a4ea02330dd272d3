#pragma once

#include <cstdint>

namespace zelkcore {

// The kind of pointer an event comes from.
enum EPointerDevice : uint32_t {
    EPD_Touch = 0,
    EPD_Pen = 1,
    EPD_Mouse = 2,
};

} // namespace zelkcore
