#pragma once

#include "Core/View3D/CInputHandlerView3DBase.h"

#include <string>
#include <utility>

namespace zelkcore {

struct CTextureTransform;

// Tool 6, the eyedropper of the 3D view: hovering tells the interface which material lies under
// the pointer and shows it next to the pointer, a click picks it with its texture placement. Only
// catalog materials (named by a braced GUID) are offered.
class CInputHandlerView3DPickMaterial : public CInputHandlerView3DBase {
public:
    enum EState : int { ES_Idle = 0, ES_Pressed = 1, ES_Done = 2 };
    // The material's name (empty for none) and the element's texture transform of that slot (null
    // for products that are not building elements).
    using PickedMaterial = std::pair<std::string, const CTextureTransform*>;

    explicit CInputHandlerView3DPickMaterial(CView3DResourcer* view) : CInputHandlerView3DBase(view) {}
    ~CInputHandlerView3DPickMaterial() override;

    uint32_t getGestureSettings() const override { return 4; }
    uint32_t getTrackingOptions() const override { return 7; }
    ECursorType getCursor(const CXPoint* position) const override;
    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;
    bool isActive() const override { return m_state == ES_Pressed; }
    bool isDone() const override { return m_state == ES_Done; }
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool pointerEntered(const CPointerEventArgs& args) override;
    bool pointerExited(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool rightTapped(const CTappingEventArgs&) override { return true; }
    void discardEditing() override;
    bool commitEditing() override;

    // The material of the surface under the normalised view position; empty for none.
    static PickedMaterial materialPickedByPoint(const CView3DResourcer* view, const CXPoint& position);

private:
    void clearHover();

    int m_state = ES_Idle;
};

} // namespace zelkcore
