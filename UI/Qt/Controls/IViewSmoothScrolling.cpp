/*
 * Steps a view's visible origin towards the side the pointer has passed, at most once per minimum
 * interval. feedEvent steps at once and arms the timer, whose periodicStep repeats with the
 * remembered point and then calls the handler. Both go through smoothScrollWithPoint, which limits
 * the rate, and scrollWithPoint, which chooses the side and calls the target.
 */
#include "UI/Qt/Controls/IViewSmoothScrolling.h"

#include "Core/Qt/CQtHandlerGuard.h"

#include <chrono>

namespace quillo {

IViewSmoothScrolling::IViewSmoothScrolling(Target target) : m_target(std::move(target)) {
    m_clock = [] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
    m_timer.setInterval(kPeriodMs);
    // The callback holds a bare this; m_timer is a member, so it cannot fire once the object is
    // gone.
    QObject::connect(&m_timer, &QTimer::timeout, [this] { zelkcore::callQtHandler("auto-scroll", [this] { periodicStep(); }); });
}

IViewSmoothScrolling::Side IViewSmoothScrolling::sideFor(const QRectF& bounds, const QPointF& point) {
    const QRectF inner = bounds.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (inner.contains(point))
        return Side::None;
    const double dx = point.x() - inner.x(), dy = point.y() - inner.y();
    // Comparing a with b tells on which side of one diagonal of the inner rectangle the point
    // lies, a with c does so for the other. Bounds 200 x 100 from 0, 0 and point (190, 50) give a
    // 2800, b 6400, c -800: MaxX.
    const double a = dy * inner.width(), b = dx * inner.height(), c = (inner.width() - dx) * inner.height();
    if (a <= b && a > c)
        return Side::MaxX;
    if (a > b && a <= c)
        return Side::MinX;
    if (a > b && a > c)
        return Side::MaxY;
    return Side::MinY;
}

bool IViewSmoothScrolling::scrollWithPoint(const QPointF& point, double scale) {
    if (!m_target.bounds || !m_target.visibleRect || !m_target.scrollPoint)
        return false;
    const Side side = sideFor(m_target.bounds(), point);
    if (side == Side::None)
        return false;
    QPointF origin = m_target.visibleRect().topLeft();
    const double step = kStep * scale;
    switch (side) {
    case Side::MaxX: origin.rx() += step; break;
    case Side::MinX: origin.rx() -= step; break;
    case Side::MaxY: origin.ry() += step; break;
    case Side::MinY: origin.ry() -= step; break;
    case Side::None: break;
    }
    m_target.scrollPoint(origin);
    return true;
}

bool IViewSmoothScrolling::smoothScrollWithPoint(const QPointF* point, double speed) {
    // The point is kept even when the step waits: a drag whose last move came too soon after a
    // step and then stands still at the edge would otherwise step on with a point it has left.
    if (point)
        m_lastPoint = *point;
    const double now = m_clock();
    if (m_lastStep >= 0 && now - m_lastStep < kMinInterval)
        return true;
    // Taken even if the point turns out to lie inside the margin, so such a call also starts a new
    // interval.
    m_lastStep = now;
    return scrollWithPoint(m_lastPoint, speed);
}

void IViewSmoothScrolling::feedEvent(EventKind kind, const QPointF& point, bool leftButton, double speed) {
    stopSmoothScroll();
    if (kind == EventKind::Other)
        return;
    m_speed = speed;
    smoothScrollWithPoint(&point, speed);
    // Only a left release ends the stepping; after another button's release the timer starts
    // again.
    if (kind == EventKind::Release && leftButton)
        return;
    m_storedPoint = point;
    m_hasStored = true;
    m_timer.start();
}

void IViewSmoothScrolling::periodicStep() {
    smoothScrollWithPoint(nullptr, m_speed);
    // Looked at after the step, as the scroll callback may have called stopSmoothScroll.
    if (m_hasStored && m_periodic)
        m_periodic(m_storedPoint);
}

void IViewSmoothScrolling::stopSmoothScroll() {
    m_timer.stop();
    m_hasStored = false;
}

} // namespace quillo
