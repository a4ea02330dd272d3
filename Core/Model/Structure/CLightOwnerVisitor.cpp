/*
 * Sorts each visited product into a storey boundary or a possible light owner. A storey returns
 * before the lights are counted, so it is never handed over as an owner itself.
 */
#include "Core/Model/Structure/CLightOwnerVisitor.h"

#include "Core/Model/Products/CProduct.h"
#include "Core/View3D/CLightOwner.h"

namespace zelkcore {

void CLightOwnerVisitor::fallbackVisit(CProduct* product, Flags flags) {
    if (!product)
        return;
    if (product->getClassId() == ECI_BuildingStorey) {
        if (flags & kVisitBeforeChildren)
            beginLightOwnersGroup(product);
        if (flags & kVisitAfterChildren)
            endLightOwnersGroup(product);
        return;
    }
    const CLightOwner* owner = product->asLightOwner();
    if (owner && owner->getLightsCount() > 0)
        visitLightOwner(product);
}

} // namespace zelkcore
