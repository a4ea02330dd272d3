#pragma once

#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"

#include <memory>

namespace zelkcore {

class CProduct;
class CXBezierPath;

// The base of the selection tools of the 2D views. It turns presses, drags, clicks, taps and keys
// into a pick state and hands the work of each drag to one internal sub-handler (a rubber band, a
// move, a handle, a virtual dot or the rotate dot), which the subclass makes for the state and
// which gets every event until it reports done. While a press is undecided, or a sub-handler
// runs, the tool is active, so the view follows the pointer. A click on a product that was already
// selected is decided half a double-click interval later (a periodic event), so that a double
// click can come first.
class CInputHandlerView2DSelectionBase : public CInputHandlerView2DBase {
public:
    enum EPickState : int {
        EPS_Idle = 0,
        // A click held back for half a double-click interval.
        EPS_WaitingAfterPress = 1,
        // A touch tap on the selected part held back for a double-click interval.
        EPS_WaitingAfterTap = 2,
        EPS_TouchInSelection = 3,
        EPS_PenOutside = 4,
        EPS_TouchHandleOfSeveral = 5,
        EPS_HandleOfOne = 6,
        EPS_TouchHandleOfOne = 7,
        EPS_InSelection = 8,
        EPS_InSelectionToo = 9,
        EPS_RubberBand = 10,
        EPS_Move = 11,
        EPS_Handle = 12,
        EPS_VirtualDot = 13,
        EPS_Rotate = 14,
        EPS_WallHandle = 15,
        EPS_RoomOrFailedHandle = 16,
        // A double click on a camera path: the path goes on from it.
        EPS_ContinueTrack = 17,
        EPS_Done = 18,
    };

    explicit CInputHandlerView2DSelectionBase(CView2DBaseResourcer* view);
    ~CInputHandlerView2DSelectionBase() override;

    void discardEditing() override;
    bool commitEditing() override;
    bool isActive() const override { return m_pickState != EPS_Idle && m_pickState != EPS_Done; }
    bool isDone() const override { return m_pickState == EPS_Done; }
    uint32_t getGestureSettings() const override { return 63; }
    ECursorType getCursor(const CXPoint* position) const override;

    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool pointerEntered(const CPointerEventArgs& args) override;
    bool pointerExited(const CPointerEventArgs& args) override;
    void pointerCaptureLost(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool tapped(const CTappingEventArgs& args) override;
    bool doubleTapped(const CTappingEventArgs& args) override;
    bool rightTapped(const CTappingEventArgs& args) override;
    bool secondaryTapped(const CTappingEventArgs& args) override;
    bool manipulationStarted(const CManipulationEventArgs& args) override;
    bool manipulationDelta(const CManipulationEventArgs& args) override;
    bool manipulationCompleted(const CManipulationEventArgs& args) override;
    bool keyDown(const CKeyEventArgs& args) override;
    bool keyUp(const CKeyEventArgs& args) override;
    bool keyModifiers(const CKeyEventArgs& args) override;
    float getPeriodicInterval() const override;
    bool periodic() override;

    // Made for the pick state when none runs; the subclass's table.
    virtual void setInternalHandlerIfNeeded() = 0;
    // Drops a sub-handler that is done and returns to idle.
    virtual void resetInternalHandlerIfNeeded() = 0;
    virtual void beginPick(const CPointerEventArgs& args) = 0;
    virtual void endPick(const CPointerEventArgs& args) = 0;
    // `delayed`: a tap on the selection that waited; `fromMenu`: a pick from the context menu.
    virtual void tappedProduct(const CTappingEventArgs& args, bool delayed, bool fromMenu) = 0;
    virtual bool doubleTappedProduct(const CTappingEventArgs& args) = 0;
    virtual bool pickInSelectedProduct(const CXPoint& point, bool preferHandles, CObjPointer<CProduct>& product,
                                       int& handle) = 0;
    virtual bool pickInProduct(const CXPoint& point, CObjPointer<CProduct>& product, int& handle) = 0;
    // The part of the product under the point; -1 here.
    virtual int getPickedSide(const CXPoint& point, const CObjPointer<CProduct>& product) const;

    // Handle 8 of a product that can turn, or of the compass.
    static bool isRotateDot(const CProduct* product, int handle);
    // A dot in the middle of a segment of the product's outline in that view.
    static bool isVirtualDot(const CView2DBaseResourcer* view, const CProduct* product, int handle);
    // A locked or invisible product, or a contour dot of a product whose outline may not be
    // edited, is dropped from the pick (and with `deselect` from the selection); a product inside
    // a group gives way to the group when the group may be operated.
    static void updateSelectedProductIfItIsNotOperableImpl(CView2DBaseResourcer* view, CObjPointer<CProduct>& product,
                                                           int& handle, bool deselect);
    void updateSelectedProductIfItIsNotOperable();
    // Repeated picks stay inside the group being edited: when the first selected product lies in
    // a group inside the picked one, the pick descends to the product under the point in it.
    static void updateSelectedProductForNestedGroupImpl(CView2DBaseResourcer* view, float precision,
                                                        CObjPointer<CProduct>& product, CXPoint& point, bool deselect);
    void updateSelectedProductForNestedGroup(CXPoint& point);
    void hideMagnifier();
    // The outline whose segments a block or a panel (slabs, slab openings) bends in the plan, in
    // its own space; null for other products.
    static std::shared_ptr<CXBezierPath> getPlanOutline(const CProduct* product);

    int getPickState() const { return m_pickState; }
    CInputHandler* getInternalHandler() const { return m_internalHandler.get(); }
    const CObjPointer<CProduct>& getPickedProduct() const { return m_pickedProduct; }
    int getPickedHandle() const { return m_pickedHandle; }

protected:
    // Gives the event to the sub-handler made for the state, then drops it when done.
    template <typename Call> bool forward(Call&& call) {
        setInternalHandlerIfNeeded();
        bool handled = false;
        if (m_internalHandler)
            handled = call(*m_internalHandler);
        resetInternalHandlerIfNeeded();
        return handled;
    }
    bool isSubHandlerState() const;
    // The drag has left the press point: the state of the sub-handler it starts.
    void decideDragState(const CPointerEventArgs& args);

    std::unique_ptr<CInputHandler> m_internalHandler;
    int m_pickState = EPS_Idle;
    // The press held back in state 1, and the tap in state 2.
    CPointerEventArgs m_heldPointer;
    CTappingEventArgs m_heldTap;
    bool m_hasHeldPointer = false;
    int m_stateBeforeWait = EPS_Idle;
    CObjPointer<CProduct> m_pickedProduct;
    int m_pickedHandle = -1;
    float m_pickPrecision;
    CXPoint m_pressPoint;
    // The press was made with Shift: the click adds or removes.
    bool m_toggle = false;
    // The picked product was selected before the press.
    bool m_wasSelected = false;
};

} // namespace zelkcore
