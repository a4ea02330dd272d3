#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"

namespace zelkcore {

class CSpatialStructure;
class CUserCamera;

// The plan tool that places a user camera at eye height, 1.65 above the current storey: a click
// puts it at the clicked point with its default heading, a drag puts it at the pressed point and
// aims it at the pointer until release. The camera goes into the site at the point under the
// pointer, whatever the storey's own placement, and takes the 3D view's projection. Undo names the
// step "Insert User Camera".
class CInputHandlerView2DCreateUserCamera : public CInputHandlerView2DBase {
public:
    enum EState : int { ES_Idle = 0, ES_Pressed = 1, ES_Aiming = 2, ES_Finished = 3 };

    explicit CInputHandlerView2DCreateUserCamera(CView2DBaseResourcer* view);
    ~CInputHandlerView2DCreateUserCamera() override;

    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;
    ECursorType getCursor(const CXPoint* position) const override;
    uint32_t getGestureSettings() const override { return 1; }
    bool isActive() const override { return m_state == ES_Pressed || m_state == ES_Aiming; }
    bool isDone() const override { return m_state == ES_Finished; }
    bool isTempTouchZoom() const override;
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    bool tapped(const CTappingEventArgs& args) override;
    void pointerCaptureLost(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    void discardEditing() override;
    bool commitEditing() override;

    int getState() const { return m_state; }
    const CObjPointer<CUserCamera>& getCamera() const { return m_camera; }

    // A point of the view's current structure in the site's plan: through the 2D transform
    // between them, unchanged when either is missing.
    static CXPoint convertViewPtToSite(const CView2DBaseResourcer* view, const CXPoint& point);
    // The eye height above the current storey.
    static constexpr float kEyeHeight = 1.65f;

protected:
    bool beginCreateUserCamera(const CXPoint& point);
    void endCreateUserCamera();

private:
    // Ends a creation under way; a press not yet moved only returns to idle.
    void finish();

    int m_state = ES_Idle;
    CObjPointer<CUserCamera> m_camera;
    CXPoint m_pressPoint;
};

} // namespace zelkcore
