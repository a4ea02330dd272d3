/*
 * Keeps one light's settings as model data and mirrors them into an Ogre light, a scene node and
 * an optional glow billboard set. The light and placement setters store a value first, then push
 * the stored state through applyToOgreLight or applyPlacement, which do nothing while the light is
 * out of a scene. Attaching makes the engine objects and replays the stored values into them;
 * destroyScene drops the objects and keeps the values, so the light can be attached again. Changes
 * of diffuse colour, luminosity or attenuation also recompute the range before the push.
 */
#include "Core/View3D/CLight.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/View3D/CSceneManager.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {


namespace {

// The brightness below which a lit surface does not change by one 8-bit step.
constexpr float kVisibleThreshold = 3.0f / 256.0f;
// Serves both as the floor of a computed range and as the fallback when the computation has no
// finite result.
constexpr float kMinimumRange = 0.1f;

bool isFinite(float value) { return std::isfinite(value); }

} // namespace

CLight::CLight() : CRoot(true) {}
// The engine objects are held as raw pointers, so they have to go with the model light.
CLight::~CLight() { destroyScene(); }

bool CLight::isKindOf(EClassIdentification classId) const { return classId == ECI_Light || classId == ECI_Root; }

EClassIdentification CLight::getClassId() const { return ECI_Light; }

void CLight::setPosition(const Ogre::Vector3& position) {
    m_position = position;
    applyPlacement();
}

// The direction is in the owner's local space, like the position.
void CLight::setDirection(const Ogre::Vector3& direction) {
    m_direction = direction;
    // A zero or NaN vector fails this test and is stored without normalising.
    if (m_direction.squaredLength() > 0.0f)
        m_direction.normalise();
    applyPlacement();
}

void CLight::setType(ELightType type) {
    m_type = type;
    applyToOgreLight();
}

// Works on the stored values alone and does not touch the scene node.
void CLight::sanitize() {
    if (m_position.isNaN())
        m_position = Ogre::Vector3::ZERO;
    if (m_direction.isNaN())
        m_direction = Ogre::Vector3::NEGATIVE_UNIT_Z;
}

// The range depends on the brightest colour channel, so it is recomputed before applyToOgreLight
// hands it to the engine.
void CLight::setDiffuseColour(const CXColor& colour) {
    m_diffuseColour = colour;
    m_attenuationRange = calcAttenuationRange(m_luminosity);
    applyToOgreLight();
}

void CLight::setSpecularColour(const CXColor& colour) {
    m_specularColour = colour;
    applyToOgreLight();
}

// Keeps the light's own switch apart from its owner's, so that hiding the owner does not forget
// which lamps were on. The engine light shines only with both on: on = true with globalEnable =
// false stores a lit lamp that stays dark.
void CLight::setVisible(bool on, bool globalEnable) {
    // Taken before the new flags are applied; afterwards the engine light no longer tells whether
    // its state has changed.
    const bool wasShining = m_pOgreLight && m_pOgreLight->isVisible();
    m_visible = on;
    m_globalEnable = globalEnable;
    applyToOgreLight();
    if (!m_pOgreLight)
        return;
    // Under texture shadows a light that lights up draws its shadow maps again, and one that goes
    // out drops them.
    auto* manager = dynamic_cast<CSceneManager*>(m_pOgreLight->_getManager());
    // Only a real change of state reaches the shadow code, so setting the same visibility twice
    // does not redraw shadow maps.
    const bool shining = m_pOgreLight->isVisible();
    if (manager && manager->areTextureShadowsOn() && shining != wasShining) {
        if (shining)
            manager->movableObjectMoved(m_pOgreLight);
        else
            manager->movableObjectDetached(m_pOgreLight);
    }
}

// The name is stored even without a sprite, and createBillboardSet applies it later. An empty name
// leaves the material of an existing sprite as it is.
void CLight::setBBSMatName(const std::string& name) {
    m_billboardMaterialName = name;
    if (!m_pBillboardSet || name.empty())
        return;
    CXOgreLockGuard lock;
    // The engine forgets the set's material before it finds out that the new one does not exist,
    // and the set would then crash the next draw: an unknown material is refused first.
    if (!Ogre::MaterialManager::getSingleton().resourceExists(
            name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME)) {
        CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", __FILE__, __LINE__,
                     ("Could not find material " + name).c_str());
        return;
    }
    // Setting the material can still throw after the existence check; the exception is logged and
    // goes no further, so callers need not catch it.
    try {
        m_pBillboardSet->setMaterialName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(__FILE__, __LINE__, e.getDescription().c_str());
    } catch (const std::exception& e) {
        CXLogStdException(__FILE__, __LINE__, e.what());
    }
}

void CLight::setBillboardSize(const CXSize& size) {
    m_billboardSize = size;
    if (!m_pBillboardSet)
        return;
    // The bounds are taken at a small size first, so that a larger glow does not widen them.
    m_pBillboardSet->setDefaultDimensions(0.05f, 0.05f);
    m_pBillboardSet->_updateBounds();
    if (size.width > 0.0f && size.height > 0.0f)
        m_pBillboardSet->setDefaultDimensions(size.width, size.height);
}

// Clears the pointer even when the engine is gone, because the set must not be used after that.
// The material name and size stay stored for the next sprite.
void CLight::destroyBillboardSet() {
    if (!m_pBillboardSet)
        return;
    if (isOgreAlive()) {
        CXOgreLockGuard lock;
        m_pBillboardSet->detachFromParent();
        m_pBillboardSet->_getManager()->destroyBillboardSet(m_pBillboardSet);
    }
    m_pBillboardSet = nullptr;
}

// Makes the sprite without attaching it to a node; attachToSceneNode does that. The old set goes
// first because its name, built from this light's GUID, would clash with the new one in the same
// manager.
void CLight::createBillboardSet(Ogre::SceneManager* manager) {
    destroyBillboardSet();
    m_pBillboardSet = manager->createBillboardSet("B:" + getGUIDstring(), 20);
    m_pBillboardSet->setCastShadows(false);
    // The single billboard sits at the node's origin, so the glow is drawn where the light is.
    m_pBillboardSet->createBillboard(Ogre::Vector3::ZERO, Ogre::ColourValue::White);
    m_pBillboardSet->setVisibilityFlags(m_visibilityFlags);
    // These three calls need m_pBillboardSet to be set already, since they return early or only
    // store their value without it.
    setBBSMatName(m_billboardMaterialName);
    setBillboardSize(m_billboardSize);
    applyToBillboardSet();
}

// Gives the glow the light's diffuse colour and the same combined visibility, so a lamp that is
// switched off loses its glow as well.
void CLight::applyToBillboardSet() {
    if (!m_pBillboardSet)
        return;
    const Ogre::ColourValue colour(m_diffuseColour.getRed(), m_diffuseColour.getGreen(), m_diffuseColour.getBlue(),
                                   m_diffuseColour.getAlpha());
    for (int i = 0; i < m_pBillboardSet->getNumBillboards(); ++i)
        m_pBillboardSet->getBillboard(i)->setColour(colour);
    m_pBillboardSet->setVisibilityFlags(m_visibilityFlags);
    m_pBillboardSet->setVisible(m_visible && m_globalEnable);
}

void CLight::setCastShadows(bool cast) {
    m_castShadows = cast;
    applyToOgreLight();
}

// The flags reach the glow sprite too, because applyToOgreLight ends by updating it.
void CLight::setVisibilityFlags(uint32_t flags) {
    m_visibilityFlags = flags;
    applyToOgreLight();
}

// A NaN or infinite value is ignored and the previous luminosity stays. Finite values are clamped,
// so 50 is stored as 10.
void CLight::setLuminosity(float luminosity) {
    if (!isFinite(luminosity))
        return;
    m_luminosity = std::clamp(luminosity, 0.01f, 10.0f);
    m_attenuationRange = calcAttenuationRange(m_luminosity);
    applyToOgreLight();
}

// Takes the terms unchecked; serialize tests them for finite values before calling this. The range
// is computed after the three are stored because calcAttenuationRange reads the members.
void CLight::setAttenuationAndUpdateRange(float constant, float linear, float quadratic) {
    m_attenuationConstant = constant;
    m_attenuationLinear = linear;
    m_attenuationQuadratic = quadratic;
    m_attenuationRange = calcAttenuationRange(m_luminosity);
    applyToOgreLight();
}

// Solves c + l*d + q*d*d = intensity / kVisibleThreshold for the distance d, after dividing the
// terms by the luminosity. A white light with terms 1, 0, 1 and luminosity 1 gives k = 1 - 85.33 =
// -84.33, a discriminant of 337.3 and a range of about 9.18. At luminosity 4 the terms become
// 0.25, 0, 0.25 and the range about 18.4.
float CLight::calcAttenuationRange(float luminosity) const {
    float c = m_attenuationConstant, l = m_attenuationLinear, q = m_attenuationQuadratic;
    // Guards the divisions: this method is public and may be asked about a luminosity that
    // setLuminosity would not store.
    if (luminosity > 0.0f) {
        c /= luminosity;
        l /= luminosity;
        q /= luminosity;
    }
    // The brightest channel stays visible longest, so it alone decides how far the light reaches.
    const float intensity =
        std::max({m_diffuseColour.getRed(), m_diffuseColour.getGreen(), m_diffuseColour.getBlue()});
    // A black or nearly black light lights nothing visibly, so it gets the smallest range and
    // skips the equation.
    if (intensity <= 0.000390625f)
        return kMinimumRange;
    // The constant term of the equation once the target is moved to the left side; it is negative
    // while the light is still visible at distance 0.
    const float k = c - intensity / kVisibleThreshold;
    float distance = 0.0f;
    // With a quadratic term the larger root is the wanted distance when q is positive. Without a
    // positive discriminant the distance is 0, which the last line raises to the minimum.
    if (q != 0.0f) {
        const float discriminant = l * l - 4.0f * q * k;
        distance = discriminant > 0.0f ? (std::sqrt(discriminant) - l) / (2.0f * q) : 0.0f;
    } else if (std::fabs(l) > 0.00001f) {
        // Without a quadratic term the equation is linear; terms 1, 1, 0 at luminosity 1 give
        // 84.33 for a white light.
        distance = std::fabs(k / l);
    } else {
        // Nothing fades with distance here, so the light is either below the threshold everywhere
        // or gets a fixed range of 900.
        distance = k > 0.0f ? 0.0f : 900.0f;
    }
    return isFinite(distance) ? std::max(distance, kMinimumRange) : kMinimumRange;
}

// Angles are in radians. They are stored for any light type, so a light switched to spot later
// already has its cone.
void CLight::setSpotlightRange(float inner, float outer, float falloff) {
    m_spotInnerAngle = inner;
    m_spotOuterAngle = outer;
    m_spotFalloff = falloff;
    applyToOgreLight();
}

// Copies the fields directly and pushes them once at the end, instead of updating the engine light
// after each one. The range is copied along with the values it was computed from.
void CLight::assign(const CLight& other) {
    if (&other == this)
        return;
    m_type = other.m_type;
    m_billboardMaterialName = other.m_billboardMaterialName;
    m_position = other.m_position;
    m_direction = other.m_direction;
    m_diffuseColour = other.m_diffuseColour;
    m_specularColour = other.m_specularColour;
    m_visible = other.m_visible;
    m_luminosity = other.m_luminosity;
    m_castShadows = other.m_castShadows;
    m_name = other.m_name;
    m_attenuationConstant = other.m_attenuationConstant;
    m_attenuationLinear = other.m_attenuationLinear;
    m_attenuationQuadratic = other.m_attenuationQuadratic;
    m_attenuationRange = other.m_attenuationRange;
    m_spotInnerAngle = other.m_spotInnerAngle;
    m_spotOuterAngle = other.m_spotOuterAngle;
    m_spotFalloff = other.m_spotFalloff;
    m_billboardSize = other.m_billboardSize;
    m_visibilityFlags = other.m_visibilityFlags;
    // A copy shines once its own owner shows it.
    m_globalEnable = true;
    if (m_billboardMaterialName.empty()) {
        // The source has no glow material, so a sprite left from the earlier settings has to go.
        destroyBillboardSet();
    } else {
        setBBSMatName(m_billboardMaterialName);
        setBillboardSize(m_billboardSize);
    }
    applyToOgreLight();
    applyPlacement();
}

// The writing and reading halves use the same keys, and a new field needs a line in both. When
// reading, a missing key leaves the current value, except for the glow material, which falls back
// to the default.
void CLight::serialize(CRootSerializer& serializer) {
    if (!serializer.isReading()) {
        int type = m_type;
        serializer.storeValue(key_lightType, type);
        serializer.storeValue(key_visible, m_visible);
        serializer.storeValue(key_castShadows, m_castShadows);
        serializer.storeValue(key_Title, m_name);
        serializer.storeValue(key_location, m_position);
        serializer.storeValue(key_direction, m_direction);
        serializer.storeValue(key_diffColor, m_diffuseColour);
        serializer.storeValue(key_specColor, m_specularColour);
        serializer.storeValue(key_luminosity, m_luminosity);
        serializer.storeValue(key_attenConst, m_attenuationConstant);
        serializer.storeValue(key_attenLinear, m_attenuationLinear);
        serializer.storeValue(key_attenQuadric, m_attenuationQuadratic);
        serializer.storeValue(key_flareMat, m_billboardMaterialName);
        serializer.storeValue(key_flareSize, m_billboardSize);
        serializer.storeValue(key_spotInner, m_spotInnerAngle);
        serializer.storeValue(key_spotOuter, m_spotOuterAngle);
        serializer.storeValue(key_spotFalloff, m_spotFalloff);
        return;
    }
    int type = m_type;
    // A number outside 0 to 2 is not cast to the enum; the light keeps its present type.
    if (serializer.loadValue(key_lightType, type) && type >= ELT_Point && type <= ELT_Spot)
        m_type = static_cast<ELightType>(type);
    // Values loaded straight into members reach a live engine light through the setters further
    // down, which end in applyToOgreLight.
    serializer.loadValue(key_visible, m_visible);
    serializer.loadValue(key_castShadows, m_castShadows);
    serializer.loadValue(key_Title, m_name);
    Ogre::Vector3 position = m_position;
    if (serializer.loadValue(key_location, position))
        setPosition(position);
    Ogre::Vector3 direction = m_direction;
    if (serializer.loadValue(key_direction, direction))
        setDirection(direction);
    // Point lights of older documents kept a direction that later spots would take over.
    if (serializer.getSerializeVersion() <= 203 && m_type == ELT_Point)
        setDirection(Ogre::Vector3::NEGATIVE_UNIT_Z);
    sanitize();
    CXColor colour = m_diffuseColour;
    if (serializer.loadValue(key_diffColor, colour))
        setDiffuseColour(colour);
    serializer.loadValue(key_specColor, m_specularColour);
    float luminosity = m_luminosity;
    // Goes through the setter so that a stored number is clamped and a non-finite one is refused.
    if (serializer.loadValue(key_luminosity, luminosity))
        setLuminosity(luminosity);
    float c = m_attenuationConstant, l = m_attenuationLinear, q = m_attenuationQuadratic;
    serializer.loadValue(key_attenConst, c);
    serializer.loadValue(key_attenLinear, l);
    serializer.loadValue(key_attenQuadric, q);
    // The terms are taken together or not at all, since one non-finite term would spoil the range.
    // Coming after colour and luminosity, this computes the range from the values just read.
    if (isFinite(c) && isFinite(l) && isFinite(q))
        setAttenuationAndUpdateRange(c, l, q);
    std::string material = kDefaultFlareMaterial;
    serializer.loadValue(key_flareMat, material);
    // With the sprite gone, setBBSMatName only stores the name, and no material is looked up while
    // reading.
    destroyBillboardSet();
    setBBSMatName(material);
    CXSize size = m_billboardSize;
    if (serializer.loadValue(key_flareSize, size) && isFinite(size.width) && isFinite(size.height))
        setBillboardSize(size);
    float inner = m_spotInnerAngle, outer = m_spotOuterAngle, falloff = m_spotFalloff;
    serializer.loadValue(key_spotInner, inner);
    serializer.loadValue(key_spotOuter, outer);
    serializer.loadValue(key_spotFalloff, falloff);
    if (isFinite(inner) && isFinite(outer) && isFinite(falloff))
        setSpotlightRange(inner, outer, falloff);
}

void CLight::attachToSceneNode(Ogre::SceneNode* parent) {
    if (!parent || !isOgreAlive())
        return;
    CXOgreLockGuard lock;
    Ogre::SceneManager* manager = parent->getCreator();
    // Engine objects belong to the manager that made them, so a move to another scene rebuilds
    // them there.
    if (m_pNode && m_pNode->getCreator() != manager)
        destroyScene();
    if (!m_pOgreLight)
        m_pOgreLight = manager->createLight("L:" + getGUIDstring());
    if (!m_pBillboardSet && !m_billboardMaterialName.empty())
        createBillboardSet(manager);
    if (!m_pNode) {
        m_pNode = parent->createChildSceneNode();
        m_pNode->attachObject(m_pOgreLight);
        if (m_pBillboardSet)
            m_pNode->attachObject(m_pBillboardSet);
    } else if (m_pNode->getParentSceneNode() != parent) {
        // An Ogre node can have only one parent, so it leaves the old one before joining the new.
        if (Ogre::SceneNode* old = m_pNode->getParentSceneNode())
            old->removeChild(m_pNode);
        parent->addChild(m_pNode);
    }
    // Brings in whatever was set while no engine light or node existed.
    applyToOgreLight();
    applyPlacement();
}

// Can be called repeatedly: the pointers are null after the first call, and a later
// attachToSceneNode starts afresh.
void CLight::destroyScene() {
    destroyBillboardSet();
    if (!m_pOgreLight && !m_pNode)
        return;
    // A scene manager destroyed with its objects leaves nothing to destroy here.
    if (isOgreAlive()) {
        CXOgreLockGuard lock;
        // Read before anything is destroyed, because the node and the light are the only way to
        // their manager.
        Ogre::SceneManager* manager = m_pNode ? m_pNode->getCreator() : m_pOgreLight->_getManager();
        if (m_pOgreLight) {
            m_pOgreLight->detachFromParent();
            manager->destroyLight(m_pOgreLight);
        }
        if (m_pNode)
            manager->destroySceneNode(m_pNode);
    }
    m_pOgreLight = nullptr;
    m_pNode = nullptr;
}

// Pushes the whole light state rather than the one changed value, so setters need not know which
// engine calls depend on each other.
void CLight::applyToOgreLight() {
    if (!m_pOgreLight)
        return;
    m_pOgreLight->setType(m_type == ELT_Directional ? Ogre::Light::LT_DIRECTIONAL
                          : m_type == ELT_Spot      ? Ogre::Light::LT_SPOTLIGHT
                                                    : Ogre::Light::LT_POINT);
    m_pOgreLight->setDiffuseColour(Ogre::ColourValue(m_diffuseColour.getRed(), m_diffuseColour.getGreen(),
                                                      m_diffuseColour.getBlue(), m_diffuseColour.getAlpha()));
    m_pOgreLight->setSpecularColour(Ogre::ColourValue(m_specularColour.getRed(), m_specularColour.getGreen(),
                                                       m_specularColour.getBlue(), m_specularColour.getAlpha()));
    m_pOgreLight->setCastShadows(m_castShadows);
    m_pOgreLight->setVisibilityFlags(m_visibilityFlags);
    m_pOgreLight->setVisible(m_visible && m_globalEnable);
    // The engine gets the terms divided by the luminosity: a brighter light fades more slowly.
    const float divisor = m_luminosity > 0.001f ? m_luminosity : 1.0f;
    // The range goes in undivided because calcAttenuationRange has already allowed for the
    // luminosity. At luminosity 2, terms 1, 0, 1 arrive as 0.5, 0, 0.5.
    m_pOgreLight->setAttenuation(m_attenuationRange, m_attenuationConstant / divisor,
                                 m_attenuationLinear / divisor, m_attenuationQuadratic / divisor);
    // Spot values are taken by spot lights only: the type is spot while they are set.
    const Ogre::Light::LightTypes type = m_pOgreLight->getType();
    m_pOgreLight->setType(Ogre::Light::LT_SPOTLIGHT);
    m_pOgreLight->setSpotlightRange(Ogre::Radian(m_spotInnerAngle), Ogre::Radian(m_spotOuterAngle), m_spotFalloff);
    m_pOgreLight->setType(type);
    applyToBillboardSet();
}

// A zero direction gives no orientation, so the node keeps the one it had.
void CLight::applyPlacement() {
    if (!m_pNode)
        return;
    m_pNode->setPosition(m_position);
    // Engine lights shine along their node's -Z.
    if (m_direction.squaredLength() > 0.0f)
        m_pNode->setDirection(m_direction, Ogre::Node::TS_PARENT, Ogre::Vector3::NEGATIVE_UNIT_Z);
}

} // namespace zelkcore
