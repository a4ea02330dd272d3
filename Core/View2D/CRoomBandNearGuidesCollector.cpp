/*
 * Walks the structure on show as a visitor and gathers lines from its walls and plan layout
 * guides. When that structure is a storey, the storeys below and above are walked too if the
 * project shows them. Each visit drops products outside the visible rectangle and passes the
 * remaining lines to `addGuideWithChecks` of the base. Nothing is gathered without a view, a
 * project or a current structure.
 */
#include "Core/View2D/CRoomBandNearGuidesCollector.h"

#include "Core/Foundation/Geometry/CAxis2Placement.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CWall.h"

#include <algorithm>

namespace zelkcore {

CRoomBandNearGuidesCollector::CRoomBandNearGuidesCollector(const std::vector<CXPoint>& points, float snapDistance,
                                                           std::vector<CDistGuide>& output,
                                                           CView2DBaseResourcer* view,
                                                           const std::vector<CObjPointer<CWall>>& walls)
    : CBasicNearGuidesCollector(points, snapDistance, output, view), m_excluded(walls),
      m_visibleRect(view ? view->getVisibleRect() : CXRect::ZERO) {
    if (!view || !view->getProject())
        return;
    const CObjPointer<CSpatialStructure> structure = view->getCurrentSpatialStructure();
    if (!structure)
        return;
    // The walk belongs in the constructor body: the visits read `m_excluded` and `m_visibleRect`,
    // which are set by then. Virtual calls made here reach this class's overrides, not those of a
    // class derived from it.
    structure->visitHierarchy(this, Behaviour(0x33), 1);
    if (auto* storey = dynamic_cast<CBuildingStorey*>(structure.get())) {
        const CProject* project = view->getProject();
        if (project->getShowBottomStoreyIn2D())
            if (CBuildingStorey* below = storey->getBuildingStoreyBelowThis())
                below->visitHierarchy(this, Behaviour(0x33), 1);
        if (project->getShowTopStoreyIn2D())
            if (CBuildingStorey* above = storey->getBuildingStoreyAboveThis())
                above->visitHierarchy(this, Behaviour(0x33), 1);
    }
}

bool CRoomBandNearGuidesCollector::isShown(const CProduct* product) const {
    if (!product->isVisible())
        return false;
    // The stored bounds, not recomputed: this runs on every pointer move.
    const CXRect bound = product->get2DBound();
    // Touching edges pass: bounds from x 2 to 5 meet a visible range from 5 to 9. Bounds without
    // width or height can pass as well.
    return bound.origin.x <= m_visibleRect.getMaxX() && m_visibleRect.origin.x <= bound.getMaxX() &&
           bound.origin.y <= m_visibleRect.getMaxY() && m_visibleRect.origin.y <= bound.getMaxY();
}

void CRoomBandNearGuidesCollector::visit(CWall* wall, Flags) {
    if (!isShown(wall))
        return;
    // Walls are matched by identity, so another wall at the same place still gives guides.
    if (std::any_of(m_excluded.begin(), m_excluded.end(), [wall](const CObjPointer<CWall>& w) { return w.get() == wall; }))
        return;
    const CWall::Plan& plan = wall->getPlan();
    const CAxis2Placement& placement = wall->getPlacement();
    addGuideWithChecks(wall, placement.LPtoGP(plan.startLeftCorner), placement.LPtoGP(plan.endLeftCorner),
                       CDistGuide::EGT_WallOutline);
    addGuideWithChecks(wall, placement.LPtoGP(plan.endRightCorner), placement.LPtoGP(plan.startRightCorner),
                       CDistGuide::EGT_WallOutline);
    // Two points on the wall's local x axis, one unit apart: they give the axis its direction, not
    // the wall's length.
    addGuideWithChecks(wall, placement.LPtoGP(CXPoint(0.0f, 0.0f)), placement.LPtoGP(CXPoint(1.0f, 0.0f)),
                       CDistGuide::EGT_Other);
}

void CRoomBandNearGuidesCollector::visit(CLayoutGuide* guide, Flags) {
    // The guide's end points are passed on as they are, while wall points first go through the
    // wall's placement.
    if (isShown(guide) && guide->getViewBinding().m_viewType == PLAN_VIEW)
        addGuideWithChecks(guide, guide->getPt0(), guide->getPt1(), CDistGuide::EGT_Other);
}

} // namespace zelkcore
