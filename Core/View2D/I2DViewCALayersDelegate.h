#pragma once

#include "Core/View2D/IDrawLayer.h"

#include <memory>

namespace zelkcore {

class CView2DBaseResourcer;

// The delegate of a 2D view's layers. It holds the controller weakly, so that a layer that
// displays after its view closed (a background rendering finishing late) draws nothing.
class I2DViewCALayersDelegate : public IDrawLayerDelegate {
public:
    explicit I2DViewCALayersDelegate(const std::shared_ptr<CView2DBaseResourcer>& viewResourcer);

    void drawLayer(IDrawLayer& layer, cairo_t* context) override;

private:
    std::weak_ptr<CView2DBaseResourcer> m_viewResourcer;
};

} // namespace zelkcore
