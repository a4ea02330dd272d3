#pragma once

#include "Core/Tools2D/CInputHandlerView2DBase.h"

namespace zelkcore {

// The plan tool that draws a camera path. Its behaviour is not part of the core yet: it handles nothing but
// what every 2D tool shares.
class CInputHandlerView2DCreateMovieTrack : public CInputHandlerView2DBase {
public:
    CInputHandlerView2DCreateMovieTrack(CView2DBaseResourcer* view, bool continueTrack)
        : CInputHandlerView2DBase(view), m_continueTrack(continueTrack) {}
    bool getContinueTrack() const { return m_continueTrack; }

private:
    bool m_continueTrack;
};

} // namespace zelkcore
