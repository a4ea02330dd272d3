/*
 * Shows a single wall in an elevation controller and drives the view's tools with made-up pointer
 * and key events, so that tests pass through the same input handlers as a user. A test first calls
 * show, then pick to create a handler, and then sends drags, clicks or keys to it. Points are
 * given in draw space and converted on the way in. The second fixture goes through these steps
 * itself to start with a finished opening and the selection tool.
 */
#pragma once

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Elevation/CInputHandlerView2DPanelHostSelection.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/GlobalsWithRoots.h"

#include <memory>
#include <vector>

namespace quillotest {

// Being the first base of the fixture, it is constructed before the project and destroyed after
// it, so the globals outlast everything that may use them.
struct OneWallGlobals {
    GlobalsWithRoots globals;
};

// One wall from (0, 0) to (6, 0) shown in the project's elevation controller.
struct OneWallInElevation : OneWallGlobals, CommandsTestProject {
    // Builds the wall and registers the view, but shows no side yet; show does that.
    explicit OneWallInElevation(float thickness = 0.2f) {
        wall = CWall::createEmptyWall(ground, Ogre::Vector3(0.0f, 0.0f, 0.0f), 2.5f, thickness);
        ground->addProduct(wall.get());
        // Control 2 is the wall's end point. The connections are invalidated and updated after the
        // move, so that they match the final length.
        wall->moveXYControlTo(2, CXPoint(6.0f, 0.0f), false);
        ground->invalidateWallConnections(EWT_StoreyWall);
        ground->getRoomDatabase()->updateWallConnectionsIfRequired();
        context = project->getViewContext(ELEVATION_VIEW);
        view = std::make_shared<CView2DPanelHostResourcer>(project.get(), context);
        // The controller gets a share of the view and also a plain pointer to it; the destructor
        // must clear both.
        controller->setView2DPanelHostResourcer(view);
        controller->m_view = view.get();
        // The settings are copied, changed in one field and set back, so the other fields keep
        // their values.
        CInterfaceSettings settings = project->getInterfaceSettings();
        settings.m_viewsMode = 4;
        project->setInterfaceSettings(settings);
    }
    ~OneWallInElevation() {
        // The handler was made by the view, so it goes first, while the view and project are still
        // whole.
        tool.reset();
        controller->setView2DPanelHostResourcer(nullptr);
        controller->m_view = nullptr;
    }

    // The view mode depends on host and side, so it is set again whenever either changes, and the
    // boxes are updated after that.
    void show(int side) {
        view->setPanelHost(wall.get(), side, -1);
        context->setViewMode(int16_t(CView2DPanelHostResourcer::determineElevationViewMode(wall.get(), side)));
        project->forceUpdateAllViewBoxes({view.get()});
    }
    void pick(int number) {
        view->setCurrent2DTool(E2DTool(number), false);
        // The new handler is created before the old one is destroyed, because reset receives it as
        // its argument.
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
        // A move to the midpoint comes between press and end, so the tool sees a drag in progress
        // and not one jump. From (0, 0) to (2, 4) in view coordinates it would be at (1, 2).
        tool->pointerMoved(pointer(CXPoint((a.x + b.x) / 2, (a.y + b.y) / 2), CPointerEventArgs::UK_None));
        tool->pointerMoved(pointer(b, CPointerEventArgs::UK_None));
        tool->pointerReleased(pointer(b, CPointerEventArgs::UK_LeftReleased));
        endPass();
    }
    // A draw-space rectangle well inside the shown side.
    CXRect inside() const {
        // Centres a 1 by 1.2 rectangle on the host: for a host rectangle from (0, 0), 6 wide and
        // 2.5 high, the result would start at (2.5, 0.65). The host must be larger than that for
        // it to lie inside.
        const CXRect host = view->getMaxPanelHostRect();
        const float x = host.origin.x + host.size.width / 2, y = host.origin.y + host.size.height / 2;
        return CXRect(x - 0.5f, y - 0.6f, 1.0f, 1.2f);
    }
    // A click at a point of draw space: the contour tools commit a corner on each.
    void click(CXPoint at, bool primary = true) {
        CPointerEventArgs press = pointer(view->transformPoint(at), CPointerEventArgs::UK_LeftPressed);
        press.primary = primary;
        tool->pointerPressed(press);
        // A press that is not primary ends here, with no release sent.
        if (!primary)
            return;
        tool->pointerReleased(pointer(view->transformPoint(at), CPointerEventArgs::UK_LeftReleased));
    }
    void key(uint32_t code) {
        CKeyEventArgs args;
        args.keyCode = code;
        tool->keyDown(args);
        endPass();
    }
    // Matches the exact class, not derived ones. The cast relies on the caller giving an id that
    // belongs to T.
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

// A 1 by 1.2 opening from draw (2.5, 1) on the shown side of the wall, made by the rectangle tool.
struct OpeningOnWall : OneWallInElevation {
    // The side must be shown before the drag, as the drag converts its points through the view.
    explicit OpeningOnWall(int side) {
        show(side);
        pick(48);
        drag(CXPoint(2.5f, 1.0f), CXPoint(3.5f, 2.2f));
        for (const auto& product : ground->getProducts())
            if (product && product->getClassId() == ECI_Opening)
                opening = CObjPointer<COpening>(static_cast<COpening*>(product.get()));
        // Drops the actions recorded while making the opening, so that an undo in a test reaches
        // only what the test did.
        stack().removeAllActions();
        pick(0);
    }
    // The cast is unchecked and holds only while tool 0 is current, as the constructor leaves it.
    // gesture relies on it too, so neither is for use after picking another tool.
    CInputHandlerView2DPanelHostSelection* selection() const {
        return static_cast<CInputHandlerView2DPanelHostSelection*>(tool.get());
    }
    static CPointerEventArgs mouse(CXPoint at, uint32_t kind, uint32_t modifiers) {
        CPointerEventArgs args = pointer(at, kind);
        args.modifiers = modifiers;
        return args;
    }
    // A press, moves through the points and a release, all in draw space.
    void gesture(const std::vector<CXPoint>& points, uint32_t modifiers = EKM_Command) {
        // The list must hold at least one point. A single point gives a press and release on the
        // spot; with more, the last point gets both a move and the release.
        tool->pointerPressed(mouse(view->transformPoint(points.front()), CPointerEventArgs::UK_LeftPressed, modifiers));
        for (size_t i = 1; i < points.size(); ++i)
            tool->pointerMoved(mouse(view->transformPoint(points[i]), CPointerEventArgs::UK_None, modifiers));
        tool->pointerReleased(mouse(view->transformPoint(points.back()), CPointerEventArgs::UK_LeftReleased, modifiers));
        // A handler still waiting after its press gets one periodic call here, since the test
        // sends these calls itself.
        if (selection() && selection()->getPickState() == CInputHandlerView2DSelectionBase::EPS_WaitingAfterPress)
            selection()->periodic();
        endPass();
    }
    // Clears first, because selectProduct only adds, so exactly this product ends up selected.
    void select(CProduct* product) {
        project->getSelection()->deselectAll();
        project->getSelection()->selectProduct(CObjPointer<CProduct>(product));
    }
    CXRect bound() const {
        CXRect r;
        EXPECT_TRUE(opening->get2DBoundInEV(r, view.get()));
        return r;
    }
    // In draw space, so the result can go straight into gesture, which converts it to view
    // coordinates.
    CXPoint handleAt(int handle) const { return opening->getXYHandleLocationInElevationView(handle, view.get()); }

    CObjPointer<COpening> opening;
};

} // namespace quillotest
