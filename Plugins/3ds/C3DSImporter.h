#pragma once

#include "Core/Import/CBaseImporter.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Model/Products/CObjPointer.h"

#include <OgreMatrix4.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct Lib3dsFile;
struct Lib3dsMesh;
struct Lib3dsNode;

namespace Ogre {
class AxisAlignedBox;
class IndexData;
class Mesh;
class VertexData;
} // namespace Ogre

namespace zelkcore {

class CGroup;
class CLight;
class CPlacement;
class CProduct;
class CSpatialStructure;

// Imports one 3D Studio file: its meshes become stored engine meshes shown by furniture, its
// keyframer node tree becomes groups of them, its omni and spot lights are carried by furniture.
// The merge mode then joins furniture as the user asked; mesh files that merging left unused are
// deleted again.
class C3DSImporter : public CBaseImporter {
public:
    // Files above this size are not read.
    static constexpr uint64_t kMaxFileSize = 256ull * 1024 * 1024;
    // The deepest nesting of keyframer nodes a file may have; a node at the top is one deep.
    // Models nest a few levels; the groups made of the nodes are walked level by level.
    static constexpr size_t kMaxNodeDepth = 128;

    C3DSImporter(std::string path, bool importBackFaces, MESH_MERGE_MODE mergeMode, bool mergeSubmeshes);
    ~C3DSImporter() override;

    // The factory registered for "3ds".
    static std::shared_ptr<CBaseImporter> create(const std::string& path, const ImportSettings& settings);

    int getImporterType() const override { return 2; }
    // The root product, or null: a file that could not be read, a cancel, a file without anything
    // to show. `extras` is left as it was.
    CObjPointer<CProduct> importNative(CSpatialStructure* target, CBaseImporterExtras& extras) override;
    bool needTextureFiles() const override { return !getTexturePathList().empty(); }
    // The names of the file's texture maps; reads the file when it was not read yet.
    std::vector<std::string> getTexturePathList() const override;

    // The parsed file, or null when it cannot be read, is too large, is damaged (the parser
    // stopped, read past its end or went round in circles) or holds what the conversion cannot
    // take: face corners past the vertex list, mesh matrices that are not finite or cannot be
    // inverted, nodes nested deeper than kMaxNodeDepth. `stop` is asked while the reader program
    // reads; true ends it and the file is not read. `reason`, when given, says in words for the
    // user what the conversion could not take, or that the reader program gave no answer (it
    // could not start, took too long, died or was stopped).
    static std::shared_ptr<Lib3dsFile> loadFile(const std::string& path, const std::function<bool()>& stop = {},
                                                std::string* reason = nullptr);
    // Whether the parser takes the bytes whole, parsed in this process: the reader program's part
    // of loadFile, which the parser's state does not survive. The file is not freed.
    static bool parsesWhole(const void* data, size_t size);

    // The attenuation a spot light of the file gets: strength `multiplier` at the inner range,
    // a hundredth of it at the outer one. False, and nothing set, when the ranges or the
    // multiplier leave no distance to fall over.
    static bool spotAttenuation(float multiplier, float innerRange, float outerRange, float& constant, float& linear);

    // One converted mesh of the file.
    struct MeshInfo {
        // The stored file's name.
        std::string meshName;
        // How many mesh-instance nodes named it.
        int32_t useCount = 0;
        // This import wrote the file; an identical file found among the user's meshes was not.
        bool storedNew = false;
        // The same mesh with its sub-meshes of one material merged, when it was made.
        std::string mergedMeshName;
        bool mergedStoredNew = false;
    };

    // The state of one run.
    struct ImportData {
        MESH_MERGE_MODE mergeMode = 0;
        CSpatialStructure* target = nullptr;
        bool importBackFaces = false;
        bool mergeSubmeshes = false;
        std::string sourcePath;
        std::shared_ptr<Lib3dsFile> file;
        // File units are inches times the master scale; the model's are metres.
        float unitScale = 0.0254f;
        uint64_t progressTotal = 0, progressCount = 0;
        CBaseImporterExtras extras;
        // Parallel to extras.lights: whether a light node has placed the light.
        std::vector<bool> lightUsed;
        // 3DS material name to engine material name.
        std::map<std::string, std::string> materials;
        // 3DS mesh name to its stored mesh.
        std::map<std::string, MeshInfo> meshes;
    };

private:
    void createImportProduct(ImportData& data, CObjPointer<CProduct>& product, bool countOnly);
    void processNodes(ImportData& data, const Ogre::Matrix4& m1, Lib3dsNode* first, Lib3dsNode* parent,
                      const Ogre::Matrix4& m2, std::vector<CObjPointer<CProduct>>& products,
                      std::vector<CObjPointer<CLight>>& lights, bool countOnly, bool mirrored);
    CObjPointer<CProduct> processFurnitureOrGroupNode(ImportData& data, Lib3dsNode* node, const Ogre::Matrix4& m2,
                                                      std::vector<CObjPointer<CProduct>>& childProducts,
                                                      std::vector<CObjPointer<CLight>>& childLights, bool mirrored);
    bool processLightNode(ImportData& data, const Ogre::Matrix4& m1, Lib3dsNode* node,
                          std::vector<CObjPointer<CProduct>>& childProducts,
                          std::vector<CObjPointer<CLight>>& childLights, CObjPointer<CLight>& lightOut,
                          CObjPointer<CProduct>& productOut);
    CObjPointer<CProduct> processTargetAndCameraNode(ImportData& data, Lib3dsNode* node, const Ogre::Matrix4& m2,
                                                     std::vector<CObjPointer<CProduct>>& childProducts,
                                                     std::vector<CObjPointer<CLight>>& childLights);
    CObjPointer<CProduct> processChildProdsAndLights(ImportData& data, const std::string& name,
                                                     std::vector<CObjPointer<CProduct>>& childProducts,
                                                     std::vector<CObjPointer<CLight>>& childLights,
                                                     const Ogre::Matrix4* w);
    void processNotUsedMeshes(ImportData& data, std::vector<CObjPointer<CProduct>>& products);
    void processNotUsedLights(ImportData& data, std::vector<CObjPointer<CLight>>& lights);
    void mergeMeshesIfNeed(ImportData& data, CObjPointer<CProduct>& product);
    void getFurnitureList(ImportData& data, bool singleUseOnly, std::vector<CObjPointer<CProduct>>& list,
                          CProduct* product, CGroup* parentGroup);
    CObjPointer<CProduct> mergeSubmeshes(ImportData& data, const CObjPointer<CProduct>& product);
    static void collectUsedMeshes(const CProduct* product, std::set<std::string>& used);
    static void collectMeshesToRemove(const ImportData& data, const std::set<std::string>& used,
                                      std::vector<std::string>& out);
    static void removeMergedMeshes(const std::vector<std::string>& names);

    // Conversion of the file's records.
    void getLights(ImportData& data, bool countOnly);
    void getMaterials(ImportData& data, CImportingFilesNavigator* navigator, bool countOnly);
    void getMeshes(ImportData& data, bool countOnly);
    bool createOgreMesh(Lib3dsMesh* mesh, ImportData& data);
    static CObjPointer<CLight> createLight(const Ogre::Matrix4& matrix, const CommonLightInfo& info);
    // Counts one unit of work and reports; true when the user cancelled.
    bool reportProgress(ImportData& data);
    static unsigned short progressPercent(const ImportData& data);

    // The parsed file, read once on first need. An import reads it with the progress asked, so
    // that the window's loop turns while the reader program reads and Cancel ends it; the
    // importer is made before its progress is set up, so the file is not read when it is made.
    const std::shared_ptr<Lib3dsFile>& file(const std::function<bool()>& stop = {}) const;

    std::string m_path;
    mutable bool m_fileRead = false;
    mutable std::shared_ptr<Lib3dsFile> m_file;
    mutable std::vector<std::string> m_textureNames;
    mutable std::string m_readFailure;
    MESH_MERGE_MODE m_mergeMode = 0;
    bool m_importBackFaces = false;
    bool m_mergeSubmeshes = false;
};

} // namespace zelkcore
