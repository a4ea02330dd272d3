#pragma once

#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Products/EAxesCombination.h"

namespace zelkcore {

class CProject;

// Scales a product back by the inverse of the factor it was scaled by, along the same axes.
class CUndoActionScaleProduct final : public CUndoAction {
public:
    CUndoActionScaleProduct(CProject* project, CProduct* product, float factor, EAxesCombination axes);
    void Invoke() override;

private:
    // The project owns the undo stack that holds this record, so it outlives it.
    CProject* m_project;
    CObjPointer<CProduct> m_product;
    float m_factor;
    EAxesCombination m_axes;
};

} // namespace zelkcore
