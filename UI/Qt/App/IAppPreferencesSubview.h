#pragma once

#include <QWidget>

#include <cstdint>

namespace quillo {

// One page of the preferences window. Each page fills its controls from the settings and stores
// them back only when the window's OK asks it to.
class IAppPreferencesSubview : public QWidget {
public:
    explicit IAppPreferencesSubview(QWidget* parent = nullptr) : QWidget(parent) {}

    // Fills the controls from the settings.
    virtual void updateControls() {}
    // Stores the controls; 0 when the page took them.
    virtual int32_t applyPreferences() { return 0; }
    // The page was selected.
    virtual void becameActive() {}
};

} // namespace quillo
