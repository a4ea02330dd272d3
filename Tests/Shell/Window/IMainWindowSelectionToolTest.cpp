#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoManager.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Tools2D/CInputHandlerView2DSelection.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Support/SavedDocuments.h"
#include "Tests/View2D/PlanChair.h"
#include "UI/Qt/Views/I2DView.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include <cmath>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IMainWindow;

// Where the scene lies.
constexpr float kO = 5.0f;

// A point of the scene.
CXPoint P(float x, float y) { return CXPoint(kO + x, kO + y); }

class UnitBox : public CRepresentItem3D {
public:
    Ogre::AxisAlignedBox get3DBounds() const override { return Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1); }
};

// A new document's window with a chair and a wall on its storey, edited by synthetic mouse and
// key events through the plan widget as the user would.
class SelectionWindowTest : public ShellTest {
protected:
    void open() {
        quillo::MyDocument* document = m_delegate.newDocument();
        m_window = document->getMainWindowController();
        m_window->resize(1200, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        // The arrow keys move the selection only while the plan has the keyboard focus.
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
        m_window->setMainWindowViewMode(2, false);
        QApplication::processEvents();
        CProject* project = m_window->getProject();
        CBuildingStorey* storey = project->getCurrentBuildingStorey();
        m_chair = CObjPointer<CFurniture>(new CFurniture(storey, true));
        m_chair->createRepresentation(MODEL_VIEW, 1.0f)->insertItemAt(CObjPointer<CRepresentItem>(new UnitBox), 0);
        m_chair->invalidateModel();
        storey->addProduct(m_chair.get());
        givePlanSymbol(*m_chair);
        // Away from the compass at the origin, which the plan picks first.
        m_chair->moveTo(Ogre::Vector3(kO, kO, 0), false);
        m_wall = CWall::createEmptyWall(storey, Ogre::Vector3(kO - 2, kO + 3, 0), 2.5f, 0.2f);
        storey->addProduct(m_wall.get());
        m_wall->moveXYControlTo(2, CXPoint(kO + 6, kO + 3), nullptr);
        project->update(true, true, {});
        QApplication::processEvents();
        m_window->planToolAction("toolSelection")->trigger();
        // Nothing of the setting up is a step.
        if (auto* undo = project->getUIController()->getUndoManager())
            undo->removeAllActions();
        m_window->validateEditItems();
    }
    CView2DBaseResourcer* plan() const { return m_window->getPlanController(); }
    CSelection* selection() const { return m_window->getProject()->getSelection(); }
    // The model as Save writes it; the window layout and the views' zoom and centre, which it also
    // stores, are left out.
    std::string saved() {
        m_window->getProject()->update(true, true, {});
        const std::string xml = xmlOf(*m_window->getProject());
        const size_t from = xml.find("<Site"), to = xml.rfind("</Site>");
        return from != std::string::npos && to != std::string::npos && from < to ? xml.substr(from, to - from) : xml;
    }
    QPointF at(CXPoint model) const { return m_window->get2DView()->widgetPointOf(model); }
    void mouse(QEvent::Type type, CXPoint model, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
        mouseAt(type, at(model), held, modifiers);
    }
    void mouseAt(QEvent::Type type, QPointF local, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
        quillo::I2DView* view = m_window->get2DView();
        QMouseEvent event(type, local, view->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held, modifiers);
        m_clock += 20;
        event.setTimestamp(m_clock);
        QApplication::sendEvent(view, &event);
        QApplication::processEvents();
    }
    void press(CXPoint p, Qt::KeyboardModifiers m) { mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, m); }
    void moveTo(CXPoint p, Qt::KeyboardModifiers m, bool held) {
        mouse(QEvent::MouseMove, p, held ? Qt::LeftButton : Qt::NoButton, m);
    }
    void release(CXPoint p, Qt::KeyboardModifiers m) { mouse(QEvent::MouseButtonRelease, p, Qt::NoButton, m); }
    // Far apart in time from the click before, and waited out: a click on a selected product is
    // decided half a double-click interval later.
    void click(CXPoint p, Qt::KeyboardModifiers m = Qt::ControlModifier) {
        m_clock += 5000;
        moveTo(p, m, false);
        press(p, m);
        release(p, m);
        QTest::qWait(int(1000 * CPointerEventArgs::doubleClickInterval()) + 50);
    }
    void drag(const std::vector<CXPoint>& points, Qt::KeyboardModifiers m = Qt::ControlModifier) {
        m_clock += 5000;
        moveTo(points.front(), m, false);
        press(points.front(), m);
        for (size_t i = 1; i < points.size(); ++i)
            moveTo(points[i], m, true);
        release(points.back(), m);
        QApplication::processEvents();
    }
    void key(QEvent::Type type, int code, Qt::KeyboardModifiers m = Qt::NoModifier, bool repeat = false) {
        EXPECT_TRUE(plan()->hasKeyboardFocus());
        QKeyEvent event(type, code, m, QString(), repeat);
        QApplication::sendEvent(m_window->get2DView(), &event);
        QApplication::processEvents();
    }
    CXPoint chairAt() const { return CXPoint(m_chair->getLocation().x, m_chair->getLocation().y); }
    // The step just made is one, named, and undoes and redoes from the Edit menu to the saved
    // documents.
    void expectStep(const std::string& before, const char* name) {
        const std::string after = saved();
        ASSERT_NE(after, before) << name;
        m_window->validateEditItems();
        ASSERT_TRUE(m_window->undoAction()->isEnabled()) << name;
        EXPECT_EQ(m_window->undoAction()->text().toStdString(), std::string("Undo ") + name);
        m_window->undoAction()->trigger();
        const std::string undone = saved();
        EXPECT_TRUE(undone == before) << name << ": " << firstDifference(undone, before);
        m_window->validateEditItems();
        m_window->redoAction()->trigger();
        const std::string redone = saved();
        EXPECT_TRUE(redone == after) << name << ": " << firstDifference(redone, after);
        m_window->validateEditItems();
    }

    IMainWindow* m_window = nullptr;
    CObjPointer<CFurniture> m_chair;
    CObjPointer<CWall> m_wall;
    uint64_t m_clock = 1000000;
};

TEST_F(SelectionWindowTest, aChairIsSelectedMovedNudgedTurnedAndStretchedEachAsOneStep) {
    open();
    ASSERT_NE(dynamic_cast<CInputHandlerView2DSelection*>(plan()->getNestedInputHandler()), nullptr);
    click(P(0.5f, 0.5f));
    ASSERT_TRUE(selection()->isSelectedProduct(m_chair.get()));
    ASSERT_EQ(selection()->selectionCount(), 1);

    // A drag that ends near the wall's lower side snaps the chair's top onto it.
    std::string before = saved();
    drag({P(0.5f, 0.5f), P(1.0f, 1.0f), P(1.5f, 1.5f), P(2.02f, 2.37f)}, Qt::NoModifier);
    EXPECT_NEAR(m_chair->getLocation().y + 1.0f, kO + 2.9f, 1e-3f) << "on the wall's side";
    EXPECT_NEAR(chairAt().x, kO + 1.52f, 0.06f);
    expectStep(before, "Move");

    // Arrow keys: one point a press, ten with Shift; a held key is one step.
    before = saved();
    const CXPoint start = chairAt();
    const float point = plan()->getOnePointLineWidth();
    key(QEvent::KeyPress, Qt::Key_Left);
    key(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, true);
    key(QEvent::KeyRelease, Qt::Key_Left);
    EXPECT_NEAR(chairAt().x, start.x - 2 * point, 1e-4f);
    expectStep(before, "Move");
    before = saved();
    key(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    key(QEvent::KeyRelease, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_NEAR(chairAt().y, start.y - 10 * point, 1e-4f);
    expectStep(before, "Move");

    // The rotate dot turns it in whole degrees.
    before = saved();
    CXPoint dot, centre;
    ASSERT_TRUE(m_chair->getRotateHandlePointPosition(plan()->getRotatingDotLineLength(m_chair.get()), dot));
    ASSERT_TRUE(m_chair->getRotatingCenterPosition(centre));
    const float grab = std::atan2(dot.y - centre.y, dot.x - centre.x);
    const auto around = [&](float degrees) {
        const float a = grab + degrees * 0.017453292f;
        return CXPoint(centre.x + 2.5f * std::cos(a), centre.y + 2.5f * std::sin(a));
    };
    drag({dot, around(0), around(20), around(33.4f)}, Qt::NoModifier);
    EXPECT_NEAR(m_chair->getRoll(), 33.0f * 0.017453292f, 1e-3f);
    expectStep(before, "Rotate");
}

TEST_F(SelectionWindowTest, aCornerStretchesABandSelectsSpacePansAndTheZoomToolZooms) {
    open();
    click(P(0.5f, 0.5f));
    ASSERT_TRUE(selection()->isSelectedProduct(m_chair.get()));
    std::string before = saved();
    drag({P(1, 1), P(1.2f, 1.2f), P(1.6f, 1.6f)});
    EXPECT_NEAR(m_chair->getWidth(), 1.6f, 1e-3f);
    expectStep(before, "Reshape");

    // A band from empty space over the wall alone: the chair goes, the wall comes.
    drag({P(-1.5f, 2.5f), P(-1.0f, 3.2f), P(-0.5f, 3.5f)});
    EXPECT_FALSE(selection()->isSelectedProduct(m_chair.get()));
    EXPECT_TRUE(selection()->isSelectedProduct(m_wall.get()));
    drag({P(-1.5f, -0.5f), P(0.5f, 0.5f)}, Qt::ShiftModifier);
    EXPECT_TRUE(selection()->isSelectedProduct(m_chair.get())) << "Shift adds";
    EXPECT_TRUE(selection()->isSelectedProduct(m_wall.get()));
    drag({P(-1.5f, 2.5f), P(-0.5f, 3.5f)}, Qt::AltModifier);
    EXPECT_FALSE(selection()->isSelectedProduct(m_wall.get())) << "Option removes";
    EXPECT_TRUE(selection()->isSelectedProduct(m_chair.get()));

    // Space held: a drag pans, keeping the pressed point under the pointer.
    CViewContext* context = plan()->getViewContext();
    const CXPoint centreBefore = context->getLocation();
    const std::string model = saved();
    const QPointF from = at(P(5, 5));
    key(QEvent::KeyPress, Qt::Key_Space);
    mouseAt(QEvent::MouseMove, from, Qt::NoButton, Qt::NoModifier);
    mouseAt(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::NoModifier);
    mouseAt(QEvent::MouseMove, from + QPointF(40, -20), Qt::LeftButton, Qt::NoModifier);
    mouseAt(QEvent::MouseMove, from + QPointF(80, -40), Qt::LeftButton, Qt::NoModifier);
    mouseAt(QEvent::MouseButtonRelease, from + QPointF(80, -40), Qt::NoButton, Qt::NoModifier);
    key(QEvent::KeyRelease, Qt::Key_Space);
    const QPointF now = at(P(5, 5));
    EXPECT_NEAR(now.x(), from.x() + 80, 1.5);
    EXPECT_NEAR(now.y(), from.y() - 40, 1.5);
    EXPECT_NE(context->getLocation().x, centreBefore.x);
    EXPECT_EQ(saved(), model) << "panning changes no product";

    // A click of the zoom tool zooms in by 1.414213.
    const float zoom = context->getZoom();
    m_window->planToolAction("toolZoomIn")->trigger();
    click(P(2, 2), Qt::NoModifier);
    EXPECT_NEAR(context->getZoom(), zoom * 1.414213f, 1e-4f);
}

} // namespace
} // namespace quillotest
