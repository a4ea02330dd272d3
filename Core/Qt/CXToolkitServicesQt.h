#pragma once

#include <memory>

namespace zelkcore {

class CXInputStateQt;
class CXRunLoopQt;
class CXWindowColormapsQt;

// The core's services on Qt, installed in one place right after the application object is made:
// LC_NUMERIC back to "C" (the application object set the process locale from the environment),
// the Qt loop as the main run loop, the live input state, the system clipboard and the colormaps
// of the X windows. Removed again when it is destroyed, before the application object.
class CXToolkitServicesQt {
public:
    CXToolkitServicesQt();
    CXToolkitServicesQt(const CXToolkitServicesQt&) = delete;
    CXToolkitServicesQt& operator=(const CXToolkitServicesQt&) = delete;
    ~CXToolkitServicesQt();

private:
    std::unique_ptr<CXRunLoopQt> m_loop;
    std::unique_ptr<CXInputStateQt> m_inputState;
    std::unique_ptr<CXWindowColormapsQt> m_colormaps;
};

} // namespace zelkcore
