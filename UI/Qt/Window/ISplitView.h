#pragma once

#include "Core/Qt/CClickCounterQt.h"

#include <QRect>
#include <QVariant>
#include <QWidget>

#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

class QPainter;

namespace quillo {

class ISplitViewDelegate;

// Scales the non-zero entries of `lengths` so that they sum to exactly `newTotal`: each becomes at
// least 1, and the rounding remainder goes to entries drawn at random with `rand()`, so repeated
// relayouts do not always enlarge the same pane. Zero entries stay 0; nothing changes without a
// non-zero entry.
void rwScaleUInts(unsigned* lengths, int count, unsigned newTotal);

// The split view of the application's windows: subviews side by side (vertical dividers) or
// stacked, with its own dividers, collapse thresholds while a divider is dragged, subviews of
// fixed length that keep out of proportional resizing, and its position kept in the settings
// under an autosave name. Notifications go through the core's event centre with the split view as
// sender; the collapse and expand notifications name their subview through `notificationSubview`.
class ISplitView : public QWidget {
public:
    static constexpr int kNotFound = INT_MAX;
    static constexpr int kOffScreen = 1000000;
    static inline const char* const kWillResizeNotification = "NSSplitViewWillResizeSubviewsNotification";
    static inline const char* const kDidResizeNotification = "NSSplitViewDidResizeSubviewsNotification";
    static inline const char* const kDidCollapseNotification = "RWSplitViewDidCollapseSubviewNotification";
    static inline const char* const kDidExpandNotification = "RWSplitViewDidExpandSubviewNotification";

    explicit ISplitView(QWidget* parent = nullptr);
    ~ISplitView() override;

    // Subviews in order: left to right when vertical, top to bottom otherwise.
    void addSubview(QWidget* subview);
    const std::vector<QWidget*>& subviews() const { return m_subviews; }

    ISplitViewDelegate* delegate() const { return m_delegate; }
    // Not owned; it must be removed (set to null) before it goes.
    void setDelegate(ISplitViewDelegate* delegate);

    bool isSubviewCollapsed(QWidget* subview) const;
    void setSubviewIsCollapsed(QWidget* subview, bool collapsed);
    bool isSubviewScaled(QWidget* subview) const;
    void setSubviewIsCollapsed(QWidget* subview, bool collapsed, bool scaled, unsigned notScaledSize);
    // The subview of the collapse or expand notification being posted.
    QWidget* notificationSubview() const { return m_notificationSubview; }

    // The built-in relayout: fixed panes keep their length, the others share the rest.
    void adjustSubviews();
    void resizeSubviewsWithOldSize(const QSize& oldSize);

    bool isVertical() const { return m_isVertical; }
    void setVertical(bool vertical);
    virtual float dividerThickness() const { return 6.0f; }
    // The divider whose own grab area holds the point; `kNotFound` here.
    virtual int getCustomDividerAtCoord(const QPoint& point) const;
    const std::vector<QRectF>& dividerRects() const { return m_dividerRects; }

    // The empty name means none. False, changing nothing, when a live split view holds the name.
    const std::string& positionAutosaveName() const { return m_positionAutosaveName; }
    bool setPositionAutosaveName(const std::string& name);
    void savePositionUsingName(const std::string& name);
    bool setPositionUsingName(const std::string& name);
    static void removePositionUsingName(const std::string& name);
    static std::string rwDefaultsKeyForName(const std::string& name);
    QVariantMap plistObjectWithSavedPosition() const;
    void setPositionFromPlistObject(const QVariant& object);

    // Laid out by the split view; between drags the position stays put.
    void rwRecalculateDividerRects();
    void rwPutDividerAtMajCoord(int divider, float coordinate);
    int rwGetDividerAtMajCoord(float coordinate) const;
    void rwLayoutSubviewsUsingThicknesses(const std::vector<unsigned>& lengths);
    void rwMoveCollapsedSubviewsOffScreen();

    bool isDragging() const { return m_drag.divider >= 0; }
    int majorOf(const QPointF& point) const { return int(m_isVertical ? point.x() : point.y()); }
    float majorOrigin(const QWidget* subview) const;
    float majorLength(const QWidget* subview) const;
    float majorLengthOfSelf() const { return float(m_isVertical ? width() : height()); }
    float minorLengthOfSelf() const { return float(m_isVertical ? height() : width()); }

protected:
    // After the divider rectangles were computed again.
    virtual void dividerRectsChanged() {}
    void paintEvent(QPaintEvent* event) override;
    virtual void drawDividerInRect(QPainter& painter, const QRectF& rect);
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // One divider drag, from the press to the release.
    struct Drag {
        int divider = -1;
        QWidget* a = nullptr;
        QWidget* b = nullptr;
        float minBound = 0, maxEnd = 0, maxBound = 0, lower = 0, upper = 0;
        float thresholdA = 0, thresholdB = 0, grab = 0, previous = 0;
        bool canA = false, canB = false;
    };

    void beginDrag(QMouseEvent* event, uint32_t clickCount);
    void dragTo(float mouse);
    void endDrag();
    void setFrame(QWidget* subview, const QRect& frame);
    QRect frameAlongMajor(float origin, float length) const;
    void moveOffScreen(QWidget* subview);
    void post(const char* name, QWidget* subview = nullptr);
    void updateCursorAt(const QPoint& point);
    void saveOwnPosition();

    std::vector<QWidget*> m_subviews;
    std::set<QWidget*> m_collapsedSubviews;
    std::map<QWidget*, unsigned> m_notScaledSubviews;
    std::vector<QRectF> m_dividerRects;
    std::string m_positionAutosaveName;
    bool m_isVertical = false;
    ISplitViewDelegate* m_delegate = nullptr;
    QWidget* m_notificationSubview = nullptr;
    Drag m_drag;
    zelkcore::CClickCounterQt m_clicks;
    // Observer identities in the event centre: one for the delegate's notification methods, one
    // for the position autosave.
    char m_delegateObserver = 0;
    char m_autosaveObserver = 0;
};

} // namespace quillo
