#include "Core/View3D/CLightOwner.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/View3D/CLight.h"

#include <OgreAxisAlignedBox.h>

namespace zelkcore {

CLightOwner::CLightOwner() = default;
CLightOwner::~CLightOwner() = default;

void CLightOwner::removeAllLights() { m_lights.clear(); }

void CLightOwner::addLight(CLight* light) {
    if (light)
        m_lights.emplace_back(light);
}

CLight* CLightOwner::createAddLight(const CXSize& glowSize, bool withGlow) {
    // The glow sprite is drawn by the light once lamps shine; its size is kept for then.
    (void)withGlow;
    if (!isOgreAlive())
        return nullptr;
    auto* light = new CLight;
    light->setBillboardSize(glowSize);
    addLight(light);
    return light;
}

void CLightOwner::attachLightsToSceneNode(Ogre::SceneNode* node) {
    for (const auto& light : m_lights)
        if (light)
            light->attachToSceneNode(node);
}

void CLightOwner::destroyLightsScene() {
    for (const auto& light : m_lights)
        if (light)
            light->destroyScene();
}

void CLightOwner::removeLightAt(size_t index) {
    if (index < m_lights.size())
        m_lights.erase(m_lights.begin() + std::ptrdiff_t(index));
}

CLight* CLightOwner::getLightAt(size_t index) const { return index < m_lights.size() ? m_lights[index].get() : nullptr; }

namespace {

void flipLights(const std::vector<CObjPointer<CLight>>& lights, int axis) {
    for (const auto& light : lights) {
        if (!light)
            continue;
        Ogre::Vector3 position = light->getPosition(), direction = light->getDirection();
        position[axis] = -position[axis];
        direction[axis] = -direction[axis];
        light->setPosition(position);
        light->setDirection(direction);
    }
}

} // namespace

void CLightOwner::eq(const CLightOwner& other) {
    if (&other == this)
        return;
    removeAllLights();
    for (const auto& light : other.m_lights) {
        if (!light)
            continue;
        CObjPointer<CLight> copy(new CLight);
        copy->setPosition(light->getPosition());
        copy->setDirection(light->getDirection());
        copy->setType(light->getType());
        copy->setDiffuseColour(light->getDiffuseColour());
        copy->setSpecularColour(light->getSpecularColour());
        copy->setVisible(light->isVisible());
        copy->setCastShadows(light->getCastShadows());
        copy->setVisibilityFlags(light->getVisibilityFlags());
        copy->setBillboardSize(light->getBillboardSize());
        m_lights.push_back(copy);
    }
}

void CLightOwner::flipLightsX() { flipLights(m_lights, 0); }

void CLightOwner::flipLightsY() { flipLights(m_lights, 1); }

Ogre::AxisAlignedBox CLightOwner::getLightsAABB() const {
    Ogre::AxisAlignedBox box;
    for (const auto& light : m_lights)
        if (light)
            box.merge(light->getPosition());
    return box;
}

} // namespace zelkcore
