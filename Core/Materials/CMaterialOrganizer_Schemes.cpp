// The lighting schemes of the 3D view: techniques converted from the catalog's fixed-function
// materials to our GPU programs, built when the engine first draws a material under a scheme.
#include "Core/Materials/CMaterialOrganizer.h"

#include <OgreGpuProgramParams.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <cstring>
#include <set>
#include <vector>

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Materials/CMaterialUtils.h"

namespace zelkcore {

// The position in this table is also the column in the program tables below: "pp_lighting_sm" is 3
// in both. handleSchemeNotFound uses the engine's scheme index for both, so the engine has to
// number the schemes in this order.
const char* const CMaterialOrganizer::m_saMaterialSchemeNames[kSchemeCount] = {
    "Default", "pp_lighting", "pp_lighting_no_specular", "pp_lighting_sm", "pp_lighting_sm_no_specular",
    "ffp_lighting_1pass"};

// Entry 0 of each row repeats entry 1; entry 5 (the single-pass scheme) has no per-light programs.
#define ZELK_LIGHT_ROW(a, b, c, d) a, a, b, c, d, ""
// Three rows of six, read as row offset plus scheme index. Offset 0 is for materials without alpha
// rejection, 6 for alpha rejection with a texture matrix, 12 for alpha rejection without one.
// Offset 12 and scheme 3 give entry 15, "shadowReceiverPointLight_txt0nm_ar_vs".
const char* const CMaterialOrganizer::m_saPointLightingSchemeVSPrograms[18] = {
    ZELK_LIGHT_ROW("LightingPointVS", "LightingPointNoSpecularVS", "shadowReceiverPointLight_vs",
                   "shadowReceiverPointLight_nospecular_vs"),
    ZELK_LIGHT_ROW("LightingPoint_txt0_ar_VS", "LightingPoint_txt0_ar_NoSpecularVS", "shadowReceiverPointLight_txt0_ar_vs",
                   "shadowReceiverPointLight_txt0_ar_nospecular_vs"),
    ZELK_LIGHT_ROW("LightingPoint_txt0nm_ar_VS", "LightingPoint_txt0nm_ar_NoSpecularVS",
                   "shadowReceiverPointLight_txt0nm_ar_vs", "shadowReceiverPointLight_txt0nm_ar_nospecular_vs")};
// Read with the same index as the vertex table. The second and third rows are alike because the
// texture matrix concerns the vertex program only.
const char* const CMaterialOrganizer::m_saPointLightingSchemeFSPrograms[18] = {
    ZELK_LIGHT_ROW("LightingPointPS", "LightingPointNoSpecularPS", "shadowReceiverPointLight_ps",
                   "shadowReceiverPointLight_nospecular_ps"),
    ZELK_LIGHT_ROW("LightingPoint_txt0_ar_PS", "LightingPoint_txt0_ar_NoSpecularPS", "shadowReceiverPointLight_txt0_ar_ps",
                   "shadowReceiverPointLight_txt0_ar_nospecular_ps"),
    ZELK_LIGHT_ROW("LightingPoint_txt0_ar_PS", "LightingPoint_txt0_ar_NoSpecularPS", "shadowReceiverPointLight_txt0_ar_ps",
                   "shadowReceiverPointLight_txt0_ar_nospecular_ps")};
// Same layout as the point light table. The three light types are addressed with one index, so a
// row or column added here has to be added to the other tables too.
const char* const CMaterialOrganizer::m_saDirLightingSchemeVSPrograms[18] = {
    ZELK_LIGHT_ROW("LightingDirectionalVS", "LightingDirectionalNoSpecularVS", "shadowReceiverDirectionalLight_vs",
                   "shadowReceiverDirectionalLight_nospecular_vs"),
    ZELK_LIGHT_ROW("LightingDirectional_txt0_ar_VS", "LightingDirectional_txt0_ar_NoSpecularVS",
                   "shadowReceiverDirectionalLight_txt0_ar_vs", "shadowReceiverDirectionalLight_txt0_ar_nospecular_vs"),
    ZELK_LIGHT_ROW("LightingDirectional_txt0nm_ar_VS", "LightingDirectional_txt0nm_ar_NoSpecularVS",
                   "shadowReceiverDirectionalLight_txt0nm_ar_vs", "shadowReceiverDirectionalLight_txt0nm_ar_nospecular_vs")};
// Pairs entry by entry with the directional vertex table; as for point lights, the last two rows
// are alike.
const char* const CMaterialOrganizer::m_saDirLightingSchemeFSPrograms[18] = {
    ZELK_LIGHT_ROW("LightingDirectionalPS", "LightingDirectionalNoSpecularPS", "shadowReceiverDirectionalLight_ps",
                   "shadowReceiverDirectionalLight_nospecular_ps"),
    ZELK_LIGHT_ROW("LightingDirectional_txt0_ar_PS", "LightingDirectional_txt0_ar_NoSpecularPS",
                   "shadowReceiverDirectionalLight_txt0_ar_ps", "shadowReceiverDirectionalLight_txt0_ar_nospecular_ps"),
    ZELK_LIGHT_ROW("LightingDirectional_txt0_ar_PS", "LightingDirectional_txt0_ar_NoSpecularPS",
                   "shadowReceiverDirectionalLight_txt0_ar_ps", "shadowReceiverDirectionalLight_txt0_ar_nospecular_ps")};
// Same layout again. Only the shadow receiver entries carry the "par_" prefix, so the names cannot
// be derived from the point light table by exchanging one word.
const char* const CMaterialOrganizer::m_saSpotLightingSchemeVSPrograms[18] = {
    ZELK_LIGHT_ROW("LightingSpotVS", "LightingSpotNoSpecularVS", "par_shadowReceiverSpotLight_vs",
                   "par_shadowReceiverSpotLight_nospecular_vs"),
    ZELK_LIGHT_ROW("LightingSpot_txt0_ar_VS", "LightingSpot_txt0_ar_NoSpecularVS", "par_shadowReceiverSpotLight_txt0_ar_vs",
                   "par_shadowReceiverSpotLight_txt0_ar_nospecular_vs"),
    ZELK_LIGHT_ROW("LightingSpot_txt0nm_ar_VS", "LightingSpot_txt0nm_ar_NoSpecularVS",
                   "par_shadowReceiverSpotLight_txt0nm_ar_vs", "par_shadowReceiverSpotLight_txt0nm_ar_nospecular_vs")};
// Pairs entry by entry with the spot light vertex table.
const char* const CMaterialOrganizer::m_saSpotLightingSchemeFSPrograms[18] = {
    ZELK_LIGHT_ROW("LightingSpotPS", "LightingSpotNoSpecularPS", "par_shadowReceiverSpotLight_ps",
                   "par_shadowReceiverSpotLight_nospecular_ps"),
    ZELK_LIGHT_ROW("LightingSpot_txt0_ar_PS", "LightingSpot_txt0_ar_NoSpecularPS", "par_shadowReceiverSpotLight_txt0_ar_ps",
                   "par_shadowReceiverSpotLight_txt0_ar_nospecular_ps"),
    ZELK_LIGHT_ROW("LightingSpot_txt0_ar_PS", "LightingSpot_txt0_ar_NoSpecularPS", "par_shadowReceiverSpotLight_txt0_ar_ps",
                   "par_shadowReceiverSpotLight_txt0_ar_nospecular_ps")};
#undef ZELK_LIGHT_ROW

namespace {

// A reflection layer is recognised by this unit name alone, not by its texture. Renaming the unit
// would make it an ordinary texture to the code below.
const char* const kReflectionUnit = "Reflection";
const char* const kReflectionTexture = "Reflection.png";
// Strength given to a reflection layer that is added while passes are joined or split, where no
// percentage from the user is at hand.
constexpr float kJoinedReflectionFactor = 0.3f;

// Declared here because handleSchemeNotFound uses it before its definition, which stands in a
// later unnamed namespace of the same translation unit.
bool stronglyTransparent(const Ogre::Material* material, float threshold);

bool isReflectionUnit(const Ogre::TextureUnitState* unit) { return unit->getName() == kReflectionUnit; }

// CMPF_ALWAYS_PASS is Ogre's way of saying that no pixel is rejected, so any other function means
// that rejection is on.
bool alphaRejects(const Ogre::Pass* pass) { return pass->getAlphaRejectFunction() != Ogre::CMPF_ALWAYS_PASS; }

// Turns a new or an existing unit into the reflection layer. The manual blend mixes texture *
// factor + current * (1 - factor), so 0.3 shows 30 percent reflection over 70 percent of the
// surface below. Calling it again on the same unit just changes the strength.
void setReflectionLayer(Ogre::TextureUnitState* unit, float factor) {
    unit->setName(kReflectionUnit);
    unit->setTextureName(kReflectionTexture);
    unit->setColourOperationEx(Ogre::LBX_BLEND_MANUAL, Ogre::LBS_TEXTURE, Ogre::LBS_CURRENT, Ogre::ColourValue::White,
                               Ogre::ColourValue::White, factor);
    unit->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
    unit->setColourOpMultipassFallback(Ogre::SBF_ONE, Ogre::SBF_ONE);
}

// Units without a texture go; the reflection layer stays only where it shows.
bool cleanPassUnits(Ogre::Pass* pass, bool withReflection) {
    bool hasReflection = false;
    // Runs from the last unit to the first, since removing a unit shifts those behind it. The test
    // i-- > 0 also suits an unsigned counter, which can never go below zero.
    for (unsigned short i = pass->getNumTextureUnitStates(); i-- > 0;) {
        Ogre::TextureUnitState* unit = pass->getTextureUnitState(i);
        if (!isReflectionUnit(unit)) {
            if (unit->getTextureName().empty())
                pass->removeTextureUnitState(i);
            continue;
        }
        const Ogre::LayerBlendModeEx& mode = unit->getColourBlendMode();
        // An existing layer is kept if the caller wants reflection, or if its own blend makes it
        // visible: either the texture alone, or a manual blend with a factor above zero.
        if (withReflection || mode.operation == Ogre::LBX_SOURCE1 ||
            (mode.operation == Ogre::LBX_BLEND_MANUAL && mode.factor > 0.0f))
            hasReflection = true;
        else
            pass->removeTextureUnitState(i);
    }
    // Tells callers whether a reflection layer is left, so they add one only where it is missing.
    return hasReflection;
}

void clearPrograms(Ogre::Pass* pass) {
    pass->setVertexProgram("");
    pass->setFragmentProgram("");
}

// Does nothing if the pass has no fragment program or the program lacks the constant. The lookup
// comes first because Ogre by default throws when a named constant is unknown.
void setBlendFactor(Ogre::Pass* pass, const char* name, float value) {
    if (!pass->hasFragmentProgram())
        return;
    const Ogre::GpuProgramParametersSharedPtr parameters = pass->getFragmentProgramParameters();
    if (parameters && parameters->_findNamedConstantDefinition(name))
        parameters->setNamedConstant(name, value);
}

// Picks the end of the fragment program's name for a sphere or projective texture. LBX_SOURCE1
// shares the manual program, because a manual blend with factor 1 yields the texture alone.
// Operations without a case of their own are drawn as a plain modulate.
const char* sphereOrProjFragment(Ogre::LayerBlendOperationEx operation) {
    switch (operation) {
    case Ogre::LBX_SOURCE1:
    case Ogre::LBX_BLEND_MANUAL:
        return "man_PS";
    case Ogre::LBX_MODULATE_X2:
        return "mod2_PS";
    case Ogre::LBX_ADD:
        return "add_PS";
    default:
        return "mod_PS";
    }
}

// The units that the engine fills with the shadow textures of the light each iteration draws (a
// point light has two paraboloid halves); the receiver programs' samplers are told where they are.
void addShadowTextureUnits(Ogre::Pass* pass, unsigned short count) {
    // There are two names, so count must not exceed 2.
    static const char* const kSamplers[2] = {"shadowMap0", "shadowMap1"};
    for (unsigned short i = 0; i < count; ++i) {
        Ogre::TextureUnitState* unit = pass->createTextureUnitState();
        // Marks the unit as one that Ogre fills with a shadow texture while rendering, so it
        // carries no texture name of its own.
        unit->setContentType(Ogre::TextureUnitState::CONTENT_SHADOW);
        unit->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
        unit->setTextureFiltering(Ogre::FO_LINEAR, Ogre::FO_LINEAR, Ogre::FO_NONE);
        if (!pass->hasFragmentProgram())
            continue;
        const Ogre::GpuProgramParametersSharedPtr parameters = pass->getFragmentProgramParameters();
        // The new unit is the last one, so its index is the count minus one. With one texture
        // already in the pass and count 2, shadowMap0 is set to 1 and shadowMap1 to 2. The
        // fragment program has to be set before this function is called.
        if (parameters && parameters->_findNamedConstantDefinition(kSamplers[i]))
            parameters->setNamedConstant(kSamplers[i], int(pass->getNumTextureUnitStates() - 1));
    }
}

} // namespace

// An index outside the table gives the default scheme's name, so the result is never null.
const char* CMaterialOrganizer::getViewportSchemeName(int scheme) {
    if (scheme < 0 || scheme >= kSchemeCount)
        return m_saMaterialSchemeNames[kDefaultScheme];
    return m_saMaterialSchemeNames[scheme];
}

// Tells whether a vertex program with a texture matrix is needed. The answer chooses between the
// names with "txt0" and those with "txt0nm".
bool CMaterialOrganizer::needsTextureMatrix(const Ogre::TextureUnitState* unit) {
    if (!unit)
        return false;
    // Effects are asked before the matrix, because a moving texture can have an identity matrix at
    // this moment and another one in the next frame.
    if (!unit->getEffects().empty() || isReflectionUnit(unit))
        return true;
    // The comparison is exact. Even a tiny deviation from identity selects the program that
    // applies the matrix.
    const Ogre::Matrix4& transform = unit->getTextureTransform();
    for (size_t row = 0; row < 4; ++row)
        for (size_t column = 0; column < 4; ++column)
            if (transform[row][column] != Ogre::Matrix4::IDENTITY[row][column])
                return true;
    return false;
}

// Replaces the fixed-function state of one pass by a pair of programs whose names are put together
// from a lighting prefix and a texture part. An unlit decal with one plain texture gets
// "FFPNoLighting_na1pass_txt0nm_VS" and "FFPNoLighting_na1pass_txt0mod_PS". False reports an
// unsupported texture setup; programs are set even then.
bool CMaterialOrganizer::setFFPtoPass(Ogre::Pass* pass, const Ogre::Material* material, bool forceUnlit, bool decal) {
    if (!pass)
        return false;
    const char* materialName = material ? material->getName().c_str() : "";
    bool result = true;
    std::string prefix;
    bool alphaRejection = false;
    if (pass->getLightingEnabled() && !forceUnlit) {
        prefix = "FFPDirLighting_1pass1light_";
        // The pass is repeated for each directional light, and with one light per iteration the
        // program has to know a single light only.
        pass->setIteratePerLight(true, true, Ogre::Light::LT_DIRECTIONAL);
        pass->setLightCountPerIteration(1);
    } else {
        // Looked at only for passes drawn without lighting, and never for a decal. In the lit
        // branch it stays false, which leaves the choice to the texture kind.
        alphaRejection = pass->getNumTextureUnitStates() > 0 && alphaRejects(pass) && !decal;
        // The "na" programs serve decals and passes whose self-illumination is white and that
        // reject nothing. Any other unlit pass uses the first prefix.
        prefix = !decal && (pass->getSelfIllumination() != Ogre::ColourValue::White || alphaRejection)
                     ? "FFPNoLighting_1pass_"
                     : "FFPNoLighting_na1pass_";
    }
    std::string vertex = "VS";
    std::string fragment = "PS";
    // A blend factor for the fragment program's constant, once the program is set.
    const char* factorName = nullptr;
    float factor = 1.0f;
    const unsigned short units = pass->getNumTextureUnitStates();
    // Returns a copy of the unit's colour blend and says through "usable" whether it can be relied
    // on. A blend of another type is logged, and the callers below then fall back to modulate
    // programs.
    auto colourBlend = [&](const Ogre::TextureUnitState* unit, bool& usable) {
        const Ogre::LayerBlendModeEx& mode = unit->getColourBlendMode();
        usable = mode.blendType == Ogre::LBT_COLOUR;
        if (!usable)
            CXLogMessage(0, "In material '%s' found unsupported TextureUnit LBT: %d", materialName, int(mode.blendType));
        return mode;
    };
    // With alpha rejection the first unit alone decides, however many there are, so such a pass
    // never reaches the branches for two or more units.
    if (units == 1 || (units > 0 && alphaRejection)) {
        const Ogre::TextureUnitState* unit = pass->getTextureUnitState(0);
        bool usable = true;
        const Ogre::LayerBlendModeEx mode = colourBlend(unit, usable);
        const int method = CMaterialUtils::getTexCalcMethod(unit);
        const bool sphere = method == Ogre::TEXCALC_ENVIRONMENT_MAP;
        const bool projective = method == Ogre::TEXCALC_PROJECTIVE_TEXTURE;
        if (alphaRejection || (!sphere && !projective)) {
            if (!alphaRejection && method != Ogre::TEXCALC_NONE) {
                CXLogMessage(0, "In material '%s' found unsupported TexCoordCalcMethod: %d", materialName, method);
                result = false;
            }
            // The two choices are independent: rejection adds "_ar" and a missing matrix adds
            // "nm". A rejecting pass with an untransformed texture thus gets "txt0nm_ar_VS".
            const bool matrix = needsTextureMatrix(unit);
            vertex = alphaRejection ? (matrix ? "txt0_ar_VS" : "txt0nm_ar_VS") : (matrix ? "txt0_VS" : "txt0nm_VS");
            fragment = alphaRejection                                           ? "txt0mod_ar_PS"
                       : usable && mode.operation == Ogre::LBX_MODULATE_X2 ? "txt0mod2_PS"
                                                                               : "txt0mod_PS";
        } else {
            // Kind and blend are joined to one name: a sphere map with LBX_ADD gives
            // "txt0sphere_VS" and "txt0sphereadd_PS".
            const std::string kind = sphere ? "txt0sphere" : "txt0proj";
            vertex = kind + "_VS";
            fragment = kind + (usable ? sphereOrProjFragment(mode.operation) : "mod_PS");
            // Only the manual programs are given a factor. LBX_SOURCE1 has none of its own and is
            // expressed as 1, the texture alone.
            if (usable && (mode.operation == Ogre::LBX_SOURCE1 || mode.operation == Ogre::LBX_BLEND_MANUAL)) {
                factorName = "blend_factor0";
                factor = mode.operation == Ogre::LBX_SOURCE1 ? 1.0f : float(mode.factor);
            }
        }
    } else if (units == 2) {
        const Ogre::TextureUnitState* first = pass->getTextureUnitState(0);
        const Ogre::TextureUnitState* second = pass->getTextureUnitState(1);
        bool firstUsable = true;
        bool secondUsable = true;
        const Ogre::LayerBlendModeEx firstMode = colourBlend(first, firstUsable);
        const Ogre::LayerBlendModeEx secondMode = colourBlend(second, secondUsable);
        const bool matrix = needsTextureMatrix(first);
        // The first texture can only modulate or modulate doubled, so any other operation on it is
        // drawn as a plain modulate.
        const std::string head =
            firstUsable && firstMode.operation == Ogre::LBX_MODULATE_X2 ? "txt0mod2_" : "txt0mod_";
        // The second unit's coordinate method selects the program family. The first unit is taken
        // as an ordinary texture and is asked for its matrix only.
        const int method = CMaterialUtils::getTexCalcMethod(second);
        const bool manual = secondUsable && (secondMode.operation == Ogre::LBX_SOURCE1 ||
                                             secondMode.operation == Ogre::LBX_BLEND_MANUAL);
        if (manual) {
            factorName = "blend_factor1";
            factor = secondMode.operation == Ogre::LBX_SOURCE1 ? 1.0f : float(secondMode.factor);
        }
        if (method == Ogre::TEXCALC_ENVIRONMENT_MAP) {
            vertex = matrix ? "txt0_txt1sphere_VS" : "txt0nm_txt1sphere_VS";
            fragment = head + (!secondUsable                                 ? "txt1spheremod_PS"
                               : manual                                      ? "txt1sphereman_PS"
                               : secondMode.operation == Ogre::LBX_ADD ? "txt1sphereadd_PS"
                                                                             : "txt1spheremod_PS");
            // If either blend could not be read, the combined name is replaced as a whole by the
            // plain modulate pair.
            if (!firstUsable || !secondUsable)
                fragment = "txt0mod_txt1spheremod_PS";
        } else {
            if (method != Ogre::TEXCALC_PROJECTIVE_TEXTURE) {
                CXLogMessage(0, "In material '%s' found unsupported TexCoordCalcMethod: %d", materialName, method);
                result = false;
            }
            vertex = matrix ? "txt0_txt1proj_VS" : "txt0nm_txt1proj_VS";
            // The projective family is used as manual or additive only, so each blend other than
            // the two manual ones ends as additive.
            fragment = head + (manual ? "txt1projman_PS" : "txt1projadd_PS");
            if (!firstUsable || !secondUsable)
                fragment = "txt0mod_txt1projadd_PS";
        }
        // The fallback programs are not the manual ones, so the factor chosen above must not be
        // sent to them.
        if (!firstUsable || !secondUsable)
            factorName = nullptr;
    } else if (units > 2) {
        // The name parts keep their initial values "VS" and "PS", so the pass is drawn with the
        // programs that have no texture part.
        CXLogMessage(0, "In material '%s' found unsupported number(>2) of textures", materialName);
        result = false;
    }
    // The names have to exist as loaded program definitions. Vertex and fragment parts share the
    // prefix, so a new prefix needs both kinds.
    pass->setVertexProgram(prefix + vertex, true);
    pass->setFragmentProgram(prefix + fragment, true);
    if (factorName)
        setBlendFactor(pass, factorName, factor);
    return result;
}

// Folds the passes of a technique into one: pass 0 is the base, later passes add their texture
// units, and lit ones also their colours. A technique that already has one pass only has its depth
// writing and its units adjusted. Null or a technique without passes is ignored.
void CMaterialOrganizer::joinTechniquePasses(Ogre::Technique* technique, bool setDepthWrite, bool withReflection) {
    if (!technique || technique->getNumPasses() == 0)
        return;
    if (technique->getNumPasses() > 1) {
        // A pass of its own that is not in the technique's list, so it survives the removal of the
        // passes below.
        Ogre::Pass joined(technique, 0);
        joined = *technique->getPass(0);
        for (unsigned short i = 1; i < technique->getNumPasses(); ++i) {
            const Ogre::Pass* pass = technique->getPass(i);
            // Pass 0 of a split technique has black diffuse and specular colours, so these are
            // fetched from the lit passes. If several are lit, the last one wins.
            if (pass->getLightingEnabled()) {
                joined.setDiffuse(pass->getDiffuse());
                joined.setSpecular(pass->getSpecular());
                joined.setShininess(pass->getShininess());
            }
            // This blend adds source * target twice. A texture of 0.5 over 0.8 gives 0.4 + 0.4 =
            // 0.8, where a simple modulate would give 0.4.
            const bool doubled = pass->getSourceBlendFactor() == Ogre::SBF_DEST_COLOUR &&
                                 pass->getDestBlendFactor() == Ogre::SBF_SOURCE_COLOUR;
            for (const Ogre::TextureUnitState* unit : pass->getTextureUnitStates()) {
                Ogre::TextureUnitState* copy = joined.createTextureUnitState();
                *copy = *unit;
                const Ogre::LayerBlendModeEx& mode = copy->getColourBlendMode();
                if (doubled && mode.operation == Ogre::LBX_MODULATE && mode.source1 == Ogre::LBS_TEXTURE &&
                    mode.source2 == Ogre::LBS_CURRENT) {
                    // The doubling came from blending with the frame, which no longer happens once
                    // the passes are one. It moves into the texture stage, where MODULATE_X2
                    // yields the same 2 * 0.5 * 0.8 = 0.8.
                    copy->setColourOperationEx(Ogre::LBX_MODULATE_X2, Ogre::LBS_TEXTURE, Ogre::LBS_CURRENT);
                    copy->setColourOpMultipassFallback(Ogre::SBF_DEST_COLOUR, Ogre::SBF_SOURCE_COLOUR);
                }
            }
        }
        // "joined" holds its own copies of the units by now, so the originals can go.
        technique->removeAllPasses();
        Ogre::Pass* pass = technique->createPass();
        // The programs of pass 0 were meant for that pass alone and do not know the units that
        // were added. setFFPtoPass chooses new ones for the joined pass.
        clearPrograms(&joined);
        if (setDepthWrite)
            joined.setDepthWriteEnabled(!joined.isTransparent());
        *pass = joined;
    } else if (setDepthWrite) {
        Ogre::Pass* pass = technique->getPass(0);
        pass->setDepthWriteEnabled(!pass->isTransparent());
    }
    Ogre::Pass* pass = technique->getPass(0);
    // cleanPassUnits stands first in the condition because its cleaning is needed in either case.
    // A layer is added only if reflection is wanted and none was left.
    if (!cleanPassUnits(pass, withReflection) && withReflection)
        setReflectionLayer(pass->createTextureUnitState(), kJoinedReflectionFactor);
    // Ogre groups passes by their hash, which depends on the state just changed.
    pass->_recalculateHash();
}

// Rearranges a technique into a fixed order: pass 0 for ambient light, passes 1 to 3 adding point,
// directional and spot light, and from pass 4 on the texture stages that are blended over the
// result. handleSchemeNotFound relies on these positions. A technique with a single unlit pass is
// left as it is.
void CMaterialOrganizer::splitTechniquePassesOnCompatible(Ogre::Technique* technique, bool setLightPrograms,
                                                          bool setDepthWrite, bool withReflection,
                                                          unsigned short programIndex) {
    if (!technique || technique->getNumPasses() == 0 ||
        (technique->getNumPasses() == 1 && !technique->getPass(0)->getLightingEnabled()))
        return;
    Ogre::Pass* base = technique->getPass(0);
    const bool baseRejects = base->getNumTextureUnitStates() > 0 && alphaRejects(base);
    // Moves from the first row of the program tables to the one for alpha rejection: scheme 1
    // becomes entry 7.
    if (baseRejects)
        programIndex = static_cast<unsigned short>(programIndex + 6);
    // Depth writing is given up only for a blended base whose ambient alpha is at most 0.996.
    // Decided before the loop, so the light passes and the base get the same value.
    const bool depthWrite = !(base->isTransparent() && base->getAmbient().a <= 0.996f);
    static const Ogre::Light::LightTypes kTypes[3] = {Ogre::Light::LT_POINT, Ogre::Light::LT_DIRECTIONAL,
                                                      Ogre::Light::LT_SPOTLIGHT};
    static const char* const* const kVertex[3] = {m_saPointLightingSchemeVSPrograms, m_saDirLightingSchemeVSPrograms,
                                                  m_saSpotLightingSchemeVSPrograms};
    static const char* const* const kFragment[3] = {m_saPointLightingSchemeFSPrograms, m_saDirLightingSchemeFSPrograms,
                                                    m_saSpotLightingSchemeFSPrograms};
    for (unsigned short i = 0; i < 3; ++i) {
        Ogre::Pass* pass = nullptr;
        // A pass that already runs per light is used again in its place. Otherwise a copy of the
        // pass before it is made, which is why the base may lose its colours only after this loop.
        if (i + 1 < technique->getNumPasses() && technique->getPass(i + 1)->getIteratePerLight()) {
            pass = technique->getPass(i + 1);
        } else {
            const Ogre::Pass* source = technique->getPass(i);
            pass = technique->createPass();
            *pass = *source;
            // createPass appends at the end, so the copy is moved to its fixed position and then
            // fetched again from there.
            technique->movePass(pass->getIndex(), i + 1);
            pass = technique->getPass(i + 1);
        }
        clearPrograms(pass);
        pass->setIteratePerLight(true, true, kTypes[i]);
        pass->setLightCountPerIteration(1);
        // The index is checked against the table size of 18, since the caller's value may have
        // been raised by 6 above.
        if (setLightPrograms && programIndex < 18) {
            pass->setVertexProgram(kVertex[i][programIndex]);
            pass->setFragmentProgram(kFragment[i][programIndex]);
        }
        pass->setName(std::to_string(i + 1));
        // The light passes do not show the texture, as the decal stage multiplies it in later.
        // With alpha rejection they keep it, because its alpha decides which pixels are cut out.
        if (!alphaRejects(pass))
            pass->removeAllTextureUnitStates();
        // Ambient light and self-illumination belong to pass 0. Left in here, they would be added
        // once more for each light.
        pass->setAmbient(Ogre::ColourValue::Black);
        pass->setSelfIllumination(Ogre::ColourValue::Black);
        if (setDepthWrite)
            pass->setDepthWriteEnabled(depthWrite);
        // The contribution of each light is added to what the base has drawn.
        pass->setSceneBlending(Ogre::SBT_ADD);
        pass->_recalculateHash();
    }
    base = technique->getPass(0);
    base->setName("0");
    clearPrograms(base);
    // The base keeps ambient and self-illumination only. Diffuse and specular now come from the
    // light passes, which took their copies before this point.
    base->setDiffuse(Ogre::ColourValue::Black);
    base->setSpecular(Ogre::ColourValue::Black);
    if (setDepthWrite)
        base->setDepthWriteEnabled(depthWrite);
    // Light types are covered by passes 1 to 3, so further per-light passes are surplus. Removal
    // runs from the end because the indices behind a removed pass shift.
    for (unsigned short i = technique->getNumPasses(); i-- > 4;) {
        Ogre::Pass* pass = technique->getPass(i);
        if (pass->getIteratePerLight()) {
            technique->removePass(i);
            continue;
        }
    }
    // What is left behind the light passes are texture stages that the material brought along.
    // They keep their blending and only lose programs and empty units.
    for (unsigned short i = 4; i < technique->getNumPasses(); ++i) {
        Ogre::Pass* pass = technique->getPass(i);
        pass->setName(std::to_string(i));
        clearPrograms(pass);
        if (!cleanPassUnits(pass, withReflection) && withReflection)
            setReflectionLayer(pass->createTextureUnitState(), kJoinedReflectionFactor);
    }
    // The material brought no texture stage of its own, so one is made from the base. This has to
    // happen while the base still has its textures, which are removed further down.
    if (technique->getNumPasses() <= 4) {
        Ogre::Pass* decal = technique->createPass();
        *decal = *base;
        technique->movePass(decal->getIndex(), 4);
        decal = technique->getPass(4);
        decal->setName("4");
        decal->setAmbient(Ogre::ColourValue::Black);
        decal->setSpecular(Ogre::ColourValue::Black);
        decal->setSelfIllumination(Ogre::ColourValue::Black);
        // The colour is black but the base's alpha stays, so the transparency of the material is
        // not lost with it.
        decal->setDiffuse(Ogre::ColourValue(0.0f, 0.0f, 0.0f, base->getDiffuse().a));
        decal->setLightingEnabled(false);
        // Not bound to a light type either (the engine's default when iteration is turned off):
        // stencil shadows draw the decal stage without lights, and skip a pass bound to one type,
        // which left a textured surface with its lighting alone, saturated to white.
        decal->setIteratePerLight(false, false);
        bool doubled = false;
        for (unsigned short u = decal->getNumTextureUnitStates(); u-- > 0;) {
            Ogre::TextureUnitState* unit = decal->getTextureUnitState(u);
            if (isReflectionUnit(unit))
                continue;
            if (unit->getTextureName().empty()) {
                decal->removeTextureUnitState(u);
                continue;
            }
            // Doubling inside the texture stage would act on the decal's own colour. It is changed
            // to a plain modulate here and done by the scene blend below, where the lit surface is
            // the other factor.
            const Ogre::LayerBlendModeEx& mode = unit->getColourBlendMode();
            if (mode.operation == Ogre::LBX_MODULATE_X2 && mode.source1 == Ogre::LBS_TEXTURE &&
                mode.source2 == Ogre::LBS_CURRENT) {
                unit->setColourOperationEx(Ogre::LBX_MODULATE, Ogre::LBS_TEXTURE, Ogre::LBS_CURRENT);
                doubled = true;
            }
        }
        // DEST_COLOUR with SOURCE_COLOUR gives 2 * texture * frame, while SBT_MODULATE gives
        // texture * frame. Without doubling a texture can only darken the lighting below it.
        if (doubled || (base->getSourceBlendFactor() == Ogre::SBF_DEST_COLOUR &&
                        base->getDestBlendFactor() == Ogre::SBF_SOURCE_COLOUR))
            decal->setSceneBlending(Ogre::SBF_DEST_COLOUR, Ogre::SBF_SOURCE_COLOUR);
        else
            decal->setSceneBlending(Ogre::SBT_MODULATE);
    }
    base = technique->getPass(0);
    // Without alpha rejection the base needs no texture and simply overwrites the frame. With it
    // the textures stay for the sake of their alpha.
    if (!alphaRejects(base) || base->getNumTextureUnitStates() == 0) {
        base->removeAllTextureUnitStates();
        base->setSceneBlending(Ogre::SBT_REPLACE);
    } else {
        // LBX_SOURCE1 with the current colour passes the colour through unchanged, so the texture
        // does not tint the base and its alpha can still reject pixels.
        for (Ogre::TextureUnitState* unit : base->getTextureUnitStates())
            unit->setColourOperationEx(Ogre::LBX_SOURCE1, Ogre::LBS_CURRENT, Ogre::LBS_CURRENT);
    }
    base->_recalculateHash();
}

// Ogre calls this when a material has no technique for the active scheme. The best default
// technique is copied and converted, either to one pass or to ambient, light and decal passes.
// Null means that nothing was built and leaves the engine to its own fallback; materials that
// already draw with programs of their own end that way.
Ogre::Technique* CMaterialOrganizer::handleSchemeNotFound(unsigned short schemeIndex, const Ogre::String& schemeName,
                                                          Ogre::Material* material, unsigned short,
                                                          const Ogre::Renderable*) {
    if (schemeIndex >= kSchemeCount || !material)
        return nullptr;
    // This pair of material and scheme has failed before. Asking again would build and discard the
    // same technique for each request.
    if (m_unsupportedSchemeTechniques.count({material, schemeIndex}))
        return nullptr;
    Ogre::MaterialManager& manager = Ogre::MaterialManager::getSingleton();
    // The engine asks while drawing a loaded material; a caller outside drawing may not have loaded it.
    if (!material->isLoaded())
        material->load();
    // getBestTechnique goes by the active scheme, and that is the very one that is missing. The
    // default scheme is made active for the question and the previous one is put back at once.
    auto bestDefault = [&]() {
        const Ogre::String active = manager.getActiveScheme();
        manager.setActiveScheme(Ogre::MaterialManager::DEFAULT_SCHEME_NAME);
        Ogre::Technique* found = material->getBestTechnique();
        manager.setActiveScheme(active);
        return found;
    };
    // Materials of the catalog's own group are always converted. Others qualify only if they have
    // no usable default technique or if some pass lacks a vertex or a fragment program.
    bool convertible = material->getGroup() == m_contentGroupName;
    if (!convertible) {
        const Ogre::Technique* technique = bestDefault();
        convertible = !technique || technique->getNumPasses() == 0;
        if (technique)
            for (const Ogre::Pass* pass : technique->getPasses())
                if (!pass->hasVertexProgram() || !pass->hasFragmentProgram())
                    convertible = true;
    }
    if (!convertible)
        return nullptr;
    Ogre::Technique* source = bestDefault();
    if (!source || source->getNumPasses() == 0)
        return nullptr;
    // A unit that paints a fixed colour has no counterpart in our programs: such a material keeps
    // drawing with its own technique.
    for (const Ogre::Pass* pass : source->getPasses())
        for (const Ogre::TextureUnitState* unit : pass->getTextureUnitStates()) {
            const Ogre::LayerBlendModeEx& mode = unit->getColourBlendMode();
            if (mode.source1 == Ogre::LBS_MANUAL || mode.source2 == Ogre::LBS_MANUAL)
                return nullptr;
        }
    // Per-light passes need a scheme other than the default and a material that receives shadows.
    // Everything else is drawn in one pass.
    const bool perLight = schemeIndex != kDefaultScheme && material->getReceiveShadows();
    // The assignment also copies the source's scheme, so the new scheme name has to be set after
    // it.
    Ogre::Technique* technique = material->createTechnique();
    *technique = *source;
    technique->setSchemeName(perLight ? m_saMaterialSchemeNames[schemeIndex] : schemeName);

    // A technique the render system cannot run is taken away again and never built twice: the
    // engine keeps only supported techniques and would otherwise ask every frame.
    auto finish = [&]() -> Ogre::Technique* {
        // Support is known only after compiling. On success the technique is returned and the
        // engine can use it from then on.
        material->compile(true);
        if (technique->isSupported()) {
            ++m_schemeTechniquesBuilt;
            return technique;
        }
        // The message has to come before the removal below, which destroys the technique.
        CXLogMessage(0, "Material '%s' cannot be drawn under scheme '%s': %s", material->getName().c_str(),
                     schemeName.c_str(), technique->_compile(false).c_str());
        for (unsigned short i = 0; i < material->getNumTechniques(); ++i)
            if (material->getTechnique(i) == technique) {
                // Techniques are removed by index, so the loop looks for the position of the
                // pointer and stops there, as the pointer is no longer valid afterwards.
                material->removeTechnique(i);
                break;
            }
        // Remembered until removeMaterialAllSchemeTechniques or
        // removeAllSMMaterialSchemeTechniques forgets it. The second compile brings the material's
        // list of supported techniques up to date without the one removed.
        m_unsupportedSchemeTechniques.insert({material, schemeIndex});
        material->compile(true);
        return nullptr;
    };
    // Joins first and chooses programs afterwards, because setFFPtoPass goes by the texture units
    // of the finished pass.
    auto singlePass = [&]() {
        joinTechniquePasses(technique, true, false);
        Ogre::Pass* pass = technique->getPass(0);
        setFFPtoPass(pass, material, false, false);
        pass->setIlluminationStage(Ogre::IS_AMBIENT);
        return finish();
    };
    if (!perLight)
        return singlePass();
    const Ogre::Pass* first = technique->getPass(0);
    // Blended materials stay in one pass if they count as strongly transparent or write no depth.
    // With the limit of 0.996, a blended material with ambient alpha 0.5 goes this way, while one
    // with 1.0 that writes depth is split.
    if ((material->isTransparent() &&
         (stronglyTransparent(material, 0.996f) ||
          !first->getDepthWriteEnabled())) ||
        schemeIndex == kSinglePassScheme)
        return singlePass();
    // The split sets no light programs, since the row also depends on the texture matrix, which is
    // examined below.
    splitTechniquePassesOnCompatible(technique, false, true, false, 0);
    // Fewer than four passes means that the split left the technique alone, as it does with a
    // single unlit pass. The fixed positions used below do not exist then.
    if (technique->getNumPasses() < 4)
        return singlePass();
    Ogre::Pass* base = technique->getPass(0);
    const bool baseWritesDepth = base->getDepthWriteEnabled();
    const bool baseRejects = base->getNumTextureUnitStates() > 0 && alphaRejects(base);
    // Forced to unlit because the light passes do the lighting. The base contributes ambient and
    // self-illumination only.
    setFFPtoPass(base, material, true, false);
    base->setIlluminationStage(Ogre::IS_AMBIENT);
    // Selects the table row: 0 without alpha rejection, 6 for rejection with a texture matrix and
    // 12 for rejection without one. Scheme 3 thus reads entry 3, 9 or 15.
    unsigned short offset = 0;
    if (base->getNumTextureUnitStates() > 0 && baseRejects)
        offset = needsTextureMatrix(base->getTextureUnitState(0)) ? 6 : 12;
    const unsigned short index = static_cast<unsigned short>(offset + schemeIndex);
    static const Ogre::Light::LightTypes kTypes[3] = {Ogre::Light::LT_POINT, Ogre::Light::LT_DIRECTIONAL,
                                                      Ogre::Light::LT_SPOTLIGHT};
    static const char* const* const kVertex[3] = {m_saPointLightingSchemeVSPrograms, m_saDirLightingSchemeVSPrograms,
                                                  m_saSpotLightingSchemeVSPrograms};
    static const char* const* const kFragment[3] = {m_saPointLightingSchemeFSPrograms, m_saDirLightingSchemeFSPrograms,
                                                    m_saSpotLightingSchemeFSPrograms};
    for (unsigned short i = 0; i < 3; ++i) {
        Ogre::Pass* pass = technique->getPass(i + 1);
        // Once the base has written the depth, the passes on top draw the same surface and need
        // not write it again.
        if (baseWritesDepth)
            pass->setDepthWriteEnabled(false);
        unsigned short passIndex = index;
        const Ogre::ColourValue& specular = pass->getSpecular();
        // A material with practically no specular colour takes the next column, which is the
        // program without specular: 1 becomes 2 and 3 becomes 4. The other schemes must not be
        // advanced, as their next column is no such counterpart.
        if ((schemeIndex == kLightingScheme || schemeIndex == kShadowLightingScheme) && specular.r < 0.004f &&
            specular.g < 0.004f && specular.b < 0.004f)
            ++passIndex;
        pass->setIteratePerLight(true, true, kTypes[i]);
        pass->setLightCountPerIteration(1);
        pass->setVertexProgram(kVertex[i][passIndex], true);
        pass->setFragmentProgram(kFragment[i][passIndex], true);
        pass->setIlluminationStage(Ogre::IS_PER_LIGHT);
        // Comes after the programs are set, because the sampler constants are looked up in the
        // fragment program. Point lights need two units and the other types one.
        if (schemeIndex == kShadowLightingScheme || schemeIndex == kShadowLightingNoSpecularScheme)
            addShadowTextureUnits(pass, kTypes[i] == Ogre::Light::LT_POINT ? 2 : 1);
    }
    if (technique->getNumPasses() > 4) {
        Ogre::Pass* decal = technique->getPass(4);
        if (baseWritesDepth)
            decal->setDepthWriteEnabled(false);
        // Forced to unlit and marked as a decal, which selects the "na" programs and ignores alpha
        // rejection. The stage only multiplies the texture into the finished lighting.
        setFFPtoPass(decal, material, true, true);
        decal->setIlluminationStage(Ogre::IS_DECAL);
        // A decal stage without a texture has nothing to blend over the lighting, so it is
        // dropped.
        if (decal->getNumTextureUnitStates() == 0)
            technique->removePass(4);
    }
    return finish();
}

// Sets the strength of the reflection in the techniques the material has now: 30 gives a factor of
// 0.3, and zero or less removes the layer. Programs are not chosen anew here.
void CMaterialOrganizer::setReflectionValueToMaterial(const Ogre::MaterialPtr& material, int percent) {
    if (!material)
        return;
    const float factor = float(percent) / 100.0f;
    for (Ogre::Technique* technique : material->getTechniques()) {
        const unsigned short count = technique->getNumPasses();
        for (unsigned short i = 0; i < count; ++i) {
            Ogre::Pass* pass = technique->getPass(i);
            // The layer goes on the only pass, or on unlit passes after the first, which are the
            // texture stages of a split technique. Ambient and per-light passes are skipped.
            if (!(count == 1 || (i > 0 && !pass->getLightingEnabled())))
                continue;
            // The lookup by name returns null if the pass has no such unit, so one call serves to
            // change, create or remove the layer.
            Ogre::TextureUnitState* reflection = pass->getTextureUnitState(kReflectionUnit);
            if (factor > 0.0f)
                setReflectionLayer(reflection ? reflection : pass->createTextureUnitState(), factor);
            else if (reflection)
                pass->removeTextureUnitState(pass->getTextureUnitStateIndex(reflection));
            pass->_recalculateHash();
        }
    }
}

// True as soon as one unit in any technique has the reflection layer's name, whatever its
// strength. An unknown material is not reflected.
bool CMaterialOrganizer::isReflectedMaterial(const std::string& name) {
    // The manager does not exist before Ogre is started or after it is shut down, and getSingleton
    // must not be called then.
    if (!Ogre::MaterialManager::getSingletonPtr())
        return false;
    const Ogre::MaterialPtr material =
        Ogre::MaterialManager::getSingleton().getByName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    if (!material)
        return false;
    for (const Ogre::Technique* technique : material->getTechniques())
        for (const Ogre::Pass* pass : technique->getPasses())
            for (const Ogre::TextureUnitState* unit : pass->getTextureUnitStates())
                if (isReflectionUnit(unit))
                    return true;
    return false;
}

// Public entry to the helper below. A null material is not transparent.
bool CMaterialOrganizer::isMaterialStronglyTransparent(const Ogre::MaterialPtr& material, float threshold) {
    return stronglyTransparent(material.get(), threshold);
}

namespace {

// The first pass found decides: alpha rejection, or blending with an ambient alpha at most the
// threshold.
bool stronglyTransparent(const Ogre::Material* material, float threshold) {
    if (!material)
        return false;
    for (const Ogre::Technique* technique : material->getTechniques()) {
        // A technique without passes says nothing, so the next one is asked. If none has a pass,
        // the result is false.
        if (technique->getNumPasses() == 0)
            continue;
        const Ogre::Pass* pass = technique->getPass(0);
        if (alphaRejects(pass))
            return true;
        if (!pass->isTransparent())
            return false;
        // With a threshold of 0.996, an ambient alpha of 0.5 is strongly transparent, while a
        // blended material with alpha 1 is not.
        return pass->getAmbient().a <= threshold;
    }
    return false;
}

} // namespace

// Removes the techniques built for schemes so that the next drawing builds them anew, for instance
// after the material was changed. Materials that receive no shadows or have a single technique are
// left alone.
void CMaterialOrganizer::removeMaterialAllSchemeTechniques(const Ogre::MaterialPtr& material) {
    if (!material || !material->getReceiveShadows() || material->getNumTechniques() <= 1)
        return;
    CXOgreLockGuard lock;
    // The first technique always stays and is put under the default scheme, because later
    // conversions start from a default technique and the material needs one to be drawn at all.
    Ogre::Technique* first = material->getTechnique(0);
    if (first->_getSchemeIndex() != 0)
        first->setSchemeName(Ogre::MaterialManager::DEFAULT_SCHEME_NAME);
    // Goes from the last technique down to index 1, since a removal shifts those behind it.
    // Further techniques of the default scheme are kept.
    for (unsigned short i = material->getNumTechniques(); i-- > 1;)
        if (material->getTechnique(i)->_getSchemeIndex() != 0)
            material->removeTechnique(i);
    // Earlier failures are forgotten for this material, so a changed material gets a new attempt
    // under each scheme.
    if (CMaterialOrganizer* organizer = getOrganizer())
        for (unsigned short scheme = 0; scheme < kSchemeCount; ++scheme)
            organizer->m_unsupportedSchemeTechniques.erase({material.get(), scheme});
}

void CMaterialOrganizer::removeAllSMMaterialSchemeTechniques() {
    if (!Ogre::MaterialManager::getSingletonPtr())
        return;
    // removeMaterialAllSchemeTechniques takes the same lock again for each material, so the lock
    // has to allow nesting within one thread.
    CXOgreLockGuard lock;
    // Every scheme technique goes, not only the shadow schemes': the preferences may switch specular
    // light as well, and the next render builds what the new scheme needs.
    std::vector<Ogre::MaterialPtr> materials;
    // The materials are collected before anything is changed, which keeps the walk over the
    // manager's resources apart from the removal. The shared pointers keep them alive meanwhile.
    for (const auto& entry : Ogre::MaterialManager::getSingleton().getResourceIterator())
        if (Ogre::MaterialPtr material = Ogre::static_pointer_cast<Ogre::Material>(entry.second))
            materials.push_back(material);
    for (const Ogre::MaterialPtr& material : materials)
        removeMaterialAllSchemeTechniques(material);
    // Clears the entries of materials that the function above skipped as well, since it returns
    // early for those with a single technique.
    m_unsupportedSchemeTechniques.clear();
}

} // namespace zelkcore
