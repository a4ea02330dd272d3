/*
 * Tracks the depth of undo groups for a project's command object and refreshes room data before
 * the outermost group commits. It also walks the project's products to clear their duplication
 * marks.
 */
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Command/ArcWallModificator.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CRoomDatabase.h"

namespace zelkcore {

CCommands::CCommands(CProject* project, CUndoManager* undoManager) : m_pProject(project), m_pUndoManager(undoManager) {}

CCommands::~CCommands() = default;

void CCommands::beginUndoGrouping() {
    ++m_groupDepth;
    CUndoManagerProxy::beginUndoGrouping();
}

void CCommands::endUndoGrouping(bool commit) {
    // Tested before the depth drops and before the proxy closes the group, so the records of the
    // room update still land inside it. Nested groups and rollbacks skip the update.
    if (m_groupDepth == 1 && commit && m_pProject && m_pProject->getCommands(true) == this)
        updateAllRoomDatabasesIfRequired();
    // The depth is unsigned; an unmatched end call would otherwise wrap it around to a huge value.
    if (m_groupDepth > 0)
        --m_groupDepth;
    CUndoManagerProxy::endUndoGrouping(commit);
}

void CCommands::updateAllRoomDatabasesIfRequired() {
    const CSite* site = m_pProject ? m_pProject->getSite() : nullptr;
    if (!site || isUndoingOrRedoing())
        return;
    for (size_t b = 0; b < site->getBuildingsCount(); ++b) {
        const CBuilding* building = site->findBuilding(b);
        // A null building ends this loop at once, and null storeys are skipped.
        for (int s = 0; building && s < building->getStoreysCount(); ++s)
            if (CBuildingStorey* storey = building->findStorey(s))
                storey->getRoomDatabase()->updateIfRequired(false);
    }
}

void CCommands::resetAllJustDuplicatedFlags() {
    struct Reset : CFallbackVisitor {
        void fallbackVisit(CProduct* product, Flags) override { product->setJustDuplicated(false); }
    } reset;
    if (m_pProject)
        m_pProject->visitAll(&reset, CVisitor::kAfterChildren, -1);
}

} // namespace zelkcore
