#include "Core/Geometry/CMeshModeSetterVisitor.h"

#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Walls/CWall.h"

namespace zelkcore {

void CMeshModeSetterVisitor::apply(CBuildingElement* element) const
{
    if (element && element->getMeshGenerationMode() != m_mode)
        element->setMeshGenerationMode(m_mode);
}

// Slabs are drawn opaque until they can be drawn semi-transparent, so every one takes the mode.
void CMeshModeSetterVisitor::visit(CBuildingSlab* slab, Flags) { apply(slab); }

void CMeshModeSetterVisitor::visit(CWall* wall, Flags) { apply(wall); }

} // namespace zelkcore
