#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/View3D/CInputHandlerView3DBase.h"
#include "Core/View3D/E3DTool.h"

namespace zelkcore {

// Tools 8 (zoom in) and 9 (zoom out): a click moves a perspective camera 1 m along its view, or
// an orthographic one a quarter of the project's height range; a vertical drag steps 0.1 m or
// 0.025 of the range per move, forward when dragging up. Option turns the direction round.
class CInputHandlerView3DZoom : public CInputHandlerView3DBase {
public:
    enum EState {
        S_IdleIn = 0,
        S_IdleOut = 1,
        S_DraggingIn = 2,
        S_DraggingOut = 3,
        S_PressedIn = 4,
        S_PressedOut = 5,
    };

    CInputHandlerView3DZoom(CView3DResourcer* view, E3DTool tool);

    uint32_t getGestureSettings() const override { return 4; }
    uint32_t getTrackingOptions() const override { return TO_CursorUpdate; }
    ECursorType getCursor(const CXPoint* position) const override;
    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;
    bool isActive() const override { return m_state >= S_DraggingIn; }
    int getState() const { return m_state; }
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool rightTapped(const CTappingEventArgs& args) override;
    bool keyModifiers(const CKeyEventArgs& args) override;
    void discardEditing() override { endOperation(); }
    bool commitEditing() override {
        endOperation();
        return true;
    }
    // One click's zoom without a pointer, for the view's zoom commands; false without a camera.
    bool executeZoomCommand();

private:
    bool zoomsIn() const { return m_state % 2 == 0; }
    // The idle state for the tool and the Option key.
    int idleState(bool option) const;
    bool startOperation(const CPointerEventArgs* args);
    // One step: `perspective` metres along the view, or `ortho` of the height range.
    void step(float perspective, float ortho);
    void endOperation();

    int m_state;
    E3DTool m_tool;
    CXPoint m_pressPosition;
    bool m_option = false;
    float m_lowestHeight = 0.0f;
    float m_highestHeight = 0.0f;
};

} // namespace zelkcore
