#pragma once

#include <OgreVector.h>

namespace Ogre {
class Camera;
}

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

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // Set while a view moves the camera through walls and floors on purpose (trackpad navigation).
    bool isForceSuppressed() const { return m_forceSuppress; }
    void setForceSuppress(bool suppress) { m_forceSuppress = suppress; }
    // Lets the camera settle onto the floor below by gravity alone; true when it moved. Nothing
    // without a camera, with detection off or suppressed, and while the model offers no floor to
    // settle on.
    bool useOnlyGravity(Ogre::Camera* camera);

private:
    CProject* m_pProject;
    Ogre::Vector3 m_radii;
    bool m_enabled = false;
    bool m_forceSuppress = false;
};

} // namespace zelkcore
