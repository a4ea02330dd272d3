#pragma once

#include "UI/Qt/Toolbar/ISegmentedControl.h"

namespace quillo {

class IMainWindow;

// Outline or image drawing of the plan's objects; it follows "Render 2DQuality Changed" from its
// window.
class I2DQualitySegmentedControl : public ISegmentedControl {
public:
    static const IToolbarButtonInfo* toolsInfo(int& count);
    // Null for a table of fewer than 2 entries.
    static I2DQualitySegmentedControl* create(const IToolbarButtonInfo* info, int count, IMainWindow* controller);
    ~I2DQualitySegmentedControl() override;

    // Image (tag 1) while the window's project uses raster pictures, else Outline (tag 0).
    void quality2DChanged(const void* sender);

protected:
    void performEntryAction(const IToolbarButtonInfo& entry) override;

private:
    I2DQualitySegmentedControl(const IToolbarButtonInfo* info, int count, IMainWindow* controller);

    IMainWindow* m_controller;
    char m_observer = 0;
};

} // namespace quillo
