#pragma once

#include "Core/Foundation/Geometry/CContourProvider.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Elements/CBuildingElement.h"

#include <memory>
#include <vector>

namespace zelkcore {

class CContourEditorHelper;
class CGuide;
class CMeasurementLimit;
class CPolyContour;
class CView2DPanelHostResourcer;
class CWall;
struct CXAffineTransformStruct;

// The base of the building elements whose body is a flat outline with a thickness: floors and
// ceilings, wall panels and niches, slab openings and openings. The outline lives as Bezier paths
// in the representations: the plan shape in the local x/y plane and, for wall panels and
// openings, the elevation shape in the local x/z plane. After every outline edit the shape's
// bounds start at the local origin and the placement carries the offset. The subclasses give the
// plan contour and the mesh.
class CPanel : public CBuildingElement, public CContourProvider {
public:
    // A thickness of smaller magnitude is stored as 0.
    static constexpr float kMinThickness = 0.001f;
    // Room hint of a side that has not been looked up yet.
    static constexpr int kRoomHintUnknown = -2;

    CPanel(CSpatialStructure* parent, bool newGuid);
    ~CPanel() override;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void serialize(CRootSerializer& serializer) override;
    void afterLoadEvent(IfcGeometricProjectionEnum view) override;
    void deleteRootEvent(CRoot* root) override;
    void deleteRootsEvent(const std::unordered_set<const CRoot*>& roots) override;
    void eq(const CProduct* other) override;
    void makeSameAs(const CProduct* other, bool withPlacement) override;
    // Only the concrete panels can be copied.
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    // A resize handle (0-7) or a contour vertex (10 + i) dragged to a point of the parent's plan;
    // the handle the drag continues with, or -1 when refused.
    int moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view) override;
    // A new model, plan or elevation representation gets one empty outline item.
    CRepresentation* createRepresentation(IfcGeometricProjectionEnum view, float scale) override;
    // A wall panel or opening that is moved leaves its hosts for the whole operation and snaps
    // into the nearest host when it ends, unless the operation keeps panel hosts
    // (`EOB_KeepPanelHosts`: its caller links the panel).
    void beginOper(int oper, COperationData* data) override;
    void endOper(COperationData* data) override;
    // The shape's bounds; the zero rectangle without a shape.
    CXRect getLocal2DBound(IfcGeometricProjectionEnum view) const override;
    bool pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result, CView2DBaseResourcer* view,
                       CProduct* excluded, bool pickLocked) override;
    // The plan shape in the selection colour with the resize handles of its bounds, shown while the
    // panel is visible and no operation runs on it; hollow while it is locked.
    void drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) override;
    void pickXYHandle(PickingParameterStruct& params) override;
    // The contour handle of the first segment near the point (element index + 9); 8 when no
    // segment is near, -1 without a shape or view or while geometry-locked.
    int pickXYContourNearestHandle(const CXPoint& point, float radius, CView2DBaseResourcer* view) override;
    int insertXYControlTo(int handle, const CXPoint& point) override;
    void removeXYControl(int handle) override;
    CXPoint getXYHandleLocation(int handle) const override;
    // The dragged vertex's neighbours, or the outline's bound corners for any other handle, in
    // the parent's plan.
    bool collectStartPointsForSnapingToBaseMetric(int handle, CView2DBaseResourcer* view,
                                                  std::vector<CXPoint>& points) override;
    // A hosted wall panel or opening moves only within its host's face.
    Ogre::Vector3 getAdjusted3DMoveDelta(const Ogre::Vector3& delta) override;
    bool getRotateHandlePointPosition(float offset, CXPoint& point) const override;
    bool getRotatingCenterPosition(CXPoint& point) const override;
    void setLocked(bool locked) override;
    float getThickness() const override { return m_thickness; }
    bool setThickness(float thickness) override;
    void onPlacementChanged() override;
    bool hasHandles() const override { return true; }
    void invalidateModel() override;
    void invalidateDependentModels() override;
    int getMeasurementPointsCount() const override;
    int getFirstBindingIndex(IfcGeometricProjectionEnum view) const override;
    int getLastBindingIndex(IfcGeometricProjectionEnum view) const override;
    Ogre::Vector3 getMeasurementPointAt(int index) const override;
    // Live dimensions of a drag in the plan: the left and top edges of the bounds for a resize
    // handle, the edges beside the vertex for a contour handle.
    void addOperMeasurements(CView2DBaseResourcer* view, int handle) override;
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
    // product's resize limits; -1 when refused or without the shape of that kind.
    int calculateResizedRect(int handle, const CXPoint& localPoint, IfcGeometricProjectionEnum view, CXRect& out) const;

    virtual int translateEVIndexToMeasurementIndex(unsigned evIndex, unsigned side);
    virtual void updateFillingsStretchedCoordinates();
    // Replaces the plan shape by a path of the parent's plan; false without either.
    virtual bool rebuildShapeFromGShape(const std::shared_ptr<CXBezierPath>& path);
    virtual bool isPanelOnHostSide(int side, const CProduct* host) const;
    // The lines that bound the panel along a host side, for cutting mouldings; false by default.
    virtual bool getEndGuides(CGuide& first, CGuide& second, int side, const CWall* wall) const;
    virtual bool rebuildShapeElement(const float* points, int count, CXBezierPathElement type, int elementIndex,
                                     IfcGeometricProjectionEnum view);
    // The live dimensions from the ends of the host wall to the panel while it is moved alone in
    // the plan; nothing here.
    virtual void updateOperMeasureWithPanelHost(const CObjPointer<CProduct>& host, CView2DBaseResourcer* view);
    // The outline in the wall's local space, one point (x, z) per outline element, or (z, x) with
    // `swapAxes`, ordered as seen from the wall's side; with `closeAtBase` closed down to the
    // wall's base. False here.
    virtual bool getPanelContourInWallSpace(std::vector<CXPoint>& points, const CWall* wall, int side, bool swapAxes,
                                            bool closeAtBase) const;
    // What an opening through the panel lets see and pass changed; nothing here.
    virtual void invalidatePortal() {}
    // The body's box in local space: the outline's bounds across the thickness range.
    virtual Ogre::AxisAlignedBox getPanelLocalAABB() const;
    // A point of the wall and the panel's matching point, in the plan, from which the panel's
    // position along the wall is snapped to round distances; false here.
    virtual bool getMetricPointsForWall(CWall* wall, CXPoint& wallPoint, CXPoint& panelPoint) const;

    // Hosts. The link itself is made and broken by `CPanelHost::setPanelLinked`.
    void _addPanelHost(CProduct* host);
    void _removePanelHost(CProduct* host);
    const std::vector<CObjPointer<CProduct>>& getPanelHosts() const { return m_panelHosts; }
    // The first host in the panel's own parent structure, else the first host; null without a
    // parent or a host.
    CProduct* getPanelHost() const;
    // The thickest host at the panel; the fallback only without a host.
    float getPanelHostThicknessOrFallbackValue(float fallback) const;

    // The live shape of the first representation of the kind; changing it changes the panel.
    std::shared_ptr<CXBezierPath> getShape(IfcGeometricProjectionEnum view) const;
    // A copy of the shape in the plan of the panel's storey; null without a shape.
    std::shared_ptr<CXBezierPath> getGlobalShape(IfcGeometricProjectionEnum view) const;
    bool rebuildShapeFromLShape(const std::shared_ptr<CXBezierPath>& path, IfcGeometricProjectionEnum view,
                                bool adjustOrigin);
    // Keep the elevation shape's bounds at the local origin; true when the placement moved.
    bool adjustOriginFromElevationViewShape(const std::shared_ptr<CXBezierPath>& path);
    // Whether the outline, taken into the plane of the wall's side (x along the wall, y up), lies
    // partly inside and partly outside that side's outline; false without an outline.
    bool straddlesWallOutline(const CWall* wall, const CPolyContour& side) const;
    // Turns a curved segment of the edited shape into straight pieces.
    bool flattenContourSegment(float koef, int segment);

    int getRoomHintForSide(unsigned side) const;
    void setRoomHintForSide(unsigned side, int hint) const;
    // The plan contour's area; 0 without a contour.
    float calculateArea() const;
    int getActiveControlIndex() const { return m_activeControlIndex; }

    // Elevation view: wall panels and openings are shown flat on the face of the host the view
    // inspects. The map from elevation-shape coordinates into the view's draw space; false (and
    // the identity) without a host, for other panels, or when no face of the panel turns to the
    // viewer.
    bool getTransformMatrix(CXAffineTransformStruct& out, const CView2DPanelHostResourcer* view) const;
    // The same, the identity when there is none.
    CXAffineTransformStruct getTransformMatrix(const CView2DPanelHostResourcer* view) const;
    // The elevation shape in draw space; null without a view or the shape.
    std::shared_ptr<CXBezierPath> transformBezierPathInElevationView(const CView2DPanelHostResourcer* view) const;
    bool get2DBoundInEV(CXRect& rect, CView2DBaseResourcer* view) const override;
    bool pickXYProductInElevationView(const CXPoint& point, CObjPointer<CProduct>& result, CView2DBaseResourcer* view,
                                      float tolerance) override;
    bool selectByBoundsInElevationView(const CXRect& rect, const CXPoint& point, CView2DBaseResourcer* view) override;
    int pickXYHandleInElevationView(PickingParameterStruct& params, CView2DBaseResourcer* view) override;
    CXPoint getXYHandleLocationInElevationView(int handle, CView2DBaseResourcer* view) const override;
    // A resize handle (0-7) or a contour vertex (10 + i) dragged to a point of the view's draw
    // space; the handle the drag continues with, or -1 when refused.
    int moveXYControlToInElevationView(int handle, const CXPoint& point, CView2DBaseResourcer* view) override;
    int insertXYControlToInElevationView(int handle, const CXPoint& point, CView2DBaseResourcer* view);
    void removeXYControlInElevationView(int handle);
    // Live dimensions of a drag in the elevation view: the left and top edges for a resize
    // handle, the edges beside the vertex for a contour handle.
    void addOperMeasurementsInEV(CView2DPanelHostResourcer* view, int handle);
    // A live dimension between two of the panel's measurement points, measured in the view's
    // plane.
    void addOperMeasureForPointsInEV(int first, int second, float distance, CView2DPanelHostResourcer* view);

    // The outline is locked against editing.
    bool isGeometryLocked() const;

protected:
    // A new panel's elevation outline: three points at its origin, which the tool that draws it
    // moves apart. False when the panel has no elevation outline to start.
    bool startEmptyElevationShape();
    // Wall panels and openings are edited through their elevation shape.
    bool isEditedInElevation() const;
    // Whether the panel alone is being moved in a plan view, when live dimensions to its host
    // wall are shown.
    bool isMovedAloneInPlan(const CView2DBaseResourcer* view) const;
    // The host wall that live dimensions of a lone plan move run to, or null. Stale dimensions
    // go first: all of them without a wall host, or when the view shows more than the two.
    CWall* wallForOperMeasurements(const CObjPointer<CProduct>& host, CView2DBaseResourcer* view) const;
    // The live dimensions of a hosted panel: the dragged handle's in an elevation view, those to
    // the nearest host wall while it is moved alone in the plan.
    void addHostedOperMeasurements(CView2DBaseResourcer* view, int handle);
    // Lays the view's first two live dimensions, made when missing, between the given ends: `ends`
    // [i][0] and [i][1] are the ends of dimension i. A dimension the structure already shows is
    // not handed to the view again.
    void showOperMeasurementsWithWall(CView2DBaseResourcer* view, CSpatialStructure* structure,
                                      const CMeasurementLimit (&ends)[2][2], float distance);
    // The elevation outline's points in the wall's space, as `getPanelContourInWallSpace` gives
    // them; false with fewer than three points.
    // From the product's local space into the structure's, or into its parent's without one.
    static Ogre::Matrix4 localToSpace(const CProduct* product, const CSpatialStructure* structure);
    bool elevationContourInWallSpace(std::vector<CXPoint>& points, const CWall* wall, int side, bool swapAxes,
                                     bool closeAtBase) const;

private:
    // The shape that contour edits work on.
    std::shared_ptr<CXBezierPath> getEditedShape() const;
    // After an outline edit: the origin rule of the shape's kind, and the model invalidated when
    // the placement did not move (a moved placement invalidates it already).
    void afterOutlineEdit(const std::shared_ptr<CXBezierPath>& shape, IfcGeometricProjectionEnum view);
    int moveResizeHandle(int handle, const CXPoint& point);
    int moveContourHandle(int handle, const CXPoint& point);
    void readFlatness(CRootSerializer& serializer);
    void upgradeLegacyRecord(CRootSerializer& serializer);

    std::vector<CObjPointer<CProduct>> m_panelHosts;
    float m_thickness = 0.0f;
    int m_activeControlIndex = -1;
    mutable int m_roomHints[2] = {kRoomHintUnknown, kRoomHintUnknown};
    float m_contourFlatnessKoef = 0.5f;
    std::shared_ptr<CContourEditorHelper> m_contourEditorHelper;
};

} // namespace zelkcore
