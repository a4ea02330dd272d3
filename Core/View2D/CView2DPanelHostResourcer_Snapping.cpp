#include "Core/View2D/CView2DPanelHostResourcer.h"

#include "Core/Commands/CSelection.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CPanelHostNearGuidesCollector.h"
#include "Core/View2D/CPanelHostSnapPointCollector.h"

#include <cmath>

namespace zelkcore {

void CView2DPanelHostResourcer::collectNearGuides(const std::vector<CXPoint>& points, float tolerance) {
    invalidateGuides();
    m_guides.clear();
    { CPanelHostNearGuidesCollector collector(points, tolerance, m_guides, this); }
    m_guidesBounds = getGuidesClipRect();
    invalidateGuides();
}

bool CView2DPanelHostResourcer::snapSelections(CXPoint& delta, float tolerance, CDistGuide* first,
                                               CDistGuide* second) {
    CSelection* sel = selection();
    if (!sel || sel->isSelectionEmpty() || !std::isfinite(delta.x) || !std::isfinite(delta.y))
        return false;
    removeAllGuides();
    CPanelHostSnapPointCollector collector(this, delta);
    m_selectionBounds = collector.m_bounds;
    CXPoint offset(0.0f, 0.0f);
    bool guides = false;
    if (!collector.m_snapPoints.empty()) {
        collectNearGuides(collector.m_snapPoints, tolerance);
        guides = snapPointsToGuides(collector.m_snapPoints, tolerance, offset, first, second);
    }
    bool gridX = false, gridY = false;
    const CProject* project = getProject();
    if (project && project->isShowGrid()) {
        float y = 0.0f, x = 0.0f;
        gridY = snapPointsToGrid(collector.m_horizontalGuidePoints, false, tolerance, y);
        if (gridY && (!guides || std::fabs(y) < std::fabs(offset.y)))
            offset.y = y;
        gridX = snapPointsToGrid(collector.m_verticalGuidePoints, true, tolerance, x);
        if (gridX && (!guides || std::fabs(x) < std::fabs(offset.x)))
            offset.x = x;
    }
    if (!guides && !gridX && !gridY)
        return false;
    delta = delta + offset;
    return true;
}

} // namespace zelkcore
