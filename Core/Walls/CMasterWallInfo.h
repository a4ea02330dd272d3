#pragma once

#include <OgreVector.h>

#include <string>

namespace zelkcore {

// A wall template: the materials of the sides without a room (first) and with one (second), their
// texture sizes in hundredths, and the thickness in model units.
struct CMasterWallInfo {
    std::string firstMaterial;
    std::string secondMaterial;
    Ogre::Vector2 firstTextureSize = Ogre::Vector2::ZERO;
    Ogre::Vector2 secondTextureSize = Ogre::Vector2::ZERO;
    float thickness = 0.0f;
};

} // namespace zelkcore
