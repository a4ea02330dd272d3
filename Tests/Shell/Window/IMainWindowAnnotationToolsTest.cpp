/*
 * Drives the dimension, layout guide and text tools of the plan window with simulated mouse and
 * key input and checks what ends up on the current storey. Positions are written relative to a
 * shared origin, so a test has to set that origin before it turns offsets into plan points. Tools
 * are chosen through the window's actions or directly on the plan controller, and the resulting
 * annotations are then collected from the storey by type. Saved states are compared as strings,
 * showing that undo or Escape gives back the earlier project and that redo gives back the later
 * one.
 */
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Tools2D/CInputHandlerView2DCreateMeasurement.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/PlanWindowFixture.h"

#include <QKeyEvent>

#include <vector>

namespace quillotest {
namespace {

using quillo::IMainWindow;
using zelkcore::CXPoint;

// A window with a 4 m square room drawn by the room tool, whose walls the dimensions bind to.
class AnnotationToolsWindowTest : public PlanWindowTest {
protected:
    // Puts the origin 2 m left of and below the middle, so the rectangle from p(0, 0) to p(4, 4)
    // lies centred on it. The selection tool is chosen again at the end, because later clicks
    // would otherwise go to the room tool.
    IMainWindow* openRoomWindow() {
        IMainWindow* window = openWindow();
        // Has to come before the room is drawn. The tests click at -0.1 and 4.1, which are the
        // outer faces of walls 0.2 thick centred on the drawn lines.
        window->getProject()->setDefaultWallThickness(0.2f);
        const CXPoint middle = PlanWindowTest::middle(*window);
        m_origin = CXPoint(middle.x - 2.0f, middle.y - 2.0f);
        window->planToolAction("toolCreateRoom2D")->trigger();
        drag(*window, p(0, 0), p(4, 4));
        window->planToolAction("toolSelection")->trigger();
        return window;
    }
    CXPoint p(float x, float y) const { return CXPoint(m_origin.x + x, m_origin.y + y); }
    // Picks the current storey's auxiliary products that cast to T. The result holds plain
    // pointers that keep nothing alive, so it is collected afresh after an undo instead of being
    // reused.
    template <class T>
    static std::vector<T*> annotations(IMainWindow& window) {
        std::vector<T*> found;
        for (const auto& product : window.getProject()->getCurrentBuildingStorey()->getAuxiliaryProducts())
            if (auto* annotation = dynamic_cast<T*>(product.get()))
                found.push_back(annotation);
        return found;
    }
    // Delivers the key straight to the 2D view, so keyboard focus plays no part. Press and release
    // are both sent, and pending events are then handled before the caller checks the outcome.
    static void escape(IMainWindow& window) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(window.get2DView(), &key);
        }
        QApplication::processEvents();
    }
    // The edit items are validated first, so that the title read belongs to the present undo
    // stack.
    std::string undoTitle(IMainWindow& window) {
        window.validateEditItems();
        return window.undoAction()->text().toStdString();
    }
    // Plan point that p(0, 0) stands for; set by openRoomWindow or by the test itself.
    CXPoint m_origin;
};

TEST_F(AnnotationToolsWindowTest, threeClicksDrawADimensionBoundToTwoWallCorners) {
    IMainWindow* window = openRoomWindow();
    ASSERT_EQ(undoTitle(*window), "Undo Create Room");
    const std::string before = saved(*window);
    window->planToolAction("toolMeasurement2D")->trigger();
    zelkcore::CView2DBaseResourcer* plan = window->getPlanController();
    // The handler is looked up after the action is triggered, since it belongs to the tool then in
    // use. The same pointer is read after each click to follow the tool from second end to line to
    // idle.
    auto* tool = dynamic_cast<zelkcore::CInputHandlerView2DCreateMeasurement*>(plan->getNestedInputHandler());
    ASSERT_NE(tool, nullptr);

    // The outer corners of the bottom wall, then the line below it.
    click(*window, p(-0.1f, -0.1f));
    EXPECT_EQ(tool->getState(), zelkcore::CInputHandlerView2DCreateMeasurementBase::ES_SecondEnd);
    click(*window, p(-0.1f, -0.1f));
    EXPECT_EQ(tool->getState(), zelkcore::CInputHandlerView2DCreateMeasurementBase::ES_SecondEnd)
        << "a second click on the first end fixes nothing";
    moveTo(*window, p(2, -0.1f));
    click(*window, p(4.1f, -0.1f));
    EXPECT_EQ(tool->getState(), zelkcore::CInputHandlerView2DCreateMeasurementBase::ES_Line);
    moveTo(*window, p(2, -0.8f));
    click(*window, p(2, -1.0f));
    EXPECT_EQ(tool->getState(), zelkcore::CInputHandlerView2DCreateMeasurementBase::ES_Idle) << "tool 34 stays";

    const auto dimensions = annotations<zelkcore::CMeasurement>(*window);
    ASSERT_EQ(dimensions.size(), 1u);
    zelkcore::CMeasurement* dimension = dimensions[0];
    // Both ends must refer to a wall and carry a binding index of 0 or more; an end placed in free
    // space has -1 instead.
    for (size_t end : {0u, 1u}) {
        ASSERT_NE(dimension->getLimit(end), nullptr);
        EXPECT_NE(dynamic_cast<zelkcore::CWall*>(dimension->getLimit(end)->getProduct().get()), nullptr);
        EXPECT_GE(dimension->getLimit(end)->getBindingIndex(), 0);
    }
    // Measured between outer corners: 4.1 - (-0.1) = 4.2, the 4 m drawn plus half a wall thickness
    // at either end.
    EXPECT_NEAR(dimension->getSizeValue(), 4.2f, 1e-3f);
    EXPECT_EQ(undoTitle(*window), "Undo Insert Dimension");

    const std::string after = saved(*window);
    window->undoAction()->trigger();
    EXPECT_TRUE(annotations<zelkcore::CMeasurement>(*window).empty());
    const std::string undone = saved(*window);
    // Compared inside EXPECT_TRUE so that a failure prints the first difference and not both saved
    // strings in full.
    EXPECT_TRUE(undone == before) << firstDifference(undone, before);
    window->redoAction()->trigger();
    const std::string redone = saved(*window);
    EXPECT_TRUE(redone == after) << firstDifference(redone, after);
}

TEST_F(AnnotationToolsWindowTest, aFreeSecondEndStaysUnboundAndEscapeLeavesNoStep) {
    IMainWindow* window = openRoomWindow();
    const std::string before = saved(*window);
    zelkcore::CView2DBaseResourcer* plan = window->getPlanController();
    plan->setCurrent2DTool(zelkcore::E2DT_CreateMeasurementOnce, true);

    // Escape after the first end: nothing, and the room stays the step to undo.
    click(*window, p(-0.1f, -0.1f));
    // Leaves the tool waiting for its second end, so Escape interrupts a dimension that is already
    // begun.
    moveTo(*window, p(2, -2));
    escape(*window);
    EXPECT_TRUE(annotations<zelkcore::CMeasurement>(*window).empty());
    EXPECT_EQ(undoTitle(*window), "Undo Create Room");
    // An abandoned dimension must not turn up as a step that can be redone either.
    EXPECT_FALSE(window->redoAction()->isEnabled());
    const std::string escaped = saved(*window);
    EXPECT_TRUE(escaped == before) << firstDifference(escaped, before);

    // The tool is chosen again, as the run before it ended with Escape.
    plan->setCurrent2DTool(zelkcore::E2DT_CreateMeasurementOnce, true);
    click(*window, p(-0.1f, -0.1f));
    // This point is 1.9 m below the bottom wall's outer face at y = -0.1, so there is no corner to
    // bind to.
    click(*window, p(2, -2));
    click(*window, p(3, -2.5f));
    const auto dimensions = annotations<zelkcore::CMeasurement>(*window);
    ASSERT_EQ(dimensions.size(), 1u);
    EXPECT_NE(dimensions[0]->getLimit(0)->getProduct().get(), nullptr);
    // The free end still has a limit object, but with no product behind it.
    EXPECT_EQ(dimensions[0]->getLimit(1)->getProduct().get(), nullptr);
    EXPECT_EQ(dimensions[0]->getLimit(1)->getBindingIndex(), -1);
    EXPECT_EQ(plan->getCurrent2DTool(), zelkcore::E2DT_Selection) << "tool 35 is done after one dimension";
}

// No room is drawn here, so the undo stack starts empty and a disabled undo action proves that the
// rejected guide left no step.
TEST_F(AnnotationToolsWindowTest, theHorizontalGuideDropsWhereReleasedAndNotOutsideTheView) {
    IMainWindow* window = openWindow();
    const CXPoint middle = PlanWindowTest::middle(*window);
    m_origin = middle;
    zelkcore::CView2DBaseResourcer* plan = window->getPlanController();
    const std::string before = saved(*window);
    ASSERT_NE(window->planToolAction("toolGuideHorizontal2D"), nullptr);

    // Dropped beyond the view's edge: taken back.
    window->planToolAction("toolGuideHorizontal2D")->trigger();
    const zelkcore::CXRect visible = plan->getVisibleRect();
    moveTo(*window, p(0, 0));
    // Halfway across the view but 1 unit past its upper y limit, so y alone puts the point
    // outside.
    const CXPoint outside(visible.origin.x + visible.size.width / 2.0f, visible.getMaxY() + 1.0f);
    moveTo(*window, outside);
    click(*window, outside);
    EXPECT_TRUE(annotations<zelkcore::CLayoutGuide>(*window).empty());
    EXPECT_FALSE(window->undoAction()->isEnabled());
    const std::string dropped = saved(*window);
    EXPECT_TRUE(dropped == before) << firstDifference(dropped, before);
    EXPECT_EQ(plan->getCurrent2DTool(), zelkcore::E2DT_Selection);

    // The action is triggered a second time because the rejected drop has already gone back to the
    // selection tool.
    window->planToolAction("toolGuideHorizontal2D")->trigger();
    moveTo(*window, p(0, 0));
    moveTo(*window, p(0.5f, 1.25f));
    click(*window, p(0.5f, 1.25f));
    const auto guides = annotations<zelkcore::CLayoutGuide>(*window);
    ASSERT_EQ(guides.size(), 1u);
    EXPECT_EQ(guides[0]->getType(), zelkcore::ELGT_Horizontal);
    EXPECT_EQ(undoTitle(*window), "Undo Insert Layout Guide");
    EXPECT_EQ(plan->getCurrent2DTool(), zelkcore::E2DT_Selection) << "one guide, then the selection tool";
    const std::string after = saved(*window);
    window->undoAction()->trigger();
    const std::string undone = saved(*window);
    EXPECT_TRUE(undone == before) << firstDifference(undone, before);
    window->redoAction()->trigger();
    const std::string redone = saved(*window);
    EXPECT_TRUE(redone == after) << firstDifference(redone, after);
}

TEST_F(AnnotationToolsWindowTest, aClickPlacesATextOfTheDefaultSizeAndATinyBoxLeavesNothing) {
    IMainWindow* window = openWindow();
    m_origin = PlanWindowTest::middle(*window);
    zelkcore::CView2DBaseResourcer* plan = window->getPlanController();
    const std::string before = saved(*window);

    // A box dragged out to less than two points on screen: taken back, nothing to undo.
    plan->setCurrent2DTool(zelkcore::E2DT_CreateTextOnce, true);
    // Kept in widget coordinates to work out below how many pixels one plan unit covers.
    const QPointF from = at(*window, p(0, 0));
    moveTo(*window, p(0, 0));
    m_clock += 5000;
    button(*window, QEvent::MouseButtonPress, p(0, 0));
    // Beyond the tap reach along x, under a point along y.
    const float perPixel = 1.0f / float(at(*window, p(1, 0)).x() - from.x());
    // Pixel distances are turned into plan units so the drag is equally small on screen at any
    // zoom. If one unit covers 50 pixels, perPixel is 0.02 and the point is (0.24, 0.01).
    moveTo(*window, p(12 * perPixel, 0.5f * perPixel), true);
    button(*window, QEvent::MouseButtonRelease, p(12 * perPixel, 0.5f * perPixel));
    EXPECT_TRUE(annotations<zelkcore::CText>(*window).empty());
    window->validateEditItems();
    EXPECT_FALSE(window->undoAction()->isEnabled());
    EXPECT_FALSE(window->redoAction()->isEnabled());
    const std::string tiny = saved(*window);
    EXPECT_TRUE(tiny == before) << firstDifference(tiny, before);
    EXPECT_EQ(plan->getCurrent2DTool(), zelkcore::E2DT_Selection) << "tool 33 is done after one text";

    // The tool variant without Once: a plain click gives the text its default size, and the tool
    // stays chosen afterwards.
    plan->setCurrent2DTool(zelkcore::E2DT_CreateText, true);
    click(*window, p(1, 1));
    const auto texts = annotations<zelkcore::CText>(*window);
    ASSERT_EQ(texts.size(), 1u);
    // The default size follows the view's line width: at a width of 0.01 the text would be 1.5 by
    // 1.0.
    const float line = plan->getLineWidth();
    EXPECT_NEAR(texts[0]->getRealSize().width, 150 * line, 1e-4f);
    EXPECT_NEAR(texts[0]->getRealSize().height, 100 * line, 1e-4f);
    EXPECT_EQ(undoTitle(*window), "Undo Insert Text Annotation");
    EXPECT_EQ(plan->getCurrent2DTool(), zelkcore::E2DT_CreateText) << "tool 32 stays";
    const std::string after = saved(*window);
    window->undoAction()->trigger();
    const std::string undone = saved(*window);
    EXPECT_TRUE(undone == before) << firstDifference(undone, before);
    window->redoAction()->trigger();
    const std::string redone = saved(*window);
    EXPECT_TRUE(redone == after) << firstDifference(redone, after);
}

} // namespace
} // namespace quillotest
