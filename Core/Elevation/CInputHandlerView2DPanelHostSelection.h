#pragma once

#include "Core/Tools2D/CInputHandlerView2DSelectionBase.h"

#include <string>

namespace zelkcore {

class CView2DPanelHostResourcer;

// The elevation view's selection tool. A click selects what lies under the pointer on the shown
// host (Shift adds or removes it) or the host itself; a further click on a selected product walks
// down to the product below it. A press on nothing starts a rubber band, a drag of the selection
// moves it in the host's plane (onto another host it then lies on). A double click on a
// selected text edits it, on a selected panel opens its outline for editing, and on empty space
// leaves the host for the storey; on another wall's face or a roof side's face it shows that
// face instead. Either is one undo step "Change Viewport".
class CInputHandlerView2DPanelHostSelection : public CInputHandlerView2DSelectionBase {
public:
    explicit CInputHandlerView2DPanelHostSelection(CView2DPanelHostResourcer* view);
    ~CInputHandlerView2DPanelHostSelection() override;

    ECursorType getCursor(const CXPoint* position) const override;
    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;
    void adjustSelectionForContextMenu(const CXPoint& position, EPointerDevice device) override;
    // The context menu's item that selects the next product below the point: offered in idle
    // with an ordinary selection when another product lies below, and only when that product is
    // a wall as `wallCommand` asks.
    bool canProcessCyclicPickFromMenu(const CXPoint& position, EPointerDevice device, bool wallCommand) override;
    void processCyclicPickFromMenu(const CXPoint& position, EPointerDevice device) override;

    void setInternalHandlerIfNeeded() override;
    void resetInternalHandlerIfNeeded() override;
    void beginPick(const CPointerEventArgs& args) override;
    void endPick(const CPointerEventArgs& args) override;
    void tappedProduct(const CTappingEventArgs& args, bool delayed, bool fromMenu) override;
    bool doubleTapped(const CTappingEventArgs& args) override;
    bool doubleTappedProduct(const CTappingEventArgs& args) override;
    bool pickInSelectedProduct(const CXPoint& point, bool preferHandles, CObjPointer<CProduct>& product,
                               int& handle) override;
    bool pickInProduct(const CXPoint& point, CObjPointer<CProduct>& product, int& handle) override;

    // The next product below the picked one at the view point; with `select` it becomes the only
    // selection, and past the last one the picked product is dropped so that a fresh pick starts
    // from the top. True when another product was found.
    static bool doCyclicPickInCommonGroupImpl(CView2DPanelHostResourcer* view, const CXPoint& point, float precision,
                                              CObjPointer<CProduct>& product, bool wasSelected, bool select);
    // The host, or another wall or roof side, selected on that side and face.
    static void setPanelHostSelection(CView2DPanelHostResourcer* view, CProduct* product, int side, int face);
    // The elevation shows that side (and roof face) of another host, as one undo step.
    static bool changeViewport(CView2DPanelHostResourcer* view, CProduct* host, int side, int face);
    // The elevation stops showing its host and shows the current storey, as one undo step.
    static bool leavePanelHost(CView2DPanelHostResourcer* view);
    // The resize cursor of a handle of a selected product as the screen shows it: along a
    // dimension's line or across it, at the handle's angle for a rectangle (an opening seen from
    // side 0 mirrored), the all-ways cursor otherwise.
    static ECursorType getCursorForPickedHandle(const CView2DPanelHostResourcer* view, const CProduct* product,
                                                int handle);
    // The handle's sub-handler kind in the elevation: 14 the rotate dot, 13 a mid-side dot, 12
    // any other handle.
    static int subHandlerStateForHandle(const CProduct* product, int handle);

private:
    void updateSelection();

    CView2DPanelHostResourcer* m_panelHostView = nullptr;
};

} // namespace zelkcore
