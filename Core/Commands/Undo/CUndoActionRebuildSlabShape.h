#pragma once

#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Rooms/CRoomSlab.h"

#include <memory>

namespace zelkcore {

class CProject;

// Gives a floor or ceiling back the plan shape (in the storey's plan) and location it had.
class CUndoActionRebuildSlabShape final : public CUndoAction {
public:
    CUndoActionRebuildSlabShape(CProject* project, CRoomSlab* slab, std::shared_ptr<CXBezierPath> shape,
                                const Ogre::Vector3& location);
    void Invoke() override;

private:
    // The project owns the undo stack that holds this record, so it outlives it.
    CProject* m_project;
    CObjPointer<CRoomSlab> m_slab;
    std::shared_ptr<CXBezierPath> m_shape;
    Ogre::Vector3 m_location;
};

} // namespace zelkcore
