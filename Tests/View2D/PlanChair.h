#pragma once

// Furniture that the plan can pick: a unit square symbol whose bounds are the model's box.
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Library/CRepresentItemBezierPath.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"

#include <memory>

namespace quillotest {

// A plan symbol whose bounds are its square's, as a drawn symbol's are.
class SquareSymbol : public zelkcore::CRepresentItemBezierPath {
public:
    zelkcore::CXRect get2DBounds() const override { return zelkcore::CXRect(0, 0, 1, 1); }
};

// Gives a unit-box piece of furniture its plan symbol, with the bounds and sort height a drawn
// one has.
inline void givePlanSymbol(zelkcore::CFurniture& chair) {
    using namespace zelkcore;
    auto symbol = std::make_shared<CXBezierPath>();
    symbol->appendBezierPathWithRect(CXRect(0, 0, 1, 1));
    CObjPointer<CRepresentItemBezierPath> item(new SquareSymbol);
    item->setShape(symbol);
    chair.createRepresentation(PLAN_VIEW, 1.0f)->insertItemAt(item, 0);
    chair.updateRepresentation2DBoundsBy3DBounds(PLAN_VIEW, chair.getLocalAABB(0));
    chair.setSortHeight(chair.getHeight());
    chair.invalidate2DBoundBox();
}

} // namespace quillotest
