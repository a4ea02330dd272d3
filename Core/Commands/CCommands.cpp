#include "Core/Commands/CCommands.h"

#include "Core/Model/CElement.h"

namespace zelkcore {

CCommands::CCommands(CProject* project, CUndoManager* undoManager) : m_pProject(project), m_pUndoManager(undoManager) {}

CCommands::~CCommands() = default;

// The undo manager has no records yet, so these change the model without an undo entry.
bool CCommands::glueObjectToElement(CProduct* product, EGluedByType type, CElement* element) {
    return element && element->glueObjectToElement(product, type);
}

bool CCommands::unglueObjectFromElement(CProduct* product, EGluedByType type, CElement* element) {
    return element && element->unglueObjectFromElement(product, type);
}

} // namespace zelkcore
