// The elevation's rectangle tools: an opening, a wall panel or a niche dragged onto the shown wall
// side lands in the wall with the thickness and depth its kind takes, as one undo step.
#include "Core/Elevation/CInputHandlerView2DPanelHostCreateContourProduct.h"
#include "Core/Elevation/CInputHandlerView2DPanelHostCreateRectProduct.h"

#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallPanel.h"
#include "Tests/Elevation/OneWallInElevation.h"

#include <gtest/gtest.h>

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace quillotest {
namespace {

using RectToolOnWall = OneWallInElevation;

TEST(PanelHostRectTools, theToolTableGivesEachKindItsCursorHelpAndName) {
    struct Row {
        int tool;
        ECursorType cursor;
        const char* help;
        const char* instructor;
        const char* action;
    };
    // Two tool numbers stand for each kind and must behave alike here: 48 and 49 for openings, 52
    // and 53 for wall panels, 56 and 57 for niches.
    const Row rows[] = {
        {48, ECursorType(27), "tool_opening_rect_helpstr", "tool_create_opening_rect", "Create Opening"},
        {49, ECursorType(27), "tool_opening_rect_helpstr", "tool_create_opening_rect", "Create Opening"},
        {52, ECursorType(28), "tool_wall_panel_rect_helpstr", "tool_create_wall_panel_rect", "Create Wall Panel"},
        {53, ECursorType(28), "tool_wall_panel_rect_helpstr", "tool_create_wall_panel_rect", "Create Wall Panel"},
        {56, ECursorType(26), "tool_niche_rect_helpstr", "tool_create_niche_rect", "Create Niche"},
        {57, ECursorType(26), "tool_niche_rect_helpstr", "tool_create_niche_rect", "Create Niche"},
    };
    RectToolOnWall f;
    f.show(1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tool);
        f.pick(row.tool);
        auto* made = dynamic_cast<CInputHandlerView2DPanelHostCreateRectProduct*>(f.tool.get());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getCursor(nullptr), row.cursor);
        EXPECT_EQ(made->getHelpInstructorStringID(), row.instructor);
        EXPECT_FALSE(made->getHelpString().empty());
        // row.help is the lookup key, so getting it back unchanged would mean that no text was
        // found for it.
        EXPECT_NE(made->getHelpString(), row.help) << "the key has an English text";
        EXPECT_STREQ(CInputHandlerView2DPanelHostCreateRectProduct::actionNameForTool(row.tool), row.action);
    }
    // 47 belongs to the contour tools, so a rectangle handler built with it matches no row of the
    // table and falls back to the arrow and empty strings instead of failing.
    CInputHandlerView2DPanelHostCreateRectProduct other(f.view.get(), E2DTool(47));
    EXPECT_EQ(other.getCursor(nullptr), ECT_Arrow);
    EXPECT_TRUE(other.getHelpString().empty());
    EXPECT_TRUE(other.getHelpInstructorStringID().empty());
}

TEST(PanelHostRectTools, anOpeningDraggedOnEitherSideCutsThroughTheWallAsOneStep) {
    for (int side : {1, 0}) {
        SCOPED_TRACE(side);
        RectToolOnWall f;
        f.show(side);
        f.pick(48);
        const CXRect rect = f.inside();
        f.drag(rect.origin, CXPoint(rect.getMaxX(), rect.getMaxY()));

        const auto openings = f.all<COpening>(ECI_Opening);
        ASSERT_EQ(openings.size(), 1u);
        const CObjPointer<COpening> opening = openings[0];
        // The default wall is 0.2 thick and an opening takes the full thickness, so with its
        // location on the wall's middle line it reaches from face to face.
        EXPECT_NEAR(opening->getThickness(), 0.2f, 1e-5f);
        EXPECT_TRUE(f.wall->isPanelLinked(opening.get())) << "the wall cuts it";
        EXPECT_NEAR(opening->getLocation().y, 0.0f, 1e-4f) << "centred in the wall";
        CXRect bound;
        ASSERT_TRUE(opening->get2DBoundInEV(bound, f.view.get()));
        EXPECT_NEAR(bound.origin.x, rect.origin.x, 1e-3f);
        EXPECT_NEAR(bound.origin.y, rect.origin.y, 1e-3f);
        EXPECT_NEAR(bound.size.width, rect.size.width, 1e-3f);
        EXPECT_NEAR(bound.size.height, rect.size.height, 1e-3f);
        EXPECT_NEAR(opening->getElevation(), rect.origin.y, 1e-3f) << "the sill where the drag began";
        EXPECT_TRUE(f.project->getSelection()->isSelectedProduct(opening.get()));
        EXPECT_FALSE(f.project->isOperationInProgress());
        EXPECT_TRUE(f.view->getOperMeasurements().empty());

        ASSERT_TRUE(f.stack().canUndo());
        EXPECT_STREQ(f.stack().undoActionName(), "Create Opening");
        f.stack().undo();
        EXPECT_TRUE(f.all<COpening>(ECI_Opening).empty());
        // opening still points at the product after undo has taken it off the storey, so the wall
        // can be asked about it. Redo has to bring back this same product, as the link is checked
        // again with the same pointer.
        EXPECT_FALSE(f.wall->isPanelLinked(opening.get()));
        EXPECT_FALSE(f.stack().canUndo()) << "one step";
        f.stack().redo();
        ASSERT_EQ(f.all<COpening>(ECI_Opening).size(), 1u);
        EXPECT_TRUE(f.wall->isPanelLinked(opening.get()));
    }
}

// Both tools make a CWallPanel, and the thickness tells the kinds apart: a niche in this 0.3 wall
// gets -(0.3 / 2) = -0.15, the minus meaning into the wall, and a new wall panel gets 0.
TEST(PanelHostRectTools, panelsLieOnTheFaceAndNichesGoHalfTheWallIn) {
    RectToolOnWall f(0.3f);
    f.show(1);
    f.pick(56);
    const CXRect rect = f.inside();
    f.drag(rect.origin, CXPoint(rect.getMaxX(), rect.getMaxY()));
    auto panels = f.all<CWallPanel>(ECI_WallPanel);
    ASSERT_EQ(panels.size(), 1u);
    const CObjPointer<CWallPanel> niche = panels[0];
    EXPECT_NEAR(panels[0]->getThickness(), -0.15f, 1e-5f);
    EXPECT_TRUE(f.wall->isPanelLinked(panels[0].get()));
    EXPECT_STREQ(f.stack().undoActionName(), "Create Niche");

    f.pick(52);
    f.drag(CXPoint(rect.origin.x + 1.5f, rect.origin.y), CXPoint(rect.getMaxX() + 1.5f, rect.getMaxY()));
    panels = f.all<CWallPanel>(ECI_WallPanel);
    ASSERT_EQ(panels.size(), 2u);
    // The storey keeps its products in an order of its own.
    const CObjPointer<CWallPanel> panel = panels[0] == niche ? panels[1] : panels[0];
    EXPECT_NEAR(panel->getThickness(), 0.0f, 1e-6f);
    EXPECT_TRUE(f.wall->isPanelLinked(panel.get()));
    EXPECT_STREQ(f.stack().undoActionName(), "Create Wall Panel");
}

// A wall panel or a niche drawn on either side belongs to that side: it faces that side's viewer,
// shows in that side's elevation at the drawn rectangle and is taken by its selection.
TEST(PanelHostRectTools, aPanelDrawnOnEitherSideBelongsToThatSide) {
    for (int side : {0, 1})
        for (int tool : {52, 56}) {
            SCOPED_TRACE(testing::Message() << "side " << side << " tool " << tool);
            RectToolOnWall f(0.3f);
            f.show(side);
            f.pick(tool);
            const CXRect rect = f.inside();
            f.drag(rect.origin, CXPoint(rect.getMaxX(), rect.getMaxY()));
            const auto panels = f.all<CWallPanel>(ECI_WallPanel);
            ASSERT_EQ(panels.size(), 1u);
            EXPECT_TRUE(panels[0]->isPanelOnHostSide(side, f.wall.get()));
            // Asking for the other side as well catches a panel that counts for both; with side 0
            // this call asks for 1 - 0 = 1.
            EXPECT_FALSE(panels[0]->isPanelOnHostSide(1 - side, f.wall.get()));
            EXPECT_TRUE(f.view->doesProductBelongToCurrentPanelHost(panels[0].get()));
            CXRect bound;
            ASSERT_TRUE(panels[0]->get2DBoundInEV(bound, f.view.get()));
            EXPECT_NEAR(bound.origin.x, rect.origin.x, 1e-3f);
            EXPECT_NEAR(bound.size.width, rect.size.width, 1e-3f);
        }
}

// The cases share one wall, so each gesture has to put back any flag or host it changes. A product
// or undo step left behind by one case would also show up in the checks of the cases after it.
TEST(PanelHostRectTools, nothingIsMadeWithoutADragAHostOrWriteAccess) {
    RectToolOnWall f;
    f.show(1);
    const CXRect rect = f.inside();
    const CXPoint a = rect.origin, b(rect.getMaxX(), rect.getMaxY());
    struct Case {
        const char* name;
        std::function<void(RectToolOnWall&)> gesture;
    };
    const Case cases[] = {
        {"a click, which waits for the second corner, then Escape",
         [&](RectToolOnWall& g) {
             // Equal ends turn the drag into a click, after which the tool is still active. Escape
             // has to end that waiting state with nothing made.
             g.drag(a, a);
             EXPECT_TRUE(g.tool->isActive());
             CKeyEventArgs escape;
             escape.keyCode = EVK_Escape;
             g.tool->keyUp(escape);
             g.endPass();
         }},
        {"a rectangle too thin", [&](RectToolOnWall& g) { g.drag(a, CXPoint(b.x, a.y + 0.005f)); }},
        {"Escape during the drag",
         [&](RectToolOnWall& g) {
             // The events are sent one by one instead of through drag, since Escape must come
             // between the move and the release. The late release then reaches a tool that has
             // already given up, and it must not make an opening from the two corners.
             const CXPoint va = g.view->transformPoint(a), vb = g.view->transformPoint(b);
             g.tool->pointerPressed(RectToolOnWall::pointer(va, CPointerEventArgs::UK_LeftPressed));
             g.tool->pointerMoved(RectToolOnWall::pointer(vb, CPointerEventArgs::UK_None));
             CKeyEventArgs escape;
             escape.keyCode = EVK_Escape;
             g.tool->keyUp(escape);
             g.tool->pointerReleased(RectToolOnWall::pointer(vb, CPointerEventArgs::UK_LeftReleased));
             g.endPass();
         }},
        {"a read-only document",
         [&](RectToolOnWall& g) {
             g.controller->m_readOnly = true;
             g.drag(a, b);
             g.controller->m_readOnly = false;
         }},
        {"a free elevation",
         [&](RectToolOnWall& g) {
             // With the default host switched off, the tool is picked anew, replacing the one from
             // the loop, so that it starts out in the free elevation. show(1) then brings the wall
             // back for the next case.
             g.view->setDefaultPanelHost(false);
             g.pick(48);
             g.drag(a, b);
             g.show(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.pick(48);
        c.gesture(f);
        EXPECT_TRUE(f.all<COpening>(ECI_Opening).empty());
        EXPECT_FALSE(f.stack().canUndo()) << "no step";
        EXPECT_EQ(f.stack().groupingLevel(), 0u) << "no group left open";
        EXPECT_FALSE(f.project->isOperationInProgress());
        EXPECT_TRUE(f.view->getOperMeasurements().empty());
    }
}

TEST(PanelHostContourTools, theToolTableGivesEachKindItsCursorHelpAndInstructor) {
    struct Row {
        int tool;
        ECursorType cursor;
        const char* instructor;
    };
    // Again two numbers share each kind, and they come just before the pair of the matching
    // rectangle tools: 46 and 47 against 48 and 49.
    const Row rows[] = {
        {46, ECursorType(27), "tool_create_opening"},   {47, ECursorType(27), "tool_create_opening"},
        {50, ECursorType(28), "tool_create_wall_panel"}, {51, ECursorType(28), "tool_create_wall_panel"},
        {54, ECursorType(26), "tool_create_niche"},     {55, ECursorType(26), "tool_create_niche"},
    };
    RectToolOnWall f;
    f.show(1);
    const CXRect rect = f.inside();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tool);
        f.pick(row.tool);
        auto* made = dynamic_cast<CInputHandlerView2DPanelHostCreateContourProduct*>(f.tool.get());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getCursor(nullptr), row.cursor);
        EXPECT_EQ(made->getHelpInstructorStringID(), row.instructor);
        // Kept from before the first click, because the text has to change once drawing is under
        // way. The search for _helpstr below detects a raw key, whose ending would still show if
        // no text was found.
        const std::string idle = made->getHelpString();
        EXPECT_FALSE(idle.empty());
        EXPECT_EQ(idle.find("_helpstr"), std::string::npos) << "the key has an English text";
        f.click(rect.origin);
        EXPECT_TRUE(made->isActive());
        EXPECT_NE(made->getHelpString(), idle) << "drawing has its own help";
        f.key(EVK_Escape);
        EXPECT_FALSE(f.stack().canUndo()) << "one corner makes nothing";
    }
    // 48 is a rectangle tool's number, so here the contour handler is the one that falls back to
    // the arrow and empty strings.
    CInputHandlerView2DPanelHostCreateContourProduct other(f.view.get(), E2DTool(48));
    EXPECT_EQ(other.getCursor(nullptr), ECT_Arrow);
    EXPECT_TRUE(other.getHelpString().empty());
    EXPECT_TRUE(other.getHelpInstructorStringID().empty());
}

TEST(PanelHostContourTools, anOutlineDrawnPointByPointBecomesOneProductInTheWall) {
    struct Case {
        int tool;
        float wallThickness;
        int side;
        EClassIdentification made;
        float thickness;
    };
    // The thickness follows from the kind and the wall: a niche takes minus half of 0.3, which is
    // -0.15, an opening all of 0.2, and a wall panel 0.
    const Case cases[] = {
        {54, 0.3f, 1, ECI_WallPanel, -0.15f},
        {46, 0.2f, 1, ECI_Opening, 0.2f},
        {46, 0.2f, 0, ECI_Opening, 0.2f},
        {50, 0.2f, 0, ECI_WallPanel, 0.0f},
        {54, 0.3f, 0, ECI_WallPanel, -0.15f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool << " side " << c.side);
        RectToolOnWall f(c.wallThickness);
        f.show(c.side);
        f.pick(c.tool);
        const CXRect rect = f.inside();
        // A triangle over a rectangle's corner: an outline no rectangle tool draws.
        const CXPoint corners[] = {rect.origin, CXPoint(rect.getMaxX(), rect.origin.y),
                                   CXPoint(rect.getMaxX(), rect.getMaxY()), CXPoint(rect.origin.x, rect.getMaxY() - 0.3f)};
        // Four corners are clicked. The last lies 0.3 below the rectangle's own corner, so the top
        // edge slopes while the outline still touches all four sides of rect. That is why the
        // bounds checked below equal rect although the shape is no rectangle.
        for (const CXPoint& corner : corners)
            f.click(corner);
        // Up to here the group is still open. Escape then finishes the outline and closes the
        // group, so the level goes from 1 here to 0 in the checks further down.
        EXPECT_EQ(f.stack().groupingLevel(), 1u) << "the drawing is one open step";
        EXPECT_TRUE(f.project->isOperationInProgress());
        f.key(EVK_Escape);

        // Collected as CPanel, so that the checks below serve openings and wall panels alike. The
        // class id is compared before the cast, which does no check of its own.
        std::vector<CObjPointer<CPanel>> made;
        for (const auto& product : f.ground->getProducts())
            if (product && product->getClassId() == c.made)
                made.emplace_back(static_cast<CPanel*>(product.get()));
        ASSERT_EQ(made.size(), 1u);
        const CObjPointer<CPanel> product = made[0];
        EXPECT_NEAR(product->getThickness(), c.thickness, 1e-5f);
        EXPECT_TRUE(f.wall->isPanelLinked(product.get()));
        if (c.made == ECI_Opening) {
            EXPECT_NEAR(product->getLocation().y, 0.0f, 1e-4f) << "an opening stands centred in the wall";
        }
        CXRect bound;
        ASSERT_TRUE(product->get2DBoundInEV(bound, f.view.get()));
        EXPECT_NEAR(bound.origin.x, rect.origin.x, 1e-3f);
        EXPECT_NEAR(bound.origin.y, rect.origin.y, 1e-3f);
        EXPECT_NEAR(bound.size.width, rect.size.width, 1e-3f);
        EXPECT_NEAR(bound.size.height, rect.size.height, 1e-3f);
        const std::shared_ptr<CXBezierPath> shape = product->getShape(ELEVATION_VIEW);
        ASSERT_TRUE(shape);
        // Four corners need at least four path elements, a move to the first and a line to each of
        // the other three; closing the path may add more.
        EXPECT_GE(shape->getElementCount(), 4);
        EXPECT_TRUE(f.project->getSelection()->isSelectedProduct(product.get()));
        EXPECT_FALSE(f.project->isOperationInProgress());
        EXPECT_TRUE(f.view->getOperMeasurements().empty());
        EXPECT_EQ(f.stack().groupingLevel(), 0u);
        ASSERT_TRUE(f.stack().canUndo());
        // The contour tools name the step Create for all three kinds, unlike the rectangle tools,
        // which name the product as well.
        EXPECT_STREQ(f.stack().undoActionName(), "Create");
        f.stack().undo();
        EXPECT_TRUE(f.all<CPanel>(c.made).empty());
        EXPECT_FALSE(f.stack().canUndo()) << "one step";
        f.stack().redo();
        EXPECT_EQ(f.all<CPanel>(c.made).size(), 1u);
        EXPECT_TRUE(f.wall->isPanelLinked(product.get()));
    }
}

// Goes through the ways a drawing can end. Whatever the way, no group or operation may stay open.
// An opening is left in the one case whose corners enclose an area on a hosted wall in a writable
// document.
TEST(PanelHostContourTools, everyEndClosesTheStepAndAnOutlineWithoutAreaLeavesNone) {
    RectToolOnWall f;
    f.show(1);
    const CXRect rect = f.inside();
    const CXPoint a = rect.origin, b(rect.getMaxX(), rect.origin.y), c(rect.getMaxX(), rect.getMaxY());
    struct Case {
        const char* name;
        bool kept;
        std::function<void(RectToolOnWall&)> gesture;
    };
    const Case cases[] = {
        {"Escape while a second finger is down, after three corners", true,
         [&](RectToolOnWall& g) {
             g.click(a), g.click(b), g.click(c);
             // Passing false makes this click end in the ES_SecondPointer state, which the
             // assertion confirms before Escape is sent. A failed ASSERT returns from this lambda
             // alone, so the checks after k.gesture would still run.
             g.click(c, false);
             ASSERT_EQ(static_cast<CInputHandlerView2DCreateContourBase*>(g.tool.get())->getState(),
                       CInputHandlerView2DCreateContourBase::ES_SecondPointer);
             g.key(EVK_Escape);
         }},
        {"Escape while a second finger is down, after one corner", false,
         [&](RectToolOnWall& g) {
             g.click(a);
             g.click(a, false);
             g.key(EVK_Escape);
         }},
        {"three corners on one line", false,
         [&](RectToolOnWall& g) {
             // The third point keeps b's y, and a and b both lie at rect.origin.y, so the outline
             // is flat: three corners are enough in number but enclose no area.
             g.click(a), g.click(b), g.click(CXPoint(b.x + 0.5f, b.y));
             g.key(EVK_Escape);
         }},
        {"the tool dropped while drawing", false,
         [&](RectToolOnWall& g) {
             g.click(a), g.click(b);
             // Destroying the handler in the middle of a drawing has to close its group and the
             // running operation, as no Escape arrives to do it. The endPass after the gesture
             // then runs with no tool set.
             g.tool.reset();
         }},
        {"a read-only document", false,
         [&](RectToolOnWall& g) {
             g.controller->m_readOnly = true;
             g.click(a), g.click(b), g.click(c);
             g.key(EVK_Escape);
             g.controller->m_readOnly = false;
         }},
        {"a free elevation", false,
         [&](RectToolOnWall& g) {
             g.view->setDefaultPanelHost(false);
             g.pick(46);
             g.click(a), g.click(b), g.click(c);
             g.key(EVK_Escape);
             g.show(1);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        f.pick(46);
        k.gesture(f);
        f.endPass();
        EXPECT_EQ(f.stack().groupingLevel(), 0u) << "no group left open";
        EXPECT_FALSE(f.project->isOperationInProgress());
        EXPECT_EQ(f.all<COpening>(ECI_Opening).size(), k.kept ? 1u : 0u);
        EXPECT_EQ(f.stack().canUndo(), k.kept);
        if (k.kept) {
            EXPECT_STREQ(f.stack().undoActionName(), "Create");
            // Undo takes the kept opening away, since the later cases would otherwise count one
            // too many. The stack is then emptied, so that neither undo nor redo entries carry
            // over.
            f.stack().undo();
            f.stack().removeAllActions();
        }
    }
}

} // namespace
} // namespace quillotest
