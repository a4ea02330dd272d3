/*
 * Gives every undo operation an empty default, so code can call a manager without asking whether
 * undo is really kept.
 */
#include "Core/Commands/Undo/CUndoManager.h"

namespace zelkcore {

void CUndoManager::undo() {}

void CUndoManager::redo() {}

bool CUndoManager::canUndo() const { return false; }

bool CUndoManager::canRedo() const { return false; }

const char* CUndoManager::undoActionName() const { return ""; }

const char* CUndoManager::redoActionName() const { return ""; }

// The menu titles stay plain because there is never a step to name.
std::string CUndoManager::undoMenuItemTitle() const { return "Undo"; }

std::string CUndoManager::redoMenuItemTitle() const { return "Redo"; }

uint32_t CUndoManager::levelsOfUndo() const { return 0; }

void CUndoManager::setLevelsOfUndo(unsigned int) {}

bool CUndoManager::groupsByEvent() const { return false; }

void CUndoManager::setGroupsByEvent(bool) {}

void CUndoManager::removeAllActions() {}

bool CUndoManager::isUndoing() const { return false; }

bool CUndoManager::isRedoing() const { return false; }

// Both calls are virtual, so an override of either one is honoured here.
bool CUndoManager::isUndoingOrRedoing() const { return isUndoing() || isRedoing(); }

void CUndoManager::disableUndoRegistration() {}

void CUndoManager::enableUndoRegistration() {}

// Stays false even after enableUndoRegistration, which does nothing here.
bool CUndoManager::isUndoRegistrationEnabled() const { return false; }

void CUndoManager::beginUndoGrouping() {}

void CUndoManager::endUndoGrouping(bool) {}

// The record is not stored, so it lives only as long as the caller's own pointers to it.
void CUndoManager::registerUndo(const std::shared_ptr<CUndoAction>&) {}

void CUndoManager::setActionName(const char*) {}

const char* CUndoManager::openGroupActionName() const { return ""; }

} // namespace zelkcore
