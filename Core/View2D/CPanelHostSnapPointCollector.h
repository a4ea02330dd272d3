#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Model/Products/CVisitor.h"

#include <vector>

namespace zelkcore {

class CPanel;
class CView2DPanelHostResourcer;

// The characteristic points of the products an elevation-view operation moves, at the place the
// pending move takes them to, in the view's drawing space: outline corners (every outline point
// while contour points are edited), dimension ends and layout-guide origins, with the bounds of
// the moved set. Only selected products of the running operation count, each without its
// descendants. The work is done in the constructor.
class CPanelHostSnapPointCollector : public CVisitor {
public:
    CPanelHostSnapPointCollector(CView2DPanelHostResourcer* view, const CXPoint& displacement);

    void visit(CLayoutGuide* product, Flags flags) override;
    void visit(CMeasurement* product, Flags flags) override;
    void visit(COpening* product, Flags flags) override;
    void visit(CWallPanel* product, Flags flags) override;
    void visit(CFurniture* product, Flags flags) override;
    void visit(CGroup* product, Flags flags) override;
    void visit(CPathBasedBlock* product, Flags flags) override;
    void visit(CColumn* product, Flags flags) override;

    std::vector<CXPoint> m_snapPoints;
    // Origins of horizontal layout guides, snapped to the grid in y.
    std::vector<CXPoint> m_horizontalGuidePoints;
    // Origins of vertical layout guides, snapped to the grid in x.
    std::vector<CXPoint> m_verticalGuidePoints;
    CXRect m_bounds;

private:
    // Unites the product's elevation bounds into the collector's; false when it has none.
    bool uniteBounds(CProduct* product, CXRect& rect);
    void visitPanel(CPanel* panel);
    void visitBoundBasedProduct(CProduct* product);

    CView2DPanelHostResourcer* m_view;
    bool m_boundsSet = false;
};

} // namespace zelkcore
