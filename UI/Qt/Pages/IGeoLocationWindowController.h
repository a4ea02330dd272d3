#pragma once

#include "Core/Environment/CCityGeoLocationManager.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListView;
class QStringListModel;

namespace zelkcore {
class CProject;
} // namespace zelkcore

namespace quillo {

class IGeoMapView;

// The project's place on the earth chosen by a city name, by coordinates or on the map. The
// marker, the fields, the nearest city and the time zone stay consistent; OK writes them as one
// undo step.
class IGeoLocationWindowController : public QDialog {
public:
    using City = zelkcore::CCityGeoLocationManager::City;
    using CityLocation = zelkcore::CCityGeoLocationManager::CityLocation;

    // The database and index paths default to the application's.
    IGeoLocationWindowController(zelkcore::CProject* project, QWidget* parent, std::string databasePath = {},
                                 std::string indexPath = {});
    ~IGeoLocationWindowController() override;

    QLineEdit* cityBox() const { return m_cityBox; }
    QListView* cityList() const { return m_cityList; }
    QLineEdit* latitudeField() const { return m_latitudeField; }
    QLineEdit* longitudeField() const { return m_longitudeField; }
    QComboBox* timeZoneBox() const { return m_timeZoneBox; }
    IGeoMapView* map() const { return m_map; }
    QDialogButtonBox* buttons() const { return m_buttons; }
    const std::vector<City>& cities() const { return m_cities; }
    zelkcore::CCityGeoLocationManager& manager() { return *m_manager; }

    // The dialog's reactions, each also run by its control.
    void userSelectLocation(const CityLocation& location);
    void processCityInput();
    void processCoordinatesInput();
    void selectCity(int index);
    // Writes the map's location, the nearest city and the zone into the project as one step.
    void setupNearestCityAndLocationInProject();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cacheCityAtIndex(int index);
    void selectTimeZone(const std::string& zone);
    void reloadCityList(bool clearSelection);
    void setupLocationInTextFields(const CityLocation& location);
    std::optional<float> scan(const QLineEdit* field, float limit) const;
    void setSearchControlsEnabled(bool enabled);
    void placeCityList();

    zelkcore::CProject* m_project;
    std::unique_ptr<zelkcore::CCityGeoLocationManager> m_manager;
    std::vector<City> m_cities;
    std::optional<std::string> m_nearestCity;
    std::optional<std::string> m_timeZone;
    CityLocation m_lastValid;

    QLineEdit* m_cityBox;
    QListView* m_cityList;
    QStringListModel* m_cityModel;
    QLineEdit* m_latitudeField;
    QLineEdit* m_longitudeField;
    QComboBox* m_timeZoneBox;
    QLabel* m_buildingLabel;
    IGeoMapView* m_map;
    QDialogButtonBox* m_buttons;
};

} // namespace quillo
