/*
 * Ties one elevation view and its scroll view to a main window and answers for their menu and
 * toolbar items. Action names arrive as strings, and one table turns most of them into tool
 * numbers, both for running an action and for validating its item. The shown host is not cached
 * here: questions about it go through controller(), which may be null and is tested by its
 * callers. Validation first gathers a plain Situation from the live objects, then decides on that
 * struct alone. updateToolbarUI pushes the state to the window after a side change and when the
 * view is shown again.
 */
#include "UI/Qt/Views/IElevationViewController.h"

#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "UI/Qt/Views/I2DViewBase.h"
#include "UI/Qt/Views/IElevationView.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Views/IMetricButtonView.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"
#include "UI/Qt/Toolbar/IToolbarItemIdentifiers.h"
#include "UI/Qt/Views/IZoomView.h"

#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <map>

namespace quillo {

using namespace zelkcore;

namespace {

// The elevation's tool actions: the tool each sets, the staying tool of its pair, and whether it
// draws into the host (openings, panels, niches) rather than measuring or writing.
struct ToolAction {
    // The number handed to set2DToolState. In a "Once" entry it is one above the staying tool, as
    // 47 is to 46.
    int tool;
    // Equal to tool in the entry without "Once". Validation compares the current tool with this
    // field, not with tool.
    int stayingTool;
    bool needsHost;
};

// Built on the first call and then shared, so iterators into it stay valid between calls. The two
// zoom actions are not in it; toolOfAction and validateMenuAction name them separately.
const std::map<std::string, ToolAction>& toolActions() {
    static const std::map<std::string, ToolAction> table = {
        {"createOpeningInElevationView", {46, 46, true}},
        {"createOpeningInElevationViewOnce", {47, 46, true}},
        {"createRectOpeningInElevationView", {48, 48, true}},
        {"createRectOpeningInElevationViewOnce", {49, 48, true}},
        {"createWallPanelInElevationView", {50, 50, true}},
        {"createWallPanelInElevationViewOnce", {51, 50, true}},
        {"createRectWallPanelInElevationView", {52, 52, true}},
        {"createRectWallPanelInElevationViewOnce", {53, 52, true}},
        {"createNicheInElevationView", {54, 54, true}},
        {"createNicheInElevationViewOnce", {55, 54, true}},
        {"createRectNicheInElevationView", {56, 56, true}},
        {"createRectNicheInElevationViewOnce", {57, 56, true}},
        {"toolMeasurementInElevationView", {34, 34, false}},
        {"toolMeasurementInElevationViewOnce", {35, 34, false}},
        {"toolTextAnnotationInElevationView", {32, 32, false}},
        {"toolTextAnnotationInElevationViewOnce", {33, 32, false}},
    };
    return table;
}

} // namespace

IElevationViewController::IElevationViewController(IMainWindow* mainWindow) : m_mainWindow(mainWindow) {
    // The view comes first because the scroll view's constructor takes it.
    m_view = new IElevationView(this);
    m_view->setWindowController(mainWindow);
    m_scrollView = new IPanelComposerExtScrollView(m_view);
    m_scrollView->setObjectName("ElevationScrollView");
    m_scrollView->unitButton()->setToolTip(QString::fromStdString(CXLocalizedString("Click to change measurement units")));
    m_scrollView->setRulersVisible(true);
}

IElevationViewController::~IElevationViewController() = default;

CView2DPanelHostResourcer* IElevationViewController::controller() const {
    // Null both when the view has no resourcer and when its resourcer is of another type, so one
    // null test covers both cases for the callers.
    return m_view ? dynamic_cast<CView2DPanelHostResourcer*>(m_view->getViewResourcer()) : nullptr;
}

bool IElevationViewController::isPanelHostActive() const {
    const CView2DPanelHostResourcer* view = controller();
    // The context is tested before the host is asked for. A shown product whose asPanelHost() is
    // null counts as not active.
    CProduct* shown = view && view->getViewContext() ? view->getCurrentPanelHost() : nullptr;
    return shown && shown->asPanelHost();
}

bool IElevationViewController::zoomPercent(float factor, int& percent) {
    // A damaged view state can hold anything: only a finite positive factor shows, and it shows
    // within the range the views keep to.
    if (!std::isfinite(factor) || !(factor > 0))
        return false;
    // Clamping before the conversion keeps a huge but finite factor from overflowing the int.
    const float clamped = std::clamp(factor, I2DViewBase::kMinZoom, I2DViewBase::kMaxZoom);
    // Adding 0.5 before the cut to int rounds to the nearest percent: 0.666 gives 66.6 + 0.5 =
    // 67.1, shown as 67.
    percent = int(clamped * 100.0f + 0.5f);
    return true;
}

void IElevationViewController::updateZoomView(float factor) {
    int percent = 0;
    IZoomView* zoom = m_scrollView ? m_scrollView->zoomView() : nullptr;
    if (!zoom || !zoom->zoomControl() || !zoomPercent(factor, percent))
        return;
    zoom->zoomControl()->setText(QString::number(percent) + QLatin1Char('%'));
}

void IElevationViewController::showCustomZoomField() {
    if (IZoomView* zoom = m_scrollView ? m_scrollView->zoomView() : nullptr)
        zoom->showCustomZoom();
}

int IElevationViewController::toolOfAction(const std::string& action) {
    const auto found = toolActions().find(action);
    if (found != toolActions().end())
        return found->second.tool;
    if (action == "toolZoomInElevationView")
        return 42;
    if (action == "toolZoomOutInElevationView")
        return 43;
    // Below every tool number used here, so callers need only test the sign.
    return -1;
}

// Sets the tool without asking validateMenuAction; whether the item is enabled is for the caller
// to check.
bool IElevationViewController::performToolAction(const std::string& action) {
    const int tool = toolOfAction(action);
    if (tool < 0 || !m_view)
        return false;
    m_view->set2DToolState(tool);
    return true;
}

void IElevationViewController::changeSideInElevationView(int side) {
    CView2DPanelHostResourcer* view = controller();
    if (!view || (side != 0 && side != 1))
        return;
    // The command runs before the toolbar update because updateToolbarUI reads getCurrentSide();
    // the other way round it would post the old side.
    view->execute(side == 0 ? "SetCurrentSide0" : "SetCurrentSide1");
    updateToolbarUI();
}

void IElevationViewController::addToPrintingQueue() {
    if (CView2DPanelHostResourcer* view = controller())
        view->execute("AddToPrintingQueue");
}

// The zoom in and zoom out actions count through toolOfAction. "viewZoomToCustom" does not count,
// though validateMenuAction has a rule for it.
bool IElevationViewController::isElevationAction(const std::string& action) {
    return toolOfAction(action) >= 0 || action == "addToPrintingQueue" || action == "changeSideInElevationView";
}

IElevationViewController::ItemState IElevationViewController::validateMenuAction(const std::string& action,
                                                                                  const Situation& s) {
    // Starts disabled and unchecked; an action that matches no branch below leaves with just that.
    ItemState state;
    const auto found = toolActions().find(action);
    // Of all items only the table's tools can be checked. With tool 46 current, both
    // "createOpeningInElevationView" and its "Once" item are checked; with 47 current, neither is.
    if (found != toolActions().end()) {
        // Both items of a pair carry the mark of the staying tool.
        state.checked = s.currentTool == found->second.stayingTool;
        // Measuring and text tools skip the host test, so they stay enabled on a default elevation
        // camera while openings, panels and niches are disabled.
        state.enabled = !s.viewingMode && s.elevationShown && (!found->second.needsHost || s.panelHostActive);
        return state;
    }
    // Viewing mode blocks the printing queue, but is not looked at for the side switch or the zoom
    // items.
    if (action == "addToPrintingQueue")
        state.enabled = !s.viewingMode && s.elevationShown;
    else if (action == "changeSideInElevationView")
        state.enabled = s.hasController && s.canFlipSide;
    else if (action == "toolZoomInElevationView" || action == "toolZoomOutInElevationView")
        state.enabled = s.elevationShown;
    else if (action == "viewZoomToCustom")
        state.enabled = s.hasController;
    return state;
}

IElevationViewController::Situation IElevationViewController::situation() const {
    Situation s;
    CView2DPanelHostResourcer* view = controller();
    s.hasController = view != nullptr;
    s.viewingMode = m_mainWindow && m_mainWindow->isInViewingMode();
    s.elevationShown = m_mainWindow && m_mainWindow->isElevation2DViewVisible();
    s.panelHostActive = isPanelHostActive();
    // The command is asked about only when there is a view context, so true here implies a
    // controller as well.
    s.canFlipSide = view && view->getViewContext() && view->canExecute("FlipCurrentSide");
    // No staying tool is -1, so nothing shows as checked without a controller.
    s.currentTool = view ? int(view->getCurrent2DTool()) : -1;
    return s;
}

IElevationViewController::ItemState IElevationViewController::validateMenuAction(const std::string& action) const {
    return validateMenuAction(action, situation());
}

void IElevationViewController::updateToolbarUI() {
    if (!m_mainWindow)
        return;
    CView2DPanelHostResourcer* view = controller();
    if (!view || !view->getViewContext()) {
        // With no controller or context the controls go off with an empty item map, and no
        // notification is posted.
        m_mainWindow->enableElevationViewControls(false, {});
        return;
    }
    const bool active = isPanelHostActive();
    m_mainWindow->enableElevationViewControls(
        active, {{Show2DElevationProductsInSliceItemIdentifier, view->canExecute("ShowProductsInSlice")}});
    // The toolbar's side switch listens to its own window.
    if (active) {
        // Needs no null test: active is true only if isPanelHostActive() has found a current host.
        CProduct* host = view->getCurrentPanelHost();
        CXEventCenter::postNotification("Change Elevation Side Image", m_mainWindow,
                                        {{"PanelHostClassId", std::to_string(int(host->getClassId()))}});
        CXEventCenter::postNotification("Change Elevation Side", m_mainWindow,
                                        {{"PanelHostSide", std::to_string(view->getCurrentSide())}});
    }
    // Outside the test for an active host, so the furniture button is also kept up to date for a
    // default elevation camera.
    CXEventCenter::postNotification("Toolbar Adjacent Furniture Button State Changed", m_mainWindow,
                                    {{"buttonState", view->canProductsInSliceBeShown(false) ? "1" : "0"}});
    m_mainWindow->updateHelpContextForCurrentView();
}

void IElevationViewController::initAndRestoreUI() {
    // Without a controller the toolbar stays as it is, whereas updateToolbarUI would switch the
    // elevation controls off.
    if (controller())
        updateToolbarUI();
}

} // namespace quillo
