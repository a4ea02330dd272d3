#pragma once

#include "Core/Export/CBaseOperation.h"

#include <OgreColourValue.h>
#include <OgreMatrix4.h>
#include <OgreVector.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CBaseImporterExtras;
class CXData;
class CSettings;

// The base of the model importers and the one place that knows which files can be imported: the
// model extensions, the picture extensions, the names of the formats shown in messages, and the
// factory that picks an importer by extension. An import reports its progress and learns of a
// cancel as every long operation does.
class CBaseImporter : public CBaseOperation {
public:
    // The user's import options.
    struct ImportSettings {
        ImportSettings() = default;
        // The stored defaults; `fromSettings` is true.
        explicit ImportSettings(const CSettings& settings);

        bool importBackFaces = false;
        // 0 keeps one object; 1 and 2 are the two ways of separating objects.
        int64_t splitToInstances = 0;
        bool mergeSubmeshesWithSameMaterials = false;
        bool importLines = false;
        int upAxis = 0;
        std::string modelUnits;
        // True when read from the stored settings; options from the import dialog have it false and
        // become the new defaults when they are used.
        bool fromSettings = false;
    };

    // One light read from a model file.
    struct CommonLightInfo {
        // 0 point, 1 directional, 2 spot.
        int type = 0;
        std::string name;
        Ogre::Matrix4 transform = Ogre::Matrix4::IDENTITY;
        Ogre::Vector3 position = Ogre::Vector3::ZERO;
        // Spot lights aim from the position to the target.
        Ogre::Vector3 target = Ogre::Vector3::ZERO;
        Ogre::ColourValue diffuseColour = Ogre::ColourValue(1, 1, 1, 1);
        Ogre::ColourValue specularColour = Ogre::ColourValue(1, 1, 1, 1);
        float attenuationConstant = 1.0f, attenuationLinear = 0.0f, attenuationQuadratic = 0.0f;
        float attenuationMultiplier = 1.0f;
        bool attenuationOn = false;
        float farRange = 0.0f, nearRange = 0.0f;
        // Degrees.
        float spotInnerAngle = 0.0f, spotOuterAngle = 180.0f;
        float spotFalloff = 0.0f;
        std::string glowMaterialName;
        float glowWidth = 0.0f, glowHeight = 0.0f;
        float luminosity = 0.0f;
        bool visible = true;
        // The file gave the glow material, the glow size, the specular colour and the luminosity.
        bool hasProgramAttributes = false;
    };

    // The catalog category imported materials are filed in.
    static constexpr const char* kImportCategory = "Imported";

    ~CBaseImporter() override = default;

    // Model file extensions, lower case, in the order the open panel lists them.
    static const std::vector<std::string>& wellknownImportingFileExts();
    // Picture extensions offered by the picture import, lower case.
    static const std::vector<std::string>& wellknownImageFileExts();

    // Whether the extension (any case, without the dot) names a model format.
    static bool canImportFileWithExtension(const std::string& extension);
    // Whether the extension (any case) names a picture format the image decoder reads.
    static bool canImportFileAsImageWithExtension(const std::string& extension);
    // The format's name for messages; empty for an extension without one.
    static std::string getImportTypeNameByExtension(const std::string& extension);
    // An encoded picture (pasted data) checked against the picture limits, decoded and written as
    // "image_" + a new braced GUID + "." + `extension` ("png" only) into the temporary folder,
    // registered as temporary; the path, or empty when the data is no picture that may be decoded
    // or the file cannot be written.
    static std::string convertImageAndSaveInTemp(const std::shared_ptr<CXData>& data, const std::string& extension);
    // "image_" + a new braced GUID + "." + `extension` in the temporary folder (nothing written).
    static std::string newTemporaryPicturePath(const std::string& extension);

    // Makes the importer of one file.
    using Factory = std::function<std::shared_ptr<CBaseImporter>(const std::string& path, const ImportSettings&)>;
    // The formats live outside the core and register here at start-up; an empty factory takes the
    // extension (any case) away again. "sh3d" cannot be registered.
    static void registerFactory(const std::string& extension, Factory factory);
    // The importer of the file from the factory registered for its extension (any case); null
    // when none is or the factory makes none. "sh3d" files have an import path of their own and
    // never get one here.
    static std::shared_ptr<CBaseImporter> createImporter(const std::string& path, const ImportSettings& settings);

    // Takes away what a cancelled import wrote: its temporary material scripts (with their
    // previews and catalog entries, and the import category once it is empty) and its temporary
    // meshes. Names that are no plain file names are left alone. True when the import had
    // written anything.
    static bool cleanAfterImportCancelled(const CBaseImporterExtras* extras);
};

} // namespace zelkcore
