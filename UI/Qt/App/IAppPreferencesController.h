#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

class QPushButton;
class QStackedWidget;

namespace quillo {

class IAP3DController;
class IAPImportPrefsController;
class IAPMiscController;
class IAppPreferencesButton;
class IAppPreferencesSubview;

// The application's preferences: three pages chosen by the buttons at the top. OK stores every
// page and writes the settings out; Cancel drops what was changed, since each showing fills the
// pages from the settings again. One window serves the whole run.
class IAppPreferencesController : public QDialog {
public:
    enum Tab { kTab3D = 0, kTabImport = 1, kTabMisc = 2 };

    // The window, made on first call.
    static IAppPreferencesController* sharedAppPreferencesController();
    // Closes and deletes the window, if it was made.
    static void destroySharedAppPreferencesController();

    explicit IAppPreferencesController(QWidget* parent = nullptr);

    // Fills every page, then shows the window in front.
    void showWindow();
    // Turns on the button of the tab and off the others, and selects the tab when it is another.
    void showTabWithTag(int tag);
    int selectedTab() const;
    // Stores the pages; the window closes when every page took its values.
    void ok();
    void cancel();
    void helpPressed();
    void updateControls();
    // Asks the miscellaneous, the import and the 3D page in this order; -1 at the first page that
    // refuses, else 0 after the settings were written out.
    int32_t applyPreferences();

    IAP3DController* subview3D() const { return m_3dSubview; }
    IAPImportPrefsController* importPrefsSubview() const { return m_importPrefsSubview; }
    IAPMiscController* miscSubview() const { return m_miscSubview; }
    QStackedWidget* tabView() const { return m_tabView; }
    const std::vector<IAppPreferencesButton*>& toolbarButtons() const { return m_toolbarButtons; }

private:
    void createToolbar(QWidget* bar);
    void changeTabToolbarAction(IAppPreferencesButton* sender);

    QStackedWidget* m_tabView = nullptr;
    IAP3DController* m_3dSubview = nullptr;
    IAPImportPrefsController* m_importPrefsSubview = nullptr;
    IAPMiscController* m_miscSubview = nullptr;
    std::vector<IAppPreferencesButton*> m_toolbarButtons;
};

} // namespace quillo
