#pragma once

#include "Core/Export/CBaseOperation.h"

#include <OgreColourValue.h>
#include <OgreCommon.h>
#include <OgreMaterial.h>
#include <OgreMatrix4.h>
#include <OgreVector.h>

#include "Core/Import/CImportingFilesNavigator.h"
#include "Core/Model/Products/CObjPointer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CBaseImporterExtras;
class CProduct;
class CSpatialStructure;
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

    // The colours of one imported material.
    struct BaseMaterialInfo {
        Ogre::ColourValue ambient = Ogre::ColourValue::White;
        Ogre::ColourValue diffuse = Ogre::ColourValue::White;
        Ogre::ColourValue specular = Ogre::ColourValue::Black;
        Ogre::ColourValue emissive = Ogre::ColourValue::Black;
        float shininess = 0.0f;
    };

    // The texture of one imported material as the file gives it.
    struct BaseTextureInfo {
        std::string textureName;
        std::string textureFilePath;
        Ogre::FilterOptions minFilter = Ogre::FO_LINEAR;
        Ogre::FilterOptions mipFilter = Ogre::FO_POINT;
        Ogre::FilterOptions magFilter = Ogre::FO_LINEAR;
        float scrollU = 0.0f, scrollV = 0.0f;
        float scaleU = 1.0f, scaleV = 1.0f;
        float rotation = 0.0f; // radians
        bool clamp = false;
    };

    struct BaseTexturedMaterialInfo {
        BaseMaterialInfo material;
        BaseTextureInfo texture;
        std::string materialName;
    };

    // One submesh read from a file; operationType is an Ogre::RenderOperation::OperationType.
    struct submeshInfo {
        std::vector<uint32_t> vertexIndices;
        int materialIndex = 0;
        int operationType = 4;
    };

    // How the COLLADA and 3DS readers separate objects: the value of splitToInstances.
    using MESH_MERGE_MODE = int64_t;

    // The catalog category imported materials are filed in.
    static constexpr const char* kImportCategory = "Imported";
    // Put before the material name of glass faces when the importer makes no materials itself.
    static constexpr const char* sMATERIAL_PREFIX_GLASS = "@glass@";

    ~CBaseImporter() override = default;

    // 0 for the model importers, 4 for the picture importer.
    virtual int getImporterType() const { return 0; }
    virtual bool prepareImportNative() { return true; }
    virtual void reinitSourceFilePath(const std::string&) {}
    // The product read from the file into the structure, or null (a cancel gives null too).
    virtual CObjPointer<CProduct> importNative(CSpatialStructure* structure, CBaseImporterExtras& extras);
    virtual void setCreateQLMaterials(bool) {}
    virtual bool getBaseMaterialInfo(const std::string&, BaseTexturedMaterialInfo&) { return false; }
    virtual void setMeshCentering(short) {}
    virtual std::vector<std::string> getImportedMaterialNameList() const { return {}; }
    virtual std::vector<std::string> getImportedMeshNameList() const { return {}; }
    virtual bool needTextureFiles() const { return false; }
    virtual std::vector<std::string> getTexturePathList() const { return m_texturePathList; }

    // Where the files the model refers to are looked for; the caller adds the model's folder.
    CImportingFilesNavigator& navigator() { return m_navigator; }
    // Why the import gave no product, in words for the user ("The FBX file is damaged."); empty
    // when the reader told none.
    const std::string& getFailureReason() const { return m_failureReason; }
    // Why a file gave no model, told by what its first bytes show whatever its format: an empty
    // file, or text in UTF-16, which no reader here takes. Empty when the bytes show neither.
    static std::string describeUnreadableFile(const std::string& path);
    // The refusals several readers share, in words for the user.
    static constexpr const char* kNoFacesReason = "The file holds no faces: points and lines alone make no model.";
    static constexpr const char* kNestedTooDeepReason = "The file's parts are nested too deep to be read.";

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

    // The engine material of an imported material description, or null (no base material, a
    // script that cannot be written). The texture file is looked for through the navigator, or
    // near its recorded path without one; an identical material an earlier import made is
    // answered instead of a new one. A texture that is not found is left out.
    static Ogre::MaterialPtr createOgreMaterial(const std::string& name, const BaseMaterialInfo& material,
                                                const BaseTextureInfo* texture, bool noCulling,
                                                bool vertexColourAmbient, CImportingFilesNavigator* navigator);

    // Unpacks a zipped COLLADA file (zae, zip, kmz) into `folder`, skipping folders and
    // "__MACOSX" entries; `daePath` is the last ".dae" written. False when there is none, an entry
    // is over 128 MiB or cannot be written, or the archive is damaged.
    static bool extractZippedColladaDocument(const std::string& zipPath, const std::string& folder,
                                             std::string& daePath);
    // A new folder of its own below the temporary folder for one archive's files, an import's or
    // an export's; empty on failure. Its name, "unzipped_<process id>_{GUID}", tells which process
    // made it.
    static std::string newExtractionFolder();
    // Removes the extraction folders of this user in the temporary folder whose process no longer
    // runs: what imports and exports left when the program was ended by a signal or crashed.
    static void removeLeftExtractionFolders();

    // --- Finishing steps of the importers ---
    // Marks every 3D item of the furniture (in groups too) as an external mesh and loads it, and
    // gives a furniture without a plan symbol one.
    static void reloadMeshes(CProduct* product);
    // A model over 100 units is made smaller by the first power of ten that brings it to 100 or
    // less; an empty, infinite or NaN size leaves it alone.
    static void scaleProduct(CProduct* product);
    // The smallest power of ten from 10 that brings `size` to 100 or less; 1 when no scaling is due.
    static float scaleFactorForSize(float size);
    // The product is named after the file, without folder and extension.
    static void setImportedProductName(const std::string& path, CProduct* product);
    // Moves each 3D item so that the centring point of its placed mesh box is its origin.
    static void alignAndSetProductOrigin(CProduct* product, short centering);
    // Moves the furniture's origin to the middle of its model's plan bounds, on the model's
    // underside, leaving the model (and its lights) where they stand: an imported model is then
    // placed by its footprint's centre, whatever origin its file had. False, with nothing changed,
    // for a product that is no furniture, has no finite bounds or already has that origin.
    static bool moveOriginToFootprintCentre(CProduct* furniture);
    // Whether every part of the product's models has a material well under half opaque (as a file
    // that sets its transparency the wrong way round gives them), so that the model is all but
    // invisible. False for a product without model parts.
    static bool isNearlyInvisible(const CProduct* product);
    // Where `newcomer`, placed by its footprint's centre, lands nearest to `wanted` without
    // standing inside the furniture and groups `structure` already holds: moved along x past each
    // one its footprint would overlap. The height stays.
    static Ogre::Vector3 freePlaceFor(const CSpatialStructure& structure, const CProduct& newcomer,
                                      const Ogre::Vector3& wanted);

    // --- Buffer fillers ---
    // Eight floats: position, normal (negated with `flipNormal`), u and v negated.
    static void FillOgreVertexInfoBuffer(float*& cursor, const Ogre::Vector3& position, const Ogre::Vector3& normal,
                                         const Ogre::Vector2& uv, bool flipNormal);
    // The submesh's indices into a new index buffer of the mesh's usage; a double-sided triangle
    // list gets every triangle again, turned, on the back-face vertices `backFaceVertexOffset` on.
    // A 16-bit buffer keeps the low 16 bits of each index.
    static void FillOgreIndexData(Ogre::Mesh* mesh, Ogre::IndexData* indexData, const submeshInfo& submesh,
                                  bool use32Bit, int backFaceVertexOffset, bool doubleSided);

    // --- Formats ---
    // Made by its format's plug-in; the other formats' plug-ins register their factories under
    // their extensions (registerFactory), which createImporter picks from.
    static std::shared_ptr<CBaseImporter> createObjImporter(const std::string& path, bool importBackFaces,
                                                            int64_t splitToInstances, bool mergeSubmeshes, int upAxis,
                                                            const std::string& modelUnits);

protected:
    // The first reason told is kept: what follows it is mostly its consequence.
    void setFailureReason(const std::string& reason) {
        if (m_failureReason.empty())
            m_failureReason = reason;
    }

    CImportingFilesNavigator m_navigator;
    std::vector<std::string> m_texturePathList;
    std::string m_failureReason;
};

} // namespace zelkcore
