#pragma once

namespace zelkcore {

// How a path's sub-paths are turned when they become contour rings.
enum EPolyContourDirection : int {
    // Left as drawn, as outer rings.
    EPCD_AsDrawn = 0,
    // Counter-clockwise, as holes.
    EPCD_CounterClockwiseHoles = 1,
    // Clockwise, as outer rings.
    EPCD_Clockwise = 2,
};

} // namespace zelkcore
