/*
 * Runs one saved change to the printing queue directly on the project, without the command object.
 */
#include "Core/Commands/Undo/CUndoActionEVPrintingElement.h"

#include "Core/Model/Project/CProject.h"

namespace zelkcore {

CUndoActionEVPrintingElement::CUndoActionEVPrintingElement(CProject* project, size_t index,
                                                           const EVPrintingElement& element, bool insert)
    : m_project(project), m_index(index), m_element(element), m_insert(insert) {}

// The index refers to the queue as it stood when the change was recorded, so records must run in
// stack order.
void CUndoActionEVPrintingElement::Invoke() {
    if (!m_project)
        return;
    if (m_insert)
        m_project->insertEVPrintingElement(m_index, m_element);
    else
        m_project->removeEVPrintingElement(m_index);
}

} // namespace zelkcore
