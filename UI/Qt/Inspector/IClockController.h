#pragma once

#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

namespace quillo {

// A painted 12-hour clock face with an AM/PM label. Dragging the hands sets the time, a click on
// the label switches the half of the day; both run the action.
class IClockController : public QWidget {
public:
    explicit IClockController(QWidget* parent = nullptr);

    // The time as a fraction 0..1 of a day; values outside are wrapped, non-finite ones ignored.
    double getDaytime() const;
    void setDaytime(double fraction);
    // The hour hand's position as a fraction of the dial, clockwise from 12, in whole minutes.
    double angle12() const { return m_angle12; }
    bool isPm() const { return m_pm; }
    // Rounds to the minute and keeps 0 <= angle < 1. With adjustPm, a jump of more than half the
    // dial means the hand passed 12 o'clock and switches AM/PM.
    void setAngle12(double angle, bool adjustPm);
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    // The dial position a point stands for, or nothing when the point lies outside the dial.
    std::optional<double> angleAt(const QPointF& point) const;
    // Where the AM/PM label is drawn; a click inside switches the half of the day.
    QRectF pmRect() const;

    QSize sizeHint() const override { return QSize(96, 96); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString pmText() const;
    QPointF dialCentre() const;
    double side() const;
    void sendAction();

    double m_angle12 = 0.0;
    bool m_pm = false;
    bool m_tracking = false;
    std::function<void()> m_action;
};

} // namespace quillo
