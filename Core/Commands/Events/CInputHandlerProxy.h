#pragma once

#include "Core/Commands/Events/CInputHandler.h"

namespace zelkcore {

// A handler without behaviour of its own: it forwards every event and query to a nested handler
// and, once that handler reports that it is done after an event, resets it. Without a nested
// handler every event is refused.
class CInputHandlerProxy : public CInputHandler {
public:
    // The handler that receives the forwarded calls; may be null.
    virtual CInputHandler* getNestedInputHandler() const = 0;
    // Called when the nested handler is done after an event; what follows is the owner's choice.
    virtual void resetNestedInputHandler() = 0;

    bool isDone() const override;
    uint32_t getGestureSettings() const override;
    uint32_t getTrackingOptions() const override;
    ECursorType getCursor(const CXPoint* position) const override;
    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;
    float getPeriodicInterval() const override;
    bool useCustomManipulationSpace() const override;
    bool transformToCustomManipulationSpace(uint64_t pointerId, const CXPoint& position, CXPoint& out) const override;
    bool pointerPressedWhileManipulation(PointerDescription& pointer) override;
    bool pointerReleasedWhileManipulation(PointerDescription& pointer) override;
    void notifyHelpContextChanged() override;

    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool pointerEntered(const CPointerEventArgs& args) override;
    bool pointerExited(const CPointerEventArgs& args) override;
    bool pointerWheel(const CPointerEventArgs& args) override;
    bool pointerMultiTouching(const CPointerEventArgs& args) override;
    bool tapped(const CTappingEventArgs& args) override;
    bool doubleTapped(const CTappingEventArgs& args) override;
    bool rightTapped(const CTappingEventArgs& args) override;
    bool secondaryTapped(const CTappingEventArgs& args) override;
    bool manipulationStarted(const CManipulationEventArgs& args) override;
    bool manipulationDelta(const CManipulationEventArgs& args) override;
    bool manipulationCompleted(const CManipulationEventArgs& args) override;
    bool keyDown(const CKeyEventArgs& args) override;
    bool keyUp(const CKeyEventArgs& args) override;
    bool keyModifiers(const CKeyEventArgs& args) override;
    bool periodic() override;
    bool showMagnifierAfterInterval() override;

private:
    // The nested handler's answer to `call`, false without one; resets a handler done afterwards.
    template <typename Call>
    bool forward(Call&& call);
};

} // namespace zelkcore
