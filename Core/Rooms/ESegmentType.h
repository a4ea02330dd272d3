#pragma once

#include <cstdint>

namespace zelkcore {

// What one segment of a roof side is.
enum ESegmentType : int32_t {
    EST_Slope = 0,
    EST_Gable = 1, // vertical
    EST_Hole = 2,  // no faces
};

} // namespace zelkcore
