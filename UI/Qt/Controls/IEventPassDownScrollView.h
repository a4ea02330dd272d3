#pragma once

#include <QScrollArea>

namespace quillo {

// A scroll view inside another: a wheel it cannot use, because it has no vertical scroll bar or
// its content is at its top or bottom end, goes on to the enclosing view.
class IEventPassDownScrollView : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    // Whether the vertical scroll bar's position (0 top, 1 bottom) is at an end.
    static bool isAtEnd(double position) { return position <= 0.01 || position >= 0.98; }

protected:
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace quillo
