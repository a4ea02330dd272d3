/*
 * Keeps a two-way outline/image switch in step with its window's project. performEntryAction
 * forwards the entry's action and tag to the window, while quality2DChanged works out the selected
 * segment, once at construction and again for each observed event.
 */
#include "UI/Qt/Toolbar/I2DQualitySegmentedControl.h"

#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Toolbar/IToolbarButtonInfo.h"

#include <iterator>

namespace quillo {

using namespace zelkcore;

namespace {

constexpr IToolbarButtonInfo k2DQualityToolbarInfo[] = {
    {"cmd_Outline", "Outline", "toolbarOutlineRep", "", "quality2DVector", 0},
    {"cmd_Image", "Image", "toolbarImageRep", "", "quality2DRaster", 1},
};

} // namespace

const IToolbarButtonInfo* I2DQualitySegmentedControl::toolsInfo(int& count) {
    count = int(std::size(k2DQualityToolbarInfo));
    return k2DQualityToolbarInfo;
}

I2DQualitySegmentedControl* I2DQualitySegmentedControl::create(const IToolbarButtonInfo* info, int count,
                                                               IMainWindow* controller) {
    return isUsableTable(info, count) ? new I2DQualitySegmentedControl(info, count, controller) : nullptr;
}

I2DQualitySegmentedControl::I2DQualitySegmentedControl(const IToolbarButtonInfo* info, int count, IMainWindow* controller)
    : ISegmentedControl(info, count), m_controller(controller) {
    // The address of m_observer serves as the registration key, so the byte's value is irrelevant.
    // The callback captures this, which is why the destructor must remove it under the same key.
    CXEventCenter::addObserver(
        &m_observer, [this] { quality2DChanged(m_controller); }, "Render 2DQuality Changed", m_controller);
    // The event reports later changes, so the starting state has to be read here.
    quality2DChanged(m_controller);
}

I2DQualitySegmentedControl::~I2DQualitySegmentedControl() { CXEventCenter::removeObserver(&m_observer); }

void I2DQualitySegmentedControl::quality2DChanged(const void* sender) {
    const IMainWindow* window = sender == m_controller ? m_controller : nullptr;
    const CProject* project = window ? window->getProject() : nullptr;
    // No project and any setting other than 1 both give tag 0.
    selectSegmentWithTag(project && project->getUseAutoRepresentations() == 1 ? 1 : 0);
}

void I2DQualitySegmentedControl::performEntryAction(const IToolbarButtonInfo& entry) {
    if (m_controller)
        m_controller->performToolbarAction(entry.action, entry.tag);
}

} // namespace quillo
