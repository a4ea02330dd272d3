#pragma once

#include "Core/Tools2D/CInputHandlerView2DBase.h"

namespace zelkcore {

// The plan tool that zooms in or out about a click. Its behaviour is not part of the core yet: it handles nothing but
// what every 2D tool shares.
class CInputHandlerView2DZoom : public CInputHandlerView2DBase {
public:
    CInputHandlerView2DZoom(CView2DBaseResourcer* view, bool zoomIn)
        : CInputHandlerView2DBase(view), m_zoomIn(zoomIn) {}
    bool getZoomIn() const { return m_zoomIn; }

private:
    bool m_zoomIn;
};

} // namespace zelkcore
