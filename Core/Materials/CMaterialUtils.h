#pragma once

#include <OgreBlendMode.h>
#include <OgreColourValue.h>
#include <OgreCommon.h>
#include <OgreMaterial.h>
#include <OgreRenderSystem.h>
#include <OgreTextureUnitState.h>

#include <string>

namespace Ogre {
class Pass;
class SubEntity;
} // namespace Ogre

namespace zelkcore {

// Getters and setters of engine materials, passes and texture units as catalog materials lay them
// out. The reflection layer (the unit named "Reflection") is never the material's texture. A
// technique's texture passes are its only pass, or every unlit pass after the first; its colour
// passes are its only pass, or every lit pass that is not ambient-only. The setters of a whole
// material end by leaving it one default technique, compiled.
class CMaterialUtils {
public:
    static bool getTextureNameFromMaterial(const Ogre::MaterialPtr& material, std::string& name);
    // A unit that the engine fills with a shadow texture while it draws: no texture of the material.
    static bool isShadowTextureUnit(const Ogre::TextureUnitState* unit);
    static bool removeTextureFromMaterial(const Ogre::MaterialPtr& material);
    static bool setTextureToMaterial(const Ogre::MaterialPtr& material, const std::string& textureName);
    // Units with texture effects (scrolling, rotating…) keep their own scale.
    static bool setMaterialTextureScale(const Ogre::MaterialPtr& material, float scale);
    static bool setMaterialTextureRotation(const Ogre::MaterialPtr& material, float radians);
    // The colour is read only from a first technique of one pass.
    static bool getMaterialAmbientColor(const Ogre::MaterialPtr& material, Ogre::ColourValue& colour);
    // Drops the lighting-scheme techniques first; an alpha above 0.996 draws opaque.
    static bool setMaterialAmbientColor(const Ogre::MaterialPtr& material, const Ogre::ColourValue& colour);
    static bool setMaterialDiffuseColor(const Ogre::MaterialPtr& material, const Ogre::ColourValue& colour);
    static bool setMaterialSpecularColor(const Ogre::MaterialPtr& material, const Ogre::ColourValue& colour);
    static bool setMaterialShiness(const Ogre::MaterialPtr& material, float shininess);
    static bool setMaterialIlluminationColor(const Ogre::MaterialPtr& material, const Ogre::ColourValue& colour);

    static bool getLightingEnabled(const Ogre::Pass* pass);
    static Ogre::CullingMode getCullingMode(const Ogre::Pass* pass);
    static void setCullingMode(Ogre::Pass* pass, Ogre::CullingMode mode);
    static bool getDepthCheckEnabled(const Ogre::Pass* pass);
    static void setDepthCheckEnabled(Ogre::Pass* pass, bool enabled);
    static bool getDepthWriteEnabled(const Ogre::Pass* pass);
    static void setDepthWriteEnabled(Ogre::Pass* pass, bool enabled);
    static void setAlphaRejectSettings(Ogre::Pass* pass, Ogre::CompareFunction function, unsigned char value,
                                       bool alphaToCoverage);
    static void setSceneBlendType(Ogre::Pass* pass, Ogre::SceneBlendType type);
    static void setSceneBlendFactors(Ogre::Pass* pass, Ogre::SceneBlendFactor source, Ogre::SceneBlendFactor dest);
    static Ogre::SceneBlendFactor getSourceBlendFactor(const Ogre::Pass* pass);
    static Ogre::SceneBlendFactor getDestBlendFactor(const Ogre::Pass* pass);
    // Texture times the current colour (doubled when `set`) in every unit but the reflection layer.
    static void setUnsetColorOperToPass(Ogre::Pass* pass, bool set);
    static Ogre::TextureAddressingMode getTextureAddressingModeU(const Ogre::TextureUnitState* unit);
    static Ogre::TextureAddressingMode getTextureAddressingModeV(const Ogre::TextureUnitState* unit);
    static void setTextureAddressingMode(Ogre::TextureUnitState* unit, Ogre::TextureAddressingMode mode);
    static void setTextureFiltering(Ogre::TextureUnitState* unit, Ogre::TextureFilterOptions options);
    static void setTextureFiltering(Ogre::TextureUnitState* unit, Ogre::FilterOptions minification,
                                    Ogre::FilterOptions magnification, Ogre::FilterOptions mip);
    // The last environment-map or projective effect decides; without one the reflection layer is
    // projective and any other unit has no calculation.
    static Ogre::TexCoordCalcMethod getTexCalcMethod(const Ogre::TextureUnitState* unit);

    static std::string getDatablockOrMaterialName(const Ogre::SubEntity* subEntity);
    static void setDatablockOrMaterialName(Ogre::SubEntity* subEntity, const std::string& name);
};

} // namespace zelkcore
