#pragma once

#include "UI/Qt/Controls/ICustomSegmentedControl.h"

#include <vector>

namespace quillo {

// The inspector's tab switcher: segments of equal width that fill the control, the selected one in
// the selected colour and its image tinted with the accent colour, the others tinted grey.
class ITabGroupSegmentedCtrl : public ICustomSegmentedControl {
public:
    explicit ITabGroupSegmentedCtrl(QWidget* parent = nullptr);

    // The widths of n segments over `width`: each the integer share less one, at least 30, the
    // last taking what is left over.
    static std::vector<int> equalWidths(int count, int width);
    // Sets the segments' widths from the control's width.
    void layoutSegments();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void drawSegment(QPainter& painter, int segment, const QRect& frame) override;
};

} // namespace quillo
