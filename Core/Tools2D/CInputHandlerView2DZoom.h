#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"

#include <string>

namespace zelkcore {

// The zoom tool of the 2D views: a click zooms in by 1.414213 about the point (out by 0.70710677
// with the zoom-out tool), a drag zooms to the dragged rectangle; Option held turns one into the
// other at once. The zoom stays within 0.1 and 25.
class CInputHandlerView2DZoom : public CInputHandlerView2DBase {
public:
    enum EMode : int { EM_InIdle = 0, EM_OutIdle = 1, EM_InDragging = 2, EM_OutPressed = 3 };

    CInputHandlerView2DZoom(CView2DBaseResourcer* view, bool zoomIn);
    bool getZoomIn() const { return m_zoomIn; }
    int getMode() const { return m_mode; }

    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;
    ECursorType getCursor(const CXPoint* position) const override;
    bool isActive() const override { return m_mode == EM_InDragging || m_mode == EM_OutPressed; }
    bool keyModifiers(const CKeyEventArgs& args) override;
    bool pointerWheel(const CPointerEventArgs& args) override;
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool commitEditing() override;
    void discardEditing() override;

    // Option (bit 2 of the modifiers) inverts the tool.
    void setIdleState(uint32_t modifiers);

private:
    float zoom() const;
    bool zoomingIn() const { return m_mode == EM_InIdle || m_mode == EM_InDragging; }
    void finish(const CXPoint& at, uint32_t modifiers);

    bool m_zoomIn;
    int m_mode;
    CXPoint m_pressPoint;
    bool m_option = false;
};

} // namespace zelkcore
