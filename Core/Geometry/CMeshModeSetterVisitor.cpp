#include "Core/Geometry/CMeshModeSetterVisitor.h"

#include "Core/Model/Products/EOper.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"

namespace zelkcore {

void CMeshModeSetterVisitor::apply(CBuildingElement* element) const
{
    if (element && element->getMeshGenerationMode() != m_mode)
        element->setMeshGenerationMode(m_mode);
}

// A semi-transparent slab is drawn through the fast path in every mode.
void CMeshModeSetterVisitor::visit(CBuildingSlab* slab, Flags)
{
    if (slab && !slab->isSemiTransparentSlab())
        apply(slab);
}

void CMeshModeSetterVisitor::visit(CWall* wall, Flags) { apply(wall); }

void CMeshModeSetterVisitor::visit(CRoofSide* side, Flags) { apply(side); }

// Only a slab sunk below its floor is cut by the solid path.
void CMeshModeSetterVisitor::visit(CRoomSlab* slab, Flags)
{
    if (slab && slab->getThickness() < -1e-4f)
        apply(slab);
}

// Openings cut their hosts through the solid path; only the ones being moved change.
void CMeshModeSetterVisitor::visit(CSlabOpening* opening, Flags)
{
    if (opening && opening->getCurrentOper() != EOper_None)
        apply(opening);
}

void CMeshModeSetterVisitor::visit(COpening* opening, Flags)
{
    if (opening && opening->getCurrentOper() != EOper_None)
        apply(opening);
}

} // namespace zelkcore
