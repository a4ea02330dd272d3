#pragma once

#include "Core/View2D/CBasicNearGuidesCollector.h"

namespace zelkcore {

class CPanel;
class CView2DPanelHostResourcer;

// The guide lines near the points of an elevation-view operation, in the view's drawing space:
// the edges of the products shown on the host's visible side, the host's smallest and largest
// contours, the elevation's layout guides, and well-known-angle lines through the neighbours of a
// dragged outline vertex or dimension end. Every line is of kind 0. The work is done in the
// constructor.
class CPanelHostNearGuidesCollector : public CBasicNearGuidesCollector {
public:
    CPanelHostNearGuidesCollector(const std::vector<CXPoint>& points, float snapDistance,
                                  std::vector<CDistGuide>& output, CView2DPanelHostResourcer* view);
    CPanelHostNearGuidesCollector(std::vector<CXPoint>&& points, float snapDistance, std::vector<CDistGuide>& output,
                                  CView2DPanelHostResourcer* view) = delete;

    // A missing or invisible product, or one the visible rectangle does not meet.
    bool skipProduct(const CProduct* product) const;

    void visit(COpening* product, Flags flags) override;
    void visit(CWallPanel* product, Flags flags) override;
    void visit(CLayoutGuide* product, Flags flags) override;
    void visit(CMeasurement* product, Flags flags) override;
    void visit(CFurniture* product, Flags flags) override;
    void visit(CGroup* product, Flags flags) override;
    void visit(CPathBasedBlock* product, Flags flags) override;
    void visit(CColumn* product, Flags flags) override;

private:
    void visitPanel(CPanel* panel);
    void visitBoundBasedProduct(CProduct* product);
    // The edges between consecutive points, the last joined to the first.
    void addContourEdges(CProduct* product, const std::vector<CXPoint>& points);

    CView2DPanelHostResourcer* m_host;
};

} // namespace zelkcore
