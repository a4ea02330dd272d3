/*
 * Records undoable steps and replays them. A registered record joins the innermost group in
 * m_open; when the last open group is committed with records in it, they become one step on m_undo
 * and m_redo is emptied. Undo and redo share replay(), which runs a step backwards while a Replay
 * group collects the records registered meanwhile, then files that group on the opposite stack. An
 * idle observer on the run loop closes the implicit group and drops a title nobody used.
 */
#include "Core/Commands/Undo/CUndoStack.h"

#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Foundation/Text/CXStringTables.h"

#include <cstddef>

namespace zelkcore {

namespace {

constexpr const char* kTitlesTable = "UndoStrings";

std::string menuTitle(const char* verb, const char* name) {
    std::string title = verb;
    // A null or empty name leaves the bare verb without a trailing space; "Undo" with "Move" gives
    // "Undo Move".
    if (name && *name)
        title.append(" ").append(name);
    return title;
}

} // namespace

CUndoStack::CUndoStack(CXRunLoop& loop, const CXStringTables* tables) : m_loop(loop), m_tables(tables) {}

CUndoStack::~CUndoStack() {
    // The observer's callback captures this stack, so it must not stay registered after the stack
    // is gone.
    if (m_watching)
        m_loop.removeIdleObserver(m_observer);
}

// A Replay group counts as explicit here, so a record that calls undo() or redo() while it is
// being replayed is refused instead of starting a nested replay.
bool CUndoStack::insideExplicitGroup() const {
    for (const Group& group : m_open)
        if (group.kind != GroupKind::Implicit)
            return true;
    return false;
}

void CUndoStack::undo() {
    if (insideExplicitGroup()) {
        CXLogMessage(CXLogTypeMessage, "CUndoStack::undo() refused inside an open undo group");
        return;
    }
    // The records of the current pass are the newest change. They must become a step before the
    // emptiness test, or undo would pass over them and take an older step.
    closeImplicitGroup();
    if (!m_undo.empty())
        replay(m_undo, m_redo, m_undoing);
}

void CUndoStack::redo() {
    if (insideExplicitGroup()) {
        CXLogMessage(CXLogTypeMessage, "CUndoStack::redo() refused inside an open undo group");
        return;
    }
    // If the pass holds records, closing it clears m_redo, so a redo right after a fresh change
    // does nothing.
    closeImplicitGroup();
    if (!m_redo.empty())
        replay(m_redo, m_undo, m_redoing);
}

bool CUndoStack::canUndo() const {
    if (insideExplicitGroup())
        return false;
    // Only an implicit group can be open at this point, and its records count because undo() files
    // them as a step first.
    return !m_undo.empty() || (!m_open.empty() && !m_open.front().records.empty());
}

bool CUndoStack::canRedo() const {
    // Pending records of the pass clear the redo steps as soon as the pass ends.
    if (insideExplicitGroup() || (!m_open.empty() && !m_open.front().records.empty()))
        return false;
    return !m_redo.empty();
}

// The pointer refers to a string held in a group, so it lasts only until that step is retitled,
// moved or dropped. Callers that keep the name must copy it.
const char* CUndoStack::undoActionName() const {
    if (!m_open.empty() && m_open.front().kind == GroupKind::Implicit && !m_open.front().records.empty())
        return m_open.front().title.c_str();
    return m_undo.empty() ? "" : m_undo.back().title.c_str();
}

const char* CUndoStack::openGroupActionName() const { return m_open.empty() ? "" : m_open.front().name.c_str(); }

const char* CUndoStack::redoActionName() const {
    if (!m_open.empty() && !m_open.front().records.empty())
        return "";
    return m_redo.empty() ? "" : m_redo.back().title.c_str();
}

std::string CUndoStack::undoMenuItemTitle() const { return menuTitle("Undo", undoActionName()); }

std::string CUndoStack::redoMenuItemTitle() const { return menuTitle("Redo", redoActionName()); }

void CUndoStack::setLevelsOfUndo(unsigned int levels) {
    m_levels = levels;
    // trim() does not report what it drops, so the totals are compared. Lowering the limit to 3
    // with 4 undo steps and no redo steps drops one and notifies once.
    const size_t before = m_undo.size() + m_redo.size();
    trim(m_undo);
    trim(m_redo);
    if (m_undo.size() + m_redo.size() != before)
        notify();
}

void CUndoStack::removeAllActions() {
    m_undo.clear();
    m_redo.clear();
    // The implicit group stays open but empty. The end of the pass then files nothing, and the
    // next record registered in it is announced as a first one again.
    if (!m_open.empty() && m_open.front().kind == GroupKind::Implicit)
        m_open.front().records.clear();
    notify();
}

// Disables are counted, so two of them need two enables before records are accepted again.
void CUndoStack::disableUndoRegistration() { ++m_disabled; }

void CUndoStack::enableUndoRegistration() {
    // The counter is unsigned: a decrement at zero would wrap round and leave registration
    // switched off.
    if (m_disabled == 0) {
        CXLogMessage(CXLogTypeMessage, "CUndoStack::enableUndoRegistration() without a matching disable: ignored");
        return;
    }
    --m_disabled;
}

void CUndoStack::beginUndoGrouping() { openGroup(GroupKind::Explicit); }

void CUndoStack::endUndoGrouping(bool commit) {
    // Testing the kind keeps a stray call from closing the implicit group, and a replayed record
    // from closing the Replay group around it.
    if (m_open.empty() || m_open.back().kind != GroupKind::Explicit) {
        CXLogMessage(CXLogTypeMessage, "CUndoStack::endUndoGrouping() without an open group: ignored");
        return;
    }
    Group group = std::move(m_open.back());
    // The group leaves m_open before its records run or are filed, so code called from there sees
    // it as closed already.
    m_open.pop_back();
    if (!commit) {
        revert(group);
        return;
    }
    if (m_open.empty()) {
        commitOutermost(std::move(group));
        return;
    }
    Group& parent = m_open.back();
    // Read before the merge. removeAllActions() can leave the implicit group empty, and its next
    // records may then come from a nested group; the listener has to be told here because
    // registerUndo() announces only what goes straight into the implicit group.
    const bool firstOfPass = m_open.size() == 1 && parent.kind == GroupKind::Implicit && parent.records.empty();
    parent.records.insert(parent.records.end(), group.records.begin(), group.records.end());
    if (firstOfPass && !parent.records.empty())
        announce(parent);
}

void CUndoStack::registerUndo(const std::shared_ptr<CUndoAction>& action) {
    if (!action || m_disabled > 0)
        return;
    CXLogMessage(CXLogTypeUndoTrace, "CUndoStack::registerUndo()");
    if (m_open.empty()) {
        if (!m_groupsByEvent)
            CXLogMessage(CXLogTypeMessage,
                         "CUndoStack::registerUndo() outside a group with grouping by event off: grouped with the "
                         "main loop's pass");
        openGroup(GroupKind::Implicit);
    }
    Group& group = m_open.back();
    group.records.push_back(action);
    // Only the first record makes a new step available to undo; later ones join a step the
    // listener already knows.
    if (group.kind == GroupKind::Implicit && group.records.size() == 1)
        announce(group);
}

void CUndoStack::setActionName(const char* name) {
    if (!name || m_undoing || m_redoing)
        return;
    CXLogMessage(CXLogTypeUndoTrace, "CUndoStack::setActionName(), name=%s", name);
    std::string title = m_tables ? m_tables->localizedString(name, nullptr, kTitlesTable)
                                 : CXLocalizedString(name, nullptr, kTitlesTable);
    // The title goes to the outermost group, however deep the nesting, because that group is the
    // one that becomes the step.
    if (!m_open.empty()) {
        // The step keeps its place: a new title is no new change.
        m_open.front().title = std::move(title);
        m_open.front().name = name;
        return;
    }
    // No group yet: the title waits for the group this pass opens, and the pass's end drops it.
    m_pendingTitle = std::move(title);
    m_pendingName = name;
    m_hasPendingTitle = true;
    watchPassEnd();
}

void CUndoStack::closeImplicitGroup() {
    // While an explicit group is nested inside, the size is above one and the implicit group stays
    // open to receive its records.
    if (m_open.size() != 1 || m_open.front().kind != GroupKind::Implicit)
        return;
    Group group = std::move(m_open.front());
    // Emptied before the commit, which may call the listener: a callback then finds no half-closed
    // group.
    m_open.clear();
    commitOutermost(std::move(group));
}

void CUndoStack::openGroup(GroupKind kind) {
    CXLogMessage(CXLogTypeUndoTrace, "CUndoStack::beginUndoGrouping(), level = %u", groupingLevel());
    Group group;
    group.kind = kind;
    // A waiting title goes to the first outermost group opened. A Replay group never takes it,
    // since a replayed step keeps its own title.
    if (m_open.empty() && m_hasPendingTitle && kind != GroupKind::Replay) {
        group.title = std::move(m_pendingTitle);
        group.name = std::move(m_pendingName);
        m_pendingTitle.clear();
        m_pendingName.clear();
        m_hasPendingTitle = false;
    }
    m_open.push_back(std::move(group));
    if (kind == GroupKind::Implicit)
        watchPassEnd();
}

void CUndoStack::commitOutermost(Group group) {
    if (group.records.empty())
        return;
    group.kind = GroupKind::Explicit;
    const bool announced = group.announced;
    m_undo.push_back(std::move(group));
    m_redo.clear();
    trim(m_undo);
    // A step the pass showed already is told once, when it could first be undone.
    if (!announced)
        notify();
}

void CUndoStack::revert(const Group& group) {
    // Registration is off while the records run, so the reverted group leaves no redo behind.
    const bool wasUndoing = m_undoing;
    // Makes setActionName() ignore calls from the records. The former value is put back because a
    // group can be reverted in the middle of an undo.
    m_undoing = true;
    ++m_disabled;
    // Newest first, so each record runs on the state that existed just after it was registered.
    for (auto it = group.records.rbegin(); it != group.records.rend(); ++it)
        (*it)->Invoke();
    --m_disabled;
    m_undoing = wasUndoing;
}

void CUndoStack::replay(std::vector<Group>& from, std::vector<Group>& to, bool& flag) {
    Group step = std::move(from.back());
    from.pop_back();
    flag = true;
    const size_t base = m_open.size();
    openGroup(GroupKind::Replay);
    for (auto it = step.records.rbegin(); it != step.records.rend(); ++it)
        (*it)->Invoke();
    if (m_open.size() > base + 1)
        CXLogMessage(CXLogTypeMessage, "CUndoStack: a replayed record left %zu undo groups open; they are closed",
                     m_open.size() - base - 1);
    // Groups are folded from the innermost outwards, each appended to its parent, which keeps the
    // records in the order they were registered.
    while (m_open.size() > base + 1) {
        Group inner = std::move(m_open.back());
        m_open.pop_back();
        m_open.back().records.insert(m_open.back().records.end(), inner.records.begin(), inner.records.end());
    }
    Group filed = std::move(m_open.back());
    m_open.pop_back();
    flag = false;
    // A step whose records registered nothing in return is not filed on the other stack. The
    // listener is still told, since the step has left its own stack.
    if (!filed.records.empty()) {
        filed.kind = GroupKind::Explicit;
        filed.title = std::move(step.title);
        to.push_back(std::move(filed));
        trim(to);
    }
    notify();
}

// Zero means no limit. The oldest steps are at the front: with a limit of 3 and 5 steps, the first
// 2 go.
void CUndoStack::trim(std::vector<Group>& steps) {
    if (m_levels > 0 && steps.size() > m_levels)
        steps.erase(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() - m_levels));
}

void CUndoStack::watchPassEnd() {
    // All implicit groups and waiting titles of a pass share one observer.
    if (m_watching)
        return;
    m_observer = m_loop.addIdleObserver([this] { onPassEnd(); });
    m_watching = true;
    // Makes sure a pass comes even when nothing else arrives.
    m_loop.wakeUp();
}

void CUndoStack::onPassEnd() {
    closeImplicitGroup();
    if (!m_open.empty())
        return; // an explicit group spans passes; its implicit base closes after it
    m_pendingTitle.clear();
    m_pendingName.clear();
    m_hasPendingTitle = false;
    m_loop.removeIdleObserver(m_observer);
    m_watching = false;
}

void CUndoStack::announce(Group& group) {
    group.announced = true;
    notify();
}

void CUndoStack::notify() {
    if (m_listener)
        m_listener();
}

} // namespace zelkcore
