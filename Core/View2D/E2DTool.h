#pragma once

namespace zelkcore {

// The tools of the plan and elevation views.
enum E2DTool : int {
    E2DT_Selection = 0,
    E2DT_EditArcWall = 7,
};

} // namespace zelkcore
