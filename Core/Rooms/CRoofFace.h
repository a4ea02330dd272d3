#pragma once

#include "Core/Foundation/Geometry/CPolyContour.h"

#include <OgreMatrix4.h>

#include <cstdint>

namespace zelkcore {

// One face of a roof side: a flat outline in its own plane and the transform that places that
// plane (x, y, 0) in the side's local space. Outer faces face +z of their plane, inner faces -z.
struct CRoofFace {
    // Face kinds: 1 plain cut, 2 and 3 outer and inner surface of a slope, 4 and 5 of a gable,
    // 6 fascia, 7 rake edge, 8 soffit box end, 9 level cut, 10 sloped soffit, 11 wall side of a
    // soffit box, 12 to 14 further soffit and cut strips.
    uint32_t segment = 0;
    uint32_t kind = 0;
    Ogre::Matrix4 transform = Ogre::Matrix4::IDENTITY;
    CPolyContour contour;
    // For outer faces the height their highest point rises above the segment's origin, else -1.
    float height = -1.0f;
};

} // namespace zelkcore
