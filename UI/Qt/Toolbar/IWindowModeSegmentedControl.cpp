/*
 * Shows the main window's view mode as the selected segment and sends segment presses back to the
 * window as toolbar actions. Mode changes arrive through the event center or are read from the
 * window, and are turned into a segment tag. The window is held as a plain pointer and may be
 * null, in which case presses do nothing.
 */
#include "UI/Qt/Toolbar/IWindowModeSegmentedControl.h"

#include "Core/Foundation/System/CXEventCenter.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Toolbar/IToolbarButtonInfo.h"

#include <iterator>

namespace quillo {

using namespace zelkcore;

namespace {

// The last field is a tag, not a position: the first row carries 1 and the second 0.
// `windowModeSegmentedControlTag` answers with these tags, so the two must change together.
constexpr IToolbarButtonInfo kViewModeToolbarInfo[] = {
    {"cmd_2DPlanView", "2D Plan View", "toolbar2DView", "", "switchTo2DPressed", 1},
    {"cmd_2DElevationView", "2D Elevation View", "toolbarElevationView", "", "switchToElevationView", 0},
    {"cmd_SplitMode", "Split Mode", "toolbarPlan3DView", "toolbarElevation3DView", "switchToSplitMode", 2},
    {"cmd_3DView", "3D View", "toolbar3DView", "", "switchTo3DWindow", 3},
};

} // namespace

const IToolbarButtonInfo* IWindowModeSegmentedControl::toolsInfo(int& count) {
    count = int(std::size(kViewModeToolbarInfo));
    return kViewModeToolbarInfo;
}

IWindowModeSegmentedControl* IWindowModeSegmentedControl::create(const IToolbarButtonInfo* info, int count,
                                                                 IMainWindow* controller) {
    return isUsableTable(info, count) ? new IWindowModeSegmentedControl(info, count, controller) : nullptr;
}

IWindowModeSegmentedControl::IWindowModeSegmentedControl(const IToolbarButtonInfo* info, int count,
                                                         IMainWindow* controller)
    : ISegmentedControl(info, count), m_mainWindow(controller) {
    // The window names its new mode in the notification, or the window is asked.
    CXEventCenter::addUserInfoObserver(
        &m_observer,
        [this](const CXEventCenter::UserInfo& info) {
            const auto found = info.find("mainWindowViewMode");
            if (found != info.end()) {
                // Text that is no number makes `std::stoi` throw, and the selection then stays as
                // it was. "4" becomes mode 4 and selects tag 0.
                try {
                    mainWindowModeChanged(std::stoi(found->second));
                } catch (const std::exception&) {
                }
            } else if (m_mainWindow) {
                mainWindowModeChanged(m_mainWindow->mainWindowViewMode());
            }
        },
        "Main Window Mode Changed", m_mainWindow);
    if (m_mainWindow)
        mainWindowModeChanged(m_mainWindow->mainWindowViewMode());
}

// The observer's function holds `this`, so it is removed under the key it was added with, the
// address of `m_observer`.
IWindowModeSegmentedControl::~IWindowModeSegmentedControl() { CXEventCenter::removeObserver(&m_observer); }

int IWindowModeSegmentedControl::windowModeSegmentedControlTag(int mode) {
    switch (mode) {
    case 1:
        return 3;
    case 2:
        return 1;
    case 3:
    case 5:
        return 2;
    case 4:
        return 0;
    default:
        return -1;
    }
}

void IWindowModeSegmentedControl::mainWindowModeChanged(int mode) {
    selectSegmentWithTag(windowModeSegmentedControlTag(mode));
    // Done for each mode, not only for split. The split row has both index 2 and tag 2 in the
    // table above.
    if (m_mainWindow)
        setImageOfSegment(2, m_mainWindow->isElevationViewActive() ? "toolbarElevation3DView" : "toolbarPlan3DView");
}

void IWindowModeSegmentedControl::performEntryAction(const IToolbarButtonInfo& entry) {
    if (m_mainWindow)
        m_mainWindow->performToolbarAction(entry.action, entry.tag);
}

} // namespace quillo
