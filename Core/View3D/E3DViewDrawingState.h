#pragma once

#include <cstdint>

namespace zelkcore {

// What a 3D view draws besides the model, as bits; the main 3D view uses 0x90.
enum E3DViewDrawingState : uint32_t {
    E3DVDS_None = 0,
    E3DVDS_MainView = 0x90,
};

} // namespace zelkcore
