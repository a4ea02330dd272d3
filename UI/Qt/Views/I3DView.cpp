#include "UI/Qt/Views/I3DView.h"

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/Qt/CShownFramesQt.h"
#include "Core/Qt/CViewEventQt.h"
#include "Core/Qt/CVirtualKeyCodesQt.h"
#include "Core/View3D/CView3DKeyboardHandler.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/Window/IViewHostWindow.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QThread>

#include <cmath>
#include <utility>

namespace quillo {

using namespace zelkcore;

namespace {

// A live resize is the first resize of a run; it ends when no resize came for this long.
constexpr int kLiveResizeEndMs = 200;
// Walking ends this long after the last request to end it.
constexpr int kWalkingEndMs = 300;

} // namespace

I3DView::I3DView(QWidget* parent, CProject* project) : CView3DWidgetQt(parent) {
    m_walkingEnd.setSingleShot(true);
    m_walkingEnd.setInterval(kWalkingEndMs);
    connect(&m_walkingEnd, &QTimer::timeout, this,
            [this] { callQtHandler("3D view walking end", [&] { resetWalking(); }); });
    m_liveResizeEnd.setSingleShot(true);
    m_liveResizeEnd.setInterval(kLiveResizeEndMs);
    connect(&m_liveResizeEnd, &QTimer::timeout, this,
            [this] { callQtHandler("3D view live resize", [&] { endLiveResize(); }); });
    // Installed after the input adapter's, so it sees every event first: gestures and key
    // equivalents take theirs before the controller does.
    installEventFilter(this);
    setAcceptDrops(true);
    callQtHandler("3D view set-up", [&] {
        m_viewResourcer = std::make_shared<CView3DResourcer>(this);
        setController(m_viewResourcer);
        if (project)
            m_viewResourcer->setupViewContextAndProject(project->getViewContext(MODEL_VIEW), project);
    });
}

I3DView::~I3DView() {
    destroy();
}

void I3DView::destroy() {
    endRunningGesture();
    m_walkingEnd.stop();
    m_liveResizeEnd.stop();
    if (!m_viewResourcer)
        return;
    // Others may still hold the controller; the window inside this widget goes now all the same.
    std::shared_ptr<CView3DResourcer> controller = std::move(m_viewResourcer);
    callQtHandler("3D view teardown", [&] {
        setController(nullptr);
        controller->destroyOgreWindow();
        controller.reset();
    });
}

Ogre::Camera* I3DView::camera() const {
    return m_viewResourcer ? m_viewResourcer->getViewCamera() : nullptr;
}

CSelection* I3DView::getSelection() const {
    return m_viewResourcer ? m_viewResourcer->selection() : nullptr;
}

CSpatialStructure* I3DView::getCurrentSpatialStructure() const {
    return m_viewResourcer ? m_viewResourcer->getCurrentSpatialStructure().get() : nullptr;
}

bool I3DView::isResizing() const {
    return m_viewResourcer && m_viewResourcer->isResizing();
}

void I3DView::setResizing(bool resizing) {
    if (m_viewResourcer)
        m_viewResourcer->setResizing(resizing);
}

void I3DView::keepResizingDuring(QAbstractAnimation* animation) {
    if (!animation)
        return;
    ++m_animatedResizes;
    setResizing(true);
    // Released once, when the animation ends or, stopped early, goes.
    auto released = std::make_shared<bool>(false);
    const auto release = [this, released] {
        if (*released)
            return;
        *released = true;
        if (--m_animatedResizes == 0 && !m_liveResizing)
            setResizing(false);
        setNeedsDisplay();
    };
    connect(animation, &QAbstractAnimation::finished, this, release);
    connect(animation, &QObject::destroyed, this, release);
}

bool I3DView::isWalking() const {
    return m_viewResourcer && m_viewResourcer->isWalking();
}

void I3DView::setWalking(bool walking) {
    if (m_viewResourcer)
        m_viewResourcer->setWalking(walking, true);
}

bool I3DView::scheduleWalkingEnd(float seconds) {
    m_walkingEnd.start(int(std::lround(seconds * 1000.0f)));
    return true;
}

void I3DView::resetWalking() {
    m_walkingEnd.stop();
    if (!m_viewResourcer)
        return;
    m_viewResourcer->setWalking(false, false);
    // Leaving walking draws once more at full quality.
    m_viewResourcer->invalidateView();
}

void I3DView::resetCameraToSelection() {
    if (m_viewResourcer)
        m_viewResourcer->resetCameraToSelection();
}

void I3DView::previewCameraCloser() {
    if (m_viewResourcer)
        m_viewResourcer->previewCameraCloser();
}

void I3DView::previewCameraFarther() {
    if (m_viewResourcer)
        m_viewResourcer->previewCameraFarther();
}

int I3DView::get3DToolState() const {
    return m_viewResourcer ? int(m_viewResourcer->getCurrent3DTool()) : 2;
}

void I3DView::set3DToolState(int tool) {
    if (m_viewResourcer)
        m_viewResourcer->setCurrent3DTool(E3DTool(tool));
}

void I3DView::after3DToolChanged() {
    CView3DWidgetQt::after3DToolChanged();
    // The new tool's cursor shows at once.
    if (m_viewResourcer)
        m_viewResourcer->setDefaultCursor(m_viewResourcer->getCurrentCursor(), true);
    // Observers read the tool from the view.
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        CXEventCenter::postNotification("Tool 3D Changed", this);
}

bool I3DView::performKeyEquivalent(QKeyEvent* event) {
    if (!event || !m_viewResourcer)
        return false;
    CKeyEventArgs args;
    args.keyCode = CVirtualKeyCodesQt::fromEvent(*event);
    args.kind = event->isAutoRepeat() ? CKeyEventArgs::K_Repeat : CKeyEventArgs::K_Down;
    args.modifiers = CViewEventQt::modifiersOf(int(event->modifiers()));
    return m_viewResourcer->keyDown(args);
}

double I3DView::rotateDeltaAngleWithGestureDelta(float delta) {
    return std::abs(double(delta)) * 0.0122173051 + 0.0017453293;
}

double I3DView::signedGestureAngle(float delta) {
    if (delta == 0.0f)
        return 0.0;
    const double angle = rotateDeltaAngleWithGestureDelta(delta);
    return delta > 0.0f ? angle : -angle;
}

bool I3DView::event(QEvent* event) {
    bool handled = false;
    if (callQtHandler("3D view event", [&] { handled = CView3DWidgetQt::event(event); }))
        return handled;
    return true;
}

bool I3DView::offerKeyEquivalent(QKeyEvent* event) {
    return m_keyEquivalent.offer(*event, [this](QKeyEvent& key) {
        bool taken = false;
        callQtHandler("key equivalent", [&] { taken = performKeyEquivalent(&key); });
        return taken;
    });
}

bool I3DView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != this)
        return CView3DWidgetQt::eventFilter(watched, event);
    bool handled = false;
    callQtHandler("3D view event", [&] {
        if (m_gesture != G_None) {
            handled = handleGestureEvent(event);
            return;
        }
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            handled = offerKeyEquivalent(static_cast<QKeyEvent*>(event));
            break;
        case QEvent::KeyPress:
            // The press whose key equivalent the controller took is not given to it again.
            handled = m_keyEquivalent.taken && m_keyEquivalent.sameAs(*static_cast<QKeyEvent*>(event));
            m_keyEquivalent = IKeyEquivalentOffer();
            // A walking key steps the camera from the window's walk timer while it is held.
            if (!handled && m_window)
                m_window->keyDown(static_cast<QKeyEvent*>(event));
            break;
        case QEvent::KeyRelease:
            if (m_window && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
                m_window->keyUp(static_cast<QKeyEvent*>(event));
            break;
        default:
            break;
        }
    });
    return handled;
}

void I3DView::resizeEvent(QResizeEvent* event) {
    // The first resize of a run starts a live resize: the controller draws cheaply until no resize
    // came for a while. A view that has not drawn yet, as while its window appears, draws its first
    // frame whole rather than once plain and once more whole.
    if (!m_liveResizing && m_viewResourcer && isVisible() && m_viewResourcer->hasDrawnToWindow()) {
        m_liveResizing = true;
        setResizing(true);
    }
    // Every run of resizes, shown or not, ends with the render window sized once more.
    if (m_viewResourcer)
        m_liveResizeEnd.start();
    CView3DWidgetQt::resizeEvent(event);
    // The stale frame of a resized window is cleared until the next draw replaces it; a window that
    // was never drawn shows nothing stale, and its first draw is already on its way.
    if (m_viewResourcer && m_viewResourcer->hasDrawnToWindow())
        callQtHandler("3D view resize", [&] {
            if (m_viewResourcer->clearFrameBuffer())
                setNeedsDisplay();
        });
}

void I3DView::showEvent(QShowEvent* event) {
    CView3DWidgetQt::showEvent(event);
    // Appearing on screen is a resize of the native window as far as the engine can tell.
    if (m_viewResourcer)
        m_liveResizeEnd.start();
}

bool I3DView::holdsFrame() const {
    // Once drawn, the picture follows the size at once (plain while it changes), as a stale one
    // would show a band undrawn or the wrong place.
    return m_viewResourcer && !m_viewResourcer->hasDrawnToWindow() && (isResizeSettling() || isResizing());
}

void I3DView::endLiveResize() {
    // An animated resize keeps the flag until it ends.
    if (std::exchange(m_liveResizing, false) && m_animatedResizes == 0)
        setResizing(false);
    if (!m_viewResourcer)
        return;
    // The engine reads its native window's size over a display connection of its own and may
    // have read it before the toolkit's last resize reached the display: it reads it again now,
    // or the render window keeps a stale size and leaves an undrawn band. This also redraws.
    const qreal ratio = devicePixelRatioF();
    m_viewResourcer->windowResized(unsigned(std::lround(width() * ratio)), unsigned(std::lround(height() * ratio)));
    // A picture drawn while the size settled that holds at the settled size is not drawn again:
    // the frame on the screen is then the settled one.
    if (m_viewResourcer->hasDrawnToWindow() && !m_viewResourcer->needsRedraw())
        zelkcore::CShownFramesQt::frameShown(this);
}

} // namespace quillo
