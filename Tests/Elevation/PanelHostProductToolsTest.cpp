// The elevation's rectangle tools: an opening, a wall panel or a niche dragged onto the shown wall
// side lands in the wall with the thickness and depth its kind takes, as one undo step.
#include "Core/Elevation/CInputHandlerView2DPanelHostCreateRectProduct.h"

#include "Core/Commands/EKeyModifiers.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallPanel.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/GlobalsWithRoots.h"

#include <gtest/gtest.h>

#include "Core/Commands/CKeyEventArgs.h"
#include "Core/Commands/EVirtualKeyCodes.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace quillotest {
namespace {

struct WithGlobals {
    GlobalsWithRoots globals;
};

// One wall from (0, 0) to (6, 0) shown in the project's elevation controller.
struct RectToolOnWall : WithGlobals, CommandsTestProject {
    explicit RectToolOnWall(float thickness = 0.2f) {
        wall = CWall::createEmptyWall(ground, Ogre::Vector3(0.0f, 0.0f, 0.0f), 2.5f, thickness);
        ground->addProduct(wall.get());
        wall->moveXYControlTo(2, CXPoint(6.0f, 0.0f), false);
        ground->invalidateWallConnections(EWT_StoreyWall);
        ground->getRoomDatabase()->updateWallConnectionsIfRequired();
        context = project->getViewContext(ELEVATION_VIEW);
        view = std::make_shared<CView2DPanelHostResourcer>(project.get(), context);
        controller->setView2DPanelHostResourcer(view);
        controller->m_view = view.get();
        CInterfaceSettings settings = project->getInterfaceSettings();
        settings.m_viewsMode = 4;
        project->setInterfaceSettings(settings);
    }
    ~RectToolOnWall() {
        tool.reset();
        controller->setView2DPanelHostResourcer(nullptr);
        controller->m_view = nullptr;
    }

    void show(int side) {
        view->setPanelHost(wall.get(), side, -1);
        context->setViewMode(int16_t(CView2DPanelHostResourcer::determineElevationViewMode(wall.get(), side)));
        project->forceUpdateAllViewBoxes({view.get()});
    }
    void pick(int number) {
        view->setCurrent2DTool(E2DTool(number), false);
        tool.reset(view->createInputHandler(E2DTool(number)));
    }

    static CPointerEventArgs pointer(CXPoint at, uint32_t kind) {
        CPointerEventArgs args;
        args.device = EPD_Mouse;
        args.primary = true;
        args.position = at;
        args.updateKind = kind;
        // Command keeps the corners where the test puts them.
        args.modifiers = EKM_Command;
        return args;
    }
    // A drag between two points of draw space, sent in the view's own (mirrored) coordinates.
    void drag(CXPoint from, CXPoint to) {
        const CXPoint a = view->transformPoint(from), b = view->transformPoint(to);
        tool->pointerMoved(pointer(a, CPointerEventArgs::UK_None));
        tool->pointerPressed(pointer(a, CPointerEventArgs::UK_LeftPressed));
        tool->pointerMoved(pointer(CXPoint((a.x + b.x) / 2, (a.y + b.y) / 2), CPointerEventArgs::UK_None));
        tool->pointerMoved(pointer(b, CPointerEventArgs::UK_None));
        tool->pointerReleased(pointer(b, CPointerEventArgs::UK_LeftReleased));
        endPass();
    }
    // A draw-space rectangle well inside the shown side.
    CXRect inside() const {
        const CXRect host = view->getMaxPanelHostRect();
        const float x = host.origin.x + host.size.width / 2, y = host.origin.y + host.size.height / 2;
        return CXRect(x - 0.5f, y - 0.6f, 1.0f, 1.2f);
    }
    template <class T> std::vector<CObjPointer<T>> all(EClassIdentification id) const {
        std::vector<CObjPointer<T>> found;
        for (const auto& product : ground->getProducts())
            if (product && product->getClassId() == id)
                found.emplace_back(static_cast<T*>(product.get()));
        return found;
    }

    CObjPointer<CWall> wall;
    CViewContext* context = nullptr;
    std::shared_ptr<CView2DPanelHostResourcer> view;
    std::unique_ptr<CInputHandler> tool;
};

TEST(PanelHostRectTools, theToolTableGivesEachKindItsCursorHelpAndName) {
    struct Row {
        int tool;
        ECursorType cursor;
        const char* help;
        const char* instructor;
        const char* action;
    };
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
        EXPECT_NE(made->getHelpString(), row.help) << "the key has an English text";
        EXPECT_STREQ(CInputHandlerView2DPanelHostCreateRectProduct::actionNameForTool(row.tool), row.action);
    }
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
        EXPECT_FALSE(f.wall->isPanelLinked(opening.get()));
        EXPECT_FALSE(f.stack().canUndo()) << "one step";
        f.stack().redo();
        ASSERT_EQ(f.all<COpening>(ECI_Opening).size(), 1u);
        EXPECT_TRUE(f.wall->isPanelLinked(opening.get()));
    }
}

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

} // namespace
} // namespace quillotest
