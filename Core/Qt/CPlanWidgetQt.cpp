/*
 * Shows a plan by painting its layers as images over white, and maps between model coordinates,
 * with y upward, and widget points, with y downward. Painting, visible rectangle and overlay
 * placement all derive from m_origin, the model point at the lower-left corner, and
 * m_unitsPerPoint. Whatever moves or rescales the view updates these first and calls the overlay
 * follower last. The controller is held weakly, so handlers lock it and go on without it when it
 * is gone.
 */
#include "Core/Qt/CPlanWidgetQt.h"

#include "Core/Qt/CInPlaceTextEditorQt.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/Qt/CShownFramesQt.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/IDrawLayer.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace zelkcore {

CPlanWidgetQt::CPlanWidgetQt(QWidget* parent) : QWidget(parent), m_host(this) {
    // Tells Qt not to clear the widget before painting, so paintEvent must cover all of it; its
    // white fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (!IInPlaceTextEditor::hasFactory())
        CInPlaceTextEditorQt::install();
}

CPlanWidgetQt::~CPlanWidgetQt() = default;

void CPlanWidgetQt::setController(const std::shared_ptr<CView2DBaseResourcer>& controller) {
    m_controller = controller;
    m_host.setController(controller);
}

// The distance is in widget points and the origin in model units: at 2 units a point, a dy of 10
// raises the origin by 20. The follower comes last, so the overlay is placed from the final
// origin.
void CPlanWidgetQt::scrollBy(double dx, double dy) {
    m_origin = CXPoint(float(m_origin.x + dx * m_unitsPerPoint), float(m_origin.y + dy * m_unitsPerPoint));
    if (std::shared_ptr<CView2DBaseResourcer> controller = m_controller.lock())
        controller->adjustToScrollViewer();
    update();
    viewBoundsDidChange();
    if (m_overlayFollower)
        m_overlayFollower();
}

// With the origin at (0, 0), 2 units a point and a height of 100, model point (20, 40) lands at
// (10, 80). The division relies on setDocument keeping the scale positive.
QPointF CPlanWidgetQt::widgetPointOf(const CXPoint& model) const {
    return QPointF((model.x - m_origin.x) / m_unitsPerPoint, height() - (model.y - m_origin.y) / m_unitsPerPoint);
}

void* CPlanWidgetQt::getWindow() const {
    return m_host.getWindow();
}
bool CPlanWidgetQt::isShownInWindow() const {
    return m_host.isShownInWindow();
}
void CPlanWidgetQt::setKeyboardFocus() {
    m_host.setKeyboardFocus();
}
bool CPlanWidgetQt::hasKeyboardFocus() const {
    return m_host.hasKeyboardFocus();
}
CXSize CPlanWidgetQt::getSize() const {
    return m_host.getSize();
}
float CPlanWidgetQt::getDevicePixelRatio() const {
    return m_host.getDevicePixelRatio();
}
bool CPlanWidgetQt::getPointerPosition(CXPoint& out) const {
    return m_host.getPointerPosition(out);
}
void CPlanWidgetQt::setTrackingOptions(uint32_t options) {
    m_host.setTrackingOptions(options);
}
void CPlanWidgetQt::setCursor(ECursorType cursor) {
    m_host.setCursor(cursor);
}
void CPlanWidgetQt::startPeriodicEvents(float delay, float period) {
    m_host.startPeriodicEvents(delay, period);
}
void CPlanWidgetQt::stopPeriodicEvents() {
    m_host.stopPeriodicEvents();
}
void CPlanWidgetQt::beginEventTracking() {
    m_host.beginEventTracking();
}
void CPlanWidgetQt::endEventTracking() {
    m_host.endEventTracking();
}

CXSize CPlanWidgetQt::getClipSize() const {
    return CXSize(float(width()), float(height()));
}

CXRect CPlanWidgetQt::getDocumentVisibleRect() const {
    return CXRect(m_origin, CXSize(float(width() * m_unitsPerPoint), float(height() * m_unitsPerPoint)));
}

void CPlanWidgetQt::setDocument(const CXRect& document, const CXPoint& visibleOrigin, double unitsPerPoint) {
    const double scale = unitsPerPoint > 0.0 ? unitsPerPoint : 1.0;
    // Compared before the fields are overwritten. A new document rectangle with the same origin
    // and scale repaints but does not call the follower.
    const bool moved = !(visibleOrigin == m_origin) || scale != m_unitsPerPoint;
    m_document = document;
    m_origin = visibleOrigin;
    m_unitsPerPoint = scale;
    update();
    if (moved) {
        viewBoundsDidChange();
        if (m_overlayFollower)
            m_overlayFollower();
    }
}

void CPlanWidgetQt::addLayer(const std::shared_ptr<IDrawLayer>& layer) {
    // Null and already present layers are skipped, so no layer is painted twice.
    if (layer && std::find(m_layers.begin(), m_layers.end(), layer) == m_layers.end())
        m_layers.push_back(layer);
    update();
}

void CPlanWidgetQt::removeLayer(const std::shared_ptr<IDrawLayer>& layer) {
    m_layers.erase(std::remove(m_layers.begin(), m_layers.end(), layer), m_layers.end());
    update();
}

void CPlanWidgetQt::layersChanged() {
    update();
}
void CPlanWidgetQt::setRulerUnits(const std::string& unitName) {
    m_rulerUnits = unitName;
}
void CPlanWidgetQt::setRulerText(const std::string& text) {
    m_rulerText = text;
}
void CPlanWidgetQt::notify(const std::string&) {}

void CPlanWidgetQt::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    callQtHandler("plan paint", [&] { paintLayers(painter); });
    CShownFramesQt::frameShownAfterFlush(this);
}

void CPlanWidgetQt::paintLayers(QPainter& painter) {
    // Works on a copy, so display may change m_layers during the loop and the order of addition
    // survives the sort. Layers with equal z keep that order, the later one on top.
    std::vector<std::shared_ptr<IDrawLayer>> layers = m_layers;
    std::stable_sort(layers.begin(), layers.end(),
                     [](const auto& a, const auto& b) { return a->getZPosition() < b->getZPosition(); });
    for (const std::shared_ptr<IDrawLayer>& layer : layers) {
        // The parts invalidated since the last paint are drawn now, on the main thread.
        if (layer->needsDisplay())
            layer->display();
        const CXRect& bounds = layer->getBounds();
        const QPointF topLeft = widgetPointOf(CXPoint(bounds.origin.x, bounds.getMaxY()));
        const QRectF target(topLeft, QSizeF(bounds.size.width / m_unitsPerPoint, bounds.size.height / m_unitsPerPoint));
        painter.setOpacity(layer->getOpacity());
        layer->readPixels([&](const unsigned char* data, int w, int h, int stride) {
            // QImage wraps the pixels without copying them, so the drawing must happen inside this
            // callback. drawImage stretches them to the target, whatever the layer's resolution.
            const QImage image(data, w, h, stride, QImage::Format_ARGB32_Premultiplied);
            painter.drawImage(target, image);
        });
    }
}

// Model y is measured from the bottom edge, so a new height moves everything in widget points even
// with the same origin: growing from 100 to 150 shifts it down by 50. The controller adjusts the
// view before the follower reads it.
void CPlanWidgetQt::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (std::shared_ptr<CView2DBaseResourcer> controller = m_controller.lock())
        callQtHandler("plan resize", [&] { controller->adjustViewToViewport(false, false); });
    viewBoundsDidChange();
    if (m_overlayFollower)
        m_overlayFollower();
}

void CPlanWidgetQt::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    std::shared_ptr<CView2DBaseResourcer> controller = m_controller.lock();
    // A drawing layer, present or on its way, means the content is taken care of, so showing the
    // widget again does not ask for another adjustment.
    if (controller && !controller->getDrawingLayer() && !controller->getComingDrawingLayer())
        callQtHandler("plan show", [&] { controller->adjustViewToViewport(false, false); });
}

} // namespace zelkcore
