#pragma once

#include "Core/Import/CBaseImporter.h"

#include <OgreAxisAlignedBox.h>
#include <OgreVector.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CGroup;

// Reads a Wavefront OBJ file with its MTL materials into library furniture: one engine mesh per
// object (split mode 2) or one for the whole file, stored among the library's meshes and wrapped
// in furniture inside a new group; a group of one is dissolved. Polygons are ear-clipped, missing
// normals are generated, and the material libraries and textures are only ever opened through the
// files navigator, inside the model's folder.
class CWavefrontObjImporter : public CBaseImporter {
public:
    // Files beyond this are refused unread.
    static constexpr uint64_t kLargestFileSize = 512ull * 1024 * 1024;
    // A face with more corners is dropped.
    static constexpr size_t kMostFaceCorners = 10000;

    CWavefrontObjImporter(std::string path, bool importBackFaces, int64_t splitToInstances, bool mergeSubmeshes,
                          int upAxis, std::string modelUnits);
    ~CWavefrontObjImporter() override;

    void reinitSourceFilePath(const std::string& path) override { m_path = path; }
    void setCreateQLMaterials(bool create) override { m_createQLMaterials = create; }
    void setMeshCentering(short centering) override { m_meshCentering = centering; }
    // On by default: the file's contents are let go once the import ends. Off, its materials stay
    // readable through getBaseMaterialInfo after the import, for a caller that gives the
    // submeshes their materials itself.
    void setForgetsFileAfterImport(bool forgets) { m_forgetsFileAfterImport = forgets; }
    // The material each submesh of the meshes of the last import was given by the file, in order
    // (a window pane's with the glass prefix), empty for none; the stored meshes keep only the
    // program's materials.
    const std::vector<std::string>& getSubmeshMaterialNames() const { return m_submeshMaterials; }
    bool needTextureFiles() const override { return true; }
    // The description of the file's material of that name; false when there is none (it is known
    // once the file has been read). A material the file names but never defines also answers
    // false, with only its name in `info`.
    bool getBaseMaterialInfo(const std::string& name, BaseTexturedMaterialInfo& info) override;
    // The furniture (one object) or group read from the file into the structure, not inserted; null
    // for a file that cannot be read, holds nothing drawable, or a cancel. What a failed or
    // cancelled import wrote is taken away again; otherwise the extras list it.
    CObjPointer<CProduct> importNative(CSpatialStructure* structure, CBaseImporterExtras& extras) override;
    std::vector<std::string> getImportedMaterialNameList() const override { return m_writtenMaterials; }
    std::vector<std::string> getImportedMeshNameList() const override { return m_writtenMeshes; }

    // The triangles (corner numbers of the ring) of an ear-clipped polygon; every corner number is
    // below the point count. Fewer than 3 points give none.
    static std::vector<std::array<uint32_t, 3>> triangulatePolygon(const std::vector<Ogre::Vector3>& points);
    // The uniform scale of a model unit text such as "1 mm", "mm" or "2.54 cm": its length in
    // metres; 1 for an empty text or one that is no length.
    static float unitScale(const std::string& modelUnits);
    // The size of the box the import lands, in the file's own units: around the corners of the
    // faces and line elements it keeps (a vertex no face uses is left out), before any unit is
    // given to the model. Only the whole lines of the first kLargestMeasuredPart bytes are read.
    // Zero for a file that is missing, over the size limit or without a kept face there.
    static Ogre::Vector3 vertexBoxSize(const std::string& path);
    static constexpr uint64_t kLargestMeasuredPart = 16ull * 1024 * 1024;

    // The bounds of every mesh made by the last import, in file units.
    const Ogre::AxisAlignedBox& totalBox() const { return m_totalBox; }

private:
    struct Parsed;
    struct SubmeshBuild;

    bool importObjects(CGroup* group);
    bool loadFile();
    void createProgramMaterials();
    bool getBaseMaterialInfoByIndex(int index, BaseTexturedMaterialInfo& info) const;
    // The stored mesh name of the shapes [first, last), or empty.
    std::string meshFromShapes(size_t first, size_t last);
    void generateNormalsIfNeeded(std::vector<SubmeshBuild>& submeshes);
    uint32_t updatedVertexIndex(const std::array<int, 3>& corner);
    void cleanWritten();

    std::string m_path;
    bool m_importBackFaces = false;
    int64_t m_splitToInstances = 0;
    bool m_mergeSubmeshes = false;
    int m_upAxis = 0;
    std::string m_modelUnits;
    bool m_createQLMaterials = true;
    short m_meshCentering = 4;
    bool m_forgetsFileAfterImport = true;

    std::unique_ptr<Parsed> m_parsed;
    Ogre::AxisAlignedBox m_totalBox;
    // Engine name of the program material of each OBJ material, in file order; empty when none.
    std::vector<std::string> m_programMaterials;
    std::vector<std::string> m_writtenMaterials;
    std::vector<std::string> m_writtenMeshes;
    std::vector<std::string> m_submeshMaterials;
};

} // namespace zelkcore
