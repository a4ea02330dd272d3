#pragma once

#include "Core/Commands/Events/EPointerDevice.h"
#include "Core/Foundation/Geometry/CXPoint.h"

#include <cstdint>

namespace zelkcore {

// A pointer the gesture recogniser holds, with where it was when the current check began, at the
// last manipulation step and now.
struct PointerDescription {
    // Which parts of a gesture a pointer takes part in while the tool uses its own space.
    enum ECalculationBehaviour : uint16_t {
        CB_Translation = 1,
        CB_Rotation = 2,
        CB_Scale = 4,
    };

    struct Snapshot {
        CXPoint position;
        CXPoint windowPosition;
        bool customPositionValid = false;
        CXPoint customPosition;
    };

    uint64_t pointerId = 0;
    EPointerDevice device = EPD_Touch;
    bool primary = false;
    Snapshot check;
    // Microseconds.
    uint64_t checkTimestamp = 0;
    Snapshot previous;
    Snapshot current;
    uint16_t behaviour = 0;
};

} // namespace zelkcore
