/*
 * Draws an L of two walls in the plan with mouse events, then takes it back and restores it
 * through the window's undo and redo actions. The wall tool is chosen by triggering its action,
 * and the controller is checked for the matching tool and input handler before the first click.
 * Snapshots from saved() around the drawing are the reference for undo and redo, while wall counts
 * show that the whole chain is one step.
 */
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Undo/CUndoManager.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Tools2D/CInputHandlerView2DCreateWall.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/PlanWindowFixture.h"
#include "UI/Qt/Views/I2DView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <vector>

namespace quillotest {
namespace {

using quillo::IMainWindow;

// A new document's window whose plan is drawn on by synthetic mouse events.
class WallToolWindowTest : public PlanWindowTest {
protected:
    // Adds 1 for each product of the current storey that casts to CWall and 0 for the others, so
    // the result is independent of order and of other product types.
    static size_t wallCount(IMainWindow& window) {
        size_t count = 0;
        for (const auto& product : window.getProject()->getCurrentBuildingStorey()->getProducts())
            count += dynamic_cast<zelkcore::CWall*>(product.get()) != nullptr;
        return count;
    }
};

TEST_F(WallToolWindowTest, anLDrawnThroughThePlanUndoesAndRedoesFromTheEditMenu) {
    IMainWindow* window = openWindow();
    QAction* tool = window->planToolAction("toolStraightWall2D");
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(window->planToolAction("toolSelection"), nullptr);
    // An unknown name yields null, so the null checks above really prove that the two tools exist.
    EXPECT_EQ(window->planToolAction("noSuchTool"), nullptr);
    tool->trigger();
    zelkcore::CView2DBaseResourcer* controller = window->getPlanController();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->getCurrent2DTool(), zelkcore::E2DT_CreateWall);
    ASSERT_NE(dynamic_cast<zelkcore::CInputHandlerView2DCreateWall*>(controller->getNestedInputHandler()), nullptr);

    // Taken with the tool already active but nothing drawn, so the undone document must equal it
    // exactly.
    const std::string before = saved(*window);
    window->validateEditItems();
    EXPECT_FALSE(window->undoAction()->isEnabled());
    // Clear of the edges, where a held pointer scrolls the view as time passes.
    const zelkcore::CXPoint o = middle(*window);
    click(*window, o);
    // Relative to o the corners are (0, 0), (4, 0) and (4, 3): three corners joined by two walls,
    // 4 and 3 units long.
    click(*window, {o.x + 4, o.y});
    // The third corner is double-clicked.
    moveTo(*window, {o.x + 4, o.y + 3});
    // The double click has two effects: it places the last corner, completing the second wall, and
    // it ends the chain without adding a third.
    doubleClick(*window, {o.x + 4, o.y + 3});
    ASSERT_EQ(wallCount(*window), 2u);
    EXPECT_FALSE(controller->getNestedInputHandler()->isActive()) << "the double click ends the chain";
    const std::string after = saved(*window);
    // The edit items are validated again after drawing, before the action's state and label are
    // read.
    window->validateEditItems();
    ASSERT_TRUE(window->undoAction()->isEnabled());
    EXPECT_EQ(window->undoAction()->text(), "Undo Insert Wall");
    EXPECT_EQ(window->undoAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(window->redoAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));

    window->undoAction()->trigger();
    EXPECT_EQ(wallCount(*window), 0u) << "both walls go with one step";
    const std::string undone = saved(*window);
    EXPECT_TRUE(undone == before) << firstDifference(undone, before);
    EXPECT_TRUE(window->redoAction()->isEnabled());
    window->redoAction()->trigger();
    EXPECT_EQ(wallCount(*window), 2u);
    const std::string redone = saved(*window);
    EXPECT_TRUE(redone == after) << firstDifference(redone, after);

    // Back to selecting: the next clicks draw nothing.
    window->planToolAction("toolSelection")->trigger();
    // This point is given in plan coordinates, not relative to o. The count stays at the two walls
    // that redo brought back.
    click(*window, {1, 5});
    EXPECT_EQ(wallCount(*window), 2u);
}

} // namespace
} // namespace quillotest
