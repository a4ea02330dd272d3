#pragma once

#include "Core/Commands/Events/IHostView.h"
#include "Core/Qt/CClickCounterQt.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class QWidget;

namespace zelkcore {

class CViewResourcer;
struct CViewEvent;

// A Qt widget as the host view of a core view controller. It filters the widget's input events,
// makes the core's records from them (with click counts of its own) and hands them to the
// controller; an event the controller does not handle goes on to the widget. It keeps the
// controller only weakly: events that arrive after the controller is gone are dropped. While the
// controller tracks a tool's operation, an application event filter routes the host window's input
// to it, passes application events on, takes only moves from other windows and drops their other
// input, and ends the tracking when the application or the window is deactivated or the pointer is
// pressed outside the view (that press still reaches its widget).
class CHostViewQt : public QObject, public IHostView {
public:
    // The widget must outlive the adapter or be destroyed with it; it gets keyboard focus on click
    // and touch events.
    explicit CHostViewQt(QWidget* view);
    CHostViewQt(const CHostViewQt&) = delete;
    CHostViewQt& operator=(const CHostViewQt&) = delete;
    ~CHostViewQt() override;

    void setController(const std::shared_ptr<CViewResourcer>& controller);
    QWidget* getView() const;
    bool isEventTracking() const;
    // Milliseconds between periodic events; 0 while they are stopped.
    int getPeriodicIntervalMs() const;
    uint32_t getTrackingOptions() const { return m_trackingOptions; }
    ECursorType getCursor() const { return m_cursor; }
    // Qt's cursor shape for the standard cursors 1 to 7; the arrow for the others.
    static Qt::CursorShape cursorShapeOf(ECursorType cursor);

    void* getWindow() const override;
    bool isShownInWindow() const override;
    void setKeyboardFocus() override;
    bool hasKeyboardFocus() const override;
    CXSize getSize() const override;
    float getDevicePixelRatio() const override;
    bool getPointerPosition(CXPoint& out) const override;
    void setTrackingOptions(uint32_t options) override;
    void setCursor(ECursorType cursor) override;
    void startPeriodicEvents(float delay, float period) override;
    void stopPeriodicEvents() override;
    void beginEventTracking() override;
    void endEventTracking() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class CTrackingFilter;

    std::shared_ptr<CViewResourcer> controller() const;
    // The records of an input event that `receiver` got, placed in the host view; none for an
    // event that carries nothing for the core.
    std::vector<CViewEvent> recordsOf(QWidget& receiver, QEvent* event, bool& repeatedPress);
    bool handleOwnEvent(QEvent* event);
    bool routeTrackedEvent(QObject* watched, QEvent* event);
    bool deliver(QWidget& receiver, QEvent* event, bool tracked);
    // After a tool threw: the controller and the view end any tracking.
    void abandonTracking();
    void applyMouseTracking();
    void applyCursor();
    void onPeriodic();

    QPointer<QWidget> m_view;
    std::weak_ptr<CViewResourcer> m_controller;
    CClickCounterQt m_clicks;
    QTimer m_timer;
    int m_periodMs = 0;
    uint32_t m_trackingOptions = 0;
    ECursorType m_cursor = ECT_Arrow;
    std::unique_ptr<CTrackingFilter> m_trackingFilter;
};

} // namespace zelkcore
