/*
 * Fits an Ogre shadow camera to one light at a time. getShadowCamera first clears what an earlier
 * light left on the camera, then picks the projection by light type, places the camera's node and
 * sets its field and clip distances. For a directional light the size comes from
 * directionalBounds, which passes its box through usableBounds. A paraboloid light also gets a
 * second camera for culling, kept between calls through its name and the shadow camera's culling
 * frustum.
 */
#include "Core/View3D/CShadowCameraSetup.h"

#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View3D/CSceneManager.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// Just under 180 degrees, because a perspective frustum uses the tangent of half its field, which
// has no finite value at 90 degrees.
const float kWidestField = 3.14159265f * 0.9999f;

const Ogre::AxisAlignedBox& halfUnitBox() {
    static const Ogre::AxisAlignedBox box(Ogre::Vector3(-0.5f), Ogre::Vector3(0.5f));
    return box;
}

// Puts the camera at `position` looking along -z, on its scene node where it has one.
void place(Ogre::Camera* camera, const Ogre::Vector3& position, const Ogre::Quaternion& orientation) {
    // A camera without a node is left where it is. The values are relative to the parent node, and
    // `_update` refreshes the derived transform at once, so later steps of the same call do not
    // read the old one.
    if (Ogre::SceneNode* node = camera->getParentSceneNode()) {
        node->setPosition(position);
        node->setOrientation(orientation);
        node->_update(true, false);
    }
}

} // namespace

bool CShadowCameraSetup::isParaboloidSpot(const Ogre::Radian& outerAngle) {
    // Compares cosines of the half angle: 120 degrees gives cos 60 = 0.5 and stays a perspective
    // map, 130 degrees gives cos 65 = 0.42 and becomes a paraboloid. The small margin keeps
    // rounding from tipping exactly 120 degrees over.
    return std::cos(outerAngle.valueRadians() / 2.0f) < 0.5f - 1e-6f;
}

Ogre::AxisAlignedBox CShadowCameraSetup::usableBounds(const Ogre::AxisAlignedBox& box, CSceneManager* manager) {
    if (box.isFinite())
        return box;
    if (box.isNull())
        return halfUnitBox();
    // An infinite box has no centre: what can be measured of the scene stands in for it.
    Ogre::AxisAlignedBox finite;
    if (manager)
        for (const auto& entry : manager->getMovableObjects(Ogre::EntityFactory::FACTORY_TYPE_NAME)) {
            const Ogre::AxisAlignedBox& part = entry.second->getWorldBoundingBox(true);
            if (part.isFinite())
                finite.merge(part);
        }
    // Still null when no entity had a finite box, and a null box does not count as finite.
    return finite.isFinite() ? finite : halfUnitBox();
}

Ogre::AxisAlignedBox CShadowCameraSetup::directionalBounds(const CSceneManager& manager) {
    const CProject* project = manager.getProject();
    const CSite* site = project ? project->getSite() : nullptr;
    return usableBounds(site ? site->getWorldAABB(6) : manager.getShadowBounds(), const_cast<CSceneManager*>(&manager));
}

void CShadowCameraSetup::getShadowCamera(const Ogre::SceneManager* engineManager, const Ogre::Camera*,
                                         const Ogre::Viewport*, const Ogre::Light* light, Ogre::Camera* shadowCamera,
                                         size_t iteration) const {
    const auto* manager = dynamic_cast<const CSceneManager*>(engineManager);
    if (!manager || !light || !shadowCamera)
        return;
    // Shadow cameras serve different lights in turn. Without this reset a directional light that
    // follows a point light would keep the identity projection.
    shadowCamera->setCustomViewMatrix(false);
    shadowCamera->setCustomProjectionMatrix(false);
    Ogre::SceneManager* owner = shadowCamera->getSceneManager();
    const Ogre::String cullName = cullingCameraName(shadowCamera->getName());
    auto* scene = dynamic_cast<CSceneManager*>(owner);
    // The frustum pointer is cleared before the camera behind it is destroyed, so the shadow
    // camera never refers to a camera that is gone.
    auto dropCulling = [&] {
        shadowCamera->setCullingFrustum(nullptr);
        if (scene)
            scene->destroyCullingCamera(shadowCamera->getName());
    };

    bool paraboloid = false;
    Ogre::Vector3 position;
    Ogre::Vector3 z;
    const Ogre::Light::LightTypes type = light->getType();
    if (type == Ogre::Light::LT_DIRECTIONAL) {
        dropCulling();
        shadowCamera->setProjectionType(Ogre::PT_ORTHOGRAPHIC);
        shadowCamera->setFOVy(Ogre::Radian(Ogre::Math::HALF_PI));
        const Ogre::AxisAlignedBox box = directionalBounds(*manager);
        // The box diagonal plus 10 percent, so the window holds the box from whatever direction
        // the light comes. With a diagonal of 10, v is 11 and the camera stands 5.5 from the
        // centre; the box then lies between depths 0.5 and 10.5, inside the clip range of 0.11 to
        // 11.
        const float v = 1.1f * box.getSize().length();
        // A camera looks along its own -z, so z points against the light.
        z = -light->getDerivedDirection().normalisedCopy();
        position = box.getCenter() + z * (v / 2.0f);
        shadowCamera->setOrthoWindow(v, v);
        shadowCamera->setNearClipDistance(0.01f * v);
        shadowCamera->setFarClipDistance(v);
    } else {
        position = light->getDerivedPosition();
        if (type == Ogre::Light::LT_POINT) {
            // The two iterations look in opposite directions, first along -Z and then along +Z,
            // each covering one half of the space around the light.
            z = iteration == 0 ? Ogre::Vector3::UNIT_Z : Ogre::Vector3::NEGATIVE_UNIT_Z;
            paraboloid = true;
        } else {
            z = -light->getDerivedDirection().normalisedCopy();
            paraboloid = isParaboloidSpot(light->getSpotlightOuterAngle());
        }
        // An identity projection yields no useful frustum planes, which is why these lights need
        // the separate culling camera below.
        if (paraboloid)
            shadowCamera->setCustomProjectionMatrix(true, Ogre::Matrix4::IDENTITY);
        shadowCamera->setProjectionType(Ogre::PT_PERSPECTIVE);
    }
    const_cast<CSceneManager*>(manager)->setShadowCasterRenderBackFaces(false);
    // With z straight up or down, the cross product with UNIT_Y would be zero and give no x axis,
    // so UNIT_Z takes its place.
    Ogre::Vector3 up = std::abs(z.dotProduct(Ogre::Vector3::UNIT_Y)) >= 1.0f ? Ogre::Vector3::UNIT_Z : Ogre::Vector3::UNIT_Y;
    const Ogre::Vector3 x = up.crossProduct(z).normalisedCopy();
    const Ogre::Vector3 y = z.crossProduct(x).normalisedCopy();
    const Ogre::Quaternion orientation(x, y, z);
    place(shadowCamera, position, orientation);

    if (type != Ogre::Light::LT_DIRECTIONAL) {
        // A spot gets 10 percent of margin, so 60 degrees becomes 66, capped at the widest field.
        const Ogre::Radian field = type == Ogre::Light::LT_POINT
                                       ? Ogre::Radian(kWidestField)
                                       : std::min(light->getSpotlightOuterAngle() * 1.1f, Ogre::Radian(kWidestField));
        shadowCamera->setFOVy(field);
        shadowCamera->setAspectRatio(1.0f);
        const float range = 1.1f * light->getAttenuationRange();
        if (paraboloid) {
            Ogre::Camera* culling = nullptr;
            // An existing culling camera is reused only if the shadow camera still has a culling
            // frustum and the name is still known to the owner.
            if (owner && shadowCamera->getCullingFrustum() && owner->hasCamera(cullName))
                culling = owner->getCamera(cullName);
            if (!culling && owner) {
                // Ogre's createCamera throws on a name already in use, so any leftover is dropped
                // first.
                dropCulling();
                culling = owner->createCamera(cullName);
                owner->getRootSceneNode()->createChildSceneNode()->attachObject(culling);
                shadowCamera->setCullingFrustum(culling);
            }
            if (culling) {
                culling->setProjectionType(shadowCamera->getProjectionType());
                culling->setFOVy(std::min(field, Ogre::Radian(kWidestField)));
                culling->setAspectRatio(1.0f);
                culling->setFarClipDistance(range);
                culling->setNearClipDistance(0.001f);
                culling->setFrustumOffset(shadowCamera->getFrustumOffset());
                culling->setFocalLength(shadowCamera->getFocalLength());
                // For a point light the culling camera stands 0.1 behind the light, so that
                // objects right beside it are not culled by a frustum slightly narrower than a
                // half space.
                const Ogre::Vector3 at = type == Ogre::Light::LT_POINT ? position + z * 0.1f : position;
                place(culling, at, orientation);
            }
            shadowCamera->setFarClipDistance(range);
            shadowCamera->setNearClipDistance(0.001f);
            // The first texture renders the cube map that both halves fold from; the second
            // renders it again only when it holds another light.
            if (scene && (iteration == 0 || !scene->doesShadowCubeMapHold(light)))
                scene->updateShadowCubeMap(light, shadowCamera);
        } else {
            dropCulling();
            shadowCamera->setNearClipDistance(0.001f);
            shadowCamera->setFarClipDistance(range);
        }
    }
    const_cast<CSceneManager*>(manager)->setShadowTextureCasterMaterialByLight(type, paraboloid);
}

} // namespace zelkcore
