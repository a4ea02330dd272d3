#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/View2D/ECursorType.h"

#include <cstdint>

namespace zelkcore {

// The platform view a view controller serves, as the controller asks it: where it is shown, its
// size and focus, the pointer, and the tracking, cursor, periodic events and input routing the
// current tool needs. Positions are in the view's own points with y up.
class IHostView {
public:
    virtual ~IHostView() = default;

    // The platform window holding the view, opaque to the core; null when it has none.
    virtual void* getWindow() const = 0;
    // In a window, neither it nor a view around it hidden, and not collapsed in a split view.
    virtual bool isShownInWindow() const = 0;
    // Whether this is the document's main 3D view.
    virtual bool isMain3DView() const { return false; }

    virtual void setKeyboardFocus() = 0;
    virtual bool hasKeyboardFocus() const = 0;

    virtual CXSize getSize() const = 0;
    // Device pixels per point of the screen the view is on.
    virtual float getDevicePixelRatio() const = 0;
    // The pointer's position now, outside the event stream; false when it is not known.
    virtual bool getPointerPosition(CXPoint& out) const = 0;

    // Which pointer events the view delivers besides button events: the bits of a tool's tracking
    // options (1 entered and exited, 2 moves without a button, 4 cursor updates); 0 for none.
    virtual void setTrackingOptions(uint32_t options) = 0;
    virtual void setCursor(ECursorType cursor) = 0;
    // Periodic events after `delay` seconds, then every `period` seconds, until stopped.
    virtual void startPeriodicEvents(float delay, float period) = 0;
    virtual void stopPeriodicEvents() = 0;

    // While a tool's operation lasts the view grabs the pointer and hands the window's input to
    // its controller's `handleTrackedEvent`; it ends the tracking itself (through the controller's
    // `endEventTracking`) when the application or window is deactivated or the pointer is pressed
    // outside the view. Ending releases the grab and restores the view's cursor.
    virtual void beginEventTracking() = 0;
    virtual void endEventTracking() = 0;
};

} // namespace zelkcore
