/*
 * These tests drive a 3D view controller through its public calls and check what it does to the
 * tool, the selection, the camera and the preview box. The fixture builds a small project around a
 * recording controller and then binds the view to that project, so a command either changes state
 * the test can read or shows up in the controller's record. Most checks depend on what earlier
 * lines left behind, such as the camera position or the zoom height, so the order of statements
 * within a test matters. Ogre's own camera and scene node are read and moved directly, to set up a
 * starting point or to measure a result.
 */
#include "Core/View3D/CView3DResourcer.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View3D/CUserCamera.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/MemoryPasteboard.h"

#include <OgreCamera.h>
#include <OgreMeshManager.h>
#include <OgreRenderWindow.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

// The document's controller: it takes the names it is told to and records every name it hears.
class NamedCommandsController : public UIController {
public:
    // Agreeing to any name means that a refusal seen in a test comes from the view itself. The
    // "can " and "run " prefixes keep questions and executions apart in one ordered list.
    bool canExecute(const std::string& command) override {
        heard.push_back("can " + command);
        return true;
    }
    // Only the name is recorded and nothing is carried out, which is why the chair is still
    // selected after "Delete" in the table below.
    bool execute(const std::string& command) override {
        heard.push_back("run " + command);
        return true;
    }
    // Tests compare this count before and after a command instead of expecting an exact number of
    // refreshes.
    void onUpdateUserInterface(bool, bool) override { ++refreshes; }

    std::vector<std::string> heard;
    int refreshes = 0;
};

// A 3D view controller without a host, showing a project with one chair selected.
class View3DCommands : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so the failure has
        // to be checked here before anything is built on the engine.
        if (HasFatalFailure())
            return;
        controller = new NamedCommandsController;
        project = std::make_unique<CProject>(controller);
        storey = new CBuildingStorey(project->getSite(), true, 0.0f);
        project->getSite()->insertProduct(storey.get(), nullptr);
        chair = new CProduct(storey.get(), true);
        storey->insertProduct(chair.get(), nullptr);
        view = std::make_shared<CView3DResourcer>(nullptr);
        // This call gives the view its project and context. The detached view in the first test
        // skips it and refuses the commands it is given.
        view->setupViewContextAndProject(project->getViewContext(MODEL_VIEW), project.get());
        // camera() dereferences this pointer without a check, so a missing camera has to stop the
        // test here.
        ASSERT_NE(view->getViewCamera(), nullptr);
    }
    void TearDown() override {
        // The view was set up with a plain pointer to the project, so it is released first. The
        // product handles follow, and the project they were inserted into goes last.
        view.reset();
        chair.reset();
        storey.reset();
        project.reset();
    }
    Ogre::Camera& camera() const { return *view->getViewCamera(); }

    NamedCommandsController* controller = nullptr;
    std::unique_ptr<CProject> project;
    CObjPointer<CBuildingStorey> storey;
    CObjPointer<CProduct> chair;
    std::shared_ptr<CView3DResourcer> view;
};

TEST_F(View3DCommands, eachNameActsOnToolSelectionAndCameraOrReachesTheDocument) {
    // The first three fields are the state before the command, the rest the state expected after
    // it.
    struct Case {
        const char* command;
        E3DTool tool;
        bool selected;
        // What follows.
        E3DTool toolAfter;
        bool selectedAfter;
        // The complete record in order, questions included. An empty list means the view dealt
        // with the command without the controller.
        std::vector<std::string> heard;
    };
    // "Cancel" undoes one thing at a time: with the pan tool active it only returns to the
    // selection tool, the next one drops the selection, and with neither left it is passed on.
    // "Delete" is asked about under its own name but run as "DeleteFrom3D".
    const Case cases[] = {
        {"Cancel", E3DT_PanHand, true, E3DT_Selection, true, {}},
        {"Cancel", E3DT_Selection, true, E3DT_Selection, false, {}},
        {"Cancel", E3DT_Selection, false, E3DT_Selection, false, {"run Cancel"}},
        {"Delete", E3DT_Selection, true, E3DT_Selection, true, {"can Delete", "run DeleteFrom3D"}},
        {"Duplicate", E3DT_Selection, true, E3DT_Selection, true, {"can Duplicate", "run Duplicate"}},
        {"Group", E3DT_PanHand, true, E3DT_PanHand, true, {"can Group", "run Group"}},
        {"ToggleWireframe", E3DT_Selection, true, E3DT_Selection, true, {}},
    };
    for (const Case& c : cases) {
        view->setCurrent3DTool(c.tool);
        // The rows share one project, so the selection left by the previous row is cleared first.
        project->getSelection()->deselectAll();
        if (c.selected)
            project->getSelection()->selectProduct(chair);
        // The record is emptied and the refresh count taken after the selection is arranged, so
        // that only the command's own effects are measured.
        controller->heard.clear();
        const int refreshes = controller->refreshes;
        EXPECT_TRUE(view->canExecute(c.command)) << c.command;
        EXPECT_TRUE(view->execute(c.command)) << c.command;
        EXPECT_EQ(view->getCurrent3DTool(), c.toolAfter) << c.command;
        EXPECT_EQ(project->getSelection()->selectionCount(), c.selectedAfter ? 1 : 0) << c.command;
        // "Cancel" asks nobody whether it may run.
        EXPECT_EQ(controller->heard, c.heard) << c.command << " with tool " << c.tool;
        // Only the second "Cancel" row gets here, the one that starts with the chair selected and
        // ends without it.
        if (c.selected && !c.selectedAfter) {
            EXPECT_GT(controller->refreshes, refreshes) << "a deselection refreshes the interface";
        }
    }
    // The table toggles wireframe exactly once, so the camera is still in that mode here. Another
    // such row would reverse both of these expectations.
    EXPECT_EQ(camera().getPolygonMode(), Ogre::PM_WIREFRAME);
    view->execute("ToggleWireframe");
    EXPECT_EQ(camera().getPolygonMode(), Ogre::PM_SOLID);

    // "Paste" is offered for products, pictures and files on the pasteboard, and runs through the
    // document.
    ScopedGeneralPasteboard pasteboard;
    // The controller would agree to "Paste", so this refusal comes from the view looking at the
    // pasteboard.
    EXPECT_FALSE(view->canExecute("Paste")) << "an empty pasteboard";
    // The content is not a real archive, and the command is still expected to be offered for data
    // of this type.
    pasteboard->setText("com.vantrelsoft.quillo.arrayofzippedxmldocuments", "zipped");
    EXPECT_TRUE(view->canExecute("Paste"));
    // Drops what was recorded while "Paste" was being queried, leaving just the execution to
    // compare.
    controller->heard.clear();
    EXPECT_TRUE(view->execute("Paste"));
    EXPECT_EQ(controller->heard, std::vector<std::string>{"run Paste"});

    // Without a project nothing is offered or run.
    auto detached = std::make_shared<CView3DResourcer>(nullptr);
    for (const char* command : {"Cancel", "ToggleWireframe", "ZoomIn", "Delete", "Duplicate"}) {
        EXPECT_FALSE(detached->canExecute(command)) << command;
        EXPECT_FALSE(detached->execute(command)) << command;
    }
    EXPECT_FALSE(detached->canZoom(true));
}

TEST_F(View3DCommands, zoomingIsOfferedWhileTheCameraCanComeCloserOrGoFarther) {
    EXPECT_TRUE(view->canExecute("ZoomIn")) << "a perspective camera can always zoom";
    EXPECT_TRUE(view->canExecute("ZoomOut"));
    float lowest = 0.0f, highest = 0.0f;
    // The limits come from the project, so the cases below follow the model's size instead of
    // fixed heights.
    project->calculateMinMaxOrthoCameraProjectionHeight(lowest, highest);
    camera().setProjectionType(Ogre::PT_ORTHOGRAPHIC);
    struct Case {
        float height;
        bool in, out;
    };
    // The height is how much of the world fits in the window, so a smaller one is closer. At the
    // lowest height only zooming out is left, at the highest only zooming in. The second case,
    // 0.00005 above the lowest, must already count as the limit, so the comparison needs some
    // tolerance.
    for (const Case& c : {Case{lowest, false, true}, Case{lowest + 0.00005f, false, true},
                          Case{(lowest + highest) / 2, true, true}, Case{highest, true, false}}) {
        camera().setOrthoWindowHeight(c.height);
        EXPECT_EQ(view->canExecute("ZoomIn"), c.in) << c.height;
        EXPECT_EQ(view->canExecute("ZoomOut"), c.out) << c.height;
    }
}

// A piece of furniture whose box is a single point: a model without extent.
class PointFurniture : public CFurniture {
public:
    using CFurniture::CFurniture;
    // The box is finite with zero size, which is not the same as a null box: it still has a
    // position, here (2, 3, 0).
    Ogre::AxisAlignedBox getLocalAABB(unsigned) const override {
        return Ogre::AxisAlignedBox(Ogre::Vector3(2, 3, 0), Ogre::Vector3(2, 3, 0));
    }
};

// A model without extent still leaves an orthographic view a range of heights to zoom through:
// a click of Zoom Out from the lowest height goes a quarter of the range up, the camera set up
// from the view gets a height within it, and nothing divides by an empty range.
TEST_F(View3DCommands, anOrthographicViewOfAModelWithoutExtentZoomsThroughARange) {
    CObjPointer<CProduct> point(new PointFurniture(storey.get(), true));
    storey->insertProduct(point.get(), nullptr);
    const Ogre::AxisAlignedBox box = project->getSite()->getGlobalAABB(1);
    // These two checks are the premise of the test. If anything else in the site had an extent,
    // the empty case would not be exercised.
    ASSERT_TRUE(box.isFinite());
    ASSERT_EQ(box.getSize(), Ogre::Vector3::ZERO);
    float lowest = 0.0f, highest = 0.0f;
    project->calculateMinMaxOrthoCameraProjectionHeight(lowest, highest);
    EXPECT_GT(highest - lowest, 0.0f);
    // A height of zero would make the orthographic projection divide by zero.
    EXPECT_GT(lowest, 0.0f);

    AdditionalCameraParameters parameters = project->getViewContext(MODEL_VIEW)->getAdditionalCameraParameters();
    parameters.m_projectionType = 0;
    // Zero lies below the allowed range, so the set-up has to raise it to the lowest height, as
    // checked after the call.
    parameters.m_orthoHeight = 0.0f;
    project->setViewContextCameraAdditionalParameters(parameters);
    project->setupViewParametersForCamera(&camera(), Ogre::Vector3(0, 0, 10), Ogre::Quaternion::IDENTITY, parameters,
                                          true);
    ASSERT_EQ(camera().getProjectionType(), Ogre::PT_ORTHOGRAPHIC);
    EXPECT_FLOAT_EQ(camera().getOrthoWindowHeight(), lowest);
    const Ogre::Matrix4& projection = camera().getProjectionMatrix();
    // Walks the 4 by 4 matrix by row and column, so i = 6 is row 1, column 2. A division by zero
    // would show up as an infinite or undefined entry.
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(projection[i / 4][i % 4])) << i;

    EXPECT_FALSE(view->canExecute("ZoomIn")) << "at the lowest height";
    ASSERT_TRUE(view->canExecute("ZoomOut"));
    ASSERT_TRUE(view->execute("ZoomOut"));
    // With a range from 1 to 5, the click goes from 1 to 2.
    EXPECT_FLOAT_EQ(project->getViewContext(MODEL_VIEW)->getOrthoHeight(), lowest + 0.25f * (highest - lowest));

    // The wheel's steps through the same range.
    project->getCommands(true)->setSelectedOrthoCameraProjectionDeltaHeight(0.25f, false);
    EXPECT_FLOAT_EQ(project->getViewContext(MODEL_VIEW)->getOrthoHeight(), lowest + 0.5f * (highest - lowest));
}

TEST_F(View3DCommands, theCameraLooksThroughTheSelectedCameraOrCameraPathNode) {
    CObjPointer<CUserCamera> user = CCamera::createUserCamera(project->getSite(), Ogre::Vector3(3, -4, 1.7f));
    ASSERT_TRUE(user);
    const Ogre::Quaternion turn(Ogre::Degree(30), Ogre::Vector3::UNIT_Z);
    user->setPlacementData(CPlacement(Ogre::Vector3(3, -4, 1.7f), turn, Ogre::Vector3::UNIT_SCALE));
    project->getSite()->insertProduct(user.get(), nullptr);
    CObjPointer<CMovieTrack> track = CMovieTrack::createMovieTrack(project->getSite(), Ogre::Vector3(-2, 5, 1.2f), 0.5f);
    ASSERT_TRUE(track);
    project->getSite()->insertProduct(track.get(), nullptr);

    // Nothing or two products selected: the camera stays.
    const Ogre::Vector3 start = camera().getRealPosition();
    view->resetCameraToSelection();
    // One of the two is a camera, yet the view must not pick it out of a mixed selection.
    project->getSelection()->setSelectedProducts({CObjPointer<CProduct>(user.get()), chair});
    view->resetCameraToSelection();
    EXPECT_EQ(camera().getRealPosition(), start);

    project->getSelection()->setSelectedProducts({CObjPointer<CProduct>(user.get())});
    view->resetCameraToSelection();
    EXPECT_TRUE(camera().getRealPosition().positionEquals(Ogre::Vector3(3, -4, 1.7f), 1e-4f));
    // An Ogre camera looks along its own negative z, so the model's orientation has to be
    // converted, not copied. Turned by 30 degrees, the expected direction is about (0.866, 0.5,
    // 0).
    EXPECT_TRUE(camera().getRealDirection().positionEquals(turn * Ogre::Vector3::UNIT_X, 1e-4f))
        << "model cameras look along their x";

    project->getSelection()->setSelectedProducts({CObjPointer<CProduct>(track.get())});
    // The track has no node with this index, so the camera must stay where the user camera put it.
    project->getSelection()->setSelMovieOpt(track.get(), 5);
    view->resetCameraToSelection();
    EXPECT_TRUE(camera().getRealPosition().positionEquals(Ogre::Vector3(3, -4, 1.7f), 1e-4f)) << "no node 5";
    // Node 0 is at the position the track was created with.
    project->getSelection()->setSelMovieOpt(track.get(), 0);
    view->resetCameraToSelection();
    EXPECT_TRUE(camera().getRealPosition().positionEquals(Ogre::Vector3(-2, 5, 1.2f), 1e-4f));

    // A predefined view is placed around the model first.
    for (CCamera* predefined : project->getSite()->getCameras())
        if (predefined->getCameraDefType() == CCamera::ECDT_Top) {
            view->resetCameraTo(predefined);
            EXPECT_TRUE(camera().getRealPosition().positionEquals(predefined->getLocation(), 1e-3f));
            // This allows a tilt of about 8 degrees from straight down.
            EXPECT_LT(camera().getRealDirection().z, -0.99f) << "the top view looks down";
        }
}

TEST_F(View3DCommands, thePreviewCameraStepsTowardsTheMiddleButNotIntoIt) {
    Ogre::SceneNode* node = camera().getParentSceneNode();
    // The camera is moved through its parent node. Starting at 1.02 makes the 5 cm steps pass
    // through 0.12 and 0.07, clear of the limit at 0.10, where rounding could decide the result.
    node->setPosition(0, -1.02f, 0);
    node->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
    // Without a previewed box the steps are 5 cm long and centre on the origin.
    view->previewCameraCloser();
    EXPECT_NEAR(camera().getRealPosition().y, -0.97f, 1e-4f);
    for (int i = 0; i < 40; ++i)
        view->previewCameraCloser();
    // From 0.97, 18 steps reach 0.07 and the other 22 change nothing, because the distance is then
    // less than two steps.
    EXPECT_NEAR(camera().getRealPosition().length(), 0.07f, 1e-3f) << "within two steps of the middle";
    view->previewCameraFarther();
    EXPECT_NEAR(camera().getRealPosition().length(), 0.12f, 1e-3f);
    node->setPosition(0, -1000, 0);
    view->previewCameraFarther();
    // The tolerance of 1 cm is smaller than a 5 cm step, so a step past the limit would be
    // noticed.
    EXPECT_NEAR(camera().getRealPosition().y, -1000.0f, 1e-2f) << "1000 m is as far as it goes";

    // A previewed product: steps of a tenth of half its box's diagonal towards its middle.
    Ogre::MeshPtr top;
    {
        // The lock covers the direct call into Ogre and is released at the end of this block,
        // before the furniture is created.
        CXOgreLockGuard lock;
        top = Ogre::MeshManager::getSingleton().createPlane("previewTop", "Content",
                                                            Ogre::Plane(Ogre::Vector3::UNIT_Z, 0.0f), 6, 8, 1, 1);
    }
    CObjPointer<CFurniture> table =
        CFurniture::createImpl(storey.get(), "previewTop", top, CPlacement(), "shared_square.svg", 1.0f, false);
    ASSERT_TRUE(table);
    const Ogre::Quaternion quarter(Ogre::Degree(90), Ogre::Vector3::UNIT_Z);
    // The quarter turn swaps the sides of the 6 by 8 plane, so the box should measure 8 along x.
    table->setPlacementData(CPlacement(Ogre::Vector3(10, 0, 0), quarter, Ogre::Vector3::UNIT_SCALE));
    view->setPreviewSceneBoxAndCameraPosDir(CObjPointer<CProduct>(table.get()), EPA_Front);
    const Ogre::AxisAlignedBox& box = view->getPreviewSceneBox();
    ASSERT_TRUE(box.isFinite());
    EXPECT_TRUE(box.getCenter().positionEquals(Ogre::Vector3(10, 0, 0), 1e-3f));
    EXPECT_NEAR(box.getSize().x, 8.0f, 0.2f) << "the turned product's box, as the engine pads it";
    // The unturned front faces (0, -1, 0), which a quarter turn about z takes to (1, 0, 0).
    EXPECT_TRUE(view->getPreviewCameraDirection().positionEquals(Ogre::Vector3(1, 0, 0), 1e-4f))
        << "its front, turned with it";
    // Half of an 8 by 6 box has a diagonal of 5, so a step is about 0.5 and the camera goes from
    // -3 to about -2.5. It is computed from the actual box because of the padding.
    const float step = 0.1f * box.getHalfSize().length();
    node->setPosition(10, -3, 0);
    node->lookAt(Ogre::Vector3(10, 0, 0), Ogre::Node::TS_WORLD);
    view->previewCameraCloser();
    EXPECT_NEAR(camera().getRealPosition().y, -3.0f + step, 1e-3f);
    // An empty handle clears the preview box.
    view->setPreviewSceneBoxAndCameraPosDir(CObjPointer<CProduct>(), EPA_Front);
    EXPECT_TRUE(view->getPreviewSceneBox().isNull());
    // The furniture using the mesh goes first, then the test's own reference, and then the
    // manager's entry. Ogre refuses a second resource of the same name, so the entry must not stay
    // behind.
    table.reset();
    CXOgreLockGuard lock;
    top.reset();
    Ogre::MeshManager::getSingleton().remove("previewTop", "Content");
}

TEST_F(View3DCommands, aContextMenuIsOfferedOnlyToTheIdleSelectionTool) {
    view->setCurrent3DTool(E3DT_Selection);
    EXPECT_TRUE(view->willContextMenuBeShown());
    // The selection tool is still active, so the gesture alone has to suppress the menu.
    view->setCameraGesture(true);
    EXPECT_FALSE(view->willContextMenuBeShown()) << "not while a gesture moves the camera";
    // The gesture ends before the tool changes, so the last check depends on the tool only.
    view->setCameraGesture(false);
    view->setCurrent3DTool(E3DT_LookAround);
    EXPECT_FALSE(view->willContextMenuBeShown());
}

// The engine refuses a second window of a name it knows: both attempts fail, and the view is left
// without a window instead of the process ending.
TEST_F(View3DCommands, aWindowWhoseCreationFailsTwiceLeavesTheViewWithoutOne) {
    Ogre::RenderWindow* first = CView3DResourcer::getFirst3DRenderWindow();
    // The name is only taken if a first window exists, so without one the attempt below would
    // prove nothing.
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(CView3DResourcer::initFirst3DWindow()) << "a second window under the first one's name";
    EXPECT_EQ(CView3DResourcer::getFirst3DRenderWindow(), first) << "the first window stays";
    // The failed attempt must not take away the window this view already reports.
    EXPECT_NE(view->getRenderWindow(), nullptr);
}

} // namespace
} // namespace quillotest
