#pragma once

#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"

#include <memory>

namespace zelkcore {

class CProduct;
class CXBezierPath;
class CXText;

// The base of the sub-handler that turns products by their rotate dot: the first move of the
// primary pointer starts it, a press, release or lost capture ends it, cancelling rolls it back.
// While it turns, a protractor around the rotation centre shows the angle.
class CInputHandlerRotatingSelectionDotBase : public CInputHandlerView2DBase {
public:
    enum EState : int { ES_Armed = 0, ES_Mouse = 1, ES_Pen = 2, ES_Touch = 3, ES_Done = 4 };

    CInputHandlerRotatingSelectionDotBase(CView2DBaseResourcer* view, const CObjPointer<CProduct>& product);
    ~CInputHandlerRotatingSelectionDotBase() override;

    void discardEditing() override;
    bool commitEditing() override;
    bool isActive() const override { return m_state != ES_Done; }
    bool isDone() const override { return m_state == ES_Done; }
    ECursorType getCursor(const CXPoint*) const override { return ECT_Rotate2D; }
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    void pointerCaptureLost(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;

    // Prepares the protractor and clears the changed flag.
    virtual bool startRotatingSelectionDotOperation(const CPointerEventArgs& args);
    // Draws the protractor for `angle` (radians) and refreshes the interface.
    virtual void rotatingSelectionDot(const CPointerEventArgs& args);
    // Clears the protractor, releases the product and ends.
    virtual void endRotatingSelectionDotOperation();

    int getState() const { return m_state; }
    bool hasChanged() const { return m_changed; }
    // Where the protractor's angle label is drawn, in view space.
    const CXAffineTransformStruct& getTextPlacement() const { return m_textPlacement; }

protected:
    bool isDragging() const { return m_state >= ES_Mouse && m_state <= ES_Touch; }
    void showProtractor(float angle);

    int m_state = ES_Armed;
    CObjPointer<CProduct> m_product;
    // In view space.
    CXPoint m_center;
    float m_radius = 0.0f;
    bool m_changed = false;
    std::shared_ptr<CXBezierPath> m_path;
    std::shared_ptr<CXText> m_text;
    CXAffineTransformStruct m_textPlacement;
};

} // namespace zelkcore
