/*
 * Keeps a two-segment switch in step with the elevation and sends its clicks to the main window.
 * Two observed events bring the class id of the host and the side shown; refreshFromElevation
 * reads the same two values directly to set the first state. Both routes end in
 * changeElevationSideImage and changeElevationSide, which find segments by tag.
 */
#include "UI/Qt/Views/IElevationSideSegmentedControl.h"

#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Toolbar/IMainWindowToolbar.h"
#include "UI/Qt/Toolbar/IToolbarButtonInfo.h"
#include "UI/Qt/Toolbar/IToolbarItem.h"
#include "UI/Qt/Toolbar/IToolbarItemIdentifiers.h"

#include <iterator>

namespace quillo {

using namespace zelkcore;

namespace {

constexpr int kWallClassId = 9;
constexpr int kRoofSideClassId = 37;

// The last value of a row is its tag, which is also the side it stands for. The picture names
// appear again in changeElevationSideImage, so a renamed picture has to be changed in both places.
constexpr IToolbarButtonInfo kElevationSideToolbarInfo[] = {
    {"cmd_FrontSide", "Front Side", "toolbarWallSideRight", "toolbarRoofInnerSide", "changeSideInElevationView", 1},
    {"cmd_BackSide", "Back Side", "toolbarWallSideLeft", "toolbarRoofOuterSide", "changeSideInElevationView", 0},
};

// Gives nothing when the key is absent, the text does not start with a number or the number does
// not fit an int; the observers then leave the switch as it is. std::stoi ignores what follows the
// digits, so "9x" reads as 9.
std::optional<int> integerIn(const CXEventCenter::UserInfo& info, const char* key) {
    const auto found = info.find(key);
    if (found == info.end())
        return std::nullopt;
    try {
        return std::stoi(found->second);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

const IToolbarButtonInfo* IElevationSideSegmentedControl::toolsInfo(int& count) {
    count = int(std::size(kElevationSideToolbarInfo));
    return kElevationSideToolbarInfo;
}

// Returns null for a table that isUsableTable refuses, so callers have to test the result.
IElevationSideSegmentedControl* IElevationSideSegmentedControl::create(const IToolbarButtonInfo* info, int count,
                                                                       IMainWindow* controller) {
    return isUsableTable(info, count) ? new IElevationSideSegmentedControl(info, count, controller) : nullptr;
}

IElevationSideSegmentedControl::IElevationSideSegmentedControl(const IToolbarButtonInfo* info, int count,
                                                               IMainWindow* controller)
    : ISegmentedControl(info, count), m_controller(controller) {
    // The address of m_observer identifies both registrations; its value is not used. The
    // callbacks hold a bare this, so the destructor must remove them under the same address.
    CXEventCenter::addUserInfoObserver(
        &m_observer,
        [this](const CXEventCenter::UserInfo& info) {
            if (const std::optional<int> classId = integerIn(info, "PanelHostClassId"))
                changeElevationSideImage(*classId);
        },
        "Change Elevation Side Image", m_controller);
    CXEventCenter::addUserInfoObserver(
        &m_observer,
        [this](const CXEventCenter::UserInfo& info) {
            if (const std::optional<int> side = integerIn(info, "PanelHostSide"))
                changeElevationSide(*side);
        },
        "Change Elevation Side", m_controller);
    // Events report later changes, so the present state is read once here.
    refreshFromElevation();
}

IElevationSideSegmentedControl::~IElevationSideSegmentedControl() { CXEventCenter::removeObserver(&m_observer); }

void IElevationSideSegmentedControl::changeElevationSideImage(int panelHostClassId) {
    if (panelHostClassId != kWallClassId && panelHostClassId != kRoofSideClassId)
        return;
    m_altMode = panelHostClassId == kRoofSideClassId;
    if (IMainWindowToolbar* toolbar = m_controller ? m_controller->toolbar() : nullptr)
        for (IToolbarItem* item : toolbar->items())
            if (item->itemIdentifier() == ChangeElevationSideItemIdentifier)
                m_altMode ? item->setLabel(QStringLiteral("Roof Side"), "tbb_RoofSide")
                          : item->setLabel(QStringLiteral("Wall Side"), "tbb_WallSide");
    // Matching by tag and not by position lets the rows of the table be reordered. Segments with
    // other tags keep their picture.
    for (int i = 0; i < segmentCount(); ++i) {
        if (tagOfSegment(i) == 1)
            setImageOfSegment(i, m_altMode ? "toolbarRoofInnerSide" : "toolbarWallSideRight");
        else if (tagOfSegment(i) == 0)
            setImageOfSegment(i, m_altMode ? "toolbarRoofOuterSide" : "toolbarWallSideLeft");
    }
}

void IElevationSideSegmentedControl::changeElevationSide(int side) { selectSegmentWithTag(side); }

void IElevationSideSegmentedControl::refreshFromElevation() {
    // The cast gives null when the window has no elevation controller or one of another type, and
    // the switch then stays unchanged.
    auto* elevation = m_controller ? dynamic_cast<CView2DPanelHostResourcer*>(m_controller->getElevationController())
                                   : nullptr;
    const CProduct* host = elevation ? elevation->getCurrentPanelHost() : nullptr;
    if (!host)
        return;
    changeElevationSideImage(int(host->getClassId()));
    changeElevationSide(elevation->getCurrentSide());
}

void IElevationSideSegmentedControl::performEntryAction(const IToolbarButtonInfo& entry) {
    if (m_controller)
        m_controller->performToolbarAction(entry.action, entry.tag);
}

} // namespace quillo
