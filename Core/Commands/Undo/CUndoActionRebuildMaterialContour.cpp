/*
 * Restores a contour and its slots through two commands run in a fixed order.
 */
#include "Core/Commands/Undo/CUndoActionRebuildMaterialContour.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Model/Project/CProject.h"

namespace zelkcore {

CUndoActionRebuildMaterialContour::CUndoActionRebuildMaterialContour(CProject* project, CBuildingElement* element, std::shared_ptr<CXBezierPath> contour, std::vector<MaterialContourSubset> subsets)
    : m_project(project), m_element(element), m_contour(std::move(contour)), m_subsets(std::move(subsets)) {}

void CUndoActionRebuildMaterialContour::Invoke() {
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    if (!commands)
        return;
    // The contour goes first, so that when the slots are synced the element already has the
    // contour these subsets were saved with.
    commands->setMaterialContour(m_element, m_contour);
    commands->syncMaterialsWithMaterialContourSubsets(CObjPointer<CProduct>(m_element.get()), m_subsets);
}

} // namespace zelkcore
