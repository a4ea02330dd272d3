/*
 * Sets up the services in the constructor and takes them down in reverse order in the destructor.
 * The loop and the input state are owned here and published as raw pointers, while the pasteboard
 * is handed over as a shared one.
 */
#include "Core/Qt/CXToolkitServicesQt.h"

#include "Core/Foundation/Data/CXPasteboard.h"
#include "Core/Foundation/System/CXInputState.h"
#include "Core/Foundation/System/CXRunLoop.h"
#include "Core/Foundation/Text/CXLocale.h"
#include "Core/Qt/CXInputStateQt.h"
#include "Core/Qt/CXPasteboardQt.h"
#include "Core/Qt/CXRunLoopQt.h"
#include "Core/Qt/CXWindowColormapsQt.h"

namespace zelkcore {

CXToolkitServicesQt::CXToolkitServicesQt() {
    CXLocale::keepNumericLocaleC();
    m_loop = std::make_unique<CXRunLoopQt>();
    CXRunLoop::setMain(m_loop.get());
    m_inputState = std::make_unique<CXInputStateQt>();
    CXInputState::setCurrent(m_inputState.get());
    CXPasteboard::installGeneral(std::make_shared<CXPasteboardQt>());
    m_colormaps = std::make_unique<CXWindowColormapsQt>();
}

CXToolkitServicesQt::~CXToolkitServicesQt() {
    m_colormaps.reset();
    CXPasteboard::installGeneral(nullptr);
    // The published pointer is cleared before its object is destroyed, here and for the loop
    // below, so no one can fetch a dead one.
    CXInputState::setCurrent(nullptr);
    m_inputState.reset();
    CXRunLoop::setMain(nullptr);
    m_loop.reset();
}

} // namespace zelkcore
