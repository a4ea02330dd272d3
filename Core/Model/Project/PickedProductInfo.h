#pragma once

#include "Core/Model/Products/CObjPointer.h"

#include <OgreVector.h>

namespace zelkcore {

class CProduct;

// A product found along a picking ray: how far along the ray, the part of it that was hit (-1
// when none) and where.
struct PickedProductInfo {
    CObjPointer<CProduct> m_product;
    float m_distance = 0.0f;
    int m_part = -1;
    Ogre::Vector3 m_point = Ogre::Vector3::ZERO;
};

} // namespace zelkcore
