/*
 * Feeds hand-built CViewEvents and direct calls to a CViewResourcer and checks what comes out at
 * its two ends, the installed tool and the host view. The tool writes the name of a callback into
 * a log owned by the fixture, so a test can compare the order of calls as well as their presence.
 * The host keeps the last value it was given in public fields, which the tests read back or set
 * beforehand. A tool's answers are changed through its own public fields, and
 * inputHandlerChanged() has to follow before new tracking options show at the host.
 */
#include "Core/Commands/Events/CViewResourcer.h"

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Events/CViewEvent.h"
#include "Core/Commands/Events/IHostView.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

// A host view of a given size that remembers what the controller asked of it.
class FakeHostView : public IHostView {
public:
    void* getWindow() const override { return nullptr; }
    bool isShownInWindow() const override { return shown; }
    void setKeyboardFocus() override { ++focusRequests; }
    bool hasKeyboardFocus() const override { return false; }
    // The size is fixed because the pointer test counts on it: (200, 100) is the far corner and
    // (100, 50) the centre.
    CXSize getSize() const override { return CXSize(200, 100); }
    // With a ratio of 2 the logical DPI of this host is 72 * 2 = 144, which tells it apart from
    // the 72 given for no host.
    float getDevicePixelRatio() const override { return 2.0f; }
    // The comma expression copies the pointer and then returns true, so the position counts as
    // known even when it lies outside the view.
    bool getPointerPosition(CXPoint& out) const override { return out = pointer, true; }
    void setTrackingOptions(uint32_t options) override { trackingOptions = options; }
    void setCursor(ECursorType type) override { cursor = type; }
    void startPeriodicEvents(float, float period) override { periodicPeriod = period; }
    void stopPeriodicEvents() override { periodicPeriod = 0.0f; }
    void beginEventTracking() override { tracking = true; }
    void endEventTracking() override { tracking = false; }

    bool shown = true;
    int focusRequests = 0;
    CXPoint pointer;
    uint32_t trackingOptions = 0;
    // Starts at a value that no test expects, so a cursor seen later must have come through
    // setCursor.
    ECursorType cursor = ECT_None;
    float periodicPeriod = 0.0f;
    bool tracking = false;
};

class Tool : public CInputHandler {
public:
    // Only a reference to the log is kept, so the log must outlive the tool.
    explicit Tool(std::vector<std::string>& log) : m_log(log) {}
    bool commitEditing() override { return m_commits; }
    uint32_t getTrackingOptions() const override { return m_options; }
    ECursorType getCursor(const CXPoint*) const override { return m_cursor; }
    bool tapped(const CTappingEventArgs&) override { return m_log.push_back("tapped"), true; }
    bool pointerPressed(const CPointerEventArgs&) override { return m_log.push_back("pressed"), true; }
    bool pointerReleased(const CPointerEventArgs&) override { return m_log.push_back("released"), true; }
    bool keyModifiers(const CKeyEventArgs&) override { return m_log.push_back("modifiers"), true; }

    std::vector<std::string>& m_log;
    bool m_commits = true;
    uint32_t m_options = 0;
    ECursorType m_cursor = ECT_Arrow;
};

class Controller : public CViewResourcer {
public:
    using CViewResourcer::CViewResourcer;
    CObjPointer<CSpatialStructure> getCurrentSpatialStructure() const override { return {}; }
};

class ViewResourcerFixture : public ::testing::Test {
protected:
    // The controller is built last because it takes the address of the host and is then given the
    // project.
    ViewResourcerFixture() : project(new CProject(nullptr)), controller(std::make_shared<Controller>(&host)) {
        controller->setupViewContextAndProject(nullptr, project.get());
    }
    // The fixture never deletes the tool. The returned pointer is for changing its answers and is
    // good only while the controller still holds the tool.
    Tool* install() {
        auto* tool = new Tool(log);
        controller->setInputHandler(tool);
        return tool;
    }
    // Builds a single click of the primary pointer. The id is the same in every event, so a press
    // and the release after it belong to one pointer; `buttons` is what is still held, 1 on the
    // press and 0 on the release.
    CViewEvent pointer(uint32_t updateKind, uint32_t buttons, EPointerDevice device, bool gestureSource) const {
        CViewEvent event;
        event.type = CViewEvent::VE_Pointer;
        event.clickCount = 1;
        event.pointer.device = device;
        event.pointer.pointerId = 7;
        event.pointer.primary = true;
        event.pointer.gestureSource = gestureSource;
        event.pointer.updateKind = updateKind;
        event.pointer.buttons = buttons;
        return event;
    }

    // Members are destroyed in reverse order: the controller goes first, while the project, the
    // log its tools refer to and the host are still there. Keep this order.
    FakeHostView host;
    std::vector<std::string> log;
    std::unique_ptr<CProject> project;
    std::shared_ptr<Controller> controller;
};

TEST_F(ViewResourcerFixture, withoutAToolEveryEventIsRefusedAndTheCursorIsTheArrow) {
    EXPECT_FALSE(controller->handleEvent(pointer(1, 1, EPD_Mouse, false)));
    CViewEvent key;
    key.type = CViewEvent::VE_Key;
    EXPECT_FALSE(controller->handleEvent(key));
    EXPECT_FALSE(controller->tapped(CTappingEventArgs()));
    EXPECT_FALSE(controller->periodic());
    EXPECT_EQ(controller->getCursor(nullptr), ECT_Arrow);
    EXPECT_EQ(controller->getTrackingOptions(), 0u);
}

TEST_F(ViewResourcerFixture, penGesturesGoToTheRecogniserAndPenClicksBecomeTaps) {
    install();
    // A pen that is a gesture source taps through the recogniser; one that is not, by its click count.
    for (const bool gestureSource : {true, false}) {
        log.clear();
        controller->handleEvent(pointer(CPointerEventArgs::UK_LeftPressed, 1, EPD_Pen, gestureSource));
        controller->handleEvent(pointer(CPointerEventArgs::UK_LeftReleased, 0, EPD_Pen, gestureSource));
        // Comparing the whole log also rules out a second tap, which would appear if the
        // recogniser and the click count both answered the same click.
        EXPECT_EQ(log, (std::vector<std::string>{"pressed", "released", "tapped"})) << gestureSource;
    }
}

TEST_F(ViewResourcerFixture, commitSucceedsOnlyWhenBothToolsCommit) {
    Tool* current = install();
    auto* temporary = new Tool(log);
    controller->setInputHandlerOverride(temporary);
    EXPECT_TRUE(controller->commitEditing());
    // One tool refuses at a time, so each half of the condition is seen to matter by itself.
    current->m_commits = false;
    EXPECT_FALSE(controller->commitEditing());
    current->m_commits = true;
    temporary->m_commits = false;
    EXPECT_FALSE(controller->commitEditing());
}

TEST_F(ViewResourcerFixture, aToolInstalledAsBothToolsDiesOnce) {
    Tool* tool = install();
    controller->setInputHandlerOverride(tool);
    // Clearing the main tool while the override is the same object must clear the override too, or
    // it would be left pointing at a dead tool.
    controller->setInputHandler(nullptr);
    EXPECT_EQ(controller->getNestedInputHandler(), nullptr);
    controller->setInputHandler(new Tool(log));
    // The test ends with one tool in both roles, so the controller's destruction has to cope with
    // that as well.
    controller->setInputHandlerOverride(controller->getInputHandler());
}

TEST_F(ViewResourcerFixture, theToolsTrackingAndCursorReachTheHostView) {
    Tool* tool = install();
    // The 0x100 bit must not get through: the host is expected to see 0x5 alone.
    tool->m_options = CInputHandler::TO_EnteredAndExited | CInputHandler::TO_CursorUpdate | 0x100;
    tool->m_cursor = ECT_OpenHand;
    controller->inputHandlerChanged();
    EXPECT_EQ(host.trackingOptions, 0x5u);
    EXPECT_EQ(host.cursor, ECT_OpenHand);
    controller->setDefaultCursor(ECT_ClosedHand, false);
    EXPECT_EQ(host.cursor, ECT_ClosedHand);
    // Without cursor updates the cursor is only remembered.
    tool->m_options = CInputHandler::TO_MouseMoved;
    controller->inputHandlerChanged();
    controller->setDefaultCursor(ECT_Crosshair, true);
    // The closed hand is still the one set earlier; the crosshair shows up only in
    // getCurrentCursor().
    EXPECT_EQ(host.cursor, ECT_ClosedHand);
    EXPECT_EQ(controller->getCurrentCursor(), ECT_Crosshair);
    tool->m_options = 0;
    controller->inputHandlerChanged();
    EXPECT_EQ(host.trackingOptions, 0u);
}

TEST_F(ViewResourcerFixture, thePointerOutsideTheViewGivesTheCentre) {
    CXPoint where;
    // The far corner still counts as inside, so the position comes back unchanged. At x = 201, one
    // past the width, the call returns false and gives the centre, (200 / 2, 100 / 2).
    host.pointer = CXPoint(200, 100);
    EXPECT_TRUE(controller->getPointerPositionInsideVisibleRect(&where));
    EXPECT_EQ(where, CXPoint(200, 100));
    host.pointer = CXPoint(201, 50);
    EXPECT_FALSE(controller->getPointerPositionInsideVisibleRect(&where));
    EXPECT_EQ(where, CXPoint(100, 50));
    EXPECT_TRUE(controller->hitTest(CXPoint(0, 0)));
    host.shown = false;
    EXPECT_FALSE(controller->hitTest(CXPoint(0, 0)));
    EXPECT_EQ(CViewResourcer::getLogicalDPI(&host), CXSize(144, 144));
    EXPECT_EQ(CViewResourcer::getLogicalDPI(nullptr), CXSize(72, 72));
}

TEST_F(ViewResourcerFixture, aModifierChangeReachesKeyModifiers) {
    install();
    CViewEvent event;
    event.type = CViewEvent::VE_Key;
    event.key.keyCode = EVK_Shift;
    // The kind of the key event, not the Shift key code alone, marks this as a change of
    // modifiers.
    event.key.kind = CKeyEventArgs::K_ModifiersChanged;
    EXPECT_TRUE(controller->handleEvent(event));
    EXPECT_EQ(log, (std::vector<std::string>{"modifiers"}));
}

} // namespace
} // namespace quillotest
