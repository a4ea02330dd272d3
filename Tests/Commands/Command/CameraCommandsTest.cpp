/*
 * Runs the camera commands against a small project and checks where each edit lands: on a selected
 * camera, on a selected track node, or on the view when the selection offers nothing that may take
 * it. The tests set up their products directly, select, call a command and then look at the undo
 * stack. Calls to endPass() close one user action before the next begins, and steps() finally
 * undoes everything, so a saved document can be compared with the one taken at the start. The last
 * two tests use an Ogre camera as the source of the movement that is copied to the selection.
 */
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/View3D/CUserCamera.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/EngineSuite.h"

#include <OgreCamera.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace quillotest {
namespace {

// Returns the saved project as bytes, so two states can be compared with a plain ==. The length is
// handed over explicitly because the data may contain zero bytes, at which a string built from the
// pointer alone would end. A null result becomes an empty string.
std::string documentOf(CProject& project) {
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    EXPECT_TRUE(project.saveDocument(*writer));
    const std::shared_ptr<CXData> data = writer->writeDocumentToData();
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

// The constructor empties the undo stack, so whatever the base project recorded while it was built
// is not counted by steps().
struct CameraProject : CommandsTestProject {
    CameraProject() {
        stack().removeAllActions();
    }
    // Inserts the camera directly into the site, without a command. The parameters are read,
    // changed and written back as a whole, so the other values stay as created. Projection 0 is
    // the orthographic kind that the height tests need. The returned pointer is not owning: it
    // relies on the site keeping the product.
    CUserCamera* addCamera(const Ogre::Vector3& at, int projection = 1) {
        CObjPointer<CUserCamera> camera = CCamera::createUserCamera(project->getSite(), at);
        AdditionalCameraParameters parameters = camera->getCameraParameters();
        parameters.m_projectionType = projection;
        camera->setCameraParameters(parameters);
        project->getSite()->insertProduct(camera.get(), nullptr);
        return camera.get();
    }
    // A new track already has one node, so the loop starts at 1 and adds the rest: addTrack(2)
    // calls addNodeAfter(0) once and ends with two nodes.
    CMovieTrack* addTrack(int nodes) {
        CObjPointer<CMovieTrack> track = CMovieTrack::createMovieTrack(project->getSite(), {1, 2, 1.6f}, 0.0f);
        for (int i = 1; i < nodes; ++i)
            track->addNodeAfter(i - 1);
        project->getSite()->insertProduct(track.get(), nullptr);
        return track.get();
    }
    // The old selection is dropped first, so a command sees exactly these products. An empty list
    // leaves nothing selected, which is how a test directs edits to the view.
    void selectOnly(const std::vector<CProduct*>& products) {
        project->getSelection()->deselectAll();
        select(products);
    }
    CViewContext& view() { return *project->getViewContext(MODEL_VIEW); }
    // Closes the open pass first, so edits still pending are counted too. Counting works by
    // undoing, so this changes the project: call it last, and compare documents with the start
    // only afterwards.
    int steps() {
        endPass();
        int n = 0;
        while (stack().canUndo()) {
            stack().undo();
            ++n;
        }
        return n;
    }
};

class CameraCommands : public EngineSuite {};

TEST_F(CameraCommands, aPredefinedCameraSelectedAloneLetsTheEditGoToTheView) {
    CameraProject p;
    CCamera* predefined = nullptr;
    // The loop runs on after a hit and keeps the last predefined camera; which one it is does not
    // matter here.
    for (CCamera* camera : p.project->getSite()->getCameras())
        if (camera->isPredefined())
            predefined = camera;
    ASSERT_NE(predefined, nullptr);
    const Ogre::Vector3 before = predefined->getLocation();
    p.selectOnly({predefined});
    p.commands->setSelectedCameraElevation(2.0f);
    // The command drops the predefined camera from the selection and raises the view instead,
    // while the camera itself stays where it was.
    EXPECT_TRUE(p.project->getSelection()->isSelectionEmpty());
    EXPECT_FLOAT_EQ(p.view().getCameraPosition().z, 2.0f);
    EXPECT_TRUE(p.project->getChangedFlags() & 0x1000);
    EXPECT_EQ(predefined->getLocation(), before);
    // Moving the view leaves nothing to undo, even though it sets a changed flag on the project.
    EXPECT_EQ(p.steps(), 0);
}

TEST_F(CameraCommands, twoUserCamerasGetOneTiltInOneStepThatUndoesToTheStart) {
    CameraProject p;
    CUserCamera* a = p.addCamera({0, 0, 1.6f});
    CUserCamera* b = p.addCamera({3, 0, 1.6f});
    // The two cameras start with different turns, so a tilt command that also overwrote the yaw
    // would show on this one.
    b->orientTo(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z));
    p.endPass();
    p.stack().removeAllActions();
    // Taken after the turn and after the stack is emptied, because undo can only lead back to this
    // state.
    const std::string start = documentOf(*p.project);
    p.selectOnly({a, b});
    // In radians, and more than a quarter turn (about 1.571), so the command has to limit it. The
    // null yaw in the call means that each camera keeps its own.
    const float pitch = 2.0f;
    p.commands->setSelectedCameraYawAndPitch(nullptr, &pitch);
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Set Camera Orientation");
    for (const auto& [camera, yaw] : {std::pair{a, 0.0f}, std::pair{b, 90.0f}}) {
        // The camera keeps its turn; the tilt is limited to a quarter turn.
        const Ogre::Vector3 look = camera->getDirection() * Ogre::Vector3::UNIT_X;
        // At a quarter turn the view direction is vertical, so its z part is 1 or -1 and its x and
        // y parts no longer tell the yaw.
        EXPECT_NEAR(std::abs(look.z), 1.0f, 1e-3f) << camera->getCustomName();
        // The up vector now lies flat and carries the yaw instead: (1, 0) gives 0 degrees for the
        // first camera and (0, 1) gives 90 degrees for the second.
        const Ogre::Vector3 up = camera->getDirection() * Ogre::Vector3::UNIT_Z;
        EXPECT_NEAR(std::atan2(up.y, up.x), Ogre::Degree(yaw).valueRadians(), 1e-3f) << camera->getCustomName();
    }
    // One command on two cameras is one step, so a single undo restores both.
    EXPECT_EQ(p.steps(), 1);
    EXPECT_EQ(documentOf(*p.project), start);
}

TEST_F(CameraCommands, projectionHeightClampsTheFractionAndInteractiveEditsOfTwoGoToTheView) {
    CameraProject p;
    CUserCamera* a = p.addCamera({0, 0, 1.6f}, 0);
    CUserCamera* b = p.addCamera({3, 0, 1.6f}, 0);
    float minimum = 0, maximum = 0;
    // The limits are asked from the project, since the command takes a fraction between them and
    // not a height: 0 gives the minimum, and 1.7 is cut to 1 and gives the maximum.
    p.project->calculateMinMaxOrthoCameraProjectionHeight(minimum, maximum);
    p.selectOnly({a});
    p.commands->setSelectedOrthoCameraProjectionHeight(1.7f, false);
    EXPECT_FLOAT_EQ(a->getCameraParameters().m_orthoHeight, maximum);
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Set Camera Projection Height");

    // The view is given the same projection type as the cameras before the edit that is expected
    // to land on it.
    AdditionalCameraParameters ortho = p.view().getAdditionalCameraParameters();
    ortho.m_projectionType = 0;
    p.project->setViewContextCameraAdditionalParameters(ortho);
    p.selectOnly({a, b});
    // Kept for two checks: the edit that goes to the view must not touch this camera, and undoing
    // the later run must bring back exactly this height.
    const float heightOfB = b->getCameraParameters().m_orthoHeight;
    p.commands->setSelectedOrthoCameraProjectionHeight(0.0f, true);
    EXPECT_FLOAT_EQ(p.view().getOrthoHeight(), minimum);
    EXPECT_FLOAT_EQ(b->getCameraParameters().m_orthoHeight, heightOfB);
    EXPECT_FLOAT_EQ(a->getCameraParameters().m_orthoHeight, maximum);

    // A run of interactive edits of one camera is one step with the first edit's title.
    p.stack().removeAllActions();
    p.selectOnly({b});
    // The fractions run from 0.0 to 0.4 and each edit ends its own pass, so the joining has to
    // work across passes. One undo must then skip the heights in between and return to the first.
    for (int i = 0; i < 5; ++i) {
        p.commands->setSelectedOrthoCameraProjectionHeight(0.1f * float(i), true);
        p.endPass();
    }
    EXPECT_STREQ(p.stack().undoActionName(), "Set Camera Projection Height");
    EXPECT_EQ(p.steps(), 1);
    EXPECT_FLOAT_EQ(b->getCameraParameters().m_orthoHeight, heightOfB);
}

TEST_F(CameraCommands, valuesThatAreNotFiniteChangeNothingAndRecordNothing) {
    CameraProject p;
    CUserCamera* camera = p.addCamera({0, 0, 1.6f}, 0);
    p.endPass();
    p.stack().removeAllActions();
    const std::string start = documentOf(*p.project);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The first round has a camera to edit and the second has none, so the bad values are tried on
    // both routes, the selected camera and the view.
    for (bool selected : {true, false}) {
        p.selectOnly(selected ? std::vector<CProduct*>{camera} : std::vector<CProduct*>{});
        const Ogre::Vector3 eye = p.view().getCameraPosition();
        const AdditionalCameraParameters viewParameters = p.view().getAdditionalCameraParameters();
        p.commands->setSelectedCameraElevation(nan);
        p.commands->setSelectedCameraElevation(inf);
        p.commands->setSelectedCameraYawAndPitch(&nan, nullptr);
        p.commands->setSelectedCameraYawAndPitch(nullptr, &inf);
        p.commands->setSelectedPerspectiveCameraFOV(nan);
        // Zero is a finite number, but it is refused as a field of view just like the others.
        p.commands->setSelectedPerspectiveCameraFOV(0.0f);
        p.commands->setSelectedOrthoCameraProjectionHeight(nan, false);
        p.commands->setSelectedOrthoCameraProjectionDeltaHeight(inf, false);
        p.commands->setSelectedOrthoCameraNearClip(nan);
        // The view is compared in each round because its changes are not recorded, so the step
        // count below could not reveal them.
        EXPECT_EQ(p.view().getCameraPosition(), eye);
        EXPECT_EQ(p.view().getAdditionalCameraParameters().m_fovY, viewParameters.m_fovY);
        EXPECT_EQ(p.view().getAdditionalCameraParameters().m_orthoHeight, viewParameters.m_orthoHeight);
    }
    // With no steps to undo, the document comparison that follows looks at the untouched result of
    // the calls, not at a restored one.
    EXPECT_EQ(p.steps(), 0);
    EXPECT_EQ(documentOf(*p.project), start);
}

TEST_F(CameraCommands, nodeEditsOfTheSelectedTrackKeepTheSelectionOnTheirNodeAndUndo) {
    CameraProject p;
    CMovieTrack* track = p.addTrack(2);
    p.endPass();
    p.stack().removeAllActions();
    const std::string start = documentOf(*p.project);
    p.selectOnly({track});
    CSelection* selection = p.project->getSelection();
    // The number is the index of the selected node within the track; -1, used further down,
    // selects the track as a whole.
    selection->setSelMovieOpt(track, 0);
    const Ogre::Vector3 first = track->getNodes()[0].m_position;
    ASSERT_TRUE(p.commands->movieAddNodeBefore());
    p.endPass();
    // The new node takes index 0 and the old first node moves to index 1. The selection index
    // follows it from 0 to 1, so the same node stays selected.
    EXPECT_EQ(track->getNodesCount(), 3);
    EXPECT_EQ(selection->getSelMovieOpt(track), 1);
    EXPECT_EQ(track->getNodes()[1].m_position, first);

    p.commands->setSelectedCameraElevation(3.0f);
    EXPECT_FLOAT_EQ(track->getNodes()[1].m_position.z, 3.0f);
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Set Camera Elevation");
    ASSERT_TRUE(p.commands->movieSetLoopMode(false));
    p.endPass();
    // The call before opened the loop, so flipping it closes the track again. Both calls count as
    // steps.
    EXPECT_TRUE(p.commands->movieFlipLoopMode());
    EXPECT_TRUE(track->isClosed());
    p.endPass();
    // Removes node 1 of three; the selection falls back to node 0 and does not keep an index whose
    // node is gone.
    ASSERT_TRUE(p.commands->movieDeleteNode());
    EXPECT_EQ(track->getNodesCount(), 2);
    EXPECT_EQ(selection->getSelMovieOpt(track), 0);
    p.endPass();
    // The whole track selected: no node to raise, so the view takes the elevation.
    selection->setSelMovieOpt(track, -1);
    const Ogre::Vector3 eye = p.view().getCameraPosition();
    p.commands->setSelectedCameraElevation(5.0f);
    EXPECT_FLOAT_EQ(p.view().getCameraPosition().z, 5.0f);
    // The view's camera is not part of what undo restores.
    p.view().setCameraPosition(eye);
    EXPECT_FALSE(p.commands->movieAddNode());
    // A locked track is never edited.
    track->setLocked(true);
    // A node is selected again, so the refusals below come from the lock and not from a missing
    // node.
    selection->setSelMovieOpt(track, 0);
    EXPECT_FALSE(p.commands->canEditMovie(false, false));
    EXPECT_FALSE(p.commands->movieDeleteNode());
    EXPECT_FALSE(p.commands->setMovieNodeCustomName(track, 0, "Door"));
    // Unlocked before the undo run, so the track is again as the recorded edits left it.
    track->setLocked(false);
    // Adding the node, raising it, setting the loop mode, flipping it and deleting the node make
    // five. The view's elevation and the refused calls add none.
    EXPECT_EQ(p.steps(), 5);
    EXPECT_EQ(documentOf(*p.project), start);
}

TEST_F(CameraCommands, aPhotoCameraFromTheViewIsSavedAndUndoRemovesIt) {
    CameraProject p;
    const std::string start = documentOf(*p.project);
    p.project->setViewContextCameraPositionAndOrientation({2, 3, 1.7f}, Ogre::Quaternion::IDENTITY);
    p.commands->addPhotoCameraFromCurrentView();
    // The command selects the camera it creates, which is how the test gets hold of it.
    const CProduct* camera = p.project->getSelection()->getMainProduct();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getCustomName(), "User Camera 1");
    EXPECT_EQ(camera->getLocation(), Ogre::Vector3(2, 3, 1.7f));
    p.endPass();
    EXPECT_NE(documentOf(*p.project).find("User Camera 1"), std::string::npos);
    EXPECT_EQ(p.steps(), 1);
    // Looked up by name and not through the pointer from above, since steps() has undone the
    // insertion by now.
    EXPECT_EQ(p.project->getSite()->getCameraWithName("User Camera 1"), nullptr);
}

// --- Moving the view through the selected camera ---

struct EngineCamera {
    // The camera hangs on a child node, so the tests move and turn the node and the camera
    // follows. Ogre::Root has to exist already, because the scene manager is made from its
    // singleton.
    EngineCamera() : manager(Ogre::Root::getSingleton().createSceneManager()) {
        camera = manager->createCamera("CameraCommandsTest");
        node = manager->getRootSceneNode()->createChildSceneNode();
        node->attachObject(camera);
    }
    // Destroying the scene manager also destroys its camera and nodes, so the raw pointers below
    // need no cleanup of their own.
    ~EngineCamera() { Ogre::Root::getSingleton().destroySceneManager(manager); }
    Ogre::SceneManager* manager;
    Ogre::Camera* camera;
    Ogre::SceneNode* node;
};

TEST_F(CameraCommands, tenWheelStepsAreOneMoveAndThePitchControlOneRotation) {
    CameraProject p;
    CUserCamera* camera = p.addCamera({0, 0, 1.6f});
    p.endPass();
    p.stack().removeAllActions();
    const std::string start = documentOf(*p.project);
    EngineCamera engine;
    p.selectOnly({camera});
    for (int i = 1; i <= 10; ++i) {
        // Each wheel step announces the move, changes the engine camera, copies it to the
        // selection and ends the pass. Ten such passes from x = 0.1 to x = 1.0 must still join
        // into one step.
        p.commands->beforeCameraMove(true, true, true);
        engine.node->setPosition(0.1f * float(i), 0, 1.6f);
        ASSERT_TRUE(p.commands->syncOgreCameraAndSelection(engine.camera));
        p.endPass();
    }
    EXPECT_STREQ(p.stack().undoActionName(), "Move Camera");
    EXPECT_TRUE(camera->getLocation().positionEquals(Ogre::Vector3(1.0f, 0, 1.6f), 1e-5f));
    // The engine camera looks along its -Z with +Y up: turned to look along the model's +Y.
    engine.node->setOrientation(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_X));
    // Only the second flag is set for the pitch control. The rotation gets its own title and does
    // not join the move before it, which gives the two steps counted below.
    p.commands->beforeCameraMove(false, true, false);
    ASSERT_TRUE(p.commands->syncOgreCameraAndSelection(engine.camera));
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Rotate Camera");
    // The model's cameras look along their own X with Z up, so the sync must convert axes, not
    // just copy the rotation. The engine's -Z arrives as the camera's X, and its +Y as the
    // camera's Z.
    EXPECT_TRUE((camera->getDirection() * Ogre::Vector3::UNIT_X).positionEquals(Ogre::Vector3::UNIT_Y, 1e-4f));
    EXPECT_TRUE((camera->getDirection() * Ogre::Vector3::UNIT_Z).positionEquals(Ogre::Vector3::UNIT_Z, 1e-4f));
    EXPECT_EQ(p.steps(), 2);
    EXPECT_EQ(documentOf(*p.project), start);
}

TEST_F(CameraCommands, aCameraThatMayNotChangeIsDeselectedNotMoved) {
    CameraProject p;
    CUserCamera* camera = p.addCamera({0, 0, 1.6f});
    CMovieTrack* track = p.addTrack(2);
    EngineCamera engine;
    // Far from the user camera, so a position copied by mistake would show in the comparison at
    // the end.
    engine.node->setPosition(5, 5, 5);
    p.endPass();
    p.stack().removeAllActions();
    // A track without a chosen node is not a camera to move.
    p.selectOnly({track});
    p.commands->beforeCameraMove(true, true, true);
    // The sync reports that it had no camera to move, and unlike the cases below it leaves the
    // selection alone.
    EXPECT_FALSE(p.commands->syncOgreCameraAndSelection(engine.camera));
    EXPECT_FALSE(p.project->getSelection()->isSelectionEmpty());

    p.controller->m_readOnly = true;
    p.selectOnly({camera});
    // In a read-only project the announcement alone already deselects the camera, before any sync.
    p.commands->beforeCameraMove(true, false, false);
    EXPECT_TRUE(p.project->getSelection()->isSelectionEmpty());
    p.controller->m_readOnly = false;

    camera->setLocked(true);
    p.selectOnly({camera});
    // For a locked camera the sync does the deselecting. It returns true although the camera has
    // not moved, so the result does not mean that a position was copied.
    EXPECT_TRUE(p.commands->syncOgreCameraAndSelection(engine.camera));
    EXPECT_TRUE(p.project->getSelection()->isSelectionEmpty());
    EXPECT_EQ(camera->getLocation(), Ogre::Vector3(0, 0, 1.6f));
    EXPECT_EQ(p.steps(), 0);
}

} // namespace
} // namespace quillotest
