#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"

#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "UI/Qt/Views/I2DViewBase.h"
#include "UI/Qt/Views/IMetricButtonView.h"
#include "UI/Qt/Views/IRulerView.h"
#include "UI/Qt/Controls/IScroller.h"
#include "UI/Qt/Views/IExtClipView.h"
#include "UI/Qt/Views/IZoomView.h"
#include "UI/Qt/Window/IViewHostWindow.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace quillo {

using namespace zelkcore;

IPanelComposerExtScrollView::IPanelComposerExtScrollView(I2DViewBase* view, QWidget* parent)
    : QAbstractScrollArea(parent), m_view(view), m_horizontalRuler(new IRulerView(Qt::Horizontal, view, this)),
      m_verticalRuler(new IRulerView(Qt::Vertical, view, this)), m_unitButton(new IMetricButtonView(this)),
      m_zoomView(new IZoomView(view, this)) {
    // The bars announce the user's drags; always visible, since the zoom box needs its place
    // beside the horizontal one.
    setHorizontalScrollBar(new IScroller(Qt::Horizontal));
    setVerticalScrollBar(new IScroller(Qt::Vertical));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    addScrollBarWidget(m_zoomView, Qt::AlignRight);
    setViewport(view);
    if (view) {
        view->setEnclosingScrollView(this);
        m_horizontalRuler->setUnitName(view->getRulerUnits());
        m_verticalRuler->setUnitName(view->getRulerUnits());
        m_unitButton->setUnitName(view->getRulerUnits());
        m_zoomView->updateZoom(view->getZoom());
    }
    // The unit button ends a text edited in place, as any press outside the text does, and
    // offers the unit systems.
    connect(m_unitButton, &QToolButton::pressed, this, [this] {
        callQtHandler("unit button", [&] {
            if (CView2DBaseResourcer* controller = m_view ? m_view->getViewResourcer() : nullptr)
                controller->endEditText();
            // The menu takes the pointer from here on: the button does not stay pressed.
            m_unitButton->setDown(false);
            if (IViewHostWindow* window = m_view ? m_view->getMainWindow() : nullptr)
                window->showMeasurementMenuPopup(m_unitButton, QRect(0, 0, 15, 15));
        });
    });
    tile();
    syncScrollBars();
}

IPanelComposerExtScrollView::~IPanelComposerExtScrollView() {
    if (m_view)
        m_view->setEnclosingScrollView(nullptr);
}

I2DViewBase* IPanelComposerExtScrollView::documentView() const { return m_view; }

void IPanelComposerExtScrollView::setRulersVisible(bool visible) {
    if (visible == m_rulersVisible)
        return;
    m_rulersVisible = visible;
    tile();
}

void IPanelComposerExtScrollView::tile() {
    const int thickness = m_rulersVisible ? IRulerView::kThickness : 0;
    setViewportMargins(thickness, thickness, 0, 0);
    const QRect area = viewport() ? viewport()->geometry() : contentsRect();
    m_horizontalRuler->setVisible(m_rulersVisible);
    m_verticalRuler->setVisible(m_rulersVisible);
    m_unitButton->setVisible(m_rulersVisible);
    if (!m_rulersVisible)
        return;
    // The horizontal ruler starts after the unit button in the corner.
    m_unitButton->setGeometry(area.left() - thickness, area.top() - thickness, thickness, thickness);
    m_horizontalRuler->setGeometry(area.left(), area.top() - thickness, area.width(), thickness);
    m_verticalRuler->setGeometry(area.left() - thickness, area.top(), thickness, area.height());
    if (m_view)
        m_view->updateRulersPosition();
}

void IPanelComposerExtScrollView::documentChanged() {
    syncScrollBars();
    if (m_view)
        m_zoomView->updateZoom(m_view->getZoom());
}

void IPanelComposerExtScrollView::rulerUnitsChanged() {
    if (!m_view)
        return;
    m_horizontalRuler->setUnitName(m_view->getRulerUnits());
    m_verticalRuler->setUnitName(m_view->getRulerUnits());
    m_unitButton->setUnitName(m_view->getRulerUnits());
}

void IPanelComposerExtScrollView::syncScrollBars() {
    if (!m_view || m_syncing)
        return;
    const double upp = m_view->getUnitsPerPoint();
    const CXRect& document = m_view->getDocument();
    const CXPoint& origin = m_view->getVisibleOrigin();
    if (!(upp > 0.0) || !std::isfinite(upp))
        return;
    m_syncing = true;
    const auto points = [upp](double model) {
        const double value = model / upp;
        return int(std::clamp(std::isfinite(value) ? std::lround(value) : 0L, -1000000000L, 1000000000L));
    };
    const int viewWidth = m_view->width(), viewHeight = m_view->height();
    // The bars run over the document, and over the visible part where it lies outside.
    const double left = std::min(double(document.origin.x), double(origin.x));
    const double right = std::max(double(document.getMaxX()), origin.x + viewWidth * upp);
    const double top = std::max(double(document.getMaxY()), origin.y + viewHeight * upp);
    const double bottom = std::min(double(document.origin.y), double(origin.y));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, points(right - left) - viewWidth));
    horizontal->setPageStep(std::max(1, viewWidth));
    horizontal->setValue(points(origin.x - left));
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, points(top - bottom) - viewHeight));
    vertical->setPageStep(std::max(1, viewHeight));
    vertical->setValue(points(top - (origin.y + viewHeight * upp)));
    m_syncing = false;
}

void IPanelComposerExtScrollView::scrollContentsBy(int dx, int dy) {
    if (m_syncing || !m_view)
        return;
    // A bar moved by the user: the view's visible part moves the other way, y up in the model.
    callQtHandler("2D scroll", [&] {
        m_view->scrollBy(-double(dx), double(dy));
        m_view->updateRulersPosition();
    });
    // A scroll the user makes by holding a bar is a live scroll for whoever clips 2D views.
    if (horizontalScrollBar()->isSliderDown() || verticalScrollBar()->isSliderDown())
        CXEventCenter::postNotification(IExtClipView::kDidLiveScroll, this);
}

bool IPanelComposerExtScrollView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize)
        QAbstractScrollArea::viewportEvent(event);
    return false;
}

void IPanelComposerExtScrollView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    tile();
    syncScrollBars();
}

} // namespace quillo
