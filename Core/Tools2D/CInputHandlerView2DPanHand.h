#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"

#include <string>

namespace zelkcore {

// The hand tool of the 2D views (also the tool Space installs while it is held): a drag scrolls
// the view so that the pressed point of the model stays under the pointer.
class CInputHandlerView2DPanHand : public CInputHandlerView2DBase {
public:
    explicit CInputHandlerView2DPanHand(CView2DBaseResourcer* view) : CInputHandlerView2DBase(view) {}

    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;
    // The closed hand while dragging, else the open one.
    ECursorType getCursor(const CXPoint* position) const override;
    bool isActive() const override { return m_dragging; }
    bool pointerWheel(const CPointerEventArgs& args) override;
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool commitEditing() override;
    void discardEditing() override;

private:
    void endDrag();

    bool m_dragging = false;
    CXPoint m_pressPoint;
};

} // namespace zelkcore
