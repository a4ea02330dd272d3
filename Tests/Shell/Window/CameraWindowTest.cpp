/*
 * Drives a document window through its 3D camera work: jumping to a selection, user cameras and
 * their undo, walking by key, the tools of the 3D menu, and also the queue of activities and the
 * progress dialog. Each test opens a window of its own, acts on it by command, menu action or
 * synthetic input, and reads the outcome back from the engine camera, the project or the undo
 * stack. Painting, resizing and walking go on in the event loop, so the tests let it run before
 * they measure. Where undo steps are counted the stack is emptied first, so that what is found
 * there comes from the step under test. What has to last is saved and read into a second document.
 */
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CCollisionDetection.h"
#include "Core/View3D/CUserCamera.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/App/IProgressWindow.h"
#include "UI/Qt/App/UIControllerQt.h"

#include <OgreCamera.h>
#include <OgreMeshManager.h>
#include <OgreSceneNode.h>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <stdexcept>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IMainWindow;

// Sums the differences of the three channels, from 0 for equal colours to 765 for black against
// white; alpha is left out. Greys of 100 and 110 are 30 apart, which is just too little for the
// jump test, as it asks for more than 30.
int colourDistance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The fixture opens windows with the plan alone, so a test that needs the 3D view shows it first,
// by view mode or command, and calls settle before it measures the camera or sends input.
class CameraWindow : public ShellTest {
protected:
    // The exposure is checked with EXPECT, since a gtest ASSERT cannot be used in a function that
    // returns a value: a failure is recorded and the window is returned all the same.
    IMainWindow* openWindow() {
        quillo::MyDocument* document = m_delegate.newDocument();
        IMainWindow* window = document->getMainWindowController();
        window->resize(1000, 700);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        // The plan alone: jumping must bring the 3D view forward.
        window->setMainWindowViewMode(IMainWindow::kViewPlan, false);
        QApplication::processEvents();
        return window;
    }
    // Waits up to 15 seconds for the 3D view to finish resizing, then empties the event queue
    // several times, because handling one event can post the next. Without a 3D view just the
    // passes over the queue are made.
    void settle(IMainWindow* window) {
        if (quillo::I3DView* view = window->get3DView()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isResizeSettling(); }, 15000));
        }
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // Runs the main loop until `done` or five seconds have passed.
    static bool runUntil(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }
};

// A seat of known size and place makes the expected aim exact: the camera must look at the middle
// of the seat, the seat must be what the frame shows there, and the plan must draw its cone at the
// same eye point.
TEST_F(CameraWindow, jumpingToAChairFramesItAndThePlanConeFollows) {
    IMainWindow* window = openWindow();
    CProject* project = window->getProject();
    UIController* controller = project->getUIController();
    // The starting state has to be checked, or the visible 3D view after the jump would prove
    // nothing.
    ASSERT_FALSE(window->is3DViewVisible());
    Ogre::MeshPtr seat;
    {
        // The engine lock is held for making the mesh alone; the braces release it before the
        // window and the controller go on.
        CXOgreLockGuard lock;
        // A square of side 1 facing up at height 0.5. With the chair placed at (6, 4, 0) its
        // centre lies at (6, 4, 0.5), the point the camera is expected to look at.
        seat = Ogre::MeshManager::getSingleton().createPlane(
            "cameraWindowSeat", "Content", Ogre::Plane(Ogre::Vector3::UNIT_Z, 0.5f), 1, 1, 1, 1, true, 1, 1, 1,
            Ogre::Vector3::UNIT_Y);
    }
    CBuildingStorey* storey = project->getCurrentBuildingStorey();
    CObjPointer<CFurniture> chair =
        CFurniture::createImpl(storey, "cameraWindowSeat", seat, CPlacement(), "chair.svg", 1.0f, false);
    ASSERT_TRUE(chair);
    chair->setPlacementData(CPlacement(Ogre::Vector3(6, 4, 0), Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
    storey->insertProduct(chair.get(), nullptr);
    controller->updateUserInterface(true, true);
    project->getSelection()->selectProduct(chair);

    ASSERT_TRUE(controller->execute("JumpToSelection"));
    settle(window);
    EXPECT_TRUE(window->is3DViewVisible());
    quillo::I3DView* view = window->get3DView();
    ASSERT_NE(view, nullptr);
    const Ogre::Vector3 eye = view->camera()->getDerivedPosition();
    // Both vectors have length 1, so their dot product is the cosine of the angle between them. A
    // tolerance of 0.001 lets the aim be off by about 2.5 degrees.
    EXPECT_NEAR(view->camera()->getDerivedDirection().dotProduct(
                    (Ogre::Vector3(6.0f, 4.0f, 0.5f) - eye).normalisedCopy()),
                1.0f, 1e-3f);
    // The centre shows the seat, a corner the background.
    view->getViewResourcer()->invalidateView();
    // The view is invalidated before this draw, and the screen is read after it has settled, so
    // the picture shows the camera's new place.
    view->drawFrameNow();
    settle(window);
    const QImage shot = onScreen(*view);
    ASSERT_FALSE(shot.isNull());
    const QRgb centre = shot.pixel(shot.width() / 2, shot.height() / 2);
    const QRgb corner = shot.pixel(4, 4);
    EXPECT_GT(colourDistance(centre, corner), 30) << std::hex << centre << " " << corner;
    // The plan's cone stands where the 3D camera stands.
    const CView2DBaseResourcer::DrawingFrustumInfo& cone = window->getPlanController()->getDrawingFrustumInfo();
    EXPECT_NEAR(cone.positionX, eye.x, 1e-3f);
    EXPECT_NEAR(cone.positionY, eye.y, 1e-3f);

    // The mesh manager outlives the test, so the mesh is taken out by name. The product goes
    // first, then the test's own references to chair and mesh, and the manager's entry last, with
    // the engine lock held for the mesh.
    storey->removeProduct(chair.get());
    chair.reset();
    CXOgreLockGuard lock;
    seat.reset();
    Ogre::MeshManager::getSingleton().remove("cameraWindowSeat", "Content");
}

// Covers a user camera's life in one history: added, saved, undone, redone, and then moved in ten
// small steps that must end up as one undoable move.
TEST_F(CameraWindow, aPhotoCameraIsSavedAndUndoneAndWheelStepsThroughItAreOneMove) {
    IMainWindow* window = openWindow();
    quillo::MyDocument* document = window->getDocument();
    CProject* project = window->getProject();
    UIController* controller = project->getUIController();
    CUndoStack* stack = document->undoStack();

    window->setMainWindowViewMode(IMainWindow::kViewPlan | IMainWindow::kView3D, false);
    settle(window);
    // The open implicit group is closed before the stack is emptied, so that the setup of the
    // window leaves nothing behind and the undo below takes back the new camera alone.
    stack->closeImplicitGroup();
    stack->removeAllActions();
    // The site: the window's frame, which saving stores, is not what undo restores.
    const auto siteOf = [&] {
        // Takes the text from the Site element to the end. If there were no such element, find
        // would give npos and substr would throw, so two missing sites cannot pass as equal.
        const std::string xml = xmlOf(*project);
        return xml.substr(xml.find("<Site"));
    };
    const std::string start = siteOf();
    ASSERT_TRUE(controller->canExecute("AddPhotoCameraVP"));
    ASSERT_TRUE(controller->execute("AddPhotoCameraVP"));
    settle(window);
    stack->closeImplicitGroup();
    CProduct* camera = project->getSite()->getCameraWithName("User Camera 1");
    ASSERT_NE(camera, nullptr);
    const std::string path = file("cameras.qlzd");
    ASSERT_TRUE(saveAndWait(*document, path));
    {
        // A second document reads the file, which shows that the camera is in the file and not
        // just in the open project.
        quillo::MyDocument reread;
        std::string error;
        ASSERT_TRUE(reread.readFromPath(path, error)) << error;
        EXPECT_NE(reread.getProject()->getSite()->getCameraWithName("User Camera 1"), nullptr);
    }
    ASSERT_TRUE(stack->canUndo());
    stack->undo();
    EXPECT_EQ(project->getSite()->getCameraWithName("User Camera 1"), nullptr);
    // Undo has to bring back the whole site text as it was, not merely remove the camera's name.
    EXPECT_EQ(siteOf(), start);
    stack->redo();
    // The camera is looked up again, because the earlier pointer is not relied on once undo has
    // taken the camera out of the site.
    camera = project->getSite()->getCameraWithName("User Camera 1");
    ASSERT_NE(camera, nullptr);

    // Ten wheel steps as the 3D view makes them, each in a pass of its own.
    stack->removeAllActions();
    project->getSelection()->deselectAll();
    project->getSelection()->selectProduct(camera);
    Ogre::Camera* engine = window->get3DView()->camera();
    ASSERT_NE(engine, nullptr);
    CCommands* commands = project->getCommands(true);
    Ogre::Vector3 where;
    for (int i = 0; i < 10; ++i) {
        // The order matters: the command layer is told of the move first, then the engine camera
        // moves, and then its new place is carried over to the selected user camera.
        commands->beforeCameraMove(true, true, true);
        // An Ogre camera looks along its local negative Z axis, so each step goes 0.2 forward and
        // the ten together go 2 units.
        engine->getParentSceneNode()->translate(Ogre::Vector3(0, 0, -0.2f), Ogre::Node::TS_LOCAL);
        ASSERT_TRUE(commands->syncOgreCameraAndSelection(engine));
        where = engine->getDerivedPosition();
        QApplication::processEvents();
        // Closing the group in every pass rules out that the steps count as one simply because
        // they shared an open group.
        stack->closeImplicitGroup();
    }
    EXPECT_TRUE(camera->getLocation().positionEquals(where, 1e-4f));
    EXPECT_STREQ(stack->undoActionName(), "Move Camera");
    stack->undo();
    // One undo has emptied the stack, so the ten steps were held as a single action.
    EXPECT_FALSE(stack->canUndo());
    EXPECT_FALSE(camera->getLocation().positionEquals(where, 1e-3f));
}

// Here the move comes from a timer while a key is held, so its length varies. The test therefore
// compares with positions it has recorded and not with fixed numbers.
TEST_F(CameraWindow, walkingWithAUserCameraSelectedCarriesItAndOneUndoPutsItBack) {
    IMainWindow* window = openWindow();
    quillo::MyDocument* document = window->getDocument();
    CProject* project = window->getProject();
    UIController* controller = project->getUIController();
    CUndoStack* stack = document->undoStack();
    window->setMainWindowViewMode(IMainWindow::kViewPlan | IMainWindow::kView3D, false);
    settle(window);
    ASSERT_TRUE(controller->execute("AddPhotoCameraVP"));
    settle(window);
    stack->closeImplicitGroup();
    CProduct* camera = project->getSite()->getCameraWithName("User Camera 1");
    ASSERT_NE(camera, nullptr);
    stack->removeAllActions();
    project->getSelection()->deselectAll();
    project->getSelection()->selectProduct(camera);
    quillo::I3DView* view = window->get3DView();
    window->activateWindow();
    view->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // A copy, not a reference, so it keeps the starting place while the camera walks away.
    const Ogre::Vector3 start = camera->getLocation();
    // W held in the 3D view: the window's walk timer walks the view camera, and the camera with it.
    QTest::keyPress(view, Qt::Key_W);
    // No events are processed between the key press and this check, so the press itself must start
    // the timer.
    EXPECT_TRUE(window->isWalkTimerRunning());
    EXPECT_TRUE(runUntil([&] { return camera->getLocation().distance(start) > 0.5f; }));
    QTest::keyRelease(view, Qt::Key_W);
    // The timer is given time to stop after the release; the end position is read after that, when
    // no further tick can change it.
    EXPECT_TRUE(runUntil([&] { return !window->isWalkTimerRunning(); }));
    settle(window);
    // Ends the implicit group once the walk is over, so that the undo below has the complete walk
    // before it.
    stack->closeImplicitGroup();
    const Ogre::Vector3 walked = camera->getLocation();
    EXPECT_GT(walked.distance(start), 0.5f);
    EXPECT_NEAR(walked.z, start.z, 1e-3f) << "walking keeps the height";
    ASSERT_TRUE(stack->canUndo());
    stack->undo();
    EXPECT_TRUE(camera->getLocation().positionEquals(start, 1e-4f)) << camera->getLocation() << start;
    EXPECT_FALSE(stack->canUndo()) << "the whole walk is one step";
    stack->redo();
    EXPECT_TRUE(camera->getLocation().positionEquals(walked, 1e-4f));
}

// Every menu item must select its tool and leave an input handler in place. The selection tool
// comes last in the table, so the camera tools are not left active for the collision checks.
TEST_F(CameraWindow, theItemsOfThe3DMenuChooseTheToolsAndSwitchCollisions) {
    IMainWindow* window = openWindow();
    window->setMainWindowViewMode(IMainWindow::kView3D, false);
    settle(window);
    CView3DResourcer* view = window->get3DController();
    ASSERT_NE(view, nullptr);
    const std::pair<const char*, E3DTool> items[] = {
        {"toolLookAround3D", E3DT_LookAround}, {"toolFlyAround3D", E3DT_FlyAround}, {"toolWalk3D", E3DT_Walk},
        {"toolPan", E3DT_PanHand},           {"toolZoomIn", E3DT_ZoomIn},       {"toolZoomOut", E3DT_ZoomOut},
        {"toolSelection", E3DT_Selection}};
    for (const auto& [name, tool] : items) {
        QAction* action = window->view3DAction(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        EXPECT_EQ(view->getCurrent3DTool(), tool) << name;
        EXPECT_NE(view->getInputHandler(), nullptr) << name;
    }
    QAction* collisions = window->view3DAction("setDetectCollision");
    ASSERT_NE(collisions, nullptr);
    CCollisionDetection* detection = window->getProject()->getCollisionDetection();
    ASSERT_NE(detection, nullptr);
    // The test does not assume whether collisions start on or off: one trigger must flip the state
    // and a second must bring it back.
    const bool before = detection->isEnabled();
    collisions->trigger();
    EXPECT_NE(detection->isEnabled(), before);
    collisions->trigger();
    EXPECT_EQ(detection->isEnabled(), before);
}

// Each camera tool of the 3D menu, chosen from the menu and used with the pointer in the view,
// moves the camera its own way; the saved document's 3D view context holds where it ended.
TEST_F(CameraWindow, theCameraToolsOfThe3DMenuMoveTheCameraAndTheSavedViewKeepsIt) {
    IMainWindow* window = openWindow();
    window->setMainWindowViewMode(IMainWindow::kView3D, false);
    settle(window);
    quillo::I3DView* view = window->get3DView();
    ASSERT_NE(view, nullptr);
    Ogre::Camera* camera = view->camera();
    Ogre::SceneNode* node = camera->getParentSceneNode();
    window->activateWindow();
    view->setFocus();
    const QPoint middle(view->width() / 2, view->height() / 2);
    // One row for each tool: where the pointer is pressed and dragged to, how long it is held, and
    // which changes of the camera must and must not follow.
    struct Case {
        const char* action;
        QPoint press;
        QPoint to;
        int holdMs;
        bool turns;
        bool moves;
        float forward; // the least move along the start direction, negative for backward
    };
    const int w = view->width(), h = view->height();
    // Looking around turns on the spot, flying turns and moves, and the others move without
    // turning. The sizes are fractions of the view, so a drag of an eighth is 100 pixels in a view
    // 800 wide.
    const Case cases[] = {
        {"toolLookAround3D", middle, middle + QPoint(w / 8, 0), 200, true, false, 0.0f},
        {"toolFlyAround3D", middle, middle + QPoint(w / 8, 0), 200, true, true, 0.0f},
        // Pressed in the upper middle third the walk goes forward.
        {"toolWalk3D", QPoint(w / 2, h / 8), QPoint(w / 2, h / 8), 400, false, true, 0.05f},
        {"toolPan", middle, middle + QPoint(w / 8, h / 8), 0, false, true, 0.0f},
        {"toolZoomIn", middle, middle, 0, false, true, 0.5f},
        {"toolZoomOut", middle, middle, 0, false, true, -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // A fresh start for each tool: standing away from the origin, looking at it.
        node->setPosition(12, -12, 6);
        // The position is set first, as the aim is worked out from it. From (12, -12, 6) the
        // origin is 18 units away, the root of 144 + 144 + 36.
        node->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
        settle(window);
        QAction* action = window->view3DAction(c.action);
        ASSERT_NE(action, nullptr);
        action->trigger();
        settle(window);
        // Both are recorded after the tool is chosen and before the press, so the differences
        // below come from the pointer alone.
        const Ogre::Vector3 start = camera->getDerivedPosition(), direction = camera->getDerivedDirection();
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, c.press);
        QApplication::processEvents();
        // The drag is made in four equal parts with pauses, so the tool sees a moving pointer and
        // not one jump: a drag of 100 pixels passes 25, 50, 75 and 100.
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(view, c.press + (c.to - c.press) * step / 4);
            QTest::qWait(20);
        }
        // Tools that go on working while the button is down need this time. The walk depends on
        // it, as its press and release points are the same.
        QTest::qWait(c.holdMs);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, c.to);
        settle(window);
        const Ogre::Vector3 end = camera->getDerivedPosition();
        // The comparison works both ways: a tool that should not turn the camera fails if it turns
        // it by more than half a degree. The next check treats movement alike, with 0.02 units as
        // its limit.
        EXPECT_EQ(camera->getDerivedDirection().angleBetween(direction).valueDegrees() > 0.5f, c.turns);
        EXPECT_EQ(end.distance(start) > 0.02f, c.moves) << start << " " << end;
        if (c.forward > 0.0f) {
            // The dot product gives the part of the move that lies along the first line of sight.
            // Zooming in must give more than 0.5, zooming out less than -0.5; rows with 0 say
            // nothing about direction.
            EXPECT_GT((end - start).dotProduct(direction), c.forward);
        } else if (c.forward < 0.0f) {
            EXPECT_LT((end - start).dotProduct(direction), c.forward);
        }

        const std::string path = file(std::string(c.action) + ".qlzd");
        ASSERT_TRUE(saveAndWait(*window->getDocument(), path));
        quillo::MyDocument reread;
        std::string error;
        ASSERT_TRUE(reread.readFromPath(path, error)) << error;
        const CViewContext* context = reread.getProject()->getViewContext(MODEL_VIEW);
        ASSERT_NE(context, nullptr);
        EXPECT_TRUE(context->getCameraPosition().positionEquals(end, 1e-3f)) << context->getCameraPosition() << end;
    }
}

// Queues three activities, of which the first fails late and the second at once, and checks that
// neither failure stops the queue, leaves an undo group open or holds back a waiting save.
TEST_F(CameraWindow, activitiesRunOneAfterAnotherEachInOneGroupAlsoWhenOneFails) {
    IMainWindow* window = openWindow();
    quillo::MyDocument* document = window->getDocument();
    UIController* controller = window->getProject()->getUIController();
    CUndoStack* stack = document->undoStack();
    std::vector<std::string> log;
    // Keeps the first activity unfinished until the test sets it, so the waiting of the others can
    // be observed without racing against a timer. The activities capture locals by reference and
    // so must have run before the test returns.
    pplx::task_completion_event<void> firstEnds;
    controller->queueActivity([&] {
        log.push_back("first starts, depth " + std::to_string(stack->groupingLevel()));
        // This failure arrives through the task: the continuation throws only after firstEnds has
        // been set.
        return pplx::create_task(firstEnds).then([&] { throw std::runtime_error("the first fails"); });
    });
    // This one throws before it has returned any task. The return type is written out because the
    // body has no return statement to deduce it from.
    controller->queueActivity([&]() -> pplx::task<void> {
        log.push_back("second starts, depth " + std::to_string(stack->groupingLevel()));
        throw std::runtime_error("the second throws at once");
    });
    bool thirdRan = false;
    controller->queueActivity([&] {
        log.push_back("third starts, depth " + std::to_string(stack->groupingLevel()));
        thirdRan = true;
        return pplx::task_from_result();
    });
    ASSERT_TRUE(runUntil([&] { return !log.empty(); }));
    // Leaves the loop running for a while, so that a second activity started too early would show
    // up in the log.
    QTest::qWait(50);
    // The second waits while the first has not ended, and the document's own activity is taken.
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(document->isActivityRunning());
    bool saved = false;
    // The save is asked for while the first activity still runs. It must be put off and not
    // refused, as its callback has to report success later.
    document->saveToPath(file("during.qlzd"), quillo::MyDocument::SaveOperation::SaveAs,
                         [&](bool ok, const std::string&) { saved = ok; });
    EXPECT_FALSE(document->isSaving()) << "a save waits for the running activity";
    firstEnds.set();
    ASSERT_TRUE(runUntil([&] { return thirdRan; }));
    ASSERT_EQ(log.size(), 3u);
    // Depth 1 means that the activity has a group of its own and the one before it was closed. Had
    // a failed activity left its group open, the next would log depth 2.
    for (const std::string& line : log)
        EXPECT_NE(line.find("depth 1"), std::string::npos) << line;
    // The third activity's flag is set while it is still running, so its end and the postponed
    // save are waited for separately.
    ASSERT_TRUE(runUntil([&] { return !document->isActivityRunning() && !document->isSaving(); }));
    document->waitForSaves();
    EXPECT_TRUE(saved);
    EXPECT_EQ(stack->groupingLevel(), 0u);

    // A second end of one activity changes nothing.
    quillo::MyDocument::ActivityDone kept;
    document->performActivity([&](quillo::MyDocument::ActivityDone done) { kept = done; });
    // No events run in between: with nothing else active, the document calls the activity directly
    // and hands over its end callback.
    ASSERT_TRUE(kept);
    kept();
    bool next = false;
    document->performActivity([&](quillo::MyDocument::ActivityDone done) {
        next = true;
        done();
    });
    EXPECT_TRUE(next);
    document->performActivity([&](quillo::MyDocument::ActivityDone done) { kept = done; });
    // Both calls go through one copy of the callback: the first ends the activity, and the second
    // comes when there is none left to end.
    quillo::MyDocument::ActivityDone first = kept;
    first();
    first();
    EXPECT_FALSE(document->isActivityRunning());
}

// Checks the return values of the controller as well as its effects, since a command the window
// cannot carry out must answer false to its caller.
TEST_F(CameraWindow, theBridgeAnswersWhatTheWindowHasAndRefusesTheRest) {
    IMainWindow* window = openWindow();
    auto* controller = static_cast<quillo::UIControllerQt*>(window->getProject()->getUIController());
    EXPECT_FALSE(controller->performUICommand(EUIC_ShowTypeAndRepresentation));
    EXPECT_FALSE(controller->performUICommand(EUIC_ShowLightSourceEditor));
    EXPECT_FALSE(controller->execute("TypeAndRepresentation"));
    EXPECT_FALSE(controller->execute("EditLightSources"));
    // The window was opened with the plan alone, so it is this command that brings the 3D view
    // out.
    EXPECT_TRUE(controller->performUICommand(EUIC_Show3DView));
    EXPECT_TRUE(window->is3DViewVisible());

    // Before a dialog exists there is nothing to cancel, and the token given out says so.
    EXPECT_FALSE(controller->getProgressCancellationToken().is_cancelable());
    controller->showProgressDlgAsync();
    quillo::IProgressWindow* dialog = controller->getProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleField()->text().toStdString(), "Importing...");
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    controller->setProgressValue(50);
    // Compares with the bar's own range and not with a fixed number: with a range of 0 to 100, a
    // value of 50 doubled gives 100.
    EXPECT_EQ(dialog->progressBar()->value() * 2, dialog->progressBar()->maximum() - dialog->progressBar()->minimum());
    // The token is fetched before the click, so the check after it shows that cancelling reaches a
    // token already handed out to running work.
    const pplx::cancellation_token token = controller->getProgressCancellationToken();
    EXPECT_FALSE(token.is_canceled());
    dialog->cancelButton()->click();
    EXPECT_TRUE(token.is_canceled());
    controller->closeProgressDlg();
    EXPECT_EQ(controller->getProgressDialog(), nullptr);

    // Without a window there is no dialog, and so no token.
    quillo::UIControllerQt detached(nullptr);
    detached.showProgressDlgAsync();
    detached.setProgressValue(50);
    EXPECT_EQ(detached.getProgressDialog(), nullptr);
    EXPECT_FALSE(detached.getProgressCancellationToken().is_cancelable());
    // The same command succeeded above with a window; without one it must answer false.
    EXPECT_FALSE(detached.performUICommand(EUIC_Show3DView));
}

} // namespace
} // namespace quillotest
