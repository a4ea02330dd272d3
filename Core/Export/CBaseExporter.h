#pragma once

#include "Core/Export/CBaseOperation.h"
#include "Core/Model/Products/CObjPointer.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ogre {
class Mesh;
class VertexData;
} // namespace Ogre

namespace zelkcore {

class CPlanarTerrain;
class CProduct;
class CProject;
class CRepresentItem3D;
class CSite;

// The export formats by their stored number. Ids 5 and 10 are reserved and stay in the table.
enum EExportFormatType : uint32_t {
    FORMAT_SKP = 0,
    FORMAT_WRL = 1,
    FORMAT_X3D = 2,
    FORMAT_RIB = 3,
    FORMAT_DAE = 4,
    FORMAT_3DS = 6,
    FORMAT_OBJ = 7,
    FORMAT_OBJ_ZIP = 8,
    FORMAT_FBX = 9,
    FORMAT_DAE_ZIP = 11,
    FORMAT_ZAE = 12,
    FORMAT_SCN = 13,
    FORMAT_SCNZ = 14,
    FORMAT_USDZ = 15,
};

// The base of the model writers: what to export, the option bits the writers share, the format
// table, the factories through which writers are made, and helpers on engine meshes. A writer
// runs once under the progress and cancel protocol of every long operation.
class CBaseExporter : public CBaseOperation {
public:
    enum ExportSource : int32_t {
        SOURCE_SELECTION = 0,
        SOURCE_CURRENT_STOREY = 1,
        SOURCE_PROJECT = 2,
    };

    enum : uint32_t {
        OPTION_COPY_TEXTURES = 0x01,
        OPTION_RELATIVE_TEXTURE_PATHS = 0x02,
        OPTION_FIX_UV = 0x04,
        OPTION_USER_CAMERAS = 0x08,
        OPTION_PREDEFINED_CAMERAS = 0x10,
        OPTION_LIGHTS = 0x20,
        OPTION_SUN = 0x40,
        OPTION_TERRAIN = 0x80,
        OPTION_NO_FURNITURE = 0x100,
    };
    using Options = uint32_t;

    // The up axis of the writers that let the user choose it.
    enum AXIS : int32_t {
        AXIS_Y_UP = 0,
        AXIS_Z_UP = 1,
    };

    // One engine mesh with the materials its sub-meshes wear: one entry a sub-mesh, empty where
    // the material is not known, so that entry j always belongs to sub-mesh j.
    struct MeshMaterialInfo {
        std::string meshName;
        std::vector<std::string> materialIds;
    };
    struct lessKeyComp {
        bool operator()(const MeshMaterialInfo& a, const MeshMaterialInfo& b) const;
    };

    // One placed mesh of a product, relative to the product.
    struct EntityInfo {
        Ogre::Vector3 position = Ogre::Vector3::ZERO;
        Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
        Ogre::Vector3 scale = Ogre::Vector3::UNIT_SCALE;
        std::string meshName;
        // As in `MeshMaterialInfo`: one entry a sub-mesh.
        std::vector<std::string> materialIds;
    };

    // Makes the writer of a format; registered by the format's plug-in.
    using Factory = std::function<std::shared_ptr<CBaseExporter>(CObjPointer<CProject> project, const std::string& path,
                                                                 Options options, EExportFormatType format)>;

    CBaseExporter();
    ~CBaseExporter() override;

    // Writes the export; true on success. The base writes nothing.
    virtual bool doExport(ExportSource source);

    // Products a writer had to leave out; read after the export.
    const std::vector<CObjPointer<CProduct>>& getProductsNotExported() const { return m_productsNotExported; }
    // The files and folders the last export made that were not there before, in the order they
    // were made. A caller that removes a failed export's output removes these and nothing else.
    const std::vector<std::string>& createdPaths() const { return m_createdPaths; }
    // Removes the created paths, the latest first, and forgets them.
    void removeCreatedPaths();

    // --- The format table ---

    // Every id up to 15 has a row; none above.
    static constexpr uint32_t kFormatCount = 16;
    static bool isSingleFileFormat(EExportFormatType format);
    // Without the dot; "" for ids without a row.
    static const char* getFileExtension(EExportFormatType format);
    // The entry of the export dialog's file type list; "" for reserved ids and ids without a row.
    static const char* getFormatDescription(EExportFormatType format);
    // Whether this system can write the format at all: false for the reserved ids, the formats
    // whose outside software does not exist here, the RIB scene (not a writer of this family) and
    // ids without a row.
    static bool isFormatWritableHere(EExportFormatType format);
    // Writable here and a writer is registered: what the export dialog may offer.
    static bool isFormatAvailable(EExportFormatType format);
    // An empty factory takes the format away again; formats not writable here are refused.
    static bool registerFactory(EExportFormatType format, Factory factory);
    // The writer of the format, or null (logged with the reason) when the format is not available.
    static std::shared_ptr<CBaseExporter> createExporter(EExportFormatType format, CObjPointer<CProject> project,
                                                         const std::string& path, Options options);

    // --- Helpers ---

    // Trimmed at both ends, inner blanks replaced by "_".
    static std::string replaceWhiteSpaces(const std::string& text);
    // Appends the placed meshes of a visible element's model representation.
    static void getEntityList(const CProduct* product, std::vector<EntityInfo>& list);
    // The material of sub-mesh `subIndex` of item `itemIndex` as the element shows it; false when
    // the element shows none (no scene, hidden, no such sub-mesh).
    static bool getSubMeshMaterial(const CProduct* product, unsigned itemIndex, unsigned subIndex, std::string& out);
    // One vertex data holding the mesh's shared vertices first, then each sub-mesh's own vertices
    // in sub-mesh order; null for a mesh without vertices. The caller owns the result.
    static Ogre::VertexData* combineOgreVertexData(const Ogre::Mesh* mesh);
    // One vertex data of position, then normal, colour (four floats) and texture coordinates as
    // far as any source has them; a source lacking one gets (0, 0, 0), white and (0, 0). Packed
    // colours are converted. Null for no vertices; the caller owns the result and its buffer.
    static Ogre::VertexData* createCombinedOgreVertexData(const std::vector<const Ogre::VertexData*>& sources);
    // A copy of the site's terrain that reaches ten times the site's size around its middle, its
    // model built; an empty or unbounded site keeps the default disc. Null without a terrain.
    static CObjPointer<CPlanarTerrain> surroundingTerrain(CSite* site);
    // The item's 3D mesh, its external file and the mesh loaded first; null when it has none.
    static Ogre::MeshPtr loadedMesh(CRepresentItem3D& item);

protected:
    // Remembers a path this export made, for `createdPaths`.
    void recordCreatedPath(const std::string& path);
    void addProductNotExported(const CObjPointer<CProduct>& product);

private:
    std::vector<CObjPointer<CProduct>> m_productsNotExported;
    std::vector<std::string> m_createdPaths;
};

} // namespace zelkcore
