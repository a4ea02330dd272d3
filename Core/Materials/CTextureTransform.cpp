#include "Core/Materials/CTextureTransform.h"

#include <cmath>

namespace zelkcore {

const CTextureTransform& CTextureTransform::getDefault() {
    static const CTextureTransform transform;
    return transform;
}

Ogre::Matrix3 CTextureTransform::asMatrix() const {
    const float a = m_tileSizeU > 0.0f ? 1.0f / m_tileSizeU : 1.0f;
    const float b = m_tileSizeV > 0.0f ? -1.0f / m_tileSizeV : -1.0f;
    const float angle = float(double(m_rotation) * M_PI / 180.0);
    const float c = std::cos(angle), s = std::sin(angle);
    return Ogre::Matrix3(a * c, a * s, -(m_offsetU * a), -(b * s), b * c, -(m_offsetV * b), 0.0f, 0.0f, 1.0f);
}

bool CTextureTransform::isEqualEnoughTo(const CTextureTransform& other) const {
    return std::fabs(m_tileSizeU - other.m_tileSizeU) <= 0.0001f && std::fabs(m_tileSizeV - other.m_tileSizeV) <= 0.0001f &&
           std::fabs(m_offsetU - other.m_offsetU) <= 0.001f && std::fabs(m_offsetV - other.m_offsetV) <= 0.001f &&
           std::fabs(m_rotation - other.m_rotation) <= 0.001f;
}

bool CTextureTransform::isFinite() const {
    return std::isfinite(m_tileSizeU) && std::isfinite(m_tileSizeV) && std::isfinite(m_offsetU) &&
           std::isfinite(m_offsetV) && std::isfinite(m_rotation);
}

} // namespace zelkcore
