/*
 * Replays a slot removal through the project's command object. The slot number fits the element's
 * list as it stood at recording, so stack order matters.
 */
#include "Core/Commands/Undo/CUndoActionRemoveMaterial.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Model/Project/CProject.h"

namespace zelkcore {

CUndoActionRemoveMaterial::CUndoActionRemoveMaterial(CProject* project, CElement* element, unsigned slot)
    : m_project(project), m_element(element), m_slot(slot) {}

void CUndoActionRemoveMaterial::Invoke() {
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    if (!commands)
        return;
    commands->removeMaterial(m_element, m_slot);
}

} // namespace zelkcore
