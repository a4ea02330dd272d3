#pragma once

#include "Core/Geometry/CBodyIntersectionBaseVisitor.h"

#include <OgreVector.h>

#include <cstdint>

namespace zelkcore {

class CRoofSide;

// Finds the products that cut or join a building element before its mesh is built on the solid
// path: the walk runs when the visitor is made, and the dependent products are its result.
class CBodyIntersectionVisitor : public CBodyIntersectionBaseVisitor {
public:
    using CBodyIntersectionBaseVisitor::visit;

    // Walks the main product's project when the main product is an opening, slab opening, wall,
    // building slab, room slab or the gable segment `segment` of a roof side, and has a body to
    // meet.
    CBodyIntersectionVisitor(CProduct* mainProduct, int32_t segment);

    void visit(CBuildingSlab* slab, Flags flags) override;
    void visit(CWall* wall, Flags flags) override;
    void visit(CRoofSide* side, Flags flags) override;
    void visit(CWallPanel* panel, Flags flags) override;
    void visit(CRoomSlab* slab, Flags flags) override;
    void visit(CSlabOpening* opening, Flags flags) override;
    void visit(COpening* opening, Flags flags) override;
    // Appends the candidate when its box meets the main box and their heights overlap.
    void collectProductIfNeeded(CProduct* product) override;

    // The normal of the inner face of a roof side's gable segment, in the side's space; zero for a
    // segment that is not a gable or has no inner face.
    static Ogre::Vector3 calculateInnerGableNormal(const CRoofSide* side, int32_t segment);
    const Ogre::Vector3& getInnerGableNormal() const { return m_innerGableNormal; }

private:
    bool checkZ(const CProduct* candidate) const;
    // Whether a wall panel or opening lies in the plane of the main roof side's gable.
    bool isPanelParallelToMainGable(const CProduct* panel) const;

    Ogre::Vector3 m_innerGableNormal = Ogre::Vector3::ZERO;
};

} // namespace zelkcore
