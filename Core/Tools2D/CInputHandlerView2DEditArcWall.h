#pragma once

#include "Core/Tools2D/CInputHandlerView2DEditArcWallBase.h"

namespace zelkcore {

// The plan tool that bends a straight wall into an arc. Its behaviour is not part of the core yet: it handles nothing
// but what every 2D tool shares.
class CInputHandlerView2DEditArcWall : public CInputHandlerView2DEditArcWallBase {
public:
    CInputHandlerView2DEditArcWall(CView2DBaseResourcer* view, bool first, bool second)
        : CInputHandlerView2DEditArcWallBase(view), m_first(first), m_second(second) {}
    bool getFirst() const { return m_first; }
    bool getSecond() const { return m_second; }

private:
    bool m_first;
    bool m_second;
};

} // namespace zelkcore
