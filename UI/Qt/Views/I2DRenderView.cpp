/*
 * Prepares a 2D view for printing or rendering by making its controller once and handing it the
 * view context and project of each set-up.
 */
#include "UI/Qt/Views/I2DRenderView.h"

#include "Core/Model/Project/CViewContext.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/View2D/CView2DRenderResourcer.h"

namespace quillo {

using namespace zelkcore;

I2DRenderView::I2DRenderView(QWidget* parent) : I2DViewBase(parent) {}

I2DRenderView::~I2DRenderView() {
    destroy();
}

bool I2DRenderView::setupView(CViewContext* viewContext, CProject* project) {
    if (!viewContext || !project)
        return false;
    bool ready = false;
    callQtHandler("render view set-up", [&] {
        if (!getViewResourcer()) {
            // The `return` leaves only the lambda: `ready` stays false, and that is the answer.
            if (viewContext->getViewKind() == ELEVATION_VIEW)
                return;
            setViewResourcer(std::make_shared<CView2DRenderResourcer>(this, project, nullptr));
        }
        CView2DBaseResourcer* controller = getViewResourcer();
        // The mode is read here, so a later `setPrintingMode` takes effect at the next
        // `setupView`.
        controller->setPrinting(m_bIsPrinitingMode);
        controller->setupViewContextAndProject(viewContext, project);
        setGeometry(parentWidget() ? parentWidget()->rect() : QRect());
        ready = true;
    });
    return ready;
}

} // namespace quillo
