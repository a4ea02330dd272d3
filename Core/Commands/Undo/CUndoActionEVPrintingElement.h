#pragma once

#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Model/Project/EVPrintingElement.h"

#include <cstddef>

namespace zelkcore {

class CProject;

// Puts a queued elevation back at its place in the printing queue, or takes it out again.
class CUndoActionEVPrintingElement final : public CUndoAction {
public:
    CUndoActionEVPrintingElement(CProject* project, size_t index, const EVPrintingElement& element, bool insert);
    void Invoke() override;

private:
    // The project owns the undo stack that holds this record, so it outlives it.
    CProject* m_project;
    size_t m_index;
    EVPrintingElement m_element;
    bool m_insert;
};

} // namespace zelkcore
