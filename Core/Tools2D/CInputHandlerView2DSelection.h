#pragma once

#include "Core/Tools2D/CInputHandlerView2DSelectionBase.h"

#include <string>

namespace zelkcore {

// The plan view's selection tool. A click selects the product under the pointer (Shift adds or
// removes it), a click on a segment of an arc wall selects the whole arc, further clicks on a
// selected product cycle through the products under it and up the group levels; a press on
// nothing starts a rubber band. A drag moves the selection, a handle reshapes its product, the
// rotate dot turns it, a mid-side dot of an outline bends that side. A double click on a block,
// slab opening or roof whose outline the user may edit selects its outline for editing.
class CInputHandlerView2DSelection : public CInputHandlerView2DSelectionBase {
public:
    explicit CInputHandlerView2DSelection(CView2DBaseResourcer* view);
    ~CInputHandlerView2DSelection() override;

    ECursorType getCursor(const CXPoint* position) const override;
    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;
    void adjustSelectionForContextMenu(const CXPoint& position, EPointerDevice device) override;
    bool canProcessCyclicPickFromMenu(const CXPoint& position, EPointerDevice device, bool wallCommand) override;
    void processCyclicPickFromMenu(const CXPoint& position, EPointerDevice device) override;

    void setInternalHandlerIfNeeded() override;
    void resetInternalHandlerIfNeeded() override;
    void beginPick(const CPointerEventArgs& args) override;
    void endPick(const CPointerEventArgs& args) override;
    void tappedProduct(const CTappingEventArgs& args, bool delayed, bool fromMenu) override;
    bool doubleTappedProduct(const CTappingEventArgs& args) override;
    bool pickInSelectedProduct(const CXPoint& point, bool preferHandles, CObjPointer<CProduct>& product,
                               int& handle) override;
    bool pickInProduct(const CXPoint& point, CObjPointer<CProduct>& product, int& handle) override;
    int getPickedSide(const CXPoint& point, const CObjPointer<CProduct>& product) const override;

    // A click on a wall that borders a room selects the room on the clicked side: its walls,
    // slabs and content.
    static bool updateSelectionAsRoomImpl(CView2DBaseResourcer* view, const CXPoint& point,
                                          const CObjPointer<CProduct>& product, bool select);
    // The product is in the selected room, or the point lies in it.
    static bool isProductOrPointPartOfAlreadySelectedRoom(CView2DBaseResourcer* view, const CXPoint& point,
                                                          const CObjPointer<CProduct>& product);
    // The room of the current storey under a 0.02 square around the point.
    static int roomIndexAt(CView2DBaseResourcer* view, const CXPoint& point);
    // A click on a segment of an arc wall selects all its segments.
    static bool updateSelectionAsArcWallsImpl(CView2DBaseResourcer* view, const CObjPointer<CProduct>& product,
                                              bool select);
    static bool isProductPartOfAlreadySelectedArcWalls(CView2DBaseResourcer* view, const CObjPointer<CProduct>& product);
    // The next product under the point below the picked one, then up the group levels; with
    // `select` it becomes the selection. True when another product was found.
    static bool doCyclicPickInCommonGroupImpl(CView2DBaseResourcer* view, float precision, const CXPoint& point,
                                              CObjPointer<CProduct>& product, bool wasSelected, bool select);
    static bool isCyclicPickAllowedForSingleProduct(const CProduct* product);
    static ECursorType getCursorForPickedHandle(const CView2DBaseResourcer* view, const CProduct* product, int handle);
    static bool isDoubleTappedSupported(const CProduct* product);

    bool updateStateAccordingToSelectedVirtualGroup(const CXPoint& point);
    void updateSelection(const CXPoint& point, bool keepPart);
    void updateSelectionPart(const CXPoint& point);
    bool doCyclicPickInVirtualGroup(const CXPoint& point);
    void doCyclicPickInCommonGroup(const CXPoint& point);
};

} // namespace zelkcore
