#pragma once

#include "Core/Geometry/CBodyIntersectionBaseVisitor.h"

#include <OgreVector.h>

#include <cstddef>
#include <cstdint>

namespace zelkcore {

class CProject;
class CRoofSide;

// Finds the products that cut or join a building element before its mesh is built on the solid
// path: the walk runs when the visitor is made, and the dependent products are its result.
class CBodyIntersectionVisitor : public CBodyIntersectionBaseVisitor {
public:
    using CBodyIntersectionBaseVisitor::visit;

    // How the candidates are found: among the project's bodies whose boxes lie near the main box,
    // through an index of them kept while no body changes; or by walking the whole project. Both
    // offer the same candidates in the same order.
    enum class Lookup { Indexed, FullWalk };

    // Looks through the main product's project when the main product is an opening, slab
    // opening, wall, building slab, room slab or the gable segment `segment` of a roof side, and
    // has a body to meet.
    CBodyIntersectionVisitor(CProduct* mainProduct, int32_t segment, Lookup lookup = Lookup::Indexed);

    // How many times an index of a project's bodies was made: once, and again after a product
    // moved, changed its body, or came or went.
    static std::size_t getBodyIndexesMade();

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
    // Offers the candidates of the index whose boxes meet the main box, in the walk's order.
    void visitIndexed(CProject* project);
    bool checkZ(const CProduct* candidate) const;
    // Whether a wall panel or opening lies in the plane of the main roof side's gable.
    bool isPanelParallelToMainGable(const CProduct* panel) const;

    Ogre::Vector3 m_innerGableNormal = Ogre::Vector3::ZERO;
};

} // namespace zelkcore
