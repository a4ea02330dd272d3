#pragma once

#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Commands/Undo/CUndoManager.h"

#include <memory>

namespace quillotest {

// A model of one number and its one command, written the way commands are: the record it
// registers runs the same command with the old value, so undoing files the redo.
struct UndoableNumber {
    int value = 0;

    void set(zelkcore::CUndoManager& manager, int newValue) {
        struct Record : zelkcore::CUndoAction {
            Record(UndoableNumber& number, zelkcore::CUndoManager& manager, int old)
                : m_number(number), m_manager(manager), m_old(old) {}
            void Invoke() override { m_number.set(m_manager, m_old); }
            UndoableNumber& m_number;
            zelkcore::CUndoManager& m_manager;
            int m_old;
        };
        manager.registerUndo(std::make_shared<Record>(*this, manager, value));
        value = newValue;
    }
};

} // namespace quillotest
