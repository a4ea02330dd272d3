/*
 * Passes a layer's drawing on to its 2D view; the locked pointer keeps the view alive until the
 * drawing call returns.
 */
#include "Core/View2D/I2DViewCALayersDelegate.h"

#include "Core/View2D/CView2DBaseResourcer.h"

namespace zelkcore {

I2DViewCALayersDelegate::I2DViewCALayersDelegate(const std::shared_ptr<CView2DBaseResourcer>& viewResourcer)
    : m_viewResourcer(viewResourcer) {}

void I2DViewCALayersDelegate::drawLayer(IDrawLayer& layer, cairo_t* context) {
    if (std::shared_ptr<CView2DBaseResourcer> view = m_viewResourcer.lock())
        view->drawLayerInContext(layer, context);
}

} // namespace zelkcore
