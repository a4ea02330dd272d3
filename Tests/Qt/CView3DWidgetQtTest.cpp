/*
 * Exercises a Qt widget hosting an Ogre view through real windows, paints, resizes and pixels read
 * back from the render window. The shared fixture joins a project, an exposed widget and a
 * controller, in that order, because the controller's render window and camera exist only once the
 * earlier steps are done. The tests then drive the controller or the widget and check the effect
 * in three ways: by comparing frames, by reading the redraw and interruption flags, and by asking
 * Ogre whether a named resource still exists. Each test starts from a fresh fixture, so changes to
 * the scene don't carry over.
 */
#include "Core/Qt/CView3DWidgetQt.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Linux/CQuitKeyWatcherX.h"
#include "Core/Model/Elements/CPlanarTerrain.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Qt/CShownFramesQt.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLine3D.h"
#include "Core/View3D/CPickHelper.h"
#include "Core/View3D/CSceneManager.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/View3D/E3DViewDrawingState.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/XKeyPress.h"

#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreImage.h>
#include <OgreLight.h>
#include <OgreMeshManager.h>
#include <OgreRenderObjectListener.h>
#include <OgreRenderWindow.h>
#include <OgreRenderTexture.h>
#include <OgreRoot.h>
#include <OgreSceneNode.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>
#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

// The X header comes last: its macros would clash with Qt's names.
#include <xcb/xcb.h>

namespace quillotest {
namespace {

using namespace zelkcore;

// A host widget on screen with its controller showing a project with a sky, its camera high over
// the terrain looking down at it.
class View3DWidget : public EngineSuite {
protected:
    // The order matters: the widget is shown and exposed before the controller is built on it,
    // setController comes before the render window is asked for, and the camera exists only after
    // the view context and project are set up. A failed assertion here makes gtest skip the test
    // body, so the tests may use the window and camera unchecked.
    void SetUp() override {
        EngineSuite::SetUp();
        project = std::make_unique<CProject>(nullptr, CProject::SKY_Wanted);
        project->update(false, true, {});
        widget = std::make_unique<CView3DWidgetQt>();
        widget->resize(160, 120);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        controller = std::make_shared<CView3DResourcer>(widget.get());
        widget->setController(controller);
        ASSERT_NE(controller->getRenderWindow(), nullptr);
        controller->setupViewContextAndProject(project->getViewContext(MODEL_VIEW), project.get());
        ASSERT_NE(controller->getViewCamera(), nullptr);
        lookAt(Ogre::Vector3(12, -12, 10), Ogre::Vector3(0, 0, 0));
    }
    // Goes from the dependent object to what it depends on: the controller was built on the widget
    // and shows the project. Resetting an empty pointer does nothing, so a test may already have
    // reset the controller or widget itself.
    void TearDown() override {
        controller.reset();
        widget.reset();
        project.reset();
    }

    // Moves the camera through its scene node. The target is given in world space, while the
    // position is relative to the node's parent.
    void lookAt(const Ogre::Vector3& from, const Ogre::Vector3& to) {
        Ogre::SceneNode* node = controller->getViewCamera()->getParentSceneNode();
        node->setPosition(from);
        node->lookAt(to, Ogre::Node::TS_WORLD);
    }
    // Paints the widget the way the platform does after a display request.
    void paint() {
        // Invalidating makes a display request pending, and repaint() then paints synchronously,
        // so both flags can be checked at once without running the event loop. A failed ASSERT
        // leaves only this helper, and the calling test goes on.
        controller->invalidateView();
        ASSERT_TRUE(widget->isDisplayPending());
        widget->repaint();
        EXPECT_FALSE(widget->isDisplayPending());
        EXPECT_FALSE(controller->needsRedraw()) << "the paint drew the scene";
    }
    Ogre::Image frame() {
        Ogre::RenderWindow* window = controller->getRenderWindow();
        Ogre::Image image(Ogre::PF_BYTE_RGBA, window->getWidth(), window->getHeight());
        // The box points into the image's own memory, so the copy fills the image directly. It
        // starts at the origin and has the window's size, so it also serves as the source region.
        // The front buffer holds the frame that was last presented.
        Ogre::PixelBox box = image.getPixelBox();
        window->copyContentsToMemory(box, box, Ogre::RenderTarget::FB_FRONT);
        return image;
    }
    // Both images are walked by the size of the first, so the second must be at least as large.
    static size_t differingPixels(const Ogre::Image& a, const Ogre::Image& b) {
        size_t count = 0;
        for (uint32_t y = 0; y < a.getHeight(); ++y)
            for (uint32_t x = 0; x < a.getWidth(); ++x) {
                const Ogre::ColourValue p = a.getColourAt(x, y, 0), q = b.getColourAt(x, y, 0);
                // Channels run from 0 to 1 and their differences are summed, with alpha left out.
                // In 8-bit steps, a sum of 15 (0.059) is ignored and 16 (0.063) counts, so slight
                // rounding or dithering is not taken for a change.
                if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.06f)
                    ++count;
            }
        return count;
    }

    // Members are destroyed in reverse order of declaration, which gives the same sequence as
    // TearDown: controller, widget, project.
    std::unique_ptr<CProject> project;
    std::unique_ptr<CView3DWidgetQt> widget;
    std::shared_ptr<CView3DResourcer> controller;
};

TEST_F(View3DWidget, aPaintDrawsTheProjectsSceneWhereTheTerrainStands) {
    CPlanarTerrain* terrain = project->getSite()->getTerrain();
    ASSERT_TRUE(terrain && terrain->getSceneNode());
    paint();
    const Ogre::Image withTerrain = frame();
    terrain->getSceneNode()->setVisible(false);
    paint();
    const Ogre::Image without = frame();
    terrain->getSceneNode()->setVisible(true);
    // The count comes from the frame and not from the widget, since the window is sized in device
    // pixels. At a ratio of 1 that is 160 x 120 = 19200 pixels, so more than 4800 have to change
    // when the ground is hidden.
    const size_t pixels = size_t(withTerrain.getWidth()) * withTerrain.getHeight();
    EXPECT_GT(differingPixels(withTerrain, without), pixels / 4) << "the ground fills the lower view";
    EXPECT_GE(controller->getLastDrawTime(), 0);
}

TEST_F(View3DWidget, aSelectedProductsOutlineIsDrawnAsLines) {
    // Outlines are editing marks: the view shows them as the main view's drawing state asks.
    controller->setDrawingState(E3DVDS_MainView);
    CPlanarTerrain* terrain = project->getSite()->getTerrain();
    // Close over the terrain's edge, the outline crosses the view.
    const Ogre::AxisAlignedBox box = terrain->getSceneNode()->_getWorldAABB();
    // An empty or infinite box has no usable maximum corner to aim the camera at.
    ASSERT_TRUE(box.isFinite());
    const Ogre::Vector3 corner(box.getMaximum().x, box.getMaximum().y, box.getMaximum().z);
    lookAt(corner + Ogre::Vector3(3, 3, 2), corner);
    // The reference frame is taken after the camera has moved, so the selection is what changes
    // between the two frames.
    paint();
    const Ogre::Image plain = frame();
    project->getSelection()->selectProduct(CObjPointer<CProduct>(terrain));
    // The project is updated between selecting and painting, and the outline must exist with
    // generated geometry before the second frame is drawn.
    project->update(false, true, {});
    const CLine3D* outline = project->getSelection()->getSelectionBox(terrain);
    ASSERT_TRUE(outline && outline->isGenerated());
    paint();
    const Ogre::Image selected = frame();
    // Thin lines cover few pixels, so the bound is far lower than the one used for the ground: 11
    // changed pixels are enough.
    EXPECT_GT(differingPixels(plain, selected), 10u) << "the outline's lines show";
    project->getSelection()->deselectAll();
}

TEST_F(View3DWidget, theEyeLightFollowsTheCameraAndALampLightsTheFrustum) {
    Ogre::Light* eye = project->getEyeLight();
    ASSERT_NE(eye, nullptr);
    CLight* lamp = project->createAddLight(CXSize(0.1f, 0.1f), true);
    ASSERT_NE(lamp, nullptr);
    lamp->setBBSMatName("fx/LightMaterial");
    lamp->setDiffuseColour(CXColor(1, 0, 0, 1));
    lamp->setLuminosity(10.0f);
    lamp->setPosition(Ogre::Vector3(0, 0, 0.5f));
    project->attachLightsToSceneNode(project->getSceneNode());
    ASSERT_NE(lamp->getOgreLight(), nullptr);
    // Ogre works out which lights reach the frustum while it renders, so the list read below means
    // something only after a paint.
    paint();
    const Ogre::Vector3 view = controller->getViewCamera()->getDerivedDirection();
    // Both directions are unit vectors, so the dot product is the cosine of the angle between
    // them. Above 0.999 they lie within about 2.6 degrees of each other.
    EXPECT_GT(eye->getDerivedDirection().dotProduct(view), 0.999f) << "the eye light shines from the viewer";
    // This is a reference to the scene manager's own list, not a copy, so the search after the
    // second paint sees that paint's lights.
    const Ogre::LightList& lights = project->getSceneManager()->_getLightsAffectingFrustum();
    EXPECT_NE(std::find(lights.begin(), lights.end(), lamp->getOgreLight()), lights.end());
    // Under texture shadows the daylight of the sky takes the eye light's place.
    const Ogre::Light* sky = project->getSkyLight();
    // The pointer is tested before isVisible(), so a project without a sky light gives false here
    // and the eye light is then expected in the list.
    const bool skyTakesOver = project->getSceneManager()->isShadowTechniqueTextureBased() && sky && sky->isVisible();
    // The eye light must be listed exactly when the sky does not take over. With texture shadows
    // and a visible sky light, the search has to reach the end of the list; otherwise it has to
    // find the light.
    EXPECT_EQ(std::find(lights.begin(), lights.end(), eye) != lights.end(), !skyTakesOver);
    ASSERT_NE(lamp->getBillboardSet(), nullptr);
    EXPECT_TRUE(lamp->getBillboardSet()->isInScene());
    // Switched off, the lamp no longer reaches the frustum.
    lamp->setVisible(false);
    // Hiding the lamp does not refresh the light list by itself; this frame does.
    paint();
    EXPECT_EQ(std::find(lights.begin(), lights.end(), lamp->getOgreLight()), lights.end());
}

TEST_F(View3DWidget, aClickRayPicksTheObjectUnderThePointerToItsTriangle) {
    // A square with readable buffers on the terrain's node, half a metre up, under the view's
    // centre; the terrain's own buffers live on the graphics card only and are never tested.
    // Buffers are made in the engine's GL context, which only the engine lock makes current.
    CXOgreLockGuard lock;
    // The plane lies at z = 0.5 in the node's space with its normal up, and one segment each way
    // makes it two triangles. The last two arguments ask for shadow buffers, which keep a copy in
    // system memory so that write-only vertices and indices can still be read by the pick.
    Ogre::MeshPtr square = Ogre::MeshManager::getSingleton().createPlane(
        "pickSquare", "Content", Ogre::Plane(Ogre::Vector3::UNIT_Z, 0.5f), 4, 4, 1, 1, true, 1, 1, 1,
        Ogre::Vector3::UNIT_Y, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
        Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
    CSceneManager* manager = project->getSceneManager();
    Ogre::Entity* entity = manager->createEntity("pickSquare", square);
    Ogre::SceneNode* node = project->getSite()->getTerrain()->getSceneNode();
    node->attachObject(entity);
    Ogre::Camera* camera = controller->getViewCamera();
    // The centre of the view, in the view's normalised coordinates (y up).
    const Ogre::Ray ray = camera->getCameraToViewportRay(0.5f, 1.0f - 0.5f);
    auto bothSides = [](Ogre::MovableObject*, int, void*) { return Ogre::Plane::BOTH_SIDE; };
    // Passed by reference and read back below as the hit's distance along the ray.
    float distance = 1000.0f;
    Ogre::MovableObject* object = nullptr;
    int subMesh = -1;
    Ogre::Vector3 normal;
    Ogre::MeshPtr mesh;
    EXPECT_TRUE(project->getPickHelper()->pickMovableObject(camera, ray, distance, object, &subMesh, &normal, mesh,
                                                            bothSides, nullptr, &CPickHelper::getCommonMesh));
    EXPECT_EQ(object, entity);
    EXPECT_EQ(subMesh, 0);
    EXPECT_EQ(mesh, square);
    EXPECT_GT(normal.normalisedCopy().z, 0.99f);
    // The hit has to lie in the square's plane to within a millimetre. With the node at the world
    // origin, the ray from (12, -12, 10) towards (0, 0, 0) reaches z = 0.5 at about (0.6, -0.6),
    // well inside the square, which extends 2 to each side.
    EXPECT_NEAR(ray.getPoint(distance).z, node->_getDerivedPosition().z + 0.5f, 1e-3f);
    // Seen from below the square turns its back: a filter for front faces passes through it.
    auto frontOnly = [](Ogre::MovableObject*, int, void*) { return Ogre::Plane::POSITIVE_SIDE; };
    const Ogre::Vector3 above = ray.getPoint(distance);
    // Starts a quarter of a metre below the hit, between the ground and the square, and goes
    // straight up, so it meets the square from behind.
    const Ogre::Ray up(above - Ogre::Vector3(0, 0, 0.25f), Ogre::Vector3::UNIT_Z);
    // Distance and object are set back so that nothing from the first hit carries over into the
    // second pick.
    distance = 1000.0f;
    object = nullptr;
    EXPECT_FALSE(project->getPickHelper()->pickMovableObject(camera, up, distance, object, &subMesh, &normal, mesh,
                                                             frontOnly, nullptr, &CPickHelper::getCommonMesh));
    // The entity is detached before it is destroyed, and it is destroyed before its mesh is
    // removed. The square's own pointer was declared after the lock, so it is released while the
    // lock is still held.
    node->detachObject(entity);
    manager->destroyEntity(entity);
    mesh.reset();
    Ogre::MeshManager::getSingleton().remove(square);
}

TEST_F(View3DWidget, aResizeGivesTheRenderWindowTheDevicePixelSize) {
    widget->resize(200, 90);
    // Lets the resize reach the controller, since no paint has been asked for yet.
    QApplication::processEvents();
    const qreal ratio = widget->devicePixelRatioF();
    // Sizes are rounded to the nearest pixel, with halves going up: at a ratio of 1.25, 200 x 90
    // gives 250 x 113, the height coming from 112.5.
    EXPECT_EQ(controller->getRenderWindow()->getWidth(), unsigned(std::lround(200 * ratio)));
    EXPECT_EQ(controller->getRenderWindow()->getHeight(), unsigned(std::lround(90 * ratio)));
    paint();
    EXPECT_EQ(frame().getWidth(), unsigned(std::lround(200 * ratio)));
}

TEST_F(View3DWidget, aPaintWhileThePictureIsValidDrawsNothingUnlessAFrameIsAskedForOrThePictureWasLost) {
    int frames = 0;
    // Counts shown frames of this widget only, as the comparison adds 1 for it and 0 for another
    // view. The listener holds a reference to the local counter.
    CShownFramesQt::setListener([&](QWidget* view) { frames += view == widget.get(); });
    paint();
    QApplication::processEvents();
    // Whatever the widget's appearing exposed is drawn over now.
    widget->drawFrameNow();
    // The size is read once the view has settled, so the case that passes it again tells the
    // controller nothing new.
    const unsigned width = controller->getRenderWindow()->getWidth(), height = controller->getRenderWindow()->getHeight();
    // Pairs a way of asking for a paint with the number of frames it must show. The cases share
    // one view and run in order.
    struct Case {
        const char* what;
        std::function<void()> ask;
        int frames;
    };
    QWidget cover(nullptr, Qt::ToolTip);
    const Case cases[] = {
        {"the toolkit's own paint", [&] { widget->repaint(); }, 0},
        {"the render window kept at its size", [&] {
             controller->windowResized(width, height);
             widget->repaint();
         }, 0},
        {"a display request", [&] { widget->setNeedsDisplay(); widget->repaint(); }, 1},
        {"an invalid picture", [&] { controller->invalidateView(); QApplication::processEvents(); }, 1},
        {"a frame forced", [&] { widget->drawFrameNow(); }, 1},
        {"the render window at another size", [&] {
             // Only the controller is told of the new size; the widget keeps its own. The frame is
             // then drawn from the event loop, without a direct repaint.
             controller->windowResized(width - 10, height);
             QApplication::processEvents();
         }, 1},
        {"a window over the view that goes", [&] {
             // Read before the cover appears, so an expose that arrives at any later moment is
             // noticed by the wait below.
             const int exposes = widget->getExposeCount();
             cover.setGeometry(QRect(widget->mapToGlobal(QPoint(10, 10)), QSize(60, 40)));
             cover.show();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
             cover.hide();
             // An ASSERT inside a lambda returns from the lambda alone, so after a timeout of 15
             // seconds the frame count is still compared.
             ASSERT_TRUE(QTest::qWaitFor([&] { return widget->getExposeCount() > exposes; }, 15000));
             QApplication::processEvents();
         }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taking the difference makes each case independent of the frames shown by the ones before
        // it.
        const int before = frames;
        c.ask();
        EXPECT_EQ(frames - before, c.frames);
        // Also the starting condition of the next case, which expects a valid picture.
        EXPECT_FALSE(controller->needsRedraw());
    }
    // The listener must go before the counter it refers to leaves scope.
    CShownFramesQt::setListener(nullptr);
}

// Presses Control+Q in the widget's window, as the server hands a key to every client listening
// there, while the engine draws the frame's first object.
class QuitKeyDuringFrame : public Ogre::RenderObjectListener {
public:
    // Asking for winId() gives the widget a native window if it has none yet. X window ids fit in
    // 32 bits.
    explicit QuitKeyDuringFrame(QWidget& window) : m_window(uint32_t(window.winId())) {}
    void notifyRenderSingleObject(Ogre::Renderable*, const Ogre::Pass*, const Ogre::AutoParamDataSource*,
                                  const Ogre::LightList*, bool) override {
        // Ogre calls this for every object it renders, so the flags limit it to one key press,
        // during the frame for which it was armed.
        if (m_pressed || !m_armed)
            return;
        m_pressed = true;
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11->connection();
        // A key symbol can sit on several keycodes; the first is used, and with none no key is
        // sent.
        const std::vector<uint8_t> q = CQuitKeyWatcherX::keycodesOf(connection, 0x71);
        if (q.empty())
            return;
        // XCB_CURRENT_TIME is 0, so adding one gives an explicit time instead of the marker for
        // the current time.
        quillotest::sendKeyPress(connection, m_window, q[0], XCB_MOD_MASK_CONTROL, XCB_CURRENT_TIME + 1);
    }
    bool m_armed = false;
    bool m_pressed = false;

private:
    uint32_t m_window;
};

TEST_F(View3DWidget, aQuitKeyPressedWhileAFrameIsDrawnStopsItAndTheFrameIsDrawnWholeOnceTheKeyIsHandled) {
    // Enough objects that the frame goes on after its first; buffers are made in the engine's GL
    // context, which only the engine lock makes current.
    CSceneManager* manager = project->getSceneManager();
    {
        CXOgreLockGuard lock;
        // Integer division lays the cubes out in 5 rows of 8: number 9 stands at x = 1, y = 1.
        // Ogre's prefab cube is 100 units wide, so the scale makes each one half a metre.
        for (int i = 0; i < 40; ++i) {
            Ogre::SceneNode* node =
                manager->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(float(i % 8), float(i / 8), 0.5f));
            node->attachObject(manager->createEntity(Ogre::SceneManager::PT_CUBE));
            node->setScale(0.005f, 0.005f, 0.005f);
        }
        CXOgreLock::restoreContext();
    }
    paint();
    QApplication::processEvents();
    // Whatever the widget's appearing exposed is drawn over now.
    widget->drawFrameNow();
    // What X shows of the view.
    const auto shown = [&] {
        // Window id 0 stands for the whole screen, so the region is given in global coordinates.
        // Unlike frame(), this shows what has reached the screen, not what the engine holds in its
        // buffer.
        const QRect global(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, global.x(), global.y(), global.width(), global.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage before = shown();
    // Hidden before the interrupted frame, so the picture on screen can lose the ground only
    // through a frame drawn from here on.
    project->getSite()->getTerrain()->getSceneNode()->setVisible(false);
    QuitKeyDuringFrame quit(*widget);
    manager->addRenderObjectListener(&quit);
    quit.m_armed = true;
    widget->drawFrameNow();
    // Removed right after the draw, so the retry runs without it and the manager keeps no pointer
    // to this local object.
    manager->removeRenderObjectListener(&quit);
    ASSERT_TRUE(quit.m_pressed);
    EXPECT_TRUE(controller->wasLastDrawInterrupted());
    // An interrupted frame leaves the view invalid, which is what makes the later retry happen
    // without another request from the test.
    EXPECT_TRUE(controller->needsRedraw());
    // The toolkit handles the key; the frame tried again draws whole.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->needsRedraw(); }, 15000));
    EXPECT_FALSE(controller->wasLastDrawInterrupted());
    const QImage after = shown();
    // Pixels are compared exactly here, without the tolerance of differingPixels. For a grab of
    // 160 x 120, more than 4800 must differ.
    size_t changed = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            changed += after.pixel(x, y) != before.pixel(x, y);
    EXPECT_GT(changed, size_t(after.width() * after.height() / 4)) << "the ground is gone from the lower view";
}

TEST_F(View3DWidget, aDrawInsideADrawOfTheSameProjectIsRefusedAndTheViewStaysInvalid) {
    // Stands in for a draw already under way, without needing a real nested one.
    project->getSceneManager()->setDrawing(true);
    controller->invalidateView();
    EXPECT_FALSE(controller->drawScene(true));
    EXPECT_TRUE(controller->needsRedraw());
    project->getSceneManager()->setDrawing(false);
    // The refusal left nothing behind that blocks later draws: the same call succeeds once the
    // mark is lifted, and it clears both the redraw flag and the drawing mark.
    EXPECT_TRUE(controller->drawScene(true));
    EXPECT_FALSE(controller->needsRedraw());
    EXPECT_FALSE(project->getSceneManager()->isDrawing());
}

TEST_F(View3DWidget, theRenderTextureIsKeptForTheSameSizeAndMadeAnewOnRequest) {
    const Ogre::TexturePtr first = controller->createRenderTexture(CXSize(64, 32), 0, false);
    ASSERT_TRUE(first);
    // A reverse search limited to position 0 finds the text only at the very start, so this checks
    // the prefix.
    EXPECT_EQ(first->getName().rfind("rtt_", 0), 0u);
    EXPECT_EQ(controller->createRenderTexture(CXSize(64, 32), 0, false), first);
    // The size is unchanged, so the last argument alone decides that a new texture is made.
    const Ogre::TexturePtr again = controller->createRenderTexture(CXSize(64, 32), 0, true);
    EXPECT_NE(again->getName(), first->getName());
    // The local pointer keeps the old texture object alive, so its name can still be read although
    // the manager no longer lists it.
    EXPECT_FALSE(Ogre::TextureManager::getSingleton().resourceExists(first->getName(), first->getGroup()));
    EXPECT_TRUE(controller->drawSceneToTarget(again->getBuffer()->getRenderTarget(), controller->getViewCamera(),
                                              false, true));
}

TEST_F(View3DWidget, wireframeTogglesBackToSolidAndTheHostHearsOfToolAndCameraChanges) {
    EXPECT_GE(widget->getCameraControlsUpdateCount(), 1) << "the camera was set from the view context";
    controller->setCurrent3DTool(E3DT_Selection);
    EXPECT_EQ(controller->getCurrent3DTool(), E3DT_Selection);
    EXPECT_EQ(widget->getToolChangeCount(), 1);
    Ogre::Camera* camera = controller->getViewCamera();
    EXPECT_TRUE(controller->execute("ToggleWireframe"));
    EXPECT_EQ(camera->getPolygonMode(), Ogre::PM_WIREFRAME);
    // Points is a third mode, neither solid nor wireframe. From there the command must go to
    // solid, not to wireframe.
    camera->setPolygonMode(Ogre::PM_POINTS);
    controller->execute("ToggleWireframe");
    EXPECT_EQ(camera->getPolygonMode(), Ogre::PM_SOLID);
}

TEST_F(View3DWidget, teardownLeavesNoEngineResource) {
    Ogre::RenderSystem* renderSystem = Ogre::Root::getSingleton().getRenderSystem();
    // The names are copied as strings, because the objects they come from are gone when the names
    // are looked up.
    const std::string window = controller->getRenderWindow()->getName();
    const std::string camera = controller->getViewCamera()->getName();
    EXPECT_EQ(window.rfind("3D Model View ", 0), 0u);
    const std::string texture = controller->createRenderTexture(CXSize(32, 32), 0, false)->getName();
    paint();
    CSceneManager* manager = project->getSceneManager();
    // The widget and the project are still alive here, so what disappears now was released by the
    // controller itself.
    controller.reset();
    EXPECT_EQ(renderSystem->getRenderTarget(window), nullptr);
    EXPECT_FALSE(manager->hasCamera(camera));
    EXPECT_FALSE(Ogre::TextureManager::getSingleton().resourceExists(texture, "Content"));
    widget.reset();
}

TEST_F(View3DWidget, aHiddenHostIsNotDrawnAndAHostAboutToGoTakesTheWindowAlong) {
    widget->hide();
    EXPECT_FALSE(controller->drawScene(true));
    widget->show();
    // Being shown again is not enough; drawing is tried only after the window has been exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    EXPECT_TRUE(controller->drawScene(true));

    // What the widget's destructor does before its native window, and the GL window in it, go.
    const std::string window = controller->getRenderWindow()->getName();
    // Takes both the window and the camera away while the controller lives on. A later drawScene()
    // must then report failure and not use the null pointers.
    controller->destroyOgreWindow();
    EXPECT_EQ(Ogre::Root::getSingleton().getRenderSystem()->getRenderTarget(window), nullptr);
    EXPECT_EQ(controller->getRenderWindow(), nullptr);
    EXPECT_EQ(controller->getViewCamera(), nullptr);
    EXPECT_FALSE(controller->drawScene(true));
}

} // namespace
} // namespace quillotest
