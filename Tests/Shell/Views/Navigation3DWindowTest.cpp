// Navigating the main 3D view of a document window: walking keys held in the view (and not in a
// text field), the wheel with its modifiers, pinch, the trackpad's rotation and swipe, the
// floating navigation controls, the context menu and the size limit of the view.
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Inspector/ICompassController.h"
#include "UI/Qt/Views/I3DMoveCtrlView.h"
#include "UI/Qt/Views/I3DOverlayAreaPanel.h"
#include "UI/Qt/Views/I3DViewMain.h"
#include "UI/Qt/Views/IElevationCtrlView.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"
#include "UI/Qt/Views/IPitchCtrlView.h"
#include "UI/Qt/Views/IZoomView.h"
#include "UI/Qt/App/MyDocument.h"

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View3D/CCollisionDetection.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Shell/Window3DHelpers.h"
#include "Tests/View3D/CollisionRoom.h"

#include <OgreCamera.h>
#include <OgreMeshManager.h>
#include <OgreSceneNode.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <limits>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::I3DViewMain;
using quillo::IMainWindow;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(WheelStep, modifiersChooseTheMoveTheTurnAndTheIcon) {
    const double f01 = I3DViewMain::rotateDeltaAngleWithGestureDelta(0.1f);
    struct Case {
        const char* what;
        uint32_t modifiers;
        float dX, dY;
        bool orthographic;
        int gestureStatus;
        bool act;
        Ogre::Vector3 move;
        double yaw, pitch;
        bool alongView;
        float height;
        int icon;
        bool suppress;
    };
    const Case cases[] = {
        {"Alt with no vertical delta", EKM_Option, 5.0f, 0.0f, false, 0, false, {0, 0, 0}, 0, 0, false, 0, 0, false},
        {"nothing at all", 0, 0.0f, 0.0f, false, 0, false, {0, 0, 0}, 0, 0, false, 0, 0, false},
        {"plain, mostly vertical", 0, 0.1f, 0.3f, false, 0, true, {0, 0, -0.2f}, f01, 0, false, 0, 4, false},
        {"plain, mostly horizontal", 0, 0.3f, 0.1f, false, 0, true, {0, 0, -0.1f},
         I3DViewMain::rotateDeltaAngleWithGestureDelta(0.3f), 0, false, 0, 8, false},
        {"plain, backward", 0, 0.0f, -0.5f, false, 0, true, {0, 0, 0.2f}, 0, 0, false, 0, 5, false},
        {"Shift slides", EKM_Shift, 0.5f, 0.0f, false, 0, true, {-0.2f, 0, 0}, 0, 0, false, 0, 10, false},
        {"Shift slides left", EKM_Shift, -0.1f, 0.0f, false, 0, true, {0.1f, 0, 0}, 0, 0, false, 0, 11, false},
        {"Ctrl turns", EKM_Command, 0.1f, -0.1f, false, 0, true, {0, 0, 0}, f01, -f01, false, 0, 12, false},
        {"Alt zooms along the view", EKM_Option, 3.0f, 0.1f, false, 0, true, {0, 0, -0.1f}, 0, 0, true, 0, 13, false},
        {"Alt on an orthographic camera", EKM_Option, 0.0f, 0.3f, true, 0, true, {0, 0, 0}, 0, 0, false, -0.05f, 13,
         false},
        {"plain on an orthographic camera", 0, 0.0f, -0.01f, true, 0, true, {0, 0, 0}, 0, 0, false, 0.01f, 13, false},
        {"Alt+Ctrl rises", EKM_Option | EKM_Command, 0.0f, 0.3f, false, 0, true, {0, 0.2f, 0}, 0, 0, false, 0, 6, false},
        {"Alt+Ctrl sinks in a gesture", EKM_Option | EKM_Command, 0.0f, -0.1f, false, 4, true, {0, -0.1f, 0}, 0, 0,
         false, 0, 7, true},
        {"a delta that is no number", 0, kNaN, 0.1f, false, 0, false, {0, 0, 0}, 0, 0, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        const I3DViewMain::WheelStep step = I3DViewMain::wheelStep(c.modifiers, c.dX, c.dY, c.orthographic, c.gestureStatus);
        EXPECT_EQ(step.act, c.act) << c.what;
        EXPECT_TRUE(step.move.positionEquals(c.move, 1e-6f)) << c.what << ": " << step.move;
        EXPECT_NEAR(step.yaw, c.yaw, 1e-9) << c.what;
        EXPECT_NEAR(step.pitch, c.pitch, 1e-9) << c.what;
        EXPECT_EQ(step.alongView, c.alongView) << c.what;
        EXPECT_FLOAT_EQ(step.heightChange, c.height) << c.what;
        EXPECT_EQ(step.icon, c.icon) << c.what;
        EXPECT_EQ(step.suppressCollisions, c.suppress) << c.what;
    }
}

TEST(WheelStep, altWheelIsReadWithTheAxesTheUserTurned) {
    // The X11 toolkit hands a vertical turn with Alt over as a horizontal one.
    const QWheelEvent alt(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(120, 0), Qt::NoButton, Qt::AltModifier,
                          Qt::NoScrollPhase, false);
    EXPECT_EQ(I3DViewMain::wheelDeltaOf(alt), QPointF(0, 1));
    const QWheelEvent plain(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                            Qt::NoScrollPhase, false);
    EXPECT_EQ(I3DViewMain::wheelDeltaOf(plain), QPointF(0, -2));
}

TEST(SwipeAndRotation, swipesWalkTheViewModesAndRotationsRoundToWholeDegrees) {
    struct Case {
        int mode;
        float dx;
        bool elevation;
        int next;
    };
    const Case cases[] = {{1, 1, false, 1},  {1, -1, false, 3}, {1, -1, true, 5}, {2, -1, false, 4},
                          {2, 1, false, 3},  {2, 1, true, 5},   {3, -1, false, 2}, {5, -1, true, 2},
                          {5, 1, true, 1},   {4, -1, true, 4},  {4, 1, true, 2},   {0, 1, false, 0},
                          {3, 0, false, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(IMainWindow::viewModeAfterSwipe(c.mode, c.dx, c.elevation), c.next) << c.mode << " " << c.dx;
    // 0.5 rad: a = 0.5 - pi + 2 pi, d = 10 + 208.648 - 180.
    EXPECT_EQ(IMainWindow::rotationTargetDegrees(0.5f, 10.0f), 39);
    EXPECT_EQ(IMainWindow::rotationTargetDegrees(float(M_PI), 0.0f), -180);
}

TEST(ActionKeys, theWalkingKeysAreTheLettersAndTheArrows) {
    for (int code = 0; code < 130; ++code) {
        const bool walking = code == 0 || code == 1 || code == 2 || code == 6 || code == 8 || code == 12 ||
                             code == 13 || code == 14 || (code >= 123 && code <= 126);
        EXPECT_EQ(IMainWindow::isActionKeyCode(code), walking) << code;
    }
}

TEST(LimitedFrame, aLargePaneCentresTheViewAtTheLargestSize) {
    EXPECT_EQ(I3DViewMain::limitedFrame(QSize(4000, 3000), 2048, 1536), QRect(976, 732, 2048, 1536));
    EXPECT_EQ(I3DViewMain::limitedFrame(QSize(800, 3000), 2048, 1536), QRect(0, 732, 800, 1536));
    EXPECT_EQ(I3DViewMain::limitedFrame(QSize(800, 600), 2048, 1536), QRect(0, 0, 800, 600));
}

TEST(CameraControls, theMoveGridAndTheUpDownBandsAnswerTheirCells) {
    const QSizeF grid(90, 90);
    // Toolkit coordinates, y down: the top row walks forward.
    struct Cell {
        QPointF at;
        int state;
    };
    const Cell cells[] = {{{15, 15}, 1}, {{45, 15}, 2}, {{75, 15}, 3}, {{15, 45}, 4}, {{45, 45}, 0},
                          {{75, 45}, 5}, {{15, 75}, 6}, {{45, 75}, 7}, {{75, 75}, 8}, {{95, 45}, 0}};
    for (const Cell& c : cells)
        EXPECT_EQ(quillo::I3DMoveCtrlView::pick3DWalkArea(grid, c.at), c.state) << c.at.x() << "," << c.at.y();
    float x = 0, z = 0, yaw = 0;
    quillo::I3DMoveCtrlView::stepOf(1, x, z, yaw);
    EXPECT_FLOAT_EQ(z, -0.1f);
    EXPECT_NEAR(yaw, M_PI / 180.0, 1e-7);

    const QSizeF bar(20, 100);
    using quillo::I3DCameraCtrlView;
    EXPECT_EQ(I3DCameraCtrlView::pickUDCState(bar, {10, 10}, true, false), 2);
    EXPECT_EQ(I3DCameraCtrlView::pickUDCState(bar, {10, 90}, true, false), 3);
    EXPECT_EQ(I3DCameraCtrlView::pickUDCState(bar, {10, 45}, true, true), 1) << "a press on the middle";
    EXPECT_EQ(I3DCameraCtrlView::pickUDCState(bar, {10, 45}, false, false), 1) << "a drag that has not moved";
    // A press that moved keeps going while it slides over the middle, by the half it is in.
    EXPECT_EQ(I3DCameraCtrlView::pickUDCState(bar, {10, 45}, false, true), 2);
    EXPECT_EQ(I3DCameraCtrlView::pickUDCState(bar, {10, 55}, false, true), 3);
    EXPECT_EQ(I3DCameraCtrlView::pickUDCState(bar, {30, 45}, false, true), 0);
}

TEST(OverlayIcons, numbersNameTheirImagesAndOthersNone) {
    using quillo::I3DOverlayAreaPanel;
    EXPECT_STREQ(I3DOverlayAreaPanel::imageNameOf(4), "cursor3D_move_forward");
    EXPECT_STREQ(I3DOverlayAreaPanel::imageNameOf(13), "3d_mark_multitouch_zoom");
    EXPECT_STREQ(I3DOverlayAreaPanel::imageNameOf(14), "3d_mark_multitouch_rotate");
    EXPECT_STREQ(I3DOverlayAreaPanel::imageNameOf(15), "3d_mark_ignore_collisions");
    EXPECT_STREQ(I3DOverlayAreaPanel::imageNameOf(0), "");
    EXPECT_STREQ(I3DOverlayAreaPanel::imageNameOf(16), "");
    EXPECT_STREQ(I3DOverlayAreaPanel::imageNameOf(-3), "");
}

// A quarter turn clockwise, dragged in steps from the top round to the right, leaves the dial's
// angle smaller by a quarter turn and tells the owner once, at the release.
TEST_F(ShellTest, compassDialTurnsWithThePointerAndActsOnceAtTheRelease) {
    quillo::ICompassController dial;
    dial.resize(100, 100);
    dial.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dial));
    int actions = 0;
    dial.setAction([&] { ++actions; });
    dial.setAbsoluteAngle(0.3f);
    QTest::mousePress(&dial, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    for (int i = 1; i <= 9; ++i) {
        const double a = i * M_PI / 18;
        QTest::mouseMove(&dial, QPoint(int(std::lround(50 + 40 * std::sin(a))), int(std::lround(50 - 40 * std::cos(a)))));
        EXPECT_EQ(actions, 0);
    }
    QTest::mouseRelease(&dial, Qt::LeftButton, Qt::NoModifier, QPoint(90, 50));
    EXPECT_NEAR(dial.getAbsoluteAngle(), 0.3f - M_PI / 2, 1e-3);
    EXPECT_EQ(actions, 1);
}

// A document window with a chair (a unit box) in front of the camera, the 3D view alone.
class Navigation3DWindow : public ShellTest {
protected:
    void open(int mode = IMainWindow::kView3D) {
        m_document = m_delegate.newDocument();
        m_window = m_document->getMainWindowController();
        m_window->resize(1000, 700);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        m_window->setMainWindowViewMode(mode, false);
        m_project = m_window->getProject();
        m_controller = m_project->getUIController();
        m_view = dynamic_cast<I3DViewMain*>(m_window->get3DView());
        ASSERT_NE(m_view, nullptr);
        CBuildingStorey* storey = m_project->getCurrentBuildingStorey();
        m_box = makeBoxMesh("navigation3DBox.mesh", {0, 0, 0}, {1, 1, 1});
        chair = CFurniture::createImpl(storey, "navigation3DBox.mesh", m_box, CPlacement(), "chair.svg", 1.0f, false);
        ASSERT_TRUE(chair);
        chair->setPlacementData(CPlacement({1.0f, 0.0f, 0.0f}, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
        storey->insertProduct(chair.get(), nullptr);
        m_window->activateWindow();
        m_view->setFocus();
        refreshWindow(m_controller, m_view);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view->isResizeSettling(); }, 15000));
        Ogre::SceneNode* node = m_view->camera()->getParentSceneNode();
        node->setPosition(1.5f, -4.0f, 1.65f);
        node->lookAt(Ogre::Vector3(1.5f, 0.5f, 1.65f), Ogre::Node::TS_WORLD);
        m_window->get3DController()->setCurrent3DTool(E3DT_Selection);
        refreshWindow(m_controller, m_view);
        m_document->undoStack()->closeImplicitGroup();
        m_document->undoStack()->removeAllActions();
    }
    void TearDown() override {
        if (m_document)
            m_document->undoStack()->removeAllActions();
        chair = CObjPointer<CFurniture>();
        ShellTest::TearDown();
        CXOgreLockGuard lock;
        m_box.reset();
        Ogre::MeshManager::getSingleton().remove("navigation3DBox.mesh", "General");
    }
    Ogre::Vector3 eye() const { return m_view->camera()->getRealPosition(); }
    Ogre::Quaternion turn() const { return m_view->camera()->getRealOrientation(); }
    void wheel(QPoint angle, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(500, 300), m_view->mapToGlobal(QPointF(500, 300)), QPoint(), angle, Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_view, &event);
        refreshWindow(m_controller, m_view);
    }
    void gesture(Qt::NativeGestureType type, double value, QPointF delta = QPointF()) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, QPointF(500, 300),
                                  QPointF(500, 300), m_view->mapToGlobal(QPointF(500, 300)), value, delta);
        QApplication::sendEvent(m_view, &event);
    }

    quillo::MyDocument* m_document = nullptr;
    IMainWindow* m_window = nullptr;
    CProject* m_project = nullptr;
    UIController* m_controller = nullptr;
    I3DViewMain* m_view = nullptr;
    Ogre::MeshPtr m_box;
    CObjPointer<CFurniture> chair;
};

// Shift slides sideways, Ctrl turns in place, Alt moves along the view; the camera keeps its
// height for the slide and the zoom of a level camera.
TEST_F(Navigation3DWindow, wheelWithModifiersSlidesTurnsAndZoomsTheCamera) {
    open();
    const Ogre::Vector3 start = eye();
    const Ogre::Quaternion facing = turn();
    wheel(QPoint(120, 0), Qt::ShiftModifier);
    const Ogre::Vector3 slid = eye();
    EXPECT_NEAR(slid.y, start.y, 1e-3f);
    EXPECT_NEAR(std::abs(slid.x - start.x), 0.2f, 0.02f) << "a slide of a whole notch is cut to 0.2 m";
    EXPECT_TRUE(turn().equals(facing, Ogre::Radian(1e-3f)));

    wheel(QPoint(120, 0), Qt::ControlModifier);
    EXPECT_TRUE(eye().positionEquals(slid, 1e-3f)) << "a turn stays in place";
    EXPECT_FALSE(turn().equals(facing, Ogre::Radian(1e-3f)));
    const Ogre::Quaternion turned = turn();

    // Alt with a vertical turn, as the X11 toolkit hands it over (horizontal).
    wheel(QPoint(120, 0), Qt::AltModifier);
    const Ogre::Vector3 forward = turned * Ogre::Vector3::NEGATIVE_UNIT_Z;
    EXPECT_NEAR((eye() - slid).dotProduct(forward), 0.2f, 0.02f) << "Alt zooms along the view";
    EXPECT_TRUE(turn().equals(turned, Ogre::Radian(1e-3f)));
    EXPECT_NEAR(eye().z, start.z, 0.02f);
}

TEST_F(Navigation3DWindow, pinchMovesTheCameraAlongTheViewOnlyWhileAGestureMayMagnify) {
    open();
    const Ogre::Vector3 start = eye();
    const Ogre::Vector3 forward = turn() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    gesture(Qt::ZoomNativeGesture, 0.1);
    refreshWindow(m_controller, m_view);
    EXPECT_TRUE(eye().positionEquals(start, 1e-4f)) << "no gesture began";
    gesture(Qt::BeginNativeGesture, 0);
    EXPECT_EQ(m_window->gestureStatus(), 1);
    gesture(Qt::ZoomNativeGesture, 0.1);
    refreshWindow(m_controller, m_view);
    EXPECT_NEAR((eye() - start).dotProduct(forward), 0.22f, 0.01f);
    EXPECT_EQ(m_window->gestureStatus(), 2);
    gesture(Qt::EndNativeGesture, 0);
    EXPECT_EQ(m_window->gestureStatus(), 0);
}

// The rotation gesture turns the selected chair; the first turn records the gesture's undo,
// also when the gesture began by scrolling, and one undo takes all of it back.
TEST_F(Navigation3DWindow, rotationGestureTurnsTheSelectedChairAndOneUndoTakesItBack) {
    open();
    CUndoStack* stack = m_document->undoStack();
    for (const bool scrolledFirst : {false, true}) {
        m_project->getSelection()->deselectAll();
        m_project->getSelection()->selectProduct(chair.get());
        refreshWindow(m_controller, m_view);
        stack->closeImplicitGroup();
        stack->removeAllActions();
        const float roll = chair->getRoll();
        gesture(Qt::BeginNativeGesture, 0);
        if (scrolledFirst)
            m_window->setGestureStatus(4);
        gesture(Qt::RotateNativeGesture, 10);
        gesture(Qt::RotateNativeGesture, 10);
        EXPECT_EQ(m_window->gestureStatus(), 3);
        EXPECT_FALSE(m_window->isMagnifyGestureActive()) << "a rotating gesture does not magnify";
        gesture(Qt::EndNativeGesture, 0);
        QApplication::processEvents();
        stack->closeImplicitGroup();
        EXPECT_GT(std::abs(chair->getRoll() - roll), 0.1f) << scrolledFirst;
        ASSERT_TRUE(stack->canUndo()) << scrolledFirst;
        stack->undo();
        EXPECT_NEAR(chair->getRoll(), roll, 1e-4f) << scrolledFirst;
        EXPECT_FALSE(stack->canUndo()) << "one step for the gesture";
    }
}

// Rotating is allowed once begun, while rotating and while scrolling; magnifying once begun, while
// magnifying and while scrolling. Ending a scroll navigation lands the camera once.
TEST_F(Navigation3DWindow, gestureStatesArbitrateAndEndingAScrollNavigationLandsTheCamera) {
    open();
    const struct {
        int status;
        bool rotate, magnify;
    } rules[] = {{0, false, false}, {1, true, true}, {2, false, true}, {3, true, false}, {4, true, true}};
    for (const auto& rule : rules) {
        m_window->setGestureStatus(rule.status);
        EXPECT_EQ(m_window->isRotateGestureActive(), rule.rotate) << rule.status;
        EXPECT_EQ(m_window->isMagnifyGestureActive(), rule.magnify) << rule.status;
    }
    CCollisionDetection* detection = m_project->getCollisionDetection();
    ASSERT_NE(detection, nullptr);
    detection->setEnabled(true);
    m_window->setGestureStatus(1);
    // Alt+Ctrl raises the camera through whatever is above, collisions held off meanwhile.
    for (int i = 0; i < 5; ++i)
        wheel(QPoint(120, 0), Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(m_window->gestureStatus(), 4);
    EXPECT_GT(eye().z, 2.4f) << "risen";
    EXPECT_TRUE(detection->isForceSuppressed());
    m_window->endGesture();
    EXPECT_FALSE(detection->isForceSuppressed());
    EXPECT_NEAR(eye().z, 1.65f, 0.05f) << "landed on the floor";
    EXPECT_EQ(m_window->gestureStatus(), 0);
    detection->setEnabled(false);
}

// W held in the 3D view walks it from the window's timer; a repeated press restarts the timer
// without ending the walk; typed into the custom zoom field it only types.
TEST_F(Navigation3DWindow, walkingKeysWalkInThe3DViewAndOnlyTypeInAField) {
    open(IMainWindow::kView3D | IMainWindow::kViewPlan);
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    m_view->setFocus();
    const Ogre::Vector3 start = eye();
    QTest::keyPress(m_view, Qt::Key_W);
    EXPECT_TRUE(m_window->isWalkTimerRunning());
    EXPECT_TRUE(m_view->isWalking());
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"), true);
    QApplication::sendEvent(m_view, &repeat);
    EXPECT_TRUE(m_window->isWalkTimerRunning());
    EXPECT_TRUE(m_view->isWalking());
    EXPECT_FALSE(m_view->isWalkingEndPending()) << "the walk goes on";
    EXPECT_TRUE(QTest::qWaitFor([&] { return eye().distance(start) > 0.3f; }, 10000));
    QTest::keyRelease(m_view, Qt::Key_W);
    EXPECT_FALSE(m_window->isWalkTimerRunning());

    quillo::IZoomView* zoom = m_window->get2DScrollView()->zoomView();
    zoom->showCustomZoom();
    QLineEdit* field = zoom->customZoomField();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 15000));
    const Ogre::Vector3 typed = eye();
    QTest::keyPress(field, Qt::Key_W, Qt::NoModifier, 300);
    EXPECT_FALSE(m_window->isWalkTimerRunning());
    QTest::keyRelease(field, Qt::Key_W);
    EXPECT_EQ(field->text().toStdString(), "w");
    QTest::qWait(100);
    EXPECT_TRUE(eye().positionEquals(typed, 1e-4f));
    zoom->hideCustomZoom();

    // With only the plan shown the key goes on to the plan; nothing walks.
    m_window->setMainWindowViewMode(IMainWindow::kViewPlan, false);
    QApplication::processEvents();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
    EXPECT_FALSE(m_window->keyDown(&key));
    EXPECT_FALSE(m_window->isWalkTimerRunning());
}

// Held for 0.2 s, the forward-left cell walks about 1 m and turns about 10 degrees; a bare click
// moves nothing but walks for its moment; the panel stands centred 5 points above the bottom.
TEST_F(Navigation3DWindow, controlsPanelStandsAboveTheViewAndItsCellsMoveTheCamera) {
    CSettings::getSingleton()->APSet3DWalkControlDisplayMode(2);
    open();
    QWidget* panel = m_window->view3DControlsPanel();
    m_view->updateAllFloatingPanelsPositionAndVisibility();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isVisible(); }, 15000));
    const QRect view(m_view->mapToGlobal(QPoint(0, 0)), m_view->size());
    EXPECT_EQ(panel->geometry().bottom(), view.bottom() - 5);
    EXPECT_NEAR(panel->geometry().center().x(), view.center().x(), 1);

    quillo::I3DMoveCtrlView* move = m_window->moveControl();
    const QPoint forwardLeft(move->width() / 6, move->height() / 6);
    const Ogre::Vector3 start = eye();
    QTest::mousePress(move, Qt::LeftButton, Qt::NoModifier, forwardLeft);
    EXPECT_TRUE(m_view->isWalking());
    QTest::mouseRelease(move, Qt::LeftButton, Qt::NoModifier, forwardLeft);
    EXPECT_TRUE(eye().positionEquals(start, 1e-4f)) << "a bare click moves nothing";
    EXPECT_TRUE(m_view->isWalkingEndPending());

    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const Ogre::Quaternion facing = turn();
    // Every 20 ms step walks 0.1 m and turns one degree: ten steps make the 0.2 s. A loaded machine
    // runs fewer steps in 0.2 s, so the test holds for ten of them, however long they take.
    EXPECT_EQ(quillo::I3DCameraCtrlView::kStepMs, 20);
    QTest::mousePress(move, Qt::LeftButton, Qt::NoModifier, forwardLeft);
    EXPECT_TRUE(QTest::qWaitFor([&] { return eye().distance(start) > 0.95f; }, 15000));
    QTest::mouseRelease(move, Qt::LeftButton, Qt::NoModifier, forwardLeft);
    const float walked = eye().distance(start);
    EXPECT_GT(walked, 0.6f);
    EXPECT_LT(walked, 1.4f);
    // The heading on the floor: turned to the left, counter-clockwise seen from above.
    const auto heading = [](const Ogre::Quaternion& q) {
        const Ogre::Vector3 f = q * Ogre::Vector3::NEGATIVE_UNIT_Z;
        return std::atan2(double(f.y), double(f.x)) * 180.0 / M_PI;
    };
    const double degrees = heading(turn()) - heading(facing);
    EXPECT_GT(degrees, 6.0);
    EXPECT_LT(degrees, 14.0);
    EXPECT_NEAR(eye().z, start.z, 1e-3f) << "the walk keeps the height";
    EXPECT_EQ(move->shownState(), 0);

    // The pitch and elevation controls follow the camera.
    m_controller->updateUserInterfaceAfterCameraMove(false);
    EXPECT_NEAR(m_window->elevationControl()->elevation(), eye().z, 1e-4f);
    EXPECT_NEAR(m_window->pitchControl()->pitch(), turn().getPitch(false).valueRadians() - M_PI / 2, 1e-4);

    // A double click on the middle of the elevation control puts the eye 1.65 above the storey.
    m_view->camera()->getParentSceneNode()->setPosition(1.5f, -4.0f, 3.0f);
    quillo::IElevationCtrlView* elevation = m_window->elevationControl();
    const QPoint middle(elevation->width() / 2, elevation->height() / 2);
    QTest::mouseDClick(elevation, Qt::LeftButton, Qt::NoModifier, middle);
    refreshWindow(m_controller, m_view);
    EXPECT_NEAR(eye().z, 1.65f, 0.01f);

    CSettings::getSingleton()->APSet3DWalkControlDisplayMode(0);
    m_view->updateAllFloatingPanelsPositionAndVisibility();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, 15000));
    CSettings::getSingleton()->APSet3DWalkControlDisplayMode(2);
}

// A right click over the chair selects it and opens the menu, its editing items enabled.
TEST_F(Navigation3DWindow, rightClickSelectsWhatIsUnderThePointerAndOpensTheMenu) {
    open();
    m_project->getSelection()->deselectAll();
    refreshWindow(m_controller, m_view);
    const QPoint onChair = widgetPointOf3D(*m_view, Ogre::Vector3(1.5f, 0.0f, 0.5f));
    QTest::mouseClick(m_view, Qt::RightButton, Qt::NoModifier, onChair);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, onChair, m_view->mapToGlobal(onChair));
    QApplication::sendEvent(m_view, &menuEvent);
    QMenu* menu = m_view->contextMenu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 15000));
    EXPECT_TRUE(m_project->getSelection()->isSelectedProduct(chair.get()));
    for (QAction* item : menu->actions())
        if (item->objectName() == "delete" || item->objectName() == "copy") {
            EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
        }
    menu->hide();
}

// The gesture icon shows only while a trackpad gesture navigates (state 4); the wheel of a mouse
// shows none. A panel gone before its queued show is left alone.
TEST_F(Navigation3DWindow, gestureIconShowsOnlyWhileAGestureNavigatesAndQueuedShowsSurviveAGonePanel) {
    open();
    quillo::I3DOverlayAreaPanel* icon = m_window->gestureOverlayPanel();
    wheel(QPoint(0, 120), Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_TRUE(icon->isHidden()) << "mouse wheel";
    m_window->setGestureStatus(1);
    wheel(QPoint(0, 120), Qt::NoModifier);
    EXPECT_EQ(m_window->gestureStatus(), 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return icon->isVisible(); }, 15000));
    EXPECT_EQ(icon->iconType(), 4) << "moving forward";
    const QRect view(m_view->mapToGlobal(QPoint(0, 0)), m_view->size());
    EXPECT_LE((icon->geometry().center() - view.center()).manhattanLength(), 2);
    m_window->endGesture();
    EXPECT_EQ(m_window->gestureStatus(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return icon->isHidden(); }, 15000));

    auto* gone = new QWidget(nullptr, Qt::Tool);
    m_view->setVisible(true, gone);
    delete gone;
    QApplication::processEvents();
    SUCCEED() << "the queued show found no panel";
}

// With the display mode "under the pointer" the controls show once the pointer is over their
// area and hide a moment after it left both the area and the controls.
TEST_F(Navigation3DWindow, hoverModeShowsTheControlsOnlyWhileThePointerIsOverTheirArea) {
    CSettings::getSingleton()->APSet3DWalkControlDisplayMode(1);
    open();
    QWidget* panel = m_window->view3DControlsPanel();
    m_view->setMouseInsideControlPartTrackingArea(false);
    m_view->setMouseInsideControlsTrackingArea(false);
    m_view->updateAllFloatingPanelsPositionAndVisibility();
    QTest::qWait(100);
    EXPECT_TRUE(panel->isHidden());
    const QRect area = m_view->controlsPanelRect();
    EXPECT_EQ(area.bottom(), m_view->height() - 1);
    EXPECT_EQ(area.height(), panel->height() + 5);
    QTest::mouseMove(m_view, area.center());
    m_view->setMouseInsideControlsTrackingArea(true);
    EXPECT_TRUE(panel->isHidden()) << "not before the delay";
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isVisible(); }, 15000));
    // Away over the picture: neither over the area nor over a control.
    QTest::mouseMove(m_view, QPoint(20, 20));
    m_view->setMouseInsideControlPartTrackingArea(false);
    m_view->setMouseInsideControlsTrackingArea(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isHidden(); }, 15000));
    CSettings::getSingleton()->APSet3DWalkControlDisplayMode(2);
}

} // namespace
} // namespace quillotest
