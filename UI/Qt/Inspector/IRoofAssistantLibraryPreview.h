#pragma once

#include "UI/Qt/Inspector/IRoofAssistantPreview.h"

namespace zelkcore {
class CProject;
} // namespace zelkcore

namespace quillo {

class ILibrary3DPreview;

// The roof assistant's preview through the library's 3D preview widget: the document's own project
// (not owned) at drawing state 4, from the widget's preview controller. The flight turns the camera
// about the previewed box a step a tick, whatever the library's own orbit setting says.
class IRoofAssistantLibraryPreview : public IRoofAssistantPreview {
public:
    static constexpr unsigned kDrawingState = 4;

    explicit IRoofAssistantLibraryPreview(zelkcore::CProject* project);
    ~IRoofAssistantLibraryPreview() override;

    QWidget* widget() override;
    zelkcore::CView3DResourcer* getView3DResourcer() override;
    void previewCameraCloser() override;
    void previewCameraFarther() override;
    void updateCamera() override;
    void setWalking(bool walking) override;
    void resetWalking() override;
    bool isWalking() const override;
    void requestRender() override;
    void clearPreview() override;
    ILibrary3DPreview* preview() const { return m_preview; }

private:
    // Owned by the dialog's layout once shown there; deleted here when it never was.
    ILibrary3DPreview* m_preview;
    zelkcore::CView3DResourcer* m_controller = nullptr;
};

} // namespace quillo
