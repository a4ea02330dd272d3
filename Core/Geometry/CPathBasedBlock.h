#pragma once

#include "Core/Foundation/Geometry/CContourProvider.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Elements/CBuildingElement.h"
#include "Core/Rooms/CRoomObject.h"

#include <memory>
#include <vector>

namespace zelkcore {

class CContourEditorHelper;
class CGuide;
class CPolyContour;
class CWall;

// A free building block: a plan outline of straight and curved segments extruded upwards by the
// block's thickness. After every outline edit the outline's bounds start at the local origin and
// the placement carries the block's position. It is edited like a furniture object (resize by
// the rectangle handles, rotate, flip, glue) and like a contour (move, insert and remove points).
class CPathBasedBlock : public CBuildingElement, public CContourProvider, public CRoomObject {
public:
    // A thickness of smaller magnitude is raised to it.
    static constexpr float kMinThickness = 0.0001f;
    static constexpr float kDefaultThickness = 0.2f;

    CPathBasedBlock(CSpatialStructure* parent, bool newGuid);
    ~CPathBasedBlock() override;

    // A new block in the structure with a plan outline of three points at its origin, which the
    // drawing tool moves and extends; null when the outline could not be started.
    static CObjPointer<CPathBasedBlock> createEmptyBlock(CSpatialStructure* structure, float scale,
                                                         const Ogre::Vector3& position, bool autoRepresentation);

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    // The building element's record, then the thickness and the flatness coefficient.
    void serialize(CRootSerializer& serializer) override;
    void afterLoadEvent(IfcGeometricProjectionEnum view) override;
    void eq(const CProduct* other) override;
    void makeSameAs(const CProduct* other, bool withPlacement) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    CRoomObject* asRoomObject() override { return this; }
    const CRoomObject* asRoomObject() const override { return this; }
    // Blocks are glued like furniture, unlike other building elements.
    CGlueableObject* asGlueableObject() override;
    const CGlueableObject* asGlueableObject() const override;
    void afterInsertEvent(CViewResourcer* view) override;
    void beforeRemoveEvent() override;
    CRepresentation* createRepresentation(IfcGeometricProjectionEnum view, float scale) override;
    void beginOper(int oper, COperationData* data) override;
    void endOper(COperationData* data) override;

    // Handles: 0-7 resize the outline's bounds, 10 + k drags vertex k; the answer is the handle
    // the drag continues with, -1 when refused.
    int moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view) override;
    bool canRotate() const override { return true; }
    bool canPitch() const override { return true; }
    bool canFlipXY() const override { return true; }
    bool flipX() override;
    bool flipY() override;
    bool canFlipSides() const override { return true; }
    // A half turn about the local Z axis that keeps the block's box in place.
    bool flipSides() override;
    CXRect getLocal2DBound(IfcGeometricProjectionEnum view) const override;
    Ogre::AxisAlignedBox getLocalAABB(unsigned flags) const override;
    void drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) override;
    bool pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result, CView2DBaseResourcer* view,
                       CProduct* excluded, bool pickLocked) override;
    void pickXYHandle(PickingParameterStruct& params) override;
    // 9 + the index of the outline element near the point; -1 when none is.
    int pickXYContourNearestHandle(const CXPoint& point, float radius, CView2DBaseResourcer* view) override;
    int insertXYControlTo(int handle, const CXPoint& point) override;
    void removeXYControl(int handle) override;
    CXPoint getXYHandleLocation(int handle) const override;
    bool getRotateHandlePointPosition(float lineLength, CXPoint& point) const override;
    bool getRotatingCenterPosition(CXPoint& point) const override;
    bool canBeGrouped() const override { return true; }
    bool canBeGlued() const override { return true; }
    // The move without its components along the axes that gluing or the elevation lock hold.
    Ogre::Vector3 getAdjusted3DMoveDelta(const Ogre::Vector3& delta) override;
    void setLocked(bool locked) override;
    bool pickXYProductInElevationView(const CXPoint& point, CObjPointer<CProduct>& result, CView2DBaseResourcer* view,
                                      float tolerance) override;
    bool selectByBoundsInElevationView(const CXRect& rect, const CXPoint& point, CView2DBaseResourcer* view) override;
    void flipAroundPt(const CXPoint& point, CView2DBaseResourcer* view) override;
    bool canUseAutoRepresentation(IfcGeometricProjectionEnum view, int usage) const override;
    void updateRepresentation(IfcGeometricProjectionEnum view) override;

    // Sizes: width and depth are the outline's, height the thickness, each under the placement's
    // scale. Setting width or depth folds the scale into the outline.
    float getWidth() const override;
    float getHeight() const override;
    float getDepth() const override;
    bool _setWidth(float width) override;
    bool _setHeight(float height) override;
    bool _setDepth(float depth) override;
    float getThickness() const override { return m_thickness; }
    bool setThickness(float thickness) override;
    void setElevation(float elevation) override;
    bool isElevationLocked() const override;
    void onPlacementChanged() override;
    bool hasHandles() const override { return true; }
    void invalidateModel() override;
    void invalidateDependentModels() override;
    bool get2DBoundInEV(CXRect& rect, CView2DBaseResourcer* view) const override;
    bool doesProductHaveRectDots(IfcGeometricProjectionEnum view) const override { return view == PLAN_VIEW; }
    bool doesProductHaveContourDots(IfcGeometricProjectionEnum view) const override { return view == PLAN_VIEW; }
    float getMinResizedRectSize() const override { return 0.0095f; }
    float getMaxResizedRectSize() const override { return 100.0f; }

    // Dimension points: the outline's vertices, three corners of its bounds, then the eight
    // corners of the block's box.
    int getMeasurementPointsCount() const override;
    int getFirstBindingIndex(IfcGeometricProjectionEnum view) const override;
    int getLastBindingIndex(IfcGeometricProjectionEnum view) const override;
    Ogre::Vector3 getMeasurementPointAt(int index) const override;
    bool isEVProduct(int subType) const override;
    bool isProductDrawingInEV() const override { return true; }
    bool collectStartPointsForSnapingToBaseMetric(int handle, CView2DBaseResourcer* view,
                                                  std::vector<CXPoint>& points) override;
    // Live dimensions of a drag: the left and top sides of the bounds for a resize handle, the
    // sides that meet at the vertex for a vertex handle.
    void addOperMeasurements(CView2DBaseResourcer* view, int handle) override;
    // The outline filled with the item's picture, then stroked when the first drawing info says so.
    bool drawAutoReprItemImpl(CX2DContext* context, CView2DBaseResourcer* view, CRepresentItem* item) override;
    // A block holds no fillings and is no panel, so it has no elevation dimensions, fillings to
    // refit or end guides on a wall.
    int translateEVIndexToMeasurementIndex(unsigned, unsigned) const { return -1; }
    void updateFillingsStretchedCoordinates() {}
    void updateOperMeasureWithPanelHost() {}
    bool getEndGuides(CGuide& first, CGuide& second, int side, const CWall* wall) const;

    using CProduct::createContourEditorHelper;
    // The contour editor of a drag of contour handle `handle` (10 + vertex).
    void createContourEditorHelper(int handle);
    void destroyContourEditorHelper() override;
    float getContourFlatnessHeight() const override;
    float getContourFlatnessAngle() const override;
    float getContourFlatnessKoef() const override { return m_contourFlatnessKoef; }
    // Clamped to [0, 1].
    void setContourFlatnessKoef(float koef) override;
    using CProduct::calculateResizedRect;
    // The local rectangle a drag of resize handle `handle` to the local point makes, within the
    // block's resize limits; -1 when refused or outside the plan.
    int calculateResizedRect(int handle, const CXPoint& localPoint, IfcGeometricProjectionEnum view, CXRect& out) const;
    std::pair<int32_t, int32_t> getMaterialFrontBackOffset() const override { return {2, 0}; }

    // Replaces the plan outline by a path of the parent's plan; false without either.
    bool rebuildShapeFromGShape(const std::shared_ptr<CXBezierPath>& path);
    bool rebuildShapeFromLShape(const std::shared_ptr<CXBezierPath>& path, IfcGeometricProjectionEnum view,
                                bool adjustOrigin);
    bool rebuildShapeElement(const float* points, int count, CXBezierPathElement type, int elementIndex,
                             IfcGeometricProjectionEnum view);
    // Turns a curved segment into straight pieces at the flatness of `koef`.
    bool flattenContourSegment(float koef, int segment);
    // Keeps the outline's bounds at the local origin; true when the placement moved.
    bool adjustOriginFromPlanViewShape();

    // The live outline of the first representation of the kind; changing it changes the block.
    std::shared_ptr<CXBezierPath> getShape(IfcGeometricProjectionEnum view) const;
    // The flattened outline in the block's own coordinates, clockwise; null without an outline.
    CPolyContour* createLocalContour() const;
    // The plan contour in the parent's plan coordinates.
    CPolyContour* getContourImpl() const override;
    float calculateArea() const;
    int getEditedHandle() const { return m_editedHandle; }

    void loadResource(Ogre::Resource* resource) override;

    // The outline is generated and not the user's to edit.
    bool isContourFixed() const;

private:
    // After an outline edit: the origin rule, and the model invalidated when the placement did
    // not move (a moved placement invalidates it already).
    void afterOutlineEdit();
    int moveResizeHandle(int handle, const CXPoint& point);
    int moveContourHandle(int handle, const CXPoint& point);
    void copyBlockValues(const CProduct* other);

    float m_thickness = kDefaultThickness;
    int m_editedHandle = -1;
    float m_contourFlatnessKoef = 0.5f;
    std::shared_ptr<CContourEditorHelper> m_contourEditorHelper;
};

} // namespace zelkcore
