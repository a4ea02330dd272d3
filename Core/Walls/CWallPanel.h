#pragma once

#include "Core/Walls/CPanel.h"

#include <OgreVector.h>

namespace zelkcore {

// A flat piece laid on a face of a wall or a roof side, or, with a negative thickness, a niche
// cut into it. Its outline is the elevation shape (local x along the face, z up); its plan
// footprint follows from that outline and the thickness. A panel occupies local y from
// -thickness to 0, out of its host; a niche y from 0 to |thickness|, into it.
class CWallPanel : public CPanel {
public:
    CWallPanel(CSpatialStructure* parent, bool newGuid);
    ~CWallPanel() override;

    // An empty wall panel at the position whose elevation shape the drawing tools fill; null when
    // the shape cannot be made.
    static CObjPointer<CWallPanel> createEmptyWallPanel(CSpatialStructure* parent, float scale,
                                                        const Ogre::Vector3& position, float thickness);

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    bool canFlipXY() const override { return true; }
    bool flipX() override;
    // The mirror of flipX, then onto the other face of the host.
    bool flipY() override;
    bool canFlipSides() const override { return true; }
    // Onto the opposite face of the host, its +y axis again pointing into the host.
    bool flipSides() override;
    void updateRepresentation(IfcGeometricProjectionEnum view) override;
    float getWidth() const override;
    float getHeight() const override;
    bool _setWidth(float width) override;
    bool _setHeight(float height) override;
    // A niche is no deeper than its thickest host.
    bool setThickness(float thickness) override;
    void setElevation(float elevation) override;
    void onPlacementChanged() override;
    void invalidateDependentModels() override;
    bool doesProductHaveRectDots(IfcGeometricProjectionEnum view) const override { return view == ELEVATION_VIEW; }
    bool doesProductHaveContourDots(IfcGeometricProjectionEnum view) const override { return view == ELEVATION_VIEW; }
    int getMeasurementPointsCount() const override;
    int getFirstBindingIndex(IfcGeometricProjectionEnum view) const override;
    int getLastBindingIndex(IfcGeometricProjectionEnum view) const override;
    Ogre::Vector3 getMeasurementPointAt(int index) const override;
    bool isEVProduct(int subType) const override { return (subType & 1) != 0; }
    bool isProductDrawingInEV() const override { return true; }
    void updateDependentProperties() override;
    // A flat panel shows one material.
    unsigned getVirtualMaterialNamesCount() const override;
    int translateEVIndexToMeasurementIndex(unsigned evIndex, unsigned side) override;
    bool isPanelOnHostSide(int side, const CProduct* host) const override;
    // Lines across the wall at the panel's two ends; false off that side of the wall.
    bool getEndGuides(CGuide& first, CGuide& second, int side, const CWall* wall) const override;
    // False off that side of the wall, or without an outline of three points.
    bool getPanelContourInWallSpace(std::vector<CXPoint>& points, const CWall* wall, int side, bool swapAxes,
                                    bool closeAtBase) const override;
    // Turned half about the vertical through a point of an elevation view's draw space, onto the
    // other side of the view's plane.
    void flipAroundPt(const CXPoint& point, CView2DBaseResourcer* view) override;
    CPolyContour* getContourImpl() const override;
    void loadResource(Ogre::Resource* resource) override;
    // Slot 0 is the face, the edge regions follow.
    std::pair<int32_t, int32_t> getMaterialFrontBackOffset() const override { return {1, 0}; }

    // The panel's base ends in the plan are its handles 0 and 1; a drag moves one end and turns
    // and stretches the panel to keep the other.
    int moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view) override;
    void drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) override;
    void pickXYHandle(PickingParameterStruct& params) override;
    CXPoint getXYHandleLocation(int handle) const override;
    void afterInsertEvent(CViewResourcer* view) override;
    void beforeRemoveEvent() override;
    void invalidateModel() override;
    void redefineInitialDrawSettings(IfcGeometricProjectionEnum view) override;

    // Live dimensions: in the elevation view those of the dragged handle; in the plan, while the
    // panel alone is moved, the two from the ends of its host wall.
    void addOperMeasurements(CView2DBaseResourcer* view, int handle) override;
    void updateOperMeasureWithPanelHost(const CObjPointer<CProduct>& host, CView2DBaseResourcer* view) override;
    // The wall's measurement points at the ends of the face the panel lies on (`wallIndexes`) and
    // the panel's base ends on that face (`panelIndexes`, its far end first). With `wallPoints`
    // and `panelPoints` (two each) the points in `structure`'s space, or the parents' without
    // one, the wall's at the panel's height. False without the index outputs or the wall.
    bool getOperMeasurePointsWithWall(CWall* wall, int* wallIndexes, int* panelIndexes,
                                      Ogre::Vector3* wallPoints = nullptr, Ogre::Vector3* panelPoints = nullptr,
                                      const CSpatialStructure* structure = nullptr) const;
    bool getMetricPointsForWall(CWall* wall, CXPoint& wallPoint, CXPoint& panelPoint) const override;

    bool isUpright() const;

private:
    bool mirrorElevationShape();
    // Locked, or the plan width (with kept proportions, also the height) may not change.
    bool arePlanHandlesLocked() const;
};

} // namespace zelkcore
