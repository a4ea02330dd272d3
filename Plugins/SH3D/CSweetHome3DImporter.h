#pragma once

#include "Core/Export/CBaseOperation.h"
#include "Core/Import/CBaseImporter.h"
#include "Core/Model/Products/CObjPointer.h"

#include <OgreColourValue.h>
#include <OgreMatrix3.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TiXmlElement;

namespace zelkcore {

class CBuilding;
class CBuildingStorey;
class CGroup;
class CPlacement;
class CProduct;
class CProject;
class CRoomSlab;
class CSlabOpening;
class CSpatialStructure;
class CWall;
class CXBezierPath;
class CXImage;
class CXTextAttributes;
struct CTextureTransform;
struct CXSize;

// Fills an empty project with a whole home from a zipped home file: its "Home.xml" entry gives the
// levels, walls, rooms, doors and windows, furniture and lamps (OBJ models of the archive),
// dimension lines, labels, cameras, compass and background images. Nothing else of the archive is
// opened but the files "Home.xml" names. The file is read twice: a counting pass for the progress,
// then the real pass, whose changes make one undo step.
class CSweetHome3DImporter : public CBaseOperation {
public:
    // What "Home.xml" says of a colour, a shininess and a texture.
    struct SweetMaterialInfo {
        bool hasColor = false;
        bool hasShininess = false;
        bool hasTexture = false;
        Ogre::ColourValue color = Ogre::ColourValue::White;
        float shininess = 0.0f;
        std::string textureImage;
        // One tile, in centimetres; 0 when not given.
        float textureWidth = 0.0f, textureHeight = 0.0f;
        float textureAngle = 0.0f;
    };

    // Lengths and positions beyond this many centimetres are no home: their element is skipped.
    static constexpr double kLargestCoordinate = 1e6;

    explicit CSweetHome3DImporter(std::string filePath);
    ~CSweetHome3DImporter() override;

    // Whether the project holds nothing a home import would have to replace: one storey without
    // products, no more than the site's own two products and no camera of the user.
    static bool isProjectEmpty(CProject* project);
    // The whole import into that project; false on any failure (see getErrorCode).
    bool doImportToEmptyProject(CProject* project);
    // 1 when the archive holds no "Home.xml" (a file of an older format), else 0.
    int32_t getErrorCode() const { return m_errorCode; }
    // Why the archive could not be read, in words for the user (an empty file, a damaged zip);
    // empty when it was read.
    const std::string& getFailureReason() const { return m_failureReason; }

    // --- Shared by the readers; public for the tests ---
    // The XML text already in memory, read as the file's "Home.xml" into the project whose
    // archive folder is `folder` (the names are those the unpacking listed).
    bool importHomeXmlText(CProject* project, const std::string& xml, const std::string& folder,
                           const std::vector<std::string>& entries);

    static bool parseColorFromXmlString(const std::string& text, Ogre::ColourValue& colour);
    static std::string urlDecode(const std::string& text);
    static bool parseRotationMatrixFromXmlString(const std::string& text, Ogre::Matrix3& matrix);
    // The scale that brings an extent to a size: 1 when either is 0, NaN or infinite.
    static float sizeScale(float size, float extent);
    // The table row of a known model material name; false for an unknown name.
    static bool tableMaterial(const std::string& name, CBaseImporter::BaseMaterialInfo& info);
    static size_t tableMaterialCount();

    // The material record the readers would build from the description.
    void updateBaseMaterialBySweetMaterial(CBaseImporter::BaseTexturedMaterialInfo& record,
                                           const SweetMaterialInfo& info) const;
    static CBaseImporter::BaseTexturedMaterialInfo freshMaterialRecord();
    static bool parseMaterialInfo(const TiXmlElement* element, SweetMaterialInfo& info);
    static bool parseMaterialsInfoMap(const TiXmlElement* element, std::map<std::string, SweetMaterialInfo>& map);
    static const TiXmlElement* parseTextureInfo(const TiXmlElement* element, SweetMaterialInfo& info,
                                                const char* attributeName);
    static void parseTextStyle(const TiXmlElement* element, CXTextAttributes& attributes, float planScale);

private:
    bool parseHomeXml(const std::string& entryName);
    bool parseDocument(const std::string& xml);
    bool parseRootElem(const TiXmlElement* root);
    void makeProjectEmpty();
    bool needCancelForNewStep();
    void clear();

    bool parseProjectSettings(const TiXmlElement* root);
    bool parseCameraElem(const TiXmlElement* element);
    bool parseBackImageElem(const TiXmlElement* element, CSpatialStructure* owner);

    bool parseWalls(const TiXmlElement* root);
    bool parseWallSettings(const TiXmlElement* element, const CObjPointer<CWall>& wall, bool& replaced,
                           float arcExtent);
    bool parseRooms(const TiXmlElement* root);
    bool parseRoomMaterials(const TiXmlElement* room, const CObjPointer<CRoomSlab>& floor,
                            const CObjPointer<CRoomSlab>& ceiling);
    bool parseDimensionLines(const TiXmlElement* root);
    bool parseLabels(const TiXmlElement* root);
    void updateStoreySlabsMaterials();
    std::string getMaterialForStoreySlab(CBuildingStorey* storey, CTextureTransform& transform) const;

    bool parseFurnitures(const TiXmlElement* parent, CSpatialStructure* group);
    bool parseDoorsAndWindows(const TiXmlElement* root);
    bool parseFurnitureGroupElem(const TiXmlElement* element, CSpatialStructure* group);
    bool parseFurnitureElem(const TiXmlElement* element, CSpatialStructure* group, bool light);
    bool parseDoorOrWindowElem(const TiXmlElement* element, CSpatialStructure* group);
    CObjPointer<CProduct> importModelProduct(const TiXmlElement* element, CSpatialStructure* owner, short centering,
                                             std::shared_ptr<CBaseImporter>& importer);
    void setProductPlacement(const TiXmlElement* element, const CObjPointer<CProduct>& product);
    bool updateProductRotations(const TiXmlElement* element, const CObjPointer<CProduct>& product);
    void setOpeningPlacement(const TiXmlElement* element, const CObjPointer<CSlabOpening>& opening);
    void setupLight(const TiXmlElement* source, const CObjPointer<CProduct>& product, float power);

    bool getQLMaterialForBaseMaterialInfo(const CBaseImporter::BaseTexturedMaterialInfo& record,
                                          std::string& materialName);
    bool getSweethomeMaterialInfoFromNameTable(CBaseImporter::BaseTexturedMaterialInfo& record) const;
    void parseAndUpdateElementMaterials(const TiXmlElement* element, const CObjPointer<CProduct>& product,
                                        const std::shared_ptr<CBaseImporter>& importer);

    CSpatialStructure* getOwnerByLevelID(const std::string& id) const;
    CBuilding* building() const;
    // False when a coordinate the element gives is no usable number.
    bool extractElementPosition(const TiXmlElement* element, Ogre::Vector3& position, bool useElevation) const;
    bool extractElementOrientation(const TiXmlElement* element, Ogre::Quaternion& orientation) const;
    bool extractElementSize(const TiXmlElement* element, Ogre::Vector3& size) const;
    // The unpacked file of an entry the archive listed; empty for any other name.
    std::string getTextureFileName(const std::string& entryName) const;
    bool isListedEntry(const std::string& entryName) const;

    std::string m_filePath;
    std::string m_tempFolder;
    int32_t m_doneSteps = 0;
    int32_t m_totalSteps = 100;
    int32_t m_countingPass = 0;
    std::vector<std::string> m_unzippedFiles;
    std::set<std::string> m_listedFiles;
    std::vector<CBaseImporter::BaseTexturedMaterialInfo> m_createdMaterials;
    std::map<std::string, CObjPointer<CBuildingStorey>> m_levelStoreys;
    CProject* m_project = nullptr;
    float m_unitScale = 1.0f;
    float m_planScale = 0.01f;
    bool m_noLevels = false;
    int32_t m_errorCode = 0;
    std::string m_failureReason;
    // Each model file is read once: later pieces of it copy the product as first read, and ask
    // the importer that read it for its materials.
    std::map<std::string, CObjPointer<CProduct>> m_modelCache;
    std::map<std::string, std::shared_ptr<CBaseImporter>> m_importerCache;
    // The material made for each look during this import.
    std::map<std::string, std::string> m_materialCache;
};

// The largest pixel size among the picture's bitmaps; (0, 0) without any.
CXSize getCXImagePixelSize(const CXImage* image);

} // namespace zelkcore
