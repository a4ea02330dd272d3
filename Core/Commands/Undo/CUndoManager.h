#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zelkcore {

class CUndoAction;

// Where commands file their undo records. This base does nothing and answers as an empty manager
// that keeps no record, so commands run the same with and without undo.
class CUndoManager {
public:
    CUndoManager() = default;
    CUndoManager(const CUndoManager&) = delete;
    CUndoManager& operator=(const CUndoManager&) = delete;
    virtual ~CUndoManager() = default;

    virtual void undo();
    virtual void redo();
    virtual bool canUndo() const;
    virtual bool canRedo() const;
    // The title of the step; valid until the manager next changes, so callers copy it at once.
    virtual const char* undoActionName() const;
    virtual const char* redoActionName() const;
    virtual std::string undoMenuItemTitle() const;
    virtual std::string redoMenuItemTitle() const;
    // 0 keeps every step.
    virtual uint32_t levelsOfUndo() const;
    virtual void setLevelsOfUndo(unsigned int levels);
    virtual bool groupsByEvent() const;
    virtual void setGroupsByEvent(bool groups);
    virtual void removeAllActions();
    virtual bool isUndoing() const;
    virtual bool isRedoing() const;
    // `isUndoing`, else `isRedoing`, so that a manager overriding those two answers this as well.
    virtual bool isUndoingOrRedoing() const;
    virtual void disableUndoRegistration();
    virtual void enableUndoRegistration();
    virtual bool isUndoRegistrationEnabled() const;
    virtual void beginUndoGrouping();
    // `commit` false reverts what the group just closed registered and leaves no step.
    virtual void endUndoGrouping(bool commit);
    virtual void registerUndo(const std::shared_ptr<CUndoAction>& action);
    // A key of the "UndoStrings" table; null changes nothing.
    virtual void setActionName(const char* name);
    // The key the open step was last titled with, empty when none is open or it has no title.
    virtual const char* openGroupActionName() const;
};

} // namespace zelkcore
