/*
 * Changes the visible area of a plan view by zooming, scrolling and resizing, and checks that the
 * layout guides of the shown storey are stretched to match, and that a run of resizes asks for a
 * single interface update. Changes go in through the view or its scroll area; once events are
 * processed, the guides' start and length are compared with the view's visible rectangle. The
 * guides are followed only while the plan's view context has an inspected product. A counting UI
 * controller records the update requests and passes them on.
 */
#include "UI/Qt/Views/I2DView.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Shell/ViewHostDoubles.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::I2DView;

// Counts the interface updates the views ask for.
class CountingUIController : public UIController {
public:
    // Counts requests for 2D without 3D; one for both is passed on uncounted. The base call keeps
    // the normal update running.
    void updateUserInterface(bool update2DViews, bool update3DViews) override {
        if (update2DViews && !update3DViews)
            ++m_planUpdates;
        UIController::updateUserInterface(update2DViews, update3DViews);
    }
    int m_planUpdates = 0;
};

// A plan view in its scroll view over a storey with one horizontal and one vertical layout guide.
class PlanLayoutGuides : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shellEngineStarted());
        ui = new CountingUIController();
        project = std::make_unique<CProject>(ui);
        view = new I2DView(nullptr, project.get());
        scroll = std::make_unique<quillo::IPanelComposerExtScrollView>(view);
        view->setWindowController(&host);
        scroll->resize(400, 300);
        scroll->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(scroll.get()));
        QApplication::processEvents();

        CBuildingStorey* storey = project->getCurrentBuildingStorey();
        // The guides are added after the window has been laid out, so the first layout can't have
        // set them.
        horizontal = CLayoutGuide::createLayoutGuide(storey, CXPoint(1, 2), ELGT_Horizontal);
        vertical = CLayoutGuide::createLayoutGuide(storey, CXPoint(3, 4), ELGT_Vertical);
        storey->addProduct(horizontal.get());
        storey->addProduct(vertical.get());
        // A common starting zoom that differs from the 2.0 and 0.5 used later, so each zoom case
        // is a real change.
        view->setZoomByVal(1.0f);
    }
    void TearDown() override {
        view->destroy();
        scroll.reset();
        project.reset();
    }

    // Each guide spans the view's visible rectangle along its own direction.
    void expectGuidesSpanTheVisibleRect() const {
        // For a visible rectangle at (-2, -1) sized 8 by 6, the horizontal guide must start at -2
        // with length 8, and the vertical one at -1 with length 6. The width is checked first
        // because an empty rectangle would prove nothing.
        const CXRect visible = view->getViewResourcer()->getVisibleRect();
        ASSERT_GT(visible.size.width, 0.0f);
        EXPECT_FLOAT_EQ(horizontal->getViewStart(), visible.origin.x);
        EXPECT_FLOAT_EQ(horizontal->getViewLength(), visible.size.width);
        EXPECT_FLOAT_EQ(vertical->getViewStart(), visible.origin.y);
        EXPECT_FLOAT_EQ(vertical->getViewLength(), visible.size.height);
    }

    CXSimpleRunLoop loop;
    RecordingHostWindow host;
    CountingUIController* ui = nullptr; // owned by the project
    std::unique_ptr<CProject> project;
    I2DView* view = nullptr;
    std::unique_ptr<quillo::IPanelComposerExtScrollView> scroll;
    CObjPointer<CLayoutGuide> horizontal, vertical;
};

TEST_F(PlanLayoutGuides, everyChangeOfTheVisibleAreaReachesTheGuidesOfTheShownStorey) {
    // The cases share one view and build on each other: the scrolls run at the zoom of 2 set by
    // the first, and the last goes from 2 down to 0.5.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a zoom", [this] { view->setZoomByVal(2.0f); }},
        {"a horizontal scroll",
         [this] {
             QScrollBar* bar = scroll->horizontalScrollBar();
             // A scroll bar clamps its value to its range. With no room to move, the visible area
             // would stay put and the assertion in the loop would stop the test.
             bar->setValue(bar->value() + 40);
         }},
        {"a vertical scroll",
         [this] {
             QScrollBar* bar = scroll->verticalScrollBar();
             bar->setValue(bar->value() - 30);
         }},
        {"a larger window", [this] { scroll->resize(520, 380); }},
        {"zooming out", [this] { view->setZoomByVal(0.5f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CXRect before = view->getViewResourcer()->getVisibleRect();
        c.change();
        QApplication::processEvents();
        const CXRect after = view->getViewResourcer()->getVisibleRect();
        // If nothing had moved, the guides could still be right from the step before, and the case
        // would pass without testing its change.
        ASSERT_FALSE(before.origin == after.origin && before.size.width == after.size.width &&
                     before.size.height == after.size.height)
            << "the visible area moved";
        expectGuidesSpanTheVisibleRect();
    }
}

TEST_F(PlanLayoutGuides, withoutAShownStructureNoGuideIsTouched) {
    // This first scroll, with the storey still shown, proves that the guides do follow, so their
    // standstill later is due to the cleared product.
    QScrollBar* bar = scroll->horizontalScrollBar();
    bar->setValue(bar->value() + 40);
    expectGuidesSpanTheVisibleRect();
    // Each value would react to one of the changes below: the horizontal start to the sideways
    // scroll, the vertical length to the height going from 300 to 380.
    const float start = horizontal->getViewStart(), length = vertical->getViewLength();
    project->getViewContext(PLAN_VIEW)->setInspectedProduct(nullptr);
    bar->setValue(bar->value() + 40);
    scroll->resize(520, 380);
    QApplication::processEvents();
    EXPECT_EQ(horizontal->getViewStart(), start);
    EXPECT_EQ(vertical->getViewLength(), length);
}

// The panes are brought up to date once when a run of resizes settles, not on every step.
TEST_F(PlanLayoutGuides, aRunOfResizesUpdatesTheInterfaceOnceItSettles) {
    // Lets an update still pending from the fixture's own resize and show arrive before the
    // baseline is taken.
    QTest::qWait(300);
    const int before = ui->m_planUpdates;
    // Each width differs from the last, starting from the fixture's 400, so each step is a real
    // resize.
    for (int width : {420, 440, 460}) {
        scroll->resize(width, 320);
        QApplication::processEvents();
    }
    EXPECT_EQ(ui->m_planUpdates, before) << "nothing while the resize goes on";
    QTest::qWait(400);
    // Three resizes, one update. Only 2D requests without 3D are counted, so the update must also
    // leave the 3D views out.
    EXPECT_EQ(ui->m_planUpdates, before + 1);
}

} // namespace
} // namespace quillotest
