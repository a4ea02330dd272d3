// Where Insert ▸ Image hands its file to a view: the one place that joins the menu to the views'
// image paste paths.
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CView3DResourcer.h"

namespace quillo {

// A 3D image goes to the 3D view at a point relative to its size; without a 3D pane the plan
// makes it at its own point. A plan picture is always the plan's.
bool IMainWindow::pasteImageAtPoint(bool into3D, const std::string& path, const zelkcore::CXPoint& point) {
    if (into3D) {
        if (zelkcore::CView3DResourcer* view = get3DController())
            return view->pasteImageAtPoint(true, path, point);
        return false;
    }
    zelkcore::CView2DBaseResourcer* plan = getPlanController();
    return plan && plan->pasteImageAtPoint(false, path, point);
}

} // namespace quillo
