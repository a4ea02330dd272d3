/*
 * Checks how the controller registers its four views, chooses among them and passes requests on,
 * using doubles that count the calls they get. The fixture makes the project, the controller and
 * the views but registers nothing, so a test can look at the state before and after registration.
 * The visible views follow from a bit mask in the project's interface settings, which setViews
 * writes, and most choices between views depend on that mask together with focus, pointer or the
 * 2D view shown last. The later tests follow a refresh, the overlay icons and the options of
 * selected products.
 */
#include "Core/Commands/Controller/UIController.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Tests/Commands/ViewControllerDoubles.h"
#include "Tests/Model/Products/ProductDoubles.h"
#include "Tests/Support/FreshUserDefaults.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quillotest {
namespace {

// A project with its controller and one view controller of each kind, not yet registered.
class Controller : public ::testing::Test {
protected:
    // The controller is made first because the project's constructor takes it; the member order
    // below ensures that. The fixture keeps a raw pointer and does not delete it.
    Controller() : controller(new TestUIController), project(new CProject(controller)) {}

    // viewsMode adds up bits: 1 for the 3D view, 2 for the plan, 4 for the elevation. lastView
    // names the 2D view shown last, 2 for the plan or 4 for the panel host.
    void setViews(int viewsMode, int lastView = 2) {
        CInterfaceSettings settings = project->getInterfaceSettings();
        settings.m_viewsMode = viewsMode;
        settings.m_viewMode = lastView;
        project->setInterfaceSettings(settings);
    }
    void registerAll() {
        controller->setView2DPlanResourcer(plan);
        controller->setView2DPanelHostResourcer(panelHost);
        controller->setView3DResourcer(main3D);
        controller->setPreview3DResourcer(preview3D);
    }

    // Has to stay above the project, which is initialised from it.
    TestUIController* controller;
    std::unique_ptr<CProject> project;
    // The doubles are owned here too, so they can still be examined after the controller or the
    // project has let go of them.
    std::shared_ptr<TestPlanView> plan = std::make_shared<TestPlanView>();
    std::shared_ptr<TestPanelHostView> panelHost = std::make_shared<TestPanelHostView>();
    std::shared_ptr<Test3DView> main3D = std::make_shared<Test3DView>();
    std::shared_ptr<Test3DView> preview3D = std::make_shared<Test3DView>();
};

TEST_F(Controller, registeringAttachesEachViewToItsContextAndStartsItsTool) {
    // The two 3D views start with different states to show that registering turns the first into
    // the main view and leaves the preview's own state alone.
    main3D->setDrawingState(E3DVDS_None);
    preview3D->setDrawingState(E3DViewDrawingState(0x4));
    registerAll();

    // View and record point at the same double: one side is what the controller sees, the other
    // holds the counts. Both 3D views share the model context and differ in their starting tool.
    const struct {
        CViewResourcer* view;
        ViewRecord* record;
        IfcGeometricProjectionEnum kind;
        int tool;
    } cases[] = {{plan.get(), plan.get(), PLAN_VIEW, E2DT_Selection},
                 {panelHost.get(), panelHost.get(), ELEVATION_VIEW, E2DT_Selection},
                 {main3D.get(), main3D.get(), MODEL_VIEW, E3DT_Selection},
                 {preview3D.get(), preview3D.get(), MODEL_VIEW, E3DT_Preview}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.view->getProject(), project.get()) << c.kind;
        EXPECT_EQ(c.view->getViewContext(), project->getViewContext(c.kind)) << c.kind;
        EXPECT_EQ(c.record->attachments, 1) << c.kind;
        EXPECT_EQ(c.record->tools, std::vector<int>{c.tool}) << c.kind;
    }
    EXPECT_EQ(main3D->getDrawingState(), E3DVDS_MainView);
    EXPECT_EQ(preview3D->getDrawingState(), E3DViewDrawingState(0x4));
    EXPECT_EQ(controller->getView2DPlanResourcer(), plan.get());
    EXPECT_EQ(controller->getView2DPanelHostResourcer(), panelHost.get());
    EXPECT_EQ(controller->getView3DResourcer(), main3D.get());
    EXPECT_EQ(controller->getPreview3DResourcer(), preview3D.get());
    // Four registrations give one synchronisation: it belongs to the plan, which draws the cone of
    // the 3D camera.
    EXPECT_EQ(controller->frustumSyncs, 1);
}

TEST_F(Controller, theSameControllerRegisteredAgainKeepsItsToolAndContext) {
    controller->setView2DPlanResourcer(plan);
    controller->setView2DPlanResourcer(plan);
    EXPECT_EQ(plan->getProject(), project.get());
    EXPECT_EQ(plan->getViewContext(), project->getViewContext(PLAN_VIEW));
    EXPECT_EQ(plan->attachments, 1);
    // A second tool would mean that registering again had thrown away what the user was doing.
    EXPECT_EQ(plan->tools.size(), 1u);
    // The plan still follows the 3D camera.
    EXPECT_EQ(controller->frustumSyncs, 2);

    controller->setView3DResourcer(main3D);
    controller->setView3DResourcer(main3D);
    EXPECT_EQ(main3D->getProject(), project.get());
    EXPECT_EQ(main3D->tools.size(), 1u);
}

TEST_F(Controller, aControllerItsViewAlreadyAttachedStillStartsAsTheMainView) {
    // A view host binds its controller to the project when it is made; registering it is then
    // what makes it the main view and starts its tool.
    main3D->setDrawingState(E3DVDS_None);
    // These two calls are the single attachment counted at the end; they bind the views without
    // starting a tool.
    main3D->setupViewContextAndProject(project->getViewContext(MODEL_VIEW), project.get());
    plan->setupViewContextAndProject(project->getViewContext(PLAN_VIEW), project.get());
    controller->setView3DResourcer(main3D);
    controller->setView2DPlanResourcer(plan);
    EXPECT_EQ(main3D->getDrawingState(), E3DVDS_MainView);
    EXPECT_EQ(main3D->tools, std::vector<int>{E3DT_Selection});
    EXPECT_EQ(plan->tools, std::vector<int>{E2DT_Selection});
    EXPECT_EQ(main3D->attachments, 1) << "not attached a second time";
    EXPECT_EQ(plan->attachments, 1);
}

TEST_F(Controller, anotherControllerOrAnEmptyPointerDetachesTheOldOne) {
    registerAll();
    auto newPlan = std::make_shared<TestPlanView>();
    // Replacing the plan clears both the project and the context of the old one, which would
    // otherwise keep pointers to a project it no longer belongs to.
    controller->setView2DPlanResourcer(newPlan);
    EXPECT_EQ(plan->getProject(), nullptr);
    EXPECT_EQ(plan->getViewContext(), nullptr);
    EXPECT_EQ(newPlan->getProject(), project.get());
    EXPECT_EQ(controller->getView2DPlanResourcer(), newPlan.get());

    controller->setView3DResourcer(nullptr);
    EXPECT_EQ(main3D->getProject(), nullptr);
    EXPECT_EQ(controller->getView3DResourcer(), nullptr);
    // Unregistering the plan still synchronises the frustum.
    const int syncs = controller->frustumSyncs;
    controller->setView2DPlanResourcer(nullptr);
    EXPECT_EQ(controller->frustumSyncs, syncs + 1);
    EXPECT_EQ(newPlan->getProject(), nullptr);
}

TEST_F(Controller, destroyingTheProjectDetachesEveryView) {
    registerAll();
    // The views outlive the project, so their pointers must be cleared during its destruction or
    // they would dangle.
    project.reset();
    for (CViewResourcer* view : std::initializer_list<CViewResourcer*>{plan.get(), panelHost.get(), main3D.get(),
                                                                       preview3D.get()}) {
        EXPECT_EQ(view->getProject(), nullptr);
        EXPECT_EQ(view->getViewContext(), nullptr);
    }
}

TEST_F(Controller, aViewIsVisibleWhenRegisteredAndItsModeBitIsSet) {
    // Mode 3 is 1 + 2, so the plan and the 3D view show; mode 7 shows all three kinds.
    const struct {
        int mode;
        bool plan, elevation, view3D;
    } cases[] = {{0, false, false, false}, {1, false, false, true}, {2, true, false, false},
                 {4, false, true, false},  {3, true, false, true},  {7, true, true, true}};
    // The same modes are tried first with nothing registered: a set bit without a view does not
    // make anything visible.
    for (const auto& c : cases) {
        setViews(c.mode);
        EXPECT_FALSE(controller->is2DPlanViewVisible() || controller->is2DElevationViewVisible() ||
                     controller->is3DViewVisible())
            << "nothing registered, mode " << c.mode;
    }
    registerAll();
    for (const auto& c : cases) {
        setViews(c.mode);
        EXPECT_EQ(controller->is2DPlanViewVisible(), c.plan) << c.mode;
        EXPECT_EQ(controller->is2DElevationViewVisible(), c.elevation) << c.mode;
        EXPECT_EQ(controller->is3DViewVisible(), c.view3D) << c.mode;
        // The list holds visible views only, with the plan ahead of the panel host, and the
        // comparison depends on that order.
        std::vector<CView2DBaseResourcer*> views;
        controller->getAll2DViewResourcers(views);
        std::vector<CView2DBaseResourcer*> expected;
        if (c.plan)
            expected.push_back(plan.get());
        if (c.elevation)
            expected.push_back(panelHost.get());
        EXPECT_EQ(views, expected) << c.mode;
    }
}

TEST_F(Controller, theActive2DViewFallsBackToTheOneShownLast) {
    registerAll();
    // A visible 2D view wins over the one shown last: mode 5 with last view 2 gives the panel
    // host. With both visible, as in mode 6, the plan wins. The last view decides when no 2D view
    // shows, as in modes 0 and 1.
    const struct {
        int mode, lastView;
        CView2DBaseResourcer* expected;
    } cases[] = {{1, 4, panelHost.get()}, {1, 2, plan.get()}, {0, 4, panelHost.get()}, {6, 4, plan.get()},
                 {5, 2, panelHost.get()}, {3, 4, plan.get()}};
    for (const auto& c : cases) {
        setViews(c.mode, c.lastView);
        EXPECT_EQ(controller->getActiveView2DResourcer(), c.expected) << c.mode << " " << c.lastView;
        EXPECT_EQ(controller->getOperatedViewResourcer(), c.expected) << c.mode << " " << c.lastView;
    }
    // The place shown last may be empty.
    controller->setView2DPanelHostResourcer(nullptr);
    setViews(1, 4);
    // Last view 4 now points at an empty place; the plan, though registered, does not step in.
    EXPECT_EQ(controller->getActiveView2DResourcer(), nullptr);
    // With no 2D view to ask, the controller itself serves as the operation data. The cast makes
    // both sides the same base pointer.
    EXPECT_EQ(controller->getOperationData(), static_cast<COperationData*>(controller));
}

TEST_F(Controller, theFirstViewIsTheFocusedOneElseThe2DOne) {
    registerAll();
    // Focus counts for a visible view: in mode 1 the focused plan is hidden and the 3D view is
    // taken. In mode 6 the plan comes out even though the elevation has the focus, and when the
    // plan and the 3D view both claim it, the plan wins.
    const struct {
        int mode;
        bool planFocus, elevationFocus, focus3D;
        CViewResourcer* expected;
    } cases[] = {{3, false, false, false, plan.get()},   {3, false, false, true, main3D.get()},
                 {3, true, false, true, plan.get()},     {5, false, true, false, panelHost.get()},
                 {6, false, true, false, plan.get()},    {1, true, false, false, main3D.get()},
                 {4, false, false, false, panelHost.get()}, {0, true, true, true, nullptr}};
    for (const auto& c : cases) {
        setViews(c.mode);
        // All three flags are written for each row, so nothing carries over from the row before.
        plan->focus = c.planFocus;
        panelHost->focus = c.elevationFocus;
        main3D->focus = c.focus3D;
        EXPECT_EQ(controller->getFirstViewResourcer(), c.expected) << c.mode << c.planFocus << c.focus3D;
    }
}

TEST_F(Controller, thePointerViewIsTheOneUnderThePointerElseThe2DOne) {
    registerAll();
    // The rectangles have different centres, (5, 10) and (50, 25), so the point returned tells
    // which view it came from.
    plan->setVisibleRect(CXRect(0, 0, 10, 20));
    main3D->visibleRect = CXRect(0, 0, 100, 50);
    setViews(3);

    CXPoint at;
    main3D->pointerInside = true;
    main3D->pointer = CXPoint(7, 8);
    EXPECT_EQ(controller->getPointerViewResourcer(&at), main3D.get());
    EXPECT_EQ(at, CXPoint(7, 8));

    // The pointer now counts as inside both views, and the plan is asked first.
    plan->pointerInside = true;
    plan->pointer = CXPoint(1, 2);
    EXPECT_EQ(controller->getPointerViewResourcer(&at), plan.get());
    EXPECT_EQ(at, CXPoint(1, 2));

    // Outside both: the 2D view, at the centre of what it shows.
    plan->pointerInside = main3D->pointerInside = false;
    EXPECT_EQ(controller->getPointerViewResourcer(&at), plan.get());
    EXPECT_EQ(at, CXPoint(5, 10));
    // With the plan hidden, the fallback is the 3D view and the centre of its rectangle.
    setViews(1);
    EXPECT_EQ(controller->getPointerViewResourcer(&at), main3D.get());
    EXPECT_EQ(at, CXPoint(50, 25));
    setViews(0);
    EXPECT_EQ(controller->getPointerViewResourcer(&at), nullptr);
}

TEST_F(Controller, aToolInProgressInThePlanOrMain3DViewMakesTheControllerActive) {
    EXPECT_FALSE(controller->hasActiveViewResourcer());
    registerAll();
    // No view is visible from here on, so the answers below show that a tool counts even in a
    // hidden view.
    setViews(0);
    EXPECT_FALSE(controller->hasActiveViewResourcer());
    // Tools in the panel host and in the preview do not count towards this answer.
    panelHost->active = preview3D->active = true;
    EXPECT_FALSE(controller->hasActiveViewResourcer());
    main3D->active = true;
    EXPECT_TRUE(controller->hasActiveViewResourcer());
    main3D->active = false;
    plan->active = true;
    EXPECT_TRUE(controller->hasActiveViewResourcer());
}

TEST_F(Controller, committingAsksEveryViewAndResettingDiscardsWhatWasRefused) {
    registerAll();
    // Attaching a view drops the tools it had, which discards their editing: count from here.
    plan->discards = panelHost->discards = main3D->discards = preview3D->discards = 0;
    panelHost->commitAnswer = false;
    EXPECT_FALSE(controller->commitEditing());
    // One refusal does not stop the round: the other views are still asked, three in all, and the
    // preview is left out.
    EXPECT_EQ(plan->commits + panelHost->commits + main3D->commits, 3);
    EXPECT_EQ(preview3D->commits, 0);

    // Emptied so that the comparison below sees just the tools set by the reset.
    for (ViewRecord* view : std::initializer_list<ViewRecord*>{plan.get(), panelHost.get(), main3D.get()})
        view->tools.clear();
    EXPECT_TRUE(controller->resetCurrentTool());
    // After one refusal the reset discards in all three views, also in those that had agreed to
    // commit.
    EXPECT_EQ(plan->discards + panelHost->discards + main3D->discards, 3);
    EXPECT_EQ(plan->tools, std::vector<int>{E2DT_Selection});
    EXPECT_EQ(panelHost->tools, std::vector<int>{E2DT_Selection});
    EXPECT_EQ(main3D->tools, std::vector<int>{E3DT_Selection});

    panelHost->commitAnswer = true;
    EXPECT_TRUE(controller->commitEditing());
    EXPECT_TRUE(controller->resetCurrentTool());
    // Still the 1 from the earlier reset, as the counter was not cleared in between.
    EXPECT_EQ(plan->discards, 1) << "nothing refused, nothing discarded";

    controller->readOnly = true;
    // In a read-only document the answer is false without any view being asked, so the count must
    // not move.
    const int commits = plan->commits;
    EXPECT_FALSE(controller->commitEditing());
    EXPECT_EQ(plan->commits, commits);
}

TEST_F(Controller, resettingTheSelectionAndToolEmptiesTheSelection) {
    CObjPointer<CProduct> product(new TestProduct(project->getSite()));
    project->getSelection()->selectProduct(product);
    registerAll();
    EXPECT_TRUE(controller->resetSelectionAndCurrentTool());
    EXPECT_TRUE(project->getSelection()->isSelectionEmpty());

    // A controller without a project has no selection to empty and reports failure.
    TestUIController detached;
    EXPECT_FALSE(detached.resetSelectionAndCurrentTool());
}

TEST_F(Controller, viewRequestsFanOutToTheRegisteredViews) {
    registerAll();
    // No view is visible, so the counts show that these requests go to registered views whether
    // they show or not.
    setViews(0);
    controller->invalidateAll2DViews();
    controller->updateAll2DViewsSnapSensitivity();
    controller->updateRulersUnits(METERS);
    controller->updateTempPan();
    for (ViewRecord* view : std::initializer_list<ViewRecord*>{plan.get(), panelHost.get()}) {
        EXPECT_EQ(view->invalidations, 1);
        EXPECT_EQ(view->snapUpdates, 1);
        EXPECT_EQ(view->rulerUpdates, 1);
        EXPECT_EQ(view->rulerMetric, METERS);
        EXPECT_EQ(view->tempPans, 1);
    }
    // The temporary pan is the one request here that also reaches the main 3D view; the preview
    // does not get it.
    EXPECT_EQ(main3D->tempPans, 1);
    EXPECT_EQ(preview3D->tempPans, 0);
}

TEST_F(Controller, snappingTogglesBetweenTheSensitivityAndItsNegative) {
    FreshUserDefaults defaults;
    CSettings settings;
    registerAll();
    // The sign says whether snapping is on and the size keeps the sensitivity, so 5 survives being
    // switched off as -5. Zero has no sign to turn and comes back as 8.
    const struct {
        int before, after;
    } cases[] = {{5, -5}, {-5, 5}, {0, 8}, {-8, 8}};
    for (const auto& c : cases) {
        settings.APSetSnapSensitivity(c.before);
        EXPECT_TRUE(controller->toggleSnapping());
        EXPECT_EQ(settings.APGetSnapSensitivity(), c.after) << c.before;
    }
    // Four rows make four toggles, and each one told both 2D views.
    EXPECT_EQ(plan->snapUpdates, 4);
    EXPECT_EQ(panelHost->snapUpdates, 4);
}

TEST_F(Controller, theMaterialPickerFollowsTheVisibleViewsAndSwitchesBoth) {
    registerAll();
    setViews(3);
    EXPECT_FALSE(controller->isMaterialPickerActive());
    EXPECT_TRUE(controller->toggleMaterialPicker());
    EXPECT_TRUE(plan->picking);
    EXPECT_TRUE(main3D->picking);
    EXPECT_TRUE(controller->isMaterialPickerActive());

    // A hidden view's mode does not count, but it is switched with the other.
    setViews(2);
    // Leaves the hidden 3D view picking while the visible plan is not. Both end up picking after
    // the toggle, so it gives both views one common state instead of flipping each by itself.
    plan->picking = false;
    EXPECT_FALSE(controller->isMaterialPickerActive());
    EXPECT_TRUE(controller->toggleMaterialPicker());
    EXPECT_TRUE(plan->picking);
    EXPECT_TRUE(main3D->picking);
    EXPECT_FALSE(preview3D->picking);
}

TEST_F(Controller, thePanelHostIsTheLast2DViewWhileAttachedAndKeepsItsCentreWhenDetached) {
    registerAll();
    controller->attachPanelHost();
    EXPECT_EQ(project->getInterfaceSettings().m_viewMode, 4);
    EXPECT_EQ(panelHost->reinits, 1);

    // The rectangle starts at (2, 4) and is 6 by 10, so its centre is (5, 9); that is the location
    // the elevation context keeps after the detach.
    panelHost->setVisibleRect(CXRect(2, 4, 6, 10));
    controller->detachPanelHost();
    // Detaching makes the plan the last 2D view again.
    EXPECT_EQ(project->getInterfaceSettings().m_viewMode, 2);
    EXPECT_EQ(project->getViewContext(ELEVATION_VIEW)->getLocation(), CXPoint(5, 9));
}

// Counts the posts of one notification.
class NotificationCounter {
public:
    // The observer is registered under this object's address, and the callback writes to its
    // counter.
    explicit NotificationCounter(const std::string& name) {
        CXEventCenter::addObserver(this, [this] { ++count; }, name);
    }
    // Must come before the counter goes away, or a later post would call into a dead object.
    ~NotificationCounter() { CXEventCenter::removeObserver(this); }
    // A copy would have an address that was never registered, and so would count nothing.
    NotificationCounter(const NotificationCounter&) = delete;
    NotificationCounter& operator=(const NotificationCounter&) = delete;
    int count = 0;
};

TEST_F(Controller, aRefreshReportsAChangedSelectionOnceAndClearsTheMarks) {
    NotificationCounter selectionChanged("Selection Changed Notification");
    registerAll();
    setViews(2);
    CObjPointer<CProduct> product(new TestProduct(project->getSite()));
    project->getSite()->addProduct(product.get());
    project->getSelection()->selectProduct(product);
    // Marks the project as changed, so that the refresh has views to invalidate and a mark to
    // clear.
    project->addChangedFlags(0x80);

    controller->updateUserInterface(true, false);
    EXPECT_EQ(selectionChanged.count, 1);
    EXPECT_FALSE(project->getSelection()->isChanged());
    EXPECT_EQ(project->getChangedFlags(), 0u);
    EXPECT_EQ(controller->refreshes, (std::vector<std::pair<bool, bool>>{{true, false}}));
    // Only the visible plan is refreshed: the change word asked for whole views.
    EXPECT_EQ(plan->invalidations, 1);
    EXPECT_EQ(panelHost->invalidations, 0);

    // A refresh with nothing new still counts as a refresh but posts no notification.
    controller->updateUserInterface(true, true);
    EXPECT_EQ(selectionChanged.count, 1) << "nothing changed since";
    // Changing the option of a selected product marks the selection as changed, although the same
    // product stays selected.
    project->getSelection()->setSelProductOpt(product.get(), 3);
    controller->updateUserInterface(false, false);
    EXPECT_EQ(selectionChanged.count, 2);
    EXPECT_EQ(controller->refreshes.size(), 3u);
}

TEST_F(Controller, theOverlayShowsCameraOrPathControlsForOneUnlockedProduct) {
    CObjPointer<CProduct> userCamera(new TestProduct(project->getSite(), ECI_UserCamera));
    CObjPointer<CProduct> lockedCamera(new TestProduct(project->getSite(), ECI_UserCamera));
    lockedCamera->setLocked(true);
    CObjPointer<CProduct> track(new TestProduct(project->getSite(), ECI_MovieTrack));
    CObjPointer<CProduct> chair(new TestProduct(project->getSite(), ECI_Furniture));
    CSelection& selection = *project->getSelection();
    const struct {
        // A row with two products gives no icon even though one is an unlocked camera: the
        // controls are for a single product.
        std::vector<CObjPointer<CProduct>> selected;
        int64_t trackOption;
        E3DOverlayAreaIcon primary;
    } cases[] = {{{userCamera}, -1, E3DOAI_UserCameraControls}, {{lockedCamera}, -1, E3DOAI_None},
                 {{track}, -1, E3DOAI_MovieTrack},              {{track}, 2, E3DOAI_MovieTrackNode},
                 {{userCamera, chair}, -1, E3DOAI_None},        {{chair}, -1, E3DOAI_None}};
    for (const auto& c : cases) {
        selection.setSelectedProducts(c.selected);
        // Set after the selection in every row. With -1 the track shows its general controls, with
        // 2 those of a node.
        selection.setSelMovieOpt(track.get(), c.trackOption);
        EXPECT_EQ(controller->getOverlayIcons(), std::make_pair(c.primary, E3DOAI_None)) << c.primary;
    }
}

TEST_F(Controller, choosingARoofSegmentGoesToEverySelectedRoofSideAndRefreshes) {
    CObjPointer<CProduct> side(new TestProduct(project->getSite(), ECI_RoofSide));
    CObjPointer<CProduct> other(new TestProduct(project->getSite(), ECI_RoofSide));
    CObjPointer<CProduct> chair(new TestProduct(project->getSite(), ECI_Furniture));
    CSelection& selection = *project->getSelection();
    selection.setSelectedProducts({side, other, chair});
    // Gives this side an option beforehand, so that the test can see which part of it survives the
    // change of segment.
    selection.setSelProductOpt(other.get(), 11);
    EXPECT_TRUE(controller->selectRoofSideSegment(3));
    EXPECT_EQ(selection.getSelProductOpt(side.get()), 15);
    // The numbers fit five options to a segment: 11 is segment 2 with remainder 1, and segment 3
    // with the same remainder is 3 * 5 + 1 = 16. The side without an option gets the plain 15.
    EXPECT_EQ(selection.getSelProductOpt(other.get()), 16);
    EXPECT_EQ(selection.getSelProductOpt(chair.get()), -1);
    // A negative segment is raised to 0 rather than refused.
    EXPECT_TRUE(controller->selectRoofSideSegment(-4));
    EXPECT_EQ(selection.getSelRoofSideSegment(side.get(), 9), 0);
    selection.deselectAll();
    EXPECT_TRUE(controller->selectRoofSideSegment(1));
    EXPECT_EQ(controller->refreshes.size(), 3u) << "an empty selection refreshes too";
}

TEST(UIController, withoutAProjectARefreshTellsNobody) {
    NotificationCounter selectionChanged("Selection Changed Notification");
    TestUIController controller;
    // Without a project there is no selection or change mark to read, so the refresh ends before
    // it reaches the recorded hook or the notification.
    controller.updateUserInterface(true, true);
    EXPECT_TRUE(controller.refreshes.empty());
    EXPECT_EQ(selectionChanged.count, 0);
    EXPECT_EQ(controller.getActiveView2DResourcer(), nullptr);
    EXPECT_EQ(controller.getFirstViewResourcer(), nullptr);
}

// Names are compared exactly: a lower-case "copy" and a "Copy " with a trailing space are both
// turned down, as is an empty name.
TEST(UIController, onlyFiveCommandsStayAvailableInAReadOnlyDocument) {
    for (const char* name : {"Copy", "JumpToSelection", "AddToLibrary", "ResetSelectionAndCurrentTool",
                             "ResetCurrentTool"})
        EXPECT_TRUE(UIController::canExecuteInReadOnlyMode(name)) << name;
    for (const char* name : {"Cut", "Paste", "Delete", "copy", "Copy ", ""})
        EXPECT_FALSE(UIController::canExecuteInReadOnlyMode(name)) << name;
}

} // namespace
} // namespace quillotest
