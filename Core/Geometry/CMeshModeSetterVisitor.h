#pragma once

#include "Core/Model/Elements/CBuildingElement.h"
#include "Core/Model/Products/CVisitor.h"

namespace zelkcore {

// Switches the solid path of the elements that use it off while a 3D move drags them, and on
// again when it ends: walls and roof sides, openings and slab openings under way, opaque building
// slabs and sunk room slabs.
class CMeshModeSetterVisitor : public CVisitor {
public:
    using CVisitor::visit;

    explicit CMeshModeSetterVisitor(CBuildingElement::EMeshGenerationMode mode) : m_mode(mode) {}

    void visit(CBuildingSlab* slab, Flags flags) override;
    void visit(CWall* wall, Flags flags) override;
    void visit(CRoofSide* side, Flags flags) override;
    void visit(CRoomSlab* slab, Flags flags) override;
    void visit(CSlabOpening* opening, Flags flags) override;
    void visit(COpening* opening, Flags flags) override;

private:
    void apply(CBuildingElement* element) const;

    CBuildingElement::EMeshGenerationMode m_mode;
};

} // namespace zelkcore
