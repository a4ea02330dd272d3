#pragma once

#include <OgreAxisAlignedBox.h>
#include <OgreSharedPtr.h>
#include <OgreShadowCameraSetup.h>

namespace zelkcore {

class CSceneManager;

// Places the cameras that render the project's shadow textures. A directional light looks
// straight along its direction over the whole site; point lights and spot lights wider than 120
// degrees render paraboloid maps (the programs fold the projection), with a culling camera that
// keeps the frustum test meaningful; other spot lights render a plain perspective map.
class CShadowCameraSetup : public Ogre::ShadowCameraSetup {
public:
    void getShadowCamera(const Ogre::SceneManager* manager, const Ogre::Camera* camera, const Ogre::Viewport* viewport,
                         const Ogre::Light* light, Ogre::Camera* shadowCamera, size_t iteration) const override;

    // The box a directional light's camera covers: an empty box is taken as the half-unit box
    // around the origin, an infinite one as the union of the finite boxes of the manager's
    // entities (the same half-unit box when none is finite).
    static Ogre::AxisAlignedBox directionalBounds(const CSceneManager& manager);
    static Ogre::AxisAlignedBox usableBounds(const Ogre::AxisAlignedBox& box, CSceneManager* manager);
    // Whether a spot light of this outer angle needs a paraboloid map: above 120 degrees.
    static bool isParaboloidSpot(const Ogre::Radian& outerAngle);
    // The name of the camera that culls for a paraboloid shadow camera.
    static Ogre::String cullingCameraName(const Ogre::String& shadowCameraName) { return shadowCameraName + "cull"; }
};

} // namespace zelkcore
