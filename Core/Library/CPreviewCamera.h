#pragma once

#include <vector>

#include <OgreVector.h>

#include "Core/Model/Products/CObjPointer.h"

namespace zelkcore {

class CProduct;
class CSpatialStructure;

// Where a library preview looks from: the products of an object's document, inserted into a
// scratch structure, are seen from the front right above them, ceilings from below, and a door,
// window or wall panel standing alone from its front whatever its stored turn.
class CPreviewCamera {
public:
    CPreviewCamera() = delete;

    // The unit direction from the object towards the camera, in the structure's world space.
    static Ogre::Vector3 viewDirection(const std::vector<CObjPointer<CProduct>>& products,
                                       const CSpatialStructure* structure);
};

} // namespace zelkcore
