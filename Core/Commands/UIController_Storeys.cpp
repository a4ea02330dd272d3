/*
 * Turns the interface's storey actions into calls on the project's command object and refreshes
 * the interface after each one that succeeds. An edit fetches the commands, checks read-only mode
 * and then runs its command; the matching can form makes the same call with the dry-run flag set,
 * so button state and edit follow one test. Switching storeys, by index or one step up or down,
 * ends in setCurrentSpatialStructure. With no project, lookups give null and actions return false.
 */
#include "Core/Commands/UIController.h"

#include "Core/Commands/CCommands.h"
#include "Core/Commands/CSelection.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"

#include <algorithm>

namespace zelkcore {

namespace {

// Null without a project, so callers need one test of the result to cover both a missing project
// and missing commands.
CCommands* commandsOf(const CProject* project) { return project ? project->getCommands(true) : nullptr; }

} // namespace

// The storey edits run the command layer's storey commands on the current storey; the forms
// whose names begin with can ask them without changing anything. Loft storeys and roofs arrive
// with the roofs themselves: until then those refuse and change nothing.

bool UIController::canInsertStoreyAboveCurrent() {
    // The second argument asks for a dry run; insertStoreyAboveCurrent passes false there and is
    // otherwise the same call, so keep the two in step.
    CCommands* commands = commandsOf(m_pProject);
    return commands && !isReadOnly() && commands->insertStoreyAboveSpecified(getCurrentBuildingStorey(), true, false);
}

bool UIController::insertStoreyAboveCurrent() {
    CCommands* commands = commandsOf(m_pProject);
    // The tests run left to right: the command, which changes the project, is reached only once
    // commands exist and the project is writable. A refusal returns before the interface is
    // refreshed.
    if (!commands || isReadOnly() || !commands->insertStoreyAboveSpecified(getCurrentBuildingStorey(), false, false))
        return false;
    updateUserInterface(true, true);
    return true;
}

bool UIController::canInsertStoreyBelowCurrent() {
    CCommands* commands = commandsOf(m_pProject);
    return commands && !isReadOnly() && commands->insertStoreyBelowSpecified(getCurrentBuildingStorey(), true);
}

bool UIController::insertStoreyBelowCurrent() {
    CCommands* commands = commandsOf(m_pProject);
    if (!commands || isReadOnly() || !commands->insertStoreyBelowSpecified(getCurrentBuildingStorey(), false))
        return false;
    updateUserInterface(true, true);
    return true;
}

bool UIController::canDeleteCurrentStorey() {
    CCommands* commands = commandsOf(m_pProject);
    return commands && !isReadOnly() && commands->deleteStorey(getCurrentBuildingStorey(), true);
}

bool UIController::deleteCurrentStorey() {
    CCommands* commands = commandsOf(m_pProject);
    if (!commands || isReadOnly() || !commands->deleteStorey(getCurrentBuildingStorey(), false))
        return false;
    updateUserInterface(true, true);
    return true;
}

bool UIController::canMarkCurrentStoreyAsGround() {
    CCommands* commands = commandsOf(m_pProject);
    return commands && !isReadOnly() && commands->markStoreyAsGround(getCurrentBuildingStorey(), true);
}

bool UIController::markCurrentStoreyAsGround() {
    CCommands* commands = commandsOf(m_pProject);
    if (!commands || isReadOnly() || !commands->markStoreyAsGround(getCurrentBuildingStorey(), false))
        return false;
    updateUserInterface(true, true);
    return true;
}

bool UIController::canInsertLoftStoreyAboveCurrent() { return false; }
bool UIController::insertLoftStoreyAboveCurrent() { return false; }
bool UIController::markCurrentStoreyAsLoft(bool) { return false; }
bool UIController::markStoreyAboveCurrentAsLoft(bool) { return false; }
bool UIController::canAddOrRemoveRoofOnCurrent(bool) { return false; }
bool UIController::canAddOrRemoveRoofAbove(bool) { return false; }
bool UIController::addOrRemoveRoofOnCurrent(bool) { return false; }
bool UIController::addOrRemoveRoofAbove(bool) { return false; }
bool UIController::selectLeftRoofSide() { return false; }
bool UIController::selectRightRoofSide() { return false; }
bool UIController::performRoofSideSegmentOperation(ERoofSideSegmentOperation, int) { return false; }
bool UIController::convertAutoRoofToCustom() { return false; }
bool UIController::changeRoofType() { return false; }

// Applies one segment index to every selected roof side. True means there was a project, even if
// no roof side was selected and nothing changed.
bool UIController::selectRoofSideSegment(int index) {
    if (!m_pProject)
        return false;
    CSelection* selection = m_pProject->getSelection();
    // Negative indexes are clamped before the cast: -1 becomes 0, where a bare cast to unsigned
    // would give a huge index. There is no upper clamp here, so 7 is passed on as 7.
    for (const auto& side : selection->getAllSelectedWithClassId(ECI_RoofSide, false))
        selection->setSelRoofSideSegment(side.get(), unsigned(std::max(index, 0)));
    updateUserInterface(true, true);
    return true;
}

// Changing the current storey does not ask isReadOnly, unlike the edits above, so this layer lets
// a read-only project be browsed storey by storey.
bool UIController::setCurrentSpatialStructure(const CObjPointer<CProduct>& structure) {
    CCommands* commands = commandsOf(m_pProject);
    if (!commands || !commands->setCurrentSpatialStructure(structure))
        return false;
    updateUserInterface(true, true);
    return true;
}

bool UIController::setCurrentBuildingStorey(int building, int storey) {
    CSite* site = m_pProject ? m_pProject->getSite() : nullptr;
    // The sign is tested before the cast, since -1 as size_t would be a huge index. The storey
    // number goes to findStorey as it came, negative or not.
    CBuilding* found = site && building >= 0 ? site->findBuilding(size_t(building)) : nullptr;
    if (!found)
        return false;
    return setCurrentSpatialStructure(CObjPointer<CProduct>(found->findStorey(storey)));
}

// At the top storey the lookup gives null, and a null pointer is passed on; the command's answer
// then decides the result.
bool UIController::switchToStoreyAboveCurrent() {
    return setCurrentSpatialStructure(CObjPointer<CProduct>(getBuildingStoreyAboveCurrent()));
}

bool UIController::switchToStoreyBelowCurrent() {
    return setCurrentSpatialStructure(CObjPointer<CProduct>(getBuildingStoreyBelowCurrent()));
}

bool UIController::isStoreyLoft(const CBuildingStorey* storey) { return storey && storey->isLoft(); }

CBuildingStorey* UIController::getCurrentBuildingStorey() const {
    return m_pProject ? m_pProject->getCurrentBuildingStorey() : nullptr;
}

// Null means either that there is no current storey or that none lies above it; callers can't tell
// the two apart.
CBuildingStorey* UIController::getBuildingStoreyAboveCurrent() const {
    const CBuildingStorey* current = getCurrentBuildingStorey();
    return current ? current->getBuildingStoreyAboveThis() : nullptr;
}

CBuildingStorey* UIController::getBuildingStoreyBelowCurrent() const {
    const CBuildingStorey* current = getCurrentBuildingStorey();
    return current ? current->getBuildingStoreyBelowThis() : nullptr;
}

} // namespace zelkcore
