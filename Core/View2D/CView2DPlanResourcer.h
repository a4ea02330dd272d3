#pragma once

#include "Core/View2D/CView2DBaseResourcer.h"

namespace zelkcore {

// The controller of the plan view of a document window: the 2D view controller on the window's
// plan host, showing the project's plan view context.
class CView2DPlanResourcer : public CView2DBaseResourcer {
public:
    // The host is not owned and must outlive the controller.
    CView2DPlanResourcer(I2DHostView* host, CProject* project, CViewContext* viewContext);

    // The layout-guide tools: "t2d_GuidelineHor" and "t2d_GuidelineVert".
    bool canExecute(const std::string& command) override;
    bool execute(const std::string& command) override;
};

} // namespace zelkcore
