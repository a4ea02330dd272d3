#pragma once

#include "Core/Foundation/Geometry/CContourProvider.h"
#include "Core/Model/Elements/CBuildingElement.h"
#include "Core/Rooms/EBuildingSlabType.h"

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
    void serialize(CRootSerializer& serializer) override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    float getThickness() const override;
    // False for a thickness that is not above 0.
    bool setThickness(float thickness) override;
    void setElevation(float elevation) override;
    // A building slab only ever moves up and down.
    void onPlacementChanged() override;
    // Without walls beside it the slab has no contour.
    CPolyContour* getContourImpl() const override;
    // Without a contour the mesh stays empty.
    void loadResource(Ogre::Resource* resource) override;

    EBuildingSlabType getSlabType() const { return m_slabType; }
    // Marks the mesh for a rebuild when the type changes.
    void setSlabType(EBuildingSlabType type);

    // The storeys next to the slab in its building; null outside a building.
    CBuildingStorey* getBuildingStoreyAboveThis() const;
    CBuildingStorey* getBuildingStoreyBelowThis() const;

private:
    float m_thickness = 0.2f;
    EBuildingSlabType m_slabType;
};

} // namespace zelkcore
