/*
 * Draws a ruler beside a 2D view, with ticks, labels and highlighted marker lines, and hands its
 * mouse events to that view. Painting joins two stored values: metres per unit from setUnitName
 * and model length per point from setModelMapping, with model lengths taken as metres. The setters
 * only store and ask for a repaint; the drawing is done in paintEvent. Marker lines are kept in
 * widget points, so a new mapping does not move them.
 */
#include "UI/Qt/Views/IRulerView.h"

#include "Core/Model/Units/CMetrics.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "UI/Qt/Views/I2DViewBase.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quillo {

using namespace zelkcore;

namespace {

// Labels stand at least this many points apart.
constexpr double kMinLabelSpacing = 60.0;

// The smallest step of 1, 2 or 5 times a power of ten that is at least `minimum`.
double niceStep(double minimum) {
    // The negated comparison also catches NaN, which a plain "minimum <= 0" would let through.
    if (!(minimum > 0.0) || !std::isfinite(minimum))
        return 1.0;
    // For a minimum of 30 the power is 10; 10 and 20 are too small, so the step is 50. For 0.6 the
    // power is 0.1 and the factor 10 gives 1.
    const double power = std::pow(10.0, std::floor(std::log10(minimum)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= minimum)
            return factor * power;
    // In exact arithmetic the factor 10 always suffices, so only rounding can lead here.
    return 10.0 * power;
}

} // namespace

IRulerView::IRulerView(Qt::Orientation orientation, I2DViewBase* client, QWidget* parent)
    : QWidget(parent), m_orientation(orientation), m_client(client) {
    // Qt no longer clears the background, so paintEvent has to fill the whole exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (orientation == Qt::Horizontal)
        setFixedHeight(kThickness);
    else
        setFixedWidth(kThickness);
}

double IRulerView::length() const {
    return m_orientation == Qt::Horizontal ? width() : height();
}

void IRulerView::setModelMapping(double modelStart, double unitsPerPoint) {
    // A bad mapping leaves the last good one in place; paintEvent divides by m_unitsPerPoint and
    // relies on it being positive.
    if (!std::isfinite(modelStart) || !(unitsPerPoint > 0.0) || !std::isfinite(unitsPerPoint))
        return;
    if (modelStart == m_modelStart && unitsPerPoint == m_unitsPerPoint)
        return;
    m_modelStart = modelStart;
    m_unitsPerPoint = unitsPerPoint;
    update();
}

void IRulerView::setUnitName(const std::string& name) {
    m_unitName = name;
    // Reset first, so that an unknown name falls back to metres instead of keeping the previous
    // unit's factor.
    m_metresPerUnit = 1.0;
    for (const CMetrics::MetricDescription& row : CMetrics::m_sArrMetric)
        if (row.name && name == row.name && row.metersPerUnit > 0.0)
            m_metresPerUnit = row.metersPerUnit;
    update();
}

void IRulerView::setNeedsDisplayInRange(double from, double to) {
    m_lastRange = {std::min(from, to) - kRedrawMargin, std::max(from, to) + kRedrawMargin};
    // Rounds outward so that partly covered pixels are repainted: 10.4 to 12.2 becomes 10 to 13.
    const int start = int(std::floor(m_lastRange.first));
    const int end = int(std::ceil(m_lastRange.second));
    if (m_orientation == Qt::Horizontal)
        update(QRect(start, 0, end - start, height()));
    else
        update(QRect(0, start, width(), end - start));
}

// A negative position stands for no line: (-1, 40) adds a line at 40, (40, 55) moves it and (55,
// -1) removes it.
void IRulerView::moveRulerline(double from, double to) {
    if (from >= 0.0) {
        // The match is exact, so from must be the very value passed earlier as to. Of several
        // equal lines only one is removed.
        const auto old = std::find(m_lines.begin(), m_lines.end(), from);
        if (old != m_lines.end())
            m_lines.erase(old);
        setNeedsDisplayInRange(from, from);
    }
    if (to >= 0.0) {
        m_lines.push_back(to);
        setNeedsDisplayInRange(to, to);
    }
}

void IRulerView::paintEvent(QPaintEvent* event) {
    ++m_paints;
    QPainter painter(this);
    // One point short across the ruler: the edge line toward the view stays.
    const QRect area = event->rect();
    QRect fill = area;
    if (m_orientation == Qt::Horizontal)
        fill.setBottom(std::min(area.bottom(), height() - 2));
    else
        fill.setRight(std::min(area.right(), width() - 2));
    // The darker colour goes over the whole area first; the second fill stops before the last row
    // or column, which is left as the edge line.
    painter.fillRect(area, palette().color(QPalette::Mid));
    painter.fillRect(fill, palette().color(QPalette::Window));
    callQtHandler("ruler paint", [&] {
        const double pointsPerUnit = m_metresPerUnit / m_unitsPerPoint;
        if (!(pointsPerUnit > 0.0) || !std::isfinite(pointsPerUnit))
            return;
        // At 0.01 metres a point and metres as the unit, a unit takes 100 points; 60 / 100 = 0.6
        // gives a label every 1 unit and a tick every 0.1, which is 10 points.
        const double labelStep = niceStep(kMinLabelSpacing / pointsPerUnit);
        const double tickStep = labelStep / 10.0;
        const double startUnits = m_modelStart / m_metresPerUnit;
        // Along the vertical ruler model y falls as the ruler goes down.
        const double direction = m_orientation == Qt::Horizontal ? 1.0 : -1.0;
        const double lo = m_orientation == Qt::Horizontal ? area.left() : area.top();
        // QRect's right() and bottom() name the last pixel inside, so one is added to reach the
        // far edge.
        const double hi = m_orientation == Qt::Horizontal ? area.right() + 1 : area.bottom() + 1;
        const double firstUnits = startUnits + direction * lo / pointsPerUnit;
        const double lastUnits = startUnits + direction * hi / pointsPerUnit;
        // On the vertical ruler the units fall from lo to hi, so the ends are sorted before they
        // become tick numbers.
        const double minUnits = std::min(firstUnits, lastUnits), maxUnits = std::max(firstUnits, lastUnits);
        const long first = long(std::floor(minUnits / tickStep)), last = long(std::ceil(maxUnits / tickStep));
        // Bounds the loop below. Past the limit the marker lines are not drawn either.
        if (last - first > 100000)
            return;
        painter.setPen(palette().color(QPalette::WindowText));
        QFont font = painter.font();
        font.setPointSizeF(7.5);
        painter.setFont(font);
        // Counting whole ticks keeps rounding errors from adding up along the ruler and makes the
        // test for every tenth tick exact, below zero too.
        for (long i = first; i <= last; ++i) {
            const double units = double(i) * tickStep;
            const double at = (units - startUnits) * direction * pointsPerUnit;
            const bool label = i % 10 == 0;
            const int tick = label ? kThickness - 2 : (i % 5 == 0 ? kThickness / 2 : kThickness / 4);
            if (m_orientation == Qt::Horizontal) {
                painter.drawLine(QPointF(at, kThickness - 1), QPointF(at, kThickness - 1 - tick));
                if (label)
                    painter.drawText(QPointF(at + 2, 9), QString::number(units, 'g', 6));
            } else {
                painter.drawLine(QPointF(kThickness - 1, at), QPointF(kThickness - 1 - tick, at));
                if (label) {
                    // The shift and turn for the upright label must be undone, or they would carry
                    // over to the next tick.
                    painter.save();
                    painter.translate(9, at - 2);
                    painter.rotate(-90);
                    painter.drawText(QPointF(0, 0), QString::number(units, 'g', 6));
                    painter.restore();
                }
            }
        }
        painter.setPen(palette().color(QPalette::Highlight));
        // Drawn last so that the marker lines lie over the ticks and labels.
        for (double line : m_lines) {
            if (m_orientation == Qt::Horizontal)
                painter.drawLine(QPointF(line, 0), QPointF(line, kThickness));
            else
                painter.drawLine(QPointF(0, line), QPointF(kThickness, line));
        }
    });
}

void IRulerView::mousePressEvent(QMouseEvent* event) {
    if (m_client && event->button() == Qt::LeftButton)
        callQtHandler("ruler press", [&] { m_client->rulerMousePressed(this, event); });
    // Accepted even without a client or for another button, so the press does not go on to the
    // parent widget.
    event->accept();
}

void IRulerView::mouseMoveEvent(QMouseEvent* event) {
    // Unlike press and release, moves are passed on whatever button is held.
    if (m_client)
        callQtHandler("ruler drag", [&] { m_client->rulerMouseMoved(this, event); });
    event->accept();
}

void IRulerView::mouseReleaseEvent(QMouseEvent* event) {
    if (m_client && event->button() == Qt::LeftButton)
        callQtHandler("ruler release", [&] { m_client->rulerMouseReleased(this, event); });
    event->accept();
}

} // namespace quillo
