/*
 * Lays its segments side by side from x = 0, each as wide as its own width field. Painting, hit
 * testing and the size hint all add up these widths, so a change to one must be made in the
 * others. The count has to be set first, because the setters ignore an index out of range. A left
 * press runs through segmentAt and clickSegment to setSelectedSegment, then to the action. The
 * selection is either -1 or a valid index.
 */
#include "UI/Qt/Controls/ICustomSegmentedControl.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace quillo {

ICustomSegmentedControl::ICustomSegmentedControl(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Segments that remain keep their contents, and a negative count is taken as 0. A segment whose
// width is 0 gets 40, so a new one can be seen and clicked before setWidth is called.
void ICustomSegmentedControl::setSegmentCount(int count) {
    m_segments.resize(size_t(std::max(0, count)));
    for (size_t i = 0; i < m_segments.size(); ++i)
        if (!m_segments[i].width)
            m_segments[i].width = 40;
    // Shrinking from five segments to three drops a selection at 3 or 4, which would otherwise
    // index past the end.
    if (m_selected >= count)
        m_selected = -1;
    update();
}

void ICustomSegmentedControl::setLabel(int segment, const QString& label) {
    if (segment >= 0 && segment < segmentCount())
        m_segments[size_t(segment)].label = label;
    update();
}

void ICustomSegmentedControl::setImage(int segment, const QPixmap& image) {
    if (segment >= 0 && segment < segmentCount())
        m_segments[size_t(segment)].image = image;
    update();
}

QPixmap ICustomSegmentedControl::imageOfSegment(int segment) const {
    return segment >= 0 && segment < segmentCount() ? m_segments[size_t(segment)].image : QPixmap();
}

void ICustomSegmentedControl::setTag(int segment, int tag) {
    if (segment >= 0 && segment < segmentCount())
        m_segments[size_t(segment)].tag = tag;
}

// Out of range gives -1, the same as a segment tagged -1; selectedSegmentTag relies on this when
// nothing is selected.
int ICustomSegmentedControl::tagOfSegment(int segment) const {
    return segment >= 0 && segment < segmentCount() ? m_segments[size_t(segment)].tag : -1;
}

void ICustomSegmentedControl::setToolTipOfSegment(int segment, const QString& text) {
    if (segment >= 0 && segment < segmentCount())
        m_segments[size_t(segment)].toolTip = text;
}

void ICustomSegmentedControl::setWidth(int segment, int width) {
    if (segment >= 0 && segment < segmentCount() && m_segments[size_t(segment)].width != width) {
        m_segments[size_t(segment)].width = width;
        // The size hint is the sum of the widths, so the layout has to be told as well as the
        // painting.
        updateGeometry();
        update();
    }
}

int ICustomSegmentedControl::widthOfSegment(int segment) const {
    return segment >= 0 && segment < segmentCount() ? m_segments[size_t(segment)].width : 0;
}

void ICustomSegmentedControl::setSegmentEnabled(int segment, bool enabled) {
    // The panes set every segment on each refresh: only a change repaints.
    if (segment >= 0 && segment < segmentCount() && m_segments[size_t(segment)].enabled != enabled) {
        m_segments[size_t(segment)].enabled = enabled;
        update();
    }
}

bool ICustomSegmentedControl::isSegmentEnabled(int segment) const {
    return segment >= 0 && segment < segmentCount() && m_segments[size_t(segment)].enabled;
}

void ICustomSegmentedControl::setTabFrameWidth(int width) {
    setFixedHeight(23);
    resize(width, 23);
    // Without segments there is nothing to size, and the division below would be by zero.
    if (m_segments.empty())
        return;
    // With a width of 203 and two segments, 201 / 2 gives 100, so the segments become 100 and 101
    // wide.
    const int w = (width - 2) / segmentCount();
    setWidth(0, w);
    if (segmentCount() > 1)
        setWidth(1, w + 1);
}

void ICustomSegmentedControl::setSelectedSegment(int segment) {
    // An index out of range clears the selection instead of being ignored as in the other setters.
    const int selected = segment >= 0 && segment < segmentCount() ? segment : -1;
    if (selected != m_selected) {
        m_selected = selected;
        update();
    }
}

int ICustomSegmentedControl::selectedSegmentTag() const { return tagOfSegment(m_selected); }

// Tags start at 0, so looking for 0 also finds a segment that was never given a tag.
bool ICustomSegmentedControl::selectSegmentWithTag(int tag) {
    for (int i = 0; i < segmentCount(); ++i)
        if (m_segments[size_t(i)].tag == tag) {
            setSelectedSegment(i);
            return true;
        }
    setSelectedSegment(-1);
    return false;
}

int ICustomSegmentedControl::segmentAt(int x) const {
    int left = 0;
    for (int i = 0; i < segmentCount(); ++i) {
        const int w = m_segments[size_t(i)].width;
        // Each span excludes its right end: with two segments of 40, x = 40 falls in segment 1 and
        // x = 80 in none.
        if (x >= left && x < left + w)
            return i;
        left += w;
    }
    return -1;
}

void ICustomSegmentedControl::clickSegment(int segment) {
    // An index of -1, from a press beyond the last segment, counts as not enabled and ends here.
    if (!isEnabled() || !isSegmentEnabled(segment))
        return;
    // The selection changes before the action runs, so the action can read it. The action is sent
    // even when the segment was already selected.
    setSelectedSegment(segment);
    if (m_action)
        m_action();
}

QSize ICustomSegmentedControl::sizeHint() const {
    int w = 0;
    for (const Segment& segment : m_segments)
        w += segment.width;
    // The width is at least 1, so a control without segments still has a valid size.
    return QSize(std::max(w, 1), 24);
}

void ICustomSegmentedControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    int left = 0;
    for (int i = 0; i < segmentCount(); ++i) {
        const QRect frame(left, 0, m_segments[size_t(i)].width, height());
        drawSegment(painter, i, frame);
        left += frame.width();
    }
}

void ICustomSegmentedControl::drawSegment(QPainter& painter, int segment, const QRect& frame) {
    const Segment& s = m_segments[size_t(segment)];
    const bool selected = segment == m_selected;
    painter.save();
    painter.setPen(palette().color(QPalette::Mid));
    // Until setSelectedColor is given a valid colour, the palette's highlight marks the selected
    // segment.
    painter.setBrush(selected ? (m_selectedColor.isValid() ? m_selectedColor : palette().color(QPalette::Highlight))
                              : palette().color(QPalette::Button));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    if (!s.image.isNull()) {
        // The image goes into a centred square as high as the image, but at most the frame less 4:
        // in a 40 by 24 frame, an image 32 high is drawn at 20 by 20, 10 from the left.
        const int side = std::min(frame.height() - 4, int(s.image.deviceIndependentSize().height()));
        const QRect target(frame.x() + (frame.width() - side) / 2, frame.y() + (frame.height() - side) / 2, side, side);
        // An image has no disabled colour of its own, so it is faded; a label takes the palette's
        // disabled colour instead.
        painter.setOpacity(isEnabled() && s.enabled ? 1.0 : 0.4);
        painter.drawPixmap(target, s.image);
    } else {
        painter.setPen(palette().color(isEnabled() && s.enabled ? QPalette::Active : QPalette::Disabled,
                                       selected ? QPalette::HighlightedText : QPalette::ButtonText));
        painter.drawText(frame, Qt::AlignCenter, s.label);
    }
    painter.restore();
}

void ICustomSegmentedControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        clickSegment(segmentAt(int(event->position().x())));
}

} // namespace quillo
