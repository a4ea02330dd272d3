#pragma once

#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Model/Products/CRoot.h"

#include <OgreVector.h>

#include <string>

namespace zelkcore {

// One light source of the model: the lamp of a piece of furniture, of a 3D image or of the
// project. It keeps the light's settings as model data; the engine light and its glow sprite are
// made from them when the owner's scene is built.
class CLight : public CRoot {
public:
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
    // Takes every setting of the other light, not its identity.
    void assign(const CLight& other);

    const Ogre::Vector3& getPosition() const { return m_position; }
    void setPosition(const Ogre::Vector3& position) { m_position = position; }
    const Ogre::Vector3& getDirection() const { return m_direction; }
    // Stored normalised; a zero vector is stored as it is.
    void setDirection(const Ogre::Vector3& direction);
    // A NaN position becomes the origin and a NaN direction straight down.
    void sanitize();

    int getType() const { return m_type; }
    void setType(int type) { m_type = type; }
    const CXColor& getDiffuseColour() const { return m_diffuseColour; }
    void setDiffuseColour(const CXColor& colour);
    const CXColor& getSpecularColour() const { return m_specularColour; }
    void setSpecularColour(const CXColor& colour) { m_specularColour = colour; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool getCastShadows() const { return m_castShadows; }
    void setCastShadows(bool cast) { m_castShadows = cast; }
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
    void setBBSMatName(const std::string& name) { m_billboardMaterialName = name; }
    // The glow sprite is made from the material name and size when the scene is built.
    void destroyBillboardSet() {}
    const CXSize& getBillboardSize() const { return m_billboardSize; }
    void setBillboardSize(const CXSize& size) { m_billboardSize = size; }

private:
    Ogre::Vector3 m_position = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_direction = Ogre::Vector3::NEGATIVE_UNIT_Z;
    int m_type = ELT_Point;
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
    bool m_castShadows = true;
    float m_luminosity = 1.0f;
    std::string m_name;
    std::string m_billboardMaterialName;
    CXSize m_billboardSize;
};

} // namespace zelkcore
