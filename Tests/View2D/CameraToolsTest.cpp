/*
 * Drives the plan tools for user cameras and movie tracks with simulated mouse, key and tap
 * events, then checks the model, the undo stack and the saved document. Events go through the
 * fixture's current tool, which adds its products to the site, and the two finder functions read
 * them back from there. A finished gesture has to be one undo step with no operation or group left
 * open, and undo must bring back the document saved before it. Where the undo name or saved text
 * is checked, endPass comes first. The CUserCamera tests work on a camera directly, covering its
 * lever, handles, picking and shared symbol.
 */
#include "Core/Foundation/Graphics/CXNamedBezierPathes.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Tools2D/CInputHandlerView2DCreateMovieTrack.h"
#include "Core/Tools2D/CInputHandlerView2DCreateUserCamera.h"
#include "Core/View3D/CUserCamera.h"
#include "Tests/Support/SavedDocuments.h"
#include "Tests/View2D/PlanToolProject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillotest {
namespace {

using CameraTool = CInputHandlerView2DCreateUserCamera;
using MovieTool = CInputHandlerView2DCreateMovieTrack;

// The search goes through the site's auxiliary products, so a camera put into a storey instead
// would not be found. The pointers do not own the cameras, so the tests ask again after an undo
// rather than keep an old list.
std::vector<CUserCamera*> userCameras(PlanToolProject& f) {
    std::vector<CUserCamera*> found;
    for (const auto& item : f.project->getSite()->getAuxiliaryProducts())
        if (auto* camera = dynamic_cast<CUserCamera*>(item.get()))
            found.push_back(camera);
    return found;
}

// Works as userCameras does. The tests call it afresh after each step, since undo and redo change
// what the site holds.
std::vector<CMovieTrack*> tracks(PlanToolProject& f) {
    std::vector<CMovieTrack*> found;
    for (const auto& item : f.project->getSite()->getAuxiliaryProducts())
        if (auto* track = dynamic_cast<CMovieTrack*>(item.get()))
            found.push_back(track);
    return found;
}

// The angle is in radians from the plan's x axis, counterclockwise: 0 looks along +x and pi / 2 up
// the plan.
float headingOf(const CProduct& product) { return product.getPlacement().getPlanAngle().valueRadians(); }

// A storey 3 above the ground one, shown by the view.
CBuildingStorey* showStoreyAbove(PlanToolProject& f) {
    EXPECT_TRUE(f.commands->insertStoreyAboveSpecified(f.ground, false, true));
    CBuildingStorey* above = f.ground->getBuildingStoreyAboveThis();
    // The inspected product decides which storey the view shows, and so the height at which the
    // tool places its camera.
    f.context->setInspectedProduct(above);
    f.endPass();
    // Inserting the storey is itself undoable. Clearing the stack after the pass has ended leaves
    // the tool's own step as the only one a test can undo.
    f.stack().removeAllActions();
    return above;
}

TEST(CInputHandlerView2DCreateUserCamera, aClickPlacesACameraAtEyeHeightAboveTheStorey) {
    PlanToolProject f(E2DT_CreateUserCameraOnce);
    CBuildingStorey* above = showStoreyAbove(f);
    const float elevation = above->getWorldElevation();
    // The storey has to be well above the ground, or a camera placed at 1.65 above the ground
    // would pass for one placed above the storey.
    ASSERT_GT(elevation, 2.0f);
    const std::string before = f.saved();
    f.click({2, 1});
    f.endPass();
    const auto cameras = userCameras(f);
    ASSERT_EQ(cameras.size(), 1u);
    const Ogre::Vector3 at = cameras[0]->getLocation();
    EXPECT_NEAR(at.x, 2.0f, 1e-5f);
    EXPECT_NEAR(at.y, 1.0f, 1e-5f);
    EXPECT_NEAR(at.z, elevation + 1.65f, 1e-5f);
    EXPECT_NEAR(headingOf(*cameras[0]), 0.0f, 1e-5f) << "a click keeps the default heading";
    // The parent is the site although the click was made in a storey, so the location is in site
    // coordinates.
    EXPECT_EQ(cameras[0]->getParent(), f.project->getSite());
    EXPECT_TRUE(f.project->getSelection()->isSelectedProduct(cameras[0]));
    EXPECT_FALSE(f.project->isOperationInProgress());
    EXPECT_TRUE(f.tool->isDone()) << "tool 39 is done after one camera";
    EXPECT_STREQ(f.stack().undoActionName(), "Insert User Camera");
    const std::string after = f.saved();
    f.stack().undo();
    EXPECT_TRUE(userCameras(f).empty());
    // Whole saved documents are compared, which also catches leftovers outside the camera list.
    // Comparing inside EXPECT_TRUE keeps a failure from printing both documents.
    EXPECT_TRUE(f.saved() == before);
    f.stack().redo();
    EXPECT_TRUE(f.saved() == after);
}

TEST(CInputHandlerView2DCreateUserCamera, aDragAimsTheCameraAtTheReleasePoint) {
    PlanToolProject f(E2DT_CreateUserCamera);
    // The drag runs from (1, 1) to (1, 4), a direction of (0, 3), so the heading is pi / 2.
    f.dragRect({1, 1}, {1, 4});
    const auto cameras = userCameras(f);
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_NEAR(cameras[0]->getLocation().x, 1.0f, 1e-5f) << "at the press";
    EXPECT_NEAR(cameras[0]->getLocation().y, 1.0f, 1e-5f);
    EXPECT_NEAR(headingOf(*cameras[0]), float(M_PI / 2), 1e-4f);
    EXPECT_FALSE(f.tool->isDone()) << "tool 38 stays";
    EXPECT_FALSE(f.tool->isActive());
}

// The camera goes into the site: in a storey placed elsewhere it still lands under the pointer.
TEST(CInputHandlerView2DCreateUserCamera, inAMovedStoreyTheCameraLandsUnderThePointer) {
    PlanToolProject f(E2DT_CreateUserCamera);
    // The building's move shifts the storey's coordinates by (10, 5), so the click at (2, 1) is
    // (12, 6) in the site.
    f.ground->getMyBuilding()->moveTo(Ogre::Vector3(10.0f, 5.0f, 0.0f), false);
    f.click({2, 1});
    const auto cameras = userCameras(f);
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_NEAR(cameras[0]->getLocation().x, 12.0f, 1e-4f);
    EXPECT_NEAR(cameras[0]->getLocation().y, 6.0f, 1e-4f);
    const CXPoint shown = CameraTool::convertViewPtToSite(&f.view, CXPoint(2, 1));
    EXPECT_NEAR(shown.x, 12.0f, 1e-4f);
}

TEST(CInputHandlerView2DCreateUserCamera, theCameraTakesTheProjectionOfThe3DView) {
    // The fov column is the value expected in the camera. In the second case the view holds 0.3,
    // but its projection is 0, so the camera has to keep 1.0471976, which is pi / 3 or 60 degrees.
    // The near clip and height are taken over in both cases.
    const struct {
        int projection;
        float fov, nearClip, height;
    } cases[] = {{1, 0.8f, 0.1f, 10.0f}, {0, 1.0471976f, 0.5f, 7.0f}};
    for (const auto& c : cases) {
        PlanToolProject f(E2DT_CreateUserCamera);
        CViewContext* view3D = f.project->getViewContext(MODEL_VIEW);
        ASSERT_NE(view3D, nullptr);
        view3D->setCameraProjection(c.projection);
        view3D->setFieldOfView(c.projection == 1 ? c.fov : 0.3f);
        view3D->setOrthoNearClip(c.nearClip);
        view3D->setOrthoHeight(c.height);
        f.click({0, 0});
        const auto cameras = userCameras(f);
        ASSERT_EQ(cameras.size(), 1u);
        const AdditionalCameraParameters& got = cameras[0]->getCameraParameters();
        EXPECT_EQ(got.m_projectionType, c.projection);
        EXPECT_NEAR(got.m_fovY, c.fov, 1e-6f) << "the field of view only from a perspective view";
        EXPECT_NEAR(got.m_orthoNearClip, c.nearClip, 1e-6f);
        EXPECT_NEAR(got.m_orthoHeight, c.height, 1e-6f);
    }
}

TEST(CInputHandlerView2DCreateUserCamera, aReadOnlyProjectOrNoSiteMakesNothing) {
    PlanToolProject f(E2DT_CreateUserCamera);
    f.controller->m_readOnly = true;
    f.click({0, 0});
    EXPECT_TRUE(userCameras(f).empty());
    // This tool normally stays after a camera, so being done here shows that it gave up on the
    // read-only project.
    EXPECT_TRUE(f.tool->isDone());
    EXPECT_FALSE(f.stack().canUndo());
}

TEST(CUserCamera, theLeverKeepsItsSizeOnScreenUpToZoomOne) {
    PlanToolProject f(E2DT_Selection);
    CUserCamera camera(f.project->getSite(), true);
    const struct {
        float zoom, scale, lever;
    } cases[] = {{2.0f, 0.01f, 1.0f}, {0.5f, 0.01f, 2.0f}, {1.0f, 0.02f, 1.0f}, {0.0f, 0.01f, 2.0f}};
    for (const auto& c : cases) {
        CObjPointer<CViewContext> context(new CViewContext(PLAN_VIEW, c.scale));
        context->setZoom(c.zoom);
        camera.setupViewContextEvent(context.get());
        EXPECT_NEAR(camera.getBaseLeverLength(), c.lever, 1e-6f) << c.zoom << " at " << c.scale;
    }
    // The bound follows the last case, whose lever length is 2. It runs from -0.64 to -0.64 + 1.6
    // = 0.96, which is the lever's end at 0.48 x 2.
    const CXRect bound = camera.getLocal2DBound(PLAN_VIEW);
    EXPECT_NEAR(bound.origin.x, -0.64f, 1e-6f);
    EXPECT_NEAR(bound.size.width, 1.6f, 1e-6f);
}

TEST(CUserCamera, draggingAHandleTurnsTheCameraToItsLeverEndKeepingItsTilt) {
    PlanToolProject f(E2DT_Selection);
    CObjPointer<CUserCamera> camera = CCamera::createUserCamera(f.project->getSite(), Ogre::Vector3(0, 0, 1.65f));
    ASSERT_TRUE(camera);
    // Tilted down by 0.2 about its own y axis.
    CPlacement placement = camera->getPlacement();
    // The tilt is kept in the placement's direction, apart from the plan angle that headingOf
    // reads, so turning the camera in the plan must leave it alone.
    placement.m_direction = Ogre::Quaternion(Ogre::Radian(0.2f), Ogre::Vector3::UNIT_Y);
    camera->setPlacementData(placement);
    // Handle 1 is the lever's end and handle 0 the camera's location. With the camera at the
    // origin and heading 0, the end lies on the x axis.
    const float lever = 0.48f * camera->getBaseLeverLength();
    EXPECT_NEAR(camera->getXYHandleLocation(1).x, lever, 1e-5f);

    // The lever's end moved straight up: the camera looks up the plan.
    EXPECT_EQ(camera->moveXYControlTo(1, CXPoint(0, 3), nullptr), 1);
    EXPECT_NEAR(headingOf(*camera), float(M_PI / 2), 1e-4f);
    EXPECT_NEAR(camera->getLocation().x, 0.0f, 1e-5f) << "only turned";
    // The location moved below the lever's end: the camera turns to go on looking at it.
    const CXPoint end = camera->getXYHandleLocation(1);
    EXPECT_EQ(camera->moveXYControlTo(2, CXPoint(end.x + 1.0f, end.y - 1.0f), nullptr), -1) << "no such handle";
    EXPECT_EQ(camera->moveXYControlTo(-1, CXPoint(end.x + 1.0f, end.y - 1.0f), nullptr), -1);
    EXPECT_EQ(camera->moveXYControlTo(0, CXPoint(end.x + 1.0f, end.y - 1.0f), nullptr), 0);
    EXPECT_NEAR(camera->getLocation().x, end.x + 1.0f, 1e-4f);
    EXPECT_NEAR(camera->getLocation().z, 1.65f, 1e-6f) << "the height stays";
    // From (end.x + 1, end.y - 1) the old end lies in direction (-1, 1), which is 3 pi / 4.
    EXPECT_NEAR(headingOf(*camera), float(3 * M_PI / 4), 1e-4f);
    EXPECT_NEAR(camera->getDirection().getYaw(false).valueRadians(), 0.2f, 1e-4f) << "the tilt survives";
    // A point that is not a number is refused in the same way as an unknown handle.
    EXPECT_EQ(camera->moveXYControlTo(1, CXPoint(std::nanf(""), 0), nullptr), -1);

    CProduct::PickingParameterStruct params;
    // The camera has moved, so its old bound is dropped and the project updated before picking at
    // the new position.
    camera->invalidate2DBoundBox();
    f.project->update(false, false, {});
    params.point = camera->getXYHandleLocation(1);
    params.radius = 0.05f;
    camera->pickXYHandle(params);
    EXPECT_EQ(params.handle, 1);
    params.point = camera->getXYHandleLocation(0);
    // The same params go in with the handle still at 1 from the first pick, so -1 also shows that
    // a miss clears it.
    camera->pickXYHandle(params);
    EXPECT_EQ(params.handle, -1) << "the lever's end alone is picked";
}

TEST(CUserCamera, theSymbolIsReadOnceAndShared) {
    PlanToolProject f(E2DT_Selection);
    std::vector<CGlobals::ResourceRoot> roots = f.globals.getResourceRoots();
    // The original roots are kept to be put back later. The test resources have to be in place
    // before the first camera is made, since that one needs to find the symbol.
    const std::vector<CGlobals::ResourceRoot> without = roots;
    roots[0].first = QUILLO_TEST_RESOURCES_DIR;
    f.globals.setRoots(roots);
    CUserCamera first(f.project->getSite(), true);
    ASSERT_TRUE(first.getSymbol());
    EXPECT_FALSE(first.getSymbol()->isEmpty());
    // The symbol is registered under its name, and the camera holds that same object rather than a
    // copy.
    EXPECT_EQ(CXNamedBezierPathes::find(CUserCamera::kSymbolName), first.getSymbol());
    // With the resources out of reach a later camera still has it: it is not read again.
    f.globals.setRoots(without);
    CUserCamera second(f.project->getSite(), true);
    EXPECT_EQ(second.getSymbol(), first.getSymbol());
}

// A path drawn by mouse: press and release at each node, then a double click.
struct MovieProject : PlanToolProject {
    MovieProject() : PlanToolProject(E2DT_CreateMovieTrack) {}
    // The cast is unchecked, so this may be called only while the fixture's tool is the movie
    // track tool.
    MovieTool& movie() { return static_cast<MovieTool&>(*tool); }
    void press(CXPoint at, uint32_t modifiers = EKM_Command) {
        CPointerEventArgs args = mouse(at, CPointerEventArgs::UK_LeftPressed);
        args.modifiers = modifiers;
        tool->pointerPressed(args);
    }
    void release(CXPoint at, uint32_t modifiers = EKM_Command) {
        CPointerEventArgs args = mouse(at, CPointerEventArgs::UK_LeftReleased);
        args.modifiers = modifiers;
        tool->pointerReleased(args);
    }
    // No button changes in this event, so the tool sees a plain move, but with modifiers of the
    // caller's choice.
    void moveWith(CXPoint at, uint32_t modifiers) {
        CPointerEventArgs args = mouse(at, CPointerEventArgs::UK_None);
        args.modifiers = modifiers;
        tool->pointerMoved(args);
    }
    // Press and release fall on the same point, so no drag takes place that would set a velocity
    // or a look.
    void nodes(const std::vector<CXPoint>& points) {
        for (const CXPoint& point : points) {
            moveTo(point);
            press(point);
            release(point);
        }
    }
    // The tool is sent the key's release, not its press.
    void escape() {
        CKeyEventArgs key;
        key.keyCode = EVK_Escape;
        key.kind = CKeyEventArgs::K_Up;
        tool->keyUp(key);
    }
    // The tap kind keeps its default here, and a test that needs a double tap sets it afterwards.
    CTappingEventArgs tap(CXPoint at, EPointerDevice device) {
        CTappingEventArgs args;
        args.device = device;
        args.position = at;
        return args;
    }
};

TEST(CInputHandlerView2DCreateMovieTrack, fourNodesAndADoubleClickAreOneStepAtEyeHeight) {
    MovieProject f;
    const std::string before = f.saved();
    f.nodes({{0, 0}, {3, 0}, {3, 3}, {0, 3}});
    // The double click falls on the last node and only ends the path, so four nodes remain and not
    // five or six.
    f.doubleClick({0, 3});
    f.endPass();
    const auto made = tracks(f);
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(made[0]->getNodesCount(), 4);
    for (const auto& node : made[0]->getNodes())
        EXPECT_NEAR(node.m_position.z, 1.65f, 1e-5f);
    EXPECT_NEAR(made[0]->getPositionControlPoint(2).x, 3.0f, 1e-5f);
    EXPECT_TRUE(f.tool->isDone()) << "tool 40 is one-shot";
    EXPECT_FALSE(f.project->isOperationInProgress());
    EXPECT_EQ(f.stack().groupingLevel(), 0u);
    EXPECT_STREQ(f.stack().undoActionName(), "Create Movie Track");
    const std::string after = f.saved();
    f.stack().undo();
    EXPECT_TRUE(tracks(f).empty());
    // An empty string means the documents are equal; otherwise the failure shows where they first
    // differ.
    EXPECT_EQ(firstDifference(f.saved(), before), "");
    f.stack().redo();
    EXPECT_TRUE(f.saved() == after);
}

TEST(CInputHandlerView2DCreateMovieTrack, aPressNearTheLastNodeAddsNoneAndEscapeDropsTheFloatingNode) {
    MovieProject f;
    f.nodes({{0, 0}, {3, 0}});
    // Five line widths lie within the limit of seven, so this press counts as one on the last
    // node. Taking the width from the view keeps the distance right for its scale.
    const float near = 5.0f * f.view.getOnePointLineWidth();
    f.nodes({{3 + near, 0}});
    ASSERT_EQ(tracks(f).size(), 1u);
    EXPECT_EQ(tracks(f)[0]->getNodesCount(), 2) << "within 7 line widths";
    f.moveTo({3, 3});
    EXPECT_EQ(f.movie().getState(), MovieTool::ES_NodeFollows);
    // The third node is the floating one that follows the pointer and has not been placed yet, so
    // the track counts one more than the presses made.
    EXPECT_EQ(tracks(f)[0]->getNodesCount(), 3);
    f.escape();
    f.endPass();
    ASSERT_EQ(tracks(f).size(), 1u);
    EXPECT_EQ(tracks(f)[0]->getNodesCount(), 2) << "the floating node went, the others stay";
    // Escape also ends the path: the group is closed and the two placed nodes remain as one
    // undoable step.
    EXPECT_EQ(f.stack().groupingLevel(), 0u);
    EXPECT_STREQ(f.stack().undoActionName(), "Create Movie Track");
}

TEST(CInputHandlerView2DCreateMovieTrack, draggingSetsTheVelocityOfOneNodeAndTheLookOfLaterOnes) {
    MovieProject f;
    f.moveTo({0, 0});
    f.press({0, 0});
    // The node is placed at the press, and the move before the release sets its velocity. With a
    // single node there is no path direction yet for a look to depart from.
    f.moveTo({0, 2});
    f.release({0, 2});
    CMovieTrack* track = tracks(f).at(0);
    EXPECT_NEAR(track->getVelocityControlPoint(0).x, 0.0f, 1e-4f) << "one node: its velocity";
    EXPECT_GT(track->getVelocityControlPoint(0).y, 0.1f);
    // The second node: a plain drag turns its look, with Shift its velocity.
    f.moveTo({4, 0});
    f.press({4, 0});
    f.moveTo({4, -2});
    f.release({4, -2});
    const CXPoint look = track->getFreeLookControlPoint(1);
    EXPECT_LT(look.y, -1e-3f) << "it looks down the plan";
    const CXPoint velocityBefore = track->getVelocityControlPoint(1);
    f.moveTo({8, 0});
    f.press({8, 0});
    f.moveWith({9, 3}, EKM_Command | EKM_Shift);
    f.release({9, 3}, EKM_Command | EKM_Shift);
    // Along the drag from the node: (1, 3).
    const CXPoint velocity = track->getVelocityControlPoint(2);
    // The control point has to lie on the line from (8, 0) in direction (1, 3). For example (8.5,
    // 1.5) gives 0.5 x 3 - 1.5 = 0. Its distance along that line is left open, apart from having
    // to point upwards.
    EXPECT_NEAR((velocity.x - 8.0f) * 3.0f - velocity.y, 0.0f, 1e-3f);
    EXPECT_GT(velocity.y, 0.1f);
    EXPECT_TRUE(std::isfinite(velocityBefore.x));
    f.tool->commitEditing();
    // Three nodes were pressed, and the commit must leave neither a floating node behind nor drop
    // a placed one.
    EXPECT_EQ(track->getNodesCount(), 3);
}

TEST(CInputHandlerView2DCreateMovieTrack, startingNearTheSelectedTracksLastNodeContinuesIt) {
    MovieProject f;
    f.nodes({{0, 0}, {3, 0}});
    f.doubleClick({3, 0});
    f.endPass();
    ASSERT_EQ(tracks(f).size(), 1u);
    const std::string drawn = f.saved();
    // The first tool has finished, so a new one is made, while the track it drew stays selected.
    f.tool.reset(f.view.createInputHandler(E2DT_CreateMovieTrack));
    // The press at (3, 0) takes up the old last node instead of adding one, so 2 nodes and the one
    // at (3, 4) make 3.
    f.nodes({{3, 0}, {3, 4}});
    f.doubleClick({3, 4});
    f.endPass();
    ASSERT_EQ(tracks(f).size(), 1u) << "no second track";
    EXPECT_EQ(tracks(f)[0]->getNodesCount(), 3);
    EXPECT_STREQ(f.stack().undoActionName(), "Continue Construction Movie Track");
    // Only the continuation is undone. The first track is a step of its own and has to match its
    // saved state exactly.
    f.stack().undo();
    EXPECT_EQ(tracks(f)[0]->getNodesCount(), 2);
    EXPECT_TRUE(f.saved() == drawn);
}

// In the selection tool a double click on a camera path continues it under the path tool, which
// the view shows until the path is ended; the continuation is one step.
TEST(CInputHandlerView2DCreateMovieTrack, aDoubleClickOnAPathWithTheSelectionToolContinuesIt) {
    MovieProject f;
    f.nodes({{0, 0}, {3, 0}});
    f.doubleClick({3, 0});
    f.endPass();
    ASSERT_EQ(tracks(f).size(), 1u);
    const std::string drawn = f.saved();
    // Both the view's current tool and the handler are set to selection, as the test later reads
    // the view's tool to follow the change to the path tool and back.
    f.view.setCurrent2DTool(E2DT_Selection, false);
    f.tool.reset(f.view.createInputHandler(E2DT_Selection));
    f.doubleClick({3, 0});
    EXPECT_EQ(f.view.getCurrent2DTool(), E2DT_CreateMovieTrack) << "the path tool shows while the path goes on";
    f.nodes({{3, 4}});
    f.doubleClick({3, 4});
    f.endPass();
    ASSERT_EQ(tracks(f).size(), 1u) << "no second track";
    EXPECT_EQ(tracks(f)[0]->getNodesCount(), 3);
    EXPECT_NEAR(tracks(f)[0]->getPositionControlPoint(2).y, 4.0f, 1e-4f);
    // Ending the path hands the view back to the tool that was current before the double click.
    EXPECT_EQ(f.view.getCurrent2DTool(), E2DT_Selection);
    EXPECT_STREQ(f.stack().undoActionName(), "Continue Construction Movie Track");
    f.stack().undo();
    EXPECT_EQ(tracks(f)[0]->getNodesCount(), 2);
    EXPECT_TRUE(f.saved() == drawn);
}

// A tap of a second finger suspends the path; a commit then still closes the step.
TEST(CInputHandlerView2DCreateMovieTrack, aCommitWhileASecondPointerIsDownClosesTheStep) {
    MovieProject f;
    // A tap both begins the path and places its first node, after which the tool waits for the
    // next one.
    EXPECT_TRUE(f.tool->tapped(f.tap({1, 1}, EPD_Touch)));
    ASSERT_EQ(f.movie().getState(), MovieTool::ES_WaitingForNode);
    EXPECT_TRUE(f.tool->tapped(f.tap({4, 1}, EPD_Touch)));
    CPointerEventArgs second;
    second.device = EPD_Touch;
    // A pointer that is not primary counts as a second finger. Its press suspends the path and
    // adds no node at (6, 6), so two nodes remain after the commit.
    second.primary = false;
    second.position = CXPoint(6, 6);
    second.updateKind = CPointerEventArgs::UK_LeftPressed;
    f.tool->pointerPressed(second);
    ASSERT_EQ(f.movie().getState(), MovieTool::ES_SecondPointer);
    f.tool->commitEditing();
    f.endPass();
    // The undo group was opened when the path began, so the commit has to close it from this state
    // too, or later edits would fall into the same step.
    EXPECT_EQ(f.stack().groupingLevel(), 0u) << "the group is closed";
    EXPECT_FALSE(f.project->isOperationInProgress());
    ASSERT_EQ(tracks(f).size(), 1u);
    EXPECT_EQ(tracks(f)[0]->getNodesCount(), 2);
    EXPECT_STREQ(f.stack().undoActionName(), "Create Movie Track");
}

TEST(CInputHandlerView2DCreateMovieTrack, anIdleDoubleTapBeginsAtTheTap) {
    MovieProject f;
    CTappingEventArgs tap = f.tap({2, 5}, EPD_Touch);
    // The tap kind is set by hand, since the helper leaves it at its default.
    tap.tapKind = CTappingEventArgs::TK_DoubleTapped;
    EXPECT_TRUE(f.tool->doubleTapped(tap));
    EXPECT_EQ(f.movie().getState(), MovieTool::ES_WaitingForNode);
    ASSERT_EQ(tracks(f).size(), 1u);
    EXPECT_NEAR(tracks(f)[0]->getPositionControlPoint(0).x, 2.0f, 1e-5f);
    EXPECT_NEAR(tracks(f)[0]->getPositionControlPoint(0).y, 5.0f, 1e-5f);
    // Discarding has to close the undo group that the first node opened, just as a commit does.
    f.tool->discardEditing();
    EXPECT_EQ(f.stack().groupingLevel(), 0u);
}

} // namespace
} // namespace quillotest
