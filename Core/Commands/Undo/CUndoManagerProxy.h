#pragma once

#include "Core/Commands/Undo/CUndoManager.h"

namespace zelkcore {

// Forwards every operation to the manager `getUndoManager` names at the time of the call, so a
// command object follows its manager when it changes.
class CUndoManagerProxy : public CUndoManager {
public:
    void undo() override;
    void redo() override;
    bool canUndo() const override;
    bool canRedo() const override;
    const char* undoActionName() const override;
    const char* redoActionName() const override;
    std::string undoMenuItemTitle() const override;
    std::string redoMenuItemTitle() const override;
    uint32_t levelsOfUndo() const override;
    void setLevelsOfUndo(unsigned int levels) override;
    bool groupsByEvent() const override;
    void setGroupsByEvent(bool groups) override;
    void removeAllActions() override;
    bool isUndoing() const override;
    bool isRedoing() const override;
    bool isUndoingOrRedoing() const override;
    void disableUndoRegistration() override;
    void enableUndoRegistration() override;
    bool isUndoRegistrationEnabled() const override;
    void beginUndoGrouping() override;
    void endUndoGrouping(bool commit) override;
    void registerUndo(const std::shared_ptr<CUndoAction>& action) override;
    void setActionName(const char* name) override;
    const char* openGroupActionName() const override;

    // Never null: a proxy without a manager of its own answers the fake one.
    virtual CUndoManager* getUndoManager() const = 0;

    // The one process-wide manager that does nothing, shared by every proxy without a manager.
    static CUndoManager* getFakeUndoManager();
};

} // namespace zelkcore
