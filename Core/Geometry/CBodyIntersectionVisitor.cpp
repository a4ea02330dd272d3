#include "Core/Geometry/CBodyIntersectionVisitor.h"

#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Products/EClassIdentification.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWallPanel.h"

#include <algorithm>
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

void CBodyIntersectionVisitor::visit(CWallPanel* panel, Flags)
{
    // A panel laid on a face cuts nothing; a flat one or a niche cuts its host.
    if (panel->getThickness() > 0.002f)
        return;
    if ((isClass(m_mainProduct, ECI_Wall) && isProductParallelToMain(panel)) || isClass(m_mainProduct, ECI_BuildingSlab) ||
        isClass(m_mainProduct, ECI_RoomSlab) || isClass(m_mainProduct, ECI_SlabOpening))
        collectProductIfNeeded(panel);
}

void CBodyIntersectionVisitor::visit(CRoomSlab* slab, Flags)
{
    if (slab != m_mainProduct && isClass(m_mainProduct, ECI_BuildingSlab) && slab->getThickness() < -1e-4f)
        collectProductIfNeeded(slab);
}

void CBodyIntersectionVisitor::visit(CSlabOpening* opening, Flags)
{
    if (opening == m_mainProduct)
        return;
    if (isClass(m_mainProduct, ECI_SlabOpening) && opening->getCurrentOper() != EOper_None)
        return;
    if (isClass(m_mainProduct, ECI_BuildingSlab) || isClass(m_mainProduct, ECI_SlabOpening))
        collectProductIfNeeded(opening);
}

void CBodyIntersectionVisitor::visit(COpening* opening, Flags)
{
    if (opening == m_mainProduct)
        return;
    const bool mainIsOpening = m_mainProduct->isKindOf(ECI_SlabOpening);
    if (mainIsOpening && opening->getCurrentOper() != EOper_None)
        return;
    if (((isClass(m_mainProduct, ECI_Opening) || isClass(m_mainProduct, ECI_Wall)) && isProductParallelToMain(opening)) ||
        isClass(m_mainProduct, ECI_BuildingSlab) || isClass(m_mainProduct, ECI_RoomSlab) ||
        isClass(m_mainProduct, ECI_SlabOpening))
        collectProductIfNeeded(opening);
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
    float b = 0.0f, span = 0.0f;
    const bool candidatePanel = isClass(candidate, ECI_Opening) || isClass(candidate, ECI_WallPanel);
    if (isClass(m_mainProduct, ECI_Opening) && isClass(candidate, ECI_BuildingSlab)) {
        b = m_mainProduct->getHeight();
        span = candidate->getThickness();
    } else if (candidatePanel && isClass(m_mainProduct, ECI_BuildingSlab)) {
        b = m_mainProduct->getThickness();
    } else if (candidatePanel && isClass(m_mainProduct, ECI_RoomSlab)) {
        const auto* slab = dynamic_cast<const CRoomSlab*>(m_mainProduct);
        b = !slab || slab->getSlabType() == ERST_Floor ? m_mainProduct->getThickness() : -m_mainProduct->getThickness();
    } else {
        return true;
    }
    if (candidatePanel)
        span = candidate->getHeight();
    const Ogre::Matrix4 m = CProduct::get3DTransform(candidate, m_mainProduct);
    const float z0 = (m * Ogre::Vector3::ZERO).z, z1 = (m * Ogre::Vector3(0.0f, 0.0f, span)).z;
    const float low = std::min(0.0f, b) + 0.001f, high = std::max(0.0f, b) - 0.001f;
    auto inside = [&](float z) { return z >= low && z <= high; };
    return inside(z0) || inside(z1) || (std::min(z0, z1) <= low && std::max(z0, z1) >= high);
}

} // namespace zelkcore
