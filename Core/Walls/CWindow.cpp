#include "Core/Walls/CWindow.h"

#include <cmath>

namespace zelkcore {

CWindow::CWindow(CSpatialStructure* parent, bool newGuid) : COpenFilling(parent, newGuid) {}

CWindow::~CWindow() = default;

bool CWindow::isKindOf(EClassIdentification classId) const {
    return classId == ECI_Window || COpenFilling::isKindOf(classId);
}

EClassIdentification CWindow::getClassId() const { return ECI_Window; }

void CWindow::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

void CWindow::afterLoadEvent(IfcGeometricProjectionEnum view) {
    addElevationRepresentationIfMissing();
    COpenFilling::afterLoadEvent(view);
}

CObjPointer<CProduct> CWindow::clone() const {
    CObjPointer<CWindow> copy(new CWindow(getParent(), true));
    copy->COpenFilling::eq(this);
    return copy;
}

bool CWindow::hasAdditionalTransformForView(IfcGeometricProjectionEnum view) const {
    const Ogre::Quaternion& q = getDirection();
    return view == PLAN_VIEW && (std::fabs(q.x) >= 1e-6f || std::fabs(q.y) >= 1e-6f);
}

} // namespace zelkcore
