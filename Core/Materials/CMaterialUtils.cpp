#include "Core/Materials/CMaterialUtils.h"

#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>

#include "Core/Library/LodMeshLoader.h"
#include "Core/Materials/CMaterialOrganizer.h"

namespace zelkcore {

namespace {

bool isReflection(const Ogre::TextureUnitState* unit) { return unit->getName() == "Reflection"; }

bool isTexturePass(const Ogre::Technique* technique, unsigned short index) {
    return technique->getNumPasses() == 1 || (index > 0 && !technique->getPass(index)->getLightingEnabled());
}

bool isColourPass(const Ogre::Technique* technique, const Ogre::Pass* pass) {
    return technique->getNumPasses() == 1 ||
           (pass->getLightingEnabled() && pass->getIlluminationStage() != Ogre::IS_AMBIENT);
}

template <typename F> void forTexturePasses(const Ogre::MaterialPtr& material, F apply) {
    for (Ogre::Technique* technique : material->getTechniques())
        for (unsigned short i = 0; i < technique->getNumPasses(); ++i)
            if (isTexturePass(technique, i))
                apply(technique->getPass(i));
}

template <typename F> void forColourPasses(const Ogre::MaterialPtr& material, F apply) {
    for (Ogre::Technique* technique : material->getTechniques())
        for (Ogre::Pass* pass : technique->getPasses())
            if (isColourPass(technique, pass))
                apply(pass);
}

bool converted(const Ogre::MaterialPtr& material) {
    CMaterialOrganizer::convertMaterialToCompatible(material, true);
    return true;
}

} // namespace

bool CMaterialUtils::isShadowTextureUnit(const Ogre::TextureUnitState* unit) {
    return unit && unit->getContentType() == Ogre::TextureUnitState::CONTENT_SHADOW;
}

bool CMaterialUtils::getTextureNameFromMaterial(const Ogre::MaterialPtr& material, std::string& name) {
    name.clear();
    if (!material)
        return false;
    for (const Ogre::Technique* technique : material->getTechniques())
        for (const Ogre::Pass* pass : technique->getPasses())
            for (const Ogre::TextureUnitState* unit : pass->getTextureUnitStates())
                if (!isReflection(unit) && !isShadowTextureUnit(unit)) {
                    name = unit->getTextureName();
                    return true;
                }
    return true;
}

bool CMaterialUtils::removeTextureFromMaterial(const Ogre::MaterialPtr& material) {
    if (!material)
        return false;
    for (Ogre::Technique* technique : material->getTechniques())
        for (Ogre::Pass* pass : technique->getPasses())
            pass->removeAllTextureUnitStates();
    return converted(material);
}

bool CMaterialUtils::setTextureToMaterial(const Ogre::MaterialPtr& material, const std::string& textureName) {
    if (!material || textureName.empty())
        return false;
    forTexturePasses(material, [&](Ogre::Pass* pass) {
        pass->removeAllTextureUnitStates();
        pass->createTextureUnitState(textureName, 0);
    });
    return converted(material);
}

bool CMaterialUtils::setMaterialTextureScale(const Ogre::MaterialPtr& material, float scale) {
    if (!material)
        return false;
    forTexturePasses(material, [&](Ogre::Pass* pass) {
        for (Ogre::TextureUnitState* unit : pass->getTextureUnitStates())
            if (!isReflection(unit) && unit->getEffects().empty())
                unit->setTextureScale(scale, scale);
    });
    return converted(material);
}

bool CMaterialUtils::setMaterialTextureRotation(const Ogre::MaterialPtr& material, float radians) {
    if (!material)
        return false;
    forTexturePasses(material, [&](Ogre::Pass* pass) {
        for (Ogre::TextureUnitState* unit : pass->getTextureUnitStates())
            if (!isReflection(unit))
                unit->setTextureRotate(Ogre::Radian(radians));
    });
    return converted(material);
}

bool CMaterialUtils::getMaterialAmbientColor(const Ogre::MaterialPtr& material, Ogre::ColourValue& colour) {
    if (!material)
        return false;
    if (material->getNumTechniques() > 0 && material->getTechnique(0)->getNumPasses() == 1)
        colour = material->getTechnique(0)->getPass(0)->getAmbient();
    return true;
}

bool CMaterialUtils::setMaterialAmbientColor(const Ogre::MaterialPtr& material, const Ogre::ColourValue& colour) {
    if (!material)
        return false;
    CMaterialOrganizer::removeMaterialAllSchemeTechniques(material);
    for (Ogre::Technique* technique : material->getTechniques()) {
        if (technique->getNumPasses() == 0)
            continue;
        Ogre::Pass* pass = technique->getPass(0);
        pass->setAmbient(colour);
        pass->setSceneBlending(colour.a > 0.996f ? Ogre::SBT_REPLACE : Ogre::SBT_TRANSPARENT_ALPHA);
        setUnsetColorOperToPass(pass, false);
    }
    return converted(material);
}

bool CMaterialUtils::setMaterialDiffuseColor(const Ogre::MaterialPtr& material, const Ogre::ColourValue& colour) {
    if (!material)
        return false;
    forColourPasses(material, [&](Ogre::Pass* pass) { pass->setDiffuse(colour); });
    return converted(material);
}

bool CMaterialUtils::setMaterialSpecularColor(const Ogre::MaterialPtr& material, const Ogre::ColourValue& colour) {
    if (!material)
        return false;
    forColourPasses(material, [&](Ogre::Pass* pass) { pass->setSpecular(colour); });
    return converted(material);
}

bool CMaterialUtils::setMaterialShiness(const Ogre::MaterialPtr& material, float shininess) {
    if (!material)
        return false;
    forColourPasses(material, [&](Ogre::Pass* pass) { pass->setShininess(shininess); });
    return converted(material);
}

bool CMaterialUtils::setMaterialIlluminationColor(const Ogre::MaterialPtr& material, const Ogre::ColourValue& colour) {
    if (!material)
        return false;
    for (Ogre::Technique* technique : material->getTechniques())
        if (technique->getNumPasses() > 0)
            technique->getPass(0)->setSelfIllumination(colour);
    return converted(material);
}

bool CMaterialUtils::getLightingEnabled(const Ogre::Pass* pass) { return pass->getLightingEnabled(); }
Ogre::CullingMode CMaterialUtils::getCullingMode(const Ogre::Pass* pass) { return pass->getCullingMode(); }
void CMaterialUtils::setCullingMode(Ogre::Pass* pass, Ogre::CullingMode mode) { pass->setCullingMode(mode); }
bool CMaterialUtils::getDepthCheckEnabled(const Ogre::Pass* pass) { return pass->getDepthCheckEnabled(); }
void CMaterialUtils::setDepthCheckEnabled(Ogre::Pass* pass, bool enabled) { pass->setDepthCheckEnabled(enabled); }
bool CMaterialUtils::getDepthWriteEnabled(const Ogre::Pass* pass) { return pass->getDepthWriteEnabled(); }
void CMaterialUtils::setDepthWriteEnabled(Ogre::Pass* pass, bool enabled) { pass->setDepthWriteEnabled(enabled); }

void CMaterialUtils::setAlphaRejectSettings(Ogre::Pass* pass, Ogre::CompareFunction function, unsigned char value,
                                            bool alphaToCoverage) {
    pass->setAlphaRejectSettings(function, value, alphaToCoverage);
}

void CMaterialUtils::setSceneBlendType(Ogre::Pass* pass, Ogre::SceneBlendType type) { pass->setSceneBlending(type); }

void CMaterialUtils::setSceneBlendFactors(Ogre::Pass* pass, Ogre::SceneBlendFactor source,
                                          Ogre::SceneBlendFactor dest) {
    pass->setSceneBlending(source, dest);
}

Ogre::SceneBlendFactor CMaterialUtils::getSourceBlendFactor(const Ogre::Pass* pass) {
    return pass->getSourceBlendFactor();
}

Ogre::SceneBlendFactor CMaterialUtils::getDestBlendFactor(const Ogre::Pass* pass) { return pass->getDestBlendFactor(); }

void CMaterialUtils::setUnsetColorOperToPass(Ogre::Pass* pass, bool set) {
    for (Ogre::TextureUnitState* unit : pass->getTextureUnitStates()) {
        if (isReflection(unit))
            continue;
        unit->setColourOperationEx(set ? Ogre::LBX_MODULATE_X2 : Ogre::LBX_MODULATE, Ogre::LBS_TEXTURE,
                                   Ogre::LBS_CURRENT, Ogre::ColourValue::White, Ogre::ColourValue::White, 0.0f);
        unit->setColourOpMultipassFallback(Ogre::SBF_DEST_COLOUR, set ? Ogre::SBF_SOURCE_COLOUR : Ogre::SBF_ZERO);
    }
}

Ogre::TextureAddressingMode CMaterialUtils::getTextureAddressingModeU(const Ogre::TextureUnitState* unit) {
    return unit->getTextureAddressingMode().u;
}

Ogre::TextureAddressingMode CMaterialUtils::getTextureAddressingModeV(const Ogre::TextureUnitState* unit) {
    return unit->getTextureAddressingMode().v;
}

void CMaterialUtils::setTextureAddressingMode(Ogre::TextureUnitState* unit, Ogre::TextureAddressingMode mode) {
    unit->setTextureAddressingMode(mode);
}

void CMaterialUtils::setTextureFiltering(Ogre::TextureUnitState* unit, Ogre::TextureFilterOptions options) {
    unit->setTextureFiltering(options);
}

void CMaterialUtils::setTextureFiltering(Ogre::TextureUnitState* unit, Ogre::FilterOptions minification,
                                         Ogre::FilterOptions magnification, Ogre::FilterOptions mip) {
    unit->setTextureFiltering(minification, magnification, mip);
}

Ogre::TexCoordCalcMethod CMaterialUtils::getTexCalcMethod(const Ogre::TextureUnitState* unit) {
    Ogre::TexCoordCalcMethod method = Ogre::TEXCALC_NONE;
    for (const auto& entry : unit->getEffects()) {
        const Ogre::TextureUnitState::TextureEffect& effect = entry.second;
        if (effect.type == Ogre::TextureUnitState::ET_ENVIRONMENT_MAP) {
            switch (effect.subtype) {
            case Ogre::TextureUnitState::ENV_PLANAR:
                method = Ogre::TEXCALC_ENVIRONMENT_MAP_PLANAR;
                break;
            case Ogre::TextureUnitState::ENV_CURVED:
                method = Ogre::TEXCALC_ENVIRONMENT_MAP;
                break;
            case Ogre::TextureUnitState::ENV_REFLECTION:
                method = Ogre::TEXCALC_ENVIRONMENT_MAP_REFLECTION;
                break;
            case Ogre::TextureUnitState::ENV_NORMAL:
                method = Ogre::TEXCALC_ENVIRONMENT_MAP_NORMAL;
                break;
            default:
                break;
            }
        } else if (effect.type == Ogre::TextureUnitState::ET_PROJECTIVE_TEXTURE) {
            method = Ogre::TEXCALC_PROJECTIVE_TEXTURE;
        }
    }
    if (method != Ogre::TEXCALC_NONE)
        return method;
    return isReflection(unit) ? Ogre::TEXCALC_PROJECTIVE_TEXTURE : Ogre::TEXCALC_NONE;
}

std::string CMaterialUtils::getDatablockOrMaterialName(const Ogre::SubEntity* subEntity) {
    return subEntity->getMaterialName();
}

void CMaterialUtils::setDatablockOrMaterialName(Ogre::SubEntity* subEntity, const std::string& name) {
    subEntity->setMaterialName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    LodMeshLoader::matchReducedEntities(subEntity->getParent());
}

} // namespace zelkcore
