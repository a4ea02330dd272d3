#include "Core/Model/Products/CVisitor.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Model/Project/CProject.h"

namespace zelkcore {

void CVisitor::visitProject(CProject*) {}

#define ZELK_DEFINE_VISIT(T) \
    void CVisitor::visit(T*, Flags) {}
ZELK_VISITED_PRODUCT_CLASSES(ZELK_DEFINE_VISIT)
#undef ZELK_DEFINE_VISIT

void CVisitor::visitForInspector(CProject* project) { visitSelection(project); }

bool CVisitor::visitSelection(CSelection* selection) {
    if (!selection || selection->isSelectionEmpty())
        return false;
    selection->visitSelection(this);
    return true;
}

bool CVisitor::visitSelection(CProject* project) { return project && visitSelection(project->getSelection()); }

} // namespace zelkcore
