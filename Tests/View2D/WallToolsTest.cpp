/*
 * Drives the wall, arc wall and arc edit tools of a plan view with made-up pointer, tap and key
 * events, then checks the walls, selection, undo stack and saved bytes they leave behind.
 * WallToolProject supplies a storey, a view and a wall tool; ArcToolProject and EditArcProject
 * build on it for the two arc tools. Control runs from a gesture helper into the tool, through
 * endPass where the test closes the pass, and back out through walls(), stack() and saved(). The
 * fixtures clear the undo stack once they are set up, so a step found later comes from the gesture
 * under test. Fixtures are local to a test or to one turn of its loop, so cases share no state.
 */
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Tools2D/CInputHandlerView2DCreateArcWall.h"
#include "Core/Tools2D/CInputHandlerView2DCreateWall.h"
#include "Core/Tools2D/CInputHandlerView2DEditArcWall.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPlanResourcer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Model/Annotations/RecordingContext.h"
#include "Tests/Support/GlobalsWithRoots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quillotest {
namespace {

// Serialises the project through a zipped writer and returns the raw bytes. A failed save is
// reported by the expectation here, while missing data comes back as an empty string. The length
// is passed explicitly because zipped bytes may contain zeros, which would cut a plain C string
// short.
std::string documentOf(CProject& project) {
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    EXPECT_TRUE(project.saveDocument(*writer));
    const std::shared_ptr<CXData> data = writer->writeDocumentToData();
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

// Being the first base of WallToolProject, this is constructed before CommandsTestProject and
// destroyed after it, so the globals outlive the project that is built on them. Swapping the two
// bases would reverse that.
struct WithGlobals {
    GlobalsWithRoots globals;
};

// A storey in a plan view with undo, and a wall tool on it driven by mouse events as the view
// hands them over.
struct WallToolProject : WithGlobals, CommandsTestProject {
    // The tool is constructed from the view alone, so the tool number has to be set on the view
    // beforehand. Clearing the stack comes last, after endPass, so that canUndo() is false when a
    // test begins and a single undo can be shown to empty the stack.
    explicit WallToolProject(E2DTool number = E2DT_CreateWall)
        : context(new CViewContext(PLAN_VIEW, 0.01f)), view(project.get(), context.get()) {
        controller->m_view = &view;
        // The plan shows the storey, as the document's plan context does.
        context->setInspectedProduct(ground);
        view.setVisibleRect(CXRect(-20, -20, 40, 40));
        view.setSnapSens(0.05f);
        view.setCurrent2DTool(number, false);
        tool = std::make_unique<CInputHandlerView2DCreateWall>(&view);
        endPass();
        stack().removeAllActions();
    }
    // The controller belongs to a base and outlives the view, which is a member here, so its raw
    // pointer to the view is cleared before the view is destroyed. The tool goes first, while the
    // controller can still reach the view.
    ~WallToolProject() {
        tool.reset();
        controller->m_view = nullptr;
    }

    // Static, so that the captureless lambdas in the case tables and tests holding no wall tool of
    // interest can build events too. A move is an event whose kind is UK_None; presses and
    // releases name the left button.
    static CPointerEventArgs mouse(CXPoint at, uint32_t kind, uint32_t modifiers = EKM_Command) {
        CPointerEventArgs args;
        args.device = EPD_Mouse;
        args.primary = true;
        args.position = at;
        args.updateKind = kind;
        // Command keeps the points where the test puts them: snapping is tested on its own.
        args.modifiers = modifiers;
        return args;
    }
    // Sends the hover, the press and the release at one point, as a mouse would. In a running
    // chain one click both ends the current wall and starts the next, so the tool is still drawing
    // when this returns.
    void click(CXPoint at) {
        tool->pointerMoved(mouse(at, CPointerEventArgs::UK_None));
        tool->pointerPressed(mouse(at, CPointerEventArgs::UK_LeftPressed));
        tool->pointerReleased(mouse(at, CPointerEventArgs::UK_LeftReleased));
    }
    void moveTo(CXPoint at) { tool->pointerMoved(mouse(at, CPointerEventArgs::UK_None)); }
    // Sends the double tap alone, without the presses that come before it; chain() supplies those
    // by clicking the last corner first. The result tells whether the tool took the tap, which it
    // refuses when nothing is being drawn.
    bool doubleClick(CXPoint at) {
        CTappingEventArgs tap;
        tap.device = EPD_Mouse;
        tap.position = at;
        tap.tapKind = CTappingEventArgs::TK_DoubleTapped;
        return tool->doubleTapped(tap);
    }
    // The tool is given Escape as a key release through keyUp, so no key-down event is sent. The
    // result tells whether the tool used the key.
    bool escape() {
        CKeyEventArgs key;
        key.keyCode = EVK_Escape;
        key.kind = CKeyEventArgs::K_Up;
        return tool->keyUp(key);
    }
    // A chain of corners, the last one double-clicked.
    void chain(const std::vector<CXPoint>& corners) {
        // For the corners (0, 0), (4, 0), (4, 3) this makes three clicks and a double tap at (4,
        // 3), which leaves two walls. The list must not be empty, since back() is called on it.
        for (const CXPoint& corner : corners)
            click(corner);
        doubleClick(corners.back());
        endPass();
    }

    // The document as Save writes it after the interface's refresh.
    std::string saved() {
        project->update(true, true, {});
        return documentOf(*project);
    }

    // Picks the walls out of the storey's products and skips everything else, such as openings.
    // The order is that of the products, not of drawing, so a test that expects several walls
    // finds them by position or identity instead of by index.
    std::vector<CObjPointer<CWall>> walls() const {
        std::vector<CObjPointer<CWall>> found;
        for (const auto& product : ground->getProducts())
            if (auto* wall = dynamic_cast<CWall*>(product.get()))
                found.emplace_back(wall);
        return found;
    }
    // Creates the wall at its start point, puts it in the storey and then drags handle 2 to the
    // far end; handle 0 stays at the start. The thickness of 0.2 matters to the tests: a wall
    // along x = 10 has its sides at 9.9 and 10.1. The undo stack is cleared so that this wall
    // never counts as a step of the tool.
    CObjPointer<CWall> addWall(CXPoint from, CXPoint to) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(ground, Ogre::Vector3(from.x, from.y, 0.0f), 2.5f, 0.2f);
        ground->addProduct(wall.get());
        wall->moveXYControlTo(2, to, false);
        endPass();
        stack().removeAllActions();
        return wall;
    }

    // Declaration order matters here: the view is built from the context and the tool from the
    // view, so they are constructed in this order and destroyed in reverse.
    CObjPointer<CViewContext> context;
    CView2DBaseResourcer view;
    std::unique_ptr<CInputHandlerView2DCreateWall> tool;
};

// Joined walls reach on to the outer corner of their joint: a drawn corner lies within half a
// wall thickness of where it was clicked.
void expectNear(const CXPoint& got, CXPoint wanted, const char* what, float tolerance = 0.126f) {
    // The limit applies to each axis separately, so a point may be off by up to 0.126 times the
    // square root of two, about 0.178, along the diagonal.
    EXPECT_NEAR(got.x, wanted.x, tolerance) << what;
    EXPECT_NEAR(got.y, wanted.y, tolerance) << what;
}

float distance(const CXPoint& a, const CXPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Documents compared without printing them whole.
#define EXPECT_SAME_DOCUMENT(a, b, what) EXPECT_TRUE((a) == (b)) << what

// Looks at the left and right neighbours of both ends of the first wall and compares them by
// identity with the second. Only the links held by the first wall are read, so the order of the
// arguments decides whose links are tested.
bool joined(const CWall& a, const CWall& b) {
    for (bool end : {false, true})
        if (a.getConnection(end).leftWall.get() == &b || a.getConnection(end).rightWall.get() == &b)
            return true;
    return false;
}

// Takes the saved bytes before the chain and again after it, so that undo can be held against the
// first and redo against the second. Comparing whole documents also catches leftovers that a count
// of walls would miss, such as a changed joint.
TEST(CInputHandlerView2DCreateWall, chainsAreOneStepThatUndoesAndRedoesAsSaved) {
    const struct {
        const char* name;
        std::vector<CXPoint> corners;
        size_t walls;
    } cases[] = {
        {"an L", {{0, 0}, {4, 0}, {4, 3}}, 2},
        {"a U", {{0, 0}, {4, 0}, {4, 3}, {0, 3}}, 3},
    };
    for (const auto& c : cases) {
        WallToolProject f;
        const std::string before = f.saved();
        f.chain(c.corners);
        EXPECT_EQ(f.tool->getState(), CInputHandlerView2DCreateWall::ES_Idle) << c.name << ": tool 1 waits";
        const auto walls = f.walls();
        ASSERT_EQ(walls.size(), c.walls) << c.name;
        // Each side of the chain is one wall, joined to the wall of the side before.
        const CWall* previous = nullptr;
        // Looks for the wall that runs from corner i to corner i + 1 in the direction it was
        // drawn: handle 0 at the first, handle 2 at the second. The limit of 0.18 is the diagonal
        // of expectNear's 0.126 per axis, rounded up. The L gives the sides (0, 0) to (4, 0) and
        // (4, 0) to (4, 3).
        for (size_t i = 0; i + 1 < c.corners.size(); ++i) {
            const CWall* side = nullptr;
            for (const auto& wall : walls)
                if (distance(wall->getXYHandleLocation(0), c.corners[i]) < 0.18f &&
                    distance(wall->getXYHandleLocation(2), c.corners[i + 1]) < 0.18f)
                    side = wall.get();
            ASSERT_NE(side, nullptr) << c.name << ": side " << i;
            // The first side has no predecessor, so a chain of three sides is checked at two
            // corners.
            if (previous) {
                EXPECT_TRUE(joined(*previous, *side)) << c.name << ": corner " << i;
            }
            previous = side;
        }
        EXPECT_FALSE(f.project->isOperationInProgress());
        EXPECT_TRUE(f.view.getOperMeasurements().empty()) << "no live dimension is left";
        ASSERT_TRUE(f.stack().canUndo());
        EXPECT_STREQ(f.stack().undoActionName(), "Insert Wall");
        // Has to be taken before the undo, as the state that redo must bring back.
        const std::string after = f.saved();
        f.stack().undo();
        EXPECT_TRUE(f.walls().empty()) << c.name;
        EXPECT_SAME_DOCUMENT(f.saved(), before, c.name);
        EXPECT_FALSE(f.stack().canUndo()) << c.name << ": one step";
        f.stack().redo();
        EXPECT_EQ(f.walls().size(), c.walls) << c.name;
        EXPECT_SAME_DOCUMENT(f.saved(), after, c.name);
    }
}

// Each gesture starts or tries to start a wall and then gives it up. An undo group left open would
// not show in the wall count, which is why the grouping level and the saved bytes are checked as
// well.
TEST(CInputHandlerView2DCreateWall, gesturesThatLeaveNothing) {
    const struct {
        const char* name;
        void (*gesture)(WallToolProject&);
    } cases[] = {
        {"press, release, press and double click at the start",
         [](WallToolProject& f) {
             // Two clicks on one point would make a wall of no length, and none may stay. The
             // double tap is still taken, because the first click had begun a chain; the case
             // without any click expects the opposite answer.
             f.click({1, 1});
             f.click({1, 1});
             EXPECT_TRUE(f.doubleClick({1, 1}));
         }},
        {"Escape on the first wall",
         [](WallToolProject& f) {
             f.click({1, 1});
             f.moveTo({3, 1});
             EXPECT_TRUE(f.escape());
         }},
        {"a double click before any point",
         [](WallToolProject& f) { EXPECT_FALSE(f.doubleClick({1, 1})) << "not drawing: nothing to end"; }},
        {"a cancelled pointer",
         [](WallToolProject& f) {
             f.click({1, 1});
             f.moveTo({3, 1});
             f.tool->pointerCanceled(WallToolProject::mouse({3, 1}, CPointerEventArgs::UK_None));
         }},
    };
    for (const auto& c : cases) {
        WallToolProject f;
        const std::string before = f.saved();
        c.gesture(f);
        f.endPass();
        EXPECT_TRUE(f.walls().empty()) << c.name;
        EXPECT_FALSE(f.stack().canUndo()) << c.name;
        EXPECT_EQ(f.stack().groupingLevel(), 0u) << c.name << ": no group stays open";
        EXPECT_FALSE(f.tool->isActive()) << c.name;
        EXPECT_SAME_DOCUMENT(f.saved(), before, c.name);
    }
}

// The second click at (4, 0) finishes the first wall and starts another, so the storey already
// holds two walls while the pointer is only moving. Escape drops the unfinished one, and the
// finished one remains as a single undo step.
TEST(CInputHandlerView2DCreateWall, escapeOnALaterWallKeepsTheOthersSelected) {
    WallToolProject f;
    f.click({0, 0});
    f.click({4, 0});
    f.moveTo({4, 3});
    ASSERT_EQ(f.walls().size(), 2u);
    EXPECT_TRUE(f.escape());
    f.endPass();
    const auto walls = f.walls();
    ASSERT_EQ(walls.size(), 1u);
    expectNear(walls[0]->getXYHandleLocation(2), {4, 0}, "the kept wall");
    EXPECT_TRUE(f.project->getSelection()->isSelectedProduct(walls[0].get()));
    EXPECT_STREQ(f.stack().undoActionName(), "Insert Wall");
    f.stack().undo();
    EXPECT_TRUE(f.walls().empty());
}

TEST(CInputHandlerView2DCreateWall, aWallEndingOnAnotherWallEndsTheChain) {
    for (E2DTool number : {E2DT_CreateWall, E2DT_CreateWallOnce}) {
        WallToolProject f(number);
        CObjPointer<CWall> existing = f.addWall({-2, 5}, {6, 5});
        // The existing wall lies along y = 5 with a thickness of 0.2 and so covers y from 4.9 to
        // 5.1. The second click at y = 4.95 falls inside it, and that alone must end the chain,
        // with no double click.
        f.click({2, 0});
        f.click({2, 4.95f});
        f.endPass();
        EXPECT_FALSE(f.tool->isActive()) << number;
        EXPECT_EQ(f.tool->isDone(), number == E2DT_CreateWallOnce) << "tool 2 hands over to the selection tool";
        // The wall it meets is split at the joint.
        EXPECT_GE(f.walls().size(), 2u);
        bool reached = false;
        // The start at (2, 0) is a free end that no joint moves, so it is held to 1e-3 and not to
        // half a wall thickness.
        for (const auto& wall : f.walls())
            reached = reached || distance(wall->getXYHandleLocation(0), CXPoint(2, 0)) < 1e-3;
        EXPECT_TRUE(reached);
        EXPECT_TRUE(f.stack().canUndo());
        EXPECT_STREQ(f.stack().undoActionName(), "Insert Wall");
    }
}

// A wall drawn with the tool exactly over a wall of a joined ring, either way along it: the storey
// keeps the wall drawn last, joined into the ring in the old one's place.
TEST(CInputHandlerView2DCreateWall, aWallDrawnOverAnotherIsTheOneKept) {
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "drawn back over it" : "drawn along it");
        WallToolProject f;
        // Five corners with the last equal to the first close the ring, which gives four walls.
        // The list of them taken next is what later tells old walls from new.
        f.chain({{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}});
        const std::vector<CObjPointer<CWall>> ring = f.walls();
        ASSERT_EQ(ring.size(), 4u);
        if (reversed)
            f.chain({{4, 0}, {0, 0}});
        else
            f.chain({{0, 0}, {4, 0}});
        // The count stays at four because the new wall replaces one of the ring: three walls are
        // found in the earlier list and exactly one is not. Walls are compared by identity, since
        // the old and the new one lie in the same place.
        const std::vector<CObjPointer<CWall>> walls = f.walls();
        ASSERT_EQ(walls.size(), 4u);
        std::vector<CObjPointer<CWall>> drawn;
        for (const CObjPointer<CWall>& wall : walls)
            if (std::find(ring.begin(), ring.end(), wall) == ring.end())
                drawn.push_back(wall);
        ASSERT_EQ(drawn.size(), 1u) << "the wall drawn last stays";
        EXPECT_TRUE(drawn.front()->isConnected());
    }
}

TEST(CInputHandlerView2DCreateWall, aChainStartedOnAFreeEndContinuesThatWall) {
    WallToolProject f;
    CObjPointer<CWall> existing = f.addWall({0, 0}, {4, 0});
    f.view.setSnapSens(0.2f);
    // Pressed on the end face of the free end at x = 4, the pointer in front of it.
    f.click({4.05f, 0.02f});
    // The end is clicked 0.02 off the axis on purpose. A wall running straight from (4, 0) to (7,
    // 0.02) would lean by about 0.0067 radians, far more than the 1e-4 allowed for the roll below,
    // so the check passes only if the tool lines the wall up with the one it continues.
    f.click({7, 0.02f});
    f.doubleClick({7, 0.02f});
    f.endPass();
    ASSERT_EQ(f.walls().size(), 2u);
    // Takes whichever of the two walls is not the existing one, as their order in the storey is
    // not relied on.
    const CObjPointer<CWall> drawn = f.walls()[0] == existing ? f.walls()[1] : f.walls()[0];
    EXPECT_NEAR(drawn->getRoll(), existing->getRoll(), 1e-4) << "in line with the wall it continues";
    EXPECT_NEAR(drawn->getXYHandleLocation(0).x, 4.0f, 1e-3);
}

TEST(CInputHandlerView2DCreateWall, shiftLetsTheFirstWallReachGuidesFartherAway) {
    // A wall's side at x = 9.9, 0.4 beyond the pointer: out of the snap distance, within a
    // quarter of the length of the wall being drawn.
    for (const bool shift : {false, true}) {
        // The wall being drawn is about 9.5 long, so a quarter of its length is roughly 2.4 and
        // the side 0.4 away is well inside. The view's snap distance is 0.05, so without Shift the
        // same side is out of reach.
        WallToolProject f;
        f.addWall({10, -5}, {10, 5});
        f.project->update(true, false, {&f.view});
        const uint32_t modifiers = shift ? EKM_Shift : EKM_None;
        // The events are sent one by one because click() and moveTo() always add Command, which
        // would switch off the snapping that this test is about.
        f.tool->pointerPressed(WallToolProject::mouse({0, 0}, CPointerEventArgs::UK_LeftPressed, modifiers));
        f.tool->pointerReleased(WallToolProject::mouse({0, 0}, CPointerEventArgs::UK_LeftReleased, modifiers));
        f.tool->pointerMoved(WallToolProject::mouse({9.5f, 0}, CPointerEventArgs::UK_None, modifiers));
        f.tool->pointerMoved(WallToolProject::mouse({9.5f, 0.01f}, CPointerEventArgs::UK_None, modifiers));
        ASSERT_TRUE(f.tool->getCurrentWall()) << shift;
        // The two outcomes cannot be confused: 9.5 with a tolerance of 0.03 ends at 9.53, far
        // below the side at 9.9.
        const float x = f.tool->getCurrentWall()->getXYHandleLocation(2).x;
        if (shift)
            EXPECT_NEAR(x, 9.9f, 1e-3) << "caught by the side";
        else
            EXPECT_NEAR(x, 9.5f, 0.03f) << "left to round lengths";
        // Ends the chain, so the project is not torn down with a wall half drawn.
        f.escape();
    }
}

// The setup runs after the fixture has built its tool, so the tool must look at the read-only flag
// and the thickness when it is pressed, not when it is constructed. The NaN case stands apart from
// zero and negative values because NaN fails every ordered comparison, so a plain test for "zero
// or less" would let it through.
TEST(CInputHandlerView2DCreateWall, refusedPressesChangeNothing) {
    const struct {
        const char* name;
        void (*setup)(WallToolProject&);
    } cases[] = {
        {"read-only", [](WallToolProject& f) { f.controller->m_readOnly = true; }},
        {"no thickness", [](WallToolProject& f) { f.project->setDefaultWallThickness(0.0f); }},
        {"negative thickness", [](WallToolProject& f) { f.project->setDefaultWallThickness(-0.2f); }},
        {"thickness not a number",
         [](WallToolProject& f) { f.project->setDefaultWallThickness(std::numeric_limits<float>::quiet_NaN()); }},
    };
    for (const auto& c : cases) {
        WallToolProject f;
        c.setup(f);
        EXPECT_FALSE(f.tool->pointerPressed(WallToolProject::mouse({1, 1}, CPointerEventArgs::UK_LeftPressed)))
            << c.name;
        EXPECT_TRUE(f.tool->isDone()) << c.name << ": tool 1 too hands over";
        EXPECT_TRUE(f.walls().empty()) << c.name;
        EXPECT_EQ(f.stack().groupingLevel(), 0u) << c.name;
    }
    // A pointer that is not a number is dropped.
    WallToolProject f;
    // Unlike the refusals above, a bad coordinate does not finish the tool: the click at (0, 0)
    // that follows starts a wall as usual. The infinite move then has to leave the end of that
    // wall at a finite place.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(f.tool->pointerPressed(WallToolProject::mouse({nan, 1}, CPointerEventArgs::UK_LeftPressed)));
    EXPECT_FALSE(f.tool->isActive());
    f.click({0, 0});
    f.moveTo({std::numeric_limits<float>::infinity(), 0});
    ASSERT_EQ(f.walls().size(), 1u);
    EXPECT_TRUE(std::isfinite(f.walls()[0]->getXYHandleLocation(2).x));
    f.escape();
}

// With touch one drag is a whole wall: the press marks the start, the move creates the wall and
// the release ends it along with the chain. A mouse release leaves the tool drawing, which is why
// isActive() is checked here.
TEST(CInputHandlerView2DCreateWall, aTouchDragDrawsOneWall) {
    WallToolProject f;
    CPointerEventArgs touch = WallToolProject::mouse({0, 0}, CPointerEventArgs::UK_LeftPressed);
    touch.device = EPD_Touch;
    EXPECT_TRUE(f.tool->pointerPressed(touch));
    EXPECT_TRUE(f.walls().empty()) << "the press alone creates nothing";
    touch.updateKind = CPointerEventArgs::UK_None;
    touch.position = CXPoint(3, 0);
    f.tool->pointerMoved(touch);
    // The event is reused, so the release carries the position (3, 0) set for the move.
    touch.updateKind = CPointerEventArgs::UK_LeftReleased;
    f.tool->pointerReleased(touch);
    f.endPass();
    ASSERT_EQ(f.walls().size(), 1u);
    expectNear(f.walls()[0]->getXYHandleLocation(2), {3, 0}, "the touch wall");
    EXPECT_FALSE(f.tool->isActive());
    EXPECT_STREQ(f.stack().undoActionName(), "Insert Wall");
}

// The arc wall tool on the same storey: a click at each end, a move that bends, a click to make.
struct ArcToolProject : WallToolProject {
    // The base sets the tool number on the view before the arc tool is constructed from that view.
    // The base's wall tool exists as well but gets no events; the arc tests call only the arc
    // tool.
    explicit ArcToolProject(E2DTool number = E2DT_CreateArcWall) : WallToolProject(number) {
        arc = std::make_unique<CInputHandlerView2DCreateArcWall>(&view);
    }
    // The arc tool was built from the view, which lives in the base, so it is dropped before the
    // base's destructor runs and detaches that view from the controller.
    ~ArcToolProject() { arc.reset(); }
    void arcClick(CXPoint at, uint32_t modifiers = EKM_Command) {
        arc->pointerMoved(mouse(at, CPointerEventArgs::UK_None, modifiers));
        arc->pointerPressed(mouse(at, CPointerEventArgs::UK_LeftPressed, modifiers));
        arc->pointerReleased(mouse(at, CPointerEventArgs::UK_LeftReleased, modifiers));
    }
    std::unique_ptr<CInputHandlerView2DCreateArcWall> arc;
};

// An angle label: a number of degrees, within a degree of `degrees`, and the degree sign.
void expectAngleLabel(const std::string& label, float degrees) {
    // Parsing starts at the first digit and stops at the first character that cannot belong to a
    // number, so "147°" reads as 147. Anything before that digit is skipped, a minus sign
    // included, so the size of the angle is checked and not its sign. The assertion before the
    // parse matters because substr would throw if no digit were found.
    EXPECT_NE(label.find("\u00b0"), std::string::npos) << label;
    const size_t digit = label.find_first_of("0123456789");
    ASSERT_NE(digit, std::string::npos) << label;
    EXPECT_NEAR(std::stof(label.substr(digit)), degrees, 1.0f) << label;
}

// While an arc tool draws or bends an arc, the plan's feedback is the arc's own followed by the
// tool's helper dot, drawn over it.
void expectFeedbackEndsWithTheHelperDot(CView2DBaseResourcer& view) {
    // Records the dot alone, the arc alone and then both, and expects the third recording to be
    // the second followed by the first. With five calls for the arc and two for the dot, the
    // feedback must have seven, and its call 5 is compared with the dot's call 0. A failed
    // assertion returns from this helper only; the calling test goes on.
    const std::shared_ptr<CXBezierPath> path = view.getOperatedHelperPath();
    const CXAffineTransformStruct transform = view.getOperatedHelperTransform();
    ASSERT_TRUE(path) << "the tool shows its dot";
    RecordingContext dot;
    view.drawArcWallToolHelperDot(&dot, path, transform);
    ASSERT_FALSE(dot.m_calls.empty());
    // Takes the dot out of the view just long enough to record the arc by itself. The shared
    // pointer held above keeps the path alive meanwhile, and it is put back before the next
    // assertion, so a failure there does not leave the view without its dot.
    view.setOperatedHelperPath(nullptr, CXAffineTransformStruct::IDENTITY);
    RecordingContext arc;
    view.drawOperatedFeedback(&arc);
    view.setOperatedHelperPath(path, transform);
    ASSERT_FALSE(arc.m_calls.empty());
    RecordingContext feedback;
    view.drawOperatedFeedback(&feedback);
    ASSERT_EQ(feedback.m_calls.size(), arc.m_calls.size() + dot.m_calls.size()) << "the arc, then the dot";
    for (size_t i = 0; i < feedback.m_calls.size(); ++i) {
        const RecordingContext::Call& wanted =
            i < arc.m_calls.size() ? arc.m_calls[i] : dot.m_calls[i - arc.m_calls.size()];
        EXPECT_EQ(feedback.m_calls[i].what, wanted.what) << i;
        EXPECT_EQ(feedback.m_calls[i].colour, wanted.colour) << i;
    }
}

// The plan's context commands for arcs: an arc of walls selected can be edited, one straight wall
// can be made an arc, and a read-only document offers neither.
TEST(CView2DPlanResourcer, offersTheArcWallCommandsByWhatIsSelected) {
    ArcToolProject f;
    CView2DPlanResourcer plan(nullptr, f.project.get(), f.context.get());
    f.arcClick({0, 0});
    f.arcClick({4, 0});
    f.arc->pointerMoved(WallToolProject::mouse({2, 1.5f}, CPointerEventArgs::UK_None));
    f.arcClick({2, 1.5f});
    f.endPass();
    ASSERT_EQ(f.project->getSelection()->getSelectionKind(), CSelection::ESK_ArcWall);
    EXPECT_TRUE(plan.canExecute("EditArcWall"));
    const CObjPointer<CWall> straight = f.addWall({0, 5}, {4, 5});
    f.project->getSelection()->deselectAll();
    f.project->getSelection()->selectProduct(straight);
    EXPECT_FALSE(plan.canExecute("EditArcWall")) << "one straight wall is no arc";
    EXPECT_TRUE(plan.canExecute("MakeArcWall"));
    // Only the flag changes while the straight wall stays selected, so the refusal of MakeArcWall,
    // offered a moment ago, can come from nothing but the read-only state.
    f.controller->m_readOnly = true;
    EXPECT_FALSE(plan.canExecute("MakeArcWall"));
    EXPECT_FALSE(plan.canExecute("EditArcWall"));
    f.controller->m_readOnly = false;
    f.project->getSelection()->deselectAll();
    EXPECT_FALSE(plan.canExecute("MakeArcWall")) << "nothing selected";
}

TEST(CInputHandlerView2DCreateArcWall, anArcIsOneStepOfSegmentsSelectedAsOneArc) {
    ArcToolProject f;
    const std::string before = f.saved();
    f.arcClick({0, 0});
    f.arcClick({4, 0});
    EXPECT_TRUE(f.walls().empty()) << "the stand-in wall goes when the arc is shown";
    f.arc->pointerMoved(WallToolProject::mouse({2, 1.5f}, CPointerEventArgs::UK_None));
    // Three points bound two segments, which matches the two walls or more expected once the arc
    // is made.
    ASSERT_GE(f.arc->getSegmentPoints().size(), 3u);
    // The bent arc's central angle, 4·atan(1.5 / 2), shows beside it.
    ASSERT_TRUE(f.view.getOperatedText());
    // The chord is 4 long and the arc rises 1.5 above its middle, so the tangent is 1.5 / 2 =
    // 0.75, its angle 36.87 degrees, and four times that is 147.48.
    expectAngleLabel(f.view.getOperatedText()->getAttributedString().getUTF8string(), 147.48f);
    expectFeedbackEndsWithTheHelperDot(f.view);
    f.arcClick({2, 1.5f});
    f.endPass();
    EXPECT_FALSE(f.view.getOperatedText()) << "the label goes with the tool's outline";
    EXPECT_FALSE(f.view.getOperatedHelperPath()) << "and so does the dot";
    const auto walls = f.walls();
    ASSERT_GE(walls.size(), 2u);
    for (const auto& wall : walls) {
        EXPECT_EQ(wall->getCreationTool(), 2) << "segments of an arc";
        EXPECT_NE(wall->getArcRadius(), 0.0f);
    }
    EXPECT_EQ(f.project->getSelection()->getSelectionKind(), CSelection::ESK_ArcWall);
    EXPECT_STREQ(f.stack().undoActionName(), "Create Arc Wall");
    EXPECT_EQ(f.stack().groupingLevel(), 0u);
    EXPECT_EQ(f.arc->getState(), CInputHandlerView2DCreateArcWall::ES_Idle);
    f.stack().undo();
    EXPECT_TRUE(f.walls().empty());
    EXPECT_SAME_DOCUMENT(f.saved(), before, "undone");
}

// The steps are in radians: 0.2617994 is 15 degrees and 0.0174533 is 1 degree. Shift together with
// Command falls back to the fine step, so testing for the Shift bit alone would not be enough. The
// modifiers under test come with the move; both ends are clicked with Command.
TEST(CInputHandlerView2DCreateArcWall, exactlyShiftBendsInFifteenDegreeSteps) {
    const struct {
        uint32_t modifiers;
        float step;
    } cases[] = {
        {EKM_Shift, 0.2617994f},
        {EKM_Shift | EKM_Command, 0.0174533f},
        {EKM_None, 0.0174533f},
    };
    for (const auto& c : cases) {
        ArcToolProject f;
        f.arcClick({0, 0});
        f.arcClick({4, 0});
        f.arc->pointerMoved(WallToolProject::mouse({2, 1.3f}, CPointerEventArgs::UK_None, c.modifiers));
        EXPECT_FLOAT_EQ(f.arc->getAngleStep(), c.step) << c.modifiers;
        // The fixture's escape() would send the key to the wall tool, so the event is built here
        // and handed to the arc tool directly.
        f.arc->keyUp([] {
            CKeyEventArgs key;
            key.keyCode = EVK_Escape;
            key.kind = CKeyEventArgs::K_Up;
            return key;
        }());
        f.endPass();
        EXPECT_TRUE(f.walls().empty()) << "Escape makes nothing";
        EXPECT_FALSE(f.stack().canUndo());
    }
}

// The slider replaces the third click: start, edit and end bend the arc and then make its walls.
// The undo group may not span the slider's movement, yet the result must still be one step, which
// the single undo at the end confirms.
TEST(CInputHandlerView2DCreateArcWall, theCurvatureSliderBendsTheArcBeingDrawnInTheToolsOwnStep) {
    ArcToolProject f;
    f.arcClick({0, 0});
    f.arcClick({4, 0});
    f.arc->startEditArcWallCurvature();
    f.arc->editingArcWallCurvature(1.2f);
    EXPECT_GE(f.arc->getSegmentPoints().size(), 3u);
    EXPECT_EQ(f.stack().groupingLevel(), 0u) << "no group is open while the slider moves";
    f.arc->endEditArcWallCurvature();
    f.endPass();
    EXPECT_GE(f.walls().size(), 2u);
    EXPECT_STREQ(f.stack().undoActionName(), "Create Arc Wall");
    EXPECT_EQ(f.stack().groupingLevel(), 0u);
    f.stack().undo();
    EXPECT_TRUE(f.walls().empty());
}

TEST(CInputHandlerView2DCreateArcWall, refusedAndShortArcs) {
    {
        ArcToolProject f;
        f.controller->m_readOnly = true;
        EXPECT_FALSE(f.arc->pointerPressed(WallToolProject::mouse({0, 0}, CPointerEventArgs::UK_LeftPressed)));
        EXPECT_TRUE(f.arc->isDone());
        EXPECT_TRUE(f.walls().empty());
    }
    {
        // Ends closer than half a wall thickness never leave the first state.
        ArcToolProject f;
        // The second click is only 0.05 from the first, so the tool keeps waiting for a usable
        // second end. Discarding then has to clear away what the first click began, without
        // leaving a wall or an undo step.
        f.arcClick({0, 0});
        f.arcClick({0.05f, 0});
        EXPECT_EQ(f.arc->getState(), CInputHandlerView2DCreateArcWall::ES_FirstEnd);
        f.arc->discardEditing();
        f.endPass();
        EXPECT_TRUE(f.walls().empty());
        EXPECT_FALSE(f.stack().canUndo());
    }
}

// One straight wall with an opening in it, selected for the arc edit tool.
struct EditArcProject : WallToolProject {
    // The opening is placed on the wall's axis at x = 2.5, between its ends at 0 and 6, and then
    // inserted into the wall. Selecting the wall comes last, since the edit tool receives only the
    // view and has to find its wall through the selection. The tool is not built here because its
    // constructor takes the wall out at once, and tests need the saved state from before that.
    EditArcProject() {
        wall = addWall({0, 0}, {6, 0});
        opening = addOpening(ground, Ogre::Vector3(2.5f, 0.0f, 0.0f), 0.2f);
        commands->findAndInsertPanelsIntoWall(wall);
        endPass();
        stack().removeAllActions();
        project->update(true, true, {});
        project->getSelection()->selectProduct(wall);
    }
    // True when at least one host of the opening sits directly in the storey. A host with another
    // parent or none does not count, so an opening still tied to a wall that was taken out is
    // reported as not hosted.
    bool hosted() const {
        for (const auto& host : opening->getPanelHosts())
            if (host && host->getParent() == ground)
                return true;
        return false;
    }
    CObjPointer<CWall> wall;
    CObjPointer<COpening> opening;
};

TEST(CInputHandlerView2DEditArcWall, bendingAWallKeepsItsDoorHostedAndUndoes) {
    EditArcProject f;
    ASSERT_TRUE(f.hosted());
    // Must be saved before the edit tool is constructed, because the constructor already removes
    // the wall from the storey.
    const std::string before = f.saved();
    CInputHandlerView2DEditArcWall edit(&f.view, false, true);
    ASSERT_EQ(edit.getState(), CInputHandlerView2DEditArcWall::ES_Idle);
    EXPECT_TRUE(f.walls().empty()) << "the wall is out while it is edited";
    ASSERT_EQ(edit.getDotPoints().size(), 3u);
    // The dot at index 2 is the one that sets the height of the arc, as the state after the press
    // shows. On a straight wall it marks the place from which the bend is pulled.
    const CXPoint middle = edit.getDotPoints()[2];
    edit.pointerPressed(WallToolProject::mouse(middle, CPointerEventArgs::UK_LeftPressed));
    EXPECT_EQ(edit.getState(), CInputHandlerView2DEditArcWall::ES_HeightDot);
    // A slight bend: the opening still lies in the segment that passes it.
    edit.pointerMoved(WallToolProject::mouse(middle + CXPoint(0, 0.06f), CPointerEventArgs::UK_None));
    EXPECT_TRUE(f.view.getOperatedText()) << "the angle shows while the arc is bent";
    expectFeedbackEndsWithTheHelperDot(f.view);
    edit.pointerReleased(WallToolProject::mouse(middle + CXPoint(0, 0.06f), CPointerEventArgs::UK_LeftReleased));
    EXPECT_FALSE(f.view.getOperatedText()) << "and goes when the dot is let go";
    EXPECT_GE(edit.getSegmentPoints().size(), 3u);
    // A press away from the dots ends the edit. Since a drag came before it, the new segments go
    // into the storey here; releasing the dot did not do that yet.
    edit.pointerPressed(WallToolProject::mouse({3, -5}, CPointerEventArgs::UK_LeftPressed));
    f.endPass();
    EXPECT_TRUE(edit.isDone());
    const auto walls = f.walls();
    ASSERT_GE(walls.size(), 2u);
    for (const auto& segment : walls)
        EXPECT_EQ(segment->getCreationTool(), 2);
    EXPECT_TRUE(f.hosted()) << "the opening is hosted by a segment of the new arc";
    EXPECT_STREQ(f.stack().undoActionName(), "Edit Arc Wall Geometry");
    EXPECT_EQ(f.stack().groupingLevel(), 0u);
    // One undo has to cover both the removal of the straight wall when the tool was built and the
    // insertion of the segments at the end, and it must also put the opening back into its wall.
    f.stack().undo();
    ASSERT_EQ(f.walls().size(), 1u);
    EXPECT_TRUE(f.hosted());
    EXPECT_SAME_DOCUMENT(f.saved(), before, "undone");
}

// The tool takes the wall out as soon as it is constructed, so giving up means putting it back,
// opening included, without recording a step. The edit tool is declared after the project in each
// turn and is therefore destroyed before it.
TEST(CInputHandlerView2DEditArcWall, editsGivenUpLeaveTheWallsAsTheyWere) {
    const struct {
        const char* name;
        void (*gesture)(CInputHandlerView2DEditArcWall&, EditArcProject&);
    } cases[] = {
        {"Escape after a drag",
         [](CInputHandlerView2DEditArcWall& edit, EditArcProject& f) {
             const CXPoint middle = edit.getDotPoints()[2];
             edit.pointerPressed(WallToolProject::mouse(middle, CPointerEventArgs::UK_LeftPressed));
             // The bend of 0.4 is finished with a release before Escape arrives, so the key has to
             // discard a completed drag and not just one in progress.
             edit.pointerMoved(WallToolProject::mouse(middle + CXPoint(0, 0.4f), CPointerEventArgs::UK_None));
             edit.pointerReleased(WallToolProject::mouse(middle + CXPoint(0, 0.4f), CPointerEventArgs::UK_LeftReleased));
             CKeyEventArgs key;
             key.keyCode = EVK_Escape;
             key.kind = CKeyEventArgs::K_Up;
             EXPECT_TRUE(edit.keyUp(key));
             (void)f;
         }},
        {"a click off the dots without a drag",
         [](CInputHandlerView2DEditArcWall& edit, EditArcProject&) {
             // The same press that commits a bend in the test above; with no drag before it there
             // is nothing to record, so it only ends the tool.
             edit.pointerPressed(WallToolProject::mouse({3, -5}, CPointerEventArgs::UK_LeftPressed));
         }},
    };
    for (const auto& c : cases) {
        EditArcProject f;
        const std::string before = f.saved();
        CInputHandlerView2DEditArcWall edit(&f.view, false, true);
        c.gesture(edit, f);
        f.endPass();
        EXPECT_TRUE(edit.isDone()) << c.name;
        EXPECT_EQ(f.walls().size(), 1u) << c.name;
        EXPECT_TRUE(f.hosted()) << c.name;
        EXPECT_FALSE(f.stack().canUndo()) << c.name << ": no step";
        EXPECT_EQ(f.stack().groupingLevel(), 0u) << c.name;
        EXPECT_SAME_DOCUMENT(f.saved(), before, c.name);
    }
}

// The slider runs from 0 to 1 and maps to a parameter from 0.0075 to 0.075. The value 2 lies past
// the end and is held at the upper limit, so it gives the same 0.075 as 1. The constructor flags
// are the reverse of those in the bending tests and start the tool in its segmentation state.
TEST(CInputHandlerView2DEditArcWall, theSegmentationSliderSpansItsRange) {
    for (const auto& [value, wanted] : {std::pair{0.0f, 0.0075f}, std::pair{1.0f, 0.075f}, std::pair{2.0f, 0.075f}}) {
        EditArcProject f;
        CInputHandlerView2DEditArcWall edit(&f.view, true, false);
        ASSERT_EQ(edit.getState(), CInputHandlerView2DEditArcWall::ES_Segmentation);
        edit.startEditArcWallSegmentation();
        edit.editingArcWallSegmentation(value);
        EXPECT_FLOAT_EQ(edit.getSegmentParameter(), wanted) << value;
        edit.endEditArcWallSegmentation();
        f.endPass();
        EXPECT_TRUE(edit.isDone());
        EXPECT_EQ(f.stack().groupingLevel(), 0u);
        EXPECT_FALSE(f.walls().empty());
    }
    // A read-only document ends the tool before anything is taken out.
    EditArcProject f;
    // Set before the tool is constructed, since it is the constructor that would take the wall
    // out. The count of one wall shows that it did not.
    f.controller->m_readOnly = true;
    CInputHandlerView2DEditArcWall edit(&f.view, false, true);
    EXPECT_TRUE(edit.isDone());
    EXPECT_EQ(f.walls().size(), 1u);
}

} // namespace
} // namespace quillotest
