#pragma once

#include "Core/Commands/Undo/CUndoManager.h"

#include <memory>

namespace zelkcore {

class CUndoStack;

// The undo manager a document's platform bridge hands to the core: it drives the document's undo
// stack, switching the stack's grouping by event off while the outermost explicit group is open
// and tracing group nesting. Without a stack every operation does nothing and answers zero.
class CUndoManagerQt : public CUndoManager {
public:
    // The stack belongs to the document and must outlive this manager.
    explicit CUndoManagerQt(CUndoStack* stack);
    ~CUndoManagerQt() override;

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
    // Null, or a name given while undoing or redoing, leaves the title as it is.
    void setActionName(const char* name) override;
    // The title of the step being recorded, so that a caller may put it back after commands that
    // title it after themselves.
    const char* openGroupActionName() const override;

    CUndoStack* getStack() const { return m_stack; }
    // A reference that empties when this manager goes, for holders that must not keep it alive
    // (a floating panel follows whichever document is in front, and documents close).
    std::weak_ptr<CUndoManagerQt> weakReference() const { return m_self; }

private:
    CUndoStack* m_stack;
    // Owns nothing: it only gives out weak references that expire with this manager.
    std::shared_ptr<CUndoManagerQt> m_self;
};

} // namespace zelkcore
