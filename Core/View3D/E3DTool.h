#pragma once

namespace zelkcore {

// The tools of the 3D views.
enum E3DTool : int {
    E3DT_None = 0,
    E3DT_Preview = 1,
    E3DT_Selection = 2,
};

} // namespace zelkcore
