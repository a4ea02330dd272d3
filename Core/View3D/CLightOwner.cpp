/*
 * Holds the lights of one owner and passes the owner's scene, visibility, copying, mirroring and
 * storage operations on to them. Lights are model data in the owner's local space: they can be
 * read, copied and edited without a scene, and get engine objects when attachLightsToSceneNode is
 * called. Before lights leave a scene, the shadow code has to be told while their engine lights
 * still exist. Dropping a light from the list only releases this owner's hold on it, so replacing
 * the list starts with a detach.
 */
#include "Core/View3D/CLightOwner.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CSceneManager.h"

#include <OgreAxisAlignedBox.h>
#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

CLightOwner::CLightOwner() = default;
CLightOwner::~CLightOwner() = default;

// Releases the pointers without detaching, so a light also held elsewhere keeps its engine
// objects.
void CLightOwner::removeAllLights() { m_lights.clear(); }

// A null light is ignored and does not take up an index.
void CLightOwner::addLight(CLight* light) {
    if (light)
        m_lights.emplace_back(light);
}

// Returns null without an engine. The new light is held by the list, and the returned pointer is
// for setting it up; it joins no scene here.
CLight* CLightOwner::createAddLight(const CXSize& glowSize, bool withGlow) {
    if (!isOgreAlive())
        return nullptr;
    auto* light = new CLight;
    // A light draws its glow sprite once it joins a scene, when it has a glow material.
    if (withGlow)
        light->setBBSMatName(CLight::kDefaultFlareMaterial);
    light->setBillboardSize(glowSize);
    addLight(light);
    return light;
}

// Passes each light its own switch back unchanged, so only the owner's part changes. With one lamp
// on and one off, hiding and showing the owner lights just the first again.
void CLightOwner::updateLightsVisibility(bool visible) {
    m_lightsVisible = visible;
    for (const auto& light : m_lights)
        if (light)
            light->setVisible(light->isVisible(), visible);
}

void CLightOwner::attachLightsToSceneNode(Ogre::SceneNode* node) {
    for (const auto& light : m_lights)
        if (light)
            light->attachToSceneNode(node);
}

namespace {

// Gives the manager only for a light that is in a scene with texture shadows on; null tells
// callers there is no shadow map to update.
CSceneManager* shadowMapManagerOf(const CLight& light) {
    Ogre::Light* engine = light.getOgreLight();
    auto* manager = engine ? dynamic_cast<CSceneManager*>(engine->_getManager()) : nullptr;
    return manager && manager->areTextureShadowsOn() ? manager : nullptr;
}

} // namespace

// The lights stay in the list with their settings and can be attached again.
void CLightOwner::detachLightsFromSceneNode() {
    for (const auto& light : m_lights) {
        if (!light)
            continue;
        // The shadow cache must not keep an engine light that is about to go.
        if (CSceneManager* manager = shadowMapManagerOf(*light))
            manager->movableObjectDetached(light->getOgreLight());
        light->destroyScene();
    }
}

// For a move of the owner's node: the lights keep their local positions, but their places in the
// world change, and shadow maps drawn from the old places no longer fit.
void CLightOwner::onSceneNodePlacementChanged() {
    if (m_lights.empty() || !isOgreAlive())
        return;
    CXOgreLockGuard lock;
    for (const auto& light : m_lights) {
        if (!light || !light->getOgreLight())
            continue;
        // Brings the derived transforms up to date from the root down, since Ogre otherwise leaves
        // that until the next frame.
        if (Ogre::SceneManager* manager = light->getOgreLight()->_getManager())
            manager->getRootSceneNode()->_update(true, false);
        // The same local position is set again to push the light's placement to its node; the
        // model value does not change.
        light->setPosition(light->getPosition());
        if (CSceneManager* manager = shadowMapManagerOf(*light))
            manager->movableObjectMoved(light->getOgreLight());
    }
}

// Appends to the given vector without clearing it. The copies are separate lights with no engine
// objects, so editing them does not affect this owner.
void CLightOwner::copyLights(std::vector<CObjPointer<CLight>>& lights) const {
    for (const auto& light : m_lights) {
        if (!light)
            continue;
        CObjPointer<CLight> copy(new CLight);
        copy->assign(*light);
        lights.push_back(copy);
    }
}

// An index past the end is ignored. Later lights move down by one: after removing index 1 of
// three, the old index 2 is found at 1.
void CLightOwner::removeLightAt(size_t index) {
    if (index < m_lights.size())
        m_lights.erase(m_lights.begin() + std::ptrdiff_t(index));
}

void CLightOwner::serializeLights(CRootSerializer& serializer) {
    if (!serializer.isReading()) {
        // An owner without lights writes no group at all. The extra 1 is for the count stored
        // after the lights.
        if (m_lights.empty() || !serializer.beginGroup(key_lights, unsigned(m_lights.size()) + 1))
            return;
        unsigned written = 0;
        for (const CObjPointer<CLight>& light : m_lights) {
            // The 17 matches the number of values CLight::serialize stores. Numbering by written
            // keeps the entries without gaps: a light, a null and a light become entries 0 and 1
            // with a count of 2.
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
    // The present lights are given up only once the group has opened; a document without it leaves
    // them as they are.
    if (!serializer.beginGroup(key_lights, 0))
        return;
    destroyLightsScene();
    // Reading into an owner that has lights already must not add the document's beside them.
    removeAllLights();
    const unsigned count = serializer.loadListCount();
    for (unsigned i = 0; i < count; ++i) {
        // An entry that cannot be opened is skipped, so fewer lights than the stored count may
        // result.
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

// Returns null past the end; the indexed getters and setters below rely on this for their range
// check.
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

// A missing light gives 0, which cannot be mistaken for a real one because setLuminosity stores at
// least 0.01.
float CLightOwner::getLightLuminosity(size_t index) const {
    const CLight* light = getLightAt(index);
    return light ? light->getLuminosity() : 0.0f;
}

// CLight drops a non-finite value silently, so it is tested here to let the caller know. True does
// not mean stored unchanged: 50 is accepted and kept as 10.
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

// The colour feeds the attenuation range, so one non-finite channel refuses the whole change.
bool CLightOwner::setLightDiffuseColor(size_t index, const CXColor& colour) {
    CLight* light = getLightAt(index);
    if (!light || !std::isfinite(colour.getRed()) || !std::isfinite(colour.getGreen()) ||
        !std::isfinite(colour.getBlue()) || !std::isfinite(colour.getAlpha()))
        return false;
    light->setDiffuseColour(colour);
    return true;
}

// Looks at the lamps' own switches only; a lit lamp counts even while its owner is hidden.
bool CLightOwner::hasVisibleLight() const {
    return std::any_of(m_lights.begin(), m_lights.end(), [](const auto& light) { return light && light->isVisible(); });
}

namespace {

// Mirrors place and direction together, or a spot would shine the wrong way after the flip. On
// axis 0, position (2, 1, 0) with direction (1, 0, 0) becomes (-2, 1, 0) with (-1, 0, 0). Flipping
// twice restores both.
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

// Replaces the lights with copies of the other owner's. The copies are in no scene until
// attachLightsToSceneNode is called. Without the self test, the list would be emptied before it
// was copied.
void CLightOwner::eq(const CLightOwner& other) {
    if (&other == this)
        return;
    // A light still held elsewhere (an undo record) must not go on shining in this owner's scene.
    detachLightsFromSceneNode();
    removeAllLights();
    other.copyLights(m_lights);
}

void CLightOwner::flipLightsX() { flipLights(m_lights, 0); }

void CLightOwner::flipLightsY() { flipLights(m_lights, 1); }

// Covers the light positions in the owner's space, not their range or glow size. Without lights
// the box stays null, and a single light gives a box of zero size.
Ogre::AxisAlignedBox CLightOwner::getLightsAABB() const {
    Ogre::AxisAlignedBox box;
    for (const auto& light : m_lights)
        if (light)
            box.merge(light->getPosition());
    return box;
}

} // namespace zelkcore
