#pragma once

#include "Core/Model/Products/CFallbackVisitor.h"

namespace zelkcore {

class CProduct;

// Walks the products that own lights, grouped by storey: each storey opens its group before its
// contents and closes it after them (an empty storey does both in its one visit), and every
// product in between that owns at least one light is handed over. The walk must see containers
// before and after their children.
class CLightOwnerVisitor : public CFallbackVisitor {
public:
    void fallbackVisit(CProduct* product, Flags flags) override;

    virtual void beginLightOwnersGroup(CProduct* storey) = 0;
    virtual void endLightOwnersGroup(CProduct* storey) = 0;
    virtual void visitLightOwner(CProduct* product) = 0;
};

} // namespace zelkcore
