#pragma once

#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Model/Elements/CBuildingElement.h"
#include "Core/Model/Products/CObjPointer.h"

#include <memory>

namespace zelkcore {

class CProject;

// Gives an element back the material contour it had: a copy of it, or none.
class CUndoActionSetMaterialContour final : public CUndoAction {
public:
    CUndoActionSetMaterialContour(CProject* project, CBuildingElement* element, std::shared_ptr<CXBezierPath> contour);
    void Invoke() override;

private:
    // The project owns the undo stack that holds this record, so it outlives it.
    CProject* m_project;
    CObjPointer<CBuildingElement> m_element;
    std::shared_ptr<CXBezierPath> m_contour;
};

} // namespace zelkcore
