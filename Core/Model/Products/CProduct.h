#pragma once

#include "Core/Foundation/Geometry/CAxis2Placement.h"
#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CProductRepresentation.h"
#include "Core/Model/Products/CRoot.h"
#include "Core/Model/Products/CVisitor.h"
#include "Core/Model/Products/EAxesCombination.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Products/EResizeType.h"
#include "Core/Model/Products/EThicknessResizeType.h"

#include <OgreAxisAlignedBox.h>
#include <OgreMatrix3.h>
#include <OgreMatrix4.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ogre {
class SceneManager;
}

namespace zelkcore {

class CBuildingStorey;
class CCommands;
class CGlueableObject;
class CLightOwner;
class CLightVisibilityDatabase;
class CMeasurement;
class COperationData;
class CPanelHost;
class CProject;
class CRepresentItem;
class CRepresentation;
class CRoomObject;
class CSceneManager;
class CSelection;
class CSite;
class CSpatialStructure;
class CView2DBaseResourcer;
class CViewContext;
class CViewResourcer;
class CX2DContext;
class CXBezierPath;
class CXColor;
class CXText;

// Anything placed in a project: elements, containers, annotations, cameras, guides and camera
// paths. It stands in its parent's coordinates, keeps its plan bound cached, and carries two flag
// words: options that documents store and state bits that the project's update pass acts on. Its
// virtual operations default to answers that refuse; each product class overrides what it can do.
class CProduct : public CRoot {
public:
    // State bits, never stored.
    enum EStateFlags : uint32_t {
        SF_Selected = 0x1,
        // Expansion of the product's items in the project tree, owned by the tree model.
        SF_TreeExpandedKind1 = 0x4,
        SF_TreeExpandedKind3 = 0x8,
        SF_TreeExpandedKind2 = 0x10,
        SF_AutoRepresentationInvalid = 0x20,
        SF_ClearedBySelectionChange = 0x40,
        SF_ChangedForUpdate = 0x10000,
        SF_PlacementChanged = 0x20000,
        SF_2DBoundInvalid = 0x40000,
        SF_PlanDrawingChanged = 0x80000,
        SF_ViewBoundsInvalid = 0x100000,
        SF_Representation2DBoundsInvalid = 0x200000,
        SF_OperationStateChanged = 0x400000,
        // A 3D rebuild made while the project deferred 3D work; it is made again afterwards.
        SF_3DRebuildPending = 0x40000000,
        SF_3DRepresentationInvalid = 0x80000000,
        // The bits cleared at the end of every update pass.
        SF_PerUpdateMask = 0x7FFF0000,
        SF_AtBirth = 0x801D0000,
    };

    // Option bits, stored as the product's "flags".
    enum EOptionFlags : uint64_t {
        OF_LegacyStroke = 0x1,
        OF_LegacyFill = 0x2,
        OF_Hidden = 0x4,
        OF_Locked = 0x8,
        // A cleared may-change bit is a size lock on that axis.
        OF_WidthMayChange = 0x20,
        OF_HeightMayChange = 0x40,
        OF_DepthMayChange = 0x80,
        OF_KeepProportions = 0x100,
        OF_ExcludedFromWorldBoxes = 0x200,
        OF_ElevationLocked = 0x400,
        OF_JustDuplicated = 0x800,
        // The last size change went to the height or the depth; a width change clears it.
        OF_LastSizeChangeNotWidth = 0x1000,
        OF_LengthResizeTypeMask = 0x6000,
        OF_ThicknessResizeTypeMask = 0x600000,
        OF_AtBirth = 0x1E0,
    };

    // What a plan tool asks when it looks for a handle under the pointer; `handle` is the answer.
    struct PickingParameterStruct {
        CXPoint point;
        float radius = 0.0f;
        float rotatingDotLineLength = 0.0f;
        unsigned pickingMode = 0;
        float handleOffset = 0.0f;
        int handle = -1;
    };

    // The bits of `PickingParameterStruct::pickingMode`.
    enum EPickingMode : unsigned {
        PM_RectHandles = 0x1,
        PM_ContourVertices = 0x2,
        // The virtual dots in the middles of a contour's segments, where a new point goes in.
        PM_ContourMidpoints = 0x4,
        PM_HandleVisibility = 0x10,
    };

    // Handle numbers shared by all plan tools.
    enum EHandle : int {
        H_None = -1,
        H_Rotate = 8,
        H_FirstContourVertex = 10,
    };

    // The sizes a resize may reach, in the rectangle's own units.
    struct ResizeLimits {
        float minWidth = 0.0f, maxWidth = 0.0f, minHeight = 0.0f, maxHeight = 0.0f;
    };

    // One item of the plan representation, by index.
    struct Representation2DItem {
        unsigned index = 0;
        CObjPointer<CRepresentItem> item;
    };

    // Detached at birth: the container's `addProduct` or `insertProduct` puts it into its lists.
    CProduct(CSpatialStructure* parent, bool newGuid);
    CProduct(const CProduct&) = delete;
    CProduct& operator=(const CProduct&) = delete;

    // 1. Identity and loading.
    ~CProduct() override;
    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    // The GUID, the options, the name, the picture opacity, the placement and the
    // representations. Read with new GUIDs, the product takes a new one and tells the reader.
    void serialize(CRootSerializer& serializer) override;
    void afterLoadEvent(IfcGeometricProjectionEnum view) override;

    // 2. Tree and identity.
    virtual void setParent(CSpatialStructure* parent);
    // Takes the other's parent, bounds, placement, options, name and representations.
    virtual void eq(const CProduct* other);
    // Copies the options, the name, the image opacity and the drawing settings of the
    // representations; with `withPlacement` also the location, direction and scale.
    virtual void makeSameAs(const CProduct* other, bool withPlacement);
    // A new product under the same parent with a new GUID, made equal by `eq`.
    virtual CObjPointer<CProduct> clone() const;
    virtual void visit(CVisitor* visitor, CVisitor::Flags flags);
    virtual void visitHierarchy(CVisitor* visitor, CVisitor::Behaviour behaviour, int depth);
    virtual int getInstanceSortingWeight() const;
    virtual bool skipWhileExport() const;

    // 3. Roles.
    virtual CLightOwner* asLightOwner();
    virtual const CLightOwner* asLightOwner() const;
    virtual CPanelHost* asPanelHost();
    virtual const CPanelHost* asPanelHost() const;
    virtual CRoomObject* asRoomObject();
    virtual const CRoomObject* asRoomObject() const;
    virtual CGlueableObject* asGlueableObject();
    virtual const CGlueableObject* asGlueableObject() const;
    // The product that is operated on when this one is picked.
    virtual CProduct* getOperationRoot();
    virtual const CProduct* getOperationRoot() const;

    // 4. Events.
    virtual void afterInsertEvent(CViewResourcer* view);
    virtual void beforeRemoveEvent();
    virtual void setupViewContextEvent(CViewContext* context);
    virtual void destroyScene();
    virtual void removeAllLights();

    // 5. Placement.
    // The plan bound in the parent's plan: computed afresh while it is invalid, else the cache.
    virtual CXRect get2DBound() const;
    // True when the direction is tilted, so that the plan transform cannot express it.
    virtual bool hasAdditionalTransformForView(IfcGeometricProjectionEnum view) const;
    virtual bool hasSameAdditionalTransformForViews() const;
    // The part of the 3D transform the plan transform leaves out, without translation.
    virtual bool splitAdditionalTransformForView(Ogre::Matrix4& out, IfcGeometricProjectionEnum view) const;
    // The flag is for the product classes; the product itself does not read it.
    virtual void moveTo(const Ogre::Vector3& location, bool flag);
    virtual void moveBy(const Ogre::Vector3& delta);
    virtual void orientTo(const Ogre::Quaternion& direction);
    virtual int moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view);
    // The plan tool's drag: `alternate` is its alternate mode (the Option key). Products without
    // one take the form above.
    virtual int moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view, bool alternate);
    // The turn about z and the turn about x of the direction.
    virtual float getRoll() const;
    virtual float getPitch() const;
    virtual bool forceIndependentRotation() const;
    virtual bool canRotate() const;
    virtual bool canPitch() const;
    virtual bool canRotateInEV() const;
    virtual bool canFlipXY() const;
    virtual bool flipX();
    virtual bool flipY();
    virtual bool canFlipSides() const;
    virtual bool flipSides();

    // 6. Representations.
    // The first representation of the kind, created when there is none; null when it cannot be.
    virtual CRepresentation* createRepresentation(IfcGeometricProjectionEnum view, float scale);
    virtual void updateRepresentation(IfcGeometricProjectionEnum view);
    virtual void updateAllRepresentation();
    virtual bool get2DRepresentationItem(Representation2DItem& record) const;
    virtual bool set2DRepresentationItem(const Representation2DItem& record);
    // Mirror bits (0x10 x, 0x20 y, 0x40 z) for every plan item the program did not generate.
    virtual void setPlanView2DFlips(uint32_t flips);
    virtual int getLabelMode() const;
    virtual bool setLabelMode(int mode);

    // 7. Operations.
    virtual void beginOper(int oper, COperationData* data);
    virtual void endOper(COperationData* data);

    // 8. Plan.
    // The bound of the items of the first representation of that kind, in local coordinates.
    virtual CXRect getLocal2DBound(IfcGeometricProjectionEnum view) const;
    virtual void draw(CX2DContext* context, CView2DBaseResourcer* view);
    virtual void drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles);
    virtual void drawLabels(CX2DContext* context, CView2DBaseResourcer* view);
    virtual bool pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result,
                               CView2DBaseResourcer* view, CProduct* excluded, bool pickLocked);
    virtual void pickXYHandle(PickingParameterStruct& params);
    virtual int pickXYContourNearestHandle(const CXPoint& point, float radius, CView2DBaseResourcer* view);
    virtual int insertXYControlTo(int handle, const CXPoint& point);
    virtual void removeXYControl(int handle);
    virtual CXPoint getXYHandleLocation(int handle) const;
    virtual bool gluingSnapToElement(float distance, bool flag, Ogre::Vector3* offset);
    virtual bool collectStartPointsForSnapingToBaseMetric(int handle, CView2DBaseResourcer* view,
                                                          std::vector<CXPoint>& points);
    // Where the rotate handle stands, in the parent's plan.
    virtual bool getRotateHandlePointPosition(float lineLength, CXPoint& point) const;
    virtual bool getRotatingCenterPosition(CXPoint& point) const;

    // 9. Grouping and gluing.
    virtual bool canBeGrouped() const;
    virtual bool canBeGlued() const;
    virtual bool hasIndirectlyGluedElement() const;
    virtual Ogre::Vector3 getAdjusted3DMoveDelta(const Ogre::Vector3& delta);
    virtual int getLampType() const;

    // 10. 3D boxes; `flags` are EAABBFlags.
    virtual Ogre::AxisAlignedBox getLocalAABB(unsigned flags) const;
    // The local box in the parent's space.
    virtual Ogre::AxisAlignedBox getGlobalAABB(unsigned flags) const;
    virtual Ogre::AxisAlignedBox _getWorldAABB(unsigned flags) const;
    virtual Ogre::AxisAlignedBox getWorldAABB(unsigned flags) const;

    // 11. Resize types.
    virtual EResizeType getLengthResizeType() const;
    virtual void setLengthResizeType(EResizeType type);
    virtual EThicknessResizeType getThicknessResizeType() const;
    virtual void setThicknessResizeType(EThicknessResizeType type);

    // 12. Visibility and look.
    // False when hidden itself, else as its parent.
    virtual bool isVisible() const;
    // A product inside groups is locked exactly when its outermost group is.
    virtual bool isLocked() const;
    // Inside a group the lock goes to the group.
    virtual void setLocked(bool locked);
    virtual bool isCullingOff() const;
    virtual bool setCullingOff(bool off);
    virtual bool canDrawShape() const;
    virtual bool canHatchShape() const;
    virtual CXText* getText();
    virtual void onTextChanged();
    virtual void bindMeasurement(CMeasurement* measurement);

    // 13. Elevation view.
    virtual bool pickXYProductInElevationView(const CXPoint& point, CObjPointer<CProduct>& result,
                                              CView2DBaseResourcer* view, float tolerance);
    virtual int moveXYControlToInElevationView(int handle, const CXPoint& point, CView2DBaseResourcer* view);
    virtual CXPoint getXYHandleLocationInElevationView(int handle, CView2DBaseResourcer* view) const;
    virtual int pickXYHandleInElevationView(PickingParameterStruct& params, CView2DBaseResourcer* view);
    virtual bool selectByBoundsInElevationView(const CXRect& rect, const CXPoint& point, CView2DBaseResourcer* view);
    virtual void flipAroundPt(const CXPoint& point, CView2DBaseResourcer* view);
    virtual void updateViewBindingPlane(CView2DBaseResourcer* view);

    // 14. Automatic representation.
    virtual CRepresentItem* getAutoRepresentationItem(IfcGeometricProjectionEnum view);
    virtual int getAutoRepresentationUsage(IfcGeometricProjectionEnum view) const;
    virtual bool setAutoRepresentationUsage(IfcGeometricProjectionEnum view, int usage);
    // Draws the automatic item of the view's kind, bringing it up to date first; false when
    // nothing was drawn.
    virtual bool drawAutoRepresentationItem(CX2DContext* context, CView2DBaseResourcer* view);
    // Whether the view may draw the product from its model with that usage.
    virtual bool canUseAutoRepresentation(IfcGeometricProjectionEnum view, int usage) const;

    // 15. Project links. A product reaches its project only by climbing to the site.
    virtual CProject* getProject() const;
    virtual CBuildingStorey* getMyBuildingStorey() const;

    // 16. Dimensions.
    virtual void addOperMeasurements(CView2DBaseResourcer* view, int handle);
    virtual void addAutoMeasurements(CView2DBaseResourcer* view);
    virtual void addAutoMeasurementsInEV(CView2DBaseResourcer* view);
    // 1 for walls, 3 for openings, else 0.
    virtual int canHasAutoMeasurment() const;
    // A live plan dimension between two of this product's measurement points, in its parent,
    // unless the parent already holds one between them; out-of-range points give none.
    void addOperMeasureForPoints(int first, int second, float distance, CView2DBaseResourcer* view);

    // 17. Sizes.
    virtual float getWidth() const;
    virtual float getHeight() const;
    virtual float getDepth() const;
    virtual float getSortHeight() const;
    // Change one size without looking at locks or proportions; false when the size cannot change.
    virtual bool _setWidth(float width);
    virtual bool _setHeight(float height);
    virtual bool _setDepth(float depth);
    virtual float getThickness() const;
    virtual bool setThickness(float thickness);
    virtual float getElevation() const;
    virtual void setElevation(float elevation);
    virtual bool isElevationLocked() const;

    // 18. Change handling.
    virtual void onPlacementChanged();
    virtual void updateSceneNodePlacement();
    virtual bool hasHandles() const;
    // Invalidates the 2D bound upward and marks the 3D representation invalid.
    virtual void invalidateModel();
    virtual void invalidateDependentModels();
    virtual void invalidateAutoRepresentation(bool invalid);
    virtual void invalidateLevelPlan();
    virtual void updateRepresentation2DBounds(IfcGeometricProjectionEnum view);
    virtual void setDetailsURL(const std::string& url);

    // 19. Elevation bounds and resizing.
    virtual bool get2DBoundInEV(CXRect& rect, CView2DBaseResourcer* view) const;
    virtual bool doesProductHaveRectDots(IfcGeometricProjectionEnum view) const;
    virtual bool doesProductHaveContourDots(IfcGeometricProjectionEnum view) const;
    virtual float getMinResizedRectSize() const;
    virtual float getMaxResizedRectSize() const;

    // 20. Dimension binding.
    virtual int getMeasurementPointsCount() const;
    virtual int getFirstBindingIndex(IfcGeometricProjectionEnum view) const;
    virtual int getLastBindingIndex(IfcGeometricProjectionEnum view) const;
    virtual Ogre::Vector3 getMeasurementPointAt(int index) const;
    virtual int getMeasurementBind(CObjPointer<CProduct>& product, float tolerance, const Ogre::Vector3& point,
                                   CMeasurement* measurement, float& distance);
    virtual bool isEVAuxProduct() const;
    virtual bool isEVProduct(int subType) const;
    virtual bool isProductDrawingInEV() const;
    virtual bool isMovedOrResizedByMeasurement() const;

    // 21. Gluing and contour editing.
    // Appends the product unless it is listed already; false when it was.
    virtual bool collectSelfAndAllGluedProducts(std::vector<CObjPointer<CProduct>>& products);
    virtual void createContourEditorHelper(CView2DBaseResourcer* view);
    virtual void destroyContourEditorHelper();
    virtual float getContourFlatnessHeight() const;
    virtual float getContourFlatnessAngle() const;
    virtual float getContourFlatnessKoef() const;
    virtual void setContourFlatnessKoef(float koef);
    virtual void updateDependentProperties();

    // 22. Bound computation.
    // For the plan the local plan bound carried into the parent's plan; other kinds as they are.
    virtual CXRect get2DBoundImpl(IfcGeometricProjectionEnum view) const;
    // The bound in a 2D view's own space, with room for the rotate handle while it shows.
    virtual CXRect get2DViewBoundImpl(CView2DBaseResourcer* view);
    virtual void redefineInitialDrawSettings(IfcGeometricProjectionEnum view);
    virtual int calculateResizedRect(int handle, const CXRect& rect, const CXPoint& point, CXRect& out);

    // Placement. A zero scale component keeps the current one; only a changed location or
    // direction counts as a placement change.
    void setPlacementData(const CPlacement& placement);
    const CAxis2Placement& getPlacement() const { return m_placement; }
    const Ogre::Vector3& getLocation() const { return m_placement.m_location; }
    const Ogre::Quaternion& getDirection() const { return m_placement.m_direction; }
    const Ogre::Vector3& getScale() const { return m_placement.m_scale; }
    // Replaces the turn about z, keeping the other two turns.
    void setRoll(float angle);
    // How plan transforms use the scale (`CAxis2Placement`'s 2D scale mode).
    void setPlacementScaleMode(int32_t mode) { m_placement.setScaleMode(mode); }

    // The matrix from the local space of `from` into that of `to` through their nearest common
    // container: the storey they share, else the building of two sibling storeys, else the world.
    // Null stands for the world on either side.
    static Ogre::Matrix4 get3DTransform(const CProduct* from, const CProduct* to);
    static Ogre::Matrix3 get2DTransform(const CProduct* from, const CProduct* to);
    Ogre::Matrix4 getLocalToStoreyTransform() const;

    // Bounds and their caches.
    // Marks the 2D bound invalid here and upward, stopping at the first ancestor already marked.
    void invalidate2DBoundBox();
    // The cached plan bound in site coordinates.
    CXRect get2DBoundSite() const;
    const CXRect& getCached2DBound() const { return m_2DBound; }
    const CXRect& getCachedViewBound(unsigned viewId) const { return m_viewBounds[viewId < 2 ? viewId : 0]; }
    // The cached bound in that view's space; the zero rectangle without a view.
    const CXRect& get2DViewBoundFast(const CView2DBaseResourcer* view) const;
    // The steps the project's update pass runs on each product.
    void updateBoundBoxIfInvalid();
    // Recomputes the cached bound of each view while the view bounds are marked invalid.
    void updateViewBoundBoxIfInvalid(const std::vector<CView2DBaseResourcer*>& views);
    void updateRepresentation2DBoundsIfInvalid();
    void update3DRepresentationIfInvalid();

    // Flag words.
    uint32_t getStateFlags() const { return m_stateFlags; }
    bool hasStateFlags(uint32_t bits) const { return (m_stateFlags & bits) != 0; }
    void setStateFlags(uint32_t bits) {
        m_stateFlags |= bits;
        if (bits & (SF_PlacementChanged | SF_3DRepresentationInvalid))
            noteGeometryChange();
    }
    void clearStateFlags(uint32_t bits) { m_stateFlags &= ~bits; }
    uint64_t getOptionFlags() const { return m_optionFlags; }
    void setOptionFlags(uint64_t flags) {
        if (flags == m_optionFlags)
            return;
        m_optionFlags = flags;
        noteMembershipChange();
    }

    // Counts that move whenever some product's option flags (its visibility among them) or some
    // structure's list of products change, and whenever some product's placement or model
    // changes. What is picked or indexed by those keeps the count it was made at and is made
    // again once the count moved; a count that stays means nothing it depends on changed.
    static uint64_t getMembershipGeneration() { return s_membershipGeneration.load(std::memory_order_relaxed); }
    static uint64_t getGeometryGeneration() { return s_geometryGeneration.load(std::memory_order_relaxed); }
    static void noteMembershipChange() { s_membershipGeneration.fetch_add(1, std::memory_order_relaxed); }
    static void noteGeometryChange() { s_geometryGeneration.fetch_add(1, std::memory_order_relaxed); }
    int getCurrentOper() const { return m_currentOper; }

    // Names.
    const std::string& getCustomName() const { return m_customName; }
    // The parent sorts by name, so the product is taken out of its list and put back around the
    // change.
    void setCustomName(const std::string& name);
    // The name the user sees.
    std::string getTitleName() const;

    // Project and services; null (or nothing) without a project.
    CSpatialStructure* getParent() const { return m_pParent; }
    CSite* getSite() const;
    CSelection* getProjectSelection() const;
    CCommands* getCommands(bool undoable) const;
    CSceneManager* getSceneManager() const;
    Ogre::SceneManager* getOgreSceneManager() const;
    CLightVisibilityDatabase* getLVDB() const;
    float getMyStoreyHeight() const;
    void setProjectChangedFlags(uint32_t bits) const;
    // True when this product is an ancestor of `product`.
    bool isIndirectParent(const CProduct* product) const;
    // Compasses, cameras and camera paths belong to the site, wherever they are pasted or dropped.
    bool isSiteOnly() const;

    // State changes.
    void setVisible(bool visible);
    // Only walls and room slabs take the mark.
    void setJustDuplicated(bool mark);
    bool isJustDuplicated() const { return (m_optionFlags & OF_JustDuplicated) != 0; }
    void onSelectionChanged(bool selected);
    void onChildPlacementChanged();
    void onHandleMoved();
    // Dimensions bound to this product begin and end operation 10 with it.
    void setAutoOperForBindedMeasurement(bool begin);
    void invalidate3DSelectionBoxForSelf();
    // The project's lights and cameras see anew: walls, portals or their materials changed.
    void invalidateAllVisibilityVolumes();
    void markAutoRepresentationAsValid();
    unsigned getTrianglesCount();

    // Sizes. The locked axes as an EAxesCombination; setting them clears the may-change bits.
    unsigned getSizeLock() const;
    void setSizeLock(unsigned axes);
    // The axes a change of `axes` affects: with keep proportions the class's proportional group
    // when it shares an axis; 0 when the product or an affected axis is locked.
    unsigned getComponentsAffectedByChange(unsigned axes) const;
    // Each answers true without change for a difference of at most 0.0001, and false when the
    // axis is locked or the size cannot change; proportional axes follow by the same ratio.
    bool setWidth(float width);
    bool setHeight(float height);
    bool setDepth(float depth);
    bool scaleWithRatio(float ratio, unsigned axes);

    // Picking and resizing of rectangle products. Handles 0-3 are the corners from the top left
    // clockwise, 4-7 the edge midpoints top, right, bottom, left, of a rectangle whose y points up.
    static CXPoint getHandlePointForRectRepresentationProduct(int handle, const CXRect& rect,
                                                              const CXAffineTransformStruct& transform);
    // The handle within `radius` of the point, the first of equal distances; handles stand
    // `offset` outward of the rectangle; -1 for none.
    static int getHandleNumberForRectRepresentationProduct(const CXPoint& point, const CXRect& rect,
                                                           const CXAffineTransformStruct& transform, float radius,
                                                           float offset, unsigned modeBit);
    int getRotateHandleNumber(const CXPoint& point, float lineLength, float radius) const;
    // Handles of contour products: 0-7 the rectangle handles of the path's bounds, 10 + k the end
    // point of path element k; (0, 0) for none.
    static CXPoint getXYHandleLocationImpl(int handle, const CXBezierPath* path, const CXAffineTransformStruct& transform);
    // Where a drag of a contour product's handle snaps from, through the transform: the
    // neighbouring vertices of a vertex handle (10 and above), the bounds' corners for any other.
    static bool collectStartContourProductPointsForSnapingToBaseMetric(int handle, const CXBezierPath* path,
                                                                       const CXAffineTransformStruct& transform,
                                                                       std::vector<CXPoint>& points);
    // With PM_RectHandles the rectangle handle of the path's bounds; else with
    // PM_ContourMidpoints the segment midpoint (10 + k inserts before vertex k), else the vertex
    // (10 + k) within `radius`, the first of equal distances. -1 for none.
    static int pickXYHandleImpl(const CXPoint& point, const CXBezierPath* path, const CXAffineTransformStruct& transform,
                                unsigned mode, float radius, float offset);
    // While the product is selected: whether the point lies on the rectangle of the path's bounds,
    // stroked at the view's line width.
    bool pickXYProductSelectionBound(const CXPoint& point, const CXBezierPath* path, float tolerance,
                                     const CView2DBaseResourcer* view) const;
    // The rectangle a drag of the handle to `point` makes, keeping the opposite side; with keep
    // proportions a corner drag scales both sizes alike. Without limits a rectangle dragged over
    // its fixed side flips; the answer is then the handle that is dragged now. -1 for no handle.
    int calculateResizedRectImpl(int handle, const CXRect& rect, const CXPoint& point, CXRect& out,
                                 const ResizeLimits* limits) const;
    // What a drag of rectangle handle `handle` to `point` (under `transform`, local to view) makes of
    // the local bound of `view`: the resized local rectangle and, through the transform, the point of
    // the dragged handle (for an edge handle the point of its edge nearest to the pointer) and of the
    // opposite, fixed one. The answer is the handle dragged now, -1 for none.
    int calculatePredictedResizedRectPoints(const CXPoint& point, int handle, const CXAffineTransformStruct& transform,
                                            IfcGeometricProjectionEnum view, CXPoint& first, CXPoint& second,
                                            CXRect& rect);
    // The pointer `point` of a drag of rectangle handle `handle` moved so that the sizes the drag
    // changes, measured in the transform's space from the fixed side of `rect`, are whole steps of
    // the view's base increment within the resize limits. False, leaving `out`, when refused.
    bool calculateResizedRectPointSnappedToBaseIncrement(int handle, const CXRect& rect, const CXPoint& point,
                                                         const CXAffineTransformStruct& transform,
                                                         const CView2DBaseResourcer* view, CXPoint& out) const;
    // A contour point inserted on the segment that ends at vertex handle - 10 (handles above 10
    // and below 10 + the element count); an arc is split where the point's direction from its
    // centre meets it. False when refused.
    static bool insertXYControlToImpl(int handle, const CXPoint& localPoint, CXBezierPath* path);
    // Removes vertex handle - 10 where the contour keeps an area (see
    // `CContourAddRemovePointHelper::canRemoveHandle`); false when refused.
    static bool removeXYControlImpl(int handle, CXBezierPath* path);
    // Where the placement goes when the local bound `old` (of positive size) is resized into
    // `resized`: the local origin moves so that the bound, scaled anew, covers the resized one.
    CXPoint locationForResizedBound(const CXRect& old, const CXRect& resized) const;

    // The mirror bits of the first plan item the program did not generate; 0 without one.
    uint32_t getPlanView2DFlips() const;
    void setPlanView2DFlips(bool x, bool y, bool z);
    bool isRepresentationLocked(IfcGeometricProjectionEnum view) const;
    // True only when the lock changed.
    bool setRepresentationLocked(IfcGeometricProjectionEnum view, bool locked);
    // The first representation of the kind, else a new one at scale 1.
    CRepresentation* addEmptyRepresentation(IfcGeometricProjectionEnum view);
    // Shows the file as plan item `index` in `bounds`; the 2D bound changes only when it loads.
    void change2DRepresentationImage(unsigned index, const std::string& fileName, const CXRect& bounds);
    // The first item of the model representation, whatever kind is asked.
    CRepresentItem* getFirstRepresentItem(IfcGeometricProjectionEnum view) const;
    // Draws the representation of the view's kind under the placement, `lineWidth` points wide.
    void drawImpl(CX2DContext* context, CView2DBaseResourcer* view, float lineWidth);

    // Elevation view. The outline of the 3D box projected into the view's space; null (or false
    // with a zero rectangle) without a view plane or a finite box.
    std::shared_ptr<CXBezierPath> project3DBoundToEV(CView2DBaseResourcer* view) const;
    bool project3DBoundToEV(CXRect& rect, CView2DBaseResourcer* view) const;
    bool pickXYProductRectInElevationView(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result,
                                          CView2DBaseResourcer* view);
    bool selectProductRectByBoundsInElevationView(const CXRect& rect, CView2DBaseResourcer* view);
    void moveXYByInElevationView(const CXPoint& delta, CView2DBaseResourcer* view);
    // A half turn about `point` of the view's draw space; twice gives back the start.
    void flipDrawInSliceProductAroundPt(const CXPoint& point, CView2DBaseResourcer* view);
    // Tells the elevation view to rebuild its passive and/or active drawing contours.
    void invalidateEVDrawingContoursList(bool passive, bool active) const;

    // The colour faded to 40 % of its alpha for a locked product when the project fades them.
    CXColor getEffective2DColor(const CXColor& colour) const;
    // The pixel size of the automatic picture of the view's kind: the model shape at the view's
    // pixel size (the print resolution while printing), its longer side brought to a power of two
    // from 16 up to the picture limit. 128 x 128 without a view.
    CXSize getAutoRepresentImageSize(const CView2DBaseResourcer* view, const CXSize& dpi) const;

    CProductRepresentation& getRepresentations() { return m_representations; }
    const CProductRepresentation& getRepresentations() const { return m_representations; }
    float getImage2DOpacity() const { return m_image2DOpacity; }
    void setImage2DOpacity(float opacity) { m_image2DOpacity = opacity; }

protected:
    // One plan item under `transform`: a picture in its bounds, or its outline filled and stroked
    // with the colours given (none for null).
    static void drawRepresentItem(CX2DContext* context, const CRepresentItem& item,
                                  const CXAffineTransformStruct& transform, const CXColor* stroke,
                                  const CXColor* fill, float lineWidth, float opacity);
    // A selection handle at a point of the context's space; style 2 marks a locked product.
    static void drawHandleAt(CX2DContext* context, CView2DBaseResourcer* view, const CXPoint& point, int style);
    // The selection of a rectangle product, in the context's space: `rect` under `transform` in the
    // selection colour, its eight dots in `style` (none for 0) and, given `rotateHandle`, the
    // rotate handle in `rotateStyle` on its line from the middle of the top side.
    static void drawRectSelection(CX2DContext* context, CView2DBaseResourcer* view, const CXRect& rect,
                                  const CXAffineTransformStruct& transform, float lineWidthPt, int style,
                                  const CXPoint* rotateHandle, int rotateStyle);
    // The plan selection of a product shown by its local plan bound: its dots while handles are
    // asked for and no operation runs (faded when it is locked or `sizeLocked`) and its rotate
    // handle, drawn with the view's furniture line width.
    void drawPlanBoundSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles, bool sizeLocked);

    void setSortHeight(float height) { m_sortHeight = height; }
    // Runs `change` with the product out of its parent's sorted list, for a change of a sort key.
    void changeSortKey(const std::function<void()>& change);
    // Sets bit 16 on each enclosing group, up to the first ancestor that is not a group.
    void markEnclosingGroupsChanged();

private:
    bool setSize(unsigned axis, float size);

    CSpatialStructure* m_pParent = nullptr;
    CAxis2Placement m_placement;
    CXRect m_2DBound;
    CXRect m_viewBounds[2];
    int32_t m_currentOper = EOper_None;
    uint32_t m_stateFlags = SF_AtBirth;
    uint64_t m_optionFlags = OF_AtBirth;
    inline static std::atomic<uint64_t> s_membershipGeneration{0};
    inline static std::atomic<uint64_t> s_geometryGeneration{0};
    std::string m_customName;
    CProductRepresentation m_representations;
    float m_sortHeight = 0.0f;
    float m_image2DOpacity = 1.0f;
};

} // namespace zelkcore
