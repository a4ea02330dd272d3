#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/View3D/CInputHandlerView3DBase.h"

namespace zelkcore {

// Tool 7 and the space bar's usual temporary tool: a drag slides the camera in its own plane, a
// perspective one by 6 m and an orthographic one by 3 m across the whole view, through walls.
class CInputHandlerView3DPanHand : public CInputHandlerView3DBase {
public:
    explicit CInputHandlerView3DPanHand(CView3DResourcer* view) : CInputHandlerView3DBase(view) {}

    uint32_t getGestureSettings() const override { return 4; }
    uint32_t getTrackingOptions() const override { return TO_CursorUpdate; }
    ECursorType getCursor(const CXPoint* position) const override;
    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;
    bool isActive() const override { return m_active; }
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool rightTapped(const CTappingEventArgs& args) override;
    void discardEditing() override { endOperation(); }
    bool commitEditing() override {
        endOperation();
        return true;
    }

private:
    void endOperation();

    bool m_active = false;
    CXPoint m_lastPosition;
};

} // namespace zelkcore
