/*
 * An angle dial on top of QAbstractSlider, which keeps the range, the value and the signals.
 * knobOrigin turns the value into a point for painting and setValueAt turns a mouse point back
 * into a value; the two must agree on the minimum at the bottom and a counter-clockwise turn. The
 * size comes from the dial's image, with a fixed fallback.
 */
#include "UI/Qt/Controls/ICircularSlider.h"

#include "UI/Qt/Controls/UIUtils.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace quillo {

namespace {
constexpr double kPi = std::numbers::pi;

int dialSide() {
    const QPixmap dial = UIUtils::namedPixmap("PK_CircularSlider");
    return ICircularSlider::sideForDial(dial.isNull() ? 0 : int(dial.deviceIndependentSize().width()));
}

} // namespace

ICircularSlider::ICircularSlider(QWidget* parent) : QAbstractSlider(parent) {
    setRange(0, 360);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A widget just made has the toolkit's default frame (a whole window's size without a
    // parent), which was never laid out: the dial starts from its own square.
    resize(dialSide(), dialSide());
    fitToDial();
}

QSize ICircularSlider::sizeHint() const { return QSize(dialSide(), dialSide()); }

int ICircularSlider::sideForDial(int dialWidth) { return dialWidth > 0 ? dialWidth + 4 : 38; }

// A dial 34 wide needs a side of 38: a 30 by 50 frame is too narrow and becomes a 38 by 38 square
// about its centre, while 60 by 40 stays as it is.
QRect ICircularSlider::fittedFrame(const QRect& frame, int dialWidth) {
    const int side = sideForDial(dialWidth);
    if (side <= frame.width() && side <= frame.height())
        return frame;
    const QPointF centre = QRectF(frame).center();
    return QRectF(centre.x() - side / 2.0, centre.y() - side / 2.0, side, side).toRect();
}

QPointF ICircularSlider::knobOrigin(const QRectF& rect, double value, double minimum, double maximum, int knobWidth) {
    const double span = maximum - minimum;
    // An empty range would divide by zero; the knob then rests at the minimum's place.
    const double fraction = span != 0 ? (value - minimum) / span : 0;
    // The quarter turn taken off moves the start from the right to the bottom. Over 0 to 360, 90
    // lies at the right, 180 at the top and 270 at the left. In a 34-square at (2, 2) with a knob
    // 6 wide, the radius is 11 and value 90 puts the corner at (27, 16).
    const double angle = fraction * 2 * kPi - kPi / 2;
    const double radius = rect.height() / 2 - knobWidth;
    const QPointF centre = rect.center();
    // The angle runs counter-clockwise from +x with y upwards; the widget's y grows downwards.
    const int half = knobWidth / 2;
    return QPointF(centre.x() + radius * std::cos(angle) - half, centre.y() - radius * std::sin(angle) - half);
}

void ICircularSlider::fitToDial() {
    const QPixmap dial = UIUtils::namedPixmap("PK_CircularSlider");
    const int width = dial.isNull() ? 0 : int(dial.deviceIndependentSize().width());
    const QRect frame = fittedFrame(geometry(), width);
    if (frame != geometry())
        setGeometry(frame);
    // The frame it was given may be larger; a layout can still shrink it to the dial.
    const int side = sideForDial(width);
    setMinimumSize(side, side);
}

void ICircularSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The inset of 2 on each side is the 4 that sideForDial adds, so in a square of that side the
    // image keeps its own width.
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    const QPixmap dial = UIUtils::namedPixmap("PK_CircularSlider");
    if (!dial.isNull())
        painter.drawPixmap(r, dial, QRectF(dial.rect()));
    else {
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawEllipse(r);
    }
    const QPixmap ball = UIUtils::namedPixmap("PK_CircularSlider_ball");
    const int w = ball.isNull() ? 6 : int(ball.deviceIndependentSize().width());
    const QPointF origin = knobOrigin(r, value(), minimum(), maximum(), w);
    if (!ball.isNull())
        painter.drawPixmap(origin, ball);
    else {
        painter.setBrush(palette().color(QPalette::Highlight));
        painter.drawEllipse(QRectF(origin, QSizeF(w, w)));
    }
}

void ICircularSlider::setValueAt(const QPointF& point) {
    const QPointF centre = QRectF(rect()).center();
    // The vertical difference is reversed because the widget's y grows downwards.
    const double angle = std::atan2(centre.y() - point.y(), point.x() - centre.x());
    double fraction = (angle + kPi / 2) / (2 * kPi);
    // Brings the fraction into one turn: a point diagonally down to the left has the angle -3/4
    // pi, which gives -0.125 and becomes 0.875, the value 315 of 360.
    fraction -= std::floor(fraction);
    setValue(minimum() + int(std::lround(fraction * (maximum() - minimum()))));
    // setValue alone does not emit actionTriggered; this reports the change as the user's move
    // once the value is in place.
    triggerAction(SliderMove);
}

void ICircularSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Comes before the value changes, so sliderPressed precedes the first change of a drag, and
    // mouse moves count until the release.
    setSliderDown(true);
    setValueAt(event->position());
}

void ICircularSlider::mouseMoveEvent(QMouseEvent* event) {
    if (isSliderDown())
        setValueAt(event->position());
}

void ICircularSlider::mouseReleaseEvent(QMouseEvent*) { setSliderDown(false); }

} // namespace quillo
