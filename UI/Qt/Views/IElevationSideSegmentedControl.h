#pragma once

#include "UI/Qt/Toolbar/ISegmentedControl.h"

namespace quillo {

class IMainWindow;

// The front and back side switch of the elevation: its pictures follow the kind of host shown (a
// wall, class id 9, or a roof side, 37) and its selection the side shown.
class IElevationSideSegmentedControl : public ISegmentedControl {
public:
    static const IToolbarButtonInfo* toolsInfo(int& count);
    static IElevationSideSegmentedControl* create(const IToolbarButtonInfo* info, int count, IMainWindow* controller);
    ~IElevationSideSegmentedControl() override;

    // Any class id but 9 and 37 changes nothing.
    void changeElevationSideImage(int panelHostClassId);
    void changeElevationSide(int side);
    // Reads the host and the side the window's elevation shows.
    void refreshFromElevation();

protected:
    void performEntryAction(const IToolbarButtonInfo& entry) override;

private:
    IElevationSideSegmentedControl(const IToolbarButtonInfo* info, int count, IMainWindow* controller);

    IMainWindow* m_controller;
    char m_observer = 0;
};

} // namespace quillo
