/*
 * Fills a widget with one stored colour: the setters keep the colour and schedule a repaint, and
 * paintEvent covers the exposed area.
 */
#include "UI/Qt/Controls/IBackgroundColoredView.h"

#include <QPaintEvent>
#include <QPainter>

namespace quillo {

IBackgroundColoredView::IBackgroundColoredView(QWidget* parent)
    : QWidget(parent), m_backgroundColor(palette().color(QPalette::Button)) {}

void IBackgroundColoredView::setBackgroundColor(const QColor& colour) {
    m_backgroundColor = colour;
    update();
}

// 0x80FF0000 gives red 0, green 0, blue 255 and alpha 128, a half-transparent blue.
QColor IBackgroundColoredView::colorFromInt(uint32_t colour) {
    return QColor::fromRgbF(float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                            float((colour >> 16) & 0xFF) / 255.0f, float(colour >> 24) / 255.0f);
}

void IBackgroundColoredView::setBackgroundColorInt(uint32_t colour) { setBackgroundColor(colorFromInt(colour)); }

void IBackgroundColoredView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // A default-constructed QColor is invalid and switches the fill off.
    if (!m_backgroundColor.isValid())
        return;
    QPainter painter(this);
    // Blends by alpha, so a translucent colour lets what lies beneath show.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(event->rect(), m_backgroundColor);
}

} // namespace quillo
