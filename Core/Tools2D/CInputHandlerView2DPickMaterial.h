#pragma once

#include "Core/Tools2D/CInputHandlerView2DBase.h"

#include <string>
#include <utility>

namespace zelkcore {

struct CTextureTransform;

// The eyedropper of the 2D views: hovering tells the interface which material is under the
// pointer, a click picks it. Only catalog materials (named by a braced GUID) are offered.
class CInputHandlerView2DPickMaterial : public CInputHandlerView2DBase {
public:
    enum EState : int { ES_Idle = 0, ES_Pressed = 1, ES_Done = 2 };
    // The material's name (empty for none) and the element's texture transform of that slot.
    using PickedMaterial = std::pair<std::string, const CTextureTransform*>;

    explicit CInputHandlerView2DPickMaterial(CView2DBaseResourcer* view) : CInputHandlerView2DBase(view) {}
    ~CInputHandlerView2DPickMaterial() override;

    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;
    ECursorType getCursor(const CXPoint* position) const override;
    uint32_t getTrackingOptions() const override { return 7; }
    bool isActive() const override { return m_state == ES_Pressed || m_state > ES_Done; }
    bool isDone() const override { return m_state == ES_Done; }
    bool pointerEntered(const CPointerEventArgs& args) override;
    bool pointerExited(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool commitEditing() override;
    void discardEditing() override;

    // The material under the point of the view; empty for none.
    static PickedMaterial materialPickedByPoint(CView2DBaseResourcer* view, const CXPoint& point);
    // A material id in the braced 38-character GUID form.
    static bool isGuidName(const std::string& name);

private:
    void hover(const CPointerEventArgs& args, bool entered);
    void clearHover();

    int m_state = ES_Idle;
};

} // namespace zelkcore
