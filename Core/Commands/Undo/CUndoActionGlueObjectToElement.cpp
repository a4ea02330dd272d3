/*
 * Replays a saved gluing through the project's command object, and does nothing when there is no
 * project or no command object.
 */
#include "Core/Commands/Undo/CUndoActionGlueObjectToElement.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Model/Project/CProject.h"

namespace zelkcore {

CUndoActionGlueObjectToElement::CUndoActionGlueObjectToElement(CProject* project, CProduct* product, uint16_t gluedBy, CElement* element)
    : m_project(project), m_product(product), m_gluedBy(gluedBy), m_element(element) {}

void CUndoActionGlueObjectToElement::Invoke() {
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    if (!commands)
        return;
    // The sides are stored as a plain 16-bit value and become EGluedByType only here.
    commands->glueObjectToElement(m_product.get(), EGluedByType(m_gluedBy), m_element.get());
}

} // namespace zelkcore
