#pragma once

#include "Core/Tools2D/CInputHandlerView2DMovingSelectionDotBase.h"

namespace zelkcore {

class CView2DPanelHostResourcer;

// Drags one handle of an opening, niche or wall panel, of a dimension or of a text in the
// elevation: the handle follows the pointer in draw space, snapped to round sizes unless Command
// is held. The drag is one undo step "Move Handle", left only when the handle moved. Locked
// products and dimensions or texts not placed in the elevation are refused; the keyboard starts
// nothing and an arrow key during the drag gives it back.
class CInputHandlerPanelHostMovingSelectionDot : public CInputHandlerView2DMovingSelectionDotBase {
public:
    CInputHandlerPanelHostMovingSelectionDot(CView2DPanelHostResourcer* view, const CObjPointer<CProduct>& product,
                                             int handle);
    ~CInputHandlerPanelHostMovingSelectionDot() override;

    ECursorType getCursor(const CXPoint* position) const override;
    bool keyDown(const CKeyEventArgs& args) override;
    bool startMovingSelectionDotOperation(const CPointerEventArgs& args) override;
    bool startMovingSelectionDotOperation(const CKeyEventArgs& args) override;
    void mouseMovingSelectionDot(const CPointerEventArgs& args) override;
    void keyboardMovingSelectionDot(const CKeyEventArgs&) override {}
    void endMovingSelectionDotOperation() override;

    // Whether the product's handles can be dragged in the elevation: a panel, or a dimension or a
    // text placed in the elevation.
    static bool qualifies(const CProduct* product);

private:
    CView2DPanelHostResourcer* m_panelHostView = nullptr;
    bool m_groupOpen = false;
};

} // namespace zelkcore
