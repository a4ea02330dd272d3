#include "Core/Commands/Undo/CUndoActionUnglueObjectFromElement.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Model/Project/CProject.h"

namespace zelkcore {

CUndoActionUnglueObjectFromElement::CUndoActionUnglueObjectFromElement(CProject* project, CProduct* product, uint16_t gluedBy, CElement* element)
    : m_project(project), m_product(product), m_gluedBy(gluedBy), m_element(element) {}

void CUndoActionUnglueObjectFromElement::Invoke() {
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    if (!commands)
        return;
    commands->unglueObjectFromElement(m_product.get(), EGluedByType(m_gluedBy), m_element.get());
}

} // namespace zelkcore
