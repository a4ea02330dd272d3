#include "Core/Commands/CCommands.h"

#include "Core/Commands/ArcWallModificator.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"

namespace zelkcore {

CCommands::CCommands(CProject* project, CUndoManager* undoManager) : m_pProject(project), m_pUndoManager(undoManager) {}

CCommands::~CCommands() = default;

void CCommands::resetAllJustDuplicatedFlags() {
    struct Reset : CFallbackVisitor {
        void fallbackVisit(CProduct* product, Flags) override { product->setJustDuplicated(false); }
    } reset;
    if (m_pProject)
        m_pProject->visitAll(&reset, CVisitor::kAfterChildren, -1);
}

} // namespace zelkcore
