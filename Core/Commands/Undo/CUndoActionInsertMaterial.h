#pragma once

#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Products/CObjPointer.h"

#include <string>

namespace zelkcore {

class CProject;

// Puts a removed material slot back where it was, with its name and transform.
class CUndoActionInsertMaterial final : public CUndoAction {
public:
    CUndoActionInsertMaterial(CProject* project, CElement* element, unsigned slot, const std::string& material, const CTextureTransform& transform);
    void Invoke() override;

private:
    // The project owns the undo stack that holds this record, so it outlives it.
    CProject* m_project;
    CObjPointer<CElement> m_element;
    unsigned m_slot;
    std::string m_material;
    CTextureTransform m_transform;
};

} // namespace zelkcore
