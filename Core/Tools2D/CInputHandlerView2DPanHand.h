#pragma once

#include "Core/Tools2D/CInputHandlerView2DBase.h"

namespace zelkcore {

// The plan tool that drags the plan. Its behaviour is not part of the core yet: it handles nothing but
// what every 2D tool shares.
class CInputHandlerView2DPanHand : public CInputHandlerView2DBase {
public:
    explicit CInputHandlerView2DPanHand(CView2DBaseResourcer* view) : CInputHandlerView2DBase(view) {}
};

} // namespace zelkcore
