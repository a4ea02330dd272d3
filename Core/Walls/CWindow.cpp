/*
 * Adds to the shared opening filling what is particular to a window: its class identity, copying,
 * an elevation ensured on load and a plan rectangle taken from the model's bounds.
 */
#include "Core/Walls/CWindow.h"

#include "Core/Library/CRepresentItem.h"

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
    // Comes first, so the base handles the load with the elevation attempted already.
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
    // A turn about z alone leaves x and y at 0; anything else tilts the window out of the plan.
    return view == PLAN_VIEW && (std::fabs(q.x) >= 1e-6f || std::fabs(q.y) >= 1e-6f);
}

void CWindow::setPlanView2DFlips(uint32_t flips) { applyPlanView2DFlips(flips); }

void CWindow::adjust2DItemRect(CRepresentItem* item) {
    const Ogre::AxisAlignedBox box = getModelItemBounds();
    // A null or infinite box has no usable corners, so the item keeps its bounds.
    if (!item || !box.isFinite())
        return;
    const Ogre::Vector3& lo = box.getMinimum();
    const Ogre::Vector3& hi = box.getMaximum();
    item->set2DBounds(CXRect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y));
}

} // namespace zelkcore
