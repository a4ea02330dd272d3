/*
 * Replays a saved slot insertion through the project's command object; without one, the call does
 * nothing.
 */
#include "Core/Commands/Undo/CUndoActionInsertMaterial.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Model/Project/CProject.h"

namespace zelkcore {

CUndoActionInsertMaterial::CUndoActionInsertMaterial(CProject* project, CElement* element, unsigned slot, const std::string& material, const CTextureTransform& transform)
    : m_project(project), m_element(element), m_slot(slot), m_material(material), m_transform(transform) {}

void CUndoActionInsertMaterial::Invoke() {
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    if (!commands)
        return;
    // The transform is passed as a pointer to this record's own member, so it is good only while
    // the record lives.
    commands->insertMaterial(m_element, m_slot, m_material, &m_transform);
}

} // namespace zelkcore
