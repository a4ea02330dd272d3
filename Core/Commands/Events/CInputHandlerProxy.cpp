/*
 * Passes input to whichever handler getNestedInputHandler names at that moment and falls back to
 * neutral answers when there is none. Events run through forward, which calls the nested handler,
 * then checks whether it has finished and, if so, asks the derived class to reset it. Queries, the
 * help notification and the two calls made during a manipulation go straight to the nested handler
 * and never trigger that reset. No pointer is kept between calls, so a derived class may swap the
 * nested handler at any time between events.
 */
#include "Core/Commands/Events/CInputHandlerProxy.h"

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/CManipulationEventArgs.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Events/CTappingEventArgs.h"

namespace zelkcore {

namespace {

// Stands in for the nested handler's text when there is none. It is static because the getters
// hand out references.
const std::string& emptyText() {
    static const std::string text;
    return text;
}

} // namespace

// Each event method wraps its own call in a lambda, so the null check and the reset are written
// once. The template can be defined in this file because its callers are here too.
template <typename Call>
bool CInputHandlerProxy::forward(Call&& call) {
    CInputHandler* nested = getNestedInputHandler();
    const bool handled = nested ? call(*nested) : false;
    // isDone looks the nested handler up again instead of using the pointer above, because the
    // call may have replaced or dropped that handler. The reset therefore concerns the handler in
    // place after the event.
    if (isDone())
        resetNestedInputHandler();
    // The answer was stored before the reset, so it still belongs to the handler that received the
    // event, even if that handler is now gone.
    return handled;
}

// An absent handler counts as not done, so forward does not ask for a reset when there is nothing
// to reset.
bool CInputHandlerProxy::isDone() const {
    const CInputHandler* nested = getNestedInputHandler();
    return nested && nested->isDone();
}

uint32_t CInputHandlerProxy::getGestureSettings() const {
    const CInputHandler* nested = getNestedInputHandler();
    return nested ? nested->getGestureSettings() : 0;
}

uint32_t CInputHandlerProxy::getTrackingOptions() const {
    const CInputHandler* nested = getNestedInputHandler();
    return nested ? nested->getTrackingOptions() : TO_None;
}

ECursorType CInputHandlerProxy::getCursor(const CXPoint* position) const {
    const CInputHandler* nested = getNestedInputHandler();
    return nested ? nested->getCursor(position) : ECT_Arrow;
}

// The reference comes from the nested handler's own getter, so it should not be held across an
// event that may reset that handler.
const std::string& CInputHandlerProxy::getHelpString() const {
    const CInputHandler* nested = getNestedInputHandler();
    return nested ? nested->getHelpString() : emptyText();
}

const std::string& CInputHandlerProxy::getHelpInstructorStringID() const {
    const CInputHandler* nested = getNestedInputHandler();
    return nested ? nested->getHelpInstructorStringID() : emptyText();
}

float CInputHandlerProxy::getPeriodicInterval() const {
    const CInputHandler* nested = getNestedInputHandler();
    return nested ? nested->getPeriodicInterval() : 0.0f;
}

bool CInputHandlerProxy::useCustomManipulationSpace() const {
    const CInputHandler* nested = getNestedInputHandler();
    return nested && nested->useCustomManipulationSpace();
}

// Without a nested handler the result is false and the output point stays untouched.
bool CInputHandlerProxy::transformToCustomManipulationSpace(uint64_t pointerId, const CXPoint& position,
                                                            CXPoint& out) const {
    const CInputHandler* nested = getNestedInputHandler();
    return nested && nested->transformToCustomManipulationSpace(pointerId, position, out);
}

// This bypasses forward, so a nested handler that finishes during this call stays in place until
// the next forwarded event checks it.
bool CInputHandlerProxy::pointerPressedWhileManipulation(PointerDescription& pointer) {
    CInputHandler* nested = getNestedInputHandler();
    return nested && nested->pointerPressedWhileManipulation(pointer);
}

bool CInputHandlerProxy::pointerReleasedWhileManipulation(PointerDescription& pointer) {
    CInputHandler* nested = getNestedInputHandler();
    return nested && nested->pointerReleasedWhileManipulation(pointer);
}

void CInputHandlerProxy::notifyHelpContextChanged() {
    if (CInputHandler* nested = getNestedInputHandler())
        nested->notifyHelpContextChanged();
}

bool CInputHandlerProxy::pointerPressed(const CPointerEventArgs& a) {
    return forward([&](CInputHandler& n) { return n.pointerPressed(a); });
}
bool CInputHandlerProxy::pointerReleased(const CPointerEventArgs& a) {
    return forward([&](CInputHandler& n) { return n.pointerReleased(a); });
}
bool CInputHandlerProxy::pointerMoved(const CPointerEventArgs& a) {
    return forward([&](CInputHandler& n) { return n.pointerMoved(a); });
}
bool CInputHandlerProxy::pointerEntered(const CPointerEventArgs& a) {
    return forward([&](CInputHandler& n) { return n.pointerEntered(a); });
}
bool CInputHandlerProxy::pointerExited(const CPointerEventArgs& a) {
    return forward([&](CInputHandler& n) { return n.pointerExited(a); });
}
bool CInputHandlerProxy::pointerWheel(const CPointerEventArgs& a) {
    return forward([&](CInputHandler& n) { return n.pointerWheel(a); });
}
bool CInputHandlerProxy::pointerMultiTouching(const CPointerEventArgs& a) {
    return forward([&](CInputHandler& n) { return n.pointerMultiTouching(a); });
}
bool CInputHandlerProxy::tapped(const CTappingEventArgs& a) {
    return forward([&](CInputHandler& n) { return n.tapped(a); });
}
bool CInputHandlerProxy::doubleTapped(const CTappingEventArgs& a) {
    return forward([&](CInputHandler& n) { return n.doubleTapped(a); });
}
bool CInputHandlerProxy::rightTapped(const CTappingEventArgs& a) {
    return forward([&](CInputHandler& n) { return n.rightTapped(a); });
}
bool CInputHandlerProxy::secondaryTapped(const CTappingEventArgs& a) {
    return forward([&](CInputHandler& n) { return n.secondaryTapped(a); });
}
bool CInputHandlerProxy::manipulationStarted(const CManipulationEventArgs& a) {
    return forward([&](CInputHandler& n) { return n.manipulationStarted(a); });
}
bool CInputHandlerProxy::manipulationDelta(const CManipulationEventArgs& a) {
    return forward([&](CInputHandler& n) { return n.manipulationDelta(a); });
}
bool CInputHandlerProxy::manipulationCompleted(const CManipulationEventArgs& a) {
    return forward([&](CInputHandler& n) { return n.manipulationCompleted(a); });
}
bool CInputHandlerProxy::keyDown(const CKeyEventArgs& a) {
    return forward([&](CInputHandler& n) { return n.keyDown(a); });
}
bool CInputHandlerProxy::keyUp(const CKeyEventArgs& a) {
    return forward([&](CInputHandler& n) { return n.keyUp(a); });
}
bool CInputHandlerProxy::keyModifiers(const CKeyEventArgs& a) {
    return forward([&](CInputHandler& n) { return n.keyModifiers(a); });
}
// Periodic calls take the same path as input events, so a tool that finishes on a timer is reset
// without waiting for the next pointer or key.
bool CInputHandlerProxy::periodic() {
    return forward([&](CInputHandler& n) { return n.periodic(); });
}
bool CInputHandlerProxy::showMagnifierAfterInterval() {
    return forward([&](CInputHandler& n) { return n.showMagnifierAfterInterval(); });
}

} // namespace zelkcore
