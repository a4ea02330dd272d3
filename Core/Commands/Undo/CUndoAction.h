#pragma once

namespace zelkcore {

// One undo record: runs its command again with the values it saved. Records are made as
// `std::shared_ptr` of their concrete type, so the concrete destructor runs when the last owner
// lets go; nothing deletes them through this base.
class CUndoAction {
public:
    virtual void Invoke() = 0;

protected:
    CUndoAction() = default;
    ~CUndoAction() = default;
};

} // namespace zelkcore
