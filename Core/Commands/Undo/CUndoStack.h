#pragma once

#include "Core/Commands/Undo/CUndoManager.h"
#include "Core/Foundation/System/CXRunLoop.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CXStringTables;

// The core's own undo manager: a stack of titled steps, each a group of records. Records
// registered outside any group join one implicit group that the end of the main loop's pass
// closes, so one pass makes one step; explicit groups nest, and closing one without committing
// reverts exactly what it registered. Titles are keys of the "UndoStrings" table. Main thread
// only; it needs no document, so the library and the material catalog make their own.
class CUndoStack : public CUndoManager {
public:
    using Listener = std::function<void()>;

    // `loop` closes the implicit group at the end of its passes; titles come from `tables` (null:
    // the application's own). Both must outlive the stack.
    explicit CUndoStack(CXRunLoop& loop = CXRunLoop::main(), const CXStringTables* tables = nullptr);
    ~CUndoStack() override;

    // Closes the implicit group first; refused (logged) inside an explicit group.
    void undo() override;
    void redo() override;
    bool canUndo() const override;
    bool canRedo() const override;
    const char* undoActionName() const override;
    const char* redoActionName() const override;
    std::string undoMenuItemTitle() const override;
    std::string redoMenuItemTitle() const override;
    uint32_t levelsOfUndo() const override { return m_levels; }
    void setLevelsOfUndo(unsigned int levels) override;
    bool groupsByEvent() const override { return m_groupsByEvent; }
    void setGroupsByEvent(bool groups) override { m_groupsByEvent = groups; }
    // Forgets every step; groups still open keep their records, so they can still be reverted.
    void removeAllActions() override;
    bool isUndoing() const override { return m_undoing; }
    bool isRedoing() const override { return m_redoing; }
    void disableUndoRegistration() override;
    void enableUndoRegistration() override;
    bool isUndoRegistrationEnabled() const override { return m_disabled == 0; }
    void beginUndoGrouping() override;
    // An unbalanced close is ignored and logged. The outermost committed group becomes a step when
    // it holds records (and only then clears the redo steps); an empty one is dropped.
    void endUndoGrouping(bool commit) override;
    void registerUndo(const std::shared_ptr<CUndoAction>& action) override;
    // Titles the open group, or, outside any group, the group the pass opens next; never an
    // earlier step. Ignored while undoing or redoing.
    void setActionName(const char* name) override;
    const char* openGroupActionName() const override;

    // Open groups, the implicit one included.
    unsigned groupingLevel() const { return unsigned(m_open.size()); }
    // Told once for each new step, as soon as it can be undone, and after each undo, redo or loss
    // of steps.
    void setListener(Listener listener) { m_listener = std::move(listener); }
    // Closes the implicit group now, as the end of the pass does.
    void closeImplicitGroup();

private:
    enum class GroupKind { Explicit, Implicit, Replay };
    struct Group {
        GroupKind kind = GroupKind::Explicit;
        std::string title;
        // The key the title was made from.
        std::string name;
        std::vector<std::shared_ptr<CUndoAction>> records;
        // The listener was told of this step while it was still open.
        bool announced = false;
    };

    bool insideExplicitGroup() const;
    void openGroup(GroupKind kind);
    void commitOutermost(Group group);
    void revert(const Group& group);
    void replay(std::vector<Group>& from, std::vector<Group>& to, bool& flag);
    void trim(std::vector<Group>& steps);
    void watchPassEnd();
    void onPassEnd();
    void announce(Group& group);
    void notify();

    CXRunLoop& m_loop;
    const CXStringTables* m_tables;
    std::vector<Group> m_undo;
    std::vector<Group> m_redo;
    std::vector<Group> m_open;
    std::string m_pendingTitle;
    std::string m_pendingName;
    bool m_hasPendingTitle = false;
    uint32_t m_levels = 0;
    unsigned m_disabled = 0;
    bool m_groupsByEvent = true;
    bool m_undoing = false;
    bool m_redoing = false;
    bool m_watching = false;
    CXRunLoop::ObserverId m_observer = 0;
    Listener m_listener;
};

} // namespace zelkcore
