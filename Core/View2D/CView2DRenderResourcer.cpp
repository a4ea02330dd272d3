#include "Core/View2D/CView2DRenderResourcer.h"

namespace zelkcore {

CView2DRenderResourcer::CView2DRenderResourcer(I2DHostView* host, CProject* project, CViewContext* viewContext)
    : CView2DPlanResourcer(host, project, viewContext) {}

} // namespace zelkcore
