#pragma once

#include "Core/View2D/CView2DPanelHostResourcer.h"

#include <vector>

namespace zelkcore {

// The elevation controller of an off-screen view that prints or renders an elevation: the same
// host, side and draw space, drawn on request only, at full opacity and without layout guides,
// optionally limited to a subset of products.
class CView2DElevationRenderResourcer : public CView2DPanelHostResourcer {
public:
    CView2DElevationRenderResourcer(CProject* project, CViewContext* viewContext);
    CView2DElevationRenderResourcer(I2DHostView* host, CProject* project, CViewContext* viewContext);
    ~CView2DElevationRenderResourcer() override;

    // An empty list draws the whole elevation; the bounds frame the render.
    void setSubSceneDrawingProductsAndAABox(const std::vector<CObjPointer<CProduct>>& products,
                                            const CXRect& bounds) override;
    const std::vector<CObjPointer<CProduct>>& getSubSceneDrawingProducts() const override { return m_subScene; }
    void setPrinting(bool printing) override { m_printing = printing; }
    bool isPrinting() const override { return m_printing; }
    bool isDisabledScheduledDrawing() const override { return true; }
    // Renders show every outline at its own colour.
    CXColor getInactiveColor(const CXColor& color) const override;
    // Layout guides are never rendered.
    bool skipDrawingProduct(const CProduct* product) const override;
    void resetNestedInputHandler() override {}
    void drawContent(CX2DContext* context, EDrawingContentType type) override;

private:
    std::vector<CObjPointer<CProduct>> m_subScene;
};

} // namespace zelkcore
