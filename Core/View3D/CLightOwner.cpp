#include "Core/View3D/CLightOwner.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/View3D/CLight.h"

#include <OgreAxisAlignedBox.h>

#include <algorithm>
#include <cmath>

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

void CLightOwner::serializeLights(CRootSerializer& serializer) {
    if (!serializer.isReading()) {
        if (m_lights.empty() || !serializer.beginGroup(key_lights, unsigned(m_lights.size()) + 1))
            return;
        unsigned written = 0;
        for (const CObjPointer<CLight>& light : m_lights) {
            if (!light || !serializer.beginGroup(serializer.ikey2str(int(written)), 17))
                continue;
            light->serialize(serializer);
            serializer.endGroup(serializer.ikey2str(int(written)));
            ++written;
        }
        serializer.storeValue(serializer.wkey2str(WKK_Count), written);
        serializer.endGroup(key_lights);
        return;
    }
    if (!serializer.beginGroup(key_lights, 0))
        return;
    destroyLightsScene();
    // Reading into an owner that has lights already must not add the document's beside them.
    removeAllLights();
    const unsigned count = serializer.loadListCount();
    for (unsigned i = 0; i < count; ++i) {
        if (!serializer.beginGroup(serializer.ikey2str(int(i)), 0))
            continue;
        // Lights are model data: a document read without a running engine keeps them too.
        CObjPointer<CLight> light(new CLight);
        light->serialize(serializer);
        m_lights.push_back(light);
        serializer.endGroup(serializer.ikey2str(int(i)));
    }
    serializer.endGroup(key_lights);
}

CLight* CLightOwner::getLightAt(size_t index) const { return index < m_lights.size() ? m_lights[index].get() : nullptr; }

bool CLightOwner::isLightVisible(size_t index) const {
    const CLight* light = getLightAt(index);
    return light && light->isVisible();
}

bool CLightOwner::setLightVisibility(size_t index, bool on, bool globalEnable) {
    CLight* light = getLightAt(index);
    if (!light)
        return false;
    light->setVisible(on, globalEnable);
    return true;
}

float CLightOwner::getLightLuminosity(size_t index) const {
    const CLight* light = getLightAt(index);
    return light ? light->getLuminosity() : 0.0f;
}

bool CLightOwner::setLightLuminosity(size_t index, float luminosity) {
    CLight* light = getLightAt(index);
    if (!light || !std::isfinite(luminosity))
        return false;
    light->setLuminosity(luminosity);
    return true;
}

CXColor CLightOwner::getLightDiffuseColor(size_t index) const {
    const CLight* light = getLightAt(index);
    return light ? light->getDiffuseColour() : CXColor(0.0f, 1.0f, 1.0f, 1.0f);
}

bool CLightOwner::setLightDiffuseColor(size_t index, const CXColor& colour) {
    CLight* light = getLightAt(index);
    if (!light || !std::isfinite(colour.getRed()) || !std::isfinite(colour.getGreen()) ||
        !std::isfinite(colour.getBlue()) || !std::isfinite(colour.getAlpha()))
        return false;
    light->setDiffuseColour(colour);
    return true;
}

bool CLightOwner::hasVisibleLight() const {
    return std::any_of(m_lights.begin(), m_lights.end(), [](const auto& light) { return light && light->isVisible(); });
}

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
        copy->assign(*light);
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
