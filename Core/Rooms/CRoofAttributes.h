#pragma once

#include "Core/Rooms/ESoffitType.h"

namespace zelkcore {

// What every eave and soffit of one roof shares.
struct CRoofAttributes {
    float fasciaHeight = 0.25f;
    ESoffitType soffitType = EST_SoffitSimple;
};

} // namespace zelkcore
