#pragma once

#include "Core/Model/Annotations/CCamera.h"

namespace zelkcore {

// A camera the user places in the project; the 3D view can jump to it.
class CUserCamera : public CCamera {
public:
    CUserCamera(CSpatialStructure* parent, bool newGuid);
    ~CUserCamera() override;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
};

} // namespace zelkcore
