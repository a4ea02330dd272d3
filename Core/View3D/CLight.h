#pragma once

#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Model/Products/CRoot.h"

#include <OgreColourValue.h>
#include <OgreVector.h>

#include <cstdint>

namespace Ogre {
class Light;
class SceneNode;
} // namespace Ogre

namespace zelkcore {

// One light source of the model, kept as model data in its owner's local space. The engine light
// is made from these values once the light joins a scene, on a node of its own under the owner's
// node, and follows every later change.
class CLight : public CRoot {
public:
    // The engine's light types.
    enum ELightType : int {
        ELT_Point = 0,
        ELT_Directional = 1,
        ELT_Spot = 2,
    };

    CLight();
    ~CLight() override;
    CLight(const CLight&) = delete;
    CLight& operator=(const CLight&) = delete;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;

    const Ogre::Vector3& getPosition() const { return m_position; }
    void setPosition(const Ogre::Vector3& position);
    const Ogre::Vector3& getDirection() const { return m_direction; }
    // Stored normalised; a zero vector is stored as it is.
    void setDirection(const Ogre::Vector3& direction);

    ELightType getType() const { return m_type; }
    void setType(ELightType type);
    const Ogre::ColourValue& getDiffuseColour() const { return m_diffuseColour; }
    void setDiffuseColour(const Ogre::ColourValue& colour);
    const Ogre::ColourValue& getSpecularColour() const { return m_specularColour; }
    void setSpecularColour(const Ogre::ColourValue& colour);
    // Switched on; the engine light shines only while both this and the owner's visibility are
    // on.
    bool isVisible() const { return m_visible; }
    void setVisible(bool on, bool globalEnable = true);
    bool getCastShadows() const { return m_castShadows; }
    void setCastShadows(bool cast);
    uint32_t getVisibilityFlags() const { return m_visibilityFlags; }
    void setVisibilityFlags(uint32_t flags);
    // The size of the glow drawn at the light; kept for when the glow is drawn.
    const CXSize& getBillboardSize() const { return m_billboardSize; }
    void setBillboardSize(const CXSize& size) { m_billboardSize = size; }

    // The engine light while the light is in a scene; null otherwise.
    Ogre::Light* getOgreLight() const { return m_pOgreLight; }
    Ogre::SceneNode* getSceneNode() const { return m_pNode; }
    // Puts the light into the scene of `parent` on a node of its own, making its engine light on
    // that scene's manager; moves to the new parent when it was elsewhere. Nothing without an
    // engine or a node.
    void attachToSceneNode(Ogre::SceneNode* parent);
    // Destroys the engine light and its node; the model values stay.
    void destroyScene();

private:
    void applyToOgreLight();
    void applyPlacement();

    Ogre::Light* m_pOgreLight = nullptr;
    Ogre::SceneNode* m_pNode = nullptr;
    Ogre::Vector3 m_position = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_direction = Ogre::Vector3::NEGATIVE_UNIT_Z;
    ELightType m_type = ELT_Point;
    Ogre::ColourValue m_diffuseColour = Ogre::ColourValue::White;
    Ogre::ColourValue m_specularColour = Ogre::ColourValue::Black;
    bool m_visible = true;
    bool m_globalEnable = true;
    bool m_castShadows = true;
    uint32_t m_visibilityFlags = 0x40000;
    CXSize m_billboardSize{0.0f, 0.0f};
};

} // namespace zelkcore
