#pragma once

#include "Core/Environment/CCityGeoLocationManager.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace quillo {

// An equirectangular world map, longitude -180 at the left edge of its picture to 180 at the
// right, latitude 90 at the top, with a marker on the chosen location. A click chooses a place.
class IGeoMapView : public QWidget {
public:
    using CityLocation = zelkcore::CCityGeoLocationManager::CityLocation;

    explicit IGeoMapView(QWidget* parent = nullptr);

    // Ignored outside -180..180 / -90..90 or when not finite.
    void setLocation(const CityLocation& location);
    CityLocation getLocation() const { return m_location; }
    void setClickAction(std::function<void(const CityLocation&)> action) { m_clickAction = std::move(action); }
    // The cities drawn as dots on the picture.
    void setCityDots(std::vector<CityLocation> dots);

    // The picture's place in the view, centred.
    QRectF pictureRect() const;
    QPointF pointOfLocation(const CityLocation& location) const;
    // Points outside the picture clamp to its edge.
    CityLocation locationOfPoint(const QPointF& point) const;

    QSize sizeHint() const override { return QSize(512, 256); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CityLocation m_location;
    std::vector<CityLocation> m_dots;
    std::function<void(const CityLocation&)> m_clickAction;
};

} // namespace quillo
