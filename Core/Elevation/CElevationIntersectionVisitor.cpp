/*
 * Collects into the caller's vector the products that lie in an elevation plane or reach into its
 * visible slice. Both constructors hand over to one routine, which clears the vector, optionally
 * adds the main product, its panels and the plane's annotations, then walks the current building.
 * The walk calls back the visit overloads, which apply the inherited plane tests and append what
 * passes. The vector doubles as the record of panels already taken, so the steps before the walk
 * affect what the walk adds.
 */
#include "Core/Elevation/CElevationIntersectionVisitor.h"

#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWallPanel.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CColumn.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CWall.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// Containers after their children, auxiliary products, mouldings and fillings skipped.
constexpr CVisitor::Behaviour kBuildingWalk = CVisitor::Behaviour(58);

} // namespace

CElevationIntersectionVisitor::CElevationIntersectionVisitor(CProduct* mainProduct, const Ogre::Matrix4& drawMatrix,
                                                             int side, EWorkingMode mode,
                                                             std::vector<CObjPointer<CProduct>>& out)
    : CBasePlaneIntersectionHelper(mainProduct, drawMatrix, side, 0.01f), m_mode(mode), m_out(&out) {
    // Runs in the constructor body because the walk calls back into this object: the base helper,
    // mode and output pointer must be set by then. Overrides in a class derived from this one
    // would not be reached.
    run(true);
}

// Mode 13 is 1 + 4 + 8: the walk runs and slice furniture, blocks and columns are accepted.
CElevationIntersectionVisitor::CElevationIntersectionVisitor(CProduct* mainProduct, const Ogre::Plane& plane,
                                                             std::vector<CObjPointer<CProduct>>& out)
    : CBasePlaneIntersectionHelper(mainProduct, plane, 0.01f), m_mode(EWorkingMode(13)), m_out(&out) {
    run(false);
}

// The vector is cleared before the checks, so an invalid plane or a project without a current
// building yields an empty list, not stale entries.
void CElevationIntersectionVisitor::run(bool beforeWalk) {
    m_out->clear();
    CProduct* main = m_mainProduct.get();
    CProject* project = main ? main->getProject() : nullptr;
    CBuilding* building = project ? project->getCurrentBuilding() : nullptr;
    if (!m_isValid || !building)
        return;
    if (beforeWalk && (m_mode & EWM_MainProductAndPanels)) {
        // Panels go in ahead of their host, and a hidden host still contributes its visible
        // panels.
        if (const CPanelHost* host = main->asPanelHost()) {
            for (const CObjPointer<CPanel>& panel : host->getPanels())
                if (panel && panel->isVisible())
                    add(panel.get());
            if (main->isVisible())
                add(main);
        }
    }
    if (beforeWalk && (m_mode & EWM_Annotations)) {
        if (CSite* site = project->getSite())
            for (const auto& aux : site->getAuxiliaryProducts())
                if (aux && aux->isVisible() && doesAuxProductBelongToMainProductPlane(aux.get(), 7))
                    add(aux.get());
    }
    // Any of these bits starts the full walk, and walls, roof sides and panels do not check the
    // mode. Mode 4 therefore lists them along with furniture, while mode 2 ends with the
    // annotations.
    if (m_mode & (EWM_MainProductAndPanels | EWM_FurnitureInSlice | EWM_BlocksInSlice))
        building->visitHierarchy(this, kBuildingWalk, -1);
}

bool CElevationIntersectionVisitor::contains(const CProduct* product) const {
    return std::any_of(m_out->begin(), m_out->end(), [product](const auto& p) { return p.get() == product; });
}

void CElevationIntersectionVisitor::add(CProduct* product) { m_out->emplace_back(product); }

// Panels are taken on the strength of their host's plane test, with none of their own. The
// duplicate check matters because children are walked before containers, so a panel may already be
// listed.
void CElevationIntersectionVisitor::addHostedPanels(CProduct* host) {
    const CPanelHost* asHost = host ? host->asPanelHost() : nullptr;
    if (!asHost)
        return;
    for (const CObjPointer<CPanel>& panel : asHost->getPanels())
        if (panel && panel->isVisible() && !contains(panel.get()))
            add(panel.get());
}

void CElevationIntersectionVisitor::visitPanel(CProduct* panel, bool wallPanel) {
    if (!panel->isVisible() || contains(panel))
        return;
    // A panel whose current operation is EOper_NewProducts skips the plane tests.
    bool take = panel->getCurrentOper() == EOper_NewProducts;
    if (!take) {
        take = doesProductIntersectWithPlane(panel) &&
               doesProductHasPlaneOrientation(panel, Ogre::Vector3::NEGATIVE_UNIT_Y);
        if (take && wallPanel)
            take = doesProductFaceHasVisibleOrientation(panel, Ogre::Matrix4::IDENTITY, Ogre::Vector3::NEGATIVE_UNIT_Y);
    }
    if (take)
        add(panel);
}

void CElevationIntersectionVisitor::visit(COpening* product, Flags) { visitPanel(product, false); }

void CElevationIntersectionVisitor::visit(CWallPanel* product, Flags) {
    visitPanel(product, true);
}

void CElevationIntersectionVisitor::visit(CWall* product, Flags) {
    CProduct* wall = product;
    // The main wall is left out here; when wanted, it was added before the walk.
    if (wall == m_mainProduct.get() || !doesProductIntersectWithPlane(wall) ||
        !doesProductHasPlaneOrientation(wall, Ogre::Vector3::NEGATIVE_UNIT_Y))
        return;
    // Visibility guards only the wall itself: a hidden wall in the plane still passes on its
    // visible panels.
    if (wall->isVisible())
        add(wall);
    addHostedPanels(wall);
}

void CElevationIntersectionVisitor::visit(CRoofSide* product, Flags) {
    CProduct* side = product;
    if (side == m_mainProduct.get() || !side->isVisible() || !doesProductIntersectWithPlane(side))
        return;
    for (unsigned segment = 0; segment < product->getSegmentsCount(); ++segment) {
        const CRoofFace* face = product->getFace(0, segment);
        if (!face || !doesProductHasPlaneOrientation(side, face->transform.linear() * Ogre::Vector3::UNIT_Z))
            continue;
        const CRoofFace* inner = product->getFace(1, segment);
        const float tolerance = 0.001f;
        // Either face's origin within 0.001 of the plane is enough, and a missing inner face
        // leaves the decision to the outer one.
        const bool onPlane =
            doesProductPointBelongToMainProductPlane(side, face->transform * Ogre::Vector3::ZERO, tolerance) ||
            (inner && doesProductPointBelongToMainProductPlane(side, inner->transform * Ogre::Vector3::ZERO, tolerance));
        if (onPlane) {
            add(side);
            addHostedPanels(side);
        }
        // The first segment with a matching orientation settles the matter, so the side is added
        // at most once. If segment 0 is turned away and segment 1 matches, segment 2 is not
        // examined.
        return;
    }
}

// Members of a group are skipped because the group is tested as a whole; a group nested in another
// is skipped likewise.
void CElevationIntersectionVisitor::visitSliceProduct(CProduct* product, int bit) {
    if (!(m_mode & bit) || !product->getParent() || product->getParent()->getClassId() == ECI_Group ||
        !product->isVisible())
        return;
    if (doesProductIntersectWithSlice(product, getVisibleSliceThickness()))
        add(product);
}

void CElevationIntersectionVisitor::visit(CFurniture* product, Flags) {
    visitSliceProduct(product, EWM_FurnitureInSlice);
}
void CElevationIntersectionVisitor::visit(CGroup* product, Flags) {
    visitSliceProduct(product, EWM_FurnitureInSlice);
}
// Mode 5 (1 + 4) accepts furniture but rejects blocks and columns, which need bit 8.
void CElevationIntersectionVisitor::visit(CPathBasedBlock* product, Flags) {
    visitSliceProduct(product, EWM_BlocksInSlice);
}
void CElevationIntersectionVisitor::visit(CColumn* product, Flags) {
    visitSliceProduct(product, EWM_BlocksInSlice);
}

} // namespace zelkcore
