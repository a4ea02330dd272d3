/*
 * Replays a scaling through the project's command object.
 */
#include "Core/Commands/Undo/CUndoActionScaleProduct.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Model/Project/CProject.h"

namespace zelkcore {

CUndoActionScaleProduct::CUndoActionScaleProduct(CProject* project, CProduct* product, float factor,
                                                 EAxesCombination axes)
    : m_project(project), m_product(product), m_factor(factor), m_axes(axes) {}

// The factor is applied as stored, so whoever makes the record inverts it: after scaling by 2 it
// must hold 0.5, since 2 * 0.5 = 1.
void CUndoActionScaleProduct::Invoke() {
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    if (commands)
        commands->scaleProductWithFactor(m_product, m_factor, m_axes);
}

} // namespace zelkcore
