#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace quillo {

// A row of segments, each with an image or a label and a tag, one of them selected (or none),
// painted by the control itself. A click selects the segment under the pointer and sends the
// action; selecting by code sends nothing.
class ICustomSegmentedControl : public QWidget {
public:
    explicit ICustomSegmentedControl(QWidget* parent = nullptr);

    void setSegmentCount(int count);
    int segmentCount() const { return int(m_segments.size()); }
    void setLabel(int segment, const QString& label);
    void setImage(int segment, const QPixmap& image);
    QPixmap imageOfSegment(int segment) const;
    void setTag(int segment, int tag);
    int tagOfSegment(int segment) const;
    void setToolTipOfSegment(int segment, const QString& text);
    void setWidth(int segment, int width);
    int widthOfSegment(int segment) const;
    void setSegmentEnabled(int segment, bool enabled);
    bool isSegmentEnabled(int segment) const;

    // -1 when none is selected.
    int selectedSegment() const { return m_selected; }
    void setSelectedSegment(int segment);
    // The tag of the selected segment, -1 without one.
    int selectedSegmentTag() const;
    // Selects the first segment with the tag; false (and none selected) when no segment has it.
    bool selectSegmentWithTag(int tag);
    void setSelectedColor(const QColor& colour) { m_selectedColor = colour; }
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    // The segment whose span holds x, -1 outside them all.
    int segmentAt(int x) const;
    // Selects the segment as a user's click does and sends the action when it changed anything.
    void clickSegment(int segment);

    // The tab-like form of panels: the control takes the width and the height 23, segment 0 gets
    // (width - 2) / count points and segment 1 one more; further segments keep their widths.
    void setTabFrameWidth(int width);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    virtual void drawSegment(QPainter& painter, int segment, const QRect& frame);

    struct Segment {
        QString label;
        QPixmap image;
        int tag = 0;
        int width = 0;
        bool enabled = true;
        QString toolTip;
    };
    std::vector<Segment> m_segments;
    int m_selected = -1;
    QColor m_selectedColor;
    std::function<void()> m_action;
};

} // namespace quillo
