#pragma once

#include <OgreVector.h>

namespace zelkcore {

class CView3DResourcer;
struct CXPoint;

// The look-around and fly-around tools of the 3D view. The camera gestures of the view's host
// share how a fly-around finds the point it turns about.
class CInputHandlerView3DLookAndFlyAround {
public:
    // The point to orbit for a position in normalised view coordinates (y from the bottom): the
    // middle of the furniture or column under the position, the hit point of any other product,
    // else the middle of the site or, for a site without extent, a point 10 m along the ray.
    // False without a camera or a project.
    static bool getFlyAroundCenter(const CView3DResourcer* view, const CXPoint& position, Ogre::Vector3& centre);
};

} // namespace zelkcore
