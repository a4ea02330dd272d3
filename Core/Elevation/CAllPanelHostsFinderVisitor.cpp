/*
 * Searches the current building for walls and roof sides that can hold a given opening or wall
 * panel. The constructor sets up the panel's plane and box, then walks the building, which calls
 * back the two visit() methods. Each of them tests plane contact first, then orientation, and
 * finally whether the boxes overlap in the panel's space; a product that passes is appended to
 * m_foundHosts.
 */
#include "Core/Elevation/CAllPanelHostsFinderVisitor.h"

#include "Core/Geometry/CBodyIntersectionBaseVisitor.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CWall.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

constexpr CVisitor::Behaviour kBuildingWalk = CVisitor::Behaviour(58);

bool isFiniteBox(const Ogre::AxisAlignedBox& box) { return box.isFinite(); }

} // namespace

// The side and face arguments of -1 are fine for an opening or wall panel, whose plane does not
// depend on them; a wall or roof side passed here gets no valid plane and the search ends with no
// hosts.
CAllPanelHostsFinderVisitor::CAllPanelHostsFinderVisitor(const CObjPointer<CProduct>& panel)
    : CBasePlaneIntersectionHelper(panel.get(), -1, -1, 0.01f) {
    CProduct* main = m_mainProduct.get();
    CProject* project = main ? main->getProject() : nullptr;
    if (!m_isValid || !project)
        return;
    const EClassIdentification classId = main->getClassId();
    if (classId != ECI_Opening && classId != ECI_WallPanel)
        return;
    m_panelBox = CBodyIntersectionBaseVisitor::makeProductLocalAABox(main, 0.01f, -1);
    // A null or infinite box would make the overlap test meaningless. Clearing m_isValid also
    // makes the inherited plane tests answer false from then on.
    if (!isFiniteBox(m_panelBox)) {
        m_isValid = false;
        return;
    }
    if (CBuilding* building = project->getCurrentBuilding())
        building->visitHierarchy(this, kBuildingWalk, -1);
}

bool CAllPanelHostsFinderVisitor::doesProductIntersectWithMainProduct(const CProduct* product,
                                                                      const Ogre::AxisAlignedBox& box) const {
    if (!product || m_panelBox.isNull())
        return false;
    if (m_panelBox.isInfinite())
        return true;
    // The transformed box is the axis-aligned box around the turned one, so for a rotated product
    // it can be larger than the body and the answer errs towards an overlap.
    Ogre::AxisAlignedBox carried = padded(box);
    carried.transform(CProduct::get3DTransform(product, m_mainProduct.get()));
    if (carried.isNull())
        return false;
    const Ogre::Vector3 &a0 = carried.getMinimum(), &a1 = carried.getMaximum();
    const Ogre::Vector3 &b0 = m_panelBox.getMinimum(), &b1 = m_panelBox.getMaximum();
    return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z && b0.z <= a1.z;
}

void CAllPanelHostsFinderVisitor::visit(CWall* wall, Flags) {
    // The panel's plane may cut the wall, or one of the wall's two side planes may cut the panel.
    // The second test catches a panel that lies on a face of the wall while its own plane misses
    // the wall's box.
    bool crosses = doesProductIntersectWithPlane(wall);
    for (int side = 0; side < 2 && !crosses; ++side) {
        const CBasePlaneIntersectionHelper sidePlane(wall, side, -1, 0.01f);
        crosses = sidePlane.doesProductIntersectWithPlane(m_mainProduct.get());
    }
    // The wall's Y axis must be parallel to the normal of the panel's plane; either sense will do,
    // so both sides of a wall qualify.
    if (!crosses || !doesProductHasPlaneOrientation(wall, Ogre::Vector3::NEGATIVE_UNIT_Y))
        return;
    const CBuildingStorey* storey = wall->getMyBuildingStorey();
    const CBuildingSlab* above = storey ? storey->getBuildingSlabAboveThis() : nullptr;
    if (!above)
        return;
    Ogre::AxisAlignedBox box = localBoxOf(wall);
    if (!box.isFinite())
        return;
    // Extends the wall into the slab above, so a panel reaching into that zone still overlaps. The
    // margins allow for padding: with a slab of 0.3 and a tolerance of 0.01 the raise is 0.279,
    // and padded() adds 0.01 more, which ends 0.289 above the wall's box. A slab too thin for the
    // margins leaves the box as it is.
    const float raise = above->getThickness() - 2.0f * m_tolerance - 0.001f;
    if (raise > 0.0f) {
        Ogre::Vector3 top = box.getMaximum();
        top.z += raise;
        box.setMaximum(top);
    }
    if (doesProductIntersectWithMainProduct(wall, box))
        m_foundHosts.emplace_back(wall);
}

void CAllPanelHostsFinderVisitor::visit(CRoofSide* roofSide, Flags) {
    const CPanelHost* host = roofSide->asPanelHost();
    const auto* panel = dynamic_cast<const CPanel*>(m_mainProduct.get());
    const int segment = host && panel ? host->getSegmentForPanelWithElevation(panel) : -1;
    // The segment picks the face and the thickness used below, so a panel without a valid segment
    // on this roof side is turned down at once.
    if (segment < 0 || unsigned(segment) >= roofSide->getSegmentsCount())
        return;
    bool crosses = doesProductIntersectWithPlane(roofSide);
    for (int side = 0; side < 2 && !crosses; ++side) {
        const CBasePlaneIntersectionHelper facePlane(roofSide, side, segment, 0.01f);
        crosses = facePlane.doesProductIntersectWithPlane(m_mainProduct.get());
    }
    const CRoofFace* face = roofSide->getFace(0, unsigned(segment));
    if (!crosses || !face || !doesProductHasPlaneOrientation(roofSide, face->transform.linear() * Ogre::Vector3::UNIT_Z))
        return;
    // Carries the panel's space into the roof side's and from there into the face's, where depth
    // can be read as plain z.
    const Ogre::Matrix4 toFace = face->transform.inverse() * CProduct::get3DTransform(panel, roofSide);
    const float t = panel->getThickness();
    const bool opening = panel->getClassId() == ECI_Opening;
    // An opening is centred on its plane and spans half its thickness each way along Y; a wall
    // panel starts at its plane and runs towards negative Y.
    const float z0 = (toFace * Ogre::Vector3(0, opening ? -t / 2 : 0.0f, 0)).z;
    const float z1 = (toFace * Ogre::Vector3(0, opening ? t / 2 : -t, 0)).z;
    const float lo = std::min(z0, z1), hi = std::max(z0, z1);
    const float s = unsigned(segment) < roofSide->getAttributes().size() ? roofSide->getAttributes()[segment].thickness
                                                                          : 0.15f;
    // The segment's body lies between z = -s and the face at z = 0, with 0.001 of slack at both
    // ends.
    const auto inZone = [s](float z) { return z >= -(s + 0.001f) && z <= 0.001f; };
    // The last case keeps a panel thicker than the roof. With s = 0.15, an opening 0.2 thick
    // centred at z = -0.075 spans -0.175 to 0.025: neither end is in the zone, yet it passes right
    // through.
    if (!inZone(lo) && !inZone(hi) && !(lo < -(s + 0.001f) && hi > 0.001f))
        return;
    const Ogre::AxisAlignedBox box = localBoxOf(roofSide);
    if (box.isFinite() && doesProductIntersectWithMainProduct(roofSide, box))
        m_foundHosts.emplace_back(roofSide);
}

} // namespace zelkcore
