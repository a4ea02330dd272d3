#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXNamedBezierPathes.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Tools2D/CInputHandlerRotatingSelectionDot.h"
#include "Core/Tools2D/CInputHandlerView2DSelection.h"
#include "Core/View2D/CContourHelper.h"
#include "Core/View2D/CView2DPlanResourcer.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/CWall.h"
#include "Core/Model/Products/EOper.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Model/Annotations/RecordingContext.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/Support/SavedDocuments.h"
#include "Tests/View2D/PlanChair.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // The tool the overlay asks for; the fixture keeps owning it.
    CInputHandler* getNestedInputHandler() const override {
        return m_shown ? m_shown : CView2DPlanResourcer::getNestedInputHandler();
    }
    CInputHandler* m_shown = nullptr;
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
        // The site's compass stands at the origin, where the chairs are. It goes, so that what a
        // click hits does not depend on whether an earlier test left the compass's shape loaded.
        CSite* site = project->getSite();
        while (CCompass* compass = site->getCompass())
            site->removeAuxiliaryProduct(compass);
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
        // While the dot is held the overlay shows the protractor and its angle.
        f.view.m_shown = f.tool.get();
        RecordingContext overlay;
        f.view.drawOperatedFeedback(&overlay);
        ASSERT_EQ(overlay.kinds(), (std::vector<std::string>{"strokeShape", "text"})) << c.modifiers;
        EXPECT_EQ(overlay.m_calls[0].colour, CXColor::selectionShapeColor());
        f.release(rotatePoint(f, dot, c.pointer), c.modifiers);
        f.endPass();
        EXPECT_NEAR(f.first->getRoll(), c.expected * kDegree, 2e-3f) << c.modifiers;
        f.expectOneStep(before, "Rotate");
    }
}

// The compass's rotate dot turns north, not the compass: it stays where it is, nothing else turns,
// and the step undoes to the earlier north.
TEST(SelectionTool, theCompassRotateDotSetsNorthOnly) {
    SelectionToolProject f;
    // A square picture of 100 points gives the compass its size and its rotate dot.
    f.globals.put(1, std::string("Images/") + CCompass::kShapeName,
                  R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                  R"(<path d="M 0 0 L 100 0 L 100 100 L 0 100 Z"/></svg>)");
    CXNamedBezierPathes::releaseUnreferenced();
    CSite* site = f.project->getSite();
    if (CCompass* made = site->getCompass())
        site->removeAuxiliaryProduct(made);
    CCompass* compass = site->createNewCompass(f.context.get());
    ASSERT_TRUE(compass && compass->getShape());
    compass->moveTo(Ogre::Vector3(-10, -10, 0), false);
    compass->updateBoundBoxIfInvalid();
    f.project->update(true, true, {});
    f.endPass();
    f.stack().removeAllActions();
    const CXRect bound = compass->get2DBound();
    const CXPoint middle(bound.origin.x + bound.size.width / 2, bound.origin.y + bound.size.height / 2);
    f.click(middle);
    ASSERT_TRUE(f.project->getSelection()->isSelectedProduct(compass));
    f.endPass();
    const std::string before = f.saved();
    const Ogre::Vector3 place = compass->getLocation();

    CXPoint dot, centre;
    ASSERT_TRUE(compass->getRotateHandlePointPosition(f.view.getRotatingDotLineLength(compass), dot));
    ASSERT_TRUE(compass->getRotatingCenterPosition(centre));
    const float turn = std::atan2(dot.y - centre.y, dot.x - centre.x) + 40 * kDegree;
    const CXPoint to(centre.x + 3 * std::cos(turn), centre.y + 3 * std::sin(turn));
    f.press(dot, EKM_None);
    f.moveTo(to, EKM_None);
    f.release(to, EKM_None);
    f.endPass();
    EXPECT_NEAR(f.project->getWorldOrientationAngle(), 40 * kDegree, 2e-3f);
    EXPECT_NEAR(compass->getRoll(), 40 * kDegree, 2e-3f) << "the compass shows north";
    EXPECT_TRUE(compass->getLocation().positionEquals(place, 1e-5f)) << "it does not move";
    EXPECT_NEAR(f.first->getRoll(), 0.0f, 1e-6f);
    f.expectOneStep(before, "Set North Direction");
    EXPECT_NEAR(f.project->getWorldOrientationAngle(), 40 * kDegree, 2e-3f) << "redone";
}

// A click on a wall of a closed room selects the room; from its context menu Select Wall, not
// Select Next, is offered there, and picks that wall alone.
TEST(SelectionTool, selectWallFromTheMenuPicksAWallOfTheSelectedRoom) {
    SelectionToolProject f;
    f.addWallRing(f.ground, {{10, 10}, {14, 10}, {14, 13}, {10, 13}});
    f.commands->updateAllRoomDatabasesIfRequired();
    f.endPass();
    const CXPoint onWall(12, 10);
    f.click(onWall);
    f.endPass();
    CSelection* selection = f.project->getSelection();
    ASSERT_EQ(selection->getSelectionKind(), CSelection::ESK_Room);
    ASSERT_GT(selection->selectionCount(), 1);
    EXPECT_TRUE(f.tool->canProcessCyclicPickFromMenu(onWall, EPD_Mouse, true));
    EXPECT_FALSE(f.tool->canProcessCyclicPickFromMenu(onWall, EPD_Mouse, false)) << "the wall is no next product";
    EXPECT_EQ(selection->getSelectionKind(), CSelection::ESK_Room) << "asking changes nothing";
    f.tool->processCyclicPickFromMenu(onWall, EPD_Mouse);
    f.endPass();
    ASSERT_EQ(selection->selectionCount(), 1);
    EXPECT_TRUE(selection->getMainProduct()->isKindOf(ECI_Wall));
    EXPECT_EQ(selection->getSelectionKind(), CSelection::ESK_Ordinary);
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

// With snapping a dragged corner or side of a free rectangle gives sizes of whole steps of the
// view's increment; a side changes its own size only.
TEST(SelectionTool, aSnappedRectangleHandleGivesWholeSteps) {
    SelectionToolProject probe;
    probe.view.updateSnapSensitivity();
    double step = 0.0;
    for (float guess : {0.001f, 0.01f, 0.05f, 0.1f, 0.5f, 1.0f})
        if (std::fabs(probe.view.getNearestPointSnapedToBaseMetric(CXPoint(0, 0), CXPoint(0.75f * guess, 0)).x -
                      guess) < 1e-6f) {
            step = guess;
            break;
        }
    ASSERT_GT(step, 0.0);
    const float s = float(step);
    const float wide = std::round(2.3f / s) * s, deep = std::round(1.7f / s) * s;
    struct Case {
        const char* name;
        CXPoint grab, to;
        float width, depth;
    } cases[] = {{"a corner", {1, 1}, {wide + 0.3f * s, deep + 0.6f * s}, wide, deep + s},
                 {"a side", {1, 0.5f}, {wide + 0.3f * s, 0.7f}, wide, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectionToolProject f;
        f.view.updateSnapSensitivity();
        f.first->setOptionFlags(f.first->getOptionFlags() & ~uint64_t(CProduct::OF_KeepProportions));
        f.click({0.5f, 0.5f});
        f.endPass();
        f.drag({c.grab, {(c.grab.x + c.to.x) / 2, (c.grab.y + c.to.y) / 2}, c.to}, EKM_None);
        EXPECT_NEAR(f.first->getWidth(), c.width, 1e-3f * s);
        EXPECT_NEAR(f.first->getDepth(), c.depth, 1e-3f * s);
        EXPECT_NEAR(f.location(f.first).x, 0.0f, 1e-4f) << "the opposite side stays";
    }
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

// The first duplicate goes to (1, -1); moving that copy teaches the offset, which the next
// duplicate repeats from the moved copy. Moving anything else teaches nothing.
TEST(SelectionTool, movingAJustDuplicatedCopySetsWhereTheNextDuplicateGoes) {
    SelectionToolProject f;
    const auto selectedOne = [&] { return CObjPointer<CProduct>(f.project->getSelection()->getMainProduct()); };
    const auto at = [](const CObjPointer<CProduct>& product) {
        return CXPoint(product->getLocation().x, product->getLocation().y);
    };
    f.click({0.5f, 0.5f});
    f.endPass();
    ASSERT_TRUE(f.view.execute("Duplicate"));
    f.endPass();
    f.project->update(true, true, {});
    const CObjPointer<CProduct> copy = selectedOne();
    ASSERT_TRUE(copy && copy.get() != f.first.get());
    // The plan symbol the fixture gives its chairs is not one a document keeps.
    givePlanSymbol(static_cast<CFurniture&>(*copy));
    EXPECT_NEAR(at(copy).x, 1.0f, 1e-4f);
    EXPECT_NEAR(at(copy).y, -1.0f, 1e-4f);
    EXPECT_TRUE(f.view.getDuplicatePlacement().justDuplicated);

    f.click({3.5f, 0.5f});
    f.drag({{3.5f, 0.5f}, {3.5f, 1.5f}, {3.5f, 2.5f}});
    EXPECT_FALSE(f.view.getDuplicatePlacement().offsetKnown) << "another chair moved";

    f.click({1.5f, -0.5f});
    ASSERT_EQ(selectedOne(), copy);
    f.drag({{1.5f, -0.5f}, {2, -1.5f}, {2.5f, -2.5f}});
    EXPECT_TRUE(f.view.getDuplicatePlacement().offsetKnown);
    ASSERT_TRUE(f.view.execute("Duplicate"));
    f.endPass();
    const CObjPointer<CProduct> next = selectedOne();
    ASSERT_TRUE(next && next != copy);
    EXPECT_NEAR(at(next).x, 4.0f, 1e-4f);
    EXPECT_NEAR(at(next).y, -6.0f, 1e-4f);
}

// A window dragged from one wall and dropped near another goes into that wall and leaves the
// first; the whole drop is one "Move".
TEST(SelectionTool, aWindowDroppedNearAnotherWallMovesIntoThatWall) {
    SelectionToolProject f;
    f.view.updateSnapSensitivity();
    ASSERT_TRUE(f.view.isSnapEnabled());
    const auto addWall = [&](float y) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(f.ground, Ogre::Vector3(6, y, 0), 2.5f, 0.2f);
        f.ground->addProduct(wall.get());
        wall->moveXYControlTo(2, CXPoint(14, y), nullptr);
        return wall;
    };
    CObjPointer<CWall> from = addWall(-8), to = addWall(-4);
    CObjPointer<CSlabOpening> made = CSlabOpening::createOpeningWithFilling(f.ground, ECI_Window, "missing.mesh",
                                                                            CPlacement(), "window.svg", 1.0f, true);
    CObjPointer<COpening> window(static_cast<COpening*>(made.get()));
    window->moveTo(Ogre::Vector3(8, -8, 0), false);
    window->orientTo(from->getDirection());
    std::shared_ptr<CXBezierPath> shape = window->getShape(ELEVATION_VIEW);
    shape->removeAllPoints();
    shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, 1.0f, 1.5f));
    window->updateRepresentation(PLAN_VIEW);
    window->invalidateModel();
    f.ground->addProduct(window.get());
    from->setPanelLinked(window.get(), true);
    f.project->update(true, true, {});
    f.endPass();
    f.stack().removeAllActions();
    f.project->getSelection()->selectProduct(CObjPointer<CProduct>(window.get()));
    f.endPass();
    const std::string before = f.saved();

    f.drag({{8.5f, -8}, {8.6f, -6}, {9.5f, -4.05f}});
    EXPECT_EQ(window->getPanelHosts(), std::vector<CObjPointer<CProduct>>{CObjPointer<CProduct>(to.get())});
    EXPECT_FALSE(from->isPanelLinked(window.get())) << "the first wall keeps no hole";
    EXPECT_NEAR(window->getLocation().y, -4.0f, 1e-3f) << "on the wall's axis";
    EXPECT_NEAR(window->getLocation().x, 9.0f, 1e-3f);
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
    f.press({10, 7.5f});
    f.moveTo({10.5f, 7.5f});
    f.moveTo({11, 7.5f});
    // The bend's angle shows in the overlay while the dot is held.
    f.view.m_shown = f.tool.get();
    RecordingContext overlay;
    f.view.drawOperatedFeedback(&overlay);
    EXPECT_EQ(overlay.kinds(), std::vector<std::string>{"text"});
    f.release({11, 7.5f});
    f.endPass();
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

// A wall of the fixture's storey from one plan point to another, drawn in the plan.
CObjPointer<CWall> addWall(SelectionToolProject& f, CXPoint from, CXPoint to, float thickness = 0.2f) {
    CObjPointer<CWall> wall = CWall::createEmptyWall(f.ground, Ogre::Vector3(from.x, from.y, 0), 2.5f, thickness);
    f.ground->addProduct(wall.get());
    wall->moveXYControlTo(2, to, nullptr);
    wall->createRepresentation(PLAN_VIEW, 0.01f);
    wall->updatePlanViewRepresentation();
    return wall;
}

size_t wallsOf(SelectionToolProject& f) {
    const auto& products = f.ground->getProducts();
    return size_t(std::count_if(products.begin(), products.end(), [](const auto& p) { return p->isKindOf(ECI_Wall); }));
}

// A wall's end handles take the operation of the wall alone and carry the walls joined there
// with Option; every other handle the other way round. The drag follows the operation: the wall
// joined at a carried end keeps meeting it, one left alone keeps its place, and no wall is split.
TEST(SelectionTool, optionSwapsTheOperationOfAWallsEndsAndOfItsMiddle) {
    const struct {
        int handle;
        uint32_t modifiers;
        int kind;
    } cases[] = {{2, EKM_Command, EOper_Handle},
                 {2, EKM_Command | EKM_Option, EOper_HandleWithJoined},
                 {1, EKM_Command, EOper_HandleWithJoined},
                 {1, EKM_Command | EKM_Option, EOper_Handle}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "handle " << c.handle << " option " << ((c.modifiers & EKM_Option) != 0));
        SelectionToolProject f;
        CObjPointer<CWall> wall = addWall(f, {6, -4}, {6, 4});
        CObjPointer<CWall> joined = addWall(f, {6, 4}, {12, 4});
        f.project->update(true, true, {});
        f.endPass();
        ASSERT_TRUE(wall->getConnection(true).hasNeighbour()) << "the fixture's walls are joined";
        f.stack().removeAllActions();
        f.click({6, 0});
        ASSERT_TRUE(f.project->getSelection()->isSelectedProduct(wall.get()));
        f.endPass();
        // Down and to the left, where a wall moved alone meets no other.
        const CXPoint grab = wall->getXYHandleLocation(c.handle);
        const CXPoint to(grab.x - 0.5f, grab.y - 0.3f);
        f.press(grab, c.modifiers);
        f.moveTo({grab.x - 0.25f, grab.y - 0.15f}, c.modifiers);
        f.moveTo(to, c.modifiers);
        EXPECT_EQ(wall->getCurrentOper(), c.kind);
        f.release(to, c.modifiers);
        f.endPass();
        EXPECT_EQ(wall->getCurrentOper(), EOper_None);
        const CXPoint end = wall->getXYHandleLocation(2), met = joined->getXYHandleLocation(0);
        if (c.kind == EOper_HandleWithJoined) {
            EXPECT_NEAR(met.x, end.x, 1e-4f) << "the joined wall is carried along";
            EXPECT_NEAR(met.y, end.y, 1e-4f);
        } else {
            EXPECT_EQ(met.x, 6.0f) << "the joined wall stays";
            EXPECT_EQ(met.y, 4.0f);
        }
        EXPECT_EQ(joined->getXYHandleLocation(2).x, 12.0f);
        EXPECT_EQ(joined->getXYHandleLocation(2).y, 4.0f);
        EXPECT_EQ(wallsOf(f), 2u) << "no wall was split";
        EXPECT_STREQ(f.stack().undoActionName(), "Reshape");
    }
}

// The corner of an L dragged along the second wall with Option carries that wall's start: the
// first wall does not run across the second and split it.
TEST(SelectionTool, anOptionDragOfACornerCarriesTheWallJoinedThere) {
    SelectionToolProject f;
    CObjPointer<CWall> first = addWall(f, {2, -8}, {6, -8});
    CObjPointer<CWall> second = addWall(f, {6, -8}, {6, -5});
    f.project->update(true, true, {});
    f.endPass();
    ASSERT_TRUE(first->getConnection(true).hasNeighbour()) << "the fixture's walls are joined";
    f.stack().removeAllActions();
    f.click({4, -8});
    ASSERT_TRUE(f.project->getSelection()->isSelectedProduct(first.get()));
    f.endPass();
    f.drag({{6, -8}, {6, -7.6f}, {6, -7.2f}}, EKM_Command | EKM_Option);
    EXPECT_EQ(wallsOf(f), 2u);
    const CXPoint start = second->getXYHandleLocation(0), end = second->getXYHandleLocation(2);
    EXPECT_NEAR(start.x, 6.0f, 1e-4f);
    EXPECT_NEAR(start.y, -7.2f, 1e-4f);
    EXPECT_EQ(end.x, 6.0f);
    EXPECT_EQ(end.y, -5.0f);
    EXPECT_NEAR(first->getXYHandleLocation(2).y, -7.2f, 1e-4f);
    EXPECT_STREQ(f.stack().undoActionName(), "Reshape");
}

// A wall's end dragged with Option across another wall splits both where they cross. Made thirty
// times over in fresh projects (the walls meet in ever other orders of their random identifiers),
// undo and redo give the saved documents before and after back byte for byte every time.
TEST(SelectionTool, anOptionDragThatSplitsWallsRedoesToTheSameBytes) {
    for (int run = 0; run < 30; ++run) {
        SCOPED_TRACE(run);
        SelectionToolProject f;
        addWall(f, {2, -8}, {6, -8});
        CObjPointer<CWall> crossing = addWall(f, {4.3f, -6}, {3.7f, -4});
        f.project->update(true, true, {});
        f.endPass();
        f.stack().removeAllActions();
        f.click({4, -5});
        ASSERT_TRUE(f.project->getSelection()->isSelectedProduct(crossing.get()));
        f.endPass();
        const std::string before = f.saved();
        f.drag({{4.3f, -6}, {4.4f, -7}, {4.6f, -9.3f}}, EKM_Command | EKM_Option);
        f.endPass();
        ASSERT_EQ(wallsOf(f), 4u) << "both walls split where they cross";
        const std::string after = f.saved();
        ASSERT_NE(after, before);
        ASSERT_TRUE(f.stack().canUndo());
        f.stack().undo();
        ASSERT_EQ(firstDifference(f.saved(), before), "");
        f.stack().redo();
        ASSERT_EQ(firstDifference(f.saved(), after), "");
    }
}

// With snapping, a wall dragged by its middle dot slides across itself only, to where the wall
// joined to its end is a whole number of the view's length steps long.
TEST(SelectionTool, aWallsMiddleDotSlidesItToWhereTheJoinedWallHasARoundLength) {
    SelectionToolProject f;
    f.view.updateSnapSensitivity();
    ASSERT_TRUE(f.view.isSnapEnabled());
    double step = 0.0;
    for (float guess : {0.001f, 0.01f, 0.05f, 0.1f, 0.5f, 1.0f})
        if (std::fabs(f.view.getNearestPointSnapedToBaseMetric(CXPoint(0, 0), CXPoint(0.75f * guess, 0)).x - guess) <
            1e-6f) {
            step = guess;
            break;
        }
    ASSERT_GT(step, 0.0);
    ASSERT_LT(step, 0.5);
    CObjPointer<CWall> wall = addWall(f, {6, -4}, {6, 4});
    CObjPointer<CWall> joined = addWall(f, {6, 4}, {12, 4});
    f.project->update(true, true, {});
    f.endPass();
    ASSERT_TRUE(wall->getConnection(true).hasNeighbour());
    f.stack().removeAllActions();
    f.click({6, 0});
    ASSERT_TRUE(f.project->getSelection()->isSelectedProduct(wall.get()));
    f.endPass();
    const CXPoint middle = wall->getXYHandleLocation(1);
    const CXPoint to(middle.x + 1.0f + 0.37f * float(step), middle.y + 0.4f);
    f.drag({middle, {(middle.x + to.x) / 2, (middle.y + to.y) / 2}, to}, EKM_None);
    const CXPoint a = wall->getXYHandleLocation(0), b = wall->getXYHandleLocation(2);
    EXPECT_NEAR(a.x, b.x, 1e-4f) << "still upright";
    EXPECT_NEAR(a.y, -4.0f, 1e-3f) << "across itself only";
    EXPECT_NEAR(b.y, 4.0f, 1e-3f);
    const double length = 12.0 - b.x;
    EXPECT_NEAR(length / step, std::round(length / step), 1e-2) << length << " by " << step;
    EXPECT_NEAR(b.x, to.x, step);
    EXPECT_NEAR(joined->getXYHandleLocation(0).x, b.x, 1e-3f) << "the joined wall follows";
    EXPECT_STREQ(f.stack().undoActionName(), "Reshape");
}

// Without Option and unsnapped (Command held), a wall's middle dot follows the pointer's steps
// unrounded; after a snapped step, an unsnapped step carries on from where the snap put the wall,
// the pointer's move across added.
TEST(SelectionTool, aWallsMiddleDotMovesByThePointersStepsAndIsRoundedOnlyByAJoinedWall) {
    struct Case {
        const char* name;
        uint32_t firstModifiers;
    };
    const Case cases[] = {{"snapping held off throughout", EKM_Command}, {"snapped, then held off", EKM_None}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectionToolProject f;
        f.view.updateSnapSensitivity();
        ASSERT_TRUE(f.view.isSnapEnabled());
        double step = 0.0;
        for (float guess : {0.001f, 0.01f, 0.05f, 0.1f, 0.5f, 1.0f})
            if (std::fabs(f.view.getNearestPointSnapedToBaseMetric(CXPoint(0, 0), CXPoint(0.75f * guess, 0)).x -
                          guess) < 1e-6f) {
                step = guess;
                break;
            }
        ASSERT_GT(step, 0.0);
        CObjPointer<CWall> wall = addWall(f, {6, -4}, {6, 4});
        CObjPointer<CWall> joined = addWall(f, {6, 4}, {12, 4});
        f.project->update(true, true, {});
        f.endPass();
        ASSERT_TRUE(wall->getConnection(true).hasNeighbour());
        f.stack().removeAllActions();
        f.click({6, 0});
        ASSERT_TRUE(f.project->getSelection()->isSelectedProduct(wall.get()));
        f.endPass();
        const CXPoint middle = wall->getXYHandleLocation(1);
        const float off = 0.37f * float(step);
        const CXPoint first(middle.x + 1.0f + off, middle.y + 0.4f);
        const CXPoint second(first.x + 0.5f, first.y + 0.2f);
        f.press(middle, c.firstModifiers);
        f.moveTo({middle.x + 0.5f, middle.y + 0.2f}, c.firstModifiers);
        f.moveTo(first, c.firstModifiers);
        const float snappedX = wall->getXYHandleLocation(0).x;
        if (c.firstModifiers == EKM_None)
            EXPECT_NEAR(12.0 - snappedX, step * std::round((12.0 - snappedX) / step), 1e-3) << "rounded by the joined wall";
        else
            EXPECT_NEAR(snappedX, first.x, 1e-4f) << "not rounded";
        f.moveTo(second, EKM_Command);
        f.release(second, EKM_Command);
        f.endPass();
        const CXPoint a = wall->getXYHandleLocation(0), b = wall->getXYHandleLocation(2);
        EXPECT_NEAR(a.x, b.x, 1e-4f) << "still upright";
        EXPECT_NEAR(a.y, -4.0f, 1e-3f) << "across itself only";
        EXPECT_NEAR(a.x, snappedX + 0.5f, 1e-4f) << "the second step carried on from where the first left it";
        EXPECT_NEAR(joined->getXYHandleLocation(0).x, a.x, 1e-3f) << "the joined wall follows";
        EXPECT_STREQ(f.stack().undoActionName(), "Reshape");
    }
}

// With Option a wall dragged by its middle dot moves alone, following the pointer, and is caught
// by the guides of the walls around it as a moved selection is: here its side meets the side of a
// parallel wall. The wall joined to it stays.
TEST(SelectionTool, withOptionAWallsMiddleDotSlidesItOntoTheGuidesOfOtherWalls) {
    SelectionToolProject f;
    f.view.updateSnapSensitivity();
    ASSERT_TRUE(f.view.isSnapEnabled());
    const float tolerance = f.view.getSnapSens();
    ASSERT_GT(tolerance, 0.02f);
    ASSERT_LT(tolerance, 0.5f);
    CObjPointer<CWall> wall = addWall(f, {6, -4}, {6, 4});
    CObjPointer<CWall> joined = addWall(f, {6, 4}, {12, 4});
    const float t = wall->getThickness();
    // Its left side at x = 8 + t/2, where the first wall's right side lies once moved by 2.
    CObjPointer<CWall> other = addWall(f, {8 + t, -3}, {8 + t, 2});
    f.project->update(true, true, {});
    f.endPass();
    ASSERT_TRUE(wall->getConnection(true).hasNeighbour());
    f.stack().removeAllActions();
    f.click({6, 0});
    ASSERT_TRUE(f.project->getSelection()->isSelectedProduct(wall.get()));
    f.endPass();
    const CXPoint middle = wall->getXYHandleLocation(1);
    // Short of the other wall's side by 0.6 of the tolerance, and half a metre back along itself.
    const CXPoint to(middle.x + 2.0f - 0.6f * tolerance, middle.y - 0.5f);
    f.drag({middle, {(middle.x + to.x) / 2, (middle.y + to.y) / 2}, to}, EKM_Option);
    const CXPoint a = wall->getXYHandleLocation(0), b = wall->getXYHandleLocation(2);
    EXPECT_NEAR(a.x, 8.0f, 1e-4f) << "its side caught by the other wall's side";
    EXPECT_NEAR(b.x, 8.0f, 1e-4f);
    EXPECT_NEAR(a.y, -4.5f, 1e-3f) << "moved alone, it follows the pointer along itself too";
    EXPECT_NEAR(b.y, 3.5f, 1e-3f);
    EXPECT_EQ(joined->getXYHandleLocation(0).x, 6.0f) << "the joined wall stays";
    EXPECT_EQ(joined->getXYHandleLocation(0).y, 4.0f);
    EXPECT_NEAR(other->getXYHandleLocation(0).x, 8 + t, 1e-6f) << "the other wall stays";
    EXPECT_STREQ(f.stack().undoActionName(), "Reshape");
}

// Every handle a product offers, dragged, is one step that undoes to the document as it was and
// redoes to the document as the drag left it: each rectangle dot of a chair, each handle of a
// wall with and without Option, the ends and the line of a dimension.
TEST(SelectionTool, everyHandleDragIsOneStepThatUndoesAndRedoesExactly) {
    enum Kind { Chair, Wall, Dimension };
    struct Case {
        Kind kind;
        int handle;
        uint32_t modifiers;
    };
    std::vector<Case> cases;
    for (int h = 0; h < 8; ++h)
        cases.push_back({Chair, h, EKM_Command});
    for (int h = 0; h < 3; ++h)
        for (uint32_t option : {0u, uint32_t(EKM_Option)})
            cases.push_back({Wall, h, EKM_Command | option});
    for (int h = 0; h < 3; ++h)
        cases.push_back({Dimension, h, EKM_Command});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " handle " << c.handle << " modifiers " << c.modifiers);
        SelectionToolProject f;
        CObjPointer<CProduct> product(f.first.get());
        if (c.kind == Wall) {
            CObjPointer<CWall> wall = addWall(f, {6, -4}, {6, 4});
            addWall(f, {6, 4}, {12, 4});
            product = CObjPointer<CProduct>(wall.get());
        } else if (c.kind == Dimension) {
            CObjPointer<CMeasurement> dimension =
                CMeasurement::createEmptyMeasurement(f.ground, CXPoint(-8, -6), 0.01f, PLAN_VIEW);
            dimension->moveXYControlTo(1, CXPoint(-2, -6), nullptr);
            f.ground->insertProduct(dimension.get(), nullptr);
            dimension->updateText(&f.view);
            product = CObjPointer<CProduct>(dimension.get());
        }
        f.project->update(true, true, {});
        f.endPass();
        f.stack().removeAllActions();
        f.project->getSelection()->selectProduct(product);
        f.endPass();
        const std::string before = f.saved();
        const CXPoint grab = product->getXYHandleLocation(c.handle);
        // Outward from the chair's middle for its dots; across for the others.
        const CXPoint middle = c.kind == Chair ? CXPoint(0.5f, 0.5f) : CXPoint(grab.x - 0.5f, grab.y - 0.5f);
        const CXPoint away(grab.x + 0.4f * (grab.x - middle.x), grab.y + 0.4f * (grab.y - middle.y));
        const CXPoint to(grab.x + (away.x == grab.x ? 0.1f : away.x - grab.x),
                         grab.y + (away.y == grab.y ? 0.1f : away.y - grab.y));
        f.drag({grab, {(grab.x + to.x) / 2, (grab.y + to.y) / 2}, to}, c.modifiers);
        const std::string after = f.saved();
        ASSERT_NE(after, before) << "the drag changed the document";
        ASSERT_TRUE(f.stack().canUndo());
        if (c.kind != Dimension) {
            EXPECT_STREQ(f.stack().undoActionName(), "Reshape");
        }
        f.stack().undo();
        EXPECT_FALSE(f.stack().canUndo()) << "one step";
        const std::string undone = f.saved();
        EXPECT_TRUE(undone == before) << firstDifference(undone, before);
        f.stack().redo();
        const std::string redone = f.saved();
        EXPECT_TRUE(redone == after) << firstDifference(redone, after);
    }
}

// A layout guide moved so far that the view no longer shows its line is deleted when the move
// ends; one undo brings it back where it was. A guide moved within sight stays.
TEST(SelectionTool, aLayoutGuideDraggedOutOfSightIsDeletedAtTheEndOfTheMove) {
    const struct {
        float to;
        bool kept;
    } cases[] = {{10.0f, true}, {30.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        SelectionToolProject f;
        CObjPointer<CLayoutGuide> guide = CLayoutGuide::createLayoutGuide(f.ground, CXPoint(0, 5), ELGT_Horizontal);
        f.ground->addProduct(guide.get());
        guide->setViewBounds(f.view.getVisibleRect(), true);
        f.project->update(true, true, {});
        f.endPass();
        f.stack().removeAllActions();
        f.project->getSelection()->selectProduct(CObjPointer<CProduct>(guide.get()));
        f.endPass();
        const std::string before = f.saved();
        f.drag({{-10, 5}, {-10, 7}, {-10, c.to}});
        EXPECT_EQ(guide->getParent() != nullptr, c.kept);
        if (c.kept) {
            EXPECT_NEAR(guide->getLocation().y, c.to, 1e-3f);
        }
        f.expectOneStep(before, "Move");
        EXPECT_EQ(guide->getParent() != nullptr, c.kept) << "redone";
        f.stack().undo();
        EXPECT_NE(guide->getParent(), nullptr) << "undone, it is back";
    }
}

// In contour editing the middle dot of a side of a slab opening or of a drawn floor bends that
// side as it does a block's, as one "Edit Arc Segment".
TEST(SelectionTool, inContourEditingTheMiddleDotOfASlabOpeningOrAFloorBendsItsSide) {
    for (const bool floor : {false, true}) {
        SCOPED_TRACE(floor ? "a floor" : "a slab opening");
        SelectionToolProject f;
        auto square = std::make_shared<CXBezierPath>();
        square->appendBezierPathWithRect(CXRect(6, 6, 4, 3));
        CObjPointer<CPanel> panel;
        if (floor) {
            CObjPointer<CRoomSlab> slab = CRoomSlab::createSlabFromShape(f.ground, ERST_Floor, Ogre::Vector3::ZERO, square);
            ASSERT_TRUE(slab);
            panel = CObjPointer<CPanel>(slab.get());
        } else {
            CObjPointer<CSlabOpening> hole = CSlabOpening::createEmptySlabOpening(f.ground, Ogre::Vector3(0, 0, 0));
            ASSERT_TRUE(hole && hole->rebuildShapeFromGShape(square));
            panel = CObjPointer<CPanel>(hole.get());
        }
        f.ground->addProduct(panel.get());
        panel->createRepresentation(PLAN_VIEW, 0.01f);
        panel->updateRepresentation(PLAN_VIEW);
        f.project->update(true, true, {});
        f.endPass();
        f.stack().removeAllActions();
        f.project->getSelection()->setSelectedProductAsContourProductSelection(CObjPointer<CProduct>(panel.get()));
        ASSERT_EQ(f.project->getSelection()->getSelectionKind(), CSelection::ESK_ContourProduct);
        f.endPass();
        f.stack().removeAllActions();
        const std::string before = f.saved();
        f.drag({{10, 7.5f}, {10.5f, 7.5f}, {11, 7.5f}});
        const std::string bent = panel->getShape(PLAN_VIEW)->getText(false);
        EXPECT_NE(bent.find('A'), std::string::npos) << bent;
        f.expectOneStep(before, "Edit Arc Segment");
    }
}

// A dragged contour vertex of a block is caught by the line through its neighbour at a right
// angle, and a dragged dimension end by the line through its other end: their own lines, which
// the outline and the dimension offer while they are operated.
TEST(SelectionTool, aDraggedVertexOrDimensionEndIsCaughtByTheLinesThroughItsNeighbours) {
    {
        SCOPED_TRACE("a block's vertex");
        SelectionToolProject f;
        f.view.updateSnapSensitivity();
        ASSERT_TRUE(f.view.isSnapEnabled());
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
        f.project->getSelection()->setSelectedProductAsContourProductSelection(CObjPointer<CProduct>(block.get()));
        f.endPass();
        const float off = 0.4f * f.view.getSnapSens();
        const std::string before = f.saved();
        f.drag({{10, 9}, {10 + off, 9.5f}, {10 + off, 10.3f}}, EKM_None);
        CXPoint moved;
        bool found = false;
        const std::shared_ptr<CXBezierPath> shape = block->getShape(PLAN_VIEW);
        for (int i = 0; i < shape->getElementCount(); ++i) {
            CXPoint vertex;
            if (shape->getElementEndPoint(i, vertex)) {
                vertex = block->getPlacement().LPtoGP(vertex);
                if (vertex.y > 9.5f) {
                    moved = vertex;
                    found = true;
                }
            }
        }
        ASSERT_TRUE(found) << shape->getText(false);
        EXPECT_NEAR(moved.x, 10.0f, 1e-4f) << "on the upright through the vertex before it";
        f.expectOneStep(before, "Reshape");
    }
    {
        SCOPED_TRACE("a dimension's end");
        SelectionToolProject f;
        f.view.updateSnapSensitivity();
        CObjPointer<CMeasurement> dimension =
            CMeasurement::createEmptyMeasurement(f.ground, CXPoint(-8, -6), 0.01f, PLAN_VIEW);
        dimension->moveXYControlTo(1, CXPoint(-2, -6), nullptr);
        f.ground->insertProduct(dimension.get(), nullptr);
        f.project->update(true, true, {});
        f.endPass();
        f.project->getSelection()->selectProduct(CObjPointer<CProduct>(dimension.get()));
        f.endPass();
        const float off = 0.4f * f.view.getSnapSens();
        f.drag({{-2, -6}, {-1.5f, -6 + off}, {-1.0f, -6 + off}}, EKM_None);
        EXPECT_NEAR(dimension->getXYHandleLocation(1).y, -6.0f, 1e-4f) << "level with the other end";
        EXPECT_GT(dimension->getXYHandleLocation(1).x, -1.5f);
    }
}

// With snapping, a window slid along its wall stops where its distance from the wall's end is a
// whole number of the view's length steps, and keeps that distance when it is let go.
TEST(SelectionTool, aWindowSlidAlongItsWallStopsAtARoundDistanceFromTheWallsEnd) {
    SelectionToolProject f;
    f.view.updateSnapSensitivity();
    double step = 0.0;
    for (float guess : {0.001f, 0.01f, 0.05f, 0.1f, 0.5f, 1.0f})
        if (std::fabs(f.view.getNearestPointSnapedToBaseMetric(CXPoint(0, 0), CXPoint(0.75f * guess, 0)).x - guess) <
            1e-6f) {
            step = guess;
            break;
        }
    ASSERT_GT(step, 0.0);
    CObjPointer<CWall> wall = addWall(f, {6, -8}, {14, -8});
    CObjPointer<CSlabOpening> made = CSlabOpening::createOpeningWithFilling(f.ground, ECI_Window, "missing.mesh",
                                                                            CPlacement(), "window.svg", 1.0f, true);
    CObjPointer<COpening> window(static_cast<COpening*>(made.get()));
    window->moveTo(Ogre::Vector3(8, -8, 0), false);
    window->orientTo(wall->getDirection());
    std::shared_ptr<CXBezierPath> shape = window->getShape(ELEVATION_VIEW);
    shape->removeAllPoints();
    shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, 1.0f, 1.5f));
    window->updateRepresentation(PLAN_VIEW);
    window->invalidateModel();
    f.ground->addProduct(window.get());
    wall->setPanelLinked(window.get(), true);
    f.project->update(true, true, {});
    f.endPass();
    f.stack().removeAllActions();
    f.project->getSelection()->selectProduct(CObjPointer<CProduct>(window.get()));
    f.endPass();
    const float along = 1.0f + 0.37f * float(step);
    f.press({8.5f, -8}, EKM_None);
    f.moveTo({8.5f + along / 2, -8}, EKM_None);
    f.moveTo({8.5f + along, -8}, EKM_None);
    CXPoint base, reference;
    ASSERT_TRUE(window->getMetricPointsForWall(wall.get(), base, reference));
    const double distance = std::hypot(double(reference.x) - base.x, double(reference.y) - base.y);
    EXPECT_NEAR(distance / step, std::round(distance / step), 1e-2) << distance << " by " << step;
    EXPECT_NEAR(window->getLocation().y, -8.0f, 1e-4f) << "the wall's own side does not pull it out of the wall";
    f.release({8.5f + along, -8}, EKM_None);
    f.endPass();
    ASSERT_TRUE(window->getMetricPointsForWall(wall.get(), base, reference));
    const double released = std::hypot(double(reference.x) - base.x, double(reference.y) - base.y);
    EXPECT_NEAR(released, distance, 1e-4) << "the end of the move keeps the round distance";
    EXPECT_NEAR(window->getLocation().x, 8.0f + along, step) << "near where it was let go";
    EXPECT_NEAR(window->getLocation().y, -8.0f, 1e-3f) << "still in its wall";
    EXPECT_STREQ(f.stack().undoActionName(), "Move");
}

// With snapping, a dimension's end dragged by its extension line slides along the dimension's line
// to a round length from the other end.
TEST(SelectionTool, aDimensionsEndDraggedByItsExtensionLineGivesARoundLength) {
    SelectionToolProject f;
    f.view.updateSnapSensitivity();
    double step = 0.0;
    for (float guess : {0.001f, 0.01f, 0.05f, 0.1f, 0.5f, 1.0f})
        if (std::fabs(f.view.getNearestPointSnapedToBaseMetric(CXPoint(0, 0), CXPoint(0.75f * guess, 0)).x - guess) <
            1e-6f) {
            step = guess;
            break;
        }
    ASSERT_GT(step, 0.0);
    CObjPointer<CMeasurement> dimension = CMeasurement::createEmptyMeasurement(f.ground, CXPoint(-8, -6), 0.01f, PLAN_VIEW);
    dimension->moveXYControlTo(1, CXPoint(-2, -6), nullptr);
    dimension->setDistToLine(1.0f);
    f.ground->insertProduct(dimension.get(), nullptr);
    dimension->updateText(&f.view);
    f.project->update(true, true, {});
    f.endPass();
    f.project->getSelection()->selectProduct(CObjPointer<CProduct>(dimension.get()));
    f.endPass();
    f.stack().removeAllActions();
    const std::string before = f.saved();
    const float to = -1.0f + 0.37f * float(step);
    f.drag({{-2, -5.5f}, {-1.5f, -5.4f}, {to, -5.3f}}, EKM_None);
    const CXPoint a = dimension->getXYHandleLocation(0), b = dimension->getXYHandleLocation(1);
    EXPECT_NEAR(b.y, -6.0f, 1e-4f) << "along its line";
    EXPECT_NEAR(a.x, -8.0f, 1e-4f) << "the other end stays";
    const double length = double(b.x) - a.x;
    EXPECT_NEAR(length / step, std::round(length / step), 1e-2) << length << " by " << step;
    EXPECT_NEAR(b.x, to, step);
    f.expectOneStep(before, "");
}

TEST(SelectionTool, roundingOfTheRotationAngle) {
    EXPECT_NEAR(CInputHandlerRotatingSelectionDot::roundedAngle(190 * kDegree, EKM_None), -170 * kDegree, 1e-5f);
    EXPECT_NEAR(CInputHandlerRotatingSelectionDot::roundedAngle(-7.4f * kDegree, EKM_Shift), 0.0f, 1e-5f);
    EXPECT_NEAR(CInputHandlerRotatingSelectionDot::roundedAngle(-7.6f * kDegree, EKM_Shift), -15 * kDegree, 1e-5f);
    EXPECT_NEAR(CInputHandlerRotatingSelectionDot::roundedAngle(0.3f, EKM_Command), 0.3f, 1e-6f);
}

} // namespace
} // namespace quillotest
