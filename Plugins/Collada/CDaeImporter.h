#pragma once

#include "Core/Import/CBaseImporter.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Import/OgreXMLWriter.h"
#include "Plugins/Collada/CDaeMeshConverter.h"

#include <OgreMatrix4.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

class DAE;
class daeElement;
namespace ColladaDOM141 {
class domCOLLADA;
class domGeometry;
class domMaterial;
class domNode;
class domLight;
} // namespace ColladaDOM141

namespace zelkcore {

class CDaeReferenceResolver;

// Imports COLLADA 1.4.1 documents (".dae") and the archives that carry one with its pictures
// (".zae", ".kmz", ".zip"): the visual scene's node tree becomes a furniture or a group of
// furniture, a geometry instanced by several nodes standing on one stored mesh, the materials
// become catalog materials, and the cameras and point, spot and directional lights are handed over
// in the extras. The merge mode says what is merged into one furniture: 0 everything, 1 all but the
// instanced geometries, 2 nothing (the hierarchy stays). A document of lights only becomes one
// furniture that carries them; one that holds nothing to show gives no product. The document is
// read without network and without external entities or documents: its references resolve within
// itself only. An archive is unpacked into a work folder of its own.
class CDaeImporter : public CBaseImporter {
public:
    // Documents larger than this are not read.
    static constexpr size_t kMaxDocumentBytes = size_t(256) << 20;
    // Nodes instanced within nodes deeper than this are not followed.
    static constexpr int kMaxNodeDepth = 256;
    // Documents whose elements nest deeper than this are not read: collada-dom's reader recurses
    // once per level.
    static constexpr int kMaxElementDepth = 512;

    CDaeImporter(const std::string& path, bool importBackFaces, MESH_MERGE_MODE mergeMode, bool mergeSubmeshes,
                 bool importLines);
    ~CDaeImporter() override;
    CDaeImporter(const CDaeImporter&) = delete;
    CDaeImporter& operator=(const CDaeImporter&) = delete;

    // The factory registered for the COLLADA extensions.
    static std::shared_ptr<CBaseImporter> create(const std::string& path, const ImportSettings& settings);

    int getImporterType() const override { return 3; }
    // Null when the document could not be read, has no scene that makes a product, or the import
    // was cancelled; whatever it wrote is then taken away again.
    CObjPointer<CProduct> importNative(CSpatialStructure* structure, CBaseImporterExtras& extras) override;
    // Only a plain document asks for its pictures; archives carry them.
    bool needTextureFiles() const override { return m_extension == "dae" && !getTexturePathList().empty(); }
    std::vector<std::string> getImportedMaterialNameList() const override { return m_importedMaterials; }
    std::vector<std::string> getImportedMeshNameList() const override { return m_importedMeshes; }

    // --- What the document says, once read ---
    bool isOpen() const { return m_root != nullptr; }
    const std::string& documentPath() const { return m_documentPath; }
    // The folder an archive was unpacked into; empty for a plain document.
    const std::string& workFolder() const { return m_workFolder; }
    // 0 X_UP, 1 Y_UP, 2 Z_UP.
    int upAxis() const { return m_upAxis; }
    float unit() const { return m_unit; }
    const std::string& authoringTool() const { return m_authoringTool; }
    bool fromOwnExporter() const { return m_fromOwnExporter; }
    // Why the document could not be read or gave no product, as a sentence for the user; empty
    // while nothing went wrong.
    const std::string& errorMessage() const { return m_errorMessage; }

    // Why collada-dom may not read the document's text, as a sentence, or empty: the text must
    // be XML that libxml2 (collada-dom's parser) reads to its end, since collada-dom never ends on
    // some damaged XML, and nest no deeper than kMaxElementDepth. Ids holding white space or
    // characters a URI may not hold, of which collada-dom keeps only the first word, and the
    // "#id" references to them, which it drops, are written again encoded (see
    // CDaeReferenceResolver::idEncoded); numbers written with a decimal comma get a decimal
    // point; a text in another encoding is written again in UTF-8.
    static std::string prepareDocumentText(std::string& text);
    // A unit text's metres per file unit: a finite positive number, else `current`.
    static float unitOf(const std::string& text, float current);
    // The up axis of an "up_axis" text; anything but the three names is Y_UP.
    static int upAxisOf(const std::string& text);

private:
    struct MeshKey {
        const ColladaDOM141::domGeometry* geometry;
        bool mirrored;
        float unit;
        auto operator<=>(const MeshKey&) const = default;
    };
    using Binding = std::map<std::string, std::string>;

    bool unpackArchive(const std::string& path);
    bool readDocument();
    void readHeader();
    void collectTextures();
    void fail(const std::string& reason);
    void forgetWrittenFiles(CBaseImporterExtras& extras);

    // --- The node walk (CDaeImporter_Nodes.cpp) ---
    std::shared_ptr<OgreXMLWriter::Model> buildModel();
    bool walkNode(ColladaDOM141::domNode& node, const std::shared_ptr<OgreXMLWriter::ObjectTree>& parent,
                  const Ogre::Matrix4& parentWorld, bool mirrored, float unit, int depth);
    void addGeometryInstance(daeElement& instance, ColladaDOM141::domGeometry& geometry, bool doubleSided,
                             const std::shared_ptr<OgreXMLWriter::ObjectTree>& node, bool mirrored, float unit);
    void addLight(ColladaDOM141::domNode& node, const Ogre::Matrix4& world);
    std::string materialFor(ColladaDOM141::domMaterial& material, bool doubleSided);
    Ogre::Matrix4 originalTransform(ColladaDOM141::domNode& node) const;
    Ogre::Matrix4 toZUp(const Ogre::Matrix4& m) const;
    const Ogre::Matrix4& axisMatrix() const;

    // --- Merging (CDaeImporter.cpp) ---
    CObjPointer<CProduct> mergeByMode(CObjPointer<CProduct> product, CSpatialStructure* structure);

    std::string m_sourcePath;
    std::string m_extension;
    std::string m_documentPath;
    std::string m_workFolder;
    int m_upAxis = 1;
    MESH_MERGE_MODE m_mergeMode = 0;
    bool m_importBackFaces = false, m_mergeSubmeshes = false, m_importLines = false;
    float m_unit = 1.0f;
    std::string m_authoringTool;
    bool m_fromOwnExporter = false, m_fromShadeExporter = false;
    std::string m_errorMessage;

    std::unique_ptr<DAE> m_dae;
    // Owned by m_dae.
    CDaeReferenceResolver* m_resolver = nullptr;
    ColladaDOM141::domCOLLADA* m_root = nullptr;

    // Conversion state of one import.
    std::shared_ptr<OgreXMLWriter::Model> m_model;
    std::map<MeshKey, std::shared_ptr<CDaeMeshConverter::Result>> m_convertedMeshes;
    std::map<std::tuple<MeshKey, Binding>, std::shared_ptr<OgreXMLWriter::Object>> m_objects;
    std::map<const OgreXMLWriter::Object*, int> m_instanceCounts;
    std::map<const ColladaDOM141::domMaterial*, std::pair<std::string, bool>> m_materialNames;
    std::set<const ColladaDOM141::domLight*> m_recordedLights;
    std::set<const ColladaDOM141::domNode*> m_visiting;
    bool m_badNumbers = false;
    CBaseImporterExtras m_extras;
    size_t m_progressTotal = 0, m_progressDone = 0;
    std::vector<std::string> m_importedMaterials, m_importedMeshes;
};

} // namespace zelkcore
