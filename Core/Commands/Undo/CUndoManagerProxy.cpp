/*
 * Forwards each undo operation to whichever manager getUndoManager returns at that moment and
 * keeps no state of its own here. The result is used without a null test, so getUndoManager must
 * always return a manager; getFakeUndoManager offers a shared one that does nothing.
 */
#include "Core/Commands/Undo/CUndoManagerProxy.h"

namespace zelkcore {

void CUndoManagerProxy::undo() { getUndoManager()->undo(); }

void CUndoManagerProxy::redo() { getUndoManager()->redo(); }

bool CUndoManagerProxy::canUndo() const { return getUndoManager()->canUndo(); }

bool CUndoManagerProxy::canRedo() const { return getUndoManager()->canRedo(); }

// The text belongs to the target manager, so it lasts only as long as that manager keeps it.
const char* CUndoManagerProxy::undoActionName() const { return getUndoManager()->undoActionName(); }

const char* CUndoManagerProxy::redoActionName() const { return getUndoManager()->redoActionName(); }

std::string CUndoManagerProxy::undoMenuItemTitle() const { return getUndoManager()->undoMenuItemTitle(); }

std::string CUndoManagerProxy::redoMenuItemTitle() const { return getUndoManager()->redoMenuItemTitle(); }

uint32_t CUndoManagerProxy::levelsOfUndo() const { return getUndoManager()->levelsOfUndo(); }

void CUndoManagerProxy::setLevelsOfUndo(unsigned int levels) { getUndoManager()->setLevelsOfUndo(levels); }

bool CUndoManagerProxy::groupsByEvent() const { return getUndoManager()->groupsByEvent(); }

void CUndoManagerProxy::setGroupsByEvent(bool groups) { getUndoManager()->setGroupsByEvent(groups); }

void CUndoManagerProxy::removeAllActions() { getUndoManager()->removeAllActions(); }

bool CUndoManagerProxy::isUndoing() const { return getUndoManager()->isUndoing(); }

bool CUndoManagerProxy::isRedoing() const { return getUndoManager()->isRedoing(); }

// The whole question goes to the target, so an override there is used rather than the base's
// combination.
bool CUndoManagerProxy::isUndoingOrRedoing() const { return getUndoManager()->isUndoingOrRedoing(); }

void CUndoManagerProxy::disableUndoRegistration() { getUndoManager()->disableUndoRegistration(); }

void CUndoManagerProxy::enableUndoRegistration() { getUndoManager()->enableUndoRegistration(); }

bool CUndoManagerProxy::isUndoRegistrationEnabled() const { return getUndoManager()->isUndoRegistrationEnabled(); }

// The target is looked up again for each call, so a group opens and closes on one manager only if
// getUndoManager gives the same answer both times.
void CUndoManagerProxy::beginUndoGrouping() { getUndoManager()->beginUndoGrouping(); }

void CUndoManagerProxy::endUndoGrouping(bool commit) { getUndoManager()->endUndoGrouping(commit); }

void CUndoManagerProxy::registerUndo(const std::shared_ptr<CUndoAction>& action) {
    getUndoManager()->registerUndo(action);
}

void CUndoManagerProxy::setActionName(const char* name) { getUndoManager()->setActionName(name); }

const char* CUndoManagerProxy::openGroupActionName() const { return getUndoManager()->openGroupActionName(); }

// Created on the first call and shared by all callers, who must not delete it.
CUndoManager* CUndoManagerProxy::getFakeUndoManager() {
    // Never destroyed before exit: records may still be handed to it while statics go.
    static CUndoManager* const fake = new CUndoManager;
    return fake;
}

} // namespace zelkcore
