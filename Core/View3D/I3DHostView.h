#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"

#include "Core/Commands/Events/IHostView.h"

#include <cstdint>

namespace zelkcore {

class CXColor;

// The platform view a 3D view controller draws into: the host view of every controller, plus
// the native window the engine's render window is parented to, its own background, and the
// requests the controller makes of it.
class I3DHostView : public IHostView {
public:
    // The native window the render window is made inside (an X window id); 0 while it has none.
    virtual uint64_t getNativeWindowId() const = 0;
    // The view's own background; false when it has none.
    virtual bool getBackgroundColour(CXColor& out) const = 0;
    // Asks for a paint: the platform calls the controller's drawScene from it.
    virtual void setNeedsDisplay() = 0;
    // The controller's current tool changed.
    virtual void after3DToolChanged() = 0;
    // The camera was set from outside the view's own navigation.
    virtual void updateCameraControls() = 0;
    // Ends the controller's walking after that many seconds, through its `setWalking` (false,
    // false), unless cancelled first; a new request replaces a pending one. A host that cannot
    // wait answers false and the controller ends walking at once.
    virtual bool scheduleWalkingEnd(float seconds) {
        (void)seconds;
        return false;
    }
    virtual void cancelWalkingEnd() {}
    // Imports the model files named on the general pasteboard at the normalised view point; the
    // window's import does it.
    virtual void pastePasteboardDataToPoint(const CXPoint& /*point*/) {}
};

} // namespace zelkcore
