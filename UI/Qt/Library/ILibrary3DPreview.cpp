/*
 * Renders a project off screen into a cached image and paints that image, with an optional logo on
 * top, into an ordinary widget. setPreview builds the controller and connects the input helper to
 * it; after that a request to draw only raises a flag and schedules a paint. The paint serves the
 * flag: it copies the controller camera's pose and lens to the walkman's camera, takes a raw pixel
 * screenshot and keeps a copy of it. clearPreview lets go of the users of the project before the
 * project itself, and runs ahead of each new set-up and in the destructor.
 */
#include "UI/Qt/Library/ILibrary3DPreview.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/Qt/CShownFramesQt.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/View3D/CWalkman.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>

#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <utility>
#include <vector>

namespace quillo {

using namespace zelkcore;

namespace {

// One switch for all previews: while it is off, updateCamera returns false in each of them.
bool s_allowCameraUpdate = true;

// A function-local static is built at its first use, so the query can be set at any point of
// start-up.
std::function<bool()>& mainViewWalkingQuery() {
    static std::function<bool()> query;
    return query;
}

} // namespace

ILibrary3DPreview::ILibrary3DPreview(QWidget* parent) : QWidget(parent), m_input(this) {
    // Qt no longer erases the background before a paint, so paintEvent has to cover the widget
    // itself, with the window colour when there is no image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    m_logoSize = QSizeF(kLogoWidth, kLogoHeight);
}

ILibrary3DPreview::~ILibrary3DPreview() { clearPreview(); }

CView3DResourcer* ILibrary3DPreview::setPreview(CProject* project, uint32_t drawingState, bool ownsProject) {
    // Showing the shown project again must not destroy it on the way: its owned count moves over.
    CObjPointer<CProject> owned = ownsProject ? CObjPointer<CProject>(project) : CObjPointer<CProject>();
    // Emptying m_ownedProject makes clearPreview skip destroy() for this project. Ownership also
    // outlasts a repeat call with ownsProject false: a project once owned here stays owned.
    if (project && project == m_project && m_ownedProject)
        owned = std::exchange(m_ownedProject, CObjPointer<CProject>());
    clearPreview();
    if (!project)
        return nullptr;
    m_project = project;
    m_ownedProject = std::move(owned);
    callQtHandler("library preview set-up", [&] {
        auto controller = std::make_shared<CView3DResourcer>(this);
        // An early return from the lambda leaves m_controller empty, so the caller gets null. The
        // project stays set, and an owned one is released by the next clearPreview.
        if (!controller->getRenderWindow())
            return;
        controller->setupViewContextAndProject(project->getViewContext(MODEL_VIEW), project);
        if (!controller->getViewCamera())
            return;
        controller->setDrawingState(drawingState);
        // The member is set only after the context, the camera and the drawing state are in place,
        // so a paint never meets a controller without a camera.
        m_controller = controller;
        m_input.setController(m_controller);
        m_controller->setCurrent3DTool(E3DT_Preview);
    });
    requestRender();
    return m_controller.get();
}

void ILibrary3DPreview::clearPreview() {
    // The walkman was built on m_project, so it goes before the project does.
    m_walkman.reset();
    m_input.setController(nullptr);
    if (m_controller) {
        // The controller refers to this widget as its host: nothing may use it once it is let go.
        m_controller->setupViewContextAndProject(nullptr, nullptr);
        m_controller->destroyOgreWindow();
        m_controller.reset();
    }
    // Once the engine is gone, destroy() is skipped and only the reference is dropped. The lock
    // ends with this block, before the reference is released.
    if (m_ownedProject && isOgreAlive()) {
        CXOgreLockGuard lock;
        m_ownedProject->destroy();
    }
    m_ownedProject.reset();
    m_project = nullptr;
    // The next paint finds no image and fills with the window colour. The logo stays, as only
    // setVendorLogoFile changes it.
    m_image = QImage();
    requestRender();
}

// An unchanged state costs no render. Without a controller the value is dropped, not kept for a
// later setPreview, which brings its own.
void ILibrary3DPreview::setDrawingState(uint32_t drawingState) {
    if (!m_controller || m_controller->getDrawingState() == drawingState)
        return;
    m_controller->setDrawingState(drawingState);
    requestRender();
}

uint32_t ILibrary3DPreview::getDrawingState() const { return m_controller ? m_controller->getDrawingState() : 0; }

// ---- The vendor's logo ----------------------------------------------------------------------------

QSizeF ILibrary3DPreview::logoSizeFor(const QSize& picture) {
    const double width = picture.width(), height = picture.height();
    // A null logo image arrives as 0 x 0 and gets the default box, which also keeps zero out of
    // the divisions below.
    if (!(width > 0.0) || !(height > 0.0) || (picture.width() == kLogoWidth && picture.height() == kLogoHeight))
        return QSizeF(kLogoWidth, kLogoHeight);
    // The longer edge decides: 200 x 100 gives 85 x 42.5, and 50 x 100 gives 22.5 x 45.
    if (width > height)
        return QSizeF(kLogoWidth, height * kLogoWidth / width);
    return QSizeF(width * kLogoHeight / height, kLogoHeight);
}

QPoint ILibrary3DPreview::logoPositionFor(const QSize& view, const QSizeF& logo) {
    // A 400 x 300 view with an 85 x 42.5 logo gives x = 310 and y = 252.5, rounded away from zero
    // to 253. A view smaller than logo and margin gives negative positions, so the logo is cut off
    // at the left or top.
    return QPoint(int(std::lround(view.width() - logo.width() - kLogoMargin)),
                  int(std::lround(view.height() - logo.height() - kLogoMargin)));
}

void ILibrary3DPreview::setVendorLogoFile(const std::string& path) {
    m_logo = QImage();
    m_logoSize = QSizeF(kLogoWidth, kLogoHeight);
    if (!path.empty()) {
        QImage logo(QString::fromStdString(path));
        if (logo.isNull())
            CXLogMessage(CXLogTypeMessage, "Could not read the vendor logo %s", path.c_str());
        else
            m_logo = logo.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        m_logoSize = logoSizeFor(m_logo.size());
    }
    // A plain update is enough: the scene has not changed, so the cached image is painted again
    // under the new logo.
    update();
}

QRect ILibrary3DPreview::vendorLogoRect() const {
    if (m_logo.isNull())
        return QRect();
    const QSize logo(int(std::lround(m_logoSize.width())), int(std::lround(m_logoSize.height())));
    return QRect(logoPositionFor(devicePixelSize(), m_logoSize), logo);
}

// ---- Rendering -------------------------------------------------------------------------------------

QSize ILibrary3DPreview::devicePixelSize() const {
    const qreal ratio = devicePixelRatioF();
    return QSize(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
}

void ILibrary3DPreview::requestRender() {
    m_renderPending = true;
    update();
}

bool ILibrary3DPreview::syncWalkmanCamera() {
    Ogre::Camera* source = m_controller ? m_controller->getViewCamera() : nullptr;
    if (!source || !m_project || !isOgreAlive())
        return false;
    // Made at the first render and kept until clearPreview, so later frames only refresh its
    // camera.
    if (!m_walkman)
        m_walkman = std::make_unique<CWalkman>(m_project, false);
    Ogre::Camera* camera = m_walkman->getWalkmanCamera();
    Ogre::SceneNode* node = camera ? camera->getParentSceneNode() : nullptr;
    if (!node)
        return false;
    // The lock covers the copying of the camera and is released on return, before the screenshot
    // is taken.
    CXOgreLockGuard lock;
    // The renderer's camera stands on its node unturned, so the node carries the whole pose.
    node->setPosition(source->getDerivedPosition());
    node->setOrientation(source->getDerivedOrientation());
    camera->setProjectionType(source->getProjectionType());
    camera->setNearClipDistance(source->getNearClipDistance());
    camera->setFarClipDistance(source->getFarClipDistance());
    camera->setPolygonMode(source->getPolygonMode());
    // An orthographic picture takes its scale from the window height; a perspective one takes its
    // angle from the fovY that renderPicture passes.
    if (source->getProjectionType() == Ogre::PT_ORTHOGRAPHIC)
        camera->setOrthoWindowHeight(source->getOrthoWindowHeight());
    return true;
}

// This leaves m_image and the render count alone, so a caller can take a picture of any size
// without changing what the widget shows. Each early return below yields a null image.
QImage ILibrary3DPreview::renderPicture(const QSize& devicePixels, EWalkmanFlags flags) {
    if (devicePixels.isEmpty())
        return QImage();
    QImage picture;
    callQtHandler("library preview render", [&] {
        if (!syncWalkmanCamera())
            return;
        // syncWalkmanCamera has just succeeded, so the controller and its camera are known to
        // exist here.
        const float fovY = m_controller->getViewCamera()->getFOVy().valueRadians();
        std::vector<unsigned char> pixels;
        if (!m_walkman->createRawPixelsScreenshot(pixels, Ogre::PF_BYTE_BGRA, unsigned(devicePixels.width()),
                                                  unsigned(devicePixels.height()), fovY,
                                                  m_controller->getDrawingState(), flags, nullptr))
            return;
        // Bytes blue, green, red, alpha are Qt's 32-bit pixels on little-endian machines.
        const bool alpha = (flags & (EWF_KeepAlpha | EWF_KeepAlphaOpaqueInterior)) != 0;
        // Rows are packed without padding: 200 pixels take 800 bytes. RGB32 ignores the fourth
        // byte, so an opaque picture does not depend on the alpha the renderer left there.
        const QImage view(pixels.data(), devicePixels.width(), devicePixels.height(), devicePixels.width() * 4,
                          alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        // The view only borrows the bytes of the vector, which dies with this lambda; the copy
        // owns its pixels.
        picture = view.copy();
    });
    return picture;
}

void ILibrary3DPreview::paintEvent(QPaintEvent*) {
    // A repaint without a pending request, for instance after a new logo, reuses the cached image.
    if (m_renderPending) {
        // Cleared before rendering, so a request raised during the render is kept for the next
        // paint. A failed render is not tried again until something asks for one.
        m_renderPending = false;
        const QSize size = devicePixelSize();
        m_image = m_controller ? renderPicture(size, EWF_None) : QImage();
        if (m_controller)
            m_controller->markFrameDrawn();
        if (!m_image.isNull()) {
            // With the ratio set, the painter draws the image at its logical size: 800 pixels at
            // ratio 2 cover 400 units.
            m_image.setDevicePixelRatio(devicePixelRatioF());
            ++m_renderCount;
            zelkcore::CShownFramesQt::frameShownAfterFlush(this);
        }
    }
    QPainter painter(this);
    if (m_image.isNull())
        painter.fillRect(rect(), palette().window());
    else
        painter.drawImage(QPointF(0, 0), m_image);
    // The logo rectangle is in device pixels but the painter works in logical units, hence the
    // division: x = 310 at ratio 2 is drawn at 155.
    if (!m_logo.isNull()) {
        const qreal ratio = devicePixelRatioF();
        const QRect logo = vendorLogoRect();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(logo.x() / ratio, logo.y() / ratio, logo.width() / ratio, logo.height() / ratio),
                          m_logo);
    }
}

void ILibrary3DPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    requestRender();
}

void ILibrary3DPreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    requestRender();
}

// ---- The automatic orbit ---------------------------------------------------------------------------

bool ILibrary3DPreview::updateCamera() {
    if (!s_allowCameraUpdate || !m_controller || !m_controller->getViewCamera())
        return false;
    if (!isVisible() || !window()->isActiveWindow())
        return false;
    // The query is tested before the call because calling an empty std::function throws. It is
    // asked last, only when the preview could otherwise turn.
    if (const auto& walking = mainViewWalkingQuery(); walking && walking())
        return false;
    // At 0.02 radians a step, a full turn takes about 314 calls.
    m_controller->previewCameraRotateAroundCenter(kOrbitStep);
    requestRender();
    return true;
}

void ILibrary3DPreview::setAllowCameraUpdate(bool allow) { s_allowCameraUpdate = allow; }

bool ILibrary3DPreview::isAllowCameraUpdate() { return s_allowCameraUpdate; }

// An empty function removes the query, and the main view then counts as not walking.
void ILibrary3DPreview::setMainViewWalkingQuery(std::function<bool()> query) {
    mainViewWalkingQuery() = std::move(query);
}

} // namespace quillo
