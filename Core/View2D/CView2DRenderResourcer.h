#pragma once

#include "Core/View2D/CView2DPlanResourcer.h"

namespace zelkcore {

// The plan controller of an off-screen view that prints or renders a plan: it draws on request
// only and takes no input, so it keeps no tool.
class CView2DRenderResourcer : public CView2DPlanResourcer {
public:
    // The host is not owned and must outlive the controller.
    CView2DRenderResourcer(I2DHostView* host, CProject* project, CViewContext* viewContext);

    void setPrinting(bool printing) override { m_printing = printing; }
    bool isPrinting() const override { return m_printing; }
    bool isDisabledScheduledDrawing() const override { return true; }
    void resetNestedInputHandler() override {}
};

} // namespace zelkcore
