#pragma once

#include "Core/Rooms/ERoomSlabType.h"
#include "Core/Walls/CPanel.h"

namespace zelkcore {

// The floor or the ceiling of a room: a panel whose shape is a closed plan path. Its thickness
// grows up from its reference plane (the placement's z) for a floor and down from it for a
// ceiling.
class CRoomSlab : public CPanel {
public:
    CRoomSlab(CSpatialStructure* parent, ERoomSlabType type, bool newGuid);
    ~CRoomSlab() override;

    // A user slab of the type at the position, with the plan shape given in the slab's own plan;
    // null without a closed shape.
    static CObjPointer<CRoomSlab> createSlabFromShape(CSpatialStructure* parent, ERoomSlabType type,
                                                      const Ogre::Vector3& position,
                                                      const std::shared_ptr<CXBezierPath>& shape);

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void eq(const CProduct* other) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    void updateRepresentation(IfcGeometricProjectionEnum view) override;
    // The flattened plan shape in the parent's plan.
    CPolyContour* getContourImpl() const override;
    void loadResource(Ogre::Resource* resource) override;
    // The face is slot 0, the edge regions follow.
    std::pair<int32_t, int32_t> getMaterialFrontBackOffset() const override { return {1, 0}; }
    // A slab without thickness shows only its face.
    unsigned getVirtualMaterialNamesCount() const override;
    // Only a slab that reaches below its reference plane is cut, by the openings and wall panels
    // it meets.
    bool doesMeshHaveToGenerateUsingSgCore(const std::vector<CObjPointer<CProduct>>& dependents,
                                           int segment) const override;

    ERoomSlabType getSlabType() const { return m_slabType; }

private:
    ERoomSlabType m_slabType = ERST_Floor;
};

} // namespace zelkcore
