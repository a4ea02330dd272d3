/*
 * Arranges panes along one axis and computes, paints and hit-tests the dividers between them. A
 * resize goes through resizeSubviewsWithOldSize(), which lets the delegate lay the panes out or
 * falls back on adjustSubviews(), and then derives the divider rectangles from the resulting pane
 * lengths. Divider i lies between subviews i and i + 1, and a collapsed pane counts as length 0
 * while its divider keeps its room. Collapse changes and relayouts are posted as notifications,
 * which is also how the delegate hears of them.
 */
#include "UI/Qt/Window/ISplitView.h"

#include "Core/Foundation/System/CXEventCenter.h"
#include "UI/Qt/Window/ISplitViewDelegate.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quillo {

using zelkcore::CXEventCenter;

// Scales and rounds down first, then spreads the difference that rounding left, at most one unit
// per entry. With {100, 50, 50} and a new total of 101 the first pass gives {50, 25, 25}, and one
// of the three gets the unit left over.
void rwScaleUInts(unsigned* lengths, int count, unsigned newTotal) {
    if (!lengths || count < 1)
        return;
    int nonZero = 0;
    unsigned long long sum = 0;
    for (int i = 0; i < count; ++i) {
        nonZero += lengths[i] != 0;
        sum += lengths[i];
    }
    if (nonZero == 0)
        return;
    const float factor = float(newTotal) / float(sum);
    long long result = 0;
    for (int i = 0; i < count; ++i) {
        if (lengths[i] == 0)
            continue;
        const float scaled = std::floor(float(lengths[i]) * factor);
        // An entry that rounds down to nothing is raised to 1. The upper bound is the largest
        // float below 2^32, which keeps the conversion to unsigned defined.
        lengths[i] = scaled < 1.0f ? 1u : unsigned(std::min(scaled, 4294967040.0f));
        result += lengths[i];
    }
    long long remaining = std::llabs((long long)newTotal - result);
    // Raising entries to 1 can overshoot, so units may have to be taken back: {10, 10, 10} with a
    // total of 2 becomes three ones, and one of them drops to 0.
    const int direction = result < (long long)newTotal ? 1 : -1;
    int unvisited = nonZero;
    for (int i = 0; i < count && remaining > 0; ++i) {
        if (lengths[i] == 0)
            continue;
        // Every remaining entry must take one when there are as many left as units to spread.
        const bool take = unvisited == remaining ||
                          double(remaining) / double(unvisited) * 2147483648.0 > double(std::rand());
        if (take) {
            lengths[i] = unsigned(int(lengths[i]) + direction);
            --remaining;
        }
        --unvisited;
    }
}

ISplitView::ISplitView(QWidget* parent) : QWidget(parent) {
    // Without tracking, moves with no button down would not arrive and the cursor could not change
    // over a divider.
    setMouseTracking(true);
    setVertical(m_isVertical);
}

ISplitView::~ISplitView() {
    // The registered lambdas capture this object, so they have to be removed before it goes.
    setDelegate(nullptr);
    setPositionAutosaveName(std::string());
}

void ISplitView::addSubview(QWidget* subview) {
    if (!subview || std::find(m_subviews.begin(), m_subviews.end(), subview) != m_subviews.end())
        return;
    // setParent() hides the widget, so show() must follow. The pane keeps its length; only the
    // dividers are computed again here.
    subview->setParent(this);
    subview->show();
    m_subviews.push_back(subview);
    rwRecalculateDividerRects();
}

void ISplitView::setDelegate(ISplitViewDelegate* delegate) {
    // The four registrations below share one identity, so this drops them together and setting a
    // delegate again does not notify it twice.
    CXEventCenter::removeObserver(&m_delegateObserver);
    m_delegate = delegate;
    if (!delegate)
        return;
    CXEventCenter::addObserver(
        &m_delegateObserver, [this] { m_delegate->splitViewWillResizeSubviews(*this); }, kWillResizeNotification, this);
    CXEventCenter::addObserver(
        &m_delegateObserver, [this] { m_delegate->splitViewDidResizeSubviews(*this); }, kDidResizeNotification, this);
    CXEventCenter::addObserver(
        &m_delegateObserver, [this] { m_delegate->splitViewDidCollapseSubview(*this, m_notificationSubview); },
        kDidCollapseNotification, this);
    CXEventCenter::addObserver(
        &m_delegateObserver, [this] { m_delegate->splitViewDidExpandSubview(*this, m_notificationSubview); },
        kDidExpandNotification, this);
}

// The former subview is put back afterwards, so an observer that collapses another pane while it
// is being notified does not disturb the outer notification.
void ISplitView::post(const char* name, QWidget* subview) {
    QWidget* const previous = m_notificationSubview;
    m_notificationSubview = subview;
    CXEventCenter::postNotification(name, this);
    m_notificationSubview = previous;
}

bool ISplitView::isSubviewCollapsed(QWidget* subview) const { return m_collapsedSubviews.count(subview) != 0; }

// Posts only on a real change, once the new state is set. It does not lay anything out: the caller
// places the panes and dividers.
void ISplitView::setSubviewIsCollapsed(QWidget* subview, bool collapsed) {
    if (!subview || isSubviewCollapsed(subview) == collapsed)
        return;
    if (collapsed) {
        m_collapsedSubviews.insert(subview);
        // Hidden as well as moved away: a native child window cannot lie a million points off.
        subview->hide();
    } else {
        m_collapsedSubviews.erase(subview);
        subview->show();
    }
    post(collapsed ? kDidCollapseNotification : kDidExpandNotification, subview);
}

bool ISplitView::isSubviewScaled(QWidget* subview) const { return m_notScaledSubviews.count(subview) == 0; }

void ISplitView::setSubviewIsCollapsed(QWidget* subview, bool collapsed, bool scaled, unsigned notScaledSize) {
    // The fixed length is stored before the collapse is posted, so observers already find the pane
    // unscaled. Any entry in the map, even one of length 0, makes a pane fixed.
    if (!scaled && subview)
        m_notScaledSubviews[subview] = notScaledSize;
    setSubviewIsCollapsed(subview, collapsed);
}

void ISplitView::setVertical(bool vertical) {
    m_isVertical = vertical;
    rwRecalculateDividerRects();
}

int ISplitView::getCustomDividerAtCoord(const QPoint&) const { return kNotFound; }

// The major axis is the one the panes are lined up along: x for vertical dividers, y otherwise.
float ISplitView::majorOrigin(const QWidget* subview) const {
    return float(m_isVertical ? subview->geometry().x() : subview->geometry().y());
}

float ISplitView::majorLength(const QWidget* subview) const {
    return float(m_isVertical ? subview->geometry().width() : subview->geometry().height());
}

QRect ISplitView::frameAlongMajor(float origin, float length) const {
    const int o = int(std::lround(origin)), l = std::max(0, int(std::lround(length)));
    const int minor = int(minorLengthOfSelf());
    return m_isVertical ? QRect(o, 0, l, minor) : QRect(0, o, minor, l);
}

void ISplitView::setFrame(QWidget* subview, const QRect& frame) {
    if (subview->geometry() == frame)
        return;
    subview->setGeometry(frame);
    subview->update();
}

// Only the position changes. The pane keeps its size, so once expanded it enters the next
// proportional layout with its former length.
void ISplitView::moveOffScreen(QWidget* subview) { subview->move(kOffScreen, kOffScreen); }

// --- Layout ---

void ISplitView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The first resize event of a widget carries an invalid old size; the current size stands in
    // for it.
    resizeSubviewsWithOldSize(event->oldSize().isValid() ? event->oldSize() : event->size());
}

void ISplitView::resizeSubviewsWithOldSize(const QSize& oldSize) {
    post(kWillResizeNotification);
    if (!m_delegate || !m_delegate->splitViewResizeSubviewsWithOldSize(*this, oldSize))
        adjustSubviews();
    // Dividers are derived from pane lengths, so they come after the layout; observers of the
    // closing notification then find both in place.
    rwRecalculateDividerRects();
    rwMoveCollapsedSubviewsOffScreen();
    post(kDidResizeNotification);
}

void ISplitView::adjustSubviews() {
    const float t = dividerThickness();
    const float total = majorLengthOfSelf();
    std::vector<QWidget*> scaled = m_subviews;
    std::vector<unsigned> fixed;
    unsigned fixedTotal = 0;
    // Only the unbroken run of fixed panes at the end is set apart. A fixed pane with a scaled one
    // after it is resized in proportion like the others.
    while (!scaled.empty() && !isSubviewScaled(scaled.back())) {
        QWidget* last = scaled.back();
        if (isSubviewCollapsed(last)) {
            // A collapsed fixed pane takes no length, but its divider still needs room. With a
            // total of 1000, thickness 6 and two scaled panes before it, 1000 - 6 - 6 = 988 is
            // left to share.
            fixedTotal = unsigned(float(fixedTotal) + t);
            fixed.insert(fixed.begin(), 0u);
        } else {
            const unsigned length = m_notScaledSubviews[last];
            fixed.insert(fixed.begin(), length);
            fixedTotal += length;
        }
        scaled.pop_back();
    }
    const int k = int(scaled.size());
    if (k == 0)
        return;
    std::vector<unsigned> lengths(size_t(k), 0u);
    unsigned long long sum = 0;
    int firstExpanded = -1;
    for (int i = 0; i < k; ++i) {
        if (isSubviewCollapsed(scaled[size_t(i)]))
            continue;
        lengths[size_t(i)] = unsigned(std::max(0.0f, std::floor(majorLength(scaled[size_t(i)]))));
        sum += lengths[size_t(i)];
        if (firstExpanded < 0)
            firstExpanded = i;
    }
    const unsigned available = unsigned(std::max(0.0f, std::floor(total - t * float(k - 1) - float(fixedTotal))));
    if (sum != 0) {
        rwScaleUInts(lengths.data(), k, available);
    } else {
        // No expanded pane has a length to scale from, so the first expanded one gets all the
        // room. If all are collapsed it goes to pane 0, which the layout then expands.
        lengths[size_t(std::max(firstExpanded, 0))] = available;
    }
    lengths.insert(lengths.end(), fixed.begin(), fixed.end());
    rwLayoutSubviewsUsingThicknesses(lengths);
}

// Takes one length per subview, in order. A non-zero length expands a collapsed pane; a zero
// leaves the collapse state alone and gives an expanded pane an empty frame.
void ISplitView::rwLayoutSubviewsUsingThicknesses(const std::vector<unsigned>& lengths) {
    const size_t n = std::min(lengths.size(), m_subviews.size());
    const float t = dividerThickness();
    const float total = majorLengthOfSelf();
    int last = -1;
    for (size_t j = 0; j < n; ++j)
        if (lengths[j] != 0)
            last = int(j);
    // The last pane with a length takes what is left, which absorbs rounding, but must leave room
    // for the dividers after it. With {494, 494, 0}, total 1000 and thickness 6, it starts at 500
    // and gets 1000 - 500 - 6 = 494.
    const float trailing = float(int(n) - 1 - last) * t;
    float position = 0;
    for (size_t j = 0; j < n; ++j) {
        QWidget* subview = m_subviews[j];
        float length = float(lengths[j]);
        if (lengths[j] != 0) {
            setSubviewIsCollapsed(subview, false);
            if (int(j) == last)
                length = std::max(0.0f, total - position - trailing);
            setFrame(subview, frameAlongMajor(position, length));
        } else if (!isSubviewCollapsed(subview)) {
            setFrame(subview, frameAlongMajor(position, 0));
        }
        position += length;
        if (j + 1 < n)
            position += t;
    }
}

void ISplitView::rwMoveCollapsedSubviewsOffScreen() {
    for (QWidget* subview : m_subviews)
        if (isSubviewCollapsed(subview))
            moveOffScreen(subview);
}

// --- Dividers ---

void ISplitView::rwRecalculateDividerRects() {
    // Positions are summed from the lengths, not read from the panes' origins, since collapsed
    // panes lie off screen. Lengths 200, collapsed, 300 with thickness 6 put the dividers at 200
    // and 206.
    const size_t n = m_subviews.size();
    float position = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (!isSubviewCollapsed(m_subviews[i]))
            position += majorLength(m_subviews[i]);
        rwPutDividerAtMajCoord(int(i), position);
        position += dividerThickness();
    }
    // rwPutDividerAtMajCoord() only grows the list, so surplus entries are cut here.
    m_dividerRects.resize(n < 2 ? 0 : n - 1);
    dividerRectsChanged();
}

// Moves the rectangle alone; the panes on both sides are repainted but keep their frames until the
// caller sets them.
void ISplitView::rwPutDividerAtMajCoord(int divider, float coordinate) {
    if (divider < 0)
        return;
    const float t = dividerThickness();
    const QRectF rect = m_isVertical ? QRectF(coordinate, 0, t, height()) : QRectF(0, coordinate, width(), t);
    if (m_dividerRects.size() <= size_t(divider))
        m_dividerRects.resize(size_t(divider) + 1);
    if (m_dividerRects[size_t(divider)] == rect)
        return;
    m_dividerRects[size_t(divider)] = rect;
    update(rect.toAlignedRect());
    for (size_t i : {size_t(divider), size_t(divider) + 1})
        if (i < m_subviews.size())
            m_subviews[i]->update();
}

int ISplitView::rwGetDividerAtMajCoord(float coordinate) const {
    const float t = dividerThickness();
    for (size_t i = 0; i < m_dividerRects.size(); ++i) {
        const float origin = float(m_isVertical ? m_dividerRects[i].x() : m_dividerRects[i].y());
        // Both ends count, and the lowest index wins where two dividers touch. With a thickness of
        // 0 only the exact coordinate hits.
        if (origin <= coordinate && coordinate <= origin + t)
            return int(i);
    }
    return kNotFound;
}

void ISplitView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (const QRectF& rect : m_dividerRects)
        if (rect.intersects(event->rect()) && !rect.isEmpty())
            drawDividerInRect(painter, rect);
}

void ISplitView::drawDividerInRect(QPainter& painter, const QRectF& rect) {
    painter.fillRect(rect, palette().color(QPalette::Window).darker(108));
}

void ISplitView::updateCursorAt(const QPoint& point) {
    const bool over =
        rwGetDividerAtMajCoord(float(majorOf(point))) != kNotFound || getCustomDividerAtCoord(point) != kNotFound;
    if (over)
        QWidget::setCursor(m_isVertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    else
        unsetCursor();
}

} // namespace quillo
