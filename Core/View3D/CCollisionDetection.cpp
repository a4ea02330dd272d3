#include "Core/View3D/CCollisionDetection.h"

namespace zelkcore {

CCollisionDetection::CCollisionDetection(CProject* project, const Ogre::Vector3& radii)
    : m_pProject(project), m_radii(radii) {}

} // namespace zelkcore
