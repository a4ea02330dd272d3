#pragma once

#include "Core/Commands/Events/EPointerDevice.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXSize.h"

#include <cstdint>

namespace zelkcore {

enum EManipulationState : uint32_t {
    EMS_Started = 1,
    EMS_Delta = 2,
    EMS_Completed = 3,
};

// One step of a recognised manipulation (a drag, pinch or turn of one or more pointers). Each
// delta is the change since the previous step, so the steps add up to the whole gesture.
struct CManipulationEventArgs {
    struct Delta {
        float scale = 1.0f;
        // Radians, within -pi..pi.
        float rotation = 0.0f;
        CXSize translation;
    };

    EManipulationState state = EMS_Started;
    bool reserved = false;
    // The centre of the pointers before this step, in view space or the tool's custom space; for
    // the completed step the release position.
    CXPoint position;
    // In view space, or in the tool's custom space when it uses one.
    Delta delta;
    Delta windowDelta;
    // The device of the first pointer.
    EPointerDevice device = EPD_Touch;
    bool gestureSource = true;
};

} // namespace zelkcore
