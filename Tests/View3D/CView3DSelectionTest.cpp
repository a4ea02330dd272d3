#include "Core/View3D/CInputHandlerView3DSelection.h"

#include "Core/Commands/CKeyEventArgs.h"
#include "Core/Commands/CPointerEventArgs.h"
#include "Core/Commands/CSelection.h"
#include "Core/Commands/CUndoStack.h"
#include "Core/Commands/EKeyModifiers.h"
#include "Core/Commands/EVirtualKeyCodes.h"
#include "Core/Foundation/System/CXInputState.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/View3D/CInputHandlerView3DMovingSelection.h"
#include "Core/View3D/CInputHandlerView3DPickMaterial.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/View3D/I3DHostView.h"
#include "Tests/View3D/CollisionRoom.h"
#include "Tests/View3D/View3DDoubles.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

    mutable CUndoStack stack;
    bool readOnly = false;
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
    // grip, from where the drag began, at floor height.
    const Ogre::Vector3 grip(2.25f, -2.55f, 0.9f);
    drag(grip, grip + Ogre::Vector3(0.1f, 0.1f, 0.0f), grip + Ogre::Vector3(0.5f, 1.0f, 0.0f));
    EXPECT_EQ(tool->getState(), CInputHandlerView3DSelection::ES_MovingSelection);
    release(at(grip + Ogre::Vector3(0.5f, 1.0f, 0.0f)));
    EXPECT_EQ(tool->getState(), CInputHandlerView3DSelection::ES_Idle);
    const Ogre::Vector3 moved = chair->getLocation() - chairStart;
    EXPECT_NEAR(moved.x, 0.4f, 1e-3f);
    EXPECT_NEAR(moved.y, 0.9f, 1e-3f);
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
    EXPECT_NEAR((chair->getLocation() - start).y, 0.4f, 1e-3f);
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
    const CInputHandlerView3DPickMaterial::PickedMaterial plain =
        CInputHandlerView3DPickMaterial::materialPickedByPoint(view.get(), at({2.25f, -2.55f, 0.5f}));
    EXPECT_TRUE(plain.first.empty());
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
