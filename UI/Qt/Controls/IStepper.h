#pragma once

#include <QWidget>

#include <functional>

class QTimer;

namespace quillo {

// Two arrows that step a value by its increment. A held arrow repeats after 0.3 s; while it
// repeats the stepper reports itself periodic, so that callers can tell a hold from a click. The
// value sent is always rounded to the nearest multiple of the increment.
class IStepper : public QWidget {
public:
    explicit IStepper(QWidget* parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    void setRange(double minimum, double maximum);
    double increment() const { return m_increment; }
    void setIncrement(double increment);
    void setAction(std::function<void(IStepper*)> action) { m_action = std::move(action); }
    // True while a held arrow repeats.
    bool isPeriodic() const { return m_periodic; }

    // floor(value / increment + 0.5) x increment; the value itself for an increment that is not
    // positive.
    static double roundedToIncrement(double value, double increment);
    // Steps once up (+1) or down (-1) and sends the action, as one click on an arrow does.
    void step(int direction);
    // Rounds the value to the increment and runs the action.
    void sendAction();

    QSize sizeHint() const override { return QSize(13, 22); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void repeat();

    double m_value = 0;
    double m_minimum = 0;
    double m_maximum = 100;
    double m_increment = 1;
    int m_direction = 0;
    bool m_periodic = false;
    QTimer* m_hold;
    std::function<void(IStepper*)> m_action;
};

} // namespace quillo
