#pragma once

#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Products/CObjPointer.h"

namespace zelkcore {

class CProject;

// Removes an inserted material slot again.
class CUndoActionRemoveMaterial final : public CUndoAction {
public:
    CUndoActionRemoveMaterial(CProject* project, CElement* element, unsigned slot);
    void Invoke() override;

private:
    // The project owns the undo stack that holds this record, so it outlives it.
    CProject* m_project;
    CObjPointer<CElement> m_element;
    unsigned m_slot;
};

} // namespace zelkcore
