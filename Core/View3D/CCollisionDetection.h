#pragma once

#include <OgreVector.h>

namespace zelkcore {

class CProject;

// The walking body of a project's 3D view camera: an ellipsoid of the given radii that walk mode
// keeps out of the model.
class CCollisionDetection {
public:
    CCollisionDetection(CProject* project, const Ogre::Vector3& radii);
    CCollisionDetection(const CCollisionDetection&) = delete;
    CCollisionDetection& operator=(const CCollisionDetection&) = delete;

    CProject* getProject() const { return m_pProject; }
    const Ogre::Vector3& getRadii() const { return m_radii; }

private:
    CProject* m_pProject;
    Ogre::Vector3 m_radii;
};

} // namespace zelkcore
