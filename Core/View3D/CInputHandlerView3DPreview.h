#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/View3D/CInputHandlerView3DBase.h"

namespace zelkcore {

// Tool 1, of the small views that preview one product: a drag orbits the previewed box (or turns
// a selected camera where it stands), the wheel and a pinch come closer or go farther, a double
// tap frames the box again.
class CInputHandlerView3DPreview : public CInputHandlerView3DBase {
public:
    explicit CInputHandlerView3DPreview(CView3DResourcer* view) : CInputHandlerView3DBase(view) {}

    uint32_t getGestureSettings() const override { return 14; }
    uint32_t getTrackingOptions() const override { return TO_CursorUpdate; }
    ECursorType getCursor(const CXPoint*) const override { return m_active ? ECT_ClosedHand : ECT_OpenHand; }
    const std::string& getHelpString() const override;
    bool isActive() const override { return m_active; }
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    bool pointerWheel(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs&) override { endOperation(); }
    bool doubleTapped(const CTappingEventArgs& args) override;
    bool rightTapped(const CTappingEventArgs&) override { return true; }
    bool manipulationStarted(const CManipulationEventArgs& args) override;
    bool manipulationDelta(const CManipulationEventArgs& args) override;
    bool manipulationCompleted(const CManipulationEventArgs& args) override;
    bool keyDown(const CKeyEventArgs& args) override;
    bool keyUp(const CKeyEventArgs& args) override;
    bool keyModifiers(const CKeyEventArgs& args) override;
    void discardEditing() override { endOperation(); }
    bool commitEditing() override {
        endOperation();
        return true;
    }
    // A drag of `delta` (view fractions): half a turn across the view's width, a quarter up it.
    void rotateWithDelta(const CXPoint& delta);
    void zoomWithScale(float scale);

private:
    void startOperation(const CXPoint* position);
    void endOperation();
    bool consumesKey(const CKeyEventArgs& args) const;

    bool m_active = false;
    CXPoint m_lastPosition;
};

} // namespace zelkcore
