#include "UI/Qt/Views/I3DView.h"

#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Qt/CShownFramesQt.h"
#include "Core/View3D/CCollisionDetection.h"
#include "Core/View3D/CUserCamera.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Shell/ViewHostDoubles.h"
#include "Tests/Shell/XKeyboard.h"

#include <OgreCamera.h>
#include <OgreMeshManager.h>
#include <OgreRay.h>
#include <OgreRenderWindow.h>
#include <OgreSceneNode.h>

#include <QApplication>
#include <QMainWindow>
#include <QNativeGestureEvent>
#include <QTest>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::I3DView;

// A 3D view on screen showing a project with a sky, in a window of its own.
class View3DHost : public ::testing::Test {
protected:
    // The project is built and updated before the view that takes a pointer to it, and the window
    // must be exposed before a frame can reach it. The camera is placed after the first frame, its
    // node at (12, -12, 10), about 19.7 m from the origin; tests with wheel events at the middle
    // of the view count on that line of sight.
    void SetUp() override {
        ASSERT_TRUE(shellEngineStarted());
        project = std::make_unique<CProject>(nullptr, CProject::SKY_Wanted);
        project->update(false, true, {});
        window = std::make_unique<QMainWindow>();
        view = new I3DView(window.get(), project.get());
        window->setCentralWidget(view);
        window->resize(160, 120);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_NE(view->getViewResourcer(), nullptr);
        ASSERT_NE(view->camera(), nullptr);
        // The first frame comes once the size the view appeared at has settled.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->getViewResourcer()->hasDrawnToWindow(); }, 15000));
        // From here on the view reports to the recorder, so the counts that tests check do not
        // include the start-up.
        view->setWindowController(&host);
        Ogre::SceneNode* node = view->camera()->getParentSceneNode();
        node->setPosition(12, -12, 10);
        node->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
        QApplication::processEvents();
    }
    // Goes in the reverse order of the set-up: the view lets go of its 3D side while the project
    // still exists, then the window deletes the view as its central widget, and the project goes
    // last. A test may have called destroy() already, so a second call has to be harmless.
    void TearDown() override {
        view->destroy();
        window.reset();
        project.reset();
    }

    // The tool writes into the fixture's log, where a test reads which events arrived and in what
    // order.
    ScriptedTool* installTool() {
        auto* tool = new ScriptedTool(log);
        view->getViewResourcer()->setInputHandler(tool);
        return tool;
    }
    // The delta is given in wheel notches. Qt counts 120 units to a notch, so (0, 5) is sent as an
    // angle delta of (0, 600), with the pixel delta left empty. The pointer sits at (80, 60), the
    // middle of the 160 x 120 window.
    void wheel(QPointF delta, Qt::ScrollPhase phase) {
        QWheelEvent event(QPointF(80, 60), view->mapToGlobal(QPointF(80, 60)), QPoint(), (delta * 120).toPoint(),
                          Qt::NoButton, Qt::NoModifier, phase, false);
        QApplication::sendEvent(view, &event);
    }
    Ogre::Vector3 direction() const { return view->camera()->getRealDirection(); }
    Ogre::Vector3 position() const { return view->camera()->getRealPosition(); }

    RecordingHostWindow host;
    std::vector<std::string> log;
    std::unique_ptr<CProject> project;
    std::unique_ptr<QMainWindow> window;
    // Owned by the window once it is the central widget, hence the plain pointer; it must not be
    // used after the window is reset.
    I3DView* view = nullptr;
};

TEST_F(View3DHost, drawsOnPaintAndFollowsALiveResize) {
    CView3DResourcer* controller = view->getViewResourcer();
    controller->invalidateView();
    // A repaint runs the paint event before it returns, so the flag can be checked without turning
    // the event loop.
    view->repaint();
    EXPECT_FALSE(controller->needsRedraw()) << "the paint drew the scene";

    window->resize(260, 150);
    QApplication::processEvents();
    EXPECT_TRUE(view->isResizing()) << "the first resize starts a live resize";
    // Widget sizes are in device-independent pixels, the render window's in physical ones. A width
    // of 260 at a ratio of 1.5 makes 390, and a height of 150 at 1.25 makes 187.5, rounded to 188.
    const qreal ratio = view->devicePixelRatioF();
    EXPECT_EQ(controller->getRenderWindow()->getWidth(), unsigned(std::lround(view->width() * ratio)));
    EXPECT_EQ(controller->getRenderWindow()->getHeight(), unsigned(std::lround(view->height() * ratio)));
    // The three waits keep their order: a frame while the resize may still run, the end of the
    // resize, then a further frame, since the end asks for one at full quality.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->needsRedraw(); }, 15000)) << "the resized view is drawn";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isResizing(); }, 15000)) << "200 ms without a resize end it";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->needsRedraw(); }, 15000)) << "and drawn at full quality";
}

// The window was given its size before it was shown: the view's first frames are drawn at the size
// it shows at, not at that of the host window the server had before.
TEST_F(View3DHost, isDrawnAtTheSizeItIsShownAt) {
    CView3DResourcer* controller = view->getViewResourcer();
    const qreal ratio = view->devicePixelRatioF();
    const unsigned width = unsigned(std::lround(view->width() * ratio));
    const unsigned height = unsigned(std::lround(view->height() * ratio));
    // Without this the test could pass by chance: a render window left at a first size of 640
    // could equal the expected one. The 160 pixel window stays below it up to a ratio of 4.
    ASSERT_LT(width, 640u) << "smaller than a native window's first size";
    EXPECT_TRUE(controller->hasDrawnToWindow());
    Ogre::RenderWindow* renderWindow = controller->getRenderWindow();
    EXPECT_EQ(renderWindow->getWidth(), width);
    EXPECT_EQ(renderWindow->getHeight(), height);
    unsigned long xWindow = 0;
    // Ogre hands out the X11 window id here. The server is asked as well because the size Ogre
    // keeps and the size the server's window has are separate records, and both have to match the
    // widget.
    renderWindow->getCustomAttribute("WINDOW", &xWindow);
    unsigned onServerWidth = 0, onServerHeight = 0;
    ASSERT_TRUE(xWindowSize(xWindow, onServerWidth, onServerHeight));
    EXPECT_EQ(onServerWidth, width);
    EXPECT_EQ(onServerHeight, height);
}

// The state set first differs from the defaults expected later, tool state 3 against 2 and walking
// on against off, so a value left over from before destroy() would be noticed. The tool is
// installed so that an event still passed to it would show up in the log.
TEST_F(View3DHost, afterDestroyEveryQueryAnswersItsDefaultAndEventsGoToTheWidget) {
    installTool();
    view->set3DToolState(3);
    view->setWalking(true);
    view->destroy();
    EXPECT_EQ(view->getViewResourcer(), nullptr);
    EXPECT_EQ(view->get3DToolState(), 2);
    EXPECT_FALSE(view->isWalking());
    EXPECT_FALSE(view->isResizing());
    EXPECT_EQ(view->camera(), nullptr);
    EXPECT_FALSE(view->flyAroundWithGestureEvent(QPointF(10, 10)));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    view->repaint();
    EXPECT_TRUE(log.empty());
}

TEST_F(View3DHost, eventsReachTheToolAndAThrowingToolDoesNotEndTheProcess) {
    ScriptedTool* tool = installTool();
    wheel(QPointF(0, 1), Qt::NoScrollPhase);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(log, (std::vector<std::string>{"wheel", "pressed", "released"}));

    // Exceptions must not travel through Qt's event dispatch, so the view has to stop them itself.
    // The log then needs at least three entries, for wheel, press and release; the Ctrl+W click
    // may add more, so the count is a lower bound. Tracking must be off afterwards even though the
    // handlers threw.
    tool->throws = true;
    log.clear();
    wheel(QPointF(0, 1), Qt::NoScrollPhase);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    QTest::keyClick(view, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(log.front(), "wheel") << "each event was tried and its exception caught";
    EXPECT_GE(log.size(), 3u);
    EXPECT_FALSE(view->getViewResourcer()->isTracking());
}

TEST_F(View3DHost, aKeyEquivalentTheToolTakesNeverReachesTheMenus) {
    // What a key press with Ctrl sends: first the shortcut override, then the press. An accepted
    // override keeps the menus' shortcuts from firing.
    const auto press = [this](bool& overridden) {
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_W, Qt::ControlModifier, "w");
        // Qt creates events as accepted. Cleared first, the flag tells whether the view took the
        // key.
        override.ignore();
        QApplication::sendEvent(view, &override);
        overridden = override.isAccepted();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier, "w");
        QApplication::sendEvent(view, &key);
    };
    // The tool refuses at first and is asked twice, once for the override and once for the press,
    // which gives two log entries. When it takes the key, the override gives one entry and the
    // press is swallowed, so a command does not run twice.
    ScriptedTool* tool = installTool();
    bool overridden = true;
    press(overridden);
    EXPECT_FALSE(overridden) << "a refused key goes on to the menus";
    EXPECT_EQ(log.size(), 2u) << "and, unused there, to the controller as a key press";
    tool->takesKeys = true;
    log.clear();
    press(overridden);
    EXPECT_TRUE(overridden);
    EXPECT_EQ(log.size(), 1u) << "the key press that follows is not given a second time";
    QKeyEvent plain(QEvent::ShortcutOverride, Qt::Key_W, Qt::NoModifier, "w");
    plain.ignore();
    QApplication::sendEvent(view, &plain);
    EXPECT_FALSE(plain.isAccepted()) << "keys without Ctrl or Meta are no key equivalents";
}

TEST_F(View3DHost, theGestureAngleGrowsWithTheDeltaAndKeepsItsSign) {
    EXPECT_NEAR(I3DView::rotateDeltaAngleWithGestureDelta(0), 0.0017453293, 1e-10);
    EXPECT_NEAR(I3DView::rotateDeltaAngleWithGestureDelta(1), 0.0139626344, 1e-10);
    EXPECT_NEAR(I3DView::rotateDeltaAngleWithGestureDelta(-1), 0.0139626344, 1e-10);
    EXPECT_EQ(I3DView::signedGestureAngle(0), 0.0);
    EXPECT_NEAR(I3DView::signedGestureAngle(-1), -0.0139626344, 1e-10);
    EXPECT_NEAR(I3DView::signedGestureAngle(2.5f), (0.7 * 2.5 + 0.1) * 0.017453293, 1e-9);
}

TEST_F(View3DHost, flyingAroundOrbitsWithinEightyDegreesOfPitchUntilTheScrollEnds) {
    // The centre: the site's middle when it has an extent, else 10 m ahead under the pointer.
    const Ogre::AxisAlignedBox site = project->getSite()->getWorldAABB(0);
    const Ogre::Vector3 centre =
        site.isFinite() ? site.getCenter() : view->camera()->getCameraToViewportRay(0.5f, 0.5f).getPoint(10.0f);
    // Measured before the gesture starts, as the reference for the orbit's radius.
    const float distance = position().distance(centre);
    ASSERT_TRUE(view->flyAroundWithGestureEvent(QPointF(80, 60)));
    EXPECT_EQ(host.walkTimerStops, 1);
    EXPECT_TRUE(view->isWalking());
    EXPECT_TRUE(project->getCollisionDetection()->isForceSuppressed());
    const float heading = std::atan2(direction().y, direction().x);
    // The direction has unit length, so the arcsine of its z is the pitch, and 1.3962634 is 80
    // degrees in radians. The loops send more than enough to hit the limit; the second has twice
    // the events because it crosses the whole 160 degrees from one limit to the other.
    for (int i = 0; i < 200; ++i)
        wheel(QPointF(0, 5), Qt::ScrollUpdate);
    EXPECT_LE(std::asin(direction().z), 1.3962634f + 1e-3f);
    EXPECT_GE(std::asin(direction().z), 1.3962634f - 1e-3f) << "the pitch stops at its limit";
    for (int i = 0; i < 400; ++i)
        wheel(QPointF(0, -5), Qt::ScrollUpdate);
    EXPECT_NEAR(std::asin(direction().z), -1.3962634f, 1e-3f);
    EXPECT_NEAR(position().distance(centre), distance, 1e-2f * distance) << "the camera orbits the centre";
    // At 80 degrees of pitch about 0.17 of the direction is still horizontal, so atan2 gives a
    // usable heading even at the limit.
    wheel(QPointF(10, 0), Qt::ScrollUpdate);
    EXPECT_GT(std::fabs(std::atan2(direction().y, direction().x) - heading), 0.05f);

    // The scroll end clears the gesture and lets collisions work again at once, while walking
    // stays on until its delay has passed.
    wheel(QPointF(), Qt::ScrollEnd);
    EXPECT_EQ(view->getRunningGesture(), I3DView::G_None);
    EXPECT_FALSE(project->getCollisionDetection()->isForceSuppressed());
    EXPECT_TRUE(view->isWalkingEndPending()) << "walking ends 0.3 s later";
    // Its timer fires on a loop turn that a busy machine may give late: the bound is for that.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isWalking(); }, 15000));
}

TEST_F(View3DHost, aFlyAroundStartedOverAPieceOfFurnitureTurnsAboutItsMiddle) {
    // A 4 x 4 m top, 1 m up, under the view's middle, and a second one far off so that the site's
    // middle lies elsewhere. The pick reads the buffers back, so they are kept readable.
    Ogre::MeshPtr top;
    {
        // The lock covers the creation of the mesh alone; the block ends it before the project is
        // changed.
        CXOgreLockGuard lock;
        // The last two arguments ask for shadow buffers, copies in main memory that can be read
        // although the hardware buffers are write-only.
        top = Ogre::MeshManager::getSingleton().createPlane(
            "flyAroundTop", "Content", Ogre::Plane(Ogre::Vector3::UNIT_Z, 1.0f), 4, 4, 1, 1, true, 1, 1, 1,
            Ogre::Vector3::UNIT_Y, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
            Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
    }
    CObjPointer<CBuildingStorey> storey(new CBuildingStorey(project->getSite(), true, 0.0f));
    project->getSite()->insertProduct(storey.get(), nullptr);
    std::vector<CObjPointer<CFurniture>> tables;
    for (const Ogre::Vector3& at : {Ogre::Vector3::ZERO, Ogre::Vector3(20, 20, 0)}) {
        tables.push_back(CFurniture::createImpl(storey.get(), "flyAroundTop", top, CPlacement(), "table.svg", 1.0f, false));
        ASSERT_TRUE(tables.back());
        tables.back()->setPlacementData(CPlacement(at, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
        storey->insertProduct(tables.back().get(), nullptr);
    }
    project->update(false, true, {});
    const Ogre::Vector3 middle = tables.front()->getWorldAABB(0).getCenter();
    const Ogre::Vector3 site = project->getSite()->getWorldAABB(0).getCenter();
    // The two tops together reach from -2 to 22 in x and y, with their middle at 10, while the
    // first top's middle is at 0. The gap makes an orbit about the wrong point show in the
    // distances.
    ASSERT_GT(middle.distance(site), 5.0f);
    const float toMiddle = position().distance(middle);
    const float toSite = position().distance(site);

    // The line of sight from (12, -12, 10) to the origin meets the height of 1 m at (1.2, -1.2,
    // 1), within the top's 2 m half width. The pick thus hits the table away from its middle,
    // which tells an orbit about the middle from one about the point hit.
    ASSERT_TRUE(view->flyAroundWithGestureEvent(QPointF(80, 60)));
    for (int i = 0; i < 5; ++i)
        wheel(QPointF(20, 3), Qt::ScrollUpdate);
    EXPECT_NEAR(position().distance(middle), toMiddle, 1e-3f * toMiddle) << "the camera orbits the table's middle";
    EXPECT_GT(std::fabs(position().distance(site) - toSite), 0.1f);
    wheel(QPointF(), Qt::ScrollEnd);

    for (auto& table : tables)
        storey->removeProduct(table.get());
    tables.clear();
    storey.reset();
    // By now the products and their pointers are gone. The test's own pointer follows, then the
    // manager's entry, since Ogre refuses to create a second mesh under a name still in use.
    CXOgreLockGuard lock;
    top.reset();
    Ogre::MeshManager::getSingleton().remove("flyAroundTop", "Content");
}

TEST_F(View3DHost, theHostMovesTheCameraToTheSelectedCameraAndStepsItCloserAndFarther) {
    CObjPointer<CUserCamera> user = CCamera::createUserCamera(project->getSite(), Ogre::Vector3(4, 3, 1.6f));
    ASSERT_TRUE(user);
    project->getSite()->insertProduct(user.get(), nullptr);
    project->getSelection()->setSelectedProducts({CObjPointer<CProduct>(user.get())});
    view->resetCameraToSelection();
    EXPECT_TRUE(position().positionEquals(Ogre::Vector3(4, 3, 1.6f), 1e-4f));
    // Nothing previewed: steps of 5 cm along the view.
    const Ogre::Vector3 start = position();
    view->previewCameraCloser();
    // The direction is read after the step, which works because the step shifts the camera without
    // turning it. For the same reason the step back ends at the start.
    EXPECT_TRUE(position().positionEquals(start + 0.05f * direction(), 1e-4f));
    view->previewCameraFarther();
    EXPECT_TRUE(position().positionEquals(start, 1e-4f));
    // The selection is emptied before the product is removed, so it does not go on holding a
    // camera that has left the site.
    project->getSelection()->deselectAll();
    project->getSite()->removeProduct(user.get());
}

TEST_F(View3DHost, aPanStepMovesAtMostTwentyCentimetresAlongTheCamerasOwnAxes) {
    ASSERT_TRUE(view->panHandWithGestureEvent());
    const Ogre::Vector3 before = position();
    const Ogre::Vector3 right = view->camera()->getRealRight();
    // Five notches ask for more than one step allows, so the move is cut to 0.2 m. It is negative
    // along the right axis: a positive delta moves the camera to the left.
    wheel(QPointF(5, 0), Qt::ScrollUpdate);
    const Ogre::Vector3 moved = position() - before;
    EXPECT_NEAR(moved.dotProduct(right), -0.2f, 1e-4f);
    // Taking the part along the right axis out of the move leaves what went up or forward, which
    // must be nothing.
    EXPECT_NEAR((moved - right * moved.dotProduct(right)).length(), 0.0f, 1e-4f);
    view->endRunningGesture();
}

TEST_F(View3DHost, aGestureEndsOnAPointerMoveOrASpaceReleaseButNotOnOtherKeys) {
    ASSERT_TRUE(view->lookAroundWithGestureEvent());
    QTest::keyRelease(view, Qt::Key_A);
    EXPECT_EQ(view->getRunningGesture(), I3DView::G_LookAround);
    QTest::keyRelease(view, Qt::Key_Space);
    EXPECT_EQ(view->getRunningGesture(), I3DView::G_None);
    // The list holds Space alone, so the release of A was not reported as a key up to the host.
    EXPECT_EQ(host.keyUps, std::vector<int>{Qt::Key_Space});

    ASSERT_TRUE(view->lookAroundWithGestureEvent());
    QMouseEvent move(QEvent::MouseMove, QPointF(41, 41), view->mapToGlobal(QPointF(41, 41)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    EXPECT_EQ(view->getRunningGesture(), I3DView::G_None);
    // Two gestures have ended by now, but the host counts one gesture end; the Space release
    // reached it as a key up.
    EXPECT_EQ(host.gestureEnds, 1);

    ASSERT_TRUE(view->lookAroundWithGestureEvent());
    QNativeGestureEvent end(Qt::EndNativeGesture, QPointingDevice::primaryPointingDevice(), 0, QPointF(5, 5),
                            QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)), 0, QPointF());
    QApplication::sendEvent(view, &end);
    EXPECT_EQ(view->getRunningGesture(), I3DView::G_None);
}

// A window that appears lays its 3D view out more than once: the view's first frame, its costliest,
// is drawn once, whole (lit, with the sky) and at the size the view settled at, not first at a
// size it leaves or plain while a pane slides, to be drawn again at once.
TEST_F(View3DHost, theFirstFrameIsDrawnOnceWholeAtTheSettledSize) {
    // One frame as it was drawn: the render window's size in physical pixels, and whether the
    // controller was in its resizing state, which stands for the plain drawing.
    struct Frame {
        unsigned width = 0, height = 0;
        bool plain = false;
    };
    // How the layout settles once the window is on the screen.
    using Settle = std::function<void(QMainWindow&, I3DView&, QVariantAnimation&)>;
    const std::vector<std::pair<const char*, Settle>> cases = {
        {"a size given after the window appeared",
         [](QMainWindow& shown, I3DView&, QVariantAnimation&) { shown.resize(240, 140); }},
        {"a pane that slides",
         [](QMainWindow& shown, I3DView& fresh, QVariantAnimation& slide) {
             slide.setDuration(160);
             slide.setStartValue(QSize(160, 120));
             slide.setEndValue(QSize(240, 140));
             QObject::connect(&slide, &QVariantAnimation::valueChanged,
                              [&shown](const QVariant& size) { shown.resize(size.toSize()); });
             // The view is told of the animation before it starts, so it can hold back its first
             // frame from the first step on.
             fresh.keepResizingDuring(&slide);
             slide.start();
         }},
    };
    for (const auto& [name, settle] : cases) {
        SCOPED_TRACE(name);
        QMainWindow shown;
        auto* fresh = new I3DView(&shown, project.get());
        shown.setCentralWidget(fresh);
        shown.resize(160, 120);
        std::vector<Frame> frames;
        // The listener is shared by all views, and the fixture's own view may draw as well, so
        // frames of other widgets are dropped. It refers to variables of this loop turn and has to
        // be taken off before they go.
        CShownFramesQt::setListener([&](QWidget* drawn) {
            const CView3DResourcer* controller = fresh->getViewResourcer();
            if (drawn != fresh || !controller || !controller->getRenderWindow())
                return;
            frames.push_back({controller->getRenderWindow()->getWidth(), controller->getRenderWindow()->getHeight(),
                              controller->isResizing()});
        });
        shown.show();
        // Exposed, the window has had its first paint.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        const QSize appeared = fresh->size();
        // Declared after the window, so it is destroyed before the window that its slot resizes.
        QVariantAnimation slide;
        settle(shown, *fresh, slide);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // A frame alone is not enough to stop at: the wait goes on until the size has
                // settled and no redraw is due, so that a second frame would be in the list too.
                return !frames.empty() && !fresh->isResizeSettling() && !fresh->isResizing() &&
                       !fresh->getViewResourcer()->needsRedraw();
            },
            15000));
        CShownFramesQt::setListener(nullptr);
        const qreal ratio = fresh->devicePixelRatioF();
        // The size must have changed since the window appeared, or a frame drawn too early would
        // have the expected size as well.
        ASSERT_NE(fresh->size(), appeared);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.front().width, unsigned(std::lround(fresh->width() * ratio)));
        EXPECT_EQ(frames.front().height, unsigned(std::lround(fresh->height() * ratio)));
        EXPECT_FALSE(frames.front().plain);
        EXPECT_EQ(frames.size(), 1u) << "nothing was drawn again";
        fresh->destroy();
    }
}

TEST_F(View3DHost, aToolChangeIsPostedAndAnAnimatedResizeKeepsTheResizingFlag) {
    int posts = 0;
    // The count is checked straight after the change, with no turn of the event loop, so the
    // notice has to be delivered within the call. The observer refers to a local variable and is
    // removed before the test goes on.
    CXEventCenter::addObserver(
        this, [&] { ++posts; }, "Tool 3D Changed", view);
    view->set3DToolState(E3DT_Selection);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(view->get3DToolState(), E3DT_Selection);
    CXEventCenter::removeObserver(this);

    QVariantAnimation animation;
    animation.setDuration(160);
    // This curve starts slowly: 16 ms into 160 it has covered 0.01 of the 60 pixels, less than one
    // pixel, so there is no resize yet. The flag must therefore come from the animation being
    // announced, not from resize events.
    animation.setEasingCurve(QEasingCurve::InQuad);
    animation.setStartValue(QSize(160, 120));
    animation.setEndValue(QSize(220, 120));
    QObject::connect(&animation, &QVariantAnimation::valueChanged,
                     [this](const QVariant& size) { window->resize(size.toSize()); });
    view->keepResizingDuring(&animation);
    animation.start();
    EXPECT_TRUE(view->isResizing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return animation.state() == QAbstractAnimation::Stopped; }, 15000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isResizing(); }, 15000));
}

TEST_F(View3DHost, walkingEndsLateUnlessItStartsAgain) {
    view->setWalking(true);
    view->setWalking(false);
    EXPECT_TRUE(view->isWalking());
    view->setWalking(true);
    // Longer than the 0.3 s delay, so an end still pending from the earlier call would have taken
    // effect by now.
    QTest::qWait(400);
    EXPECT_TRUE(view->isWalking()) << "a new start cancels the pending end";
    view->setWalking(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isWalking(); }, 15000));
}

} // namespace
} // namespace quillotest
