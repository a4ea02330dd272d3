#pragma once

#include <OgrePrerequisites.h>

#include <QImage>
#include <QSize>
#include <QWidget>

#include <memory>


namespace zelkcore {
class CCamera;
class CProject;
class CView3DResourcer;
class CViewContext;
struct AdditionalCameraParameters;
} // namespace zelkcore

namespace quillo {

// A live 3D preview without a window of its own: its own 3D view controller draws the scene into a
// render texture of the widget's size in device pixels, which is read back into an image and
// painted. A hidden preview renders nothing.
class IShareDialog3DView : public QWidget {
public:
    explicit IShareDialog3DView(QWidget* parent = nullptr);
    ~IShareDialog3DView() override;

    // Binds the preview to the project and the view context its camera starts from, with the
    // drawing state and the polygon mode (solid or wireframe) of the main view.
    void setupViewContextAndProject(zelkcore::CViewContext* context, zelkcore::CProject* project,
                                    uint32_t drawingState, int polygonMode);
    // Binds the preview to the project's model view as the export and share previews draw it, in the
    // main 3D view's polygon mode (solid without one).
    void bindToModelView(zelkcore::CProject* project, zelkcore::CView3DResourcer* mainView);
    zelkcore::CView3DResourcer* controller() const { return m_controller.get(); }
    // Places the camera from a stored placement in the model's frame; nothing before a binding.
    void setCamera(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                   const zelkcore::AdditionalCameraParameters& parameters);
    // Looks through a camera product.
    void lookThroughCamera(zelkcore::CCamera* camera);
    // Back to the view context's camera.
    void resetCameraToViewContext();
    // Renders, reads the texture back and schedules the paint; nothing while hidden or unbound.
    void updateLayeredContent();
    // Lets the engine parts go; the preview stays blank until it is bound again.
    void destroy();

    const QImage& image() const { return m_image; }
    // The size of the texture the last render went to, in device pixels.
    QSize lastTextureSize() const { return m_lastTextureSize; }
    int renderCount() const { return m_renderCount; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<zelkcore::CView3DResourcer> m_controller;
    QImage m_image;
    QSize m_lastTextureSize;
    int m_renderCount = 0;
};

} // namespace quillo
