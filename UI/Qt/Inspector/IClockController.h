#pragma once

#include <QWidget>

#include <functional>

namespace quillo {

// A painted clock face of a whole day: one turn of the hand is 24 hours, midnight at the top.
// Dragging the hand sets the time and runs the action.
class IClockController : public QWidget {
public:
    explicit IClockController(QWidget* parent = nullptr);

    // The time as a fraction 0..1 of a day; values outside are wrapped, non-finite ones ignored.
    double getDaytime() const { return m_daytime; }
    void setDaytime(double fraction);
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    // The fraction of a day that a point of the face stands for.
    double daytimeAt(const QPointF& point) const;

    QSize sizeHint() const override { return QSize(96, 96); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void track(const QPointF& point);

    double m_daytime = 0.5;
    std::function<void()> m_action;
};

} // namespace quillo
