#pragma once

#include "Core/Walls/CSlabOpening.h"

#include <OgreAxisAlignedBox.h>

#include <vector>

namespace zelkcore {

// An opening in a wall or a roof side: a slab opening turned upright. Its outline is drawn in
// its host's elevation plane (local x along the host, z up) and its plan footprint follows from
// that outline and its thickness, which is always its host's. Local y runs across the host, from
// -thickness/2 to +thickness/2.
class COpening : public CSlabOpening {
public:
    COpening(CSpatialStructure* parent, bool newGuid);
    ~COpening() override;

    // An empty opening at the position whose elevation shape the drawing tools fill; null when
    // the shape cannot be made.
    static CObjPointer<COpening> createEmptyOpening(CSpatialStructure* parent, float scale, const Ogre::Vector3& position,
                                                    float thickness);

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void serialize(CRootSerializer& serializer) override;
    void eq(const CProduct* other) override;
    void makeSameAs(const CProduct* other, bool withPlacement) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    void afterInsertEvent(CViewResourcer* view) override;
    void beforeRemoveEvent() override;
    // Plan handle 0 or 1 (the outline's two ends on the host's axis) dragged to a point of the
    // parent's plan: the opening turns and stretches between its ends; the end moved, or -1.
    int moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view) override;
    // Only a free upright opening turns on its own.
    bool canRotate() const override;
    bool canFlipXY() const override { return true; }
    bool flipX() override;
    // Across the host: the fillings move to the mirrored place across the thickness.
    bool flipY() override;
    bool canFlipSides() const override { return true; }
    bool flipSides() override;
    void updateRepresentation(IfcGeometricProjectionEnum view) override;
    // Plan: the footprint and, for an upright opening, its fillings; elevation: the fillings only.
    void draw(CX2DContext* context, CView2DBaseResourcer* view) override;
    void drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool showHandles) override;
    // The two ends on the host's axis of an upright opening that is neither locked nor hidden.
    void pickXYHandle(PickingParameterStruct& params) override;
    CXPoint getXYHandleLocation(int handle) const override;
    // Mirrored about a vertical line through the point of an elevation view; it keeps facing
    // the viewer.
    void flipAroundPt(const CXPoint& point, CView2DBaseResourcer* view) override;
    float getWidth() const override;
    float getHeight() const override;
    float getDepth() const override { return 0.0f; }
    bool _setWidth(float width) override;
    bool _setHeight(float height) override;
    bool _setDepth(float) override { return false; }
    // At least 0.01; an opening in a host takes the host's thickness unless an undo or redo sets
    // it. A negative thickness is refused.
    bool setThickness(float thickness) override;
    void setElevation(float elevation) override;
    void onPlacementChanged() override;
    void invalidateModel() override;
    void invalidateDependentModels() override;
    void updateDependentProperties() override;
    // Plan and elevation footprints are filled white.
    void redefineInitialDrawSettings(IfcGeometricProjectionEnum view) override;
    std::pair<int32_t, int32_t> getMaterialFrontBackOffset() const override { return {0, 0}; }
    // The fillings follow the opening's centre, not stretched coordinates.
    void updateFillingsStretchedCoordinates() override {}
    bool doesProductHaveRectDots(IfcGeometricProjectionEnum view) const override { return view == ELEVATION_VIEW; }
    bool doesProductHaveContourDots(IfcGeometricProjectionEnum view) const override { return view == ELEVATION_VIEW; }
    // The eight corners of the body, then each outline point on both faces.
    int getMeasurementPointsCount() const override;
    int getFirstBindingIndex(IfcGeometricProjectionEnum view) const override;
    int getLastBindingIndex(IfcGeometricProjectionEnum view) const override;
    Ogre::Vector3 getMeasurementPointAt(int index) const override;
    int translateEVIndexToMeasurementIndex(unsigned type, unsigned end) override;
    bool isEVProduct(int subType) const override { return (subType & 1) != 0; }
    bool isProductDrawingInEV() const override { return true; }
    bool isPanelOnHostSide(int, const CProduct*) const override { return true; }
    // Across the thickness at both ends of the outline, in the parent's plan.
    bool getEndGuides(CGuide& first, CGuide& second, int side, const CWall* wall) const override;
    bool getFillingCentralPos(Ogre::Vector3& position) const override;
    CPolyContour* getContourImpl() const override;
    // The reveal, by the fast path or, where it meets other openings, building slabs or the edge
    // of its host's face, by the solid kernel.
    void loadResource(Ogre::Resource* resource) override;
    bool doesMeshHaveToGenerateUsingSgCore(const std::vector<CObjPointer<CProduct>>& dependents,
                                           int segment) const override;

    // The body's box in local space: the outline's bounds across the whole thickness; null
    // without an elevation outline.
    Ogre::AxisAlignedBox getPanelLocalAABB() const override;
    // False without a wall or an outline of three points.
    bool getPanelContourInWallSpace(std::vector<CXPoint>& points, const CWall* wall, int side, bool swapAxes,
                                    bool closeAtBase) const override;

    // Live dimensions: in the elevation view those of the dragged handle; in the plan, while the
    // opening alone is moved, the two from the ends of its host wall.
    void addOperMeasurements(CView2DBaseResourcer* view, int handle) override;
    void updateOperMeasureWithPanelHost(const CObjPointer<CProduct>& host, CView2DBaseResourcer* view) override;
    // The ends of the two dimensions between the wall's ends and the opening, measured along the
    // wall's shorter side: `wallEnds` the wall's (bound to it while the opening is as thick as
    // the wall), `indexes` the opening's measurement points facing them. With `wallPoints` and
    // `openingPoints` (two each) the points in `structure`'s space, or the parents' without one.
    // False without the outputs or the wall.
    bool getOperMeasurePointsWithWall(CWall* wall, CMeasurementLimit* wallEnds, int* indexes,
                                      Ogre::Vector3* wallPoints = nullptr, Ogre::Vector3* openingPoints = nullptr,
                                      const CSpatialStructure* structure = nullptr) const;
    bool getMetricPointsForWall(CWall* wall, CXPoint& wallPoint, CXPoint& openingPoint) const override;

    // An opening without a filling, or with a door, can be walked through.
    bool canBeTraversed() const override;
    bool isUpright() const;
    float getThicknessSplitRatio() const { return m_thicknessSplitRatio; }
    void setThicknessSplitRatio(float ratio);

private:
    // Swaps the two faces' material slots pairwise; false when the slots do not pair up.
    bool swapMaterialPairs();

    // Where the fillings stand across the thickness: 0.5 the middle, 0 the +y face, 1 the -y face.
    float m_thicknessSplitRatio = 0.5f;
};

} // namespace zelkcore
