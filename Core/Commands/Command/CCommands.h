#pragma once

#include "Core/Commands/Undo/CUndoManagerProxy.h"
#include "Core/Commands/Keys/EMultiIdentification.h"
#include "Core/Commands/Keys/EPropertyKey.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Model/Annotations/ELayoutGuideType.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Products/EAxesCombination.h"
#include "Core/Model/Products/EClassIdentification.h"
#include "Core/Model/Products/EResizeType.h"
#include "Core/Model/Products/IfcGeometricProjectionEnum.h"
#include "Core/Model/Project/CDefaultMoulding.h"
#include "Core/Model/Units/EMetric.h"

#include <OgreFrustum.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ogre {
class Camera;
}

namespace zelkcore {

class ArcWallModificator;
class CBaseImporterExtras;
class CBuilding;
class CBuildingElement;
class CBuildingSlab;
class CBuildingStorey;
class CElement;
class CFurniture;
class CGroup;
class CImage;
class CMeasurement;
class CMovieTrack;
class CPanel;
class CPlacement;
class CPolyContour;
class CProject;
class CRoof;
class CRoofSide;
class CRoomSlab;
class CSelection;
class CSpatialStructure;
struct CTextureTransform;
class CView2DBaseResourcer;
class CView2DPanelHostResourcer;
class CWall;
class CWallConnection;
class CXBezierPath;
class CXData;
class COperationData;
struct CMasterWallInfo;
struct CProjectTreeItem;
struct CRoofSideAttributes;
struct CRoofSideShape;
struct CRoofAttributes;
struct EVDataInfo;
struct MaterialContourSubset;

// Kinds whose values the command families that take them define.
enum EAutoRepUsage : int;
enum EContinuousCommandFlags : unsigned;
enum EDeleteSelectionFlags : unsigned;
enum EDistributePanelsMode : int;

// The command object of a project: every user-visible model change goes through it. With an undo
// manager each change registers a titled record that runs the same command with the old value;
// without one (the plain command object) nothing is recorded, titled or grouped. Every operation
// answers whether it changed something; a refused one changes nothing and registers nothing.
class CCommands : public CUndoManagerProxy {
public:
    // The item of a plan representation an undo record keeps alive.
    using RepresentItemStruct = CProduct::Representation2DItem;
    using Products = std::vector<CObjPointer<CProduct>>;

    CCommands(CProject* project, CUndoManager* undoManager);
    CCommands(const CCommands&) = delete;
    CCommands& operator=(const CCommands&) = delete;
    ~CCommands() override;

    CProject* getProject() const { return m_pProject; }
    CUndoManager* getUndoManager() const override { return m_pUndoManager ? m_pUndoManager : getFakeUndoManager(); }

    // --- Undo groups ---

    void beginUndoGrouping() override;
    // Before the outermost group opened through the project's undoable object closes and commits,
    // every storey rebuilds the wall joints its edits made stale, so one undo step undoes an edit
    // and the joints it changed together.
    void endUndoGrouping(bool commit) override;
    // Brings the room data of every storey of the project up to date; their records join the undo
    // group under way. Nothing while undoing or redoing.
    void updateAllRoomDatabasesIfRequired();

    // --- Numbered properties ---

    // The reads change nothing; `out` may be null.
    bool getValueForKey(const CProduct* product, const CProduct* second, EPropertyKey key, int* out) const;
    bool getValueForKey(const CProduct* product, EPropertyKey key, float* out) const;
    // `out` takes the whole value.
    bool getDataForKey(const CProduct* product, EPropertyKey key, std::vector<char>& out) const;
    bool getRepresentItemForKey(const CProduct* product, EPropertyKey key, RepresentItemStruct& out) const;
    bool setValueForKey(CProduct* product, CProduct* second, EPropertyKey key, int value);
    bool setValueForKey(CProduct* product, EPropertyKey key, float value);
    bool setDataForKey(CProduct* product, EPropertyKey key, const void* data, size_t size);
    // Key 175: the plan item travels as a typed record, never as bytes.
    bool setRepresentItemForKey(CProduct* product, EPropertyKey key, const RepresentItemStruct& item);

    void prepareUndoForKey(CProduct* product, CProduct* second, EPropertyKey key, int old, const char* title);
    void prepareUndoForKey(CProduct* product, EPropertyKey key, float old, const char* title);
    void prepareUndoForKey(CProduct* product, EPropertyKey key, const void* old, size_t size, const char* title);
    void _prepareUndoForKey(CProduct* product, EPropertyKey key, const RepresentItemStruct* old, const char* title);
    // True when the edit joins the record of the run of edits it continues (cameras and camera
    // paths moved continuously), so nothing is registered.
    bool suppressUndo(CProduct* product, EPropertyKey key);

    bool setValueForKeyForProducts(const Products& products, EPropertyKey key, int value);
    bool setValueForKeyForProducts(const Products& products, EPropertyKey key, float value);
    // The selected products of the inspector group, then the project defaults tied to the group.
    bool setValueForKeyForProducts(EMultiIdentification group, EPropertyKey key, int value);
    bool setValueForKeyForProducts(EMultiIdentification group, EPropertyKey key, float value);
    bool setDataForKeyForProducts(EMultiIdentification group, EPropertyKey key, const void* data, size_t size);
    // Stroke, fill and hatch of the products selected in the active 2D view, as one undo group.
    bool setDrawing2DParams(EPropertyKey key, const void* data, size_t size);

    // --- Keys with routines of their own ---

    bool setGlueCheck(const CObjPointer<CProduct>& product, unsigned option, bool on);
    bool setMouldingShape(const CObjPointer<CProduct>& product, EMouldingSlot slot, int shape);
    // Whether some product of the hierarchy changed.
    bool setProduct2DRepresentationType(CProduct* product, IfcGeometricProjectionEnum view, int usage);
    bool resizeMeasurementAndDependent(CObjPointer<CProduct> dimension, float size);
    bool snapAndInsertPanelIntoHost(const CObjPointer<CPanel>& panel, bool in3D);
    bool snapAndInsertPanelIntoHost(const CObjPointer<CPanel>& panel, const CView2DPanelHostResourcer* view);
    // Keys 104 (pictures) and 105 (3D images): gives the product its original aspect ratio again.
    bool restoreImageOriginalRatio(CProduct* product);
    static std::string glueNominatorAndDenominator(const std::string& nominator, const std::string& denominator);
    // Splits "a:b" (else "a/b"); both parts must convert in the metric and be above 0.
    static bool parseNominatorAndDenominator(const std::string& text, EMetric metric, std::string& nominator,
                                             std::string& denominator, float& scale);

    // --- Visibility, locks and placement ---

    bool setCompassVisible(bool visible);
    bool setVisibleHierarchy(CProduct* product, bool visible);
    void setVisibleSelection(bool visible);
    bool setLockedHierarchy(CProduct* product, bool locked);
    void setLockedSelection(bool locked);
    bool changePlacement(CProduct* product, const CPlacement& placement, bool ignoreLock);
    bool moveProduct(CProduct* product, const Ogre::Vector3& position);
    bool orientProduct(CProduct* product, const Ogre::Quaternion& orientation);
    bool setRoll(CProduct* product, float angle);
    bool rotateInEV(CProduct* product, float angle);
    // Turns the product by `delta` radians about the plan point `pivot`; turns smaller than 1e-4,
    // locked products and, unless forced, products that cannot rotate are refused.
    bool rollByDeltaAroundPoint(CProduct* product, float delta, const CXPoint& pivot, bool force);
    bool pitchByDeltaAroundVertex(CProduct* product, float delta, const Ogre::Vector3& pivot);
    void createUndoForWorldOrientationAngle();
    void createUndoForProductPlacement(CProduct* product, bool cameraForm);
    bool createUndoForWallPlacementAndControls(const CObjPointer<CWall>& wall);
    void createUndoForProductThickness(CProduct* product);
    bool createUndoForChangeProductParent(CProduct* product);
    bool createUndoForGroupAndChildrenPlacement(const CObjPointer<CGroup>& group);
    void createUndoForOperatedProducts(const COperationData* data);

    // --- Handles and contours ---

    bool moveHandle(CProduct* product, const CXPoint& point, int handle, bool option);
    bool createUndoForMoveHandle(CProduct* product, int handle, bool option);
    bool createUndoForChangeContourGeometry(CProduct* product, IfcGeometricProjectionEnum view);
    bool createUndoForMoveMeasurementHandle(CProduct* product);
    bool createUndoForFillingsStretchedCoordinates(CProduct* product);
    bool addHandleToContourProduct(CProduct* product, const CXPoint& point, float tolerance);
    bool removeHandleFromContourProduct(CProduct* product, const CXPoint& point, float tolerance);
    bool flattenContourProductSegment(CProduct* product, float flatness, int segment, IfcGeometricProjectionEnum view);
    void findAllBindedMeasurements(Products& out, const CProduct* product, IfcGeometricProjectionEnum view) const;
    void bindOrUnbindMeasurements(const Products& dimensions, bool bind);

    // --- Parents, groups and merging ---

    bool changeProductParent(CProduct* product, const CObjPointer<CSpatialStructure>& parent, bool keepPlacement);
    bool removeProductFromSpatialStructure(CProduct* product, bool ignoreLock);
    bool addProductToSpatialStructure(CProduct* product, CSpatialStructure* structure, bool ignoreLock);
    bool removeProductFromGroup(CProduct* product);
    bool ungroupProductsFromGroup(const CObjPointer<CGroup>& group);
    bool insertProductsIntoGroup(const Products& products, const CObjPointer<CGroup>& group);
    bool insertImportedProduct(CProduct* product, CSpatialStructure* structure, const Ogre::Vector3& position,
                               bool select);
    bool setCurrentSpatialStructure(const CObjPointer<CProduct>& structure);
    bool groupSelection();
    bool ungroupSelection();
    bool mergeSelection();

    // --- Storeys ---

    // Puts the storey (a new one when null) and its slab (likewise) into the building between the
    // given neighbours, just under the one above or just over the one below; the inserted storey,
    // or null when refused.
    CBuildingStorey* insertStoreyAndOrSlab(const CObjPointer<CBuildingStorey>& storey,
                                           const CObjPointer<CBuildingSlab>& slab, const CObjPointer<CBuilding>& building,
                                           CBuildingStorey* below, CBuildingStorey* above, bool makeCurrent,
                                           bool markAsGround);
    bool insertStoreyAboveSpecified(CBuildingStorey* storey, bool checkOnly, bool withoutCopy);
    bool insertStoreyBelowSpecified(CBuildingStorey* storey, bool checkOnly);
    bool insertLoftStoreyAboveSpecified(CBuildingStorey* storey, bool checkOnly);
    bool deleteStorey(CBuildingStorey* storey, bool checkOnly);
    bool markStoreyAsGround(CBuildingStorey* storey, bool checkOnly);
    bool markStoreyAsLoft(CBuildingStorey* storey, bool loft, bool checkOnly);
    std::shared_ptr<CXData> serializeProductsToCopyToNewStorey(CBuildingStorey* storey);
    void deserializeProductsToNewStorey(CBuildingStorey* storey, const std::shared_ptr<CXData>& document);

    // --- New objects, clipboard and duplication ---

    bool copySelection();
    bool cutSelection();
    bool duplicateSelection(const CXPoint* offset);
    bool makeNewObjects(const CObjPointer<CSpatialStructure>& container, const std::shared_ptr<CXData>& document);
    bool makeNewObjects(const CObjPointer<CSpatialStructure>& container, const std::shared_ptr<CXData>& document,
                        Products& products);
    bool insertNewObjects(const CObjPointer<CSpatialStructure>& container, const Products& products);
    bool moveNewObjects(Ogre::Vector3& offset, const CXPoint* snapPoint);
    // Clears the just-duplicated mark of every product of the project.
    void resetAllJustDuplicatedFlags();

    // --- Deletion ---

    bool deleteSelection(EDeleteSelectionFlags flags);
    bool deleteProducts(const Products& products);
    bool movieDeleteNode();
    bool removeRoofSegment(const CObjPointer<CRoofSide>& side, unsigned segment);
    bool removePanelFromAllPanelHosts(const CObjPointer<CPanel>& panel);

    // --- Rotating and pitching the selection ---

    static EClassIdentification findRotationPreferredClassId(const CSelection* selection);
    bool rotateSelectionWithPreferredMultiId(EMultiIdentification group, float angle);
    bool rotateSelectionWithPreferredClassId(EClassIdentification classId, float angle);
    bool pitchSelectionWithPreferredMultiId(EMultiIdentification group, float angle);
    bool pitchSelectionWithPreferredClassId(EClassIdentification classId, float angle);

    // --- Cameras and camera paths ---

    void addPhotoCameraFromCurrentView();
    void addMovieTrackFromCurrentView();
    void addMovieCameraFromCurrentView();
    void addMovieCameraOrTrackFromCurrentView();
    CMovieTrack* getSelectedMovieTrack() const;
    void createUndoForMovie(CMovieTrack* track, bool coalescable);
    void setSelectedCameraElevation(float elevation);
    // Either may be null: that angle is kept.
    void setSelectedCameraYawAndPitch(const float* yaw, const float* pitch);
    void setSelectedCameraProjectionType(Ogre::ProjectionType type);
    void setSelectedPerspectiveCameraFOV(float fieldOfView);
    void setSelectedOrthoCameraProjectionHeight(float fraction, bool interactive);
    void setSelectedOrthoCameraProjectionDeltaHeight(float delta, bool interactive);
    void setSelectedOrthoCameraNearClip(float fraction);
    bool canEditMovie(bool needsSelectedNode, bool needsTwoNodes) const;
    bool setMovieNodeCustomName(CMovieTrack* track, int node, const char* name);
    bool movieAddNode();
    bool movieAddNodeBefore();
    bool movieSetLoopMode(bool loops);
    bool movieFlipLoopMode();

    // --- Walls ---

    bool setSelectedWallsLength(float length);
    bool resizeWallSmart(CWall* wall, float delta, EResizeType* type);
    bool setWallDeltaLength(const CObjPointer<CWall>& wall, double delta, EResizeType* type);
    bool createUndoForAllOperatedWallPlacementAndControls(const COperationData* data);
    bool setSelectedWallsThickness(float thickness);
    bool moveWallForNewThickness(CWall* wall, float delta, int room);
    bool moveWallSideForNewThickness(CWall* wall, float delta, int side);
    bool moveHandleOperation(const CObjPointer<CProduct>& product, const CXSize& offset, int handle, bool option);
    void setHandleExtension(const CObjPointer<CWall>& wall, int handle, float extension);
    void changeWallConnection(const CObjPointer<CWall>& wall, const CWallConnection& connection, bool atEnd);
    void createUndoForWallConnection(const CObjPointer<CWall>& wall, const CWallConnection& connection, bool atEnd);
    void setDefaultMasterWall(const CMasterWallInfo& info);
    bool applyMasterWallSettings(const CObjPointer<CProduct>& product, const CMasterWallInfo& info);
    bool setMaterialName(const CObjPointer<CProduct>& product, const std::string& name, int slot);

    // --- Panels in hosts and their distribution ---

    void findAndInsertPanelsIntoWall(const CObjPointer<CWall>& wall);
    bool insertPanelIntoAllPanelHosts(const CObjPointer<CPanel>& panel, const CObjPointer<CProduct>& fallbackHost);
    bool insertPanelIntoHosts(const CObjPointer<CPanel>& panel, const CObjPointer<CProduct>& host);
    bool insertPanelIntoHost(const CObjPointer<CPanel>& panel, const CObjPointer<CProduct>& host);
    CObjPointer<CProduct> snapPanelIntoHost(const CObjPointer<CPanel>& panel, const CXPoint* point,
                                            bool takeHostHeight);
    CObjPointer<CProduct> snapPanelIntoHostIn3D(const CObjPointer<CPanel>& panel, bool& intoAll);
    void adjustPanelPosition(const CObjPointer<CPanel>& panel);
    void removeAllPanelsFromPanelHost(const CObjPointer<CProduct>& host);
    bool removePanelFromHost(const CObjPointer<CPanel>& panel, const CObjPointer<CProduct>& host);
    // Moves the product into the storey whose height range holds it; false when it stays where it
    // is.
    bool insertProductIntoAppropriateBuildingStorey(CProduct* product);
    void insertPanelIntoAppropriateBuildingStorey(const CObjPointer<CPanel>& panel);
    void resnapAllPanelsIntoHosts(const CObjPointer<CProduct>& structure);
    void rebuildSlabFromShape(const CObjPointer<CRoomSlab>& slab, const std::shared_ptr<CXBezierPath>& shape,
                              const Ogre::Vector3& location);
    bool canDistributePanels() const;
    bool distributePanels(EDistributePanelsMode mode);
    bool distributePanelsImpl(EDistributePanelsMode mode, Products& panels, const CObjPointer<CProduct>& host,
                              bool hostSelected);

    // --- Dimensions, layout guides and the inspected elevation ---

    bool unbindMeasurement(const CObjPointer<CProduct>& dimension, int limit);
    bool bindMeasurement(const CObjPointer<CProduct>& dimension, float tolerance, int limit);
    bool bindMeasurement(const CObjPointer<CProduct>& dimension, const CObjPointer<CProduct>& product, int bindingIndex,
                         int limit);
    bool insertAutoMeasurements();
    bool removeAutoMeasurements();
    CObjPointer<CProduct> createLayoutGuide(const CObjPointer<CSpatialStructure>& parent, const CXPoint& point,
                                            ELayoutGuideType type);
    void changeEVInspectingProduct(const CObjPointer<CProduct>& product, const EVDataInfo& info);
    bool createUndoForChangeEVInspectingProduct();

    // --- Lights and roofs ---

    bool changeLightsForProduct(const CObjPointer<CProduct>& product, const std::shared_ptr<CXData>& document);
    bool setRoofSegmentProperty(EPropertyKey key, int segment, int value);
    bool setRoofSegmentProperty(EPropertyKey key, int segment, float value);
    bool insertRoofSegment(const CObjPointer<CRoofSide>& side, unsigned index, const CRoofSideAttributes& attributes);
    // Rebuilds every marked roof of every storey.
    void rebuildAllRoofs();
    // Creates, removes or rebuilds one roof of the storey from a contour in the roof's plan,
    // keeping the sides the builder reuses; `roof` may be null and receives a created roof.
    bool rebuildRoofInBuildingStoreyFromContour(CBuildingStorey* storey, CObjPointer<CRoof>& roof,
                                                CPolyContour* contour, const CRoof* roofTemplate,
                                                const Ogre::Quaternion* orientation,
                                                const CRoofAttributes* attributes);
    // Gives a side a rebuilt shape; records nothing when it has that shape already.
    void setRoofSideShape(const CObjPointer<CRoofSide>& side, const CRoofSideShape& shape);
    bool convertAutoRoofToCustom(const CObjPointer<CRoof>& roof);

    // --- Gluing and materials ---

    // Adds the product to the element's glued products; false when the element refuses it.
    bool glueObjectToElement(CProduct* product, EGluedByType type, CElement* element);
    // Whether a link was removed.
    bool unglueObjectFromElement(CProduct* product, EGluedByType type, CElement* element);
    bool setVirtualMaterial(const CObjPointer<CProduct>& product, int slot, const std::string& material,
                            const CTextureTransform* transform);
    bool insertMaterial(const CObjPointer<CElement>& element, unsigned slot, const std::string& material,
                        const CTextureTransform* transform);
    bool removeMaterial(const CObjPointer<CElement>& element, unsigned slot);
    bool setMaterialContour(const CObjPointer<CBuildingElement>& element, const std::shared_ptr<CXBezierPath>& contour);
    bool syncMaterialsWithMaterialContourSubsets(const CObjPointer<CProduct>& product,
                                                 const std::vector<MaterialContourSubset>& subsets);
    bool applyMaterialByDragAndDrop(const CObjPointer<CProduct>& product, const Ogre::Vector3& point, int slot,
                                    const std::string& material, const CTextureTransform* transform, bool wholeGroup);
    bool applyMaterialForTreeItems(const std::vector<CProjectTreeItem>& items, const std::string& material,
                                   const CTextureTransform* transform, std::vector<CProjectTreeItem>& toSelect);
    bool rebuildMaterialContour(const CObjPointer<CProduct>& product);
    bool rebuildMaterialContourFromInitSubsets(const CObjPointer<CProduct>& product);
    void createUndoForRebuildingMaterialContour(const CObjPointer<CBuildingElement>& element);

    // --- Arc walls ---

    void makeArcWallFromSelected();
    void editArcWall();
    bool doContinuousCommand(EContinuousCommandFlags flags, EPropertyKey key, void* value);
    bool setMaterialForArcWall(const CObjPointer<CProduct>& wall, int slot, const std::string& material,
                               const CTextureTransform* transform, bool retileOnly);
    void retileMaterialsForJustCreatedArcWall(const Products& walls);

    // --- Plan representations, pictures and text attributes ---

    bool setProjectAutoRepUsage(EAutoRepUsage usage);
    void applyDefaultProduct2DRepresentationTypeToSelection();
    bool setNewImage(const CObjPointer<CImage>& image, const std::string& path);
    void changeProduct2DRepresentation(const CObjPointer<CProduct>& product, std::string imageName);
    bool setTextAttribute(const void* value, EPropertyKey key);

    // --- Camera moves and selection sync ---

    void beforeCameraMove(bool move, bool rotate, bool continuous);
    bool syncOgreCameraAndSelection(const Ogre::Camera* camera);

    // --- Imported and downloaded products ---

    static CObjPointer<CSpatialStructure> getTargetSpatialStructureTnR(const CObjPointer<CProduct>& oldProduct,
                                                                       const CObjPointer<CProject>& project);
    void replaceProductTnR(CObjPointer<CProduct> newProduct, CObjPointer<CProduct> oldProduct, bool justImported);
    void addCameraAndLightLists(CProduct* product, const CBaseImporterExtras* extras);
    bool createPendingElement(const std::string& address, const std::string& fileName, const std::string& details);
    void insertJustImportedSH3DProject();
    static CObjPointer<CBuildingStorey> findProductAppropriateBuildingStorey(const CObjPointer<CProduct>& product);

    // --- Scale, metric and library-object adjustments ---

    bool setProjectCustomScale(const std::string& nominator, const std::string& denominator);
    bool useProjectCustomScale(bool use);
    bool setProjectMetricIndex(EMetric metric);
    bool scaleProductWithFactor(CObjPointer<CProduct> product, float factor, EAxesCombination axes);
    void adjustProdParamToBaseMetric(const CObjPointer<CProduct>& product);
    void adjustColumnParamsWhenAddedFromLibrary(const CObjPointer<CProduct>& product, IfcGeometricProjectionEnum view);
    bool recalculateGroupPlacement(const CObjPointer<CGroup>& group);

    // --- Moving and resizing by dimensions ---

    void findMeasurementDependentProducts(const CObjPointer<CMeasurement>& dimension, Products& firstSide,
                                          Products& secondSide, Products& resized);
    void removeCollectedWallUtility(const CObjPointer<CWall>& wall, Products& firstSide, Products& secondSide);
    bool resizeDependentProductByMeasurement(const CObjPointer<CMeasurement>& dimension, const Products& resized,
                                             EResizeType type, float delta);
    bool moveDependentProductsByMeasurement(const CObjPointer<CMeasurement>& dimension, EResizeType type, float delta,
                                            bool firstSide);
    bool resizeMeasurement(const CObjPointer<CMeasurement>& dimension, EResizeType type, float delta);
    bool moveConnectedWall(CWall* wall, float delta, int end);
    bool removePanelAutodimensionsAfterHostChanged(const CObjPointer<CPanel>& panel, const Products& oldHosts);

    // Takes a glued product off what holds it; undoing puts the glued-by sides back together
    // with the links.
    void unglueProduct(CProduct* product);
    // The same for many products (locked ones stay), each with its own record, in one walk of
    // each parent's hierarchy.
    void unglueProducts(const std::vector<CObjPointer<CProduct>>& products);

private:
    // The gate every write passes: locked products are refused unless undoing, redoing or the key
    // is one that passes locks.
    bool passesLockGate(const CProduct* product, const CProduct* second, EPropertyKey key, bool exemptVisibility) const;
    // The plan controller when the product has an outline whose points can be edited; else null.
    CView2DBaseResourcer* contourEditingPlan(CProduct* product) const;
    // Runs an edit of the product's outline in that view as one undo step with that title, with
    // the dimension lines bound in the view let go meanwhile; an edit that leaves the outline as it
    // was leaves no step.
    bool editContourInGroup(CProduct* product, IfcGeometricProjectionEnum view, const char* title,
                            const std::function<bool()>& edit);

    // Key 53 on the product unless its own flag already shows or hides it as asked.
    bool setOwnVisible(CProduct* product, bool visible);
    CProject* m_pProject;
    CUndoManager* m_pUndoManager;
    std::unique_ptr<ArcWallModificator> m_arcWallModification;
    // Groups opened through this object and not yet closed.
    unsigned m_groupDepth = 0;
};

// Free helpers of the command families.
void getFurnitureFlatList(const CObjPointer<CProduct>& product, std::vector<CObjPointer<CFurniture>>& out);
EResizeType convertResizeTypeForLocalWall(const CWall* wall, const CMeasurement* dimension, const Ogre::Vector3& anchor,
                                          const Ogre::Vector3& movingPoint, float oldLength, float newLength,
                                          float& wallDelta);
bool isProductArrayHasProductId(const std::vector<CObjPointer<CProduct>>& products,
                                const CObjPointer<CProduct>& product);
// Of dimensions in one parent whose labels overlap in the plan, the earlier one stays.
void removeMeasurementsWithIntersectedText(std::vector<CObjPointer<CProduct>>& dimensions, CView2DBaseResourcer* view);
// Erases from `from` the first occurrence of each of `items`.
void removeSubArray(const std::vector<CObjPointer<CProduct>>& items, std::vector<CObjPointer<CProduct>>& from);

} // namespace zelkcore
