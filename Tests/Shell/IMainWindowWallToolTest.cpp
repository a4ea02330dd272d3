#include "UI/Qt/IMainWindow.h"

#include "Core/Commands/CUndoManager.h"
#include "Core/Commands/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Tools2D/CInputHandlerView2DCreateWall.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/I2DView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <vector>

namespace quillotest {
namespace {

using quillo::IMainWindow;

// A new document's window whose plan is drawn on by synthetic mouse events, as the user would.
class WallToolWindowTest : public ShellTest {
protected:
    IMainWindow* openWindow() {
        quillo::MyDocument* document = m_delegate.newDocument();
        IMainWindow* window = document->getMainWindowController();
        window->resize(1200, 800);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        window->setMainWindowViewMode(2, false);
        QApplication::processEvents();
        return window;
    }
    static size_t wallCount(IMainWindow& window) {
        size_t count = 0;
        for (const auto& product : window.getProject()->getCurrentBuildingStorey()->getProducts())
            count += dynamic_cast<zelkcore::CWall*>(product.get()) != nullptr;
        return count;
    }
    // The model of the document as Save writes it, after the interface's refresh. The window's
    // layout and the views' zoom, which it also stores, follow the window settling on screen and
    // are left out.
    static std::string saved(IMainWindow& window) {
        window.getProject()->update(true, true, {});
        const std::string xml = xmlOf(*window.getProject());
        const size_t from = xml.find("<Site"), to = xml.rfind("</Site>");
        EXPECT_TRUE(from != std::string::npos && to != std::string::npos && from < to);
        return from != std::string::npos && to != std::string::npos && from < to ? xml.substr(from, to - from) : xml;
    }
    // The first line where two documents differ, to tell what changed.
    static std::string firstDifference(const std::string& a, const std::string& b) {
        size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        const size_t start = a.rfind('\n', i) == std::string::npos ? 0 : a.rfind('\n', i) + 1;
        return a.substr(start, a.find('\n', i) - start) + " | " + b.substr(start, b.find('\n', i) - start);
    }
    static QPoint at(IMainWindow& window, zelkcore::CXPoint model) {
        return window.get2DView()->widgetPointOf(model).toPoint();
    }
    // A move with no button held, as the pointer crosses the plan.
    static void moveTo(IMainWindow& window, zelkcore::CXPoint model) {
        quillo::I2DView* plan = window.get2DView();
        const QPointF local = at(window, model);
        QMouseEvent move(QEvent::MouseMove, local, plan->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::ControlModifier);
        QApplication::sendEvent(plan, &move);
        QApplication::processEvents();
    }
    // One button event as the window system delivers it, 20 ms after the one before.
    void button(IMainWindow& window, QEvent::Type type, zelkcore::CXPoint model) {
        quillo::I2DView* plan = window.get2DView();
        const QPointF local = at(window, model);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        // Command (Ctrl here) keeps the corners where the test puts them.
        QMouseEvent event(type, local, plan->mapToGlobal(local), Qt::LeftButton, held, Qt::ControlModifier);
        m_clock += 20;
        event.setTimestamp(m_clock);
        QApplication::sendEvent(plan, &event);
        QApplication::processEvents();
    }
    void click(IMainWindow& window, zelkcore::CXPoint model) {
        moveTo(window, model);
        // Far apart in time from the click before: no double click.
        m_clock += 5000;
        button(window, QEvent::MouseButtonPress, model);
        button(window, QEvent::MouseButtonRelease, model);
    }
    void doubleClick(IMainWindow& window, zelkcore::CXPoint model) {
        m_clock += 5000;
        button(window, QEvent::MouseButtonPress, model);
        button(window, QEvent::MouseButtonRelease, model);
        button(window, QEvent::MouseButtonPress, model);
        button(window, QEvent::MouseButtonDblClick, model);
        button(window, QEvent::MouseButtonRelease, model);
    }
    uint64_t m_clock = 1000000;
};

TEST_F(WallToolWindowTest, anLDrawnThroughThePlanUndoesAndRedoesFromTheEditMenu) {
    IMainWindow* window = openWindow();
    QAction* tool = window->planToolAction("toolStraightWall2D");
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(window->planToolAction("toolSelection"), nullptr);
    EXPECT_EQ(window->planToolAction("noSuchTool"), nullptr);
    tool->trigger();
    zelkcore::CView2DBaseResourcer* controller = window->getPlanController();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->getCurrent2DTool(), zelkcore::E2DT_CreateWall);
    ASSERT_NE(dynamic_cast<zelkcore::CInputHandlerView2DCreateWall*>(controller->getNestedInputHandler()), nullptr);

    const std::string before = saved(*window);
    window->validateEditItems();
    EXPECT_FALSE(window->undoAction()->isEnabled());
    click(*window, {0, 0});
    click(*window, {4, 0});
    // The third corner is double-clicked.
    moveTo(*window, {4, 3});
    doubleClick(*window, {4, 3});
    ASSERT_EQ(wallCount(*window), 2u);
    EXPECT_FALSE(controller->getNestedInputHandler()->isActive()) << "the double click ends the chain";
    const std::string after = saved(*window);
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
    click(*window, {1, 5});
    EXPECT_EQ(wallCount(*window), 2u);
}

} // namespace
} // namespace quillotest
