/*
 * Flags as invalid the 3D representation of a changed product and of the products its body meets,
 * all during construction. The constructor picks one or two boxes by working mode, then walks the
 * whole project. Each `visit` overload decides by class whether the pair matters and hands it to
 * `invalidate`, which leaves the geometry to `meetsMain`. The flags are the only result; the
 * inherited list of dependent products stays empty.
 */
#include "Core/Geometry/CBodyInvalidationVisitor.h"

#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Products/EClassIdentification.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWall.h"

namespace zelkcore {

namespace {

bool isClass(const CProduct* product, EClassIdentification id) { return product && product->getClassId() == id; }

bool isInvalid(const CProduct* product) { return product->hasStateFlags(CProduct::SF_3DRepresentationInvalid); }

} // namespace

CBodyInvalidationVisitor::CBodyInvalidationVisitor(CProduct* product, WorkingMode mode, bool notInOperation)
    : CBodyIntersectionBaseVisitor(product), m_workingMode(mode)
{
    CProject* project = product ? product->getProject() : nullptr;
    if (!project)
        return;
    const EClassIdentification id = product->getClassId();
    if (id != ECI_SlabOpening && id != ECI_Opening && id != ECI_WallPanel && id != ECI_Wall && id != ECI_BuildingSlab)
        return;
    m_mainBox = mode == WM_SceneBox ? product->_getWorldAABB(0) : makeProductAABox(product, -1);
    if (mode == WM_SceneAndModelBox) {
        // Either box alone may be missing; the walk then looks where the other one lies.
        const Ogre::AxisAlignedBox scene = product->_getWorldAABB(0);
        if (!m_mainBox.isFinite())
            m_mainBox = scene;
        else if (scene.isFinite())
            m_otherBox = scene;
    }
    // Ends before the flag is set below, so without a finite box not even the product itself is
    // marked.
    if (!m_mainBox.isFinite())
        return;
    // `meetsMain` reads this during the walk, so it must be set before it, like the member below.
    m_parallelOnly = id == ECI_Opening || id == ECI_WallPanel || id == ECI_Wall;
    // False only for a slab opening or wall panel with `notInOperation` false. The panel then
    // marks walls alone, and the slab opening nothing but itself.
    m_invalidateOpeningsAndSlabs = notInOperation || (id != ECI_SlabOpening && id != ECI_WallPanel);
    // A wall panel is not marked itself, only what it meets.
    if (id != ECI_WallPanel && !isInvalid(product))
        product->setStateFlags(CProduct::SF_3DRepresentationInvalid);
    project->visitAll(this, kAfterChildren, -1);
}

bool CBodyInvalidationVisitor::meetsMain(CProduct* candidate) const
{
    // The boxes first: most candidates lie apart, which is cheaper to see than their direction.
    const Ogre::AxisAlignedBox box = makeProductAABox(candidate, -1);
    // The other box is null, meeting nothing, outside the walk of both boxes.
    if (!box.isFinite() || !(m_mainBox.intersects(box) || m_otherBox.intersects(box)))
        return false;
    const bool panelOrWall =
        isClass(candidate, ECI_Opening) || isClass(candidate, ECI_WallPanel) || isClass(candidate, ECI_Wall);
    // Direction matters only between two upright bodies; a slab or slab opening that meets the box
    // passes at any angle.
    return !(m_parallelOnly && panelOrWall && !isProductParallelToMain(candidate));
}

void CBodyInvalidationVisitor::invalidate(CProduct* candidate, bool mainMatches, bool needsOpeningsAndSlabs)
{
    // Products already marked leave here, before any box is worked out for them.
    if (!candidate || candidate == m_mainProduct || isInvalid(candidate) || !mainMatches)
        return;
    if (needsOpeningsAndSlabs && !m_invalidateOpeningsAndSlabs)
        return;
    if (meetsMain(candidate))
        candidate->setStateFlags(CProduct::SF_3DRepresentationInvalid);
}

void CBodyInvalidationVisitor::visit(CBuildingSlab* slab, Flags)
{
    const bool mainMatches = isClass(m_mainProduct, ECI_Opening) || isClass(m_mainProduct, ECI_WallPanel) ||
                             isClass(m_mainProduct, ECI_SlabOpening);
    invalidate(slab, mainMatches, true);
}

void CBodyInvalidationVisitor::visit(CWall* wall, Flags)
{
    // The one overload that passes false, so walls are marked whatever the operation state.
    invalidate(wall, isClass(m_mainProduct, ECI_Opening) || isClass(m_mainProduct, ECI_WallPanel), false);
}

} // namespace zelkcore

namespace zelkcore {

void CBodyInvalidationVisitor::visit(CRoomSlab* slab, Flags)
{
    // Only room slabs of negative thickness are marked, the same ones the intersection visitor
    // offers to a building slab.
    if (slab->getThickness() < -1e-4f)
        invalidate(slab, isClass(m_mainProduct, ECI_Opening) || isClass(m_mainProduct, ECI_WallPanel), true);
}

void CBodyInvalidationVisitor::visit(CSlabOpening* opening, Flags)
{
    const bool mainMatches = isClass(m_mainProduct, ECI_BuildingSlab) || isClass(m_mainProduct, ECI_SlabOpening) ||
                             isClass(m_mainProduct, ECI_WallPanel);
    invalidate(opening, mainMatches, true);
}

void CBodyInvalidationVisitor::visit(COpening* opening, Flags)
{
    // Slab openings are not among the classes here, so a changed slab opening marks other slab
    // openings but no openings of this kind.
    const bool mainMatches = isClass(m_mainProduct, ECI_BuildingSlab) || isClass(m_mainProduct, ECI_Opening) ||
                             isClass(m_mainProduct, ECI_Wall);
    invalidate(opening, mainMatches, true);
}

} // namespace zelkcore
