#include "Core/View3D/CLight.h"

namespace zelkcore {

CLight::CLight() : CRoot(true) {}
CLight::~CLight() = default;

bool CLight::isKindOf(EClassIdentification classId) const { return classId == ECI_Light || classId == ECI_Root; }

EClassIdentification CLight::getClassId() const { return ECI_Light; }

void CLight::setDirection(const Ogre::Vector3& direction) {
    m_direction = direction;
    if (m_direction.squaredLength() > 0.0f)
        m_direction.normalise();
}

} // namespace zelkcore
