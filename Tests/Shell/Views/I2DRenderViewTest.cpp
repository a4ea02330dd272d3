/*
 * Sets up a 2D view against a project and checks what becomes of its controller. A refused set-up
 * leaves none, the first accepted one makes it, and a repeat keeps the same controller while the
 * printing flag and the parent's new size still take effect. A context that is not a plan is
 * refused in the same way as a null one.
 */
#include "UI/Qt/Views/I2DRenderView.h"

#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Tests/Shell/ShellFixture.h"

#include <QWidget>

#include <memory>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::I2DRenderView;

TEST(RenderView, itsFirstSetUpMakesAPrintingPlanControllerThatLaterOnesKeep) {
    ASSERT_TRUE(shellEngineStarted());
    CProject project(nullptr);
    QWidget sheet;
    sheet.resize(320, 200);
    auto* view = new I2DRenderView(&sheet);
    EXPECT_TRUE(view->isPrintingMode());
    // The refusal must leave no controller behind, so that the call further down still counts as
    // the first set-up.
    EXPECT_FALSE(view->setupView(nullptr, &project));
    EXPECT_EQ(view->getViewResourcer(), nullptr);

    ASSERT_TRUE(view->setupView(project.getViewContext(PLAN_VIEW), &project));
    CView2DBaseResourcer* controller = view->getViewResourcer();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->isPrinting());
    EXPECT_TRUE(controller->isDisabledScheduledDrawing());
    EXPECT_EQ(controller->getViewContext(), project.getViewContext(PLAN_VIEW));
    EXPECT_EQ(view->geometry(), sheet.rect()) << "the view takes its parent's size";

    // Flag and parent size both change between the two set-ups; with unchanged values the checks
    // below could not tell a refresh from a leftover.
    view->setPrintingMode(false);
    sheet.resize(100, 80);
    ASSERT_TRUE(view->setupView(project.getViewContext(PLAN_VIEW), &project));
    EXPECT_EQ(view->getViewResourcer(), controller);
    EXPECT_FALSE(controller->isPrinting());
    EXPECT_EQ(view->geometry(), sheet.rect());
    view->destroy();
}

TEST(RenderView, anElevationContextGetsNoController) {
    ASSERT_TRUE(shellEngineStarted());
    CProject project(nullptr);
    I2DRenderView view;
    CObjPointer<CViewContext> elevation(new CViewContext(ELEVATION_VIEW, 0.01f));
    EXPECT_FALSE(view.setupView(elevation.get(), &project));
    EXPECT_EQ(view.getViewResourcer(), nullptr);
}

} // namespace
} // namespace quillotest
