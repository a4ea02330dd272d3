/*
 * Paints a strip whose fill depends on whether its window is main, with the observer's two
 * callbacks asking for the repaint.
 */
#include "UI/Qt/Window/ITopInfoView.h"

#include "UI/Qt/Window/IWindowMainObserver.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

namespace quillo {

ITopInfoView::ITopInfoView(QWidget* parent) : QWidget(parent) {
    auto redraw = [this](QWidget*) { update(); };
    m_mainObserver = std::make_unique<IWindowMainObserver>(redraw, redraw);
}

// Defined here because unique_ptr needs the complete observer type, which the header only
// declares.
ITopInfoView::~ITopInfoView() = default;

// When not main, a red of 200 becomes (200 + 255) / 2 = 227; alpha is kept.
QColor ITopInfoView::backgroundColour(const QPalette& palette, bool main) {
    const QColor tab = palette.color(QPalette::Midlight);
    if (main)
        return tab;
    // Half way to white, as an inactive window's controls are drawn.
    return QColor((tab.red() + 255) / 2, (tab.green() + 255) / 2, (tab.blue() + 255) / 2, tab.alpha());
}

bool ITopInfoView::isDarkAppearance(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

void ITopInfoView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), backgroundColour(palette(), IWindowMainObserver::isInMainWindow(this)));
    QPen rule(palette().color(QPalette::Mid), 1);
    rule.setCapStyle(Qt::SquareCap);
    painter.setPen(rule);
    // The half-pixel inset centres the one-wide pen on a pixel row: at height 30 the bottom rule
    // lies at 29.5, covering 29 to 30.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isDarkAppearance(palette()))
        painter.drawLine(bounds.topLeft(), bounds.topRight());
    painter.drawLine(bounds.bottomLeft(), bounds.bottomRight());
}

} // namespace quillo
