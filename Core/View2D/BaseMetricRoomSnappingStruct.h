#pragma once

#include "Core/Model/Products/CObjPointer.h"

#include <OgreQuaternion.h>

namespace zelkcore {

class CWall;

// One wall at a room corner or side being dragged, as the room-band snapping takes it: the wall,
// its handle (for the dragged wall the dragged handle, 1 for a side; for its neighbour the end
// at the corner, 0 or 2), whether its length is the one to round first, and its orientation when
// the drag began.
struct BaseMetricRoomSnappingStruct {
    CObjPointer<CWall> wall;
    int handle = -1;
    bool preferred = false;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
};

} // namespace zelkcore
