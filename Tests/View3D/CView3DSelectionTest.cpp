#include "Core/View3D/CInputHandlerView3DSelection.h"

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/CManipulationEventArgs.h"
#include "Core/Commands/Events/PointerDescription.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Foundation/System/CXInputState.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/View3D/CInputHandlerView3DCameraMovement.h"
#include "Core/View3D/CInputHandlerView3DMovingSelection.h"
#include "Core/View3D/CInputHandlerView3DPickMaterial.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/View3D/I3DHostView.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/COpening.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "Tests/View3D/CollisionRoom.h"
#include "Tests/View3D/View3DDoubles.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

// A document controller with a real undo stack.
class UndoController : public UIController {
public:
    explicit UndoController(CXRunLoop& loop) : stack(loop) {}
    CUndoManager* getUndoManager() const override { return &stack; }
    void onUpdateUserInterface(bool, bool) override {}
    bool isReadOnly() const override { return readOnly; }
    void displayHoveredOverMaterial(const std::string& material, const CTextureTransform&) override {
        heard.push_back("hover " + material);
    }
    void pickHoveredOverMaterial(const std::string& material, const CTextureTransform&) override {
        heard.push_back("pick " + material);
    }

    mutable CUndoStack stack;
    bool readOnly = false;
    std::vector<std::string> heard;
};

CPointerEventArgs mouse(const CXPoint& at, uint32_t update = CPointerEventArgs::UK_None, uint32_t modifiers = 0) {
    CPointerEventArgs args;
    args.device = EPD_Mouse;
    args.pointerId = 1;
    args.primary = true;
    args.position = at;
    args.updateKind = update;
    args.modifiers = modifiers;
    return args;
}

// A wall is a building element, which never moves in 3D.
class WallLike : public ElementAs {
public:
    explicit WallLike(CSpatialStructure* parent) : ElementAs(parent, ECI_Wall) {}
    bool isKindOf(EClassIdentification id) const override {
        return id == ECI_BuildingElement || ElementAs::isKindOf(id);
    }
};

// A box of furniture that turns as furniture does.
class TurningBox : public ElementAs {
public:
    explicit TurningBox(CSpatialStructure* parent) : ElementAs(parent, ECI_Furniture) {}
    bool canRotate() const override { return true; }
};

// The hand-made room seen from (0, -2) at eye height along +x, with a chair and a table on the
// floor in front of the camera.
class View3DSelection : public CollisionRoom {
protected:
    UIController* makeController() override { return controller = new UndoController(loop); }
    void SetUp() override {
        CollisionRoom::SetUp();
        if (HasFatalFailure())
            return;
        chair = add(ECI_Furniture, {2.0f, -2.8f, 0.0f}, {2.5f, -2.3f, 0.9f});
        table = add(ECI_Furniture, {2.5f, -1.0f, 0.0f}, {3.5f, 0.0f, 0.75f});
        wall = CObjPointer<ElementAs>(new WallLike(storey.get()));
        giveModelItems(*wall, {makeBoxMesh("selectionWall.mesh", {4.0f, -4.8f, 0.0f}, {4.2f, 4.8f, 2.5f})});
        wall->setPlacementData(CPlacement(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
        storey->insertProduct(wall.get(), nullptr);
        view = std::make_shared<CView3DResourcer>(&host);
        controller->setView3DResourcer(view);
        ASSERT_NE(view->getViewCamera(), nullptr);
        Ogre::SceneNode* node = view->getViewCamera()->getParentSceneNode();
        node->setPosition({0, -2, 1.65f});
        node->setDirection(Ogre::Vector3::UNIT_X, Ogre::Node::TS_WORLD);
        view->setCurrent3DTool(E3DT_Selection);
        tool = dynamic_cast<CInputHandlerView3DSelection*>(view->getInputHandler());
        ASSERT_NE(tool, nullptr);
    }
    void TearDown() override {
        controller->stack.removeAllActions();
        controller->setView3DResourcer(nullptr);
        view.reset();
        wall = CObjPointer<ElementAs>();
        CollisionRoom::TearDown();
        Ogre::MeshManager::getSingleton().remove("selectionWall.mesh", "General");
        if (Ogre::MeshManager::getSingleton().resourceExists("selectionTurning.mesh", "General"))
            Ogre::MeshManager::getSingleton().remove("selectionTurning.mesh", "General");
    }
    // The normalised view position (y from the bottom) of a world point.
    CXPoint at(const Ogre::Vector3& point) const {
        const Ogre::Camera* camera = view->getViewCamera();
        const Ogre::Vector3 ndc = camera->getProjectionMatrix() * (camera->getViewMatrix() * point);
        return CXPoint(0.5f * (ndc.x + 1.0f), 0.5f * (ndc.y + 1.0f));
    }
    CSelection& selection() const { return *project->getSelection(); }
    void click(const CXPoint& where, uint32_t modifiers = 0) {
        view->pointerPressed(mouse(where, CPointerEventArgs::UK_LeftPressed, modifiers));
        view->pointerReleased(mouse(where, CPointerEventArgs::UK_LeftReleased, modifiers));
    }
    // A press, a first move that starts the drag, then a move to the end.
    void drag(const Ogre::Vector3& from, const Ogre::Vector3& first, const Ogre::Vector3& to) {
        EXPECT_TRUE(tool->pointerPressed(mouse(at(from), CPointerEventArgs::UK_LeftPressed)));
        tool->pointerMoved(mouse(at(first)));
        tool->pointerMoved(mouse(at(to)));
    }
    void release(const CXPoint& where) { tool->pointerReleased(mouse(where, CPointerEventArgs::UK_LeftReleased)); }

    CXSimpleRunLoop loop;
    UndoController* controller = nullptr;
    FocusedHost host;
    HeldKeys keys;
    std::shared_ptr<CView3DResourcer> view;
    CInputHandlerView3DSelection* tool = nullptr;
    CObjPointer<ElementAs> chair, table, wall;
};

TEST_F(View3DSelection, ClickSelectsShiftAddsAndRemovesEscapeClears) {
    const CXPoint onChair = at({2.25f, -2.55f, 0.5f}), onTable = at({3.0f, -0.5f, 0.5f});
    EXPECT_TRUE(tool->pointerPressed(mouse(onChair, CPointerEventArgs::UK_LeftPressed)));
    EXPECT_TRUE(tool->pointerReleased(mouse(onChair, CPointerEventArgs::UK_LeftReleased)));
    EXPECT_TRUE(selection().isSelectedProduct(chair.get()));
    EXPECT_EQ(selection().selectionCount(), 1);

    EXPECT_TRUE(tool->pointerPressed(mouse(onTable, CPointerEventArgs::UK_LeftPressed, EKM_Shift)));
    tool->pointerReleased(mouse(onTable, CPointerEventArgs::UK_LeftReleased));
    EXPECT_EQ(selection().selectionCount(), 2);

    // Shift on a selected product without part removes it.
    EXPECT_TRUE(tool->pointerPressed(mouse(onTable, CPointerEventArgs::UK_LeftPressed, EKM_Shift)));
    tool->pointerReleased(mouse(onTable, CPointerEventArgs::UK_LeftReleased));
    EXPECT_FALSE(selection().isSelectedProduct(table.get()));

    // Shift on empty sky is not consumed and changes nothing.
    const CXPoint sky(0.5f, 0.98f);
    EXPECT_FALSE(tool->pointerPressed(mouse(sky, CPointerEventArgs::UK_LeftPressed, EKM_Shift)));
    EXPECT_EQ(selection().selectionCount(), 1);

    CKeyEventArgs escape;
    escape.keyCode = EVK_Escape;
    escape.kind = CKeyEventArgs::K_Down;
    EXPECT_TRUE(tool->keyDown(escape));
    EXPECT_TRUE(selection().isSelectionEmpty());
    EXPECT_FALSE(tool->keyDown(escape));
}

TEST_F(View3DSelection, MovabilityOfProducts) {
    EXPECT_TRUE(CInputHandlerView3DSelection::canProductBeMoved(chair.get()));
    EXPECT_FALSE(CInputHandlerView3DSelection::canProductBeMoved(nullptr));
    EXPECT_FALSE(CInputHandlerView3DSelection::canProductBeMoved(wall.get()));
    chair->setVisible(false);
    EXPECT_FALSE(CInputHandlerView3DSelection::canProductBeMoved(chair.get()));
    chair->setVisible(true);
    chair->setLocked(true);
    EXPECT_FALSE(CInputHandlerView3DSelection::canProductBeMoved(chair.get()));
    chair->setLocked(false);
}

TEST_F(View3DSelection, ASmallPointerMoveIsAClick) {
    const CXPoint onChair = at({2.25f, -2.55f, 0.5f});
    const Ogre::Vector3 start = chair->getLocation();
    // 1/18 inch at 72 dpi is 4 points: 3 points across a 400-point view stays a click.
    EXPECT_TRUE(tool->pointerPressed(mouse(onChair, CPointerEventArgs::UK_LeftPressed)));
    tool->pointerMoved(mouse(CXPoint(onChair.x + 3.0f / 400.0f, onChair.y)));
    EXPECT_EQ(tool->getState(), CInputHandlerView3DSelection::ES_Pressed);
    release(onChair);
    EXPECT_EQ(chair->getLocation(), start);
    EXPECT_FALSE(controller->stack.canUndo());
}

TEST_F(View3DSelection, DraggingChairAndTableMovesBothOnTheFloorAsOneMoveThatUndoes) {
    click(at({2.25f, -2.55f, 0.5f}));
    click(at({3.0f, -0.5f, 0.5f}), EKM_Shift);
    ASSERT_EQ(selection().selectionCount(), 2);
    const Ogre::Vector3 chairStart = chair->getLocation(), tableStart = table->getLocation();
    // Gripped on its top, the chair follows the pointer's hits on the level plane through the
    // grip, from the press, at floor height.
    const Ogre::Vector3 grip(2.25f, -2.55f, 0.9f);
    drag(grip, grip + Ogre::Vector3(0.1f, 0.1f, 0.0f), grip + Ogre::Vector3(0.5f, 1.0f, 0.0f));
    EXPECT_EQ(tool->getState(), CInputHandlerView3DSelection::ES_MovingSelection);
    release(at(grip + Ogre::Vector3(0.5f, 1.0f, 0.0f)));
    EXPECT_EQ(tool->getState(), CInputHandlerView3DSelection::ES_Idle);
    const Ogre::Vector3 moved = chair->getLocation() - chairStart;
    EXPECT_NEAR(moved.x, 0.5f, 1e-3f);
    EXPECT_NEAR(moved.y, 1.0f, 1e-3f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-5f);
    EXPECT_LT((table->getLocation() - tableStart - moved).length(), 1e-4f);

    ASSERT_TRUE(controller->stack.canUndo());
    EXPECT_EQ(std::string(controller->stack.undoActionName()), "Move");
    const Ogre::Vector3 chairMoved = chair->getLocation();
    controller->stack.undo();
    EXPECT_LT((chair->getLocation() - chairStart).length(), 1e-6f);
    EXPECT_LT((table->getLocation() - tableStart).length(), 1e-6f);
    EXPECT_FALSE(controller->stack.canUndo());
    controller->stack.redo();
    EXPECT_LT((chair->getLocation() - chairMoved).length(), 1e-6f);
}

// The view drops moves while a frame is pending, so the release may come from farther on than
// the last move: the chair ends where the pointer was let go.
TEST_F(View3DSelection, ADragEndsWhereThePointerIsReleased) {
    click(at({2.25f, -2.55f, 0.5f}));
    const Ogre::Vector3 start = chair->getLocation();
    const Ogre::Vector3 grip(2.25f, -2.55f, 0.9f);
    drag(grip, grip + Ogre::Vector3(0, 0.1f, 0), grip + Ogre::Vector3(0, 0.3f, 0));
    release(at(grip + Ogre::Vector3(0.2f, 0.7f, 0)));
    EXPECT_EQ(tool->getState(), CInputHandlerView3DSelection::ES_Idle);
    const Ogre::Vector3 moved = chair->getLocation() - start;
    EXPECT_NEAR(moved.x, 0.2f, 1e-3f) << moved;
    EXPECT_NEAR(moved.y, 0.7f, 1e-3f) << moved;
    EXPECT_EQ(std::string(controller->stack.undoActionName()), "Move");
}

TEST_F(View3DSelection, EscapeMidDragRestoresAndDraggingAWallStartsNothing) {
    click(at({2.25f, -2.55f, 0.5f}));
    const Ogre::Vector3 start = chair->getLocation();
    const Ogre::Vector3 grip(2.25f, -2.55f, 0.9f);
    drag(grip, grip + Ogre::Vector3(0, 0.1f, 0), grip + Ogre::Vector3(0, 0.6f, 0));
    EXPECT_NE(chair->getLocation(), start);
    tool->discardEditing();
    EXPECT_LT((chair->getLocation() - start).length(), 1e-6f);
    EXPECT_EQ(tool->getState(), CInputHandlerView3DSelection::ES_Idle);
    EXPECT_FALSE(controller->stack.canUndo());

    // The wall and the chair selected: a drag on the wall moves nothing and keeps both.
    click(at({4.0f, 1.0f, 1.5f}), EKM_Shift);
    ASSERT_EQ(selection().selectionCount(), 2);
    const Ogre::Vector3 wallStart = wall->getLocation();
    drag({4.0f, 1.0f, 1.5f}, {4.0f, 1.5f, 1.5f}, {4.0f, 2.0f, 1.5f});
    release(at({4.0f, 2.0f, 1.5f}));
    EXPECT_EQ(wall->getLocation(), wallStart);
    EXPECT_EQ(selection().selectionCount(), 2);

    // A drag on the chair moves it alone and drops the wall from the selection.
    drag(grip, grip + Ogre::Vector3(0, 0.1f, 0), grip + Ogre::Vector3(0, 0.5f, 0));
    release(at(grip + Ogre::Vector3(0, 0.5f, 0)));
    EXPECT_FALSE(selection().isSelectedProduct(wall.get()));
    EXPECT_EQ(wall->getLocation(), wallStart);
    EXPECT_NEAR((chair->getLocation() - start).y, 0.5f, 1e-3f);
}

TEST_F(View3DSelection, ReadOnlyDocumentMovesNothingAndOpensNoGroup) {
    click(at({2.25f, -2.55f, 0.5f}));
    controller->readOnly = true;
    const Ogre::Vector3 start = chair->getLocation();
    const Ogre::Vector3 grip(2.25f, -2.55f, 0.9f);
    drag(grip, grip + Ogre::Vector3(0, 0.1f, 0), grip + Ogre::Vector3(0, 0.6f, 0));
    release(at(grip + Ogre::Vector3(0, 0.6f, 0)));
    EXPECT_EQ(chair->getLocation(), start);
    EXPECT_FALSE(controller->stack.canUndo());
}

TEST_F(View3DSelection, TheEyedropperGivesNothingOverTheSkyOrAPlainMaterial) {
    const CInputHandlerView3DPickMaterial::PickedMaterial sky =
        CInputHandlerView3DPickMaterial::materialPickedByPoint(view.get(), CXPoint(0.5f, 0.98f));
    EXPECT_TRUE(sky.first.empty());
    EXPECT_EQ(sky.second, nullptr);
    // The chair's material is not a catalog one.
    const CXPoint onChair = at({2.25f, -2.55f, 0.5f});
    chair->addMaterialName("oak");
    const CInputHandlerView3DPickMaterial::PickedMaterial plain =
        CInputHandlerView3DPickMaterial::materialPickedByPoint(view.get(), onChair);
    EXPECT_TRUE(plain.first.empty());
    // A catalog material, named by its braced identifier: furniture has no texture transform.
    const std::string catalog = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
    chair->setMaterialNameAt(0, catalog);
    const CInputHandlerView3DPickMaterial::PickedMaterial picked =
        CInputHandlerView3DPickMaterial::materialPickedByPoint(view.get(), onChair);
    EXPECT_EQ(picked.first, catalog);
    EXPECT_EQ(picked.second, nullptr);
    chair->setVisible(false);
    EXPECT_EQ(CInputHandlerView3DPickMaterial::materialPickedByPoint(view.get(), onChair).first, "");
    chair->setVisible(true);

    // The tool: leaving the view while pressed keeps what is shown until the release picks.
    CInputHandlerView3DPickMaterial dropper(view.get());
    EXPECT_FALSE(dropper.pointerEntered(mouse(onChair)));
    EXPECT_TRUE(dropper.pointerPressed(mouse(onChair, CPointerEventArgs::UK_LeftPressed)));
    EXPECT_FALSE(dropper.pointerExited(mouse(CXPoint(1.2f, 0.5f))));
    EXPECT_TRUE(dropper.pointerReleased(mouse(onChair, CPointerEventArgs::UK_LeftReleased)));
    EXPECT_FALSE(dropper.pointerExited(mouse(CXPoint(1.2f, 0.5f))));
    EXPECT_EQ(controller->heard, (std::vector<std::string>{"hover " + catalog, "pick " + catalog, "hover "}));
    EXPECT_EQ(CInputHandlerView3DPickMaterial::materialPickedByPoint(nullptr, CXPoint(0.5f, 0.5f)).first, "");
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

struct PlaneCase {
    uint16_t glued;
    bool found;
    Ogre::Vector3 normal;
    Ogre::Vector3 through;
    int lock;
};

TEST_F(View3DSelection, TheMainPlaneFollowsTheGluedFace) {
    const PlaneCase cases[] = {
        {0, true, Ogre::Vector3::UNIT_Z, {2.0f, -2.8f, 0.0f}, 0},
        {EGBT_None, true, Ogre::Vector3::UNIT_Z, {2.0f, -2.8f, 0.0f}, 0},
        {EGBT_Bottom, true, Ogre::Vector3::UNIT_Z, {2.0f, -2.8f, 0.0f}, 0},
        {EGBT_Top, true, Ogre::Vector3::NEGATIVE_UNIT_Z, {2.5f, -2.3f, 0.9f}, 0},
        {EGBT_Left, true, Ogre::Vector3::UNIT_X, {2.0f, -2.8f, 0.0f}, 0},
        {EGBT_Right, true, Ogre::Vector3::NEGATIVE_UNIT_X, {2.5f, -2.3f, 0.9f}, 0},
        {EGBT_Back, true, Ogre::Vector3::NEGATIVE_UNIT_Y, {2.5f, -2.3f, 0.9f}, 0},
        {EGBT_Front, true, Ogre::Vector3::UNIT_Y, {2.0f, -2.8f, 0.0f}, 0},
        // A wall-floor corner seen along x: the wall side wins and the product slides along y.
        {EGBT_Left | EGBT_Bottom, true, Ogre::Vector3::UNIT_X, {2.0f, -2.8f, 0.0f}, 2},
        // Two faces of one group name none.
        {EGBT_Left | EGBT_Right, true, Ogre::Vector3::UNIT_Z, {2.0f, -2.8f, 0.0f}, 0},
        {EGBT_Left | EGBT_Back | EGBT_Bottom, false, Ogre::Vector3::ZERO, Ogre::Vector3::ZERO, 0},
    };
    for (const PlaneCase& c : cases) {
        SCOPED_TRACE(c.glued);
        for (uint16_t bit = 2; bit <= 64; bit <<= 1)
            chair->setGluedBy(EGluedByType(bit), (c.glued & bit) != 0 && c.glued != EGBT_None);
        CInputHandlerView3DMovingSelection mover(view.get(), CObjPointer<CProduct>(chair.get()));
        ASSERT_EQ(mover.determineMainPlane(false), c.found);
        if (!c.found)
            continue;
        EXPECT_LT((mover.getMainPlane().normal - c.normal).length(), 1e-5f);
        EXPECT_NEAR(mover.getMainPlane().getDistance(c.through), 0.0f, 1e-5f);
        EXPECT_EQ(mover.getAxisLock(), c.lock);
        EXPECT_EQ(mover.isVerticalPlane(), std::fabs(c.normal.z) < 0.5f);
    }
    // Option asks for the vertical side facing the camera, which looks along x here.
    for (uint16_t bit = 2; bit <= 64; bit <<= 1)
        chair->setGluedBy(EGluedByType(bit), false);
    CInputHandlerView3DMovingSelection mover(view.get(), CObjPointer<CProduct>(chair.get()));
    ASSERT_TRUE(mover.determineMainPlane(true));
    EXPECT_LT((mover.getMainPlane().normal - Ogre::Vector3::UNIT_X).length(), 1e-5f);
    EXPECT_TRUE(mover.isVerticalPlane());
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

// A chair turned 30 degrees about z into the corner of a turned wall and the floor: seen from
// above, its motion keeps to the corner line, whatever the pointer does across it.
TEST_F(View3DSelection, ATurnedCornerProductMovesOnlyAlongTheCornerLine) {
    const Ogre::Quaternion turn(Ogre::Degree(30), Ogre::Vector3::UNIT_Z);
    const Ogre::Vector3 corner(2.0f, -2.5f, 0.0f);
    const CPlacement placement(corner, turn, Ogre::Vector3::UNIT_SCALE);
    CObjPointer<ElementAs> turnedWall(new WallLike(storey.get()));
    giveModelItems(*turnedWall, {makeBoxMesh("turnedWall.mesh", {-0.2f, -1.0f, 0.0f}, {0.0f, 1.5f, 2.5f})});
    turnedWall->setPlacementData(placement);
    storey->insertProduct(turnedWall.get(), nullptr);
    // Not glueable: its gluing sides choose the plane, nothing else holds it to the line.
    CObjPointer<ElementAs> turned(new ElementAs(storey.get(), ECI_Furniture, false));
    giveModelItems(*turned, {makeBoxMesh("turnedChair.mesh", {0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.9f})});
    turned->setPlacementData(placement);
    storey->insertProduct(turned.get(), nullptr);
    turned->setGluedBy(EGBT_Left, true);
    turned->setGluedBy(EGBT_Bottom, true);
    chair->setVisible(false);
    project->updateSceneGraph();

    const Ogre::Vector3 top = corner + turn * Ogre::Vector3(0.25f, 0.25f, 0.9f);
    Ogre::SceneNode* node = view->getViewCamera()->getParentSceneNode();
    // Above, in front and away from the wall, which is higher than the chair.
    node->setPosition(top + turn * Ogre::Vector3(0.8f, -1.2f, 0.0f) + Ogre::Vector3(0.0f, 0.0f, 4.0f));
    node->lookAt(top, Ogre::Node::TS_WORLD);
    click(at(top));
    ASSERT_TRUE(selection().isSelectedProduct(turned.get()));

    const Ogre::Vector3 line = turn * Ogre::Vector3::UNIT_Y, across = turn * Ogre::Vector3::UNIT_X;
    const Ogre::Vector3 end = top + line * 0.4f + across * 0.3f;
    // The first move leaves the click's tolerance and starts the drag from the press.
    drag(top, top + line * 0.1f, end);
    EXPECT_EQ(tool->getState(), CInputHandlerView3DSelection::ES_MovingSelection);
    release(at(end));
    const Ogre::Vector3 moved = turned->getLocation() - corner;
    EXPECT_NEAR(moved.dotProduct(line), 0.4f, 2e-3f) << moved;
    EXPECT_NEAR(moved.dotProduct(across), 0.0f, 1e-4f) << moved;
    EXPECT_NEAR(moved.z, 0.0f, 1e-5f);
    EXPECT_GT((turned->getDirection() * Ogre::Vector3::UNIT_X).dotProduct(across), 0.9999f) << "still turned";

    controller->stack.removeAllActions();
    storey->removeProduct(turned.get());
    storey->removeProduct(turnedWall.get());
    turned = CObjPointer<ElementAs>();
    turnedWall = CObjPointer<ElementAs>();
    Ogre::MeshManager::getSingleton().remove("turnedChair.mesh", "General");
    Ogre::MeshManager::getSingleton().remove("turnedWall.mesh", "General");
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

// A room slab dragged with the chair: while it moves, the walls build fast meshes, and precise
// ones again once it is put down.
TEST_F(View3DSelection, MovingARoomSlabSwitchesWallsToFastMeshesForTheDrag) {
    project->setMeshGenerationMode(1);
    CObjPointer<CWall> real = CWall::createEmptyWall(storey.get(), Ogre::Vector3(-3, 3, 0), 2.5f, 0.2f);
    storey->addProduct(real.get());
    real->moveXYControlTo(2, CXPoint(-1, 3), false);
    ASSERT_EQ(real->getMeshGenerationMode(), CBuildingElement::EMGM_Solid);
    CObjPointer<ElementAs> slab = add(ECI_RoomSlab, {1.0f, -3.5f, 0.0f}, {1.8f, -3.0f, 0.05f});
    click(at({2.25f, -2.55f, 0.5f}));
    selection().selectProduct(CObjPointer<CProduct>(slab.get()));
    ASSERT_EQ(selection().selectionCount(), 2);

    const Ogre::Vector3 grip(2.25f, -2.55f, 0.9f);
    drag(grip, grip + Ogre::Vector3(0, 0.1f, 0), grip + Ogre::Vector3(0, 0.5f, 0));
    ASSERT_EQ(tool->getState(), CInputHandlerView3DSelection::ES_MovingSelection);
    EXPECT_EQ(real->getMeshGenerationMode(), CBuildingElement::EMGM_Fast);
    release(at(grip + Ogre::Vector3(0, 0.5f, 0)));
    EXPECT_EQ(real->getMeshGenerationMode(), CBuildingElement::EMGM_Solid);
    EXPECT_NEAR(slab->getLocation().y, 0.5f, 1e-3f) << "the slab moved with the chair";

    // Without a slab in the selection nothing switches.
    selection().deselectProduct(CObjPointer<CProduct>(slab.get()));
    ASSERT_EQ(selection().selectionCount(), 1);
    const Ogre::Vector3 from = grip + Ogre::Vector3(0, 0.4f, 0);
    drag(from, from + Ogre::Vector3(0.1f, 0, 0), from + Ogre::Vector3(0.4f, 0, 0));
    EXPECT_EQ(real->getMeshGenerationMode(), CBuildingElement::EMGM_Solid);
    release(at(from + Ogre::Vector3(0.4f, 0, 0)));
    controller->stack.removeAllActions();
    storey->removeProduct(real.get());
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

// A touch secondary tap during a camera gesture toggles what lies under it, a wall as well,
// which could never be moved; a mouse-like tap or one on the sky is left to others.
TEST_F(View3DSelection, ASecondaryTapOfTheCameraGestureTogglesTheProductUnderIt) {
    CInputHandlerView3DCameraMovement movement(view.get());
    const auto tap = [](const CXPoint& where, EPointerDevice device) {
        CTappingEventArgs args;
        args.position = where;
        args.device = device;
        return args;
    };
    const CXPoint onWall = at({4.0f, 1.0f, 1.5f}), onChair = at({2.25f, -2.55f, 0.5f});
    EXPECT_TRUE(movement.secondaryTapped(tap(onWall, EPD_Touch)));
    EXPECT_TRUE(selection().isSelectedProduct(wall.get()));
    EXPECT_TRUE(movement.secondaryTapped(tap(onChair, EPD_Touch)));
    EXPECT_EQ(selection().selectionCount(), 2);
    EXPECT_TRUE(movement.secondaryTapped(tap(onWall, EPD_Touch)));
    EXPECT_FALSE(selection().isSelectedProduct(wall.get()));
    EXPECT_FALSE(movement.secondaryTapped(tap(onChair, EPD_Mouse)));
    EXPECT_FALSE(movement.secondaryTapped(tap(CXPoint(0.5f, 0.98f), EPD_Touch)));
    EXPECT_EQ(selection().selectionCount(), 1);
    EXPECT_FALSE(controller->stack.canUndo());
}

// Touch comes as recognised records: a tap selects alone, secondary taps toggle, a mouse-like tap
// is left to the press that came before it; two fingers turn the selected chair about their
// centre in one step "Move". A finger's press leaves the tool idle, so the gesture may start.
TEST_F(View3DSelection, TouchTapsSelectAndToggleAndTwoFingersTurnAProductAboutTheirCentre) {
    const auto tap = [](const CXPoint& where, EPointerDevice device) {
        CTappingEventArgs args;
        args.position = where;
        args.device = device;
        return args;
    };
    const CXPoint onChair = at({2.25f, -2.55f, 0.9f}), onTable = at({3.0f, -0.5f, 0.75f});
    EXPECT_TRUE(tool->tapped(tap(onChair, EPD_Touch)));
    EXPECT_TRUE(selection().isSelectedProduct(chair.get()));
    EXPECT_EQ(selection().selectionCount(), 1);
    EXPECT_TRUE(tool->secondaryTapped(tap(onTable, EPD_Touch)));
    EXPECT_EQ(selection().selectionCount(), 2);
    EXPECT_TRUE(tool->secondaryTapped(tap(onChair, EPD_Touch)));
    EXPECT_FALSE(selection().isSelectedProduct(chair.get()));
    EXPECT_FALSE(tool->tapped(tap(onChair, EPD_Mouse)));
    EXPECT_FALSE(tool->secondaryTapped(tap(onChair, EPD_Mouse)));
    EXPECT_FALSE(selection().isSelectedProduct(chair.get()));
    EXPECT_TRUE(tool->tapped(tap(onChair, EPD_Touch)));
    EXPECT_TRUE(selection().isSelectedProduct(chair.get()));
    EXPECT_EQ(selection().selectionCount(), 1);
    EXPECT_FALSE(controller->stack.canUndo()) << "selecting is no step";

    // A box that turns, left of the chair.
    CObjPointer<ElementAs> box(new TurningBox(storey.get()));
    giveModelItems(*box, {makeBoxMesh("selectionTurning.mesh", {1.5f, -1.8f, 0.0f}, {2.0f, -1.3f, 0.9f})});
    box->setPlacementData(CPlacement(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
    storey->insertProduct(box.get(), nullptr);
    const CXPoint onBox = at({1.75f, -1.55f, 0.9f});
    EXPECT_TRUE(tool->tapped(tap(onBox, EPD_Touch)));
    ASSERT_TRUE(selection().isSelectedProduct(box.get()));
    const Ogre::Vector3 centre = box->getWorldAABB(0).getCenter();
    CPointerEventArgs finger = mouse(onBox, CPointerEventArgs::UK_LeftPressed);
    finger.device = EPD_Touch;
    tool->pointerPressed(finger);
    EXPECT_FALSE(tool->isActive()) << "a finger's press leaves the tool idle";
    CManipulationEventArgs gesture;
    gesture.state = EMS_Started;
    ASSERT_TRUE(tool->manipulationStarted(gesture));
    PointerDescription pointer;
    pointer.pointerId = 1;
    pointer.check.position = pointer.current.position = onBox;
    ASSERT_TRUE(tool->pointerPressedWhileManipulation(pointer));
    ASSERT_TRUE(pointer.current.customPositionValid);
    gesture.state = EMS_Delta;
    gesture.position = pointer.current.customPosition;
    gesture.delta.rotation = float(M_PI) * 0.5f;
    EXPECT_TRUE(tool->manipulationDelta(gesture));
    gesture.state = EMS_Completed;
    EXPECT_TRUE(tool->manipulationCompleted(gesture));
    EXPECT_FALSE(tool->isActive());

    const Ogre::Vector3 turned = box->getWorldAABB(0).getCenter();
    EXPECT_NEAR(turned.x, centre.x, 0.01f) << "about the fingers' centre";
    EXPECT_NEAR(turned.y, centre.y, 0.01f);
    EXPECT_NEAR(turned.z, centre.z, 1e-4f) << "on the floor";
    const Ogre::Vector3 front = box->getPlacement().getDirection() * Ogre::Vector3::UNIT_X;
    EXPECT_NEAR(std::fabs(front.y), 1.0f, 1e-3f) << "a quarter turn: " << front;
    EXPECT_NEAR(front.z, 0.0f, 1e-4f);
    ASSERT_TRUE(controller->stack.canUndo());
    EXPECT_STREQ(controller->stack.undoActionName(), "Move");
}

// An empty opening is picked by its box, which no drawn face stands for; one in a hidden storey is
// not drawn at all and is passed by, to what is drawn behind it.
TEST_F(View3DSelection, AnEmptyOpeningOfAHiddenStoreyIsNotPicked) {
    CObjPointer<CBuildingStorey> upper(new CBuildingStorey(project->getSite(), true, 0.0f));
    project->getSite()->insertProduct(upper.get(), nullptr);
    // Across the way to the chair's top, x 1 to 2, y -2.4 to -2.2, 2 m high.
    CObjPointer<COpening> opening = addOpening(upper.get(), {1.0f, -2.3f, 0.0f}, 0.2f);
    const CXPoint onChair = at({2.25f, -2.55f, 0.9f});
    for (const bool hidden : {false, true}) {
        const uint64_t flags = upper->getOptionFlags();
        upper->setOptionFlags(hidden ? flags | CProduct::OF_Hidden : flags & ~uint64_t(CProduct::OF_Hidden));
        int part = -2;
        const CProduct* picked = CInputHandlerView3DSelection::pickInProduct(view.get(), onChair, part);
        EXPECT_EQ(picked, hidden ? static_cast<const CProduct*>(chair.get()) : opening.get()) << "hidden " << hidden;
    }
}

} // namespace
} // namespace quillotest
