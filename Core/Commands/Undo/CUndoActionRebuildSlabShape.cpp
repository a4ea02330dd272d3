/*
 * Hands a saved slab shape and location to the project's command object in one call, so the two
 * are restored together.
 */
#include "Core/Commands/Undo/CUndoActionRebuildSlabShape.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Model/Project/CProject.h"

namespace zelkcore {

CUndoActionRebuildSlabShape::CUndoActionRebuildSlabShape(CProject* project, CRoomSlab* slab,
                                                         std::shared_ptr<CXBezierPath> shape,
                                                         const Ogre::Vector3& location)
    : m_project(project), m_slab(slab), m_shape(std::move(shape)), m_location(location) {}

// Without a project or command object the slab stays as it is.
void CUndoActionRebuildSlabShape::Invoke() {
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    if (commands)
        commands->rebuildSlabFromShape(m_slab, m_shape, m_location);
}

} // namespace zelkcore
