#pragma once

#include "UI/Qt/Inspector/IInspectorSubview.h"
#include "UI/Qt/Inspector/ITextualDateTimePickerExt.h"

#include <QColor>
#include <QDate>
#include <QTime>

#include <cstdint>
#include <memory>
#include <optional>

class QLabel;
class QSlider;
class QTableView;
class QTimeEdit;
class QToolButton;
class QTreeView;

namespace quillo {

class IClockController;
class ICustomSegmentedControl;
class ILampTableDelegate;
class ILampsTableModel;
class ILightsOutlineModel;
class IPGeoInfoController;
class ITreeItem;

// The Lights tab's pane: the project's time of day, date and cloudiness, its place, and every
// light of the project: the sun or moon first, then the light owners by storey, and below them
// the lights of the selected products with their luminosity, colour and switch.
class I3DController : public IInspectorSubview {
public:
    static constexpr int64_t kDay = 86'400'000'000LL;
    static constexpr int kClockBoxCollapsed = 105, kClockBoxExpanded = 262;
    static constexpr int kGeoBoxCollapsed = 95, kGeoBoxExpanded = 249;

    explicit I3DController(QWidget* parent = nullptr);
    ~I3DController() override;

    // --- Dates and times: a wall-clock count of microseconds since 1970-01-01 00:00 ---
    // The start of the day that holds t, towards minus infinity.
    static int64_t dayStartOf(int64_t t);
    static QDate dateOf(int64_t t);
    static QTime timeOf(int64_t t);
    // Nothing for an invalid date or one outside the years 1 to 9999.
    static std::optional<int64_t> microsecondsOfDate(const QDate& date);

    // --- Hooks ---
    void updateControls() override;
    void inspectingViewDidDeleteProduct() override { delayedUpdateControls(); }
    void inspectingViewDidAddProduct() override { delayedUpdateControls(); }

    // --- Actions ---
    void setDaytime();
    // From the clock or the time picker; any other sender is ignored.
    void setUserDaytime(QWidget* sender);
    void setUserDate();
    void setCloudiness();
    // The outline's switch: every selected row takes the state.
    void lightVisibilityChange(bool on);
    // The lamp table's controls, applied to every selected row of the table.
    void lampLuminosityChange(float logValue);
    void lampVisibilityChange(bool on);
    void lampColorChange();
    void lightColorChanged(const QColor& colour);
    void editLightProperties();
    void setClockCloudnessCollapse(bool collapse, bool fromUi);
    void setGeoCollapse(bool collapse, bool fromUi);

    void environmentChanged();
    std::string getCurrentSunMoonTitle() const;

    // --- Parts, for the window and tests ---
    ICustomSegmentedControl* daytimeSegments() const { return m_daytimeSegments; }
    IClockController* userClock() const { return m_userClock; }
    QTimeEdit* timePicker() const { return m_timePicker; }
    ITextualDateTimePickerExt* datePicker() const { return m_datePicker; }
    QSlider* cloudinessSlider() const { return m_cloudinessSlider; }
    QTreeView* lightsOutlineView() const { return m_lightsOutlineView; }
    ILightsOutlineModel* lightsModel() const { return m_lightsModel; }
    QTableView* lampsTable() const { return m_lampsTable; }
    ILampsTableModel* lampsModel() const { return m_lampsModel; }
    QWidget* clockCloudnessBox() const { return m_clockCloudnessBox; }
    QWidget* geoBox() const { return m_geoBox; }
    QWidget* lightsBox() const { return m_lightsBox; }
    QToolButton* clockCloudnessCollapseButton() const { return m_clockCloudnessCollapseButton; }
    QToolButton* geoCollapseButton() const { return m_geoCollapseButton; }
    IPGeoInfoController* geoInfoView() const { return m_geoInfoView; }
    bool isMainLightSelected() const { return m_mainLightSelected; }
    // The rows of the selected products again, from the project.
    void reloadLights();
    void reloadSelectedLampsDict();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateDaytimeControls();
    void updateLightsSelectionByProject(bool expandGroups);
    void outlineSelectionChanged();
    void lightToggleClicked(const QModelIndex& index);
    void lampToggleClicked(int row);
    void lampSliderMoved(int row, float value);
    void selectLampRowIfUnselected(int row);
    QVariant toggleInfo(const ITreeItem* item, int role) const;
    QPixmap toggleImage(const std::string& name, bool selected, const QWidget* view) const;
    void collapseBox(QWidget* box, int height, bool fromUi, QWidget* shifted);
    void updateParentScrollMinSize(int delta);
    void reopenLampEditors();
    void refreshInterface();

    ICustomSegmentedControl* m_daytimeSegments = nullptr;
    IClockController* m_userClock = nullptr;
    QTimeEdit* m_timePicker = nullptr;
    ITextualDateTimePickerExt* m_datePicker = nullptr;
    QSlider* m_cloudinessSlider = nullptr;
    QTreeView* m_lightsOutlineView = nullptr;
    ILightsOutlineModel* m_lightsModel = nullptr;
    QTableView* m_lampsTable = nullptr;
    ILampsTableModel* m_lampsModel = nullptr;
    ILampTableDelegate* m_lampDelegate = nullptr;
    QWidget* m_clockCloudnessBox = nullptr;
    QWidget* m_cloudnessSubView = nullptr;
    QWidget* m_geoBox = nullptr;
    QWidget* m_lightsBox = nullptr;
    QToolButton* m_clockCloudnessCollapseButton = nullptr;
    QToolButton* m_geoCollapseButton = nullptr;
    IPGeoInfoController* m_geoInfoView = nullptr;
    bool m_bAcceptSelectionNotification = true;
    bool m_mainLightSelected = false;
    bool m_collapseLoaded = false;
    int m_observer = 0;
};

} // namespace quillo
