#include "Core/Model/CNotificationVisitors.h"

#include "Core/Model/CProduct.h"

namespace zelkcore {

void CVisibilityChangedVisitor::fallbackVisit(CProduct* product, Flags) {
    if (product)
        product->setStateFlags(CProduct::SF_3DRepresentationInvalid | CProduct::SF_PlanDrawingChanged);
}

} // namespace zelkcore
