/*
 * Sets up three positions and paints them from two images: the track stretched over the whole
 * widget, the knob at a fixed place for the value. If either image fails to load, the base class
 * paints instead.
 */
#include "UI/Qt/Controls/ISlider.h"

#include "UI/Qt/Controls/UIUtils.h"

#include <QPainter>

namespace quillo {

ISlider::ISlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setRange(0, 2);
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
    setSingleStep(1);
    setPageStep(1);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QRect ISlider::knobRectForValue(int value) {
    // The places lie 37 apart; setRange keeps the slider's own value within 0 to 2, so x 0 is only
    // for other callers.
    const int x = value == 0 ? 1 : value == 1 ? 38 : value == 2 ? 75 : 0;
    return QRect(x, 3, 6, 6);
}

void ISlider::paintEvent(QPaintEvent* event) {
    const QPixmap track = UIUtils::namedPixmap("slider_podlojka");
    const QPixmap knob = UIUtils::namedPixmap("slider_pimpa");
    if (track.isNull() || knob.isNull()) {
        // Without its images the slider draws as the platform's.
        QSlider::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(rect(), track);
    painter.drawPixmap(knobRectForValue(value()), knob);
}

} // namespace quillo
