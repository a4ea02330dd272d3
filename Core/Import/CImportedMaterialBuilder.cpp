/*
 * Turns the colours and the texture of a model's material into an engine material filed under
 * "category/name". build drives the steps: it looks for a material it can reuse, cleans the input,
 * derives a script from one of two base materials, imports it, and edits the passes of the result.
 * The finished material is then compared with earlier imports of the category; a match replaces
 * the new one, otherwise its script is written to the temporary user folder. The comparison and
 * the export both read the edited passes, so the editing has to come first. A null result means
 * failure, and `reused` tells an existing material from a new one.
 */
#include "Core/Import/CImportedMaterialBuilder.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Import/CImportingFilesNavigator.h"
#include "Core/Materials/CMaterialAttributes.h"
#include "Core/Materials/CMaterialOrganizer.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

constexpr const char* kPlainBase = "fx/PreviewMaterial";
constexpr const char* kTransparentBase = "fx/MaterialWithTransparency";
constexpr const char* kWithReflection = "_with_reflection";
// "_" and a braced GUID.
constexpr size_t kGuidTailLength = 39;

float sanitized(float value, float fallback) {
    // NaN has to be caught before the clamp, because its comparisons are all false and std::clamp
    // would return it unchanged. Infinities need no such care: 1.7 and +infinity become 1, and
    // -infinity becomes 0.
    if (std::isnan(value))
        return fallback;
    return std::clamp(value, 0.0f, 1.0f);
}

Ogre::ColourValue sanitized(const Ogre::ColourValue& colour, const Ogre::ColourValue& fallback) {
    // The fallback works per channel, so one broken channel does not cost the other three their
    // values.
    return Ogre::ColourValue(sanitized(colour.r, fallback.r), sanitized(colour.g, fallback.g),
                             sanitized(colour.b, fallback.b), sanitized(colour.a, fallback.a));
}

CBaseImporter::BaseMaterialInfo sanitized(const CBaseImporter::BaseMaterialInfo& colours) {
    const CBaseImporter::BaseMaterialInfo defaults;
    CBaseImporter::BaseMaterialInfo result;
    result.ambient = sanitized(colours.ambient, defaults.ambient);
    result.diffuse = sanitized(colours.diffuse, defaults.diffuse);
    result.specular = sanitized(colours.specular, defaults.specular);
    result.emissive = sanitized(colours.emissive, defaults.emissive);
    // Shininess is an exponent and not a share, so it has no upper limit here. An infinite value
    // therefore takes the default, where a colour channel would be clamped.
    result.shininess = std::isfinite(colours.shininess) ? std::max(colours.shininess, 0.0f) : defaults.shininess;
    return result;
}

// Used for texture scale, rotation and scroll, where negative values and values above 1 are
// legitimate; hence no clamping.
float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// The texture name to put on the material; empty for none.
std::string resolveTexture(const CBaseImporter::BaseTextureInfo* texture, const CImportedMaterialBuilder::Options& options) {
    if (!texture || texture->textureFilePath.empty())
        return std::string();
    const std::string& recorded = texture->textureFilePath;
    // The recorded value is already the name of an imported texture, so neither a file search nor
    // a second import takes place.
    if (options.textureIsImported)
        return recorded;
    std::string path = recorded;
    if (options.lookUpTexture) {
        std::string found;
        // A given navigator decides alone; the search around the recorded path runs only when
        // there is none, and its output is cleared on failure so that the check below sees an
        // empty string.
        if (options.navigator)
            found = options.navigator->findFile(recorded);
        else if (!CXFileManager::fileExistsAtOrNearPath(recorded, found, 2))
            found.clear();
        // A model's texture is read only where the navigator answers: the recorded path would be
        // opened relative to the program's current folder, or anywhere on disk, and the picture
        // copied into the document.
        if (found.empty()) {
            CXLogMessage(0, "CImportedMaterialBuilder: the texture %s was not found beside the model; the material "
                            "has no texture",
                         recorded.c_str());
            return std::string();
        }
        path = found;
    }
    CGlobals* globals = CGlobals::getSingleton();
    std::string name;
    // A failed import yields an empty name, and the material is then built without a texture
    // instead of not at all.
    if (!globals || !globals->importTexture(path, name))
        return std::string();
    return name;
}

// The script of `base` under the new name; empty when the base cannot be written.
std::string scriptFromBase(CMaterialOrganizer& organizer, const Ogre::MaterialPtr& base, const std::string& id) {
    std::string text;
    if (!organizer.exportMaterialToString(base, text))
        return std::string();
    const std::string baseName = base->getName();
    // The header is replaced by cutting the text after the first occurrence of the base's name.
    // From material "fx/PreviewMaterial" { ... } the part { ... } remains and is put behind the
    // new quoted id.
    size_t at = text.find(baseName);
    if (at == std::string::npos)
        return std::string();
    at += baseName.size();
    // The exported name may stand in quotes; its closing quote is skipped because the new header
    // brings its own.
    if (at < text.size() && text[at] == '"')
        ++at;
    return "material \"" + id + "\"" + text.substr(at);
}

// Spreads the settings over the passes by their role. A single pass takes everything. With several
// passes, the first takes the ambient colour, later lit passes take the remaining colours and the
// blending, and later unlit passes take the texture. In a technique of three passes, lit in the
// second and unlit in the third, these get ambient, colours and texture in turn.
void applyToPasses(const Ogre::MaterialPtr& material, const CBaseImporter::BaseMaterialInfo& colours,
                   const CBaseImporter::BaseTextureInfo* texture, const std::string& textureName, bool transparent,
                   bool textureTransparent, const CImportedMaterialBuilder::Options& options) {
    for (unsigned short t = 0; t < material->getNumTechniques(); ++t) {
        Ogre::Technique* technique = material->getTechnique(t);
        const unsigned short passes = technique->getNumPasses();
        for (unsigned short i = 0; i < passes; ++i) {
            Ogre::Pass* pass = technique->getPass(i);
            if (options.noCulling) {
                // Ogre culls in two places, in the graphics hardware and in its own software
                // stage; both must be off for back faces to be drawn.
                pass->setCullingMode(Ogre::CULL_NONE);
                pass->setManualCullingMode(Ogre::MANUAL_CULL_NONE);
            }
            if (i == 0) {
                // The flag is added to the existing ones, so tracking of other components that the
                // base asks for is kept.
                if (options.vertexColourAmbient)
                    pass->setVertexColourTracking(pass->getVertexColourTracking() | Ogre::TVC_AMBIENT);
                else
                    pass->setAmbient(colours.ambient);
            }
            if (passes == 1 || (i > 0 && pass->getLightingEnabled())) {
                // Texels with an alpha below 128 of 255 are dropped, so cut-out shapes such as
                // leaves get clean edges without sorting; the last argument turns on alpha to
                // coverage.
                if (textureTransparent)
                    pass->setAlphaRejectSettings(Ogre::CMPF_GREATER_EQUAL, 128, true);
                if (transparent) {
                    pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
                    // A blended surface that wrote depth would hide whatever is drawn later behind
                    // it.
                    pass->setDepthWriteEnabled(false);
                }
                pass->setDiffuse(colours.diffuse);
                pass->setSpecular(colours.specular);
                pass->setSelfIllumination(colours.emissive);
                pass->setShininess(colours.shininess);
            }
            if (!textureName.empty() && (passes == 1 || (i > 0 && !pass->getLightingEnabled()))) {
                // The texture units that came with the base are removed first, so the imported
                // picture is the only one in this pass.
                pass->removeAllTextureUnitStates();
                Ogre::TextureUnitState* unit = pass->createTextureUnitState(textureName);
                if (texture && !texture->textureFilePath.empty()) {
                    if (options.applyFiltersAndClamp)
                        unit->setTextureFiltering(texture->minFilter, texture->magFilter, texture->mipFilter);
                    // The fallbacks are the neutral values: scale 1, rotation 0 and scroll 0 leave
                    // the picture as it is. The rotation is taken as radians.
                    unit->setTextureScale(finiteOr(texture->scaleU, 1.0f), finiteOr(texture->scaleV, 1.0f));
                    unit->setTextureRotate(Ogre::Radian(finiteOr(texture->rotation, 0.0f)));
                    unit->setTextureScroll(finiteOr(texture->scrollU, 0.0f), finiteOr(texture->scrollV, 0.0f));
                    if (options.applyFiltersAndClamp && texture->clamp)
                        unit->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
                }
            }
        }
    }
}

// The material is passed by value, so this reference keeps it alive while the library lets go of
// it and the Ogre side can still be destroyed afterwards.
void discard(CMaterialOrganizer& organizer, Ogre::MaterialPtr material) {
    organizer.removeMaterialFromLibrary(material);
    CMaterialOrganizer::destroyRemoveOgreMaterial(material);
}

// An identical material an earlier import filed in the category under the same name.
Ogre::MaterialPtr findIdenticalImport(CMaterialOrganizer& organizer, const Ogre::MaterialPtr& made,
                                      const std::string& category, const std::string& name, bool onlyPresent) {
    std::vector<CObjPointer<CMaterialOrganizer::CMaterialItem>> items;
    if (!organizer.getCategoryMaterials(category, items))
        return Ogre::MaterialPtr();
    for (const auto& item : items) {
        // The new material is already filed in the category and would match itself.
        if (!item || item->m_guid == made->getName())
            continue;
        const Ogre::MaterialPtr existing = organizer.getMaterialById(item->m_guid);
        if (!existing)
            continue;
        const std::vector<std::string> legacy =
            CBaseOrganizer::splitQuotedList(CMaterialAttributes::get(existing.get()).m_legacyNames);
        // The imported name is recovered from the first legacy name, so a material without one
        // cannot be compared by name.
        if (legacy.empty())
            continue;
        const std::string existingName = CImportedMaterialBuilder::importedNameOf(legacy.front());
        // Only the length of the shorter name is compared, so one name may be the beginning of the
        // other: "Steel" passes against "Steel_2" but not against "Wood". This merely narrows the
        // candidates; compareMaterials decides.
        const size_t shorter = std::min(existingName.size(), name.size());
        if (existingName.compare(0, shorter, name, 0, shorter) != 0)
            continue;
        // When only present materials are wanted, an existing one must be either present in the
        // organizer or a temporary import.
        if (onlyPresent && !organizer.isPresentMaterialById(item->m_guid) &&
            !organizer.isImportedTempMaterial(item->m_guid))
            continue;
        if (CMaterialOrganizer::compareMaterials(existing, made) == 0)
            return existing;
    }
    return Ogre::MaterialPtr();
}

} // namespace

bool CImportedMaterialBuilder::isTransparent(const CBaseImporter::BaseMaterialInfo& colours) {
    // One alpha below the limit is enough. The alpha of the ambient colour is not consulted.
    return colours.diffuse.a < kOpaqueAlpha || colours.specular.a < kOpaqueAlpha || colours.emissive.a < kOpaqueAlpha;
}

// Brings the variants of a name to one form: the no-culling suffix is dropped, and a recognised
// reflection suffix is replaced by "_with_reflection". The no-culling suffix is cut first, so a
// reflection suffix standing before it is then at the end and can be recognised.
std::string CImportedMaterialBuilder::baseName(const std::string& name) {
    std::string result = name;
    CMaterialOrganizer::cutSuffix(result, CMaterialOrganizer::m_saNoCullSuffix);
    if (CMaterialOrganizer::cutReflectionSuffix(result))
        result += kWithReflection;
    return result;
}

// Undoes the building of an id: the part up to the first slash goes, then a GUID tail.
// "Models/Steel_" followed by a braced GUID gives "Steel"; the tail is 39 characters, one
// underscore, two braces and the 36 characters of the GUID. Later slashes stay part of the name.
std::string CImportedMaterialBuilder::importedNameOf(const std::string& id) {
    const size_t slash = id.find('/');
    std::string name = slash == std::string::npos ? id : id.substr(slash + 1);
    // The name must be longer than the tail, so a name that consists of nothing else is kept and
    // does not become empty.
    if (name.size() > kGuidTailLength && name[name.size() - kGuidTailLength] == '_' && name.back() == '}')
        name.resize(name.size() - kGuidTailLength);
    return name;
}

Ogre::MaterialPtr CImportedMaterialBuilder::build(const std::string& name, const CBaseImporter::BaseMaterialInfo& given,
                                                  const CBaseImporter::BaseTextureInfo* texture,
                                                  const Options& options, bool& reused) {
    reused = false;
    CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    Ogre::MaterialManager* manager = Ogre::MaterialManager::getSingletonPtr();
    if (!organizer || !manager || name.empty())
        return Ogre::MaterialPtr();
    // Held until the function returns, so the lookups, the import and the pass changes run under
    // one lock.
    CXOgreLockGuard lock;
    try {
        const std::string plain = baseName(name);
        // A material the engine already knows by this name is returned as it stands; the given
        // colours and texture are not applied to it.
        if (options.reuseEngineMaterialOfName) {
            if (Ogre::MaterialPtr existing = manager->getByName(plain, Ogre::RGN_AUTODETECT)) {
                reused = true;
                return existing;
            }
        }
        const std::string category = options.category.empty() ? CBaseImporter::kImportCategory : options.category;
        // With keepName the id depends on category and name alone, so a repeated import is found
        // by the lookup below. Otherwise the name goes through adaptNameGeneratingGUID, and
        // repeats are recognised later by findIdenticalImport.
        const std::string finalName = options.keepName ? plain : CGlobals::adaptNameGeneratingGUID(plain);
        const std::string id = category + "/" + finalName;
        if (!options.reuseEngineMaterialOfName) {
            if (Ogre::MaterialPtr known = organizer->getMaterialByLegacyName(id)) {
                reused = true;
                return known;
            }
        }

        // Cleaning comes before the transparency test, because a NaN alpha compares as not below
        // the limit and would count as opaque.
        const CBaseImporter::BaseMaterialInfo colours = sanitized(given);
        const std::string textureName = resolveTexture(texture, options);
        // Asked only after resolveTexture has imported the picture, since the test reads the file
        // in the temporary texture folder.
        const bool textureTransparent =
            !textureName.empty() && CMaterialOrganizer::isTextureTransparent(
                                        CResourceLocator::constructTempUserPath(CResourceLocator::Textures, textureName));
        const bool transparent = isTransparent(colours);

        // Transparency of either the colours or the picture selects the transparent base, though
        // applyToPasses treats them differently: colours lead to blending, the picture to alpha
        // rejection.
        const Ogre::MaterialPtr base =
            manager->getByName(transparent || textureTransparent ? kTransparentBase : kPlainBase, Ogre::RGN_AUTODETECT);
        if (!base)
            return Ogre::MaterialPtr();
        const std::string script = scriptFromBase(*organizer, base, id);
        if (script.empty())
            return Ogre::MaterialPtr();
        organizer->importMaterialsFromScript(script, CGlobals::adaptName(finalName) + ".zelk_material", false);
        // The id is only the legacy name; the material's own name, from getName, is the GUID under
        // which the organizer lists it. Hence the search by id here and the use of getName for the
        // file below.
        Ogre::MaterialPtr material = organizer->getMaterialByLegacyName(id);
        if (!material)
            return Ogre::MaterialPtr();

        applyToPasses(material, colours, texture, textureName, transparent, textureTransparent, options);
        CMaterialOrganizer::convertMaterialToCompatible(material, true);

        if (Ogre::MaterialPtr identical = findIdenticalImport(*organizer, material, category,
                                                              importedNameOf(id), options.reuseOnlyPresent)) {
            // The duplicate is dropped before its script is written below, so the caller and later
            // imports share the earlier material.
            discard(*organizer, material);
            reused = true;
            return identical;
        }

        std::string text;
        const std::string fileName = material->getName() + CMaterialOrganizer::m_saMaterialFileExtension;
        const std::string path = CResourceLocator::constructTempUserPath(CResourceLocator::MaterialScripts, fileName);
        // The folder may not exist yet, and the write below needs it.
        CXFileManager::createDirectoryAtPath(CXFileManager::stringByDeletingLastPathComponent(path), true);
        if (!organizer->exportMaterialToString(material, text) ||
            !CXFileManager::writeToFileAtomically(path.c_str(), text.data(), text.size())) {
            CXLogMessage(0, "CImportedMaterialBuilder: the material script %s could not be written", path.c_str());
            // A material whose script could not be saved is taken out again, so the library does
            // not list one without its file.
            discard(*organizer, material);
            return Ogre::MaterialPtr();
        }
        // The origin names the script just written, which is why it is set only after the write
        // succeeded.
        material->_notifyOrigin(fileName);
        if (CGlobals* globals = CGlobals::getSingleton())
            globals->updateSceneManagersAfterMaterialsChange();
        // Reached only by newly made materials; the branches that reuse one have returned before.
        CMaterialOrganizer::notifyMaterialLoaded(material->getName(), id);
        return material;
    } catch (const Ogre::Exception& e) {
        // Ogre reports errors such as a faulty script by throwing; they end here as a log line and
        // a null result, so callers need to check only the pointer. Exceptions of other types pass
        // through.
        CXLogMessage(0, "CImportedMaterialBuilder: %s", e.getDescription().c_str());
        return Ogre::MaterialPtr();
    }
}

} // namespace zelkcore
