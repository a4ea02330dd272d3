#pragma once

#include "UI/Qt/Toolbar/ISegmentedControl.h"

namespace quillo {

class IMainWindow;

// The switch between plan, elevation, split and 3D; it follows "Main Window Mode Changed" from
// its window, and its split segment shows the elevation's picture while the elevation is active.
class IWindowModeSegmentedControl : public ISegmentedControl {
public:
    static const IToolbarButtonInfo* toolsInfo(int& count);
    static IWindowModeSegmentedControl* create(const IToolbarButtonInfo* info, int count, IMainWindow* controller);
    ~IWindowModeSegmentedControl() override;

    // The segment tag of a view mode: 1 3D → 3, 2 plan → 1, 3 and 5 split → 2, 4 elevation → 0,
    // any other → -1.
    static int windowModeSegmentedControlTag(int mode);
    void mainWindowModeChanged(int mode);

protected:
    void performEntryAction(const IToolbarButtonInfo& entry) override;

private:
    IWindowModeSegmentedControl(const IToolbarButtonInfo* info, int count, IMainWindow* controller);

    IMainWindow* m_mainWindow;
    char m_observer = 0;
};

} // namespace quillo
