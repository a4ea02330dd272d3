/*
 * Forwards the undo interface to a borrowed CUndoStack, testing the pointer on each call so that a
 * manager without a stack stays usable. Most calls pass straight through; explicit grouping also
 * switches the stack's grouping by event, and naming is filtered while a step is being undone or
 * redone. Begin and end calls must be paired, because the switch back depends on the nesting level
 * reaching the outermost group again.
 */
#include "Core/Qt/CUndoManagerQt.h"

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/System/CXLogMessage.h"

namespace zelkcore {

// The deleter does nothing because m_self points at the object that contains it; a default deleter
// would delete the manager a second time. A pointer locked from a weak reference therefore does
// not prolong the manager's life.
CUndoManagerQt::CUndoManagerQt(CUndoStack* stack) : m_stack(stack), m_self(this, [](CUndoManagerQt*) {}) {}

CUndoManagerQt::~CUndoManagerQt() = default;

void CUndoManagerQt::undo() {
    if (m_stack)
        m_stack->undo();
}

void CUndoManagerQt::redo() {
    if (m_stack)
        m_stack->redo();
}

// False means either no stack or nothing to undo; getStack() tells the two apart.
bool CUndoManagerQt::canUndo() const { return m_stack && m_stack->canUndo(); }

bool CUndoManagerQt::canRedo() const { return m_stack && m_stack->canRedo(); }

// Without a stack the answer is an empty string and not null, so it can be read unchecked.
const char* CUndoManagerQt::undoActionName() const { return m_stack ? m_stack->undoActionName() : ""; }

const char* CUndoManagerQt::redoActionName() const { return m_stack ? m_stack->redoActionName() : ""; }

std::string CUndoManagerQt::undoMenuItemTitle() const { return m_stack ? m_stack->undoMenuItemTitle() : std::string(); }

std::string CUndoManagerQt::redoMenuItemTitle() const { return m_stack ? m_stack->redoMenuItemTitle() : std::string(); }

uint32_t CUndoManagerQt::levelsOfUndo() const { return m_stack ? m_stack->levelsOfUndo() : 0; }

void CUndoManagerQt::setLevelsOfUndo(unsigned int levels) {
    if (m_stack)
        m_stack->setLevelsOfUndo(levels);
}

bool CUndoManagerQt::groupsByEvent() const { return m_stack && m_stack->groupsByEvent(); }

void CUndoManagerQt::setGroupsByEvent(bool groups) {
    if (m_stack)
        m_stack->setGroupsByEvent(groups);
}

void CUndoManagerQt::removeAllActions() {
    if (m_stack)
        m_stack->removeAllActions();
}

bool CUndoManagerQt::isUndoing() const { return m_stack && m_stack->isUndoing(); }

bool CUndoManagerQt::isRedoing() const { return m_stack && m_stack->isRedoing(); }

bool CUndoManagerQt::isUndoingOrRedoing() const { return m_stack && (m_stack->isUndoing() || m_stack->isRedoing()); }

void CUndoManagerQt::disableUndoRegistration() {
    if (m_stack)
        m_stack->disableUndoRegistration();
}

void CUndoManagerQt::enableUndoRegistration() {
    if (m_stack)
        m_stack->enableUndoRegistration();
}

bool CUndoManagerQt::isUndoRegistrationEnabled() const { return m_stack && m_stack->isUndoRegistrationEnabled(); }

void CUndoManagerQt::beginUndoGrouping() {
    if (!m_stack)
        return;
    // The level is read before the group opens: 0 means this call opens the outermost one. Nested
    // calls see a higher level and leave the event grouping alone.
    const unsigned level = m_stack->groupingLevel();
    CXLogMessage(CXLogTypeUndoTrace, "CUndoManagerQt::beginUndoGrouping() begin, level = %u", level);
    if (level == 0)
        m_stack->setGroupsByEvent(false);
    m_stack->beginUndoGrouping();
    CXLogMessage(CXLogTypeUndoTrace, "CUndoManagerQt::beginUndoGrouping() end, level = %u", m_stack->groupingLevel());
}

void CUndoManagerQt::endUndoGrouping(bool commit) {
    if (!m_stack)
        return;
    // Read before closing, so 1 means this call closes the outermost group. For two nested groups
    // the ends see 2, then 1, and just the second turns grouping by event on again. It is set to
    // true, not to a remembered value.
    const unsigned level = m_stack->groupingLevel();
    CXLogMessage(CXLogTypeUndoTrace, "CUndoManagerQt::endUndoGrouping() begin, level = %u", level);
    // The stack reverts a group closed without commit itself, leaving no redo behind.
    m_stack->endUndoGrouping(commit);
    if (level == 1)
        m_stack->setGroupsByEvent(true);
    CXLogMessage(CXLogTypeUndoTrace, "CUndoManagerQt::endUndoGrouping() end, level = %u", m_stack->groupingLevel());
}

void CUndoManagerQt::registerUndo(const std::shared_ptr<CUndoAction>& action) {
    if (!m_stack)
        return;
    CXLogMessage(CXLogTypeUndoTrace, "CUndoManagerQt::registerUndo()");
    m_stack->registerUndo(action);
}

void CUndoManagerQt::setActionName(const char* name) {
    // The null test must also come before the trace below, which prints the name with %s.
    if (!m_stack || !name || m_stack->isUndoing() || m_stack->isRedoing())
        return;
    CXLogMessage(CXLogTypeUndoTrace, "CUndoManagerQt::setActionName(), name=%s", name);
    m_stack->setActionName(name);
}

const char* CUndoManagerQt::openGroupActionName() const { return m_stack ? m_stack->openGroupActionName() : ""; }

} // namespace zelkcore
