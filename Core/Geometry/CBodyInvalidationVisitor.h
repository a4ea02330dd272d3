#pragma once

#include "Core/Geometry/CBodyIntersectionBaseVisitor.h"

#include <cstdint>

namespace zelkcore {

// Marks for rebuilding the elements whose solid results involve a product that changed: the
// product itself and the elements its body meets, where the body was (its current scene box),
// where it is now (its box from the model) or, in one walk, at either place.
class CBodyInvalidationVisitor : public CBodyIntersectionBaseVisitor {
public:
    using CBodyIntersectionBaseVisitor::visit;

    enum WorkingMode : int32_t {
        WM_ModelBox = 0,
        WM_SceneBox = 1,
        // Both boxes in one walk: what either walk alone would mark.
        WM_SceneAndModelBox = 2,
    };

    // Walks the product's project when the product is a slab opening, opening, wall panel, wall
    // or building slab and its box is finite.
    CBodyInvalidationVisitor(CProduct* product, WorkingMode mode, bool notInOperation);

    void visit(CBuildingSlab* slab, Flags flags) override;
    void visit(CWall* wall, Flags flags) override;
    void visit(CRoomSlab* slab, Flags flags) override;
    void visit(CSlabOpening* opening, Flags flags) override;
    void visit(COpening* opening, Flags flags) override;
    void collectProductIfNeeded(CProduct*) override {}

private:
    bool meetsMain(CProduct* candidate) const;
    void invalidate(CProduct* candidate, bool mainMatches, bool needsOpeningsAndSlabs);

    WorkingMode m_workingMode;
    // Where the body was, beside the main box, in the walk of both boxes; null otherwise.
    Ogre::AxisAlignedBox m_otherBox;
    bool m_invalidateOpeningsAndSlabs = false;
    bool m_parallelOnly = false;
};

} // namespace zelkcore
