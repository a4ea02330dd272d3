#include "Core/Library/CRotator.h"

#include <OgreVector.h>

#include <cmath>

namespace zelkcore {

void CRotator::init(const Ogre::Quaternion& q) {
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    const double f = 2.0 * (y * z + w * x);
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
