#pragma once

#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Materials/MaterialContourSubset.h"
#include "Core/Model/Elements/CBuildingElement.h"
#include "Core/Model/Products/CObjPointer.h"

#include <memory>
#include <vector>

namespace zelkcore {

class CProject;

// Gives an element back the material contour and the slots its runs had before a rebuild.
class CUndoActionRebuildMaterialContour final : public CUndoAction {
public:
    CUndoActionRebuildMaterialContour(CProject* project, CBuildingElement* element, std::shared_ptr<CXBezierPath> contour, std::vector<MaterialContourSubset> subsets);
    void Invoke() override;

private:
    // The project owns the undo stack that holds this record, so it outlives it.
    CProject* m_project;
    CObjPointer<CBuildingElement> m_element;
    std::shared_ptr<CXBezierPath> m_contour;
    std::vector<MaterialContourSubset> m_subsets;
};

} // namespace zelkcore
