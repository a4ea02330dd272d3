#pragma once

namespace zelkcore {

// The controller of a 3D view.
class CView3DResourcer {
public:
    CView3DResourcer() = delete;

    // Creates the engine's first render window, "OGRE Render Window", hidden: the GL context every
    // later window and render texture shares. Needs an initialised engine root; false when the
    // window cannot be made.
    static bool initFirst3DWindow();
};

} // namespace zelkcore
