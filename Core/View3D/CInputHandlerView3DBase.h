#pragma once

#include "Core/Commands/Events/CInputHandler.h"
#include "Core/Commands/Events/EPointerDevice.h"

namespace Ogre {
class Camera;
}

namespace zelkcore {

class CCollisionDetection;
class CCommands;
class CProject;
class CView3DResourcer;
class UIController;

// The base of every tool of the 3D view. A tool keeps a plain pointer to its view, which owns it.
// Positions of its records are normalised view coordinates, y from the bottom.
class CInputHandlerView3DBase : public CInputHandler {
public:
    explicit CInputHandlerView3DBase(CView3DResourcer* view) : m_pView(view) {}

    CView3DResourcer* getView() const { return m_pView; }
    // The document's help follows the tool.
    void notifyHelpContextChanged() override;
    // A frame was drawn; nothing for most tools.
    virtual void updateUIOnRenderingEvent() {}

    // The mouse, and a pen that is no gesture source, act like a mouse; every other pointer is
    // touch-like.
    static bool isMouseLike(EPointerDevice device, bool gestureSource) {
        return device == EPD_Mouse || (device == EPD_Pen && !gestureSource);
    }
    // The cursor type of a named cursor image; the arrow for an unknown name.
    static ECursorType cursorNamed(const char* name);

protected:
    CProject* project() const;
    Ogre::Camera* camera() const;
    CCollisionDetection* collision() const;
    CCommands* undoableCommands() const;
    CCommands* plainCommands() const;
    UIController* ui() const;
    // Shows the cursor the view's tools answer now.
    void updateCursor(bool force = false);
    // Sets or clears the collision object's force-suppress flag; clearing also lets the camera
    // settle onto the floor.
    void suppressCollisions(bool suppress);
    // The help text of a key, looked up once and kept.
    static const std::string& helpText(const char* key);

    CView3DResourcer* m_pView;
};

} // namespace zelkcore
