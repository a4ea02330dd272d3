#pragma once

#include "Core/Model/Products/CObjPointer.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"

namespace zelkcore {

class CProduct;

// The base of the sub-handler that drags one handle of one product: the first move of the
// primary pointer starts the drag, a press, release or lost capture ends it, cancelling rolls it
// back. A dimension's ends are unbound before they move and bound again to what lies under them
// afterwards.
class CInputHandlerView2DMovingSelectionDotBase : public CInputHandlerView2DBase {
public:
    enum EState : int { ES_Armed = 0, ES_Mouse = 1, ES_Keyboard = 2, ES_Pen = 3, ES_Touch = 4, ES_Done = 5 };

    CInputHandlerView2DMovingSelectionDotBase(CView2DBaseResourcer* view, const CObjPointer<CProduct>& product,
                                              int handle);
    ~CInputHandlerView2DMovingSelectionDotBase() override;

    void discardEditing() override { rollBackMovingSelectionDot(); }
    bool commitEditing() override;
    bool isActive() const override { return m_state != ES_Done; }
    bool isDone() const override { return m_state == ES_Done; }
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    void pointerCaptureLost(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool keyDown(const CKeyEventArgs& args) override;
    bool keyUp(const CKeyEventArgs& args) override;

    virtual bool startMovingSelectionDotOperation(const CPointerEventArgs& args) = 0;
    virtual bool startMovingSelectionDotOperation(const CKeyEventArgs& args) = 0;
    virtual void mouseMovingSelectionDot(const CPointerEventArgs& args) = 0;
    virtual void keyboardMovingSelectionDot(const CKeyEventArgs& args) = 0;
    // Stops scrolling, releases the product and ends.
    virtual void endMovingSelectionDotOperation();
    // In a drag: forgets that anything moved and ends.
    void rollBackMovingSelectionDot();
    void bindMeasurement();
    void unbindMeasurement();

    int getState() const { return m_state; }
    int getHandle() const { return m_handle; }

protected:
    bool isDragging() const { return m_state == ES_Mouse || m_state == ES_Pen || m_state == ES_Touch; }

    int m_state = ES_Armed;
    CObjPointer<CProduct> m_product;
    int m_handle;
    bool m_keep = false;
};

} // namespace zelkcore
