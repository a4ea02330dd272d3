#pragma once

#include "UI/Qt/App/IAppPreferencesSubview.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace quillo {

class IStepper;

// The miscellaneous page of the preferences: the windows at start-up, the library's animation,
// autosave and snapping (each a switch with its value), updates, the print resolution of images
// and the 3D tool the space bar holds.
class IAPMiscController : public IAppPreferencesSubview {
public:
    // Beyond these a field's value is refused and the stored one kept.
    static constexpr int kMaxAutosaveMinutes = 1440;
    static constexpr int kMaxSnapSensitivity = 99;

    explicit IAPMiscController(QWidget* parent = nullptr);

    void updateControls() override;
    int32_t applyPreferences() override;

    // --- Actions of the controls ---
    // The field or the stepper changed: the other one takes its value.
    void autosavePeriodChanged(QWidget* sender);
    void snapSensitivityChanged(QWidget* sender);
    void autosaveEnabledChanged();
    void snapEnableClick();
    void autoUpdateEnabledChanged();

    QCheckBox* chkShowWelcome() const { return m_chkShowWelcome; }
    QCheckBox* chkShowAssistant() const { return m_chkShowAssistant; }
    QCheckBox* chkAnimateLibrary() const { return m_chkAnimateLibrary; }
    QCheckBox* chkEnableAutosave() const { return m_chkEnableAutosave; }
    QLineEdit* autosavePeriod() const { return m_autosavePeriod; }
    IStepper* autosavePeriodStepper() const { return m_autosavePeriodStepper; }
    QCheckBox* chkEnableSnap() const { return m_chkEnableSnap; }
    QLineEdit* snapTextField() const { return m_snapTextField; }
    IStepper* snapStepper() const { return m_snapStepper; }
    QCheckBox* chkAutoUpdates() const { return m_chkAutoUpdates; }
    QComboBox* autoUpdatesPeriodic() const { return m_autoUpdatesPeriodic; }
    QComboBox* dpiForPrintingCombo() const { return m_DpiForPrintingCombo; }
    QComboBox* temp3DToolOnSpace() const { return m_temp3DToolOnSpace; }

private:
    // The field's number when it is one in [0, maximum]; false for anything else.
    static bool readField(const QLineEdit* field, int maximum, int& value);
    // The selected item's tag, -1 without a selection.
    static int selectedTag(const QComboBox* popup);
    static void selectTag(QComboBox* popup, int tag);
    void applyToOpenDocuments();

    QCheckBox* m_chkShowWelcome = nullptr;
    QCheckBox* m_chkShowAssistant = nullptr;
    QCheckBox* m_chkAnimateLibrary = nullptr;
    QCheckBox* m_chkEnableAutosave = nullptr;
    QLineEdit* m_autosavePeriod = nullptr;
    IStepper* m_autosavePeriodStepper = nullptr;
    QCheckBox* m_chkEnableSnap = nullptr;
    QLineEdit* m_snapTextField = nullptr;
    IStepper* m_snapStepper = nullptr;
    QCheckBox* m_chkAutoUpdates = nullptr;
    QComboBox* m_autoUpdatesPeriodic = nullptr;
    QComboBox* m_DpiForPrintingCombo = nullptr;
    QComboBox* m_temp3DToolOnSpace = nullptr;
};

} // namespace quillo
