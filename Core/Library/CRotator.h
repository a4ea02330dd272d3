#pragma once

#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace zelkcore {

// An orientation as three turns in radians: about z, about x and about y, in that order. The
// orientation is the turn about z times the turn about x times the turn about y.
class CRotator {
public:
    CRotator() = default;
    explicit CRotator(const Ogre::Quaternion& direction) { init(direction); }
    // The turn that brings the unit y vector onto `direction`.
    explicit CRotator(const Ogre::Vector3& direction);

    // The three turns of an orientation; at the poles of the turn about x the turn about y is 0.
    void init(const Ogre::Quaternion& direction);
    // The identity when all three turns are exactly 0.
    Ogre::Quaternion getQuaternion() const;

    // A slider runs from +pi at 0 to -pi at 1; angles within 2 degrees of a quarter turn snap to it.
    static float slider2radians(float position);
    static float roundSliderAngle(float angle);
    static float radians2slider(float angle);

    float m_angleZ = 0.0f;
    float m_angleX = 0.0f;
    float m_angleY = 0.0f;
};

} // namespace zelkcore
