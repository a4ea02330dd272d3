/*
 * Converts between quaternions, three turn angles and slider positions. init() and getQuaternion()
 * are inverse up to rounding and must keep the same turn order.
 */
#include "Core/Library/CRotator.h"

#include <OgreVector.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

CRotator::CRotator(const Ogre::Vector3& direction) {
    // The zero fallback axis lets Ogre choose an axis itself when the direction is opposite to y.
    init(Ogre::Vector3::UNIT_Y.getRotationTo(direction, Ogre::Vector3::ZERO));
}

// Position 0.25 gives pi/2; positions outside 0 to 1 are clamped, and NaN or infinity counts as
// the middle, angle 0.
float CRotator::slider2radians(float position) {
    if (!std::isfinite(position))
        position = 0.5f;
    const double x = std::clamp(double(position), 0.0, 1.0);
    return roundSliderAngle(float(M_PI - 2.0 * M_PI * x));
}

float CRotator::roundSliderAngle(float angle) {
    constexpr double kSnap = 0.034906586;
    for (const double target : {0.0, M_PI / 2.0, M_PI, -M_PI / 2.0, -M_PI})
        if (std::fabs(double(angle) - target) < kSnap)
            return float(target);
    return angle;
}

float CRotator::radians2slider(float angle) { return float((M_PI - double(angle)) / (2.0 * M_PI)); }

void CRotator::init(const Ogre::Quaternion& q) {
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    const double f = 2.0 * (y * z + w * x);
    // f is the sine of the turn about x. Near 1 or -1 the other two turns share one axis and
    // cannot be told apart, so z takes the whole turn; this also keeps rounding errors beyond 1
    // out of asin().
    if (f >= 0.99999964) {
        m_angleZ = static_cast<float>(2.0 * std::atan2(y, x));
        m_angleX = static_cast<float>(M_PI / 2.0);
        m_angleY = 0.0f;
    } else if (f <= -0.99999964) {
        m_angleZ = static_cast<float>(2.0 * std::atan2(-y, -x));
        m_angleX = static_cast<float>(-M_PI / 2.0);
        m_angleY = 0.0f;
    } else {
        m_angleZ = static_cast<float>(std::atan2(2.0 * (w * z - x * y), 1.0 - 2.0 * (z * z + x * x)));
        m_angleX = static_cast<float>(std::asin(f));
        m_angleY = static_cast<float>(std::atan2(2.0 * (w * y - x * z), 1.0 - 2.0 * (y * y + x * x)));
    }
}

Ogre::Quaternion CRotator::getQuaternion() const {
    if (m_angleZ == 0.0f && m_angleX == 0.0f && m_angleY == 0.0f)
        return Ogre::Quaternion::IDENTITY;
    return Ogre::Quaternion(Ogre::Radian(m_angleZ), Ogre::Vector3::UNIT_Z) *
           Ogre::Quaternion(Ogre::Radian(m_angleX), Ogre::Vector3::UNIT_X) *
           Ogre::Quaternion(Ogre::Radian(m_angleY), Ogre::Vector3::UNIT_Y);
}

} // namespace zelkcore
