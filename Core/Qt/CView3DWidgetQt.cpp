#include "Core/Qt/CView3DWidgetQt.h"

#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/View3D/CView3DResourcer.h"

#include <QResizeEvent>

#include <cmath>

namespace zelkcore {

CView3DWidgetQt::CView3DWidgetQt(QWidget* parent) : QWidget(parent), m_input(this) {
    // The engine draws into a child of the widget's own X window; Qt must neither paint it nor
    // fill it behind the engine's back.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

CView3DWidgetQt::~CView3DWidgetQt() {
    // The GL window lives inside this widget's native window and would go with it behind the
    // engine's back.
    if (auto controller = m_controller.lock())
        controller->destroyOgreWindow();
}

void CView3DWidgetQt::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (auto controller = m_controller.lock())
        callQtHandler("3D view shown", [&] { controller->setHostShown(true); });
}

void CView3DWidgetQt::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (auto controller = m_controller.lock())
        callQtHandler("3D view hidden", [&] { controller->setHostShown(false); });
}

void CView3DWidgetQt::setController(const std::shared_ptr<CView3DResourcer>& controller) {
    m_controller = controller;
    m_input.setController(controller);
    resizeRenderWindow();
}

uint64_t CView3DWidgetQt::getNativeWindowId() const {
    // Asking for the id makes the native window when it does not exist yet.
    return uint64_t(const_cast<CView3DWidgetQt*>(this)->winId());
}

bool CView3DWidgetQt::getBackgroundColour(CXColor& out) const {
    if (!m_background)
        return false;
    out = *m_background;
    return true;
}

void CView3DWidgetQt::setNeedsDisplay() {
    m_displayPending = true;
    update();
}

void CView3DWidgetQt::paintEvent(QPaintEvent*) {
    m_displayPending = false;
    if (auto controller = m_controller.lock())
        callQtHandler("3D view paint", [&] { controller->drawScene(true); });
}

void CView3DWidgetQt::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    resizeRenderWindow();
}

void CView3DWidgetQt::resizeRenderWindow() {
    auto controller = m_controller.lock();
    if (!controller)
        return;
    const qreal ratio = devicePixelRatioF();
    callQtHandler("3D view resize", [&] {
        controller->windowResized(unsigned(std::lround(width() * ratio)), unsigned(std::lround(height() * ratio)));
    });
}

} // namespace zelkcore
