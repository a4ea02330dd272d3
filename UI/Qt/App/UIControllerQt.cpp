/*
 * Carries requests for interface changes to the Qt main window, its views and its panels. The
 * window is looked up through m_document at the moment of a call, and a missing document, window
 * or view means the step that needs it is skipped. Work made of asynchronous steps goes through
 * queueActivity, which runs one activity at a time inside an undo group. The progress methods
 * share m_progressShown: showProgressDlgAsync sets it, closeProgressDlg clears it, and outside
 * that span they offer no sheet and drop the values they are given.
 */
#include "UI/Qt/App/UIControllerQt.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Events/CViewResourcer.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/pplx_vantrel.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/Views/I3DViewMain.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Inspector/IInspectorController.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Materials/IMaterialController.h"
#include "UI/Qt/App/IProgressSheetController.h"
#include "UI/Qt/App/MyDocument.h"


namespace quillo {

using namespace zelkcore;

UIControllerQt::UIControllerQt(MyDocument* document)
    : m_document(document), m_undoManager(document ? document->undoStack() : nullptr) {}

// The steps queued by queueActivity hold m_alive only weakly, so a waiting activity does not keep
// it in being; they test for its expiry before they use this object.
UIControllerQt::~UIControllerQt() {
    *m_alive = false;
}

CUndoManager* UIControllerQt::getUndoManager() const { return &m_undoManager; }

void UIControllerQt::copyProductsByDragAndDrop() {
    if (m_document)
        m_document->copyProductsByDragAndDrop();
}

// Without a document or a window the answer is false, that is, editable.
bool UIControllerQt::isReadOnly() const {
    const IMainWindow* window = m_document ? m_document->getMainWindowController() : nullptr;
    return window && window->isInViewingMode();
}

void UIControllerQt::destroyOgreDependentResources() {
    if (m_document && m_document->getMainWindowController())
        m_document->getMainWindowController()->destroyOgreDependentResources();
}

void UIControllerQt::onUpdateUserInterface(bool update2DViews, bool update3DViews) {
    if (m_document)
        m_document->onUpdateAll2DViews(update2DViews, update3DViews);
    // The icons are refreshed whatever the two flags say, even when both are false.
    updateOverlayIcons();
}

void UIControllerQt::updateUserInterfaceAfterCameraMove(bool full) {
    updateMain3DCameraDependent();
    IMainWindow* window = m_document ? m_document->getMainWindowController() : nullptr;
    if (window) {
        CView3DResourcer* view = getView3DResourcer();
        // A null camera is passed on when there is no 3D view, so the window must accept one.
        window->updateCameraControlsForCamera(view ? view->getViewCamera() : nullptr);
    }
    if (full)
        updateUserInterface(true, true);
    else if (window)
        window->updateView3DOverlayAreaIcon();
    // The inspector's cameras tab does not exist yet; the 3D view redraws.
    if (CView3DResourcer* view = getView3DResourcer())
        view->invalidateView();
}

void UIControllerQt::updateGestureOverlayPanelForAction(E3DOverlayAreaIcon icon) {
    IMainWindow* window = m_document ? m_document->getMainWindowController() : nullptr;
    // The cast yields null when the window's 3D view does not implement I3DViewMain, and the call
    // then does nothing.
    if (auto* view = window ? dynamic_cast<I3DViewMain*>(window->get3DView()) : nullptr)
        view->updateGestureOverlayPanelForAction(int(icon));
}

void UIControllerQt::updateAllFloatingPanelsPositionAndVisibility() {
    IMainWindow* window = m_document ? m_document->getMainWindowController() : nullptr;
    if (auto* view = window ? dynamic_cast<I3DViewMain*>(window->get3DView()) : nullptr)
        view->updateAllFloatingPanelsPositionAndVisibility();
}

// A refresh that reaches the 3D view draws it again: the time of day, the sky and the lights change
// its picture without touching the scene graph's nodes.
void UIControllerQt::refresh3DViews(bool resetCameraToViewContext, bool redraw) {
    UIController::refresh3DViews(resetCameraToViewContext, redraw);
    if (!redraw)
        return;
    // A hidden view is not invalidated.
    if (CView3DResourcer* view = getView3DResourcer(); view && view->isVisible())
        view->invalidateView();
}

void UIControllerQt::updateOverlayIcons() {
    if (IMainWindow* window = m_document ? m_document->getMainWindowController() : nullptr)
        window->updateView3DOverlayAreaIcon();
}

// Only the material's name is used; the texture transform is ignored. The inspector's material
// controller must also be an IMaterialController, otherwise nothing is shown.
void UIControllerQt::displayHoveredOverMaterial(const std::string& material, const CTextureTransform&) {
    IMainWindow* window = m_document ? m_document->getMainWindowController() : nullptr;
    IInspectorController* inspector = window ? window->getEmbeddedInspector() : nullptr;
    if (auto* page = inspector ? dynamic_cast<IMaterialController*>(inspector->materialController()) : nullptr)
        page->displayMaterialInDivider(material);
}

void UIControllerQt::updateHelpInterface(CViewResourcer* view) {
    IMainWindow* window = m_document ? m_document->getMainWindowController() : nullptr;
    CViewResourcer* first = getFirstViewResourcer();
    // The help text belongs to the first view alone. A null view stands for that one; a request
    // from another view is dropped so that it cannot replace the text.
    if (!window || !first || (view && view != first))
        return;
    window->updateHelpStringInterface(first->getHelpString());
    // The app delegate serves all windows, so only the topmost one may change its help topic.
    if (IAppDelegate* delegate = IAppDelegate::sharedAppDelegate(); delegate && delegate->topMainWindow() == window)
        delegate->helpInstructorToolChanged(first->getHelpInstructorStringID());
}

void UIControllerQt::reinitElevationViewUI(uint32_t) {
    auto* elevation = dynamic_cast<CView2DPanelHostResourcer*>(getView2DPanelHostResourcer());
    // The panel host is rebuilt only once the view has a context. The fit to the viewport follows
    // the rebuild, and the redraw comes last so that it shows the result of both.
    if (!elevation || !elevation->getViewContext())
        return;
    elevation->reinitPanelHost();
    elevation->adjustViewToViewport(false, true);
    elevation->invalidateView();
}

bool UIControllerQt::showRoofAssistantAndCloseUndoGroup(bool existingRoof) {
    IMainWindow* window = m_document ? m_document->getMainWindowController() : nullptr;
    return window && window->showRoofAssistantAndCloseUndoGroupForExistingRoof(existingRoof);
}

// Returns true for a command handled here and false when there is no window or the command is not
// one of the cases. EUIC_ShowTypeAndRepresentation passes on the window's own answer instead.
bool UIControllerQt::performUICommand(EUICommand command) {
    IMainWindow* window = m_document ? m_document->getMainWindowController() : nullptr;
    if (!window)
        return false;
    switch (command) {
    case EUIC_Show3DView: {
        // The 3D bit is added to the current mode, so the views already open stay. With 3D visible
        // already, the mode is left alone and only the focus moves.
        if (!window->is3DViewVisible())
            window->setMainWindowViewMode(window->mainWindowViewMode() | IMainWindow::kView3D, false);
        if (CView3DResourcer* view = getView3DResourcer(); view && view->isVisible())
            view->setKeyboardFocus();
        return true;
    }
    case EUIC_ShowElevationView:
        // The mask keeps the 3D bit if it was set and drops the others, so the elevation takes the
        // place of whatever 2D view was shown: 3D plus another view becomes 3D plus elevation.
        window->setMainWindowViewMode((window->mainWindowViewMode() & IMainWindow::kView3D) |
                                          IMainWindow::kViewElevation,
                                      false);
        return true;
    case EUIC_ShowTypeAndRepresentation:
        return window->editBehaviorRepresent();
    case EUIC_ShowLibraryMaterials:
    case EUIC_ShowLibraryObjects:
    case EUIC_ShowLibraryProjectTree:
        window->setLibraryVisible(true);
        // Pane 0 holds the objects, 1 the materials and 2 the project tree, the last being what
        // remains once the other two commands are ruled out.
        if (ILibraryController* library = window->getEmbeddedLibraryController())
            library->openLibraryPane(command == EUIC_ShowLibraryObjects ? 0 : command == EUIC_ShowLibraryMaterials ? 1 : 2);
        return true;
    default:
        // The light editor is not the bridge's.
        return false;
    }
}

bool UIControllerQt::addSelectionToLibrary() {
    // The objects tab asks for the new object's name and category before it stores anything.
    IMainWindow* window = m_document ? m_document->getMainWindowController() : nullptr;
    if (ILibraryController* library = window ? window->getEmbeddedLibraryController() : nullptr)
        library->addObjectsToLibrary();
    // True is returned with or without a library, so it does not tell that anything was stored.
    return true;
}

// Appends the activity to the chain that ends in m_activityTail. The continuation returns a task,
// which pplx unwraps, so run completes only when the activity's own task has: with A and B queued
// in turn, B does not ask the document for its slot before A has finished. An empty function is
// ignored.
void UIControllerQt::queueActivity(std::function<pplx::task<void>()> activity) {
    if (!activity)
        return;
    const pplx::task_options onMain(pplx::details::apple_ui_scheduler::instance());
    // A QPointer becomes null when the document is destroyed, so a step that runs later can test
    // it.
    QPointer<MyDocument> document(m_document);
    std::weak_ptr<bool> alive = m_alive;
    pplx::task<void> run = m_activityTail.then(
        [this, activity = std::move(activity), document, alive, onMain](pplx::task<void>) {
            // The document hands over its own end of the activity once nothing else runs.
            pplx::task_completion_event<MyDocument::ActivityDone> started;
            const auto begin = [this, alive, started](MyDocument::ActivityDone done) {
                // This object may have gone while the activity waited for its turn. The document's
                // slot is given back at once, and the exception in the event makes the
                // continuation that would run the activity be skipped.
                if (alive.expired()) {
                    done();
                    started.set_exception(std::make_exception_ptr(pplx::task_canceled()));
                    return;
                }
                // The group opens before the event is set, so that changes made by the activity
                // from its first step on fall inside it.
                getProject()->getCommands(true)->beginUndoGrouping();
                started.set(std::move(done));
            };
            // With the document gone there is no slot to wait for, and the activity begins at once
            // with an empty done.
            if (document)
                document->performActivity(begin);
            else
                begin([] {});
            return pplx::create_task(started, onMain)
                .then(
                    [this, activity, alive, onMain](MyDocument::ActivityDone done) {
                        pplx::task<void> work;
                        // A throw before the task exists counts as a failed task.
                        try {
                            work = activity();
                        } catch (...) {
                            work = pplx::task_from_exception<void>(std::current_exception());
                        }
                        // Taking the task rather than its value makes this continuation run after
                        // a failure too, so done is called either way and the document is not left
                        // waiting.
                        return work.then(
                            [this, alive, done](pplx::task<void> finished) {
                                // The group closes before the document may start what waits, a
                                // revert among them, which replaces the project.
                                if (!alive.expired())
                                    getProject()->getCommands(true)->endUndoGrouping(true);
                                done();
                                // The outcome is read only after the slot is given back. A failure
                                // is logged here and goes no further, so run does not fail because
                                // the activity did.
                                try {
                                    finished.get();
                                } catch (const std::exception& failure) {
                                    CXLogMessage(CXLogTypeMessage, "An activity failed: %s", failure.what());
                                } catch (...) {
                                    CXLogMessage(CXLogTypeMessage, "An activity failed");
                                }
                            },
                            onMain);
                    },
                    onMain);
        },
        onMain);
    // The tail swallows what is left, such as the cancellation set above, so that it ends as a
    // completed task with no unobserved exception.
    m_activityTail = run.then([](pplx::task<void> finished) {
        try {
            finished.get();
        } catch (...) {
        }
    });
}

IProgressSheetController* UIControllerQt::progressSheet() const {
    IMainWindow* window = m_document ? m_document->getMainWindowController() : nullptr;
    return window ? window->getProgressController() : nullptr;
}

void UIControllerQt::showProgressDlgAsync() {
    IMainWindow* window = m_document ? m_document->getMainWindowController() : nullptr;
    IProgressSheetController* sheet = progressSheet();
    // Calls are not counted: a second show while the sheet is up does nothing, and a single close
    // ends it. Without a sheet the flag stays false, so the matching close does nothing either.
    if (!sheet || m_progressShown)
        return;
    m_progressShown = true;
    sheet->beginModalProgressSheetForWindow(window, CXLocalizedString("Importing..."));
}

void UIControllerQt::closeProgressDlg() {
    if (!m_progressShown)
        return;
    // The flag is cleared even if the window has gone since, so a later show can start afresh.
    m_progressShown = false;
    if (IProgressSheetController* sheet = progressSheet())
        sheet->endModalProgressSheet();
}

pplx::cancellation_token UIControllerQt::getProgressCancellationToken() const {
    IProgressSheetController* sheet = m_progressShown ? progressSheet() : nullptr;
    // The token from none() is never cancelled, so callers can pass the result on without a test.
    return sheet ? sheet->getCancellationToken() : pplx::cancellation_token::none();
}

IProgressWindow* UIControllerQt::getProgressDialog() const {
    IProgressSheetController* sheet = m_progressShown ? progressSheet() : nullptr;
    // Null also while m_progressShown is set but the sheet itself is not up.
    return sheet && sheet->isSheetUp() ? sheet->sheet() : nullptr;
}

// Takes 0 to 100 and hands the sheet a fraction: 25 becomes 0.25.
void UIControllerQt::setProgressValue(double percent) {
    if (IProgressSheetController* sheet = m_progressShown ? progressSheet() : nullptr)
        sheet->shouldCancelWhileSetProgress(float(percent / 100.0));
}

} // namespace quillo
