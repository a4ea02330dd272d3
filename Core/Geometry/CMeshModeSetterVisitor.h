#pragma once

#include "Core/Model/Elements/CBuildingElement.h"
#include "Core/Model/Products/CVisitor.h"

namespace zelkcore {

// Switches the solid path of the elements that use it off while a 3D move drags them, and on
// again when it ends.
class CMeshModeSetterVisitor : public CVisitor {
public:
    using CVisitor::visit;

    explicit CMeshModeSetterVisitor(CBuildingElement::EMeshGenerationMode mode) : m_mode(mode) {}

    void visit(CBuildingSlab* slab, Flags flags) override;
    void visit(CWall* wall, Flags flags) override;

private:
    void apply(CBuildingElement* element) const;

    CBuildingElement::EMeshGenerationMode m_mode;
};

} // namespace zelkcore
