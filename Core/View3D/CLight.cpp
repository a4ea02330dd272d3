#include "Core/View3D/CLight.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXOgreLock.h"

#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace zelkcore {

CLight::CLight() : CRoot(true) {}

CLight::~CLight() { destroyScene(); }

bool CLight::isKindOf(EClassIdentification classId) const { return classId == ECI_Light || classId == ECI_Root; }

EClassIdentification CLight::getClassId() const { return ECI_Light; }

void CLight::setPosition(const Ogre::Vector3& position) {
    m_position = position;
    applyPlacement();
}

void CLight::setDirection(const Ogre::Vector3& direction) {
    m_direction = direction;
    if (m_direction.squaredLength() > 0.0f)
        m_direction.normalise();
    applyPlacement();
}

void CLight::setType(ELightType type) {
    m_type = type;
    applyToOgreLight();
}

void CLight::setDiffuseColour(const Ogre::ColourValue& colour) {
    m_diffuseColour = colour;
    applyToOgreLight();
}

void CLight::setSpecularColour(const Ogre::ColourValue& colour) {
    m_specularColour = colour;
    applyToOgreLight();
}

void CLight::setVisible(bool on, bool globalEnable) {
    m_visible = on;
    m_globalEnable = globalEnable;
    applyToOgreLight();
}

void CLight::setCastShadows(bool cast) {
    m_castShadows = cast;
    applyToOgreLight();
}

void CLight::setVisibilityFlags(uint32_t flags) {
    m_visibilityFlags = flags;
    applyToOgreLight();
}

void CLight::attachToSceneNode(Ogre::SceneNode* parent) {
    if (!parent || !isOgreAlive())
        return;
    CXOgreLockGuard lock;
    Ogre::SceneManager* manager = parent->getCreator();
    if (m_pNode && m_pNode->getCreator() != manager)
        destroyScene();
    if (!m_pOgreLight)
        m_pOgreLight = manager->createLight("L:" + getGUIDstring());
    if (!m_pNode) {
        m_pNode = parent->createChildSceneNode();
        m_pNode->attachObject(m_pOgreLight);
    } else if (m_pNode->getParentSceneNode() != parent) {
        if (Ogre::SceneNode* old = m_pNode->getParentSceneNode())
            old->removeChild(m_pNode);
        parent->addChild(m_pNode);
    }
    applyToOgreLight();
    applyPlacement();
}

void CLight::destroyScene() {
    if (!m_pOgreLight && !m_pNode)
        return;
    // A scene manager destroyed with its objects leaves nothing to destroy here.
    if (isOgreAlive()) {
        CXOgreLockGuard lock;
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

void CLight::applyToOgreLight() {
    if (!m_pOgreLight)
        return;
    m_pOgreLight->setType(m_type == ELT_Directional ? Ogre::Light::LT_DIRECTIONAL
                          : m_type == ELT_Spot      ? Ogre::Light::LT_SPOTLIGHT
                                                    : Ogre::Light::LT_POINT);
    m_pOgreLight->setDiffuseColour(m_diffuseColour);
    m_pOgreLight->setSpecularColour(m_specularColour);
    m_pOgreLight->setCastShadows(m_castShadows);
    m_pOgreLight->setVisibilityFlags(m_visibilityFlags);
    m_pOgreLight->setVisible(m_visible && m_globalEnable);
}

void CLight::applyPlacement() {
    if (!m_pNode)
        return;
    m_pNode->setPosition(m_position);
    // Engine lights shine along their node's -Z.
    if (m_direction.squaredLength() > 0.0f)
        m_pNode->setDirection(m_direction, Ogre::Node::TS_PARENT, Ogre::Vector3::NEGATIVE_UNIT_Z);
}

} // namespace zelkcore
