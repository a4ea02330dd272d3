#include "Core/Geometry/CBodyIntersectionVisitor.h"

#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Products/EClassIdentification.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Walls/CWall.h"

namespace zelkcore {

namespace {

bool isClass(const CProduct* product, EClassIdentification id) { return product && product->getClassId() == id; }

} // namespace

CBodyIntersectionVisitor::CBodyIntersectionVisitor(CProduct* mainProduct, int32_t segment)
    : CBodyIntersectionBaseVisitor(mainProduct)
{
    CProject* project = mainProduct ? mainProduct->getProject() : nullptr;
    if (!project)
        return;
    switch (mainProduct->getClassId()) {
    case ECI_Opening:
    case ECI_SlabOpening:
    case ECI_Wall:
    case ECI_BuildingSlab:
    case ECI_RoomSlab: break;
    // A roof-side segment meets only the panels parallel to its inner gable, which roof sides
    // compute from their faces; without roof sides there is no gable to meet.
    case ECI_RoofSide:
    default: return;
    }
    m_mainBox = makeProductAABox(mainProduct, segment);
    // A main product without a body meets nothing.
    if (m_mainBox.isNull())
        return;
    project->visitAll(this, kAfterChildren, -1);
}

void CBodyIntersectionVisitor::visit(CBuildingSlab* slab, Flags)
{
    if (slab == m_mainProduct)
        return;
    if (isClass(m_mainProduct, ECI_SlabOpening) || isClass(m_mainProduct, ECI_Opening))
        collectProductIfNeeded(slab);
}

void CBodyIntersectionVisitor::visit(CWall* wall, Flags)
{
    if (wall == m_mainProduct)
        return;
    if (isClass(m_mainProduct, ECI_Opening) && isProductParallelToMain(wall))
        collectProductIfNeeded(wall);
}

void CBodyIntersectionVisitor::collectProductIfNeeded(CProduct* product)
{
    const Ogre::AxisAlignedBox box = makeProductAABox(product, -1);
    if (!box.isFinite())
        return;
    if (!m_mainBox.isInfinite() && !m_mainBox.intersects(box))
        return;
    if (!checkZ(product))
        return;
    m_dependentProducts.push_back({CObjPointer<CProduct>(product), -1});
}

// The height ranges meet only where one of them is bounded by the main product's thickness or
// the opening's height; every other pairing passes.
bool CBodyIntersectionVisitor::checkZ(const CProduct* candidate) const
{
    // A building slab under an opening is tested against the opening's height, which openings
    // give; until they exist that pairing does not meet.
    if (isClass(m_mainProduct, ECI_Opening) && isClass(candidate, ECI_BuildingSlab))
        return false;
    return true;
}

} // namespace zelkcore
