#pragma once

#include "Core/Walls/COpenFilling.h"

namespace zelkcore {

// A door filling: its plan symbol is fitted to its model, and it is opened or transparent only
// when its state bit says so, which the light portals of the 3D view read.
class CDoor : public COpenFilling {
public:
    // The opened-or-transparent state, stored in the option flags.
    static constexpr uint64_t OF_OpenedOrTransparent = 0x10000;

    CDoor(CSpatialStructure* parent, bool newGuid);
    ~CDoor() override;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void serialize(CRootSerializer& serializer) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    // A filling tilted out of the upright has its plan drawn through an extra transform.
    bool hasAdditionalTransformForView(IfcGeometricProjectionEnum view) const override;
    bool hasSameAdditionalTransformForViews() const override { return false; }
    bool isProductDrawingInEV() const override { return true; }
    // Replaces the mirror bits of the items the user set and refits them to the model.
    void setPlanView2DFlips(uint32_t flips) override;
    void adjust2DItemRect(CRepresentItem* item) override;
    bool isOpenedOrTransparent() const override;
    bool setOpenedOrTransparent(bool value) override;
};

} // namespace zelkcore
