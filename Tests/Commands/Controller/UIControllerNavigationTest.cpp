/*
 * Checks how the controller moves the camera of a 3D view and how it reacts to the selection,
 * using a project with a 3D view and a plan view registered. The tests place products or the
 * camera, call the controller and compare the resulting position and direction with values worked
 * out from the geometry. Products built on a unit box keep those sums simple. The tests that read
 * the camera first assert that it exists, because the helpers dereference it. Editing an outline
 * and the overlay icons are covered with the same set-up.
 */
#include "Core/Commands/Controller/UIController.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/View3D/CCollisionDetection.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/EngineSuite.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace quillotest {
namespace {

class PlanView : public CView2DBaseResourcer {
public:
    using CView2DBaseResourcer::CView2DBaseResourcer;
};

// A project shown in a 3D view without a host and a plan view.
struct NavigationProject : CommandsTestProject {
    // Registers both views and then makes them visible: mode 3 is the bit for the 3D view (1) plus
    // the bit for the plan (2). The settings are a copy, so they must be written back to count.
    NavigationProject()
        : view3D(std::make_shared<CView3DResourcer>(nullptr)),
          plan(std::make_shared<PlanView>(project.get(), project->getViewContext(PLAN_VIEW))) {
        controller->setView3DResourcer(view3D);
        controller->setView2DPlanResourcer(plan);
        CInterfaceSettings settings = project->getInterfaceSettings();
        settings.m_viewsMode = 3;
        project->setInterfaceSettings(settings);
    }
    // Takes the views out of the controller while they are still alive, since the members go
    // before the base that holds the controller.
    ~NavigationProject() {
        controller->setView3DResourcer(nullptr);
        controller->setView2DPlanResourcer(nullptr);
    }
    Ogre::Camera& camera() const { return *view3D->getViewCamera(); }
    // Where the camera looks, in the model.
    Ogre::Vector3 look() const { return camera().getDerivedDirection(); }
    // A null product leaves the selection empty, which the tests use for the case of nothing
    // selected.
    void selectOnly(CProduct* product) {
        project->getSelection()->deselectAll();
        if (product)
            project->getSelection()->selectProduct(product);
    }

    std::shared_ptr<CView3DResourcer> view3D;
    std::shared_ptr<PlanView> plan;
};

class Navigation : public EngineSuite {};

TEST_F(Navigation, jumpingToARoomSlabStandsInTheRoomLookingAtIt) {
    NavigationProject p;
    ASSERT_NE(p.view3D->getViewCamera(), nullptr);
    // The sign of the vertical look is what differs: down at a floor, up at a ceiling.
    struct Case {
        ERoomSlabType type;
        float lookZ;
    } cases[] = {{ERST_Floor, -1.0f}, {ERST_Ceiling, 1.0f}};
    for (const Case& c : cases) {
        auto shape = std::make_shared<CXBezierPath>();
        shape->appendBezierPathWithRect(CXRect(0, 0, 4, 2));
        CObjPointer<CRoomSlab> slab = CRoomSlab::createSlabFromShape(p.ground, c.type, Ogre::Vector3::ZERO, shape);
        ASSERT_TRUE(slab);
        // Its body as the scene would build it: the unit box at its corner.
        slab->createRepresentation(MODEL_VIEW, 1.0f)->insertItemAt(CObjPointer<CRepresentItem>(new UnitBoxItem), 0);
        p.ground->addProduct(slab.get());
        p.selectOnly(slab.get());
        ASSERT_TRUE(p.controller->jumpToSelection());
        const Ogre::Vector3 eye = p.camera().getDerivedPosition();
        // The eye stands at the middle of the slab's body, here the unit box, hence 0.5 and not
        // the middle of the 4 by 2 outline at (2, 1).
        EXPECT_NEAR(eye.x, 0.5f, 1e-3f);
        EXPECT_NEAR(eye.y, 0.5f, 1e-3f);
        EXPECT_NEAR(eye.z, 1.6f, 1e-3f);
        // Forty-five degrees down at a floor, up at a ceiling.
        EXPECT_NEAR(p.look().z, c.lookZ * std::sqrt(0.5f), 1e-3f);
        // The 3D context and the plan's cone follow the camera.
        EXPECT_TRUE(p.project->getViewContext(MODEL_VIEW)->getCameraPosition().positionEquals(eye, 1e-4f));
        EXPECT_NEAR(p.plan->getDrawingFrustumInfo().positionX, 0.5f, 1e-3f);
        EXPECT_NEAR(p.plan->getDrawingFrustumInfo().positionY, 0.5f, 1e-3f);
        // Removed so that the next type of slab starts in an empty room plan.
        p.ground->removeProduct(slab.get());
    }
}

TEST_F(Navigation, jumpingToAnObjectFramesItAndAnEmptyBoxIsRefused) {
    NavigationProject p;
    ASSERT_NE(p.view3D->getViewCamera(), nullptr);
    CObjPointer<CFurniture> chair = p.addFurniture();
    chair->moveTo(Ogre::Vector3(3, 3, 0), false);
    p.selectOnly(chair.get());
    ASSERT_TRUE(p.controller->jumpToSelection());
    // The unit box moved to (3, 3, 0) reaches to (4, 4, 1), which puts its centre here.
    const Ogre::Vector3 centre(3.5f, 3.5f, 0.5f);
    const Ogre::Vector3 toCentre = (centre - p.camera().getDerivedPosition()).normalisedCopy();
    EXPECT_TRUE(p.look().positionEquals(toCentre, 1e-3f));
    const float distance = p.camera().getDerivedPosition().distance(centre);
    // Half the diagonal of the unit box is 0.866, and tan 30 degrees is 0.577, so the sphere
    // around it fits at 1.5. Ten percent of margin makes 1.65, and the added 0.1 gives 1.75.
    const float expected = 0.1f + Ogre::Vector3(0.5f).length() / std::tan(1.0471976f / 2.0f) * 1.1f;
    EXPECT_NEAR(distance, expected, 1e-3f);

    // A product without a model has no box to frame.
    CObjPointer<CProduct> empty(new CFurniture(p.ground, true));
    p.ground->addProduct(empty.get());
    p.selectOnly(empty.get());
    // Kept to show that a refused jump leaves the camera exactly where it was.
    const Ogre::Vector3 before = p.camera().getDerivedPosition();
    EXPECT_FALSE(p.controller->jumpToSelection());
    EXPECT_EQ(p.camera().getDerivedPosition(), before);
    p.selectOnly(nullptr);
    EXPECT_FALSE(p.controller->jumpToSelection());
}

TEST_F(Navigation, theCameraComesBackToStandingHeightUnlessItIsThere) {
    NavigationProject p;
    ASSERT_NE(p.view3D->getViewCamera(), nullptr);
    // Sets the height alone; x and y stay at 1 and 2, so a sideways move would be noticed.
    const auto place = [&](float z) {
        AdditionalCameraParameters parameters;
        p.view3D->resetCameraTo(Ogre::Vector3(1, 2, z), Ogre::Quaternion::IDENTITY, parameters, true);
    };
    // Half a millimetre above 1.65 counts as already there. The check is tight enough to tell
    // 1.6505 from 1.65, so a needless correction would fail.
    place(1.6505f);
    p.controller->adjustCameraElevation();
    EXPECT_FLOAT_EQ(p.camera().getDerivedPosition().z, 1.6505f);
    place(4.0f);
    p.controller->adjustCameraElevation();
    EXPECT_NEAR(p.camera().getDerivedPosition().z, 1.65f, 1e-4f);
    EXPECT_NEAR(p.camera().getDerivedPosition().x, 1.0f, 1e-4f);
}

// An imported object lands in front of the camera, keeping its own turn: square to the plan
// under a camera that looks across it, turned only as far as its file turned it.
TEST_F(Navigation, anImportedObjectLandsInSightAsIfItWereAtLeastStandingHeightKeepingItsTurn) {
    NavigationProject p;
    ASSERT_NE(p.view3D->getViewCamera(), nullptr);
    CObjPointer<CFurniture> small = p.addFurniture();
    // At half scale the box has a half diagonal of about 0.43, well below 1.65, so the standing
    // height sets the distance in all the rows.
    small->setPlacementData(CPlacement(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, Ogre::Vector3(0.5f)));
    const struct {
        float heading, turn, fieldOfView;
    } cases[] = {
        {90.0f, 0.0f, 1.0471976f},
        // A field of view a document may carry outside (0, pi) counts as 60 degrees.
        {90.0f, 0.0f, 0.0f},
        {45.0f, 0.0f, 1.0471976f},
        {135.0f, 30.0f, 1.0471976f},
    };
    // One object serves all the rows, so its position and turn are set again before each import.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "heading " << c.heading << ", turn " << c.turn << ", fov " << c.fieldOfView);
        AdditionalCameraParameters parameters;
        // With the camera above the origin, the point ahead needs no offset: the direction times
        // the distance is already the expected x and y.
        p.view3D->resetCameraTo(Ogre::Vector3(0, 0, 1.65f), Ogre::Quaternion(Ogre::Degree(c.heading), Ogre::Vector3::UNIT_Z),
                                parameters, true);
        p.camera().setFOVy(Ogre::Radian(c.fieldOfView));
        const Ogre::Quaternion turn(Ogre::Degree(c.turn), Ogre::Vector3::UNIT_Z);
        small->moveTo(Ogre::Vector3::ZERO, false);
        small->orientTo(turn);
        p.controller->moveJustImportedObjectToVisibleArea(small);
        // A quaternion and its negative are the same rotation, so the absolute value of the dot
        // product is compared with 1.
        EXPECT_GT(std::abs(small->getDirection().Dot(turn)), 1.0f - 1e-6f) << small->getDirection();
        const Ogre::AxisAlignedBox box = small->getGlobalAABB(0);
        // Uses 60 degrees for every row, including the one with a field of view of 0. For this
        // small object that is 1.65 / 0.577, about 2.86.
        const float distance = std::max(box.getHalfSize().length(), 1.65f) / std::tan(1.0471976f / 2.0f);
        const Ogre::Vector3 ahead = p.camera().getDerivedDirection() * distance;
        EXPECT_NEAR(box.getCenter().x, ahead.x, 1e-3f);
        EXPECT_NEAR(box.getCenter().y, ahead.y, 1e-3f);
        // Whatever the camera's height, the object ends with its underside on the ground.
        EXPECT_NEAR(box.getMinimum().z, 0.0f, 1e-3f);
    }
}

TEST_F(Navigation, editingTheOutlineOfTheSelectedBlockUnlocksItsGeometryFirst) {
    NavigationProject p;
    CObjPointer<CPathBasedBlock> block =
        CPathBasedBlock::createEmptyBlock(p.ground, 1.0f, Ogre::Vector3(2.0f, 1.0f, 0.0f), false);
    ASSERT_TRUE(block);
    p.ground->insertProduct(block.get(), nullptr);
    // A closed rectangle from (2, 1) to (6, 4), which gives the block an outline to edit.
    auto path = std::make_shared<CXBezierPath>();
    path->moveToPoint(CXPoint(2, 1));
    for (const CXPoint& point : {CXPoint(6, 1), CXPoint(6, 4), CXPoint(2, 4)})
        path->lineToPoint(point);
    path->closePath();
    block->rebuildShapeFromGShape(path);
    CSelection& selection = *p.project->getSelection();

    EXPECT_FALSE(p.controller->editContourGeometry()) << "nothing selected";
    p.selectOnly(block.get());
    p.controller->m_readOnly = true;
    EXPECT_FALSE(p.controller->editContourGeometry());
    // The refusal must also leave the selection in its ordinary kind, not halfway into outline
    // editing.
    EXPECT_EQ(selection.getSelectionKind(), CSelection::ESK_Ordinary);
    p.controller->m_readOnly = false;

    block->setOptionFlags(block->getOptionFlags() | 0x8000);
    // Empties the stack after the set-up, so that the one step found later can only come from the
    // unlock.
    p.stack().removeAllActions();
    // Goes through the command name, so the lookup by name is exercised along with the edit.
    ASSERT_TRUE(p.controller->execute("EditContourGeometry"));
    EXPECT_EQ(selection.getSelectionKind(), CSelection::ESK_ContourProduct);
    EXPECT_FALSE(block->getOptionFlags() & 0x8000) << "an outline locked against editing is unlocked to edit it";
    p.endPass();
    ASSERT_TRUE(p.stack().canUndo());
    p.stack().undo();
    EXPECT_TRUE(block->getOptionFlags() & 0x8000);
    EXPECT_FALSE(p.stack().canUndo()) << "the unlock is the one step";

    // Without a plan or elevation view to edit in, nothing.
    CInterfaceSettings settings = p.project->getInterfaceSettings();
    settings.m_viewsMode = 0;
    p.project->setInterfaceSettings(settings);
    // Selected anew, so the refusal comes from the missing view and not from an empty selection.
    p.selectOnly(block.get());
    EXPECT_FALSE(p.controller->editContourGeometry());
}

TEST_F(Navigation, theOverlayTellsWhenCollisionDetectionIsOnButDoesNotAct) {
    NavigationProject p;
    ASSERT_NE(p.view3D->getViewCamera(), nullptr);
    CCollisionDetection* collision = p.project->getCollisionDetection();
    ASSERT_NE(collision, nullptr);
    p.view3D->resetCameraTo(Ogre::Vector3(0, 0, 1.65f), Ogre::Quaternion::IDENTITY, AdditionalCameraParameters(), true);
    // The icon needs both flags: detection switched on and suppressed at the same time.
    // Suppression without detection has nothing to report.
    const struct {
        bool enabled, forced;
        E3DOverlayAreaIcon secondary;
    } cases[] = {{false, false, E3DOAI_None},
                 {false, true, E3DOAI_None},
                 {true, false, E3DOAI_None},
                 {true, true, E3DOAI_CollisionIndicator}};
    for (const auto& c : cases) {
        collision->setEnabled(c.enabled);
        collision->setForceSuppress(c.forced);
        EXPECT_EQ(p.controller->getOverlayIcons().second, c.secondary) << c.enabled << c.forced;
    }
}

} // namespace
} // namespace quillotest
