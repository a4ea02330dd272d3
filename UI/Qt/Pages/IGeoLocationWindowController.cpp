/*
 * Lets the user set a project's place by city name, by coordinates or by a click on the map, and
 * writes it to the project when OK is pressed. Each kind of input ends in the same state: the map
 * holds the location, m_lastValid its last good value, m_cities the latest results, and
 * m_nearestCity and m_timeZone what goes with them. The input handlers change nothing in the
 * project; setupNearestCityAndLocationInProject does so in one undo group. The city manager may
 * still be building its index when the dialog opens, and the text fields stay read-only until it
 * is done.
 */
#include "UI/Qt/Pages/IGeoLocationWindowController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Commands/Undo/CUndoManager.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/CXSupportedTimeZone.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Pages/IGeoMapView.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

constexpr EPropertyKey kLatitude = 12;
constexpr EPropertyKey kLongitude = 14;
constexpr EPropertyKey kTimeZone = 16;
constexpr EPropertyKey kNearestCity = 17;

QString localized(const char* text) {
    return QString::fromStdString(CXLocalizedString(text));
}

bool setText(CCommands* commands, EPropertyKey key, const std::string& text) {
    // The terminating zero is counted, so "Oslo" is passed as 5 bytes and an empty text as 1.
    return commands->setDataForKey(nullptr, key, text.c_str(), text.size() + 1);
}

} // namespace

// The widgets are created without a parent; the layout hands them to the dialog, and the city list
// is attached by its own setParent call. The signals are connected before the project's values are
// filled in, which is harmless because they react to user actions alone.
IGeoLocationWindowController::IGeoLocationWindowController(CProject* project, QWidget* parent, std::string databasePath,
                                                           std::string indexPath)
    : QDialog(parent), m_project(project), m_manager(std::make_unique<CCityGeoLocationManager>()),
      m_cityBox(new QLineEdit), m_cityList(new QListView), m_cityModel(new QStringListModel(this)),
      m_latitudeField(new QLineEdit), m_longitudeField(new QLineEdit), m_timeZoneBox(new QComboBox),
      m_buildingLabel(new QLabel(localized("Preparing the city search\xE2\x80\xA6"))), m_map(new IGeoMapView),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)) {
    setObjectName("GeoLocationDialog");
    setWindowTitle(localized("Geo Location"));
    setWindowModality(Qt::WindowModal);
    m_cityBox->setObjectName("GeoLocationCity");
    m_latitudeField->setObjectName("GeoLocationLatitude");
    m_longitudeField->setObjectName("GeoLocationLongitude");
    m_timeZoneBox->setObjectName("GeoLocationTimeZone");
    m_buildingLabel->setObjectName("GeoLocationBuilding");
    m_buildingLabel->hide();

    // The city list is a window of its own that never takes the focus, so typing goes on.
    m_cityList->setObjectName("GeoLocationCityList");
    m_cityList->setParent(this, Qt::ToolTip | Qt::FramelessWindowHint);
    m_cityList->setAttribute(Qt::WA_ShowWithoutActivating);
    m_cityList->setFocusPolicy(Qt::NoFocus);
    m_cityList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_cityList->setModel(m_cityModel);
    m_cityList->hide();
    // The dialog sees the keys of the city box before the box does, which lets eventFilter steer
    // the list while the focus stays in the text.
    m_cityBox->installEventFilter(this);

    // Each zone name is stored as item data as well as text, since selectTimeZone searches by the
    // data.
    for (const CXSupportedTimeZone::Entry* zone = CXSupportedTimeZone::begin(); zone != CXSupportedTimeZone::end(); ++zone)
        m_timeZoneBox->addItem(QString::fromUtf8(zone->ianaName), QString::fromUtf8(zone->ianaName));

    auto* form = new QFormLayout;
    form->addRow(localized("City:"), m_cityBox);
    form->addRow(localized("Latitude:"), m_latitudeField);
    form->addRow(localized("Longitude:"), m_longitudeField);
    form->addRow(localized("Time Zone:"), m_timeZoneBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_buildingLabel);
    layout->addWidget(m_map, 1);
    layout->addWidget(m_buttons);
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName("GeoLocationOK");

    // textEdited is sent for typing but not for setText, so filling the fields from code starts no
    // new search or lookup.
    connect(m_cityBox, &QLineEdit::textEdited, this, [this] { processCityInput(); });
    connect(m_latitudeField, &QLineEdit::textEdited, this, [this] { processCoordinatesInput(); });
    connect(m_longitudeField, &QLineEdit::textEdited, this, [this] { processCoordinatesInput(); });
    connect(m_cityList, &QListView::clicked, this, [this](const QModelIndex& index) { selectCity(index.row()); });
    // activated reports a choice by the user and not setCurrentIndex, so selectTimeZone does not
    // come back through here.
    connect(m_timeZoneBox, &QComboBox::activated, this, [this](int index) {
        const QString zone = m_timeZoneBox->itemData(index).toString();
        if (!zone.isEmpty())
            m_timeZone = zone.toStdString();
    });
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        setupNearestCityAndLocationInProject();
        accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_map->setClickAction([this](const CityLocation& location) { userSelectLocation(location); });

    // A guarded pointer is captured in place of this; a callback that comes after the dialog is
    // gone finds it null and does nothing.
    QPointer<IGeoLocationWindowController> self(this);
    m_manager->init(databasePath.empty() ? CCityGeoLocationManager::defaultDataBasePath() : databasePath,
                    indexPath.empty() ? CCityGeoLocationManager::defaultIndexPath() : indexPath,
                    [self](bool started) {
                        if (self)
                            self->setSearchControlsEnabled(!started);
                    });
    // The state is also read directly after init, so the fields are right even if the callback has
    // not run.
    setSearchControlsEnabled(!m_manager->isBuildingIndex());
    // A missing or damaged database leaves the coordinates and the map; names cannot be searched.
    m_map->setCityDots(m_manager->allCityLocations());
    if (!m_manager->isDataBaseInitialized()) {
        m_cityBox->setEnabled(false);
        m_cityBox->setPlaceholderText(localized("No city database"));
    }

    if (m_project) {
        // The project stores fractions of the full range: a longitude of 0.5 is 90 degrees, a
        // latitude of 0.5 is 45. CityLocation takes the longitude first.
        const CityLocation location{m_project->getLongitudeKoef() * 180.0f, m_project->getLatitudeKoef() * 90.0f};
        m_map->setLocation(location);
        // The value is read back from the map, so the fields show the location as the map holds
        // it.
        m_lastValid = m_map->getLocation();
        setupLocationInTextFields(m_lastValid);
        if (!m_project->getNearestCity().empty()) {
            m_nearestCity = m_project->getNearestCity();
            m_cityBox->setText(QString::fromStdString(*m_nearestCity));
        }
        if (!m_project->getTimeZoneName().empty()) {
            m_timeZone = m_project->getTimeZoneName();
            selectTimeZone(*m_timeZone);
        } else {
            // A place without a zone of its own offers that of its nearest city, never the list's first.
            std::vector<City> nearest;
            // The result goes into a local list and not into m_cities, so OK then writes the zone
            // found here without also giving the project a city it did not have.
            m_manager->getNearestCitiesAtLocation(m_lastValid, nearest);
            if (!nearest.empty() && !nearest.front().mTimeZone.empty()) {
                m_timeZone = nearest.front().mTimeZone;
                selectTimeZone(*m_timeZone);
            } else {
                // No zone is known, so the box is left blank and m_timeZone stays unset.
                m_timeZoneBox->setCurrentIndex(-1);
            }
        }
    } else {
        setupLocationInTextFields(m_lastValid);
    }
}

IGeoLocationWindowController::~IGeoLocationWindowController() = default;

// The coordinates are locked along with the city, because editing them also asks the manager for
// nearby cities. Read-only is separate from enabled, so a late callback does not reopen a city box
// that was disabled for want of a database.
void IGeoLocationWindowController::setSearchControlsEnabled(bool enabled) {
    m_cityBox->setReadOnly(!enabled);
    m_latitudeField->setReadOnly(!enabled);
    m_longitudeField->setReadOnly(!enabled);
    m_buildingLabel->setVisible(!enabled);
}

// Shows two decimals in the user's number format, the one scan reads back; m_lastValid and the map
// keep the finer value. OK is enabled again because both fields now hold valid numbers, whatever
// was typed before.
void IGeoLocationWindowController::setupLocationInTextFields(const CityLocation& location) {
    const QLocale locale;
    m_longitudeField->setText(locale.toString(double(location.mLongitude), 'f', 2));
    m_latitudeField->setText(locale.toString(double(location.mLatitude), 'f', 2));
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(true);
}

void IGeoLocationWindowController::placeCityList() {
    // The list is a window of its own, so its position must be given in screen coordinates.
    const QPoint below = m_cityBox->mapToGlobal(QPoint(0, m_cityBox->height()));
    m_cityList->setGeometry(below.x(), below.y(), std::max(m_cityBox->width(), 320), 200);
}

// The names keep the order of m_cities, so a row of the list is also an index into that vector, as
// selectCity expects. This has to be called whenever m_cities changes.
void IGeoLocationWindowController::reloadCityList(bool clearSelection) {
    QStringList names;
    for (const City& city : m_cities)
        names << QString::fromStdString(city.mName);
    m_cityModel->setStringList(names);
    if (clearSelection)
        m_cityList->clearSelection();
    // While the dialog itself is not shown, the list stays hidden too, as it would otherwise
    // appear as a window on its own.
    if (names.isEmpty() || !isVisible()) {
        m_cityList->hide();
        return;
    }
    placeCityList();
    m_cityList->show();
}

// City and zone are cleared before the index is checked, so an empty result leaves both unset and
// no city from an earlier place lingers.
void IGeoLocationWindowController::cacheCityAtIndex(int index) {
    m_nearestCity.reset();
    m_timeZone.reset();
    if (index < 0 || size_t(index) >= m_cities.size())
        return;
    const City& city = m_cities[size_t(index)];
    m_nearestCity = city.mName;
    m_timeZone = city.mTimeZone;
    selectTimeZone(city.mTimeZone);
}

// An empty zone is not added to the box; when nothing matches it, index stays -1 and the box goes
// blank.
void IGeoLocationWindowController::selectTimeZone(const std::string& zone) {
    const QString name = QString::fromStdString(zone);
    int index = m_timeZoneBox->findData(name);
    // A zone of the database that the supported list names otherwise is offered as itself.
    if (index < 0 && !name.isEmpty()) {
        m_timeZoneBox->addItem(name, name);
        index = m_timeZoneBox->count() - 1;
    }
    m_timeZoneBox->setCurrentIndex(index);
}

// Handles a click on the map. The location is read back before the search, so that cities, fields
// and map agree on one point. If no city is found, the text in the city box is left alone.
void IGeoLocationWindowController::userSelectLocation(const CityLocation& location) {
    m_map->setLocation(location);
    m_lastValid = m_map->getLocation();
    m_manager->getNearestCitiesAtLocation(m_lastValid, m_cities);
    cacheCityAtIndex(0);
    setupLocationInTextFields(m_lastValid);
    if (m_nearestCity)
        m_cityBox->setText(QString::fromStdString(*m_nearestCity));
    reloadCityList(true);
}

void IGeoLocationWindowController::processCityInput() {
    // Cleared first, so a text too short to search empties the list and reloadCityList hides it.
    // The cached city and zone do not change until a city is picked or the location moves.
    m_cities.clear();
    const QString text = m_cityBox->text();
    // Two letters match too much to be worth a search.
    if (text.size() > 2 && m_manager->isInitialized())
        m_manager->searchCities(text.toStdString(), m_cities);
    reloadCityList(false);
}

// Reads the field in the user's locale, so "52,5" is 52.5 where the comma is the decimal sign. The
// limit itself is allowed: 180 passes for a longitude, 180.5 does not.
std::optional<float> IGeoLocationWindowController::scan(const QLineEdit* field, float limit) const {
    bool ok = false;
    const double value = QLocale().toDouble(field->text().trimmed(), &ok);
    // Every comparison with NaN is false, so the range test alone would let it through; isfinite
    // stops it.
    if (!ok || !std::isfinite(value) || std::abs(value) > double(limit))
        return std::nullopt;
    return float(value);
}

void IGeoLocationWindowController::processCoordinatesInput() {
    // Both fields are read before either is judged, so OK depends on the pair, whichever one was
    // edited.
    const std::optional<float> longitude = scan(m_longitudeField, 180.0f);
    const std::optional<float> latitude = scan(m_latitudeField, 90.0f);
    // A field that does not hold a valid number keeps the last valid value, and OK waits for it.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(longitude && latitude);
    if (!longitude || !latitude)
        return;
    m_lastValid = CityLocation{*longitude, *latitude};
    // The text fields are not rewritten here, since that would reformat the number and move the
    // cursor while the user is typing.
    m_map->setLocation(m_lastValid);
    m_manager->getNearestCitiesAtLocation(m_lastValid, m_cities);
    cacheCityAtIndex(0);
    reloadCityList(true);
}

void IGeoLocationWindowController::selectCity(int index) {
    if (index < 0 || size_t(index) >= m_cities.size())
        return;
    // This reference points into m_cities, so nothing below may refill that vector before the last
    // use of city.
    const City& city = m_cities[size_t(index)];
    m_map->setLocation(city.mLocation);
    m_lastValid = m_map->getLocation();
    setupLocationInTextFields(m_lastValid);
    cacheCityAtIndex(index);
    m_cityBox->setText(QString::fromStdString(city.mName));
    m_cityList->hide();
}

// Returning true consumes a key. Up, Down, Return and Escape belong to the city list while it is
// open; other keys go on to the text box.
bool IGeoLocationWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_cityBox && event->type() == QEvent::KeyPress && m_cityList->isVisible()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int rows = m_cityModel->rowCount();
        const int row = m_cityList->currentIndex().isValid() ? m_cityList->currentIndex().row() : -1;
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            // With nothing current, row is -1, and both Down and Up lead to row 0; on the last of
            // five rows, Down stays at 4. The clamp needs at least one row, which holds because
            // reloadCityList hides an empty list.
            const int next = std::clamp(row + (key == Qt::Key_Down ? 1 : -1), 0, rows - 1);
            m_cityList->setCurrentIndex(m_cityModel->index(next));
            return true;
        }
        // Without a current row, Return is passed on and keeps its usual meaning in the dialog.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && row >= 0) {
            selectCity(row);
            return true;
        }
        // Escape closes just the list; passed on, it would reject the whole dialog.
        if (key == Qt::Key_Escape) {
            m_cityList->hide();
            return true;
        }
    }
    // The list takes no focus, so a click on it does not hide it here before the click is
    // delivered.
    if (watched == m_cityBox && event->type() == QEvent::FocusOut)
        m_cityList->hide();
    return QDialog::eventFilter(watched, event);
}

void IGeoLocationWindowController::setupNearestCityAndLocationInProject() {
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    if (!commands)
        return;
    const CityLocation location = m_map->getLocation();
    // The reverse of the scaling in the constructor: 45 degrees of latitude is stored as 0.5, and
    // 90 of longitude also as 0.5.
    const float latitude = location.mLatitude / 90.0f;
    const float longitude = location.mLongitude / 180.0f;
    UIController* controller = m_project->getUIController();
    CUndoManager* undo = controller ? controller->getUndoManager() : nullptr;
    // The grouping turns the separate writes below into one undo step. Opening and closing test
    // the same pointer, so the calls stay paired; a return added between them would break that.
    if (undo)
        undo->beginUndoGrouping();
    commands->setValueForKey(nullptr, kLatitude, latitude);
    commands->setValueForKey(nullptr, kLongitude, longitude);
    if (m_nearestCity) {
        setText(commands, kNearestCity, *m_nearestCity);
        // A project can come with a city but no zone, and none may have been found since; the zone
        // is then written as an empty text.
        setText(commands, kTimeZone, m_timeZone.value_or(std::string()));
    } else if (!m_cities.empty()) {
        setText(commands, kNearestCity, m_cities.front().mName);
        setText(commands, kTimeZone, m_cities.front().mTimeZone);
    } else if (m_timeZone) {
        // With no city at all, just the zone is written and the project's city is left untouched.
        setText(commands, kTimeZone, *m_timeZone);
    }
    if (undo) {
        undo->setActionName("Set Geolocation");
        undo->endUndoGrouping(true);
    }
    // The same fractions are kept in the settings as the last used place, with an empty city name
    // if none is cached.
    if (CSettings::getSingleton()) {
        CSettings::getSingleton()->APSetLastGeoLatitudeKoef(latitude);
        CSettings::getSingleton()->APSetLastGeoLongitudeKoef(longitude);
        CXSettings::setStringValueForKey(m_nearestCity.value_or(std::string()), "APLastGeoNearestCity");
    }
    // Refreshed last, once all the values are in the project and the undo group is closed.
    if (controller)
        controller->updateUserInterface(true, true);
}

} // namespace quillo
