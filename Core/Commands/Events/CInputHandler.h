#pragma once

#include "Core/Commands/Command/CBaseEditor.h"
#include "Core/Commands/Events/EPointerDevice.h"
#include "Core/View2D/ECursorType.h"

#include <cstdint>
#include <string>

namespace zelkcore {

struct CKeyEventArgs;
struct CManipulationEventArgs;
struct CPointerEventArgs;
struct CTappingEventArgs;
struct CXPoint;
struct PointerDescription;

// A tool of a view: it receives the view's pointers, taps, manipulations, keys and periodic
// events and answers whether it handled each; an event it does not handle goes back to the
// platform view. It tells its view which cursor and tracking it needs, whether an operation is in
// progress and whether it has finished. Every answer of the base refuses.
class CInputHandler : public CBaseEditor {
public:
    // Bits of `getTrackingOptions`.
    enum ETrackingOptions : uint32_t {
        TO_None = 0,
        TO_EnteredAndExited = 0x1,
        TO_MouseMoved = 0x2,
        TO_CursorUpdate = 0x4,
    };

    ~CInputHandler() override;

    void discardEditing() override;
    bool commitEditing() override;

    // An operation (a drag, a rubber band) is in progress: the view follows the pointer until it ends.
    virtual bool isActive() const;
    // The tool has finished and may be dropped.
    virtual bool isDone() const;
    virtual uint32_t getGestureSettings() const;
    virtual uint32_t getTrackingOptions() const;
    // `position` may be null when the cursor is asked for outside an event.
    virtual ECursorType getCursor(const CXPoint* position) const;
    virtual const std::string& getHelpString() const;
    virtual const std::string& getHelpInstructorStringID() const;
    virtual void notifyHelpContextChanged();
    virtual bool isTempTouchZoom() const;
    // Adjusts the selection before a context menu opens at that point.
    virtual void adjustSelectionForContextMenu(const CXPoint& position, EPointerDevice device);
    virtual bool canProcessCyclicPickFromMenu(const CXPoint& position, EPointerDevice device, bool flag);
    virtual void processCyclicPickFromMenu(const CXPoint& position, EPointerDevice device);

    virtual bool pointerPressed(const CPointerEventArgs& args);
    virtual bool pointerReleased(const CPointerEventArgs& args);
    virtual bool pointerMoved(const CPointerEventArgs& args);
    virtual bool pointerEntered(const CPointerEventArgs& args);
    virtual bool pointerExited(const CPointerEventArgs& args);
    virtual bool pointerWheel(const CPointerEventArgs& args);
    virtual void pointerCaptureLost(const CPointerEventArgs& args);
    virtual void pointerCanceled(const CPointerEventArgs& args);
    virtual bool pointerMultiTouching(const CPointerEventArgs& args);

    virtual bool tapped(const CTappingEventArgs& args);
    virtual bool doubleTapped(const CTappingEventArgs& args);
    virtual bool rightTapped(const CTappingEventArgs& args);
    virtual bool secondaryTapped(const CTappingEventArgs& args);
    virtual bool manipulationStarted(const CManipulationEventArgs& args);
    virtual bool manipulationDelta(const CManipulationEventArgs& args);
    virtual bool manipulationCompleted(const CManipulationEventArgs& args);
    virtual bool keyDown(const CKeyEventArgs& args);
    virtual bool keyUp(const CKeyEventArgs& args);
    // The modifier keys changed.
    virtual bool keyModifiers(const CKeyEventArgs& args);

    // Seconds between periodic events; 0 or less for none.
    virtual float getPeriodicInterval() const;
    virtual bool periodic();
    virtual bool showMagnifierAfterInterval();

    // A tool may compute gestures in a space of its own (the ground under a 3D view, for one);
    // positions it cannot carry there take no part.
    virtual bool useCustomManipulationSpace() const;
    virtual bool transformToCustomManipulationSpace(uint64_t pointerId, const CXPoint& position, CXPoint& out) const;
    virtual bool pointerPressedWhileManipulation(PointerDescription& pointer);
    virtual bool pointerReleasedWhileManipulation(PointerDescription& pointer);

    // Gives a key record to keyDown (pressed or repeated), keyUp or, for a modifier change,
    // keyModifiers; the answer is theirs.
    bool keyEvent(const CKeyEventArgs& args);
};

} // namespace zelkcore
