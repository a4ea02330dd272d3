#pragma once

#include "Core/Tools2D/CInputHandlerView2DBase.h"

namespace zelkcore {

// The base of the arc wall tools: what the wall inspector's curvature and segmentation sliders
// drive while one of them is the view's tool. Segmentation changes nothing by default.
class CInputHandlerView2DEditArcWallBase : public CInputHandlerView2DBase {
public:
    using CInputHandlerView2DBase::CInputHandlerView2DBase;

    virtual void startEditArcWallCurvature() {}
    // The arc's curvature: its central angle in radians.
    virtual void editingArcWallCurvature(float) {}
    virtual void endEditArcWallCurvature() {}
    virtual void startEditArcWallSegmentation() {}
    // The slider's value, 0 to 1.
    virtual void editingArcWallSegmentation(float) {}
    virtual void endEditArcWallSegmentation() {}

    // Escape alone gives the edit up; every other key but Space is taken while the tool is active.
    bool keyUp(const CKeyEventArgs& args) override;
};

} // namespace zelkcore
