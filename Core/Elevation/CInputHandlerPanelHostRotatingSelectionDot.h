#pragma once

#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Tools2D/CInputHandlerRotatingSelectionDotBase.h"

namespace zelkcore {

class CView2DPanelHostResourcer;

// Turns a product placed in the elevation (a text) about its centre by its rotate dot. The turn
// is the angle the pointer swept about the centre since the press, measured in draw space, so
// grabbing the dot turns nothing and the product follows the pointer on both sides of the host
// (the screen shows side 0 mirrored). In whole degrees, 15 with Shift alone, freely with Command
// alone; one undo step "Rotate", left only when the product turned.
class CInputHandlerPanelHostRotatingSelectionDot : public CInputHandlerRotatingSelectionDotBase {
public:
    CInputHandlerPanelHostRotatingSelectionDot(CView2DPanelHostResourcer* view, const CObjPointer<CProduct>& product,
                                               const CXPoint& pressPoint);
    ~CInputHandlerPanelHostRotatingSelectionDot() override;

    bool startRotatingSelectionDotOperation(const CPointerEventArgs& args) override;
    void rotatingSelectionDot(const CPointerEventArgs& args) override;
    void endRotatingSelectionDotOperation() override;

    // The rotation centre, in view space.
    CXPoint calculateCenterPoint() const;
    // 10 points beyond the farthest corner of the product's elevation bound from the centre, at
    // least 20 points; 20 points for a product without a bound.
    float calculateRotatingToolArcRadius() const;
    float getRadius() const { return m_radius; }

private:
    // The product's local space into draw space.
    CXAffineTransformStruct localToDrawSpace() const;

    CView2DPanelHostResourcer* m_panelHostView = nullptr;
    CXPoint m_pressPoint;
    CXPoint m_centerInDrawSpace;
    float m_rollAtStart = 0.0f;
    float m_angleAtStart = 0.0f;
    // +1 when a growing roll turns the product counter-clockwise in draw space, -1 when its local
    // space is mirrored there.
    float m_direction = 1.0f;
    bool m_groupOpen = false;
    bool m_turned = false;
};

} // namespace zelkcore
