#include "UI/Qt/ImportExport/IShareDialog3DView.h"

#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CView3DResourcer.h"

#include <OgreCamera.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreRenderTexture.h>
#include <OgreTexture.h>

#include <QPainter>

namespace quillo {

using namespace zelkcore;

IShareDialog3DView::IShareDialog3DView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

IShareDialog3DView::~IShareDialog3DView() { destroy(); }

void IShareDialog3DView::bindToModelView(CProject* project, CView3DResourcer* mainView) {
    // The drawing state of the export and share previews.
    constexpr uint32_t kPreviewDrawingState = 16;
    int polygonMode = Ogre::PM_SOLID;
    if (mainView)
        if (const Ogre::Camera* camera = mainView->getViewCamera())
            polygonMode = int(camera->getPolygonMode());
    setupViewContextAndProject(project ? project->getViewContext(MODEL_VIEW) : nullptr, project, kPreviewDrawingState,
                               polygonMode);
}

void IShareDialog3DView::setupViewContextAndProject(CViewContext* context, CProject* project, uint32_t drawingState,
                                                    int polygonMode) {
    if (!context || !project) {
        destroy();
        return;
    }
    if (!m_controller)
        m_controller = std::make_shared<CView3DResourcer>(nullptr);
    m_controller->setupViewContextAndProject(context, project);
    m_controller->setDrawingState(drawingState);
    if (Ogre::Camera* camera = m_controller->getViewCamera())
        camera->setPolygonMode(Ogre::PolygonMode(polygonMode));
}

void IShareDialog3DView::setCamera(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                                   const AdditionalCameraParameters& parameters) {
    if (m_controller)
        m_controller->resetCameraTo(position, orientation, parameters, true);
}

void IShareDialog3DView::lookThroughCamera(CCamera* camera) {
    if (m_controller && camera)
        m_controller->resetCameraTo(camera);
}

void IShareDialog3DView::resetCameraToViewContext() {
    if (m_controller)
        m_controller->resetCameraToViewContext();
}

void IShareDialog3DView::updateLayeredContent() {
    if (!m_controller || !m_controller->getViewCamera() || !isVisible())
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(std::max(1, int(width() * ratio)), std::max(1, int(height() * ratio)));
    Ogre::TexturePtr texture =
        m_controller->createRenderTexture(CXSize(float(pixels.width()), float(pixels.height())), 0, false);
    if (!texture)
        return;
    Ogre::RenderTarget* target = texture->getBuffer()->getRenderTarget();
    if (!m_controller->drawSceneToTarget(target, m_controller->getViewCamera(), false, true))
        return;
    QImage image(int(texture->getWidth()), int(texture->getHeight()), QImage::Format_RGBA8888);
    image.fill(Qt::black);
    // Four bytes a pixel: the image's rows are the box's, without padding.
    const Ogre::PixelBox box(uint32_t(image.width()), uint32_t(image.height()), 1, Ogre::PF_BYTE_RGBA, image.bits());
    {
        CXOgreLockGuard lock;
        target->copyContentsToMemory(Ogre::Box(0, 0, uint32_t(image.width()), uint32_t(image.height())), box,
                                     Ogre::RenderTarget::FB_AUTO);
        CXOgreLock::restoreContext();
    }
    image = image.convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    m_image = std::move(image);
    m_lastTextureSize = pixels;
    ++m_renderCount;
    update();
}

void IShareDialog3DView::destroy() {
    if (m_controller)
        m_controller->releaseRenderTexture();
    m_controller.reset();
    m_image = QImage();
}

void IShareDialog3DView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_image.isNull())
        painter.fillRect(rect(), QColor(128, 128, 128));
    else
        painter.drawImage(rect(), m_image);
}

} // namespace quillo
