#pragma once

#include "UI/Qt/Toolbar/IToolbarItem.h"

namespace quillo {

class I2DQualitySegmentedControl;
class IElevationSideSegmentedControl;
class IMainWindow;
class IWindowModeSegmentedControl;

// The toolbar items of the three segmented controls.
class ISegmentedToolbarItem : public IToolbarItem {
public:
    using IToolbarItem::IToolbarItem;

    static IWindowModeSegmentedControl* createWindowModeSegmentedControl(IMainWindow* window);
    static I2DQualitySegmentedControl* create2DQualitySegmentedControl(IMainWindow* window);
    // Made for the window's elevation even while the elevation is not shown.
    static IElevationSideSegmentedControl* createElevationSideSegmentedControl(IMainWindow* window);
};

} // namespace quillo
