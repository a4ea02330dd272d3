#pragma once

#include <cstdint>

namespace zelkcore {

// The modifier keys held with an event, as bits; the same in pointer and key records.
enum EKeyModifiers : uint32_t {
    EKM_None = 0,
    EKM_Control = 1,
    EKM_Option = 2,
    EKM_Shift = 4,
    EKM_Command = 8,
};

} // namespace zelkcore
