#pragma once

#include "Core/Model/Products/CObjPointer.h"

#include <OgreVector.h>

namespace zelkcore {

class CProduct;

// A product found along a picking ray: how far along the ray, the part of it that was hit (-1
// when none), where, and the sub-mesh of the hit entity (-1 when unknown), which names the material
// slot of a product that has no parts.
struct PickedProductInfo {
    CObjPointer<CProduct> m_product;
    float m_distance = 0.0f;
    int m_part = -1;
    Ogre::Vector3 m_point = Ogre::Vector3::ZERO;
    int m_subMesh = -1;
};

} // namespace zelkcore
