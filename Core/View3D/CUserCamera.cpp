#include "Core/View3D/CUserCamera.h"

namespace zelkcore {

CUserCamera::CUserCamera(CSpatialStructure* parent, bool newGuid) : CCamera(parent, ECDT_None, newGuid) {}

CUserCamera::~CUserCamera() = default;

bool CUserCamera::isKindOf(EClassIdentification classId) const {
    return classId == ECI_UserCamera || CCamera::isKindOf(classId);
}

EClassIdentification CUserCamera::getClassId() const { return ECI_UserCamera; }

void CUserCamera::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

} // namespace zelkcore
