#pragma once

#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Products/CObjPointer.h"

#include <cstdint>

namespace zelkcore {

class CProject;

// Glues a released product again by the sides it had.
class CUndoActionGlueObjectToElement final : public CUndoAction {
public:
    CUndoActionGlueObjectToElement(CProject* project, CProduct* product, uint16_t gluedBy, CElement* element);
    void Invoke() override;

private:
    // The project owns the undo stack that holds this record, so it outlives it.
    CProject* m_project;
    CObjPointer<CProduct> m_product;
    uint16_t m_gluedBy;
    CObjPointer<CElement> m_element;
};

} // namespace zelkcore
