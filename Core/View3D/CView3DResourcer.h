#pragma once

#include "Core/Commands/CViewResourcer.h"
#include "Core/View3D/E3DTool.h"
#include "Core/View3D/E3DViewDrawingState.h"

namespace zelkcore {

// The controller of a 3D view.
class CView3DResourcer : public CViewResourcer {
public:
    CView3DResourcer();
    ~CView3DResourcer() override;

    // Creates the engine's first render window, "OGRE Render Window", hidden: the GL context every
    // later window and render texture shares. Needs an initialised engine root; false when the
    // window cannot be made.
    static bool initFirst3DWindow();

    // Makes that tool the view's current one. The 3D tools are not part of the core yet, so the
    // view keeps none.
    virtual void setCurrent3DTool(E3DTool tool);
    E3DViewDrawingState getDrawingState() const { return m_drawingState; }
    void setDrawingState(E3DViewDrawingState state) { m_drawingState = state; }

private:
    E3DViewDrawingState m_drawingState = E3DVDS_None;
};

} // namespace zelkcore
