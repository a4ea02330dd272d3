#pragma once

#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoofAttributes.h"

#include <memory>

namespace zelkcore {

class CBuildingStorey;
class CPolyContour;
class CRoofSide;
class CXBezierPath;

// The roof of a storey: its children are the roof sides and dormers the roof builder made. An
// automatic roof covers a loft storey's outline below; a custom roof follows its own contour.
// Sides are never edited by hand: a change marks the roof, and the next rebuild replaces them.
class CRoof : public CSpatialStructure {
public:
    CRoof(CSpatialStructure* parent, bool newGuid);
    ~CRoof() override;

    // A custom roof at `position` whose contour is a move and two lines at the origin, for the
    // drawing tool to place; the keep-proportions flag is cleared.
    static CObjPointer<CRoof> createCustomRoof(CSpatialStructure* parent, const Ogre::Vector3& position);
    // The first roof of the storey that has no custom contour; null when there is none.
    static CRoof* getAutomaticRoof(const CBuildingStorey* storey);

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    void serialize(CRootSerializer& serializer) override;
    // Marks the roof for the next rebuild; a custom roof's plan bound changes with its contour.
    void invalidateModel() override;
    // The walls of the roof kind in the parent are cut by the sides.
    void invalidateDependentModels() override;
    // An automatic roof stays at the storey's origin, unturned and unscaled, at its elevation.
    void onPlacementChanged() override;
    void endOper(COperationData* data) override;
    // A custom roof leaving a storey gives its area back to the automatic roof.
    void beforeRemoveEvent() override;

    // Sizes and handles of a custom roof, from its contour; an automatic roof has none.
    float getWidth() const override;
    float getDepth() const override;
    bool _setWidth(float width) override;
    bool _setDepth(float depth) override;
    bool canRotate() const override;
    bool hasHandles() const override;
    bool doesProductHaveRectDots(IfcGeometricProjectionEnum view) const override;
    bool doesProductHaveContourDots(IfcGeometricProjectionEnum view) const override;
    int getFirstBindingIndex(IfcGeometricProjectionEnum view) const override;
    int getLastBindingIndex(IfcGeometricProjectionEnum view) const override;
    // The contour's points, then three corners of its bounds.
    int getMeasurementPointsCount() const override;
    Ogre::Vector3 getMeasurementPointAt(int index) const override;
    void addOperMeasurements(CView2DBaseResourcer* view, int handle) override;
    void pickXYHandle(PickingParameterStruct& params) override;
    int moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view) override;
    int insertXYControlTo(int handle, const CXPoint& point) override;
    void removeXYControl(int handle) override;
    int pickXYContourNearestHandle(const CXPoint& point, float radius, CView2DBaseResourcer* view) override;
    CXPoint getXYHandleLocation(int handle) const override;
    bool getRotateHandlePointPosition(float lineLength, CXPoint& point) const override;
    bool getRotatingCenterPosition(CXPoint& point) const override;
    bool collectStartPointsForSnapingToBaseMetric(int handle, CView2DBaseResourcer* view,
                                                  std::vector<CXPoint>& points) override;
    int getCurrentHandle() const { return m_currentHandle; }

    // The plan: the sides and dormers, and a custom roof's contour.
    CXRect getLocal2DBound(IfcGeometricProjectionEnum view) const override;
    void draw(CX2DContext* context, CView2DBaseResourcer* view) override;
    void drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) override;
    // A click on a side or the contour picks the roof, or the dormer under the point.
    bool pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result, CView2DBaseResourcer* view,
                       CProduct* current, bool force) override;
    // Replace a custom roof's contour by a path in global (G) or local (L) plan coordinates.
    void rebuildShapeFromGShape(const std::shared_ptr<CXBezierPath>& path);
    void rebuildShapeFromLShape(const std::shared_ptr<CXBezierPath>& path);

    const CRoofAttributes& getRoofAttributes() const { return m_attributes; }
    void setRoofAttributes(const CRoofAttributes& attributes) { m_attributes = attributes; }
    bool needsRebuild() const { return m_needsRebuild; }
    void clearNeedsRebuild() { m_needsRebuild = false; }

    bool isCustom() const { return m_customContour != nullptr; }
    const std::shared_ptr<CXBezierPath>& getCustomContour() const { return m_customContour; }
    void setCustomContour(std::shared_ptr<CXBezierPath> contour) { m_customContour = std::move(contour); }
    // The area of the custom contour flattened to a polygon; 0 without one.
    double getCustomRoofArea() const;
    // The custom contour as one clean polygon in the roof's own plan; empty when there is no
    // contour or it has no area.
    CPolyContour getCustomPolygon() const;

    // Whether the last rebuild started from this contour (in the roof's plan); remembered for the
    // session only, so a document's first update compares its roofs afresh.
    bool wasBuiltFrom(const CPolyContour* contour) const;
    void setBuiltFrom(const CPolyContour* contour);

    // The child roof side with that roof index, or null.
    CRoofSide* getRoofSide(unsigned roofIndex) const;
    // The roof side before (left) or after (right) `side` among its parent's roof sides, going
    // round the roof's ring of sides; a dormer's sides do not go round. Null when the side's
    // parent is neither a roof nor a dormer, or it has no other side.
    static CRoofSide* getLeftSide(const CRoofSide* side);
    static CRoofSide* getRightSide(const CRoofSide* side);

protected:
    // The rectangle a bounds handle drags the contour into; size limits count in the placement's
    // scale.
    int calculateResizedRect(int handle, const CXRect& rect, const CXPoint& point, CXRect& out) override;

private:
    CRoofAttributes m_attributes;
    bool m_needsRebuild = false;
    std::shared_ptr<CXBezierPath> m_customContour;
    std::unique_ptr<CPolyContour> m_builtFrom;
    bool m_built = false;
    int m_currentHandle = -1;
    bool m_forcingPlacement = false;
};

} // namespace zelkcore
