#pragma once

#include "Core/Rooms/ESegmentType.h"

namespace zelkcore {

// One segment of a roof side's vertical stack.
struct CRoofSideAttributes {
    // The five materials of a segment, kept in the side's slots 5 x segment + kind.
    enum EMaterialKind : int {
        EMK_Outer = 0,
        EMK_Inner = 1,
        EMK_Fascia = 2,
        EMK_Overhang = 3,
        EMK_SoffitWall = 4,
        EMK_Count = 5,
    };

    ESegmentType type = EST_Slope;
    float slope = 1.0f; // horizontal run per unit of rise
    float height = 2.0f;
    float thickness = 0.15f;
    float overhang = 0.5f;
};

} // namespace zelkcore
