#pragma once

#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Structure/CSpatialStructure.h"

#include <OgreVector.h>

namespace zelkcore {


// The place under a point of the 3D view where dropped or pasted products go.
struct PickedElementInfo {
    // Relative to the storey's elevation when a storey is known, else in the world.
    Ogre::Vector3 m_point = Ogre::Vector3::ZERO;
    // Unit length, pointing back along the pointer's ray towards the viewer.
    Ogre::Vector3 m_normal = Ogre::Vector3::UNIT_Z;
    // The element the ray met; null for none.
    CObjPointer<CElement> m_element;
    // The storey that takes the products; null when the ray met nothing that names one.
    CObjPointer<CSpatialStructure> m_spatialStructure;
};

} // namespace zelkcore
