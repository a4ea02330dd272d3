/*
 * Hands the saved contour to the project's command object.
 */
#include "Core/Commands/Undo/CUndoActionSetMaterialContour.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Model/Project/CProject.h"

namespace zelkcore {

CUndoActionSetMaterialContour::CUndoActionSetMaterialContour(CProject* project, CBuildingElement* element, std::shared_ptr<CXBezierPath> contour)
    : m_project(project), m_element(element), m_contour(std::move(contour)) {}

// A null contour is a valid saved value and is passed on; only a missing project or command object
// stops the call.
void CUndoActionSetMaterialContour::Invoke() {
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    if (!commands)
        return;
    commands->setMaterialContour(m_element, m_contour);
}

} // namespace zelkcore
