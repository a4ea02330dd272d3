#include "Core/View3D/CUserCamera.h"

#include "Core/Model/Project/CViewContext.h"

#include <algorithm>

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

void CUserCamera::setupViewContextEvent(CViewContext* context) { updateBaseLeverLength(context); }

void CUserCamera::updateBaseLeverLength(const CViewContext* context) {
    if (!context || (context->getViewKind() != PLAN_VIEW && context->getViewKind() != ELEVATION_VIEW))
        return;
    const float scale = context->getTargetScale() > 0.0f ? context->getTargetScale() : 0.01f;
    const float zoom = context->getZoom() > 0.0f ? context->getZoom() : 1.0f;
    const float length = 2.0f * (0.01f / scale) * std::min(1.0f, 1.0f / zoom);
    if (length == m_baseLeverLength)
        return;
    m_baseLeverLength = length;
    invalidate2DBoundBox();
}

} // namespace zelkcore
