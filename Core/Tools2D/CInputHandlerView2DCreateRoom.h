#pragma once

#include "Core/Tools2D/CInputHandlerView2DBase.h"

namespace zelkcore {

// The plan tool that makes a room from the walls around a point. Its behaviour is not part of the core yet: it handles
// nothing but what every 2D tool shares.
class CInputHandlerView2DCreateRoom : public CInputHandlerView2DBase {
public:
    explicit CInputHandlerView2DCreateRoom(CView2DBaseResourcer* view) : CInputHandlerView2DBase(view) {}
};

} // namespace zelkcore
