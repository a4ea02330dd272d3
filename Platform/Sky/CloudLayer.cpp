#include "Platform/Sky/CloudLayer.h"

#include "Platform/Sky/SceneObjects.h"
#include "Platform/Sky/SkyResources.h"

#include <OgreManualObject.h>
#include <OgrePass.h>
#include <OgreRenderQueue.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <algorithm>
#include <cmath>

namespace sky {

namespace {

constexpr unsigned kTextureSize = 128;
// One repeat of the cloud texture spans this part of the layer's width.
constexpr float kTextureRepeatsAcrossLayer = 40.0f;
constexpr int kMaxSegments = 64;

} // namespace

CloudLayer::CloudLayer(Ogre::SceneManager* sceneManager, Ogre::SceneNode* groundNode, SkyResources& resources,
                       int index)
    : m_sceneManager(sceneManager), m_resources(resources), m_groundNode(groundNode) {
    const std::string name = "Clouds" + std::to_string(index);
    m_texture = resources.createPaintedTexture(kTextureSize, &SkyResources::paintClouds, m_cover);
    Ogre::MaterialPtr material = resources.createMaterial(name, false, true);
    m_textureUnit = material->getTechnique(0)->getPass(0)->createTextureUnitState();
    m_textureUnit->setTexture(m_texture);
    m_material = material->getName();
    m_object = m_sceneManager->createManualObject(resources.prefix() + name);
    m_object->setDynamic(true);
    m_object->setCastShadows(false);
    // Never hit by the scene's picking rays.
    m_object->setQueryFlags(0);
    m_object->setRenderQueueGroup(Ogre::RENDER_QUEUE_MAIN + 1);
    m_node = groundNode->createChildSceneNode(resources.prefix() + name + "Node");
    m_objectName = m_object->getName();
    m_nodeName = m_node->getName();
    build();
    m_node->attachObject(m_object);
}

CloudLayer::~CloudLayer() {
    destroyManualObjectIfPresent(m_sceneManager, m_objectName);
    destroySceneNodeIfPresent(m_sceneManager, m_nodeName);
}

void CloudLayer::setHeight(float height) {
    if (height == m_height)
        return;
    m_height = height;
    build();
}

void CloudLayer::setMeshParameters(float width, float depth, int xSegments, int ySegments) {
    const float newWidth = std::max(width, 1.0f);
    const float newDepth = std::max(depth, 1.0f);
    const int newX = std::clamp(xSegments, 1, kMaxSegments);
    const int newY = std::clamp(ySegments, 1, kMaxSegments);
    if (newWidth == m_width && newDepth == m_depth && newX == m_xSegments && newY == m_ySegments)
        return;
    m_width = newWidth;
    m_depth = newDepth;
    m_xSegments = newX;
    m_ySegments = newY;
    build();
}

void CloudLayer::setFadeDistances(float nearDistance, float farDistance) {
    const float newNear = std::max(0.0f, nearDistance);
    const float newFar = std::max(newNear, farDistance);
    if (newNear == m_fadeNear && newFar == m_fadeFar)
        return;
    m_fadeNear = newNear;
    m_fadeFar = newFar;
    build();
}

void CloudLayer::setFadeDistanceMeasurementVector(const Ogre::Vector3& vector) {
    if (vector == m_measurement)
        return;
    m_measurement = vector;
    build();
}

void CloudLayer::setCloudCover(float cover) {
    cover = std::clamp(std::isnan(cover) ? 0.0f : cover, 0.0f, 1.0f);
    if (std::fabs(cover - m_cover) < 1e-4f)
        return;
    m_cover = cover;
    m_texture = m_resources.repaint(m_texture, m_cover);
    m_textureUnit->setTexture(m_texture);
    m_object->setVisible(m_cover > 0.0f);
}

void CloudLayer::setCloudColour(const Ogre::ColourValue& colour) {
    if (colour == m_colour)
        return;
    m_colour = colour;
    build();
}

void CloudLayer::notifyCameraPosition(const Ogre::Vector3& cameraPosition) {
    // Called before every viewport renders: a camera that has not moved over a ground that has not
    // turned changes nothing.
    if (cameraPosition == m_cameraPosition && m_groundNode->_getDerivedOrientation() == m_builtGroundOrientation &&
        m_groundNode->_getDerivedPosition() == m_builtGroundPosition)
        return;
    m_cameraPosition = cameraPosition;
    build();
}

float CloudLayer::fadeAt(const Ogre::Vector3& worldPosition) const {
    const float distance = ((worldPosition - m_cameraPosition) * m_measurement).length();
    if (distance <= m_fadeNear)
        return 1.0f;
    if (distance >= m_fadeFar)
        return 0.0f;
    return 1.0f - (distance - m_fadeNear) / (m_fadeFar - m_fadeNear);
}

void CloudLayer::build() {
    // The grid follows the camera over the ground node's plane; its extent is what can be seen
    // before the clouds have faded, and it is never larger than the layer.
    m_groundNode->_update(true, false);
    const Ogre::Vector3 camera = m_groundNode->convertWorldToLocalPosition(m_cameraPosition);
    const float halfWidth = std::min(m_width, 2.0f * m_fadeFar * 1.5f) * 0.5f;
    const float halfDepth = std::min(m_depth, 2.0f * m_fadeFar * 1.5f) * 0.5f;
    // Fine enough that the fade between the two distances spans at least two cells.
    const float fadeSpan = std::max(1.0f, m_fadeFar - m_fadeNear);
    const int xSegments = std::clamp(std::max(m_xSegments, static_cast<int>(std::ceil(halfWidth * 4.0f / fadeSpan))), 1,
                                     kMaxSegments);
    const int ySegments = std::clamp(std::max(m_ySegments, static_cast<int>(std::ceil(halfDepth * 4.0f / fadeSpan))), 1,
                                     kMaxSegments);
    const float centreX = std::clamp(camera.x, -m_width * 0.5f + halfWidth, m_width * 0.5f - halfWidth);
    const float centreZ = std::clamp(camera.z, -m_depth * 0.5f + halfDepth, m_depth * 0.5f - halfDepth);
    m_node->setPosition(centreX, m_height, centreZ);
    m_node->_update(true, false);
    const Ogre::Affine3& toWorld = m_node->_getFullTransform();
    m_builtGroundOrientation = m_groundNode->_getDerivedOrientation();
    m_builtGroundPosition = m_groundNode->_getDerivedPosition();
    const float tile = m_width / kTextureRepeatsAcrossLayer;

    if (m_object->getSections().empty())
        m_object->begin(m_material, Ogre::RenderOperation::OT_TRIANGLE_LIST);
    else
        m_object->beginUpdate(0);
    for (int j = 0; j <= ySegments; ++j) {
        for (int i = 0; i <= xSegments; ++i) {
            const float x = -halfWidth + 2.0f * halfWidth * static_cast<float>(i) / xSegments;
            const float z = -halfDepth + 2.0f * halfDepth * static_cast<float>(j) / ySegments;
            const Ogre::Vector3 local(x, 0.0f, z);
            m_object->position(local);
            m_object->textureCoord((centreX + x) / tile, (centreZ + z) / tile);
            Ogre::ColourValue colour = m_colour;
            colour.a = fadeAt(toWorld * local);
            m_object->colour(colour);
        }
    }
    for (int j = 0; j < ySegments; ++j) {
        for (int i = 0; i < xSegments; ++i) {
            const Ogre::uint32 a = static_cast<Ogre::uint32>(j * (xSegments + 1) + i);
            const Ogre::uint32 b = a + static_cast<Ogre::uint32>(xSegments + 1);
            m_object->quad(a, a + 1, b + 1, b);
        }
    }
    m_object->end();
}

} // namespace sky
