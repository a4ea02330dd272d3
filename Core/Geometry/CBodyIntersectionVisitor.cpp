#include "Core/Geometry/CBodyIntersectionVisitor.h"

#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Products/EClassIdentification.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallPanel.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

bool isClass(const CProduct* product, EClassIdentification id) { return product && product->getClassId() == id; }

// Whether two directions are parallel, either way round; a zero direction is parallel to none.
bool parallel(const Ogre::Vector3& a, const Ogre::Vector3& b)
{
    if (a.squaredLength() < 1e-12f || b.squaredLength() < 1e-12f)
        return false;
    return a.normalisedCopy().crossProduct(b.normalisedCopy()).squaredLength() <= 1e-6f;
}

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
    case ECI_RoomSlab:
    case ECI_RoofSide: break;
    default: return;
    }
    m_mainBox = makeProductAABox(mainProduct, segment);
    // A roof-side segment meets only the panels in the plane of its gable.
    if (mainProduct->getClassId() == ECI_RoofSide) {
        m_innerGableNormal = calculateInnerGableNormal(static_cast<const CRoofSide*>(mainProduct), segment);
        if (m_innerGableNormal.squaredLength() < 1e-12f)
            return;
    }
    // A main product without a body meets nothing.
    if (m_mainBox.isNull())
        return;
    project->visitAll(this, kAfterChildren, -1);
}

Ogre::Vector3 CBodyIntersectionVisitor::calculateInnerGableNormal(const CRoofSide* side, int32_t segment)
{
    if (!side || segment < 0 || unsigned(segment) >= side->getSegmentsCount() ||
        side->getAttributes()[unsigned(segment)].type != EST_Gable)
        return Ogre::Vector3::ZERO;
    const CRoofFace* inner = side->getFace(1, unsigned(segment));
    // Inner faces face -z of their own plane.
    return inner ? inner->transform.linear() * Ogre::Vector3::NEGATIVE_UNIT_Z : Ogre::Vector3::ZERO;
}

bool CBodyIntersectionVisitor::isPanelParallelToMainGable(const CProduct* panel) const
{
    if (!isClass(m_mainProduct, ECI_RoofSide) || m_innerGableNormal.squaredLength() < 1e-12f)
        return false;
    if (!isClass(panel, ECI_WallPanel) && !isClass(panel, ECI_Opening))
        return false;
    const Ogre::Vector3 y = CProduct::get3DTransform(panel, m_mainProduct).linear() * Ogre::Vector3::UNIT_Y;
    return parallel(y, m_innerGableNormal);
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

// An opening reaches through the gable segments of roof sides that lie in its own plane.
void CBodyIntersectionVisitor::visit(CRoofSide* side, Flags)
{
    if (side == m_mainProduct || !isClass(m_mainProduct, ECI_Opening))
        return;
    const Ogre::Matrix3 toOpening = CProduct::get3DTransform(side, m_mainProduct).linear();
    for (unsigned segment = 0; segment < side->getSegmentsCount(); ++segment) {
        const Ogre::Vector3 normal = calculateInnerGableNormal(side, int32_t(segment));
        if (!parallel(toOpening * normal, Ogre::Vector3::UNIT_Y))
            continue;
        const Ogre::AxisAlignedBox box = makeProductAABox(side, int32_t(segment));
        if (box.isFinite() && (m_mainBox.isInfinite() || m_mainBox.intersects(box)))
            m_dependentProducts.push_back({CObjPointer<CProduct>(side), int32_t(segment)});
    }
}

void CBodyIntersectionVisitor::visit(CWallPanel* panel, Flags)
{
    // A panel laid on a face cuts nothing; a flat one or a niche cuts its host.
    if (panel->getThickness() > 0.002f)
        return;
    if ((isClass(m_mainProduct, ECI_Wall) && isProductParallelToMain(panel)) || isClass(m_mainProduct, ECI_BuildingSlab) ||
        isClass(m_mainProduct, ECI_RoomSlab) || isClass(m_mainProduct, ECI_SlabOpening) ||
        isPanelParallelToMainGable(panel))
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
        isClass(m_mainProduct, ECI_SlabOpening) || isPanelParallelToMainGable(opening))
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
    } else if (candidatePanel && isClass(m_mainProduct, ECI_SlabOpening)) {
        b = std::fabs(static_cast<const CSlabOpening*>(m_mainProduct)->getSignedThicknessFromTopSlab());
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
