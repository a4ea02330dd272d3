#pragma once

#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Rooms/CRoofSideShape.h"

namespace zelkcore {

class CProject;

// Gives a roof side back the base line, segments and faces it had before a rebuild.
class CUndoActionSetRoofSideShape final : public CUndoAction {
public:
    CUndoActionSetRoofSideShape(CProject* project, CRoofSide* side, CRoofSideShape shape);
    void Invoke() override;

private:
    // The project owns the undo stack that holds this record, so it outlives it.
    CProject* m_project;
    CObjPointer<CRoofSide> m_side;
    CRoofSideShape m_shape;
};

} // namespace zelkcore
