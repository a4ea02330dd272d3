#pragma once

#include "Core/Tools2D/CInputHandlerRotatingSelectionDotBase.h"

namespace zelkcore {

// The plan selection tool's sub-handler that turns the selection by a product's rotate dot, about
// the product's rotation centre, in whole degrees (15 degrees with Shift, freely with Command
// alone); grabbing the dot turns nothing. On the compass it sets the project's north instead. The
// turn is one "Rotate" ("Set North Direction"), registered only when something turned.
class CInputHandlerRotatingSelectionDot : public CInputHandlerRotatingSelectionDotBase {
public:
    CInputHandlerRotatingSelectionDot(CView2DBaseResourcer* view, const CObjPointer<CProduct>& product);
    ~CInputHandlerRotatingSelectionDot() override;

    bool startRotatingSelectionDotOperation(const CPointerEventArgs& args) override;
    void rotatingSelectionDot(const CPointerEventArgs& args) override;
    void endRotatingSelectionDotOperation() override;

    CXPoint calculateCenterPoint() const;
    // 10 points beyond the farthest corner of the product's plan bound from the centre, at least
    // 20 points; 20 points for a product without a bound.
    float calculateRotatingToolArcRadius() const;
    // So that grabbing the dot does not turn the product.
    float calculateCorrectionDeltaAngle() const;
    // The angle the pointer asks for: rounded to 1 degree, or 15 with Shift alone, unless Command
    // is held alone; within -180 to 180 degrees.
    static float roundedAngle(float angle, uint32_t modifiers);

protected:
    // In the model, in the product's parent's plan.
    CXPoint m_rotationCenter;
    float m_correction = 0.0f;
    bool m_groupOpen = false;
    bool m_compass = false;
};

} // namespace zelkcore
