#pragma once

#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreTexture.h>
#include <OgreVector.h>

#include <string>

namespace Ogre {
class ManualObject;
class SceneManager;
class SceneNode;
class TextureUnitState;
} // namespace Ogre

namespace sky {

class SkyResources;

// One flat layer of clouds at a height over the ground, a plane of the given size whose cloud
// texture covers as much of it as the cloud cover says. The clouds fade out with the distance from
// the camera, measured after multiplying the offset by a vector (so (1, 1, 0) measures across a
// Z-up scene and ignores height). Only the part inside the far fade distance is drawn, as a grid
// kept under the camera; the texture stays fixed to the ground.
class CloudLayer {
public:
    CloudLayer(Ogre::SceneManager* sceneManager, Ogre::SceneNode* groundNode, SkyResources& resources, int index);
    ~CloudLayer();

    CloudLayer(const CloudLayer&) = delete;
    CloudLayer& operator=(const CloudLayer&) = delete;

    // The height over the ground node, along its +Y.
    void setHeight(float height);
    float getHeight() const { return m_height; }
    // The layer's extent and its grid: segments are the least the drawn grid uses.
    void setMeshParameters(float width, float depth, int xSegments, int ySegments);
    void setFadeDistances(float nearDistance, float farDistance);
    void setFadeDistanceMeasurementVector(const Ogre::Vector3& vector);
    // 0 for a clear sky to 1 for an overcast one; out-of-range values are clamped.
    void setCloudCover(float cover);
    float getCloudCover() const { return m_cover; }

    void setCloudColour(const Ogre::ColourValue& colour);

    // Keeps the drawn grid under the camera, at its world position.
    void notifyCameraPosition(const Ogre::Vector3& cameraPosition);

    Ogre::ManualObject* getManualObject() const { return m_object; }
    // The fade factor at a world position for the last camera position: 1 near, 0 beyond the far
    // distance.
    float fadeAt(const Ogre::Vector3& worldPosition) const;

private:
    void build();

    Ogre::SceneManager* m_sceneManager;
    SkyResources& m_resources;
    Ogre::SceneNode* m_groundNode;
    Ogre::SceneNode* m_node = nullptr;
    Ogre::ManualObject* m_object = nullptr;
    std::string m_objectName;
    std::string m_nodeName;
    Ogre::TexturePtr m_texture;
    // Owned by the material, which the sky's resources keep as long as this layer.
    Ogre::TextureUnitState* m_textureUnit = nullptr;
    std::string m_material;
    float m_height = 0.0f;
    float m_width = 100000.0f;
    float m_depth = 100000.0f;
    int m_xSegments = 10;
    int m_ySegments = 10;
    float m_fadeNear = 500.0f;
    float m_fadeFar = 900.0f;
    Ogre::Vector3 m_measurement = Ogre::Vector3(1.0f, 1.0f, 0.0f);
    float m_cover = 0.3f;
    Ogre::ColourValue m_colour = Ogre::ColourValue::White;
    Ogre::Vector3 m_cameraPosition = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_builtGroundOrientation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 m_builtGroundPosition = Ogre::Vector3::ZERO;
};

} // namespace sky
