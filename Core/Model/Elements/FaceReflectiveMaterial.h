#pragma once

#include <OgreVector.h>

#include <string>

namespace zelkcore {

class CElement;

// The material an element takes for a reflective material put on it where it was hit: a copy of
// its own for the face of its bounds turned most towards `towardsViewer` (the way back along the
// ray that hit it), so that the face mirrors what lies before it. Any other material, or an element
// that shows no face yet, keeps the name given.
std::string faceReflectiveMaterialName(const CElement& element, const std::string& name,
                                       const Ogre::Vector3& towardsViewer);

} // namespace zelkcore
