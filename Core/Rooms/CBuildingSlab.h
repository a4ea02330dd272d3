#pragma once

#include "Core/Foundation/Geometry/CContourProvider.h"
#include "Core/Model/Elements/CBuildingElement.h"
#include "Core/Rooms/EBuildingSlabType.h"

#include <memory>

namespace zelkcore {

class CBuildingStorey;

// The structural slab of a building: the foundation under the lowest storey, or the slab between a
// storey and the one above it. It stands at (0, 0, elevation) in its building and has no plan shape
// of its own: its contour follows the walls of the storeys next to it.
class CBuildingSlab : public CBuildingElement, public CContourProvider {
public:
    CBuildingSlab(CSpatialStructure* parent, bool create, EBuildingSlabType type, float elevation);
    ~CBuildingSlab() override;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    // The building element record and the thickness; the slab's place comes with the record.
    // Slabs of older documents get the elevation representation they lacked.
    void serialize(CRootSerializer& serializer) override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    // A slab drawn as glass stays out of exports.
    bool skipWhileExport() const override;
    // The elevation drops what it drew of the slab.
    void beforeRemoveEvent() override;
    void updateRepresentation(IfcGeometricProjectionEnum view) override;
    float getThickness() const override;
    // False for a thickness that is not a finite number above 0.
    bool setThickness(float thickness) override;
    void setElevation(float elevation) override;
    // A building slab only ever moves up and down.
    void onPlacementChanged() override;
    // The outline of the walls of the storeys above and below; null without walls or floors and
    // ceilings beside it, or outside a sound building. Derives the total area and the visible
    // top and bottom with it.
    CPolyContour* getContourImpl() const override;
    // Drops the mesh, the contours and the bounds; the storeys beside it redraw their level plans.
    void invalidateModel() override;
    void invalidateDependentModels() override;
    // Frees the total area and the visible top and bottom.
    void invalidateOtherContours();
    // The solid kernel cuts the slab where an opening or wall panel meets it, or where a slab
    // opening or room slab beside it crosses its outline.
    bool doesMeshHaveToGenerateUsingSgCore(const std::vector<CObjPointer<CProduct>>& dependents,
                                           int segment) const override;
    // Without a contour the mesh stays empty.
    void loadResource(Ogre::Resource* resource) override;
    // Edge regions from slot 1; the bottom is the second slot from the end.
    std::pair<int32_t, int32_t> getMaterialFrontBackOffset() const override { return {1, 2}; }

    // The elevation view draws the slab's edges: the faces of the total area's outline that turn
    // towards the viewer, in draw space. False without a host, for a slab drawn as glass, in a view
    // from inside a room and without an area.
    bool get2DBoundInEV(CXRect& rect, CView2DBaseResourcer* view) const override;
    bool isProductDrawingInEV() const override { return true; }
    // The elevation cuts through the slab hatched in light grey.
    void redefineInitialDrawSettings(IfcGeometricProjectionEnum view) override;

    EBuildingSlabType getSlabType() const { return m_slabType; }
    // Marks the mesh and the slab openings below for a rebuild when the type changes.
    void setSlabType(EBuildingSlabType type);
    // The slab openings of the storey below cut through this slab: their meshes are rebuilt and
    // their fillings placed again.
    void invalidateAllSlabOpening3DModels();

    // The storeys next to the slab in its building; null outside a building.
    CBuildingStorey* getBuildingStoreyAboveThis() const;
    CBuildingStorey* getBuildingStoreyBelowThis() const;
    // A storey below and none shown above: the slab is drawn as glass.
    bool isSemiTransparentSlab() const;

    // Derived with the plan contour and dropped with it; null when there is none.
    const CPolyContour* getTotalAreaContour() const { return m_totalAreaContour.get(); }
    const CPolyContour* getVisibleTopContour() const { return m_visibleTopContour.get(); }
    const CPolyContour* getVisibleBottomContour() const { return m_visibleBottomContour.get(); }

protected:
    // Stores what the plan contour's building derives beside it.
    void setDerivedContours(std::unique_ptr<CPolyContour> totalArea, std::unique_ptr<CPolyContour> visibleTop,
                            std::unique_ptr<CPolyContour> visibleBottom) const;

private:
    float m_thickness = 0.2f;
    EBuildingSlabType m_slabType;
    mutable std::unique_ptr<CPolyContour> m_totalAreaContour;
    mutable std::unique_ptr<CPolyContour> m_visibleTopContour;
    mutable std::unique_ptr<CPolyContour> m_visibleBottomContour;
};

} // namespace zelkcore
