#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/View3D/CInputHandlerView3DBase.h"

#include <memory>

namespace zelkcore {

class CProduct;
class CSelection;

// Tool 2, the default tool of the 3D view: a click selects the product under the pointer (one
// side of a wall, roof side or opening), Shift-click toggles it, Escape clears the selection, and
// a drag that starts on a selected movable product hands the events to a mover until it is done:
// one for a wall panel or an opening, which slides between hosts, one for everything else.
class CInputHandlerView3DSelection : public CInputHandlerView3DBase {
public:
    enum EState : int { ES_Idle = 0, ES_Pressed = 1, ES_MovingSelection = 2, ES_MovingPanel = 3 };

    explicit CInputHandlerView3DSelection(CView3DResourcer* view);
    ~CInputHandlerView3DSelection() override;

    // The visible product under the normalised view position and the part hit; null without a
    // view, camera or project. An opening without filling, which has no faces of its own, is
    // under the position when the ray enters its box before it hits anything else.
    static CProduct* pickInProduct(const CView3DResourcer* view, const CXPoint& position, int& part);
    // The picked product when it is selected and, with `usePart`, its selected part is -1 or the
    // part picked.
    static CProduct* pickInSelectedProduct(const CView3DResourcer* view, const CXPoint& position, bool usePart);
    // Walls, storey slabs, automatic room slabs, sides of automatic roofs and locked or hidden
    // products never move in 3D.
    static bool canProductBeMoved(const CProduct* product);
    // Within a tap's tolerance: 1/8 inch for touch, 1/18 inch for pen and mouse.
    static bool arePointsEqual(const CView3DResourcer* view, EPointerDevice device, const CXPoint& a, const CXPoint& b);
    // What a Shift-click does to the product under the position, whether it may move or not: a
    // selected one (or its selected part) leaves the selection, another visible unlocked one
    // joins it. False when nothing is under the position.
    static bool toggleInSelection(const CView3DResourcer* view, const CXPoint& position);

    bool pickAndAdjustSelection(const CXPoint& position, EPointerDevice device, bool extend);
    void adjustSelectionForContextMenu(const CXPoint& position, EPointerDevice device) override;
    bool canProductBeMovedWhileOperation(const CProduct* product) const;

    int getState() const { return m_state; }
    CInputHandler* getInternalHandler() const { return m_subHandler.get(); }

    uint32_t getGestureSettings() const override { return 61; }
    uint32_t getTrackingOptions() const override { return TO_CursorUpdate; }
    ECursorType getCursor(const CXPoint* position) const override;
    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;
    bool isActive() const override { return m_state != ES_Idle; }
    void updateUIOnRenderingEvent() override;

    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool tapped(const CTappingEventArgs& args) override;
    bool rightTapped(const CTappingEventArgs& args) override;
    bool secondaryTapped(const CTappingEventArgs& args) override;
    bool manipulationStarted(const CManipulationEventArgs& args) override;
    bool manipulationDelta(const CManipulationEventArgs& args) override;
    bool manipulationCompleted(const CManipulationEventArgs& args) override;
    bool keyDown(const CKeyEventArgs& args) override;
    bool keyModifiers(const CKeyEventArgs& args) override;
    void discardEditing() override;
    bool commitEditing() override;
    bool useCustomManipulationSpace() const override;
    bool transformToCustomManipulationSpace(uint64_t pointerId, const CXPoint& position, CXPoint& out) const override;
    bool pointerPressedWhileManipulation(PointerDescription& pointer) override;
    bool pointerReleasedWhileManipulation(PointerDescription& pointer) override;

private:
    static void toggle(CSelection& selection, CProduct* picked, int part);
    // Makes the mover of states 2 and 3 when there is none yet.
    void setInternalHandlerIfNeeded();
    // Drops a mover that is done and returns to idle.
    void resetInternalHandlerIfNeeded();
    // Hands an event to the mover, made first when needed and dropped afterwards when done;
    // unhandled without one.
    template <typename Args> bool forwardToSubHandler(bool (CInputHandler::*event)(const Args&), const Args& args) {
        setInternalHandlerIfNeeded();
        const bool handled = m_subHandler && (m_subHandler.get()->*event)(args);
        resetInternalHandlerIfNeeded();
        return handled;
    }
    // Decides, for the operated product under the press, whether a drag moves the selection or
    // one panel, and trims the selection to what may move; `whileOperation` applies the rules of
    // a gesture. False when nothing may move.
    bool beginMoveOnOperatedProduct(bool whileOperation);
    void updateInterface() const;

    int m_state = ES_Idle;
    std::unique_ptr<CInputHandler> m_subHandler;
    CObjPointer<CProduct> m_operatedProduct;
    CXPoint m_pressPosition;
};

} // namespace zelkcore
