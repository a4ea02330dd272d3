#pragma once

#include <QScrollBar>

namespace quillo {

// A scroll bar that tells the whole program when the user takes hold of it and lets go:
// "NSStartDraggingScrolling" on the press, "NSEndDraggingScrolling" on the release (no sender).
// A view that redraws costly while it scrolls listens to hold back until the drag ends.
class IScroller : public QScrollBar {
public:
    static constexpr const char* kStartDraggingScrolling = "NSStartDraggingScrolling";
    static constexpr const char* kEndDraggingScrolling = "NSEndDraggingScrolling";

    explicit IScroller(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~IScroller() override;

    // Between the press and the release.
    bool isHeld() const { return m_held; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A bar hidden or taken away while held ends its drag, so no listener waits forever.
    void hideEvent(QHideEvent* event) override;

private:
    void endHold();

    bool m_held = false;
};

} // namespace quillo
