#pragma once

#include "Core/Model/Products/CObjPointer.h"
#include "Core/Tools2D/CInputHandlerView2DMovingSelectionBase.h"

#include <vector>

namespace zelkcore {

class CProduct;
class CView2DPanelHostResourcer;

// Moves the selection of the elevation view with the pointer: the products on the shown side
// follow the pointer in the host's plane, snapped to the guides of what the view shows; when the
// move ends each moved panel goes into the host it now lies on, all as one undo step "Move". A
// drag that changes nothing leaves no step; cancelling puts everything back. Locked products and
// the host itself are not moved.
class CInputHandlerPanelHostMovingSelection : public CInputHandlerView2DMovingSelectionBase {
public:
    CInputHandlerPanelHostMovingSelection(CView2DPanelHostResourcer* view, const CXPoint& pressPoint);
    ~CInputHandlerPanelHostMovingSelection() override;

    ECursorType getCursor(const CXPoint* position) const override;

    bool startMovingSelectionOperation(const CPointerEventArgs& args) override;
    bool startMovingSelectionOperation(const CKeyEventArgs& args) override;
    bool startMovingSelectionOperation(const CManipulationEventArgs& args) override;
    void mouseMovingSelection(const CPointerEventArgs& args) override;
    void keyboardMovingSelection(const CKeyEventArgs& args) override;
    void manipulationMovingSelection(const CManipulationEventArgs& args) override;
    void endMovingSelectionOperation() override;
    void updateOperatedProductsWithSelection() override;

    const std::vector<CObjPointer<CProduct>>& getMovedProducts() const { return m_products; }

private:
    void moveBy(const CXPoint& drawDelta);

    CView2DPanelHostResourcer* m_panelHostView = nullptr;
    CXPoint m_pressPoint;
    // How far the pointer and the products have gone since the press, in draw space.
    CXPoint m_pointerOffset;
    CXPoint m_appliedOffset;
    std::vector<CObjPointer<CProduct>> m_products;
    bool m_groupOpen = false;
};

} // namespace zelkcore
