#pragma once

class QWidget;

namespace zelkcore {
class CView3DResourcer;
} // namespace zelkcore

namespace quillo {

// What the roof assistant uses of its 3D preview: the widget it shows, the preview's 3D view
// controller, the camera steps and the automatic flight.
class IRoofAssistantPreview {
public:
    virtual ~IRoofAssistantPreview() = default;
    virtual QWidget* widget() = 0;
    // None while the preview has no 3D view of its own.
    virtual zelkcore::CView3DResourcer* getView3DResourcer() = 0;
    virtual void previewCameraCloser() = 0;
    virtual void previewCameraFarther() = 0;
    virtual void updateCamera() = 0;
    virtual void setWalking(bool walking) = 0;
    virtual void resetWalking() = 0;
    virtual bool isWalking() const = 0;
    // Draws the proposed roof again at the next pass, after the assistant changed it; nothing by
    // default.
    virtual void requestRender() {}
    // Lets go of the shown project before it may go away; nothing by default.
    virtual void clearPreview() {}
};

} // namespace quillo
