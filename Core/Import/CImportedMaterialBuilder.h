#pragma once

#include "Core/Import/CBaseImporter.h"

#include <OgreMaterial.h>

#include <string>

namespace zelkcore {

class CImportingFilesNavigator;

// Turns an imported material description into an engine material of the catalog: a copy of the
// program's preview material (or of its transparent twin) with the colours and the texture
// applied, written to the temporary material scripts. The model importers and the materials made
// from pictures differ only in the options below.
class CImportedMaterialBuilder {
public:
    struct Options {
        // The catalog category; empty means the import category.
        std::string category;
        // Keep the name as given instead of appending "_" and a new GUID.
        bool keepName = false;
        // The texture path is already the name of an imported texture.
        bool textureIsImported = false;
        // Look the texture file up (through the navigator when given, else near its path); a
        // texture that is not found is left out.
        bool lookUpTexture = false;
        CImportingFilesNavigator* navigator = nullptr;
        // An engine material of the name answers at once (model importers); otherwise a catalog
        // material filed under the category and name does.
        bool reuseEngineMaterialOfName = false;
        bool noCulling = false;
        bool vertexColourAmbient = false;
        // Texture filters and clamping as the file gives them.
        bool applyFiltersAndClamp = false;
        // An identical earlier import is taken only when the catalog lists it as present.
        bool reuseOnlyPresent = false;
    };

    // The material, or null when the base material is missing or the script cannot be written.
    // `reused` tells whether an existing material was answered.
    static Ogre::MaterialPtr build(const std::string& name, const CBaseImporter::BaseMaterialInfo& colours,
                                   const CBaseImporter::BaseTextureInfo* texture, const Options& options,
                                   bool& reused);

    // Alpha below this makes a material blend.
    static constexpr float kOpaqueAlpha = 0.999f;
    static bool isTransparent(const CBaseImporter::BaseMaterialInfo& colours);
    // The name without its no-cull suffix; a reflection suffix becomes "_with_reflection".
    static std::string baseName(const std::string& name);
    // The name part of an import's id ("category/name_{GUID}") without its GUID tail.
    static std::string importedNameOf(const std::string& id);
};

} // namespace zelkcore
