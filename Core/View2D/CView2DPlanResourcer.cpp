#include "Core/View2D/CView2DPlanResourcer.h"

namespace zelkcore {

namespace {

E2DTool guideToolOf(const std::string& command) {
    if (command == "t2d_GuidelineHor")
        return E2DT_CreateLayoutGuideHorizontal;
    if (command == "t2d_GuidelineVert")
        return E2DT_CreateLayoutGuideVertical;
    return E2DTool(-1);
}

} // namespace

CView2DPlanResourcer::CView2DPlanResourcer(I2DHostView* host, CProject* project, CViewContext* viewContext)
    : CView2DBaseResourcer(host, project, viewContext) {}

bool CView2DPlanResourcer::canExecute(const std::string& command) {
    if (guideToolOf(command) != E2DTool(-1))
        return getProject() != nullptr;
    return CView2DBaseResourcer::canExecute(command);
}

bool CView2DPlanResourcer::execute(const std::string& command) {
    const E2DTool guide = guideToolOf(command);
    if (guide != E2DTool(-1)) {
        if (!getProject())
            return false;
        setCurrent2DTool(guide, true);
        return true;
    }
    return CView2DBaseResourcer::execute(command);
}

} // namespace zelkcore
