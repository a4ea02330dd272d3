#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Tests/Support/GlobalsWithRoots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zelkcore;
using quillotest::GlobalsWithRoots;

// A controller that writes down, in order, what the refresh asks of the views.
class RecordingController : public UIController {
public:
    void destroyOgreDependentResources() override {}
    bool isPlatformViewAttached(const CView2DBaseResourcer*) const override { return attached; }
    void sync2DFrustumWith3DContext() override { calls.push_back("sync frustum"); }
    void refresh3DViews(bool resetCamera, bool redraw) override {
        calls.push_back(std::string("3D") + (resetCamera ? " reset" : "") + (redraw ? " redraw" : ""));
    }
    void zoom2DViewsToFit() override { calls.push_back("zoom to fit"); }
    CView2DBaseResourcer* getActive2DViewController() const override { return active; }
    void refreshActive2DView(const Active2DViewRefresh& r) override {
        std::string call = "active";
        const std::pair<bool, const char*> parts[] = {
            {r.resetSelectionState, " selection"}, {r.rebuildPassiveContours, " passive"},
            {r.rebuildActiveContours, " activeContours"}, {r.choosePanelHost, " choose"},
            {r.keepPanelHost, " keep"}, {r.reinitPanelHost, " reinit"},
            {r.invalidateWholeView, " whole"}, {r.reapplyZoomToFit, " fit"}, {r.dropOperatedLayer, " layer"}};
        for (const auto& [on, name] : parts)
            if (on)
                call += name;
        calls.push_back(call);
    }
    void reinitElevationViewUI(uint32_t) override { calls.push_back("elevation UI"); }
    void invalidateBuildingInfoCollector() override { calls.push_back("building info"); }
    void invalidateInspectorVisitors() override { calls.push_back("inspector"); }

    bool attached = true;
    CView2DBaseResourcer* active = nullptr;
    std::vector<std::string> calls;
};

class ProjectViewRefresh : public ::testing::Test {
protected:
    ProjectViewRefresh()
        : controller(new RecordingController), project(controller), plan(&project, project.getViewContext(PLAN_VIEW)),
          elevation(&project, project.getViewContext(ELEVATION_VIEW)) {
        // The refresh that a new project needs first, and the storey's plan as the plan view
        // caches it when it draws: a storey without one counts as a changed plan.
        project.update(false, false, {});
        project.getCurrentBuildingStorey()->getLevelPlan(false);
        project.setChangedFlags(0);
        project.getSelection()->clearChanged();
        controller->calls.clear();
    }
    std::vector<std::string> refreshWith(uint32_t word, bool refreshInspector, bool refresh3D) {
        project.setChangedFlags(word);
        project.update(refreshInspector, refresh3D, {&plan});
        std::vector<std::string> calls = controller->calls;
        controller->calls.clear();
        project.setChangedFlags(0);
        return calls;
    }

    RecordingController* controller; // owned by the project
    CProject project;
    CView2DBaseResourcer plan;
    CView2DBaseResourcer elevation;
};

using Calls = std::vector<std::string>;

TEST_F(ProjectViewRefresh, theChangeWordTellsTheElevationViewWhatToRebuild) {
    controller->active = &elevation;
    struct Case {
        uint32_t word;
        Calls calls;
    };
    const Case cases[] = {
        {0x0, {"3D", "active layer"}},
        {0x20000, {"3D", "active passive layer"}},
        {0x40000, {"3D", "active activeContours layer"}},
        {0x100000, {"3D", "active activeContours whole layer"}},
        // A new current structure makes the plans change too.
        {0x80, {"3D", "active choose layer", "building info"}},
        {0x20, {"3D", "active choose keep whole layer", "building info"}},
        {0x10000, {"3D", "active reinit whole layer"}},
        {0x2, {"3D", "active layer", "elevation UI"}},
        {0x1000, {"sync frustum", "3D reset", "active layer"}},
        {0x80000, {"3D", "zoom to fit", "active layer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(refreshWith(c.word, false, false), c.calls);
    }
}

TEST_F(ProjectViewRefresh, thePlanViewFitsAgainAndIgnoresTheElevationBits) {
    controller->active = &plan;
    EXPECT_EQ(refreshWith(0x20000 | 0x10000 | 0x2, false, true), (Calls{"3D redraw", "active fit layer"}));
    project.getSelection()->selectProduct(project.getSite()->getCompass());
    EXPECT_EQ(refreshWith(0, false, false), (Calls{"3D", "active selection fit layer"}));
}

TEST_F(ProjectViewRefresh, aFullRefreshAloneMarksThePlansAndTheInspector) {
    EXPECT_EQ(refreshWith(0x80, true, false), (Calls{"3D", "building info", "inspector"}));
    project.setChangedFlags(0x80);
    project.update(true, false, {&plan});
    EXPECT_EQ(project.getChangedFlags(), 0x80u | 0x10u | 0x8u);
    controller->calls.clear();

    // While a drag runs the views follow, but the plans and the inspector wait.
    controller->active = &plan;
    project.setOperationInProgress(true);
    EXPECT_EQ(refreshWith(0x80, true, false), (Calls{"3D", "active fit"}));
}

// A storey whose level plan was dropped, and nothing else changed, still refreshes the building
// information; a plan kept cached does not.
TEST_F(ProjectViewRefresh, aDroppedLevelPlanAloneRefreshesTheBuildingInformation) {
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    EXPECT_EQ(refreshWith(0, true, false), (Calls{"3D", "inspector"})) << "the plans are as they were";

    storey->invalidateLevelPlanDueTo(storey);
    project.setChangedFlags(0);
    project.update(true, false, {&plan});
    EXPECT_EQ(controller->calls, (Calls{"3D", "building info", "inspector"}));
    EXPECT_EQ(project.getChangedFlags(), 0x10u | 0x8u);
    controller->calls.clear();

    // Only a full refresh looks at the plans.
    project.setOperationInProgress(true);
    EXPECT_EQ(refreshWith(0, true, false), (Calls{"3D"}));
}

TEST_F(ProjectViewRefresh, aViewThatNothingShowsEndsTheRefresh) {
    controller->active = &plan;
    controller->attached = false;
    EXPECT_TRUE(refreshWith(0x80 | 0x1000, true, true).empty());
    // With both views given, one without a host does not stop the other.
    project.setChangedFlags(0x1000);
    project.update(false, false, {&plan, &elevation});
    EXPECT_EQ(controller->calls.front(), "sync frustum");
}

TEST(CProject, openingEndsOnceAControllerShowsTheDocumentAndNoPictureWaits) {
    GlobalsWithRoots globals;
    const std::string path = "/documents/House.qlzd";
    ASSERT_TRUE(globals.addToFailedToOpenProjectsList(path));
    globals.storeFailedToOpenProjectsList();
    {
        // Previews have no controller: they never finish opening a document.
        CProject preview(nullptr);
        preview.setOpeningPath(path);
        preview.endRedrawAfterOpening();
        EXPECT_TRUE(preview.isRedrawAfterOpening());
        EXPECT_TRUE(globals.foundInFailedToOpenProjectsList(path));
    }
    CProject project(new RecordingController);
    project.setOpeningPath(path);
    project.endRedrawAfterOpening();
    EXPECT_FALSE(project.isRedrawAfterOpening());
    EXPECT_FALSE(globals.foundInFailedToOpenProjectsList(path));
    // Nothing is being opened any more.
    project.endRedrawAfterOpening();
    EXPECT_FALSE(project.isRedrawAfterOpening());
}

} // namespace
