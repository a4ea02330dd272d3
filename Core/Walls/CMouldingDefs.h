#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"

namespace zelkcore {

// One named moulding profile: a run of points of its role's point table, first to last inclusive.
// Coordinates are centimetres: x out from the wall face, y up from the profile's lowest edge.
struct CMouldingDef {
    const char* name;
    int first;
    int last;
};

// The profiles each role offers and the room their point tables have.
constexpr int kMouldingProfilesPerRole = 7;
constexpr int kMouldingContourCapacity = 40;

} // namespace zelkcore
