#pragma once

#include "Core/Walls/COpenFilling.h"

namespace zelkcore {

// A window filling; light always passes through it.
class CWindow : public COpenFilling {
public:
    CWindow(CSpatialStructure* parent, bool newGuid);
    ~CWindow() override;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void afterLoadEvent(IfcGeometricProjectionEnum view) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    bool hasAdditionalTransformForView(IfcGeometricProjectionEnum view) const override;
    bool hasSameAdditionalTransformForViews() const override { return false; }
    bool isProductDrawingInEV() const override { return true; }
    // Replaces the mirror bits of the items the user set and refits them to the model.
    void setPlanView2DFlips(uint32_t flips) override;
    void adjust2DItemRect(CRepresentItem* item) override;
};

} // namespace zelkcore
