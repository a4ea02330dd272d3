#pragma once
// Stand-ins for the 3D view's surroundings in tests: the keys a test holds and a host view.
#include "Core/Foundation/System/CXInputState.h"
#include "Core/View3D/I3DHostView.h"

#include <cstdint>
#include <set>

namespace quillotest {

// The keys a test holds.
class HeldKeys : public zelkcore::CXInputState {
public:
    HeldKeys() { zelkcore::CXInputState::setCurrent(this); }
    ~HeldKeys() override { zelkcore::CXInputState::setCurrent(nullptr); }
    bool isKeyPressed(uint32_t code) const override { return keys.count(code) != 0; }
    uint32_t getKeyModifiers() const override { return modifiers; }
    uint32_t getPressedMouseButtons() const override { return 0; }
    float getDoubleClickInterval() const override { return 0.5f; }

    std::set<uint32_t> keys;
    uint32_t modifiers = 0;
};

// A shown host with the keyboard focus, 400 by 300 points, that cannot wait: walking ends at once.
class FocusedHost : public zelkcore::I3DHostView {
public:
    void* getWindow() const override { return nullptr; }
    bool isShownInWindow() const override { return true; }
    void setKeyboardFocus() override {}
    bool hasKeyboardFocus() const override { return focused; }
    zelkcore::CXSize getSize() const override { return zelkcore::CXSize(400, 300); }
    float getDevicePixelRatio() const override { return 1.0f; }
    bool getPointerPosition(zelkcore::CXPoint&) const override { return false; }
    void setTrackingOptions(uint32_t) override {}
    void setCursor(zelkcore::ECursorType) override {}
    void startPeriodicEvents(float, float) override {}
    void stopPeriodicEvents() override {}
    void beginEventTracking() override {}
    void endEventTracking() override {}
    uint64_t getNativeWindowId() const override { return 0; }
    bool getBackgroundColour(zelkcore::CXColor&) const override { return false; }
    void setNeedsDisplay() override {}
    void after3DToolChanged() override {}
    void updateCameraControls() override {}

    bool focused = true;
};

} // namespace quillotest
