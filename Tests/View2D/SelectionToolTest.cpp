#include "Core/Commands/CKeyEventArgs.h"
#include "Core/Commands/CSelection.h"
#include "Core/Commands/CTappingEventArgs.h"
#include "Core/Commands/EKeyModifiers.h"
#include "Core/Commands/EVirtualKeyCodes.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Tools2D/CInputHandlerRotatingSelectionDot.h"
#include "Core/Tools2D/CInputHandlerView2DSelection.h"
#include "Core/View2D/CContourHelper.h"
#include "Core/View2D/CView2DPlanResourcer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/Support/SavedDocuments.h"
#include "Tests/View2D/PlanChair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quillotest {
namespace {

constexpr float kDegree = 0.017453292519943295f;

// A plan view that has the keyboard focus, as the window's plan has after a click.
class FocusedPlanView : public CView2DPlanResourcer {
public:
    using CView2DPlanResourcer::CView2DPlanResourcer;
    bool hasKeyboardFocus() const override { return true; }
};

struct WithGlobals {
    GlobalsWithRoots globals;
};

// Two chairs (unit boxes) on a storey in a plan view with undo, and the selection tool on it
// driven by the events the view hands over.
struct SelectionToolProject : WithGlobals, CommandsTestProject {
    SelectionToolProject()
        : context(new CViewContext(PLAN_VIEW, 0.01f)), view(nullptr, project.get(), context.get()) {
        controller->m_view = &view;
        controller->m_runsUpdates = true;
        context->setInspectedProduct(ground);
        view.setVisibleRect(CXRect(-20, -20, 40, 40));
        view.setSnapSens(0.05f);
        first = addChair();
        second = addChair();
        second->moveTo(Ogre::Vector3(3, 0, 0), false);
        tool = std::make_unique<CInputHandlerView2DSelection>(&view);
        endPass();
        stack().removeAllActions();
    }
    ~SelectionToolProject() {
        tool.reset();
        controller->m_view = nullptr;
    }

    CObjPointer<CFurniture> addChair() {
        CObjPointer<CFurniture> chair = addFurniture();
        givePlanSymbol(*chair);
        return chair;
    }
    static CPointerEventArgs mouse(CXPoint at, uint32_t kind, uint32_t modifiers) {
        CPointerEventArgs args;
        args.device = EPD_Mouse;
        args.primary = true;
        args.position = at;
        args.updateKind = kind;
        args.modifiers = modifiers;
        return args;
    }
    // Command keeps the points where the test puts them: snapping is tested on its own.
    void press(CXPoint at, uint32_t modifiers = EKM_Command) {
        tool->pointerPressed(mouse(at, CPointerEventArgs::UK_LeftPressed, modifiers));
    }
    void moveTo(CXPoint at, uint32_t modifiers = EKM_Command) {
        tool->pointerMoved(mouse(at, CPointerEventArgs::UK_None, modifiers));
    }
    void release(CXPoint at, uint32_t modifiers = EKM_Command) {
        tool->pointerReleased(mouse(at, CPointerEventArgs::UK_LeftReleased, modifiers));
        // A click held back for a double click is decided by the periodic event.
        if (tool->getPickState() == CInputHandlerView2DSelectionBase::EPS_WaitingAfterPress)
            tool->periodic();
    }
    void click(CXPoint at, uint32_t modifiers = EKM_Command) {
        press(at, modifiers);
        release(at, modifiers);
    }
    void drag(const std::vector<CXPoint>& points, uint32_t modifiers = EKM_Command) {
        press(points.front(), modifiers);
        for (size_t i = 1; i < points.size(); ++i)
            moveTo(points[i], modifiers);
        release(points.back(), modifiers);
        endPass();
    }
    void key(uint32_t code, uint32_t kind, uint32_t modifiers = EKM_None) {
        CKeyEventArgs args;
        args.keyCode = code;
        args.kind = kind;
        args.modifiers = modifiers;
        if (kind == CKeyEventArgs::K_Up)
            tool->keyUp(args);
        else
            tool->keyDown(args);
    }
    bool selected(const CObjPointer<CFurniture>& chair) const {
        return project->getSelection()->isSelectedProduct(chair.get());
    }
    std::string saved() {
        project->update(true, true, {});
        return documentOf(*project);
    }
    // The step is one, named, and undoes and redoes to the saved documents.
    void expectOneStep(const std::string& before, const char* name) {
        const std::string after = saved();
        ASSERT_NE(after, before) << name << ": something changed";
        ASSERT_TRUE(stack().canUndo());
        EXPECT_STREQ(stack().undoActionName(), name);
        stack().undo();
        EXPECT_FALSE(stack().canUndo()) << name << ": one step";
        const std::string undone = saved();
        EXPECT_TRUE(undone == before) << firstDifference(undone, before);
        stack().redo();
        const std::string redone = saved();
        EXPECT_TRUE(redone == after) << firstDifference(redone, after);
    }
    CXPoint location(const CObjPointer<CFurniture>& chair) const {
        return CXPoint(chair->getLocation().x, chair->getLocation().y);
    }

    CObjPointer<CViewContext> context;
    FocusedPlanView view;
    CObjPointer<CFurniture> first, second;
    std::unique_ptr<CInputHandlerView2DSelection> tool;
};

TEST(SelectionTool, aClickSelectsShiftAddsAndRemovesAndEmptySpaceClears) {
    SelectionToolProject f;
    f.click({0.5f, 0.5f});
    EXPECT_TRUE(f.selected(f.first));
    EXPECT_FALSE(f.selected(f.second));
    f.click({3.5f, 0.5f}, EKM_Shift);
    EXPECT_TRUE(f.selected(f.first)) << "Shift adds";
    EXPECT_TRUE(f.selected(f.second));
    f.click({0.5f, 0.5f}, EKM_Shift);
    EXPECT_FALSE(f.selected(f.first)) << "Shift removes";
    EXPECT_TRUE(f.selected(f.second));
    f.click({10, 10});
    EXPECT_TRUE(f.project->getSelection()->isSelectionEmpty());
    EXPECT_FALSE(f.tool->isActive());
    EXPECT_FALSE(f.stack().canUndo()) << "selecting is no step";
}

TEST(SelectionTool, aDragMovesTheChairAsOneMoveStep) {
    SelectionToolProject f;
    f.click({0.5f, 0.5f});
    f.endPass();
    const std::string before = f.saved();
    f.drag({{0.5f, 0.5f}, {1.0f, 0.6f}, {2.5f, 0.7f}});
    EXPECT_NEAR(f.location(f.first).x, 2.0f, 1e-4f);
    EXPECT_NEAR(f.location(f.first).y, 0.2f, 1e-4f);
    EXPECT_NEAR(f.location(f.second).x, 3.0f, 1e-4f) << "only the selection moves";
    EXPECT_FALSE(f.tool->isActive());
    f.expectOneStep(before, "Move");
}

TEST(SelectionTool, aDragBackToItsStartAndOptionAtTheFirstMoveLeaveNoStep) {
    SelectionToolProject f;
    f.click({0.5f, 0.5f});
    f.endPass();
    f.drag({{0.5f, 0.5f}, {1.5f, 0.5f}, {0.5f, 0.5f}});
    EXPECT_NEAR(f.location(f.first).x, 0.0f, 1e-5f);
    EXPECT_FALSE(f.stack().canUndo());
    // Option copies by drag and drop, which the interface does; nothing moves here.
    f.drag({{0.5f, 0.5f}, {1.5f, 0.5f}, {2.5f, 0.5f}}, EKM_Option);
    EXPECT_NEAR(f.location(f.first).x, 0.0f, 1e-5f);
    EXPECT_FALSE(f.stack().canUndo());
}

TEST(SelectionTool, arrowKeysNudgeOnePointOrTenWithShiftAsOneStep) {
    SelectionToolProject f;
    f.click({0.5f, 0.5f});
    f.endPass();
    const std::string before = f.saved();
    const float point = f.view.getOnePointLineWidth();
    f.key(EVK_RightArrow, CKeyEventArgs::K_Down);
    f.key(EVK_RightArrow, CKeyEventArgs::K_Repeat);
    f.key(EVK_RightArrow, CKeyEventArgs::K_Repeat);
    f.key(EVK_RightArrow, CKeyEventArgs::K_Up);
    f.endPass();
    EXPECT_NEAR(f.location(f.first).x, 3 * point, 1e-5f);
    f.expectOneStep(before, "Move");

    f.stack().removeAllActions();
    const float x = f.location(f.first).x;
    f.key(EVK_UpArrow, CKeyEventArgs::K_Down, EKM_Shift);
    f.key(EVK_UpArrow, CKeyEventArgs::K_Up, EKM_Shift);
    f.endPass();
    EXPECT_NEAR(f.location(f.first).y, 10 * point, 1e-5f);
    EXPECT_NEAR(f.location(f.first).x, x, 1e-6f);
}

TEST(SelectionTool, aRubberBandSelectsWhatItCrossesShiftAddsOptionRemoves) {
    SelectionToolProject f;
    // Over part of the first chair only.
    f.drag({{-1, -1}, {0, 0}, {0.5f, 2}});
    EXPECT_TRUE(f.selected(f.first));
    EXPECT_FALSE(f.selected(f.second));
    // A plain band elsewhere replaces the selection.
    f.drag({{2.5f, -1}, {3.5f, 2}});
    EXPECT_FALSE(f.selected(f.first));
    EXPECT_TRUE(f.selected(f.second));
    f.drag({{-1, -1}, {0.5f, 2}}, EKM_Shift);
    EXPECT_TRUE(f.selected(f.first)) << "Shift adds";
    EXPECT_TRUE(f.selected(f.second));
    f.drag({{2.5f, -1}, {3.5f, 2}}, EKM_Option);
    EXPECT_TRUE(f.selected(f.first));
    EXPECT_FALSE(f.selected(f.second)) << "Option removes";
    // Ten points each way are no band: the selection stays.
    const float ten = 10 * f.view.getOnePointLineWidth();
    f.press({10, 10});
    f.moveTo({10 + ten, 10 + ten});
    EXPECT_TRUE(f.selected(f.first));
    // Cancelling restores what was selected before the band.
    f.moveTo({3.5f, 0.5f});
    EXPECT_TRUE(f.selected(f.second));
    EXPECT_FALSE(f.selected(f.first));
    f.tool->pointerCanceled(SelectionToolProject::mouse({3.5f, 0.5f}, CPointerEventArgs::UK_None, 0));
    EXPECT_TRUE(f.selected(f.first));
    EXPECT_FALSE(f.selected(f.second));
    EXPECT_FALSE(f.tool->isActive());
}

TEST(SelectionTool, aLockedChairIsNeitherPickedNorBanded) {
    SelectionToolProject f;
    f.first->setLocked(true);
    f.click({0.5f, 0.5f});
    EXPECT_FALSE(f.selected(f.first));
    f.drag({{-1, -1}, {5, 2}});
    EXPECT_FALSE(f.selected(f.first));
    EXPECT_TRUE(f.selected(f.second));
}

// Where the pointer must be to turn the first chair by `degrees` from where its rotate dot was
// grabbed, `reach` from the centre.
CXPoint rotatePoint(SelectionToolProject& f, const CXPoint& dot, float degrees, float reach = 2.0f) {
    CXPoint centre;
    EXPECT_TRUE(f.first->getRotatingCenterPosition(centre));
    const float a = std::atan2(dot.y - centre.y, dot.x - centre.x) + degrees * kDegree;
    return CXPoint(centre.x + reach * std::cos(a), centre.y + reach * std::sin(a));
}

TEST(SelectionTool, theRotateDotTurnsInDegreesFifteenWithShiftFreelyWithCommand) {
    struct Case {
        uint32_t modifiers;
        float pointer, expected;
    } cases[] = {{EKM_None, 37.3f, 37.0f}, {EKM_Shift, 37.3f, 30.0f}, {EKM_Command, 37.3f, 37.3f},
                 {EKM_Shift | EKM_Command, 37.3f, 37.0f}};
    for (const Case& c : cases) {
        SelectionToolProject f;
        f.click({0.5f, 0.5f});
        f.endPass();
        const std::string before = f.saved();
        CXPoint dot;
        ASSERT_TRUE(f.first->getRotateHandlePointPosition(f.view.getRotatingDotLineLength(f.first.get()), dot));
        f.press(dot, c.modifiers);
        // Grabbing the dot and pulling it straight out turns nothing.
        f.moveTo(rotatePoint(f, dot, 0.0f, 3.0f), c.modifiers);
        EXPECT_NEAR(f.first->getRoll(), 0.0f, 1e-3f) << c.modifiers;
        f.moveTo(rotatePoint(f, dot, c.pointer), c.modifiers);
        f.release(rotatePoint(f, dot, c.pointer), c.modifiers);
        f.endPass();
        EXPECT_NEAR(f.first->getRoll(), c.expected * kDegree, 2e-3f) << c.modifiers;
        f.expectOneStep(before, "Rotate");
    }
}

TEST(SelectionTool, escapeInTheIdleToolDeselectsAll) {
    SelectionToolProject f;
    f.click({0.5f, 0.5f});
    ASSERT_FALSE(f.project->getSelection()->isSelectionEmpty());
    f.key(EVK_Escape, CKeyEventArgs::K_Down);
    EXPECT_TRUE(f.project->getSelection()->isSelectionEmpty());
}

TEST(SelectionTool, aRectangleDotsCursorFollowsTheProductsAngle) {
    SelectionToolProject f;
    // Dots 0 to 7 point at 135, 45, 315, 225, 90, 0, 270 and 180 degrees.
    const ECursorType unturned[8] = {ECT_Resize24, ECT_Resize13, ECT_Resize24, ECT_Resize13,
                                     ECT_ResizeVertical, ECT_ResizeHorizontal, ECT_ResizeVertical, ECT_ResizeHorizontal};
    for (int dot = 0; dot < 8; ++dot)
        EXPECT_EQ(CInputHandlerView2DSelection::getCursorForPickedHandle(&f.view, f.first.get(), dot), unturned[dot])
            << dot;
    f.first->setRoll(45 * kDegree);
    EXPECT_EQ(CInputHandlerView2DSelection::getCursorForPickedHandle(&f.view, f.first.get(), 5), ECT_Resize13);
    EXPECT_EQ(CInputHandlerView2DSelection::getCursorForPickedHandle(&f.view, f.first.get(), 8), ECT_ResizeAny);
    EXPECT_EQ(CInputHandlerView2DSelection::getCursorForPickedHandle(&f.view, f.first.get(), -1), ECT_Arrow);
}

TEST(SelectionTool, aCornerHandleStretchesTheChairAsOneReshapeStep) {
    SelectionToolProject f;
    f.click({0.5f, 0.5f});
    f.endPass();
    const std::string before = f.saved();
    // The handle of the upper right corner.
    int corner = -1;
    for (int h = 0; h < 8; ++h) {
        const CXPoint p = f.first->getXYHandleLocation(h);
        if (std::fabs(p.x - 1.0f) < 1e-3f && std::fabs(p.y - 1.0f) < 1e-3f)
            corner = h;
    }
    ASSERT_GE(corner, 0);
    // Its dot is drawn on the corner, and grabbed there.
    f.drag({{1, 1}, {1.2f, 1.2f}, {1.5f, 1.5f}});
    EXPECT_NEAR(f.first->getWidth(), 1.5f, 1e-3f);
    EXPECT_NEAR(f.first->getDepth(), 1.5f, 1e-3f) << "a chair keeps its proportions";
    f.expectOneStep(before, "Reshape");
}

TEST(SelectionTool, aFreeWallIsMovedByItsBodyAsOneMoveStep) {
    SelectionToolProject f;
    CObjPointer<CWall> wall = CWall::createEmptyWall(f.ground, Ogre::Vector3(6, -4, 0), 2.5f, 0.5f);
    f.ground->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(6, 4), nullptr);
    wall->createRepresentation(PLAN_VIEW, 0.01f);
    wall->updatePlanViewRepresentation();
    f.project->update(true, true, {});
    f.endPass();
    f.stack().removeAllActions();
    f.click({6, 2});
    ASSERT_TRUE(f.project->getSelection()->isSelectedProduct(wall.get()));
    f.endPass();
    const std::string before = f.saved();
    f.drag({{6, 2}, {7, 2}, {8, 2.5f}});
    EXPECT_NEAR(wall->getXYHandleLocation(0).x, 8.0f, 1e-4f);
    EXPECT_NEAR(wall->getXYHandleLocation(2).y, 4.5f, 1e-4f);
    f.expectOneStep(before, "Move");
}

TEST(SelectionTool, afterADoubleClickABlocksMiddleDotBendsItsSideAndBackOnTheChordStraightensIt) {
    SelectionToolProject f;
    CObjPointer<CPathBasedBlock> block =
        CPathBasedBlock::createEmptyBlock(f.ground, 1.0f, Ogre::Vector3(6.0f, 6.0f, 0.0f), false);
    ASSERT_TRUE(block);
    f.ground->insertProduct(block.get(), nullptr);
    auto path = std::make_shared<CXBezierPath>();
    path->moveToPoint(CXPoint(6, 6));
    for (const CXPoint& point : {CXPoint(10, 6), CXPoint(10, 9), CXPoint(6, 9)})
        path->lineToPoint(point);
    path->closePath();
    block->rebuildShapeFromGShape(path);
    block->updateBoundBoxIfInvalid();
    f.project->update(true, true, {});
    f.endPass();
    f.stack().removeAllActions();

    f.click({8, 7.5f});
    ASSERT_TRUE(f.project->getSelection()->isSelectedProduct(block.get()));
    CTappingEventArgs tap;
    tap.device = EPD_Mouse;
    tap.position = CXPoint(8, 7.5f);
    tap.tapKind = CTappingEventArgs::TK_DoubleTapped;
    EXPECT_TRUE(f.tool->doubleTapped(tap));
    ASSERT_EQ(f.project->getSelection()->getSelectionKind(), CSelection::ESK_ContourProduct);
    f.endPass();
    f.stack().removeAllActions();

    // The right side's middle dot pulled out bends the side.
    const std::string before = f.saved();
    f.drag({{10, 7.5f}, {10.5f, 7.5f}, {11, 7.5f}});
    const std::string bent = block->getShape(PLAN_VIEW)->getText(false);
    EXPECT_NE(bent.find('A'), std::string::npos) << bent;
    f.expectOneStep(before, "Edit Arc Segment");

    // Pulled back onto its chord it is straight again.
    f.stack().removeAllActions();
    const CXAffineTransformStruct toView = f.view.get2DTransformToViewSpace(block.get());
    CContourHelper helper(block->getShape(PLAN_VIEW));
    CXPoint dot;
    for (const CContourHelper::VirtualHandleInfo& info : helper.getVirtualHandleInfos())
        if (info.kind == CContourHelper::EHK_Arc)
            dot = toView.transformPoint(info.location);
    ASSERT_GT(dot.x, 10.5f);
    f.drag({dot, {10.8f, 7.5f}, {10.0f, 7.5f}});
    const std::string straight = block->getShape(PLAN_VIEW)->getText(false);
    EXPECT_EQ(straight.find('A'), std::string::npos) << straight;
    EXPECT_STREQ(f.stack().undoActionName(), "Edit Arc Segment");
}

TEST(SelectionTool, roundingOfTheRotationAngle) {
    EXPECT_NEAR(CInputHandlerRotatingSelectionDot::roundedAngle(190 * kDegree, EKM_None), -170 * kDegree, 1e-5f);
    EXPECT_NEAR(CInputHandlerRotatingSelectionDot::roundedAngle(-7.4f * kDegree, EKM_Shift), 0.0f, 1e-5f);
    EXPECT_NEAR(CInputHandlerRotatingSelectionDot::roundedAngle(-7.6f * kDegree, EKM_Shift), -15 * kDegree, 1e-5f);
    EXPECT_NEAR(CInputHandlerRotatingSelectionDot::roundedAngle(0.3f, EKM_Command), 0.3f, 1e-6f);
}

} // namespace
} // namespace quillotest
