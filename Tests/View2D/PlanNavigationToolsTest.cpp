/*
 * Drives the plan's zoom, pan and material picking tools with made-up mouse and key events and
 * checks what they leave behind in the view context, in their own mode and cursor, or at the
 * controller. The zoom and pan tests share one fixture whose context holds zoom and location, so
 * within a test each click starts from the zoom the one before it left, unless the test sets it
 * anew. The picker test builds its own project, because it needs a controller that records the
 * materials it is told of.
 */
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Tools2D/CInputHandlerView2DPanHand.h"
#include "Core/Tools2D/CInputHandlerView2DPickMaterial.h"
#include "Core/Tools2D/CInputHandlerView2DZoom.h"
#include "Core/View2D/CView2DPlanResourcer.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/View2D/PlanChair.h"

#include <gtest/gtest.h>

#include <string>

namespace quillotest {
namespace {

// A base rather than a member, and listed first, so that the globals exist before
// CommandsTestProject is built and outlive it.
struct WithGlobals {
    GlobalsWithRoots globals;
};

// A controller that keeps what the picker tells it.
class MaterialController : public StackController {
public:
    using StackController::StackController;
    void displayHoveredOverMaterial(const std::string& material, const CTextureTransform&) override {
        hovered = material;
    }
    void pickHoveredOverMaterial(const std::string& material, const CTextureTransform&) override { picked = material; }
    // Starts as "none" because the picker reports no material as an empty string; a check for ""
    // therefore shows that a report came.
    std::string hovered = "none", picked = "none";
};

// A storey in a plan view at zoom 1 showing 40 × 40 metres about the origin.
struct NavigationProject : WithGlobals, CommandsTestProject {
    // The project comes from a base and is ready here; the context is declared before the view
    // because the view is built from its raw pointer.
    NavigationProject() : context(new CViewContext(PLAN_VIEW, 0.01f)), view(nullptr, project.get(), context.get()) {
        controller->m_view = &view;
        context->setInspectedProduct(ground);
        context->setZoomMode(CViewContext::EZM_Explicit);
        context->setZoom(1.0f);
        // Origin and size, so both axes run from -20 to 20; the rectangle test divides this width
        // of 40.
        view.setVisibleRect(CXRect(-20, -20, 40, 40));
    }
    // Members die before bases, so the controller's pointer is cleared while the view still exists
    // and the base never holds a dangling one.
    ~NavigationProject() { controller->m_view = nullptr; }

    static CPointerEventArgs mouse(CXPoint at, uint32_t kind, uint32_t modifiers = EKM_None) {
        CPointerEventArgs args;
        args.device = EPD_Mouse;
        args.primary = true;
        args.position = at;
        args.updateKind = kind;
        args.modifiers = modifiers;
        return args;
    }
    // Press and release share one point with no move between them, which the zoom tool takes as a
    // click and not as a rectangle.
    void click(CInputHandler& tool, CXPoint at, uint32_t modifiers = EKM_None) {
        tool.pointerPressed(mouse(at, CPointerEventArgs::UK_LeftPressed, modifiers));
        tool.pointerReleased(mouse(at, CPointerEventArgs::UK_LeftReleased, modifiers));
    }
    float zoom() const { return context->getZoom(); }

    CObjPointer<CViewContext> context;
    CView2DPlanResourcer view;
};

TEST(PlanZoomTool, aClickZoomsByTheFactorAndOptionInvertsIt) {
    NavigationProject f;
    CInputHandlerView2DZoom in(&f.view, true);
    f.click(in, {2, 1});
    EXPECT_FLOAT_EQ(f.zoom(), 1.414213f);
    EXPECT_FALSE(in.isActive()) << "the tool is idle again";
    f.click(in, {2, 1}, EKM_Option);
    // The zoom goes on from the first click, so the product lands just under 1 and is compared
    // with a tolerance.
    EXPECT_NEAR(f.zoom(), 1.414213f * 0.70710677f, 1e-5f) << "Option zooms out";

    f.context->setZoom(1.0f);
    CInputHandlerView2DZoom out(&f.view, false);
    EXPECT_EQ(out.getHelpInstructorStringID(), "tool_zoom_out");
    f.click(out, {0, 0});
    EXPECT_FLOAT_EQ(f.zoom(), 0.70710677f);
    // Option held while idle flips the tool at once, and letting go flips it back.
    CKeyEventArgs option;
    // No button is down here: the key event alone switches between the two idle modes, although
    // keyModifiers returns false.
    option.modifiers = EKM_Option;
    EXPECT_FALSE(out.keyModifiers(option));
    EXPECT_EQ(out.getMode(), CInputHandlerView2DZoom::EM_InIdle);
    EXPECT_EQ(out.getHelpInstructorStringID(), "tool_zoom_in");
    option.modifiers = EKM_None;
    out.keyModifiers(option);
    EXPECT_EQ(out.getMode(), CInputHandlerView2DZoom::EM_OutIdle);
}

TEST(PlanZoomTool, aRectangleZoomsToItAndTheCursorShowsTheLimits) {
    NavigationProject f;
    CInputHandlerView2DZoom in(&f.view, true);
    // The events are sent one by one because click() has no move, and it is the move that spans
    // the rectangle. From 0,0 to 10,10 it is 10 wide, so zoom 1 becomes 1 × 40 / 10 = 4.
    in.pointerPressed(NavigationProject::mouse({0, 0}, CPointerEventArgs::UK_LeftPressed));
    in.pointerMoved(NavigationProject::mouse({10, 10}, CPointerEventArgs::UK_None));
    EXPECT_TRUE(in.isActive());
    in.pointerReleased(NavigationProject::mouse({10, 10}, CPointerEventArgs::UK_LeftReleased));
    EXPECT_NEAR(f.zoom(), 4.0f, 1e-4f) << "40 metres shown, 10 asked for";
    EXPECT_TRUE(f.view.getRubberBandRect().isEmpty());

    // One more step in would give 25 × 1.414213, about 35.4, so the click has to be held at the
    // limit.
    f.context->setZoom(25.0f);
    EXPECT_EQ(in.getCursor(nullptr), ECursorType(16));
    f.click(in, {0, 0});
    EXPECT_LE(f.zoom(), 25.0f) << "never beyond 25";
    // The cursor depends on the direction as well as the zoom: at 0.1 the outward tool shows its
    // limit cursor, while the inward one still has room. A further step out would give about 0.07.
    f.context->setZoom(0.1f);
    CInputHandlerView2DZoom out(&f.view, false);
    EXPECT_EQ(out.getCursor(nullptr), ECursorType(16));
    EXPECT_EQ(in.getCursor(nullptr), ECursorType(15));
    f.click(out, {0, 0});
    EXPECT_GE(f.zoom(), 0.1f) << "never below 0.1";
}

TEST(PlanPanTool, aDragKeepsThePressedPointUnderThePointer) {
    NavigationProject f;
    CInputHandlerView2DPanHand pan(&f.view);
    EXPECT_EQ(pan.getCursor(nullptr), ECT_OpenHand);
    pan.pointerPressed(NavigationProject::mouse({1, 1}, CPointerEventArgs::UK_LeftPressed));
    EXPECT_TRUE(pan.isActive());
    EXPECT_EQ(pan.getCursor(nullptr), ECT_ClosedHand);
    pan.pointerMoved(NavigationProject::mouse({4, -1}, CPointerEventArgs::UK_None));
    // The location moves by the pressed point minus the pointer: 1 - 4 = -3 across and 1 - (-1) =
    // 2 along y.
    EXPECT_FLOAT_EQ(f.context->getLocation().x, -3.0f);
    EXPECT_FLOAT_EQ(f.context->getLocation().y, 2.0f);
    pan.pointerReleased(NavigationProject::mouse({4, -1}, CPointerEventArgs::UK_LeftReleased));
    EXPECT_FALSE(pan.isActive());
}

TEST(PlanMaterialPicker, onlyACatalogMaterialUnderThePointerIsOffered) {
    GlobalsWithRoots globals;
    // Declared before the project, as are the globals, so that both outlive it when the locals are
    // destroyed in reverse order.
    CXSimpleRunLoop loop;
    auto* controller = new MaterialController(loop);
    CProject project(controller, CProject::SKY_None);
    CBuildingStorey* ground = project.getCurrentBuildingStorey();
    CObjPointer<CViewContext> context(new CViewContext(PLAN_VIEW, 0.01f));
    context->setInspectedProduct(ground);
    CView2DPlanResourcer view(nullptr, &project, context.get());
    view.setVisibleRect(CXRect(-20, -20, 40, 40));
    CObjPointer<CFurniture> chair(new CFurniture(ground, true));
    chair->createRepresentation(MODEL_VIEW, 1.0f)->insertItemAt(CObjPointer<CRepresentItem>(new UnitBoxItem), 0);
    chair->invalidateModel();
    ground->addProduct(chair.get());
    // Comes after the model box is inserted, because the plan bounds are taken from the chair's
    // local box.
    givePlanSymbol(*chair);
    chair->setMaterialNameAt(0, "Wood");

    EXPECT_TRUE(CInputHandlerView2DPickMaterial::isGuidName("{7aab4d66-75f4-6743-bfdb-e7d72898935b}"));
    EXPECT_FALSE(CInputHandlerView2DPickMaterial::isGuidName("Wood"));
    // The last group has 11 digits instead of 12, so braces and dashes alone do not make a name
    // pass.
    EXPECT_FALSE(CInputHandlerView2DPickMaterial::isGuidName("{7aab4d66-75f4-6743-bfdb-e7d72898935}"));
    {
        // The inner scope ends the picker's life before the last check, which looks at what its
        // destruction reports.
        CInputHandlerView2DPickMaterial picker(&view);
        EXPECT_EQ(picker.getTrackingOptions(), 7u);
        // Nothing under the pointer.
        picker.pointerMoved(NavigationProject::mouse({9, 9}, CPointerEventArgs::UK_None));
        // Over empty floor the picker still reports, with an empty name, and so replaces the
        // initial "none".
        EXPECT_EQ(controller->hovered, "");
        picker.pointerPressed(NavigationProject::mouse({9, 9}, CPointerEventArgs::UK_LeftPressed));
        EXPECT_TRUE(picker.isActive());
        picker.pointerReleased(NavigationProject::mouse({9, 9}, CPointerEventArgs::UK_LeftReleased));
        EXPECT_EQ(controller->picked, "");
        EXPECT_FALSE(picker.isActive());
        EXPECT_FALSE(picker.isDone()) << "the interface changes tools after a pick";
        // A material that is not the catalog's.
        picker.pointerMoved(NavigationProject::mouse({0.5f, 0.5f}, CPointerEventArgs::UK_None));
        EXPECT_EQ(controller->hovered, "");
        chair->setMaterialNameAt(0, "{7aab4d66-75f4-6743-bfdb-e7d72898935b}");
        // The pointer has not moved, but the chair's material has changed; another move event
        // makes the picker look again.
        picker.pointerMoved(NavigationProject::mouse({0.5f, 0.5f}, CPointerEventArgs::UK_None));
        EXPECT_EQ(controller->hovered, "{7aab4d66-75f4-6743-bfdb-e7d72898935b}");
        picker.pointerPressed(NavigationProject::mouse({0.5f, 0.5f}, CPointerEventArgs::UK_LeftPressed));
        picker.pointerReleased(NavigationProject::mouse({0.5f, 0.5f}, CPointerEventArgs::UK_LeftReleased));
        EXPECT_EQ(controller->picked, "{7aab4d66-75f4-6743-bfdb-e7d72898935b}");
        // Set back to a value the picker does not send, so the empty string found after the scope
        // must come from its end.
        controller->hovered = "none";
    }
    EXPECT_EQ(controller->hovered, "") << "leaving the tool clears the hover";
}

} // namespace
} // namespace quillotest
