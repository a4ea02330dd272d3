#pragma once

#include <QAbstractSlider>
#include <QPointF>
#include <QRectF>

namespace quillo {

// A dial for angles: the knob runs a full turn over the range, the minimum at the bottom. Dial and
// knob are the application's images "PK_CircularSlider" and "PK_CircularSlider_ball".
class ICircularSlider : public QAbstractSlider {
public:
    explicit ICircularSlider(QWidget* parent = nullptr);

    // The side of the square the dial needs: its image's width plus 4, 38 without an image.
    static int sideForDial(int dialWidth);
    // The frame a control of `frame` takes for a dial of that width: a square of that side about
    // the same centre when the side exceeds the width or the height, else the frame itself.
    static QRect fittedFrame(const QRect& frame, int dialWidth);
    // The knob's top-left corner in the drawing rectangle `rect` (y growing downwards) for the
    // value, with a knob `knobWidth` wide.
    static QPointF knobOrigin(const QRectF& rect, double value, double minimum, double maximum, int knobWidth);
    // Fits the control to its dial, as it is laid out: never smaller than the dial's square.
    void fitToDial();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setValueAt(const QPointF& point);
};

} // namespace quillo
