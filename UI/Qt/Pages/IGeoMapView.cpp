/*
 * Maps longitude and latitude linearly onto a centred 2:1 picture and back, and paints a 30-degree
 * grid, the city dots and the marker through that one mapping. Both setLocation and a left click
 * move the marker and ask for a repaint, but only the click runs the click action.
 */
#include "UI/Qt/Pages/IGeoMapView.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillo {

IGeoMapView::IGeoMapView(QWidget* parent) : QWidget(parent) {
    setObjectName("GeoLocationMap");
    // The minimum also keeps the picture's width and height above zero, and locationOfPoint
    // divides by both.
    setMinimumSize(360, 180);
}

void IGeoMapView::setLocation(const CityLocation& location) {
    // The ranges are tested in the negated form because every comparison with NaN is false, so NaN
    // is refused too. The previous location then stays.
    if (!(location.mLongitude >= -180.0f && location.mLongitude <= 180.0f) ||
        !(location.mLatitude >= -90.0f && location.mLatitude <= 90.0f))
        return;
    m_location = location;
    update();
}

void IGeoMapView::setCityDots(std::vector<CityLocation> dots) {
    m_dots = std::move(dots);
    update();
}

QRectF IGeoMapView::pictureRect() const {
    // The picture keeps its 2:1 shape and fills the view as far as it can.
    const double w = std::min(double(width()), 2.0 * double(height()));
    // A view of 512 by 200 gives w = min(512, 400) = 400 and h = 200, so the picture starts at x =
    // 56, y = 0.
    const double h = w / 2.0;
    return QRectF((width() - w) / 2.0, (height() - h) / 2.0, w, h);
}

QPointF IGeoMapView::pointOfLocation(const CityLocation& location) const {
    const QRectF picture = pictureRect();
    // In a picture 400 wide starting at x = 56, longitude 90 falls at 56 + 270 * 400 / 360 = 356.
    // Latitude is subtracted from 90 because y grows downwards.
    return QPointF(picture.left() + (double(location.mLongitude) + 180.0) * picture.width() / 360.0,
                   picture.top() + (90.0 - double(location.mLatitude)) * picture.height() / 180.0);
}

IGeoMapView::CityLocation IGeoMapView::locationOfPoint(const QPointF& point) const {
    const QRectF picture = pictureRect();
    const double x = std::clamp(point.x() - picture.left(), 0.0, picture.width());
    const double y = std::clamp(point.y() - picture.top(), 0.0, picture.height());
    CityLocation location;
    location.mLongitude = float(x * 360.0 / picture.width() - 180.0);
    location.mLatitude = float(90.0 - y * 180.0 / picture.height());
    return location;
}

void IGeoMapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF picture = pictureRect();
    painter.fillRect(picture, QColor(28, 52, 84));
    painter.setPen(QPen(QColor(70, 100, 140), 1.0));
    for (int lon = -180; lon <= 180; lon += 30) {
        const double x = pointOfLocation({float(lon), 0.0f}).x();
        painter.drawLine(QPointF(x, picture.top()), QPointF(x, picture.bottom()));
    }
    for (int lat = -90; lat <= 90; lat += 30) {
        const double y = pointOfLocation({0.0f, float(lat)}).y();
        painter.drawLine(QPointF(picture.left(), y), QPointF(picture.right(), y));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 210, 160));
    for (const CityLocation& dot : m_dots)
        painter.drawEllipse(pointOfLocation(dot), 1.5, 1.5);
    // Switched on after the grid and the dots, so only the marker is smoothed.
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF marker = pointOfLocation(m_location);
    painter.setPen(QPen(Qt::white, 2.0));
    painter.setBrush(QColor(220, 40, 40));
    painter.drawEllipse(marker, 5.0, 5.0);
}

void IGeoMapView::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF point = event->position();
    // A press dragged off the widget before the release chooses nothing. A release in the margin
    // beside the picture still counts and is clamped to the picture's edge.
    if (event->button() != Qt::LeftButton || point.x() < 0 || point.y() < 0 || point.x() > width() || point.y() > height())
        return;
    // Stored before the action runs, so getLocation already agrees with the location the action
    // receives.
    m_location = locationOfPoint(point);
    update();
    if (m_clickAction)
        m_clickAction(m_location);
}

} // namespace quillo
