#pragma once

#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/View2D/CView2DPlanResourcer.h"

#include <vector>

namespace zelkcore {

// The plan controller of an off-screen view that prints or renders a plan: it draws on request
// only and takes no input, so it keeps no tool. It draws the products it is given, on its own
// background.
class CView2DRenderResourcer : public CView2DPlanResourcer {
public:
    // The host is not owned and must outlive the controller.
    CView2DRenderResourcer(I2DHostView* host, CProject* project, CViewContext* viewContext);
    // Without a host view, for renders into a context of the caller's.
    CView2DRenderResourcer(CProject* project, CViewContext* viewContext);
    ~CView2DRenderResourcer() override;

    void setPrinting(bool printing) override { m_printing = printing; }
    bool isPrinting() const override { return m_printing; }
    bool isDisabledScheduledDrawing() const override { return true; }
    void resetNestedInputHandler() override {}
    // The products stored (unless they are the stored list itself), the bounds as the selection
    // box.
    void setSubSceneDrawingProductsAndAABox(const std::vector<CObjPointer<CProduct>>& products,
                                            const CXRect& bounds) override;
    const std::vector<CObjPointer<CProduct>>& getSubSceneDrawingProducts() const override { return m_products; }

    const CXColor& getBackgroundColor() const override { return m_backgroundColor; }
    void setBackgroundColor(const CXColor& colour) { m_backgroundColor = colour; }

private:
    std::vector<CObjPointer<CProduct>> m_products;
    CXColor m_backgroundColor = CXColor::clearColor();
};

} // namespace zelkcore
