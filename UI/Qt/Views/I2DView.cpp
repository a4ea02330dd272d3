/*
 * Builds the plan controller for a project and keeps the window, the zoom box and the layout
 * guides in step with the view. Changes of zoom, ruler text and visible bounds come in through
 * overridden hooks and go on to the window, scroll view or controller, if present. Resizing also
 * restarts a timer whose end refreshes the user interface once.
 */
#include "UI/Qt/Views/I2DView.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Products/CNotificationVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/View2D/CView2DPlanResourcer.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"
#include "UI/Qt/Window/IViewHostWindow.h"
#include "UI/Qt/Views/IZoomView.h"

namespace quillo {

using namespace zelkcore;

namespace {
constexpr int kLiveResizeEndMs = 200;
} // namespace

I2DView::I2DView(QWidget* parent, CProject* project) : I2DViewBase(parent) {
    m_liveResizeEnd.setSingleShot(true);
    m_liveResizeEnd.setInterval(kLiveResizeEndMs);
    connect(&m_liveResizeEnd, &QTimer::timeout, this,
            [this] { callQtHandler("plan view live resize", [&] { viewDidEndLiveResize(); }); });
    buildMenus();
    registerForDraggedTypes();
    callQtHandler("plan view set-up", [&] {
        // Made before it is shared, the controller gets its context only once it is: its layers
        // need the shared owner.
        auto controller = std::make_shared<CView2DPlanResourcer>(this, project, nullptr);
        setViewResourcer(controller);
        // Without a project the controller is still made; only its set-up is left out.
        if (project)
            controller->setupViewContextAndProject(project->getViewContext(PLAN_VIEW), project);
    });
}

I2DView::~I2DView() {
    m_liveResizeEnd.stop();
    // The base destructor calls `destroy` too, but by then virtual calls no longer reach this
    // class's overrides, so the teardown is done here first.
    destroy();
}

void I2DView::afterZoomChanged() {
    const float zoom = getZoom();
    if (IViewHostWindow* window = getMainWindow())
        window->updateZoomView(zoom);
    if (IPanelComposerExtScrollView* scroll = getEnclosingScrollView())
        scroll->zoomView()->updateZoom(zoom);
}

void I2DView::setRulerText(const std::string& text) {
    I2DViewBase::setRulerText(text);
    // The base gets the text in any case; the window is left alone while the rulers are hidden or
    // there is no scroll view.
    IPanelComposerExtScrollView* scroll = getEnclosingScrollView();
    if (IViewHostWindow* window = getMainWindow(); window && scroll && scroll->rulersVisible())
        window->setRulerText(text);
}

void I2DView::focusInEvent(QFocusEvent* event) {
    I2DViewBase::focusInEvent(event);
    if (IViewHostWindow* window = getMainWindow())
        window->updateHelpContextForCurrentView();
}

// The base's resize handler calls this last, after the zoom has been refitted, so the guides
// follow the final bounds.
void I2DView::viewBoundsDidChange() {
    CView2DBaseResourcer* controller = getViewResourcer();
    if (!controller)
        return;
    callQtHandler("layout guides follow the plan", [controller] { controller->updateBoundDependedProperties(); });
}

void I2DView::resizeEvent(QResizeEvent* event) {
    I2DViewBase::resizeEvent(event);
    // Starting a running timer begins its wait anew: resizes at 0, 100 and 250 ms give one end, at
    // about 450 ms.
    m_liveResizeEnd.start();
}

void I2DView::viewDidEndLiveResize() {
    // The inspector and the other panes show sizes in view units: bring them up to date once the
    // user lets go, not on every step of the drag.
    CView2DBaseResourcer* controller = getViewResourcer();
    CProject* project = controller ? controller->getProject() : nullptr;
    if (UIController* ui = project ? project->getUIController() : nullptr)
        ui->updateUserInterface(true, false);
}

void I2DView::viewZoomToCustom() {
    if (IPanelComposerExtScrollView* scroll = getEnclosingScrollView())
        scroll->zoomView()->showCustomZoom();
}

} // namespace quillo
