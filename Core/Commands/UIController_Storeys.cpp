#include "Core/Commands/UIController.h"

#include "Core/Commands/CSelection.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"

#include <algorithm>

namespace zelkcore {

// The storey and roof edits run through the command layer's storey and roof commands, which the
// core does not offer yet: each refuses and changes nothing. The storeys themselves can be read,
// and the selected roof sides' segment chosen.

bool UIController::canInsertStoreyAboveCurrent() { return false; }
bool UIController::insertStoreyAboveCurrent() { return false; }
bool UIController::canInsertStoreyBelowCurrent() { return false; }
bool UIController::insertStoreyBelowCurrent() { return false; }
bool UIController::canDeleteCurrentStorey() { return false; }
bool UIController::deleteCurrentStorey() { return false; }
bool UIController::canMarkCurrentStoreyAsGround() { return false; }
bool UIController::markCurrentStoreyAsGround() { return false; }
bool UIController::canInsertLoftStoreyAboveCurrent() { return false; }
bool UIController::insertLoftStoreyAboveCurrent() { return false; }
bool UIController::markCurrentStoreyAsLoft(bool) { return false; }
bool UIController::markStoreyAboveCurrentAsLoft(bool) { return false; }
bool UIController::canAddOrRemoveRoofOnCurrent(bool) { return false; }
bool UIController::canAddOrRemoveRoofAbove(bool) { return false; }
bool UIController::addOrRemoveRoofOnCurrent(bool) { return false; }
bool UIController::addOrRemoveRoofAbove(bool) { return false; }
bool UIController::setCurrentSpatialStructure(const CObjPointer<CProduct>&) { return false; }
bool UIController::setCurrentBuildingStorey(int, int) { return false; }
bool UIController::switchToStoreyAboveCurrent() { return false; }
bool UIController::switchToStoreyBelowCurrent() { return false; }
bool UIController::selectLeftRoofSide() { return false; }
bool UIController::selectRightRoofSide() { return false; }
bool UIController::performRoofSideSegmentOperation(ERoofSideSegmentOperation, int) { return false; }
bool UIController::convertAutoRoofToCustom() { return false; }
bool UIController::changeRoofType() { return false; }

bool UIController::selectRoofSideSegment(int index) {
    if (!m_pProject)
        return false;
    CSelection* selection = m_pProject->getSelection();
    for (const auto& side : selection->getAllSelectedWithClassId(ECI_RoofSide, false))
        selection->setSelRoofSideSegment(side.get(), unsigned(std::max(index, 0)));
    updateUserInterface(true, true);
    return true;
}

bool UIController::isStoreyLoft(const CBuildingStorey* storey) { return storey && storey->isLoft(); }

CBuildingStorey* UIController::getCurrentBuildingStorey() const {
    return m_pProject ? m_pProject->getCurrentBuildingStorey() : nullptr;
}

CBuildingStorey* UIController::getBuildingStoreyAboveCurrent() const {
    const CBuildingStorey* current = getCurrentBuildingStorey();
    return current ? current->getBuildingStoreyAboveThis() : nullptr;
}

CBuildingStorey* UIController::getBuildingStoreyBelowCurrent() const {
    const CBuildingStorey* current = getCurrentBuildingStorey();
    return current ? current->getBuildingStoreyBelowThis() : nullptr;
}

} // namespace zelkcore
