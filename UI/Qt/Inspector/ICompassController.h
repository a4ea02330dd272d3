#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>

namespace quillo {

// The compass dial of the geo-location box: a knob turned with the pointer that sets the
// project's north. The dial's angle is in radians, counter-clockwise positive; a drag turns it
// with the pointer about the middle and tells its owner once, when the button is released.
class ICompassController : public QWidget {
public:
    explicit ICompassController(QWidget* parent = nullptr);

    void setAbsoluteAngle(float angle);
    float getAbsoluteAngle() const { return m_fAngle; }
    // Called once at the end of each drag; the owner then reads the angle.
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    // The angle of a point about a centre, clockwise from straight up (toolkit coordinates).
    static float angleOf(const QPointF& point, const QPointF& centre);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    float m_fAngle = 0;
    float m_previous = 0;
    bool m_dragging = false;
    std::function<void()> m_action;
};

} // namespace quillo
