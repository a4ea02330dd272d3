/*
 * Holds the registered plan, elevation, main 3D and preview controllers and mediates between them
 * and the project. Registration attaches a controller to one of the project's view contexts and
 * may start its tool; after that, the project's interface settings decide which controllers count
 * as visible, and the picking methods build on that answer. After a model change,
 * updateUserInterface lets the project update first, then the platform, and clears the change
 * marks last. Editing, tool and snapping requests are passed on to the registered views. Many
 * virtual methods here are neutral defaults for a platform class to override.
 */
#include "Core/Commands/Controller/UIController.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/CViewResourcer.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/View3D/CView3DResourcer.h"

namespace zelkcore {

namespace {

// Bits of the document's views mode.
constexpr int32_t kViews3D = 0x1;
// The bits combine: a views mode of 3 shows the 3D view and the plan together, and 7 shows all
// three views.
constexpr int32_t kViewsPlan = 0x2;
constexpr int32_t kViewsElevation = 0x4;
// The last 2D view shown.
constexpr int32_t kLastViewPlan = 2;
// These two share their numbers with the bits above but belong to another setting: they are whole
// values stored in m_viewMode, while the bits are tested against m_viewsMode. Mixing up the two
// fields would still compile.
constexpr int32_t kLastViewElevation = 4;

// Detaches the controller that leaves the place and attaches the one that comes, unless it
// already shows that context of the project. Answers whether the controller in the place has to
// start its tool: a newcomer always does, even one its view attached before, while the same one
// registered again keeps its tool.
template <class Controller>
bool replaceController(std::shared_ptr<Controller>& place, std::shared_ptr<Controller> controller, CProject* project,
                       IfcGeometricProjectionEnum kind) {
    // Has to be worked out before the move below, after which the place already holds the new
    // controller and the two can't be compared.
    const bool newcomer = place != controller;
    if (place && newcomer)
        place->setupViewContextAndProject(nullptr, nullptr);
    place = std::move(controller);
    // Without a project the controller is kept but not attached, and no tool starts. Registering
    // the same pointer again once a project is set gets past this point and can attach it then.
    if (!place || !project)
        return false;
    CViewContext* context = project->getViewContext(kind);
    // A missing context never counts as already shown, so in that case the setup below runs on
    // every registration and the caller starts the tool again.
    if (place->getProject() == project && context && place->getViewContext() == context)
        return newcomer;
    place->setupViewContextAndProject(context, project);
    return true;
}

} // namespace

// Starting from a completed task lets the first activity chained to the tail run without a special
// case for an empty queue.
UIController::UIController() : m_activityTail(pplx::task_from_result()) {}

// Each place is emptied before its controller is detached, so anything that asks this object for
// the controller during the detaching finds null. The local shared pointer keeps the controller
// alive until the call returns. Two loops are needed because the 2D and 3D places have different
// pointer types.
UIController::~UIController() {
    for (auto* place : {&m_plan, &m_panelHost})
        if (auto controller = std::exchange(*place, nullptr))
            controller->setupViewContextAndProject(nullptr, nullptr);
    for (auto* place : {&m_main3D, &m_preview3D})
        if (auto controller = std::exchange(*place, nullptr))
            controller->setupViewContextAndProject(nullptr, nullptr);
}

// ---- Editing ---------------------------------------------------------------------------------

void UIController::discardEditing() {
    // The 3D preview takes no part in discarding or committing.
    if (m_plan)
        m_plan->discardEditing();
    if (m_panelHost)
        m_panelHost->discardEditing();
    if (m_main3D)
        m_main3D->discardEditing();
}

// False covers two cases, a read-only document, where no view is asked at all, and a refusal by at
// least one view. Views that did commit are not rolled back when another refuses.
bool UIController::commitEditing() {
    if (isReadOnly())
        return false;
    bool committed = true;
    // Every view commits, even after one has refused.
    if (m_plan)
        committed = m_plan->commitEditing() && committed;
    // The call stands left of && on purpose: with committed first, a refusal by the plan would
    // short-circuit and this view would never be asked.
    if (m_panelHost)
        committed = m_panelHost->commitEditing() && committed;
    if (m_main3D)
        committed = m_main3D->commitEditing() && committed;
    return committed;
}

// ---- What the platform answers; the base has no interface of its own -------------------------

bool UIController::isReadOnly() const { return false; }

COperationData* UIController::getOperationData() { return this; }

void* UIController::getDialogHost() const { return nullptr; }

void UIController::destroyOgreDependentResources() {}

void UIController::onUpdateUserInterface(bool, bool) {}

void UIController::showEnvironmentWindow() {}

void UIController::copyProductsByDragAndDrop() {}

// Unlike most of the defaults around it, this one does work, so an override that doesn't call it
// must run updateMain3DCameraDependent itself.
void UIController::updateUserInterfaceAfterCameraMove(bool) { updateMain3DCameraDependent(); }

void UIController::updateGestureOverlayPanelForAction(E3DOverlayAreaIcon) {}

void UIController::updateAllFloatingPanelsPositionAndVisibility() {}

bool UIController::showRoofAssistantAndCloseUndoGroup(bool) { return false; }

bool UIController::isUIAttached() const { return true; }

bool UIController::performUICommand(EUICommand) { return false; }

bool UIController::isOpenedInspectorMaterialTable() const { return false; }

void UIController::revealMaterialInLibrary(const std::string&) {}

void UIController::displayHoveredOverMaterial(const std::string&, const CTextureTransform&) {}

void UIController::updateHelpInterface(CViewResourcer*) {}

void UIController::setContextMenuVisibility(bool, const CXPoint&, EPointerDevice) {}

void UIController::updateDocumentNavigationBar() {}

void UIController::updateOverlayIcons() {}

// The base drops the activity without running it, and m_activityTail stays as it was.
void UIController::queueActivity(std::function<pplx::task<void>()>) {}

void UIController::showProgressDlgAsync() {}

void UIController::closeProgressDlg() {}

// The none token can't be cancelled, so work that polls it runs to its end.
pplx::cancellation_token UIController::getProgressCancellationToken() const { return pplx::cancellation_token::none(); }

void UIController::setProgressValue(double) {}

// May return a controller that is not visible, because getActiveView2DResourcer falls back to the
// 2D view shown last.
CView2DBaseResourcer* UIController::getOperatedViewResourcer() const { return getActiveView2DResourcer(); }

// ---- Refresh ---------------------------------------------------------------------------------

void UIController::updateUserInterface(bool update2DViews, bool update3DViews) {
    // Leaving here keeps the change flags and the selection's mark, so the changes are still
    // pending for the next refresh that gets through.
    if (!m_pProject || !isUIAttached())
        return;
    // Only visible 2D views are handed to the project; the list is empty when neither is shown.
    std::vector<CView2DBaseResourcer*> views;
    getAll2DViewResourcers(views);
    m_pProject->update(update2DViews, update3DViews, views);
    onUpdateUserInterface(update2DViews, update3DViews);
    CSelection* selection = m_pProject->getSelection();
    // Asked after the project's update and the platform's part, so a selection change made by
    // either of them is announced too.
    if (selection->isChanged())
        CXEventCenter::postNotification("Selection Changed Notification", m_pProject);
    // Cleared last, because the project's update, the platform's part and the notification's
    // receivers may still read what changed.
    m_pProject->setChangedFlags(0);
    selection->clearChanged();
}

// ---- Registry --------------------------------------------------------------------------------

void UIController::setView2DPlanResourcer(std::shared_ptr<CView2DBaseResourcer> controller) {
    // A true answer implies the place is filled, so m_plan needs no null check here.
    if (replaceController(m_plan, std::move(controller), m_pProject, PLAN_VIEW))
        m_plan->setCurrent2DTool(E2DT_Selection, true);
    // Runs on every call, also when the plan was unregistered or was already attached.
    sync2DFrustumWith3DContext();
}

void UIController::setView2DPanelHostResourcer(std::shared_ptr<CView2DBaseResourcer> controller) {
    if (replaceController(m_panelHost, std::move(controller), m_pProject, ELEVATION_VIEW))
        m_panelHost->setCurrent2DTool(E2DT_Selection, true);
}

void UIController::setView3DResourcer(std::shared_ptr<CView3DResourcer> controller) {
    if (replaceController(m_main3D, std::move(controller), m_pProject, MODEL_VIEW)) {
        m_main3D->setDrawingState(E3DVDS_MainView);
        m_main3D->setCurrent3DTool(E3DT_Selection);
    }
}

// The preview asks for the same MODEL_VIEW kind of context as the main 3D view; what sets it apart
// is its tool.
void UIController::setPreview3DResourcer(std::shared_ptr<CView3DResourcer> controller) {
    if (replaceController(m_preview3D, std::move(controller), m_pProject, MODEL_VIEW))
        m_preview3D->setCurrent3DTool(E3DT_Preview);
}

// ---- Visibility and picking ------------------------------------------------------------------

bool UIController::is2DPlanViewVisible() const {
    return m_plan && m_pProject && (m_pProject->getInterfaceSettings().m_viewsMode & kViewsPlan);
}

bool UIController::is2DElevationViewVisible() const {
    return m_panelHost && m_pProject && (m_pProject->getInterfaceSettings().m_viewsMode & kViewsElevation);
}

bool UIController::is3DViewVisible() const {
    return m_main3D && m_pProject && (m_pProject->getInterfaceSettings().m_viewsMode & kViews3D);
}

void UIController::getAll2DViewResourcers(std::vector<CView2DBaseResourcer*>& views) const {
    if (is2DPlanViewVisible())
        views.push_back(m_plan.get());
    if (is2DElevationViewVisible())
        views.push_back(m_panelHost.get());
}

namespace {

struct Candidates {
    CViewResourcer* view2D = nullptr;
    CViewResourcer* view3D = nullptr;
};

// Narrows the choice to one 2D and one 3D view. With both 2D views visible only the plan is a
// candidate, so the elevation can't be picked even if it has the focus. The virtual getters are
// used rather than the members, so a platform override of them is respected.
Candidates visibleCandidates(const UIController& controller) {
    Candidates candidates;
    if (controller.is2DPlanViewVisible())
        candidates.view2D = controller.getView2DPlanResourcer();
    else if (controller.is2DElevationViewVisible())
        candidates.view2D = controller.getView2DPanelHostResourcer();
    if (controller.is3DViewVisible())
        candidates.view3D = controller.getView3DResourcer();
    return candidates;
}

} // namespace

CViewResourcer* UIController::getFirstViewResourcer() const {
    const Candidates candidates = visibleCandidates(*this);
    if (candidates.view2D && candidates.view2D->hasKeyboardFocus())
        return candidates.view2D;
    if (candidates.view3D && candidates.view3D->hasKeyboardFocus())
        return candidates.view3D;
    return candidates.view2D ? candidates.view2D : candidates.view3D;
}

CViewResourcer* UIController::getPointerViewResourcer(CXPoint* position) const {
    const Candidates candidates = visibleCandidates(*this);
    CXPoint at2D, at3D;
    // The 2D view is asked first and wins if both views claim the pointer; the 3D view is then not
    // asked at all.
    const bool in2D = candidates.view2D && candidates.view2D->getPointerPositionInsideVisibleRect(&at2D);
    CViewResourcer* chosen = nullptr;
    CXPoint at;
    if (in2D) {
        chosen = candidates.view2D;
        at = at2D;
    } else if (candidates.view3D && candidates.view3D->getPointerPositionInsideVisibleRect(&at3D)) {
        chosen = candidates.view3D;
        at = at3D;
    } else if (candidates.view2D) {
        // The pointer is in neither view here, so the position is whatever the query above left in
        // at2D. A returned controller is therefore no proof that the pointer lies inside it.
        chosen = candidates.view2D;
        at = at2D;
    } else if (candidates.view3D) {
        chosen = candidates.view3D;
        at = at3D;
    }
    // With no visible view the caller's position is left untouched.
    if (chosen && position)
        *position = at;
    return chosen;
}

CView2DBaseResourcer* UIController::getActiveView2DResourcer() const {
    if (!m_pProject)
        return nullptr;
    if (is2DPlanViewVisible())
        return m_plan.get();
    if (is2DElevationViewVisible())
        return m_panelHost.get();
    // Neither 2D view is visible, so the stored last view decides. Any value other than the
    // elevation's means the plan, and the result is still null if that controller isn't
    // registered.
    return m_pProject->getInterfaceSettings().m_viewMode == kLastViewElevation ? m_panelHost.get() : m_plan.get();
}

// The strict counterpart of getActiveView2DResourcer: a hidden view is never returned, so callers
// must expect null.
CView2DBaseResourcer* UIController::getActive2DViewController() const {
    if (is2DPlanViewVisible())
        return m_plan.get();
    if (is2DElevationViewVisible())
        return m_panelHost.get();
    return nullptr;
}

bool UIController::hasActiveViewResourcer() const {
    if (m_plan && m_plan->isActive())
        return true;
    return m_main3D && m_main3D->isActive();
}

// ---- Fan-outs --------------------------------------------------------------------------------

bool UIController::resetCurrentTool() {
    // A read-only document lands here too, as commitEditing refuses it, so its views discard
    // instead. Editing has to end before the tools are switched below.
    if (!commitEditing())
        discardEditing();
    for (CView2DBaseResourcer* view : {m_plan.get(), m_panelHost.get()})
        if (view)
            view->setCurrent2DTool(E2DT_Selection, true);
    if (m_main3D)
        m_main3D->setCurrent3DTool(E3DT_Selection);
    return true;
}

bool UIController::resetSelectionAndCurrentTool() {
    if (!m_pProject)
        return false;
    // Comes before the deselection so that pending edits are committed while the selection they
    // may concern still stands.
    resetCurrentTool();
    m_pProject->getSelection()->deselectAll();
    return true;
}

void UIController::updateTempPan() {
    if (m_plan)
        m_plan->updateTempPan();
    if (m_panelHost)
        m_panelHost->updateTempPan();
    if (m_main3D)
        m_main3D->updateTempPan();
}

void UIController::invalidateAll2DViews() {
    for (CView2DBaseResourcer* view : {m_plan.get(), m_panelHost.get()})
        if (view)
            view->invalidateView();
}

void UIController::updateRulersUnits(EMetric metric) {
    for (CView2DBaseResourcer* view : {m_plan.get(), m_panelHost.get()})
        if (view)
            view->updateRulersUnits(metric);
}

void UIController::updateAll2DViewsSnapSensitivity() {
    for (CView2DBaseResourcer* view : {m_plan.get(), m_panelHost.get()})
        if (view)
            view->updateSnapSensitivity();
}

bool UIController::toggleSnapping() {
    CSettings* settings = CSettings::getSingleton();
    if (!settings)
        return false;
    const int sensitivity = settings->APGetSnapSensitivity();
    // The sign carries the on/off state and the magnitude the strength: 5 becomes -5, and the next
    // toggle gives 5 again. Zero has no sign to flip, so it turns into 8.
    settings->APSetSnapSensitivity(sensitivity != 0 ? -sensitivity : 8);
    updateAll2DViewsSnapSensitivity();
    return true;
}

// Dereferences the controllers on the strength of the visibility checks, so an override of those
// must answer true only when the controller is registered.
bool UIController::isMaterialPickerActive() const {
    return (is2DPlanViewVisible() && m_plan->isMaterialPickingMode()) ||
           (is3DViewVisible() && m_main3D->isMaterialPickingMode());
}

bool UIController::toggleMaterialPicker() {
    // The new state comes from the visible views but is given to hidden ones as well, which brings
    // the plan and the 3D view back in step if they differed.
    const bool picking = !isMaterialPickerActive();
    if (m_plan)
        m_plan->setMaterialPickingMode(picking);
    if (m_main3D)
        m_main3D->setMaterialPickingMode(picking);
    return true;
}

void UIController::refreshActive2DView(const Active2DViewRefresh& refresh) {
    // Works on the elevation only. A visible plan is returned first by getActive2DViewController,
    // so with both shown the cast or the kind check ends the refresh here.
    auto* elevation = dynamic_cast<CView2DPanelHostResourcer*>(getActive2DViewController());
    if (!elevation || elevation->getViewKind() != ELEVATION_VIEW)
        return;
    CProduct* shown = elevation->getCurrentPanelHost();
    // A host that left the project (deleted, or its storey gone) cannot be shown any more.
    if (shown && (!shown->getParent() || shown->getProject() != m_pProject)) {
        // The default host replaces the lost one, and re-initialising or choosing a host is
        // skipped this time; the outline lists below are still rebuilt when asked.
        elevation->setDefaultPanelHost(false);
    } else {
        if (refresh.reinitPanelHost)
            elevation->reinitPanelHost();
        // keepPanelHost overrides choosePanelHost when both are set.
        if (refresh.choosePanelHost && !refresh.keepPanelHost)
            elevation->setMostSuitablePanelHost(false);
    }
    if (refresh.rebuildPassiveContours)
        elevation->updatePassiveDrawingContoursList();
    if (refresh.rebuildActiveContours)
        elevation->updateActiveDrawingContoursList();
    // Comes after the lists are rebuilt, so the redraw shows the new outlines; a rebuilt list
    // forces it even without invalidateWholeView.
    if (refresh.invalidateWholeView || refresh.rebuildPassiveContours || refresh.rebuildActiveContours)
        elevation->invalidateView();
}

void UIController::attachPanelHost() {
    if (!m_pProject)
        return;
    // The settings are changed in a copy and take effect only through setInterfaceSettings. This
    // sets the last 2D view; the bits that make a view visible are left alone.
    CInterfaceSettings settings = m_pProject->getInterfaceSettings();
    settings.m_viewMode = kLastViewElevation;
    m_pProject->setInterfaceSettings(settings);
    if (auto* panelHost = dynamic_cast<CView2DPanelHostResourcer*>(m_panelHost.get()))
        panelHost->reinitPanelHost();
}

void UIController::detachPanelHost() {
    if (!m_pProject)
        return;
    if (m_panelHost)
        if (CViewContext* context = m_panelHost->getViewContext()) {
            const CXRect rect = m_panelHost->getVisibleRect();
            // Stores the middle of the visible rectangle: an origin x of 100 and a width of 400
            // give 300. Without a registered elevation controller or a context nothing is stored,
            // but the last view still changes to the plan.
            context->setLocation(
                CXPoint(rect.origin.x + rect.size.width * 0.5f, rect.origin.y + rect.size.height * 0.5f));
        }
    CInterfaceSettings settings = m_pProject->getInterfaceSettings();
    settings.m_viewMode = kLastViewPlan;
    m_pProject->setInterfaceSettings(settings);
}

} // namespace zelkcore
