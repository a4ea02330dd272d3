/*
 * Supplies the neutral answers a concrete tool inherits until it overrides them: events count as
 * unhandled, queries yield empty or zero values, and notifications do nothing. The one routing
 * step is keyEvent, which reads the kind of a key record and passes the record to one of three
 * virtual key callbacks, so a derived tool overrides those callbacks and not the router. Nothing
 * here changes state, so these defaults can be called in any order.
 */
#include "Core/Commands/Events/CInputHandler.h"

#include "Core/Commands/Events/CKeyEventArgs.h"

namespace zelkcore {

namespace {

// The getters return a reference, so the text has to outlive the call. A function-local static is
// built once, on first use, and stays in place for later callers.
const std::string& emptyText() {
    static const std::string text;
    return text;
}

} // namespace

CInputHandler::~CInputHandler() = default;

void CInputHandler::discardEditing() {}
bool CInputHandler::commitEditing() { return true; }

bool CInputHandler::isActive() const { return false; }
bool CInputHandler::isDone() const { return false; }
uint32_t CInputHandler::getGestureSettings() const { return 0; }
uint32_t CInputHandler::getTrackingOptions() const { return TO_None; }
ECursorType CInputHandler::getCursor(const CXPoint*) const { return ECT_Arrow; }
const std::string& CInputHandler::getHelpString() const { return emptyText(); }
const std::string& CInputHandler::getHelpInstructorStringID() const { return emptyText(); }
void CInputHandler::notifyHelpContextChanged() {}
bool CInputHandler::isTempTouchZoom() const { return false; }
void CInputHandler::adjustSelectionForContextMenu(const CXPoint&, EPointerDevice) {}
bool CInputHandler::canProcessCyclicPickFromMenu(const CXPoint&, EPointerDevice, bool) { return false; }
void CInputHandler::processCyclicPickFromMenu(const CXPoint&, EPointerDevice) {}

bool CInputHandler::pointerPressed(const CPointerEventArgs&) { return false; }
bool CInputHandler::pointerReleased(const CPointerEventArgs&) { return false; }
bool CInputHandler::pointerMoved(const CPointerEventArgs&) { return false; }
bool CInputHandler::pointerEntered(const CPointerEventArgs&) { return false; }
bool CInputHandler::pointerExited(const CPointerEventArgs&) { return false; }
bool CInputHandler::pointerWheel(const CPointerEventArgs&) { return false; }
void CInputHandler::pointerCaptureLost(const CPointerEventArgs&) {}
void CInputHandler::pointerCanceled(const CPointerEventArgs&) {}
bool CInputHandler::pointerMultiTouching(const CPointerEventArgs&) { return false; }

bool CInputHandler::tapped(const CTappingEventArgs&) { return false; }
bool CInputHandler::doubleTapped(const CTappingEventArgs&) { return false; }
bool CInputHandler::rightTapped(const CTappingEventArgs&) { return false; }
bool CInputHandler::secondaryTapped(const CTappingEventArgs&) { return false; }
bool CInputHandler::manipulationStarted(const CManipulationEventArgs&) { return false; }
bool CInputHandler::manipulationDelta(const CManipulationEventArgs&) { return false; }
bool CInputHandler::manipulationCompleted(const CManipulationEventArgs&) { return false; }
bool CInputHandler::keyDown(const CKeyEventArgs&) { return false; }
bool CInputHandler::keyUp(const CKeyEventArgs&) { return false; }
bool CInputHandler::keyModifiers(const CKeyEventArgs&) { return false; }

float CInputHandler::getPeriodicInterval() const { return 0.0f; }
bool CInputHandler::periodic() { return false; }
bool CInputHandler::showMagnifierAfterInterval() { return false; }

bool CInputHandler::useCustomManipulationSpace() const { return false; }
// False means there is no converted position. The output point is left as it was, so a caller must
// not read it as a result.
bool CInputHandler::transformToCustomManipulationSpace(uint64_t, const CXPoint&, CXPoint&) const { return false; }
bool CInputHandler::pointerPressedWhileManipulation(PointerDescription&) { return false; }
bool CInputHandler::pointerReleasedWhileManipulation(PointerDescription&) { return false; }

// A repeat arrives as another keyDown, so a held key can give several keyDown calls before its
// keyUp. A tool that must tell them apart reads args.kind.
bool CInputHandler::keyEvent(const CKeyEventArgs& args) {
    switch (args.kind) {
    case CKeyEventArgs::K_Down:
    case CKeyEventArgs::K_Repeat:
        return keyDown(args);
    case CKeyEventArgs::K_Up:
        return keyUp(args);
    // The kind is a plain integer, so a value outside the enum, such as 7, lands in keyModifiers
    // just as K_ModifiersChanged (0) does.
    default:
        return keyModifiers(args);
    }
}

} // namespace zelkcore
