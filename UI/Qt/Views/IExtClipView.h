#pragma once

#include <QWidget>

namespace quillo {

// A clip widget for 2D views held in a scroll view of their own: while the user scrolls one by
// its bars ("NSScrollViewDidLiveScrollNotification", from any scroll view), the 2D views it holds
// fit their controllers to what they now show.
class IExtClipView : public QWidget {
public:
    static constexpr const char* kDidLiveScroll = "NSScrollViewDidLiveScrollNotification";

    explicit IExtClipView(QWidget* parent = nullptr);
    ~IExtClipView() override;

    // Every 2D view among the direct children that has a controller follows the scroll viewer.
    void adjustSubviewsToChangedBounds();

private:
    char m_observer = 0;
};

} // namespace quillo
