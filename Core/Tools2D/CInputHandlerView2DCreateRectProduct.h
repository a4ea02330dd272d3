#pragma once

#include "Core/Tools2D/CInputHandlerView2DBase.h"
#include "Core/View2D/E2DTool.h"

namespace zelkcore {

// The plan tool that draws a floor, ceiling, slab opening, roof or block as a rectangle. Its behaviour is not part of
// the core yet: it handles nothing but what every 2D tool shares.
class CInputHandlerView2DCreateRectProduct : public CInputHandlerView2DBase {
public:
    CInputHandlerView2DCreateRectProduct(CView2DBaseResourcer* view, E2DTool tool)
        : CInputHandlerView2DBase(view), m_tool(tool) {}
    E2DTool getTool() const { return m_tool; }

private:
    E2DTool m_tool;
};

} // namespace zelkcore
