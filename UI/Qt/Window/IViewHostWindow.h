#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Import/CBaseImporter.h"

#include <string>

class QKeyEvent;
class QNativeGestureEvent;
class QRect;
class QWidget;

namespace quillo {

class I2DViewBase;

// What the views hosted in a document window ask of that window: its walk timer and gestures, its
// zoom display, its viewing mode and its commands. The document window implements it and hands
// itself to each view; views outside a document window have none and skip these steps.
class IViewHostWindow {
public:
    virtual ~IViewHostWindow() = default;

    // A walking key went down in the 3D view: the window steps keyboard walking until it is up.
    virtual void startWalkTimer() {}
    // A key went down in a view: true when the window took it (keyboard walking).
    virtual bool keyDown(QKeyEvent* /*event*/) { return false; }
    // A trackpad gesture the view does not use itself (begin, end, rotation, swipe); true when
    // the window took it.
    virtual bool nativeGesture(QNativeGestureEvent* /*event*/) { return false; }
    // The 3D view drew a frame.
    virtual void updateFPSField() {}
    // Keyboard walking pauses while a trackpad gesture moves the camera.
    virtual void stopWalkTimer() = 0;
    // A gesture of the 3D view ended because the pointer moved without the trackpad.
    virtual void endGesture() = 0;
    // A key went up in a view (the space bar among them, when it ends a gesture): the window ends
    // keyboard walking once no walking key is held.
    virtual void keyUp(QKeyEvent* event) = 0;

    // The magnify gesture state: 1 a gesture has just begun, 2 in progress.
    virtual bool isMagnifyGestureActive() const = 0;
    virtual int gestureStatus() const = 0;
    virtual void setGestureStatus(int status) = 0;

    // The visible 2D view's zoom changed to that factor.
    virtual void updateZoomView(float zoom) = 0;
    // The plan's ruler read-out for the window's info strip.
    virtual void setRulerText(const std::string& text) = 0;
    // A view took the keyboard focus: the help follows it.
    virtual void updateHelpContextForCurrentView() = 0;
    // The plan or elevation view that is shown; null when none is.
    virtual I2DViewBase* getVisible2DView() const = 0;

    // The help text of the window's status line; an empty text clears it while something is dragged
    // over a view. Windows without one ignore it.
    virtual void updateHelpStringInterface(const std::string& /*text*/) {}
    // Gives the keyboard focus to a view of the window.
    virtual void setFirstResponder(QWidget* /*responder*/) {}
    // Imports one model file and places it at a plan point (model units); false when nothing was
    // imported. A window that cannot import answers false.
    virtual bool importObjectFromFile(const std::string& /*path*/, const zelkcore::CXPoint& /*point*/,
                                      const zelkcore::CBaseImporter::ImportSettings& /*settings*/,
                                      bool /*showDialog*/) {
        return false;
    }

    // Viewing mode hides the editing commands.
    virtual bool isInViewingMode() const = 0;
    // Named commands of the document and of the 3D viewer.
    virtual bool canExecute(const std::string& command) const = 0;
    virtual bool canExecuteViewerCommand(const std::string& command) const = 0;
    // The type-and-representation dialog of the selected object, as the plan's context menu asks.
    virtual bool editBehaviorRepresent() { return false; }
    // One of the window's own actions by name, as a context menu item passes it on.
    virtual void performWindowAction(const std::string& /*action*/) {}
    // The menu of unit systems, popped up below `rect` of `view` (the rulers' corner button).
    virtual void showMeasurementMenuPopup(QWidget* /*view*/, const QRect& /*rect*/) {}
};

} // namespace quillo
