#pragma once

#include "Core/Import/CBaseImporter.h"
#include "Core/Import/OgreXMLWriter.h"
#include "Platform/SketchUpApi/SketchUpApi.h"

#include <OgreMatrix4.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zelkcore {

// Reads a SketchUp model through the SketchUp model layer into the neutral scene model, takes the
// mirroring out of its tree and turns it into products. Files cannot be read on this platform: an
// import from a path fails with the layer's text. Models built in memory are read with `useModel`.
class CSKP2013Importer : public CBaseImporter {
public:
    CSKP2013Importer(std::string path, bool importBackFaces, bool split, bool mergeSubmeshes, bool importLines);
    ~CSKP2013Importer() override;

    // Reads this model instead of the file (not owned; it must outlive the import).
    void useModel(skpapi::SUModelRef model) { m_givenModel = model; }

    bool prepareImportNative() override;
    CObjPointer<CProduct> importNative(CSpatialStructure* structure, CBaseImporterExtras& extras) override;
    std::vector<std::string> getImportedMaterialNameList() const override;
    std::vector<std::string> getImportedMeshNameList() const override;

    // Why the read failed; empty after a success.
    const std::string& error() const { return m_error; }
    const OgreXMLWriter::Model* model() const { return m_model.get(); }
    bool importsBackFaces() const { return m_importBackFaces; }
    bool keepsCulling() const { return m_keepCulling; }

    // The file name a texture is written under: "png", "jpg" and "jpeg" are kept, any other
    // extension becomes "tiff".
    static std::string textureExtension(const std::string& fileName);

private:
    using Node = std::shared_ptr<OgreXMLWriter::ObjectTree>;

    bool parseSKP();
    bool readEntities(skpapi::SUEntitiesRef entities, const std::string& inherited);
    bool passesFilter(skpapi::SUDrawingElementRef element, std::string& inherited);
    bool readGroup(skpapi::SUGroupRef group, const std::string& inherited);
    bool readInstance(skpapi::SUComponentInstanceRef instance, const std::string& inherited);
    bool readTransformed(const Ogre::Matrix4& transform, const std::string& leafName, skpapi::SUEntitiesRef entities,
                         const std::string& inherited, const std::pair<std::string, std::string>* cacheKey);
    bool readFace(skpapi::SUFaceRef face, const std::string& inherited);
    void convertSide(skpapi::SUFaceRef face, skpapi::SUMeshHelperRef helper, bool front, const std::string& material,
                     bool hasFrontMaterial, bool hasBackMaterial, const Ogre::Vector3& faceNormal);
    bool readEdges(skpapi::SUEntitiesRef entities);
    bool readImage(skpapi::SUImageRef image, const std::string& inherited);
    std::string readMaterial(skpapi::SUMaterialRef material);
    std::string writeTexture(skpapi::SUEntityRef entity, skpapi::SUTextureRef texture, const std::string& fileName,
                             uint32_t packedColour);
    OgreXMLWriter::Object& currentObject();
    void reportFace();

    std::string m_path;
    bool m_importLines = false;
    bool m_importBackFaces = false;
    bool m_keepCulling = true;
    bool m_split = true;
    bool m_mergeSubmeshes = false;
    bool m_prepared = false;
    bool m_parsed = false;
    bool m_drawHidden = false;
    float m_unitFactor = 0.0254f;
    std::unique_ptr<OgreXMLWriter::Model> m_model;
    Node m_currentNode;
    Ogre::Matrix4 m_currentTransform = Ogre::Matrix4::IDENTITY;
    bool m_currentMirrored = false;
    std::map<std::pair<std::string, uint32_t>, std::string> m_textureCache;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<OgreXMLWriter::ObjectTree::Leaf>> m_definitionCache;
    size_t m_totalFaces = 0, m_facesRead = 0;
    skpapi::SUModelRef m_givenModel = nullptr;
    skpapi::SUTextureWriterRef m_textureWriter = nullptr;
    std::string m_error;
};

} // namespace zelkcore
