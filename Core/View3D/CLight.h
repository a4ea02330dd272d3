#pragma once

#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Model/Products/CRoot.h"

#include <OgreVector.h>

#include <cstdint>
#include <string>

namespace Ogre {
class BillboardSet;
class Light;
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace zelkcore {

// One light source of the model: the lamp of a piece of furniture, of a 3D image or of the
// project, kept as model data in its owner's local space. The engine light is made from these
// values once the light joins a scene, on a node of its own under the owner's node, and follows
// every later change.
class CLight : public CRoot {
public:
    // The engine's light types.
    enum ELightType : int {
        ELT_Point = 0,
        ELT_Directional = 1,
        ELT_Spot = 2,
    };

    // The glow material of lights whose document names none.
    static constexpr const char* kDefaultFlareMaterial = "fx/LightMaterial";

    CLight();
    ~CLight() override;
    CLight(const CLight&) = delete;
    CLight& operator=(const CLight&) = delete;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    // The light's values in the order of its record; reading sanitizes the place and direction.
    void serialize(CRootSerializer& serializer) override;
    // Takes every setting of the other light, not its identity or its engine light.
    void assign(const CLight& other);

    const Ogre::Vector3& getPosition() const { return m_position; }
    void setPosition(const Ogre::Vector3& position);
    const Ogre::Vector3& getDirection() const { return m_direction; }
    // Stored normalised; a zero vector is stored as it is.
    void setDirection(const Ogre::Vector3& direction);
    // A NaN position becomes the origin and a NaN direction straight down.
    void sanitize();

    ELightType getType() const { return m_type; }
    void setType(ELightType type);
    const CXColor& getDiffuseColour() const { return m_diffuseColour; }
    // The attenuation range follows the colour's brightness.
    void setDiffuseColour(const CXColor& colour);
    const CXColor& getSpecularColour() const { return m_specularColour; }
    void setSpecularColour(const CXColor& colour);
    // Switched on; the engine light shines only while both this and the owner's visibility are
    // on.
    bool isVisible() const { return m_visible; }
    void setVisible(bool on, bool globalEnable = true);
    bool getCastShadows() const { return m_castShadows; }
    void setCastShadows(bool cast);
    uint32_t getVisibilityFlags() const { return m_visibilityFlags; }
    void setVisibilityFlags(uint32_t flags);
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    float getLuminosity() const { return m_luminosity; }
    // Clamped to [0.01, 10]; the range follows.
    void setLuminosity(float luminosity);
    float getAttenuationConstant() const { return m_attenuationConstant; }
    float getAttenuationLinear() const { return m_attenuationLinear; }
    float getAttenuationQuadratic() const { return m_attenuationQuadratic; }
    float getAttenuationRange() const { return m_attenuationRange; }
    // Stores the three terms and the distance at which the light fades below a visible level.
    void setAttenuationAndUpdateRange(float constant, float linear, float quadratic);
    // The range the stored attenuation would have at that luminosity.
    float calcAttenuationRange(float luminosity) const;

    float getSpotInnerAngle() const { return m_spotInnerAngle; }
    float getSpotOuterAngle() const { return m_spotOuterAngle; }
    float getSpotFalloff() const { return m_spotFalloff; }
    void setSpotlightRange(float inner, float outer, float falloff);

    const std::string& getBBSMatName() const { return m_billboardMaterialName; }
    // A material the engine does not know is logged; the light goes on shining.
    void setBBSMatName(const std::string& name);
    // The glow sprite is made, beside the engine light, when a light with a material name joins a
    // scene.
    void destroyBillboardSet();
    const CXSize& getBillboardSize() const { return m_billboardSize; }
    // Applied to the glow sprite only when both sides are above 0.
    void setBillboardSize(const CXSize& size);
    Ogre::BillboardSet* getBillboardSet() const { return m_pBillboardSet; }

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
    void applyToBillboardSet();
    void createBillboardSet(Ogre::SceneManager* manager);

    Ogre::Light* m_pOgreLight = nullptr;
    Ogre::BillboardSet* m_pBillboardSet = nullptr;
    Ogre::SceneNode* m_pNode = nullptr;
    Ogre::Vector3 m_position = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_direction = Ogre::Vector3::NEGATIVE_UNIT_Z;
    ELightType m_type = ELT_Point;
    CXColor m_diffuseColour{1.0f, 1.0f, 1.0f, 1.0f};
    CXColor m_specularColour{0.0f, 0.0f, 0.0f, 1.0f};
    float m_attenuationConstant = 1.0f;
    float m_attenuationLinear = 0.0f;
    float m_attenuationQuadratic = 1.0f;
    float m_attenuationRange = 900.0f;
    float m_spotInnerAngle = 1.5707964f;
    float m_spotOuterAngle = 1.5707964f;
    float m_spotFalloff = 1.0f;
    bool m_visible = true;
    bool m_globalEnable = true;
    bool m_castShadows = true;
    uint32_t m_visibilityFlags = 0x40000;
    float m_luminosity = 1.0f;
    std::string m_name;
    std::string m_billboardMaterialName;
    CXSize m_billboardSize{0.0f, 0.0f};
};

} // namespace zelkcore
