/*
 * Lets a test draw with a plan tool through clicks, double clicks and drags, then read the outcome
 * as products or as saved text. The constructor links controller, view and context before it
 * creates the tool, and empties the undo stack last, so the actions a test finds there are not
 * those of the setup. The contour and rectangle gestures finish with endPass, while single moves
 * and clicks leave that to the caller.
 */
#pragma once

// A storey in a plan view with undo, and the plan tool of one number on it, driven by the events
// the view hands over.
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/GlobalsWithRoots.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quillotest {

// The string is built with an explicit length, so zero bytes in the data survive; a writer that
// yields no data gives an empty string. A failed save is recorded as a test failure without
// stopping the test.
inline std::string planToolDocumentOf(CProject& project) {
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    EXPECT_TRUE(project.saveDocument(*writer));
    const std::shared_ptr<CXData> data = writer->writeDocumentToData();
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

// Listed as the first base so that the globals are built before the project and destroyed after
// it.
struct PlanToolGlobals {
    GlobalsWithRoots globals;
};

struct PlanToolProject : PlanToolGlobals, CommandsTestProject {
    explicit PlanToolProject(E2DTool number)
        : context(new CViewContext(PLAN_VIEW, 0.01f)), view(project.get(), context.get()) {
        controller->m_view = &view;
        context->setInspectedProduct(ground);
        view.setVisibleRect(CXRect(-20, -20, 40, 40));
        view.setSnapSens(0.05f);
        // The storey, visible area, snapping and current tool are all set before the handler is
        // created, so it starts on a configured view.
        view.setCurrent2DTool(number, false);
        tool.reset(view.createInputHandler(number));
        endPass();
        // Follows endPass so that actions recorded up to then, during the pass included, are
        // dropped too.
        stack().removeAllActions();
    }
    ~PlanToolProject() {
        // The handler goes first, while its view and the controller's link still stand; the link
        // is then cleared because the view dies before the base that holds the controller.
        tool.reset();
        controller->m_view = nullptr;
    }

    static CPointerEventArgs mouse(CXPoint at, uint32_t kind) {
        CPointerEventArgs args;
        args.device = EPD_Mouse;
        args.primary = true;
        args.position = at;
        args.updateKind = kind;
        // Command keeps the points where the test puts them.
        args.modifiers = EKM_Command;
        return args;
    }
    void moveTo(CXPoint at) { tool->pointerMoved(mouse(at, CPointerEventArgs::UK_None)); }
    void click(CXPoint at) {
        // The tool sees the pointer arrive before the button goes down, as with a real mouse.
        moveTo(at);
        tool->pointerPressed(mouse(at, CPointerEventArgs::UK_LeftPressed));
        tool->pointerReleased(mouse(at, CPointerEventArgs::UK_LeftReleased));
    }
    void doubleClick(CXPoint at) {
        tool->pointerPressed(mouse(at, CPointerEventArgs::UK_LeftPressed));
        CTappingEventArgs tap;
        tap.device = EPD_Mouse;
        tap.position = at;
        tap.tapKind = CTappingEventArgs::TK_DoubleTapped;
        // The tap arrives between press and release, while the button is still down.
        tool->doubleTapped(tap);
        tool->pointerReleased(mouse(at, CPointerEventArgs::UK_LeftReleased));
    }
    // Clicks the corners and double-clicks the last one.
    void contour(const std::vector<CXPoint>& corners) {
        for (const CXPoint& corner : corners)
            click(corner);
        // Needs at least one corner, since back() on an empty list is undefined. The last corner
        // is pressed twice: four corners give five presses.
        doubleClick(corners.back());
        endPass();
    }
    void dragRect(CXPoint from, CXPoint to) {
        moveTo(from);
        tool->pointerPressed(mouse(from, CPointerEventArgs::UK_LeftPressed));
        // A halfway move while the button is down makes this a drag in steps: from 0,0 to 4,2 it
        // passes 2,1.
        moveTo(CXPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        moveTo(to);
        tool->pointerReleased(mouse(to, CPointerEventArgs::UK_LeftReleased));
        endPass();
    }
    // The model as Save writes it after the interface's refresh; the view contexts, whose 3D
    // camera follows a selected camera, are left out.
    std::string saved() {
        project->update(true, true, {});
        const std::string xml = planToolDocumentOf(*project);
        // The slice runs from the first opening mark up to, but not including, the last closing
        // tag; if either is absent or they are out of order, the whole text is returned.
        const size_t from = xml.find("<Site"), to = xml.rfind("</Site>");
        return from != std::string::npos && to != std::string::npos && from < to ? xml.substr(from, to - from) : xml;
    }
    // Looks only at the structure's direct products, not inside groups, and also finds classes
    // derived from T. The pointers are borrowed from the structure; a null structure gives an
    // empty list.
    template <class T> static std::vector<T*> productsOf(CSpatialStructure* structure) {
        std::vector<T*> found;
        if (structure)
            for (const auto& product : structure->getProducts())
                if (auto* typed = dynamic_cast<T*>(product.get()))
                    found.push_back(typed);
        return found;
    }
    std::vector<CRoomSlab*> slabs() const {
        std::vector<CRoomSlab*> drawn;
        for (CRoomSlab* slab : productsOf<CRoomSlab>(ground))
            if (!slab->isAutomatic())
                drawn.push_back(slab);
        return drawn;
    }
    void addWall(CXPoint from, CXPoint to) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(ground, Ogre::Vector3(from.x, from.y, 0.0f), 2.5f, 0.2f);
        ground->addProduct(wall.get());
        // The wall is created at its start point and gets its other end only here, after it has
        // joined the storey.
        wall->moveXYControlTo(2, to, false);
        endPass();
        // Leaves the wall as part of the starting model, with no undo step of its own for a test
        // to count.
        stack().removeAllActions();
    }
    size_t storeyCount() const { return ground->getMyBuilding()->getStoreysCount(); }

    // Declared before the view, which is built from its raw pointer, and so destroyed after it.
    CObjPointer<CViewContext> context;
    CView2DBaseResourcer view;
    std::unique_ptr<CInputHandler> tool;
};


} // namespace quillotest
