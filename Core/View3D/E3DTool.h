#pragma once

namespace zelkcore {

// The tools of the 3D views.
enum E3DTool : int {
    E3DT_None = 0,
    E3DT_Preview = 1,
    E3DT_Selection = 2,
    E3DT_LookAround = 3,
    E3DT_FlyAround = 4,
    E3DT_Walk = 5,
    E3DT_PickMaterial = 6,
    E3DT_PanHand = 7,
    E3DT_ZoomIn = 8,
    E3DT_ZoomOut = 9,
};

} // namespace zelkcore
