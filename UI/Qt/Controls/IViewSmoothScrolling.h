#pragma once

#include <QPointF>
#include <QRectF>
#include <QTimer>

#include <functional>

namespace quillo {

// Scrolls a view while the pointer is held outside a 30-point inner margin during a drag the
// caller runs: every mouse event of the drag is fed in, and while the pointer stands still a
// 20 ms timer keeps stepping and hands the last drag event back, so the caller can follow the
// scrolled view. Points are in the view's coordinates; a step moves the visible rectangle's
// origin 5 x scale points towards the side the pointer is past, no more than one every 0.02 s.
class IViewSmoothScrolling {
public:
    static constexpr double kMargin = 30;
    static constexpr double kStep = 5;
    static constexpr double kMinInterval = 0.02f;
    static constexpr int kPeriodMs = 20;

    enum class Side { None, MinX, MaxX, MinY, MaxY };
    enum class EventKind { Press, Release, Drag, Move, Other };

    // The view's bounds and visible rectangle, and the scroll to a new visible origin.
    struct Target {
        std::function<QRectF()> bounds;
        std::function<QRectF()> visibleRect;
        std::function<void(const QPointF& origin)> scrollPoint;
    };

    explicit IViewSmoothScrolling(Target target);

    // Seconds on a steady clock; tests give their own.
    void setClock(std::function<double()> clock) { m_clock = std::move(clock); }
    // Called on each periodic step with the last stored drag point.
    void setPeriodicHandler(std::function<void(const QPointF& point)> handler) { m_periodic = std::move(handler); }

    // The side of the inner rectangle past which `point` lies, by the inner rectangle's
    // diagonals; none inside.
    static Side sideFor(const QRectF& bounds, const QPointF& point);

    // One step towards the side the point is past; false when it is inside the margin.
    bool scrollWithPoint(const QPointF& point, double scale);
    // A step unless the last one was under 0.02 s ago (then true without scrolling); a point
    // given is remembered for the periodic steps, also when the step waits.
    bool smoothScrollWithPoint(const QPointF* point, double speed);
    // A mouse event of the drag: stops the periodic steps, steps at the point, and, unless it is
    // a left release, stores it and starts periodic steps again. Any other event stops them.
    void feedEvent(EventKind kind, const QPointF& point, bool leftButton, double speed = 1);
    // The periodic step, as the timer runs it.
    void periodicStep();
    void stopSmoothScroll();

    bool isRunning() const { return m_timer.isActive(); }
    bool hasStoredEvent() const { return m_hasStored; }

private:
    Target m_target;
    std::function<double()> m_clock;
    std::function<void(const QPointF&)> m_periodic;
    QTimer m_timer;
    double m_lastStep = -1;
    QPointF m_lastPoint;
    QPointF m_storedPoint;
    double m_speed = 1;
    bool m_hasStored = false;
};

} // namespace quillo
