/*
 * Hands a saved roof side shape to the project's command object as one value, so its parts go back
 * together; without that object nothing happens.
 */
#include "Core/Commands/Undo/CUndoActionSetRoofSideShape.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Model/Project/CProject.h"

namespace zelkcore {

CUndoActionSetRoofSideShape::CUndoActionSetRoofSideShape(CProject* project, CRoofSide* side, CRoofSideShape shape)
    : m_project(project), m_side(side), m_shape(std::move(shape)) {}

void CUndoActionSetRoofSideShape::Invoke() {
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    if (commands)
        commands->setRoofSideShape(m_side, m_shape);
}

} // namespace zelkcore
