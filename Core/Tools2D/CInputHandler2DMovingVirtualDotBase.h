#pragma once

#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"

#include <memory>

namespace zelkcore {

class CProduct;
class CXText;

// The base of the sub-handler that drags the dot in the middle of a segment of a product's
// outline: the segment bends into the arc through the pointer, in whole degrees of its angle (15
// with Shift), and pulled back onto its chord it is straight again. The drag is one "Edit Arc
// Segment", registered only when the outline changed. The subclass supplies the outline, the
// rebuilding of one of its elements and the change between view and outline space.
class CInputHandler2DMovingVirtualDotBase : public CInputHandlerView2DBase {
public:
    enum EState : int { ES_Armed = 0, ES_BendMouse = 1, ES_OtherMouse = 2, ES_BendPen = 3, ES_OtherPen = 4,
                        ES_BendTouch = 5, ES_OtherTouch = 6, ES_Done = 7 };

    CInputHandler2DMovingVirtualDotBase(CView2DBaseResourcer* view, const CObjPointer<CProduct>& product, int handle);
    ~CInputHandler2DMovingVirtualDotBase() override;

    void discardEditing() override;
    bool commitEditing() override;
    bool isActive() const override { return m_state != ES_Done; }
    bool isDone() const override { return m_state == ES_Done; }
    ECursorType getCursor(const CXPoint* position) const override;
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    void pointerCaptureLost(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;

    virtual std::shared_ptr<CXBezierPath> getActiveContour() const = 0;
    virtual bool rebuildContourElement(const float* values, int count, CXBezierPathElement kind) = 0;
    virtual CXPoint translatePtFromViewToLocalSpace(const CXPoint& point) const = 0;
    virtual CXPoint translatePtFromLocalToViewSpace(const CXPoint& point) const = 0;

    int getState() const { return m_state; }
    bool hasChanged() const { return m_changed; }
    // Where the bend's angle label is drawn, in view space.
    const CXAffineTransformStruct& getAnglePlacement() const { return m_anglePlacement; }

protected:
    bool startMovingVirtualDotOperation(const CPointerEventArgs& args);
    void movingArcDot(const CPointerEventArgs& args);
    void endMovingVirtualDotOperation();
    bool isBending() const { return m_state == ES_BendMouse || m_state == ES_BendPen || m_state == ES_BendTouch; }
    bool isDragging() const { return m_state >= ES_BendMouse && m_state <= ES_OtherTouch; }

    int m_state = ES_Armed;
    CObjPointer<CProduct> m_product;
    int m_handle;
    bool m_changed = false;
    bool m_groupOpen = false;
    int m_segment = -1;
    // In the outline's space.
    CXPoint m_segmentStart, m_segmentEnd;
    std::shared_ptr<CXText> m_angleText;
    CXAffineTransformStruct m_anglePlacement;
};

} // namespace zelkcore
