/*
 * Creates the three segmented controls for a window, each from the tool table its own class
 * supplies.
 */
#include "UI/Qt/Toolbar/ISegmentedToolbarItem.h"

#include "UI/Qt/Toolbar/I2DQualitySegmentedControl.h"
#include "UI/Qt/Views/IElevationSideSegmentedControl.h"
#include "UI/Qt/Toolbar/IWindowModeSegmentedControl.h"

namespace quillo {

// toolsInfo fills in the count, so it has to run in its own statement before create. Nested in the
// call, it could be evaluated after count was read, and the control would get 0 entries. The two
// methods below keep the same order.
IWindowModeSegmentedControl* ISegmentedToolbarItem::createWindowModeSegmentedControl(IMainWindow* window) {
    int count = 0;
    const IToolbarButtonInfo* info = IWindowModeSegmentedControl::toolsInfo(count);
    return IWindowModeSegmentedControl::create(info, count, window);
}

I2DQualitySegmentedControl* ISegmentedToolbarItem::create2DQualitySegmentedControl(IMainWindow* window) {
    int count = 0;
    const IToolbarButtonInfo* info = I2DQualitySegmentedControl::toolsInfo(count);
    return I2DQualitySegmentedControl::create(info, count, window);
}

IElevationSideSegmentedControl* ISegmentedToolbarItem::createElevationSideSegmentedControl(IMainWindow* window) {
    int count = 0;
    const IToolbarButtonInfo* info = IElevationSideSegmentedControl::toolsInfo(count);
    return IElevationSideSegmentedControl::create(info, count, window);
}

} // namespace quillo
