#include "Core/View3D/CCollisionDetection.h"

namespace zelkcore {

CCollisionDetection::CCollisionDetection(CProject* project, const Ogre::Vector3& radii)
    : m_pProject(project), m_radii(radii) {}

bool CCollisionDetection::useOnlyGravity(Ogre::Camera*) {
    // The fall needs the walls' and slabs' collision meshes, which the 3D view does not build yet:
    // the camera stays where it is.
    return false;
}

} // namespace zelkcore
